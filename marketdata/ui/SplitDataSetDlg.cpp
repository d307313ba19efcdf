/*
 * Edits a single ex-rights event, held as m_entry and m_date. SetEvent or SetEventByDate loads
 * them before DoModal, OnInitDialog shows them, and OnOK checks the fields and copies them back.
 * Storing is left to the caller, which asks WantsStore and has StoreEvent fill a record for
 * AddExRights. An empty entry outside add mode is the exception: the dialog offers to remove the
 * event itself and leaves nothing to store.
 */
#include "marketdata/ui/SplitDataSetDlg.h"

#include "foundation/ini/TimeLimits.h"
#include "foundation/util/TextHelpers.h"
#include "marketdata/ui/DataPageControls.h"
#include "platform/core/ChinaTime.h"
#include "platform/core/MessageBox.h"
#include "platform/text/Format.h"
#include "platform/text/StringUtil.h"
#include "securities/ExRightsAdjust.h"
#include "securities/HisDataAccess.h"
#include "securities/Securities.h"

#include <cstdlib>

namespace {

constexpr UINT kDateLabel = 1301;
// The order is shared with ShowValues and ReadValues, which pair these ids by position with bonus,
// rights, rights price and dividend. Change all three together.
constexpr UINT kFields[] = {CSplitDataSetDlg::IDC_BONUS, CSplitDataSetDlg::IDC_RIGHTS,
                            CSplitDataSetDlg::IDC_RIGHTS_PRICE, CSplitDataSetDlg::IDC_DIVIDEND};

void RegisterSplitDataSetDlgTemplate()
{
    static const bool done = [] {
        using C = CSplitDataSetDlg;
        RegisterDialogTemplate({C::IDD, "除权数据", 220, 150,
                                {{DlgCtl::Static, kDateLabel, "除权时间:"},
                                 {DlgCtl::Custom, C::IDC_DATE, ""},
                                 {DlgCtl::Group, 0, "每十股"},
                                 {DlgCtl::Static, 0, "送股"},
                                 {DlgCtl::Edit, C::IDC_BONUS, ""},
                                 {DlgCtl::Static, 0, "配股"},
                                 {DlgCtl::Edit, C::IDC_RIGHTS, ""},
                                 {DlgCtl::Static, 0, "红利"},
                                 {DlgCtl::Edit, C::IDC_DIVIDEND, ""},
                                 // A price is a price per share, not per ten.
                                 {DlgCtl::Group, 0, "每股"},
                                 {DlgCtl::Static, 0, "配股价"},
                                 {DlgCtl::Edit, C::IDC_RIGHTS_PRICE, ""},
                                 {DlgCtl::Button, C::IDC_GUESS, "猜测除权"},
                                 {DlgCtl::DefButton, IDOK, "确定"},
                                 {DlgCtl::Button, IDCANCEL, "取消"}}});
        return true;
    }();
    (void)done;
}

std::string ValueText(float v)
{
    std::string s = Format("%.4f", double(v));
    // Stops at the decimal point, so 2.5000 becomes "2.5" and 10.0000 ends as "10".
    while (!s.empty() && s.back() == '0')
        s.pop_back();
    if (!s.empty() && s.back() == '.')
        s.pop_back();
    return s;
}

} // namespace

CSplitDataSetDlg::CSplitDataSetDlg(CWnd* parent) : CQVBaseDialog((RegisterSplitDataSetDlgTemplate(), IDD), parent) {}

void CSplitDataSetDlg::SetEvent(CSecurities* security, const SExRightsData* event)
{
    m_pSecurity = security;
    // Without an event the entry and date keep their values, as when a new event is added.
    if (event) {
        m_entry = ExRightsEntryOf(*event);
        m_date = event->time;
    }
}

void CSplitDataSetDlg::SetEventByDate(CSecurities* security, uint32_t date)
{
    m_pSecurity = security;
    m_date = date;
    m_bStore = true;
    if (!security)
        return;
    // Events are matched by day, and m_date then takes the stored time of the match. The loop does
    // not stop at the first one, so the last event of that day is used. With no match the given
    // date stays.
    for (const SExRightsData& r : security->GetExRightsList())
        if (GetDateOnly(r.time) == GetDateOnly(date)) {
            m_entry = ExRightsEntryOf(r);
            m_date = r.time;
        }
}

void CSplitDataSetDlg::StoreEvent(SExRightsData& event, bool withDate) const
{
    StoreExRightsEntry(m_entry, event);
    // Without withDate the event keeps the time it came with.
    if (withDate)
        event.time = m_date;
}

BOOL CSplitDataSetDlg::OnInitDialog()
{
    CQVBaseDialog::OnInitDialog();
    m_pDate = PlaceDatePicker(*this, IDC_DATE, kDateLabel);
    // A zero date means none was given, and the picker is left as it was placed.
    if (m_date)
        SetPickerDate(m_pDate, m_date);
    ShowValues();
    return TRUE;
}

void CSplitDataSetDlg::ShowValues()
{
    const float values[] = {m_entry.bonus, m_entry.rights, m_entry.rightsPrice, m_entry.dividend};
    for (int i = 0; i < 4; ++i)
        SetDlgItemText(kFields[i], ValueText(values[i]));
}

// Reads the four fields, counting a blank one as 0. The entry is written only after all of them
// pass, so a false return leaves it unchanged.
bool CSplitDataSetDlg::ReadValues(SExRightsEntry& entry)
{
    float v[4];
    for (int i = 0; i < 4; ++i) {
        const std::string text = Trim(GetDlgItemText(kFields[i]), " ");
        if (!text.empty() && !IsNumberString(text, true)) {
            QVMessageBox("请输入数字", MB_OK | MB_ICONINFORMATION);
            return false;
        }
        v[i] = text.empty() ? 0.0f : float(std::atof(text.c_str()));
    }
    entry = {v[0], v[1], v[2], v[3]};
    return true;
}

void CSplitDataSetDlg::OnOK()
{
    SExRightsEntry entry;
    if (!ReadValues(entry))
        return;
    // The day is kept with the stored time of the event when it did not change.
    const uint32_t picked = PickerDate(m_pDate);
    const uint32_t date = m_date && GetDateOnly(m_date) == picked ? m_date : picked;
    switch (CheckExRightsEntry(entry)) {
    // The refusals return without EndDialog, so the dialog stays open with the typed text and the
    // members are unchanged.
    case ExRightsEntryCheck::outOfRange: QVMessageBox("请输入0到1000之间的数值", MB_OK | MB_ICONINFORMATION); return;
    case ExRightsEntryCheck::missingPrice: QVMessageBox("配股价格错误", MB_OK | MB_ICONINFORMATION); return;
    case ExRightsEntryCheck::missingRights: QVMessageBox("配股数量错误", MB_OK | MB_ICONINFORMATION); return;
    case ExRightsEntryCheck::empty: {
        if (m_bAddMode) {
            QVMessageBox("请输入有效除权信息", MB_OK | MB_ICONINFORMATION);
            return;
        }
        const ChinaDateTime t = ToChinaTime(date);
        const std::string name = m_pSecurity ? m_pSecurity->GetName() : std::string();
        if (QVMessageBox(Format("是否删除[%s %04d/%02d/%02d]除权数据", name.c_str(), t.year, t.month, t.day),
                         MB_YESNO | MB_ICONQUESTION) == IDYES &&
            m_pSecurity)
            RemoveExRights(*m_pSecurity, date);
        // Set whichever way the question was answered, so the caller does not store an event made
        // of zeros.
        m_bStore = false;
        m_entry = entry;
        m_date = date;
        EndDialog(IDOK);
        return;
    }
    case ExRightsEntryCheck::ok: break;
    }
    m_entry = entry;
    m_date = date;
    m_bStore = true;
    EndDialog(IDOK);
}

void CSplitDataSetDlg::OnGuess()
{
    if (!m_pSecurity)
        return;
    if (QVMessageBox("系统将根据历史数据进行猜测除权,\r\n其原则是将当日开盘与上一日收盘保持一致,\r\n是否继续?",
                     MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    std::vector<SHisData> bars;
    // Without bars to guess from, the method ends quietly and the bonus field keeps its text.
    if (!CopyBaseHisData(*m_pSecurity, 8, bars, 0) || bars.empty())
        return;
    const float bonus = GuessBonusShares(bars, PickerDate(m_pDate));
    // A guess of 0 does not overwrite what was typed. A found value only goes into the field and
    // takes effect through OnOK.
    if (bonus != 0)
        SetDlgItemText(IDC_BONUS, ValueText(bonus));
}

BOOL CSplitDataSetDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    if (HIWORD(wParam) == BN_CLICKED && LOWORD(wParam) == IDC_GUESS) {
        OnGuess();
        return TRUE;
    }
    return CQVBaseDialog::OnCommand(wParam, lParam);
}

// Returns true only when AddExRights accepted the record. Cancelling gives false, and so does an
// empty entry, whose removal the dialog handles itself.
bool EditExRightsOfDay(CWnd* parent, CSecurities& security, uint32_t date)
{
    CSplitDataSetDlg dlg(parent);
    dlg.SetEventByDate(&security, date);
    if (dlg.DoModal() != IDOK || !dlg.WantsStore())
        return false;
    SExRightsData record{};
    dlg.StoreEvent(record, true);
    return AddExRights(security, record, true);
}
