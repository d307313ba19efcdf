/*
 * Deletes stored bars of one security or a whole market, and removes faulty bars of one data type
 * from a market. OnCleanUp reads the boxes, handles a single security at once, then brackets the
 * market-wide work between two ToggleRunning calls. In between, the walk finds its progress bar
 * and cancel flag in the global CDataThreadCalc, which the page supplies from m_ownCalc if none is
 * set. The work stays on the calling thread: the progress object pumps events, so a second click
 * on the run button re-enters OnCleanUp and becomes a cancel.
 */
#include "marketdata/ui/DataCleanUpDlg.h"

#include "foundation/ini/TimeLimits.h"
#include "marketdata/HisErrorBars.h"
#include "platform/core/MessageBox.h"
#include "platform/text/Format.h"
#include "platform/text/StringUtil.h"
#include "securities/HisDataAccess.h"
#include "securities/SecuritiesHooks.h"
#include "securities/SecuritiesList.h"
#include "securities/SecurityTypes.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDateEdit>
#include <QProgressBar>

#include <cstdlib>

namespace {

// Bits for TrimHisDataByFlags and TrimAllHisData, so the values must match what those functions
// test. DEL_RANGE deletes nothing by itself; it limits the other bits to the from and to times.
enum : uint32_t { DEL_DAY = 0x2, DEL_MIN5 = 0x4, DEL_MIN1 = 0x8, DEL_EXT = 0x10, DEL_RANGE = 0x20 };

// Indexed by the position in the data type list, so the order must follow the strings added in
// OnInitDialog. The last entry, 10, belongs to "扩展数据", which OnCleanUp leaves out of the error
// pass.
constexpr uint16_t kDataTypeKinds[] = {DATAKIND_DAY, DATAKIND_MIN5, DATAKIND_MIN1, 10};

// The "从" and "到" labels carry ids, unlike the other plain labels, because PlaceDatePicker is
// given them along with the pickers.
void RegisterDataCleanUpDlgTemplate()
{
    static const bool done = [] {
        using C = CDataCleanUpDlg;
        RegisterDialogTemplate({C::IDD, "数据清理", 320, 240,
                                {{DlgCtl::Static, 0, "选择市场"},
                                 {DlgCtl::DropList, C::IDC_MARKET, ""},
                                 {DlgCtl::Static, 0, "数据类型"},
                                 {DlgCtl::DropList, C::IDC_DATA_TYPE, ""},
                                 {DlgCtl::Group, 0, "错误数据"},
                                 {DlgCtl::Check, C::IDC_BAD_TIME, "时间错位"},
                                 {DlgCtl::Check, C::IDC_NOT_POSITIVE, "价格小于等于 0"},
                                 {DlgCtl::Check, C::IDC_PRICE_ABOVE, "价格超过"},
                                 {DlgCtl::Edit, C::IDC_PRICE_LIMIT, "10000"},
                                 {DlgCtl::Check, C::IDC_HIGH_LOW, "最高最低价格紊乱"},
                                 {DlgCtl::Check, C::IDC_REPEATED, "连续等值"},
                                 {DlgCtl::Check, C::IDC_NEGATIVE_VOLUME, "成交量为负"},
                                 {DlgCtl::Check, C::IDC_ZERO_VOLUME, "成交量为零"},
                                 {DlgCtl::Check, C::IDC_INVALID_TIME, "无效时间"},
                                 {DlgCtl::Check, C::IDC_SORT_ORDER, "整理日线和5分钟线时间顺序"},
                                 {DlgCtl::Check, C::IDC_REBUILD, "重建数据文件"},
                                 {DlgCtl::Group, 0, "删除数据"},
                                 {DlgCtl::Check, C::IDC_DEL_DAY, "删日线"},
                                 {DlgCtl::Check, C::IDC_DEL_MIN5, "删5分钟线"},
                                 {DlgCtl::Check, C::IDC_DEL_MIN1, "删1分钟线"},
                                 {DlgCtl::Check, C::IDC_DEL_EXT, "删扩展数据"},
                                 {DlgCtl::Static, 0, "代码:"},
                                 {DlgCtl::Edit, C::IDC_CODE, ""},
                                 {DlgCtl::Static, 0, "(空格表示全部)"},
                                 {DlgCtl::Check, C::IDC_RANGE, "时间段"},
                                 {DlgCtl::Static, kFromLabel, "从"},
                                 {DlgCtl::Custom, C::IDC_START, ""},
                                 {DlgCtl::Static, kToLabel, "到"},
                                 {DlgCtl::Custom, C::IDC_END, ""},
                                 {DlgCtl::Group, 0, ""},
                                 {DlgCtl::Static, C::IDC_STATE, "请谨慎使用删除数据功能!"},
                                 {DlgCtl::Progress, C::IDC_PROGRESS, ""},
                                 {DlgCtl::Button, C::IDC_RUN, "执行清理"},
                                 {DlgCtl::Button, C::IDC_UPDATE_INDEX, "更新指数涨跌家数"}}});
        return true;
    }();
    (void)done;
}

// The page's progress bar as the market-wide walks step it.
class CPageProgress : public IDataProgressBar {
public:
    explicit CPageProgress(QProgressBar* bar) : m_bar(bar) {}
    void SetRange(int lower, int upper) override
    {
        if (m_bar)
            m_bar->setRange(lower, std::max(upper, lower + 1));
    }
    void SetPos(int pos) override
    {
        if (m_bar)
            m_bar->setValue(pos);
    }
    void OffsetPos(int delta) override
    {
        if (m_bar)
            m_bar->setValue(m_bar->value() + delta);
    }
    // Handles pending events for about 5 ms at most. This is what lets a click on the cancel
    // button arrive while a walk occupies the thread; it also means page handlers can run in the
    // middle of a walk.
    void PumpWaitingMessages() override { QCoreApplication::processEvents(QEventLoop::AllEvents, 5); }

private:
    QProgressBar* m_bar;
};

// Names no security, since a run over a market may have changed many. Does nothing without a
// securities list or workspace hooks.
void ReloadAllWindows()
{
    if (CSecuritiesList* list = CSecuritiesList::GetGlobal(); list && list->GetWorkspaceHooks())
        list->GetWorkspaceHooks()->ReloadAllWindows(nullptr, 0);
}

} // namespace

// With a market whose code is "SH", typing "600000" finds "SH600000" on the second attempt. If two
// markets hold the same bare code the earlier one in the list wins, so the full code is needed to
// reach the other.
CSecurities* FindSecurityForCode(const std::string& code)
{
    CSecuritiesList* list = CSecuritiesList::GetGlobal();
    if (!list || code.empty())
        return nullptr;
    if (CSecurities* s = list->FindSecurity(code))
        return s;
    for (int i = 0; i < list->GetMarketCount(); ++i)
        if (CSecMarket* market = list->GetMarketAt(i))
            if (CSecurities* s = list->FindSecurity(Format("%s%s", market->GetCode().c_str(), code.c_str())))
                return s;
    return nullptr;
}

CDataCleanUpDlg::CDataCleanUpDlg(CWnd* parent) : CDataPage((RegisterDataCleanUpDlgTemplate(), IDD), parent) {}

CDataCleanUpDlg::~CDataCleanUpDlg()
{
    // The global pointer may still refer to the member m_ownCalc, which dies with this object. A
    // state set by someone else is left in place.
    if (CDataThreadCalc::GetGlobal() == &m_ownCalc)
        CDataThreadCalc::SetGlobal(nullptr);
}

BOOL CDataCleanUpDlg::OnInitDialog()
{
    CDataPage::OnInitDialog();
    if (auto* markets = qobject_cast<QComboBox*>(GetDlgItemWidget(IDC_MARKET))) {
        if (CSecuritiesList* list = CSecuritiesList::GetGlobal())
            for (int i = 0; i < list->GetMarketCount(); ++i)
                if (CSecMarket* m = list->GetMarketAt(i); m && m->GetCode().find('$') == std::string::npos)
                    markets->addItem(QString::fromStdString(m->GetName()));
        markets->setCurrentIndex(markets->count() > 0 ? 0 : -1);
    }
    if (auto* types = qobject_cast<QComboBox*>(GetDlgItemWidget(IDC_DATA_TYPE))) {
        for (const char* t : {"日线数据", "5分钟数据", "1分钟数据", "扩展数据"})
            types->addItem(QString::fromUtf8(t));
        types->setCurrentIndex(0);
    }
    m_pStart = PlaceDatePicker(*this, IDC_START, kFromLabel);
    m_pEnd = PlaceDatePicker(*this, IDC_END, kToLabel);
    // Neither sorting the time order apart from "时间错位" nor rebuilding a
    // file is something the history files offer: the boxes would do nothing.
    for (UINT id : {IDC_SORT_ORDER, IDC_REBUILD})
        if (CWnd* box = GetDlgItem(id))
            box->ShowWindow(SW_HIDE);
    // Must exist before the first run, because ToggleRunning hands this pointer to the walks. The
    // object is kept for the life of the page.
    m_pProgress = std::make_unique<CPageProgress>(qobject_cast<QProgressBar*>(GetDlgItemWidget(IDC_PROGRESS)));
    UpdateControls();
    // Called directly so that m_pMarket matches the preselected entry without waiting for a
    // selection message.
    OnMarketChanged();
    return TRUE;
}

void CDataCleanUpDlg::UpdateControls()
{
    const bool deleting = IsDlgButtonChecked(IDC_DEL_DAY) || IsDlgButtonChecked(IDC_DEL_MIN5) ||
                          IsDlgButtonChecked(IDC_DEL_MIN1) || IsDlgButtonChecked(IDC_DEL_EXT);
    if (CWnd* code = GetDlgItem(IDC_CODE))
        code->EnableWindow(deleting);
    const bool range = deleting && IsDlgButtonChecked(IDC_RANGE);
    if (m_pStart)
        m_pStart->setEnabled(range);
    if (m_pEnd)
        m_pEnd->setEnabled(range);
}

// The list keeps names only, so the market is looked up by the text shown. m_pMarket is null
// without a selection or a securities list, and the market-wide steps in OnCleanUp are then
// skipped.
void CDataCleanUpDlg::OnMarketChanged()
{
    auto* markets = qobject_cast<QComboBox*>(GetDlgItemWidget(IDC_MARKET));
    CSecuritiesList* list = CSecuritiesList::GetGlobal();
    m_pMarket = markets && list && markets->currentIndex() >= 0
                    ? list->FindMarket(markets->currentText().toStdString(), true)
                    : nullptr;
}

// Called in pairs around a run: the first call installs the state, the second withdraws it. A
// return between the two would leave the page marked as running, with the button stuck on cancel.
void CDataCleanUpDlg::ToggleRunning()
{
    m_bRunning = !m_bRunning;
    // The walks read their progress bar and cancel flag from the program's state.
    if (m_bRunning && !CDataThreadCalc::GetGlobal())
        CDataThreadCalc::SetGlobal(&m_ownCalc);
    if (CDataThreadCalc* calc = CDataThreadCalc::GetGlobal()) {
        // Clearing the flag keeps an earlier cancel from stopping a new run at once. At the end
        // the progress pointer is set to null, so a later walk does not step this page's bar.
        calc->m_bCancel = 0;
        calc->m_wPeriod = CDataThreadCalc::kNoPeriod;
        calc->m_pProgress = m_bRunning ? m_pProgress.get() : nullptr;
    }
    if (!m_bRunning && CDataThreadCalc::GetGlobal() == &m_ownCalc)
        CDataThreadCalc::SetGlobal(nullptr);
    SetDlgItemText(IDC_RUN, m_bRunning ? "取消清理" : "执行清理");
}

// Only raises a flag; the walk ends when it next looks at it. Without a global state there is
// nothing to stop.
void CDataCleanUpDlg::CancelRun()
{
    if (CDataThreadCalc* calc = CDataThreadCalc::GetGlobal())
        calc->m_bCancel = 1;
}

// Builds the fault mask from the ticked boxes. With "时间错位" and "成交量为零" ticked, day bars get both
// flags, but 5-minute bars get only ERRBAR_TIME_ORDER.
uint32_t CDataCleanUpDlg::ErrorFlags(uint16_t dataKind) const
{
    const struct {
        UINT id;
        uint32_t flag;
    } options[] = {{IDC_BAD_TIME, ERRBAR_TIME_ORDER},          {IDC_NOT_POSITIVE, ERRBAR_PRICE_NOT_POSITIVE},
                   {IDC_PRICE_ABOVE, ERRBAR_PRICE_ABOVE},      {IDC_HIGH_LOW, ERRBAR_HIGH_LOW_DISORDER},
                   {IDC_REPEATED, ERRBAR_REPEATED},            {IDC_NEGATIVE_VOLUME, ERRBAR_NEGATIVE_VOLUME},
                   {IDC_ZERO_VOLUME, ERRBAR_ZERO_VOLUME},      {IDC_INVALID_TIME, ERRBAR_INVALID_TIME}};
    uint32_t flags = 0;
    for (const auto& o : options)
        if (IsDlgButtonChecked(o.id))
            flags |= o.flag;
    // A minute bar without volume is no fault: only day bars are tested for it.
    if (dataKind != DATAKIND_DAY)
        flags &= ~uint32_t(ERRBAR_ZERO_VOLUME);
    return flags;
}

void CDataCleanUpDlg::OnCleanUp()
{
    // The run button doubles as the cancel button: a click delivered by the message pump lands
    // here, raises the flag and returns to the walk still in progress.
    if (m_bRunning) {
        CancelRun();
        return;
    }
    uint32_t deleteFlags = 0;
    if (IsDlgButtonChecked(IDC_DEL_DAY))
        deleteFlags |= DEL_DAY;
    if (IsDlgButtonChecked(IDC_DEL_MIN5))
        deleteFlags |= DEL_MIN5;
    if (IsDlgButtonChecked(IDC_DEL_MIN1))
        deleteFlags |= DEL_MIN1;
    const bool deleteExt = IsDlgButtonChecked(IDC_DEL_EXT) != 0;
    const bool deleting = deleteFlags != 0 || deleteExt;
    const bool range = IsDlgButtonChecked(IDC_RANGE) != 0;
    if (range)
        deleteFlags |= DEL_RANGE;
    const auto* types = qobject_cast<QComboBox*>(GetDlgItemWidget(IDC_DATA_TYPE));
    // A list without a selection gives -1, which the clamp turns into 0, the day bars, so the
    // table lookup stays within its four entries.
    const int type = types ? std::clamp(types->currentIndex(), 0, 3) : 0;
    const uint16_t kind = kDataTypeKinds[type];
    // The start is cut to its date and the end moved to the end of its day, so choosing the same
    // date twice covers that one day and passes the order check below. Without a range both are 0
    // and DEL_RANGE is not set.
    const uint32_t from = range ? uint32_t(GetDateOnly(PickerDate(m_pStart))) : 0;
    const uint32_t to = range ? uint32_t(GetDayEnd(PickerDate(m_pEnd))) : 0;
    // Blanks alone count as no code, which selects deletion over the whole market, as the label
    // beside the box says.
    const std::string code = Trim(GetDlgItemText(IDC_CODE), " ");
    int cleaned = 0;
    bool refresh = false;

    // The checks that can return early stand before ToggleRunning, so a rejected input leaves the
    // page idle.
    if (deleting) {
        if (range && to < from) {
            QVMessageBox("结束时间不能小于开始时间", MB_OK | MB_ICONINFORMATION);
            return;
        }
        if (deleteExt)
            ShowNotProvided("删扩展数据");
        if (!code.empty()) {
            CSecurities* security = FindSecurityForCode(code);
            if (!security) {
                QVMessageBox("请输入有效的证券代码，如\"SH600000\"", MB_OK | MB_ICONINFORMATION);
                return;
            }
            // The range bit is masked out first: with only "删扩展数据" and "时间段" ticked the flags are
            // just 0x20, and no bars are trimmed. A successful trim counts as one group in the
            // final message, however many kinds it covered.
            if ((deleteFlags & ~uint32_t(DEL_RANGE)) && TrimHisDataByFlags(*security, deleteFlags, from, to)) {
                ++cleaned;
                refresh = true;
            }
        }
    }

    ToggleRunning();
    // Deleting for the whole market excludes the error pass, as the question tells the user.
    // Deleting for a single code does not: that case goes on to the else branch and checks the
    // market for the ticked faults too.
    if (deleting && code.empty()) {
        std::string names;
        for (const auto& [flag, name] : {std::pair{DEL_DAY, "日线数据,"}, {DEL_MIN5, "5分钟数据,"},
                                         {DEL_MIN1, "1分钟数据,"}})
            if (deleteFlags & flag)
                names += name;
        // Each name ends in a one-byte ASCII comma, so pop_back drops just that: "日线数据,5分钟数据,"
        // loses its last comma. The string is empty when only extended data was ticked, and then
        // no question is asked.
        if (!names.empty())
            names.pop_back();
        const std::string question =
            Format("确定删除该市场所有证券的\n\"%s\"吗\n该项操作将忽略其他所选操作", names.c_str());
        if (!names.empty() && QVMessageBox(question, MB_YESNO | MB_ICONQUESTION) == IDYES) {
            if (m_pMarket) {
                m_pMarket->TrimAllHisData(deleteFlags, from, to);
                refresh = true;
            }
            // Boxes are cleared once the user has agreed, so the next click does not start the
            // same deletion again. After a "no" they stay ticked.
            for (UINT id : {IDC_DEL_DAY, IDC_DEL_MIN5, IDC_DEL_MIN1, IDC_DEL_EXT, IDC_RANGE})
                CheckDlgButton(id, 0);
            UpdateControls();
        }
    } else {
        SetDlgItemText(IDC_STATE, "数据清理正在进行，请稍后...");
        uint32_t flags = ErrorFlags(kind);
        if (range)
            flags |= ERRBAR_IN_RANGE;
        const float limit = float(std::atof(GetDlgItemText(IDC_PRICE_LIMIT).c_str()));
        // The range bit describes no fault, so ticking only "时间段" starts no pass. Extended data
        // and a missing market skip it as well, and the message then reports just what was counted
        // before.
        if (kind != 10 && m_pMarket && (flags & ~uint32_t(ERRBAR_IN_RANGE)))
            cleaned += m_pMarket->ClearDataOfKind(kind, flags, limit, from, to);
        if (cleaned > 0)
            refresh = true;
        SetDlgItemText(IDC_STATE, Format("数据清理完成，共清理%d组数据", cleaned));
    }
    ToggleRunning();
    // The windows are reloaded after the run state has been withdrawn, and only if something was
    // trimmed or removed.
    if (refresh)
        ReloadAllWindows();
}

BOOL CDataCleanUpDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const UINT id = LOWORD(wParam);
    if (HIWORD(wParam) == BN_CLICKED) {
        switch (id) {
        case IDC_RUN: OnCleanUp(); return TRUE;
        case IDC_UPDATE_INDEX:
            ReloadAllWindows();
            QVMessageBox("指数涨跌家数已经更新", MB_OK | MB_ICONINFORMATION);
            return TRUE;
        case IDC_DEL_DAY:
        case IDC_DEL_MIN5:
        case IDC_DEL_MIN1:
        case IDC_DEL_EXT:
        case IDC_RANGE: UpdateControls(); return TRUE;
        default: break;
        }
    }
    // Keeps m_pMarket in step with the list, since OnCleanUp uses the stored pointer and does not
    // read the market list itself.
    if (id == IDC_MARKET && HIWORD(wParam) == CBN_SELCHANGE) {
        OnMarketChanged();
        return TRUE;
    }
    return CDataPage::OnCommand(wParam, lParam);
}

void CDataCleanUpDlg::OnDestroy()
{
    // A walk pumps messages, so the page can be closed while one is under way; raising the flag
    // asks it to stop.
    if (m_bRunning)
        CancelRun();
    CDataPage::OnDestroy();
}
