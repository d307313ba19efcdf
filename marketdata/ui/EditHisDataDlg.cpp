/*
 * Edits, deletes or adds day bars in one dialog, the mode being set by whether a handler was
 * given. SetBar and SetAddMode must run before the dialog opens, because OnInitDialog fills the
 * fields from m_bar. OnOK reads the fields back through ReadBar, then either writes the bar to the
 * market's day file and closes, or passes it to the handler and stays open. m_bar holds the
 * current bar throughout, and its time decides which stored time an edited bar keeps.
 */
#include "marketdata/ui/EditHisDataDlg.h"

#include "foundation/ini/TimeLimits.h"
#include "foundation/util/PeriodMath.h"
#include "foundation/util/TextHelpers.h"
#include "marketdata/HisDataManager.h"
#include "marketdata/ui/DataPageControls.h"
#include "marketdata/ui/SplitDataSetDlg.h"
#include "platform/core/MessageBox.h"
#include "platform/text/Format.h"
#include "platform/text/StringUtil.h"
#include "securities/HisDataAccess.h"
#include "securities/SecKindInfo.h"
#include "securities/SecMarket.h"
#include "securities/Securities.h"
#include "securities/SecuritiesHooks.h"
#include "securities/SecuritiesList.h"
#include "securities/SecurityTypes.h"

#include <QDateEdit>

#include <cfloat>
#include <cstdlib>
#include <utility>

namespace {

constexpr UINT kDateLabel = 1301;

void RegisterEditHisDataDlgTemplate()
{
    static const bool done = [] {
        using C = CEditHisDataDlg;
        RegisterDialogTemplate({C::IDD, "编辑历史数据", 200, 180,
                                {{DlgCtl::Static, kDateLabel, "日期"},
                                 {DlgCtl::Custom, C::IDC_DATE, ""},
                                 {DlgCtl::Static, 0, "今开"},
                                 {DlgCtl::Edit, C::IDC_OPEN, ""},
                                 {DlgCtl::Static, 0, "最高"},
                                 {DlgCtl::Edit, C::IDC_HIGH, ""},
                                 {DlgCtl::Static, 0, "最低"},
                                 {DlgCtl::Edit, C::IDC_LOW, ""},
                                 {DlgCtl::Static, 0, "收盘"},
                                 {DlgCtl::Edit, C::IDC_CLOSE, ""},
                                 {DlgCtl::Static, 0, "成交量"},
                                 {DlgCtl::Edit, C::IDC_VOLUME, ""},
                                 {DlgCtl::Static, 0, "成交额"},
                                 {DlgCtl::Edit, C::IDC_AMOUNT, ""},
                                 {DlgCtl::Static, C::IDC_GROUPS_LABEL, "批量添加"},
                                 {DlgCtl::Edit, C::IDC_GROUPS, "1"},
                                 {DlgCtl::Static, C::IDC_GROUPS_UNIT, "组"},
                                 {DlgCtl::DefButton, IDOK, "确定"},
                                 {DlgCtl::Button, IDCANCEL, "取消"},
                                 {DlgCtl::Button, C::IDC_DELETE, "删除"},
                                 {DlgCtl::Button, C::IDC_EXRIGHTS, "除权"}}});
        return true;
    }();
    (void)done;
}

// The order is that of v in ReadBar, and its first four that of values in OnInitDialog; all three
// must change together.
constexpr UINT kFields[] = {CEditHisDataDlg::IDC_OPEN,  CEditHisDataDlg::IDC_HIGH,   CEditHisDataDlg::IDC_LOW,
                            CEditHisDataDlg::IDC_CLOSE, CEditHisDataDlg::IDC_VOLUME, CEditHisDataDlg::IDC_AMOUNT};

// Null when the security has no market or its day manager is of another type; OnOK then counts no
// record written and reports failure.
CHisDataManager* DayFile(CSecurities& security)
{
    CSecMarket* market = security.GetMarket();
    return market ? dynamic_cast<CHisDataManager*>(market->GetDataManager(DATAKIND_DAY)) : nullptr;
}

} // namespace

CEditHisDataDlg::CEditHisDataDlg(CWnd* parent) : CQVBaseDialog((RegisterEditHisDataDlgTemplate(), IDD), parent) {}

void CEditHisDataDlg::SetBar(CSecurities* security, const SHisData& bar)
{
    m_pSecurity = security;
    m_bar = bar;
}

void CEditHisDataDlg::SetAddMode(AddBarsHandler add) { m_add = std::move(add); }

BOOL CEditHisDataDlg::OnInitDialog()
{
    CQVBaseDialog::OnInitDialog();
    const bool adding = IsAddMode();
    SetWindowText(adding ? "新增模拟K线" : "编辑历史数据");
    // A new bar follows the given one on the next weekday, at its close.
    if (adding)
        m_bar.time = static_cast<uint32_t>(AddPeriodsToTime(m_bar.time, CYCLE_DAY, nullptr, 1, false));
    m_pDate = PlaceDatePicker(*this, IDC_DATE, kDateLabel);
    SetPickerDate(m_pDate, m_bar.time);
    if (m_pDate)
        m_pDate->setEnabled(!adding);
    for (UINT id : {IDC_GROUPS_LABEL, IDC_GROUPS, IDC_GROUPS_UNIT})
        if (CWnd* w = GetDlgItem(id))
            w->ShowWindow(adding ? SW_SHOW : SW_HIDE);
    for (UINT id : {IDC_DELETE, IDC_EXRIGHTS})
        if (CWnd* w = GetDlgItem(id))
            w->ShowWindow(adding ? SW_HIDE : SW_SHOW);
    const int decimals = m_pSecurity && m_pSecurity->GetKindInfo() ? m_pSecurity->GetKindInfo()->decimals : 2;
    // Builds a format from the number of decimals: 2 gives "%.2f", which shows 12.5 as 12.50.
    const std::string price = Format("%%.%df", decimals);
    // A new bar starts with all four prices at the previous close, so 10.2 gives a flat bar that
    // already passes the order check in ReadBar.
    const float values[] = {adding ? m_bar.close : m_bar.open, adding ? m_bar.close : m_bar.high,
                            adding ? m_bar.close : m_bar.low, m_bar.close};
    for (int i = 0; i < 4; ++i)
        SetDlgItemText(kFields[i], Format(price.c_str(), values[i]));
    SetDlgItemText(IDC_VOLUME, Format("%.0f", m_bar.volume));
    SetDlgItemText(IDC_AMOUNT, Format("%.0f", m_bar.amount));
    return TRUE;
}

bool CEditHisDataDlg::ReadBar(SHisData& bar)
{
    float v[6];
    // The first bad field ends the reading with one message; bar is written only at the end, so a
    // refusal leaves the caller's bar untouched.
    for (int i = 0; i < 6; ++i) {
        const std::string text = Trim(GetDlgItemText(kFields[i]), " ");
        if (text.empty()) {
            QVMessageBox("请完整填写字段", MB_OK | MB_ICONINFORMATION);
            return false;
        }
        if (!IsNumberString(text, true)) {
            QVMessageBox("请输入数字", MB_OK | MB_ICONINFORMATION);
            return false;
        }
        v[i] = float(std::atof(text.c_str()));
    }
    const float open = v[0], high = v[1], low = v[2], close = v[3];
    constexpr float e = FLT_MIN;
    // Equal prices pass, so a bar of 10, 10, 10, 10 is accepted; high 10.5, low 10.2 and open 10.1
    // are refused because the open lies below the low.
    if (high < low - e || open - e > high || close - e > high || open < low - e || close < low - e) {
        QVMessageBox("最大最小值混乱", MB_OK | MB_ICONINFORMATION);
        return false;
    }
    // The bar keeps the stored time of its day when the day did not change.
    const uint32_t picked = PickerDate(m_pDate);
    // A bar stored at 15:00 keeps 15:00 while its day is unchanged; picking another day gives
    // 00:00:00 of that day.
    const uint32_t time = uint32_t(GetDateOnly(m_bar.time)) == picked ? m_bar.time : picked;
    bar = SHisData{time, open, high, low, close, v[4], v[5]};
    return true;
}

void CEditHisDataDlg::OnOK()
{
    if (!m_pSecurity) {
        EndDialog(IDOK);
        return;
    }
    SHisData bar;
    if (!ReadBar(bar))
        return;
    if (IsAddMode()) {
        OnAddOK(bar);
        return;
    }
    CHisDataManager* file = DayFile(*m_pSecurity);
    const int written = file ? file->WriteRecords(*m_pSecurity, &bar, 1, HISWRITE_UPDATE) : 0;
    if (written <= 0) {
        // A write that failed is no change made.
        QVMessageBox("数据修改失败", MB_OK | MB_ICONWARNING);
        return;
    }
    m_bar = bar;
    // Clears the loaded mark once the file holds the new bar, so the day bars in memory count as
    // stale and are read again.
    m_pSecurity->SetDataLoaded(DATAKIND_DAY, false);
    QVMessageBox("数据修改成功", MB_OK | MB_ICONINFORMATION);
    EndDialog(IDOK);
}

// The bar comes by value because the handler moves its time on; that changed copy becomes m_bar
// below, ready for the next OK.
void CEditHisDataDlg::OnAddOK(SHisData bar)
{
    const std::string text = Trim(GetDlgItemText(IDC_GROUPS), " ");
    // Text that is no number becomes 0 and fails the range test. strtol stops at the largest long
    // on overflow, and the test runs before the cast to int, so a huge count is refused as well.
    const long groups = IsNumberString(text, false) ? std::strtol(text.c_str(), nullptr, 10) : 0;
    if (groups < kMinGroups || groups > kMaxGroups) {
        QVMessageBox(Format("请输入%d至%d之间的数", kMinGroups, kMaxGroups), MB_OK | MB_ICONINFORMATION);
        if (CWnd* edit = GetDlgItem(IDC_GROUPS))
            edit->SetFocus();
        return;
    }
    m_add(m_pSecurity, bar, static_cast<int>(groups));
    // The next bar follows the ones just added; the typed prices stay.
    m_bar = bar;
    SetPickerDate(m_pDate, m_bar.time);
}

void CEditHisDataDlg::OnDelete()
{
    if (QVMessageBox(Format("是否确定删除[%s]", "该日K线"), MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    if (!m_pSecurity) {
        EndDialog(IDCANCEL);
        return;
    }
    // The day shown in the picker is deleted, which may differ from the day of m_bar. Its bounds
    // span the whole day, so the bar is found whatever its time of day.
    const uint32_t day = PickerDate(m_pDate);
    // The day's stored bar itself goes, read again by whoever shows it.
    if (!TrimHisData(*m_pSecurity, 8, uint32_t(GetDateOnly(day)), uint32_t(GetDayEnd(day)))) {
        QVMessageBox("该日没有可删除的K线", MB_OK | MB_ICONINFORMATION);
        return;
    }
    EndDialog(IDOK);
}

BOOL CEditHisDataDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    if (HIWORD(wParam) == BN_CLICKED) {
        switch (LOWORD(wParam)) {
        case IDC_DELETE: OnDelete(); return TRUE;
        case IDC_EXRIGHTS:
            // The windows are reloaded only when the ex-rights editor returns true; this dialog
            // stays open either way.
            if (m_pSecurity && EditExRightsOfDay(this, *m_pSecurity, PickerDate(m_pDate)))
                if (CSecuritiesList* list = CSecuritiesList::GetGlobal(); list && list->GetWorkspaceHooks())
                    list->GetWorkspaceHooks()->ReloadAllWindows(m_pSecurity, DATAKIND_DAY);
            return TRUE;
        default: break;
        }
    }
    return CQVBaseDialog::OnCommand(wParam, lParam);
}
