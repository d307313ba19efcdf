/*
 * Drives the end-of-day close from a dialog page: the checks are read into one choice, a worker
 * thread runs the close service with it, and the GUI thread shows the progress until the worker
 * ends. The two threads share the progress object and the cancel flag, and the result is read only
 * after the join. The saved close-work options fill the page when it opens and change only in
 * ApplyOptions, so a run does not store its choices. Clearing realtime data and recalculating
 * volumes are separate commands that bypass the worker built here.
 */
#include "marketdata/ui/DataCloseDlg.h"

#include "controls/popups/ProgressWnd.h"
#include "controls/ui/DialogControls.h"
#include "foundation/ini/GlobalObjects.h"
#include "foundation/profile/SettingIds.h"
#include "foundation/profile/SettingsManager.h"
#include "foundation/profile/UserInfoManager.h"
#include "foundation/util/TextHelpers.h"
#include "platform/core/ChinaTime.h"
#include "platform/core/MessageBox.h"
#include "securities/SecuritiesHooks.h"
#include "securities/SecuritiesList.h"

#include <chrono>
#include <mutex>
#include <thread>

namespace {

void RegisterDataCloseDlgTemplate()
{
    // The static initialiser registers the template on the first call only, however many pages are
    // constructed.
    static const bool done = [] {
        RegisterDialogTemplate({CDataCloseDlg::IDD, "执行收盘", 300, 200,
                                {{DlgCtl::Group, 0, "选择市场"},
                                 {DlgCtl::Custom, CDataCloseDlg::IDC_MARKETS, ""},
                                 {DlgCtl::Group, 0, "收盘作业"},
                                 {DlgCtl::Check, CDataCloseDlg::IDC_TICKS, "保存分笔成交数据"},
                                 {DlgCtl::Check, CDataCloseDlg::IDC_MIN1, "保存1分钟数据"},
                                 {DlgCtl::Check, CDataCloseDlg::IDC_MIN5, "保存5分钟数据"},
                                 {DlgCtl::Check, CDataCloseDlg::IDC_DAY, "保存日线数据"},
                                 {DlgCtl::Check, CDataCloseDlg::IDC_EXT, "保存当日扩展数据"},
                                 {DlgCtl::Button, CDataCloseDlg::IDC_RUN_CLOSE, "执行收盘"},
                                 {DlgCtl::Button, CDataCloseDlg::IDC_CLEAR_REAL, "清除当日实时数据"},
                                 {DlgCtl::Button, CDataCloseDlg::IDC_AVG_VOLUME, "重算5日均量"},
                                 {DlgCtl::Button, CDataCloseDlg::IDC_TEST, "测试test"}}});
        return true;
    }();
    (void)done;
}

// What the close on its worker tells the progress window on the GUI thread.
class CWorkerProgress : public ICloseWorkProgress {
public:
    // Holds a reference to the page's flag, not a copy, so a cancel set during the run is seen at
    // the next Step. The flag must outlive this object.
    explicit CWorkerProgress(const std::atomic<bool>& cancel) : m_cancel(cancel) {}
    void Reset(const std::string& text, int range) override
    {
        // Text, range and the changed mark are set under one lock, so the GUI thread cannot pair a
        // new text with the range of the previous stage.
        std::lock_guard<std::mutex> lock(m_mutex);
        m_text = text;
        m_range = range;
        m_position = 0;
        m_changed = true;
    }
    bool Step() override
    {
        // Position is atomic and so needs no lock: the GUI thread polls it while the worker
        // counts. The return value is how a cancel reaches the close: false once the flag is set.
        ++m_position;
        return !m_cancel;
    }
    // Does nothing because this is called from the worker's side, while the window belongs to the
    // GUI thread. RunCloseOnWorker hides it there.
    void Hide() override {}
    // The GUI thread's view of it: true once with each new text.
    bool TakeChange(std::string& text, int& range)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Only the latest stage is kept. If two Resets come between two polls, the first text is
        // never shown.
        if (!m_changed)
            return false;
        m_changed = false;
        text = m_text;
        range = m_range;
        return true;
    }
    int Position() const { return m_position; }

private:
    const std::atomic<bool>& m_cancel;
    std::mutex m_mutex;
    std::string m_text;
    int m_range = 0;
    bool m_changed = false;
    std::atomic<int> m_position{0};
};

} // namespace

// The comma operator registers the template before the base class receives the IDD, which must be
// known by then.
CDataCloseDlg::CDataCloseDlg(CWnd* parent) : CDataPage((RegisterDataCloseDlgTemplate(), IDD), parent) {}

BOOL CDataCloseDlg::OnInitDialog()
{
    CDataPage::OnInitDialog();
    // The template holds only a placeholder for the market list. The real control is created first
    // and then put in its place.
    if (m_markets.Create(WS_VISIBLE, CRect(0, 0, 200, 120), this, IDC_MARKETS))
        ReplaceDialogControl(*this, IDC_MARKETS, m_markets);
    const CCloseWorkParam& p = g_generalCalcParam.m_closeWork;
    CheckDlgButton(IDC_TICKS, p.m_bSaveTicks ? 1 : 0);
    CheckDlgButton(IDC_MIN1, p.m_bSaveMin1 ? 1 : 0);
    CheckDlgButton(IDC_MIN5, p.m_bSaveMin5 ? 1 : 0);
    CheckDlgButton(IDC_DAY, p.m_bSaveDay ? 1 : 0);
    // Starts unchecked whatever the options hold, unlike the four checks above.
    CheckDlgButton(IDC_EXT, 0);
    LoadMarketChecks();
    if (CWnd* test = GetDlgItem(IDC_TEST))
        test->ShowWindow(SW_HIDE);
    return TRUE;
}

void CDataCloseDlg::LoadMarketChecks()
{
    CSecuritiesList* list = CSecuritiesList::GetGlobal();
    // Filling comes before checking, since the saved codes can only be matched to entries already
    // listed. With no securities list the control is filled with nothing.
    m_markets.FillMarkets(list ? MarketSelectorEntries(*list) : std::vector<SSelectorEntry>{}, FALSE);
    std::vector<std::string> codes;
    SplitString(g_generalCalcParam.m_closeWork.m_strMarkets, codes, ",");
    // The saved text ends in a comma, as GetCheckedMarkets writes it, so an empty piece may come
    // out of the split and is skipped.
    for (const std::string& code : codes)
        if (!code.empty())
            m_markets.CheckMarket(code);
}

std::string CDataCloseDlg::GetCheckedMarkets()
{
    // Walks the checked entries until a negative kind ends them and takes only those of kind 1,
    // which carry a CSecMarket. Two checked markets with codes A and B give "A,B,"; none gives an
    // empty string, which OnRunClose relies on to refuse the run.
    std::string codes;
    void* object = nullptr;
    for (int kind = m_markets.GetFirstCheckedMarket(&object); kind >= 0; kind = m_markets.GetNextCheckedMarket(&object))
        if (kind == 1 && object)
            codes += static_cast<CSecMarket*>(object)->GetCode() + ",";
    return codes;
}

BOOL CDataCloseDlg::ApplyOptions()
{
    // Without a window there are no controls to read, and going on would store empty choices over
    // the saved ones.
    if (!IsWindow())
        return FALSE;
    const SCloseWorkChoice c = ReadChoice();
    CCloseWorkParam& p = g_generalCalcParam.m_closeWork;
    p.m_bSaveTicks = c.saveTicks;
    p.m_bSaveMin1 = c.save1Min;
    p.m_bSaveMin5 = c.save5Min;
    p.m_bSaveDay = c.saveDay;
    p.m_bSaveExtData = c.saveExtData;
    p.m_strMarkets = c.markets;
    // Comes after all fields are set, so whoever reacts to the change finds the complete set.
    g_generalCalcParam.NoteChanged();
    return TRUE;
}

SCloseWorkChoice CDataCloseDlg::ReadChoice()
{
    // Takes a snapshot by value on the GUI thread. The worker gets this copy and never has to
    // touch a control.
    SCloseWorkChoice c;
    c.saveTicks = IsDlgButtonChecked(IDC_TICKS) != 0;
    c.save1Min = IsDlgButtonChecked(IDC_MIN1) != 0;
    c.save5Min = IsDlgButtonChecked(IDC_MIN5) != 0;
    c.saveDay = IsDlgButtonChecked(IDC_DAY) != 0;
    c.saveExtData = IsDlgButtonChecked(IDC_EXT) != 0;
    c.markets = GetCheckedMarkets();
    return c;
}

CloseWorkOutcome CDataCloseDlg::RunCloseOnWorker(const SCloseWorkChoice& choice)
{
    // Cleared before the worker starts, because a cancel left from an earlier run would make the
    // first Step return false.
    m_bCancel = false;
    CWorkerProgress progress(m_bCancel);
    std::atomic<bool> finished{false};
    CloseWorkOutcome outcome = CloseWorkOutcome::nothing;
    // The caller has already checked that this function is set; calling an empty one would throw
    // on the worker.
    const auto& close = DataMaintenanceServices().closeMarket;
    // The close reads and writes the stores under each market's lock; the
    // GUI thread meanwhile only follows it (and shows what it asks).
    std::thread worker([&] {
        outcome = close(choice, progress);
        // Set last, after the outcome is stored, since it ends the GUI loop.
        finished = true;
    });
    {
        CProgressWnd window(this, "收盘作业");
        window.SetText("%s", "正在执行收盘作业...");
        while (!finished) {
            std::string text;
            int range = 0;
            // Text and range are touched only when a new stage has begun, while the position is
            // refreshed on every pass.
            if (progress.TakeChange(text, range)) {
                window.SetText("%s", text.c_str());
                // A stage that reports 0 steps still gets the range 0 to 1, so the bar never has
                // an empty range.
                window.SetRange(0, std::max(range, 1));
            }
            window.SetPos(progress.Position());
            // A cancel is only a request. The loop goes on pumping until the worker has really
            // finished, because the worker still uses the locals of this method.
            if (!window.PeekAndPump(FALSE))
                m_bCancel = true;
            // The short sleep keeps the polling from taking a whole processor core while the
            // window still reacts quickly.
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        window.Hide();
    }
    // The join must come before the outcome is read and before the thread object goes, as
    // destroying a joinable std::thread terminates the program.
    worker.join();
    return outcome;
}

void CDataCloseDlg::OnRunClose()
{
    // The progress loop pumps messages, so this command could arrive again in the middle of a run.
    if (m_bRunning)
        return;
    if (!DataMaintenanceServices().closeMarket) {
        ShowNotProvided("执行收盘");
        return;
    }
    const SCloseWorkChoice choice = ReadChoice();
    if (choice.markets.empty()) {
        QVMessageBox("请选择市场或证券", MB_OK | MB_ICONINFORMATION);
        return;
    }
    m_bRunning = true;
    EnableWindow(FALSE);
    // Ticks asked for are kept at exit too while the close runs; the setting is
    // switched here, on the GUI thread, so the close on its worker never writes it.
    CSettingsManager* settings = g_pUserInfoManager ? &g_pUserInfoManager->Settings() : nullptr;
    // True only when this run itself has to turn the setting on. With ticks chosen and the setting
    // at 0 it goes to 1 and back to 0 afterwards; a setting that was already on is left alone both
    // times.
    const bool switched = choice.saveTicks && settings && settings->GetInt(SET_SAVE_TICKS_ON_EXIT) == 0;
    if (switched)
        settings->SetInt(SET_SAVE_TICKS_ON_EXIT, 1);
    const CloseWorkOutcome outcome = RunCloseOnWorker(choice);
    if (switched)
        settings->SetInt(SET_SAVE_TICKS_ON_EXIT, 0);
    // The page is usable again before any message box below appears, and also after a cancelled
    // close.
    EnableWindow(TRUE);
    m_bRunning = false;
    // A cancelled close has said so itself; it is no completed one.
    if (outcome != CloseWorkOutcome::done)
        return;
    // Open windows are reloaded before the success message, so they already show the new state
    // behind it.
    if (CSecuritiesList* list = CSecuritiesList::GetGlobal(); list && list->GetWorkspaceHooks())
        list->GetWorkspaceHooks()->ReloadAllWindows(nullptr, 0);
    QVMessageBox("收盘作业执行完成！", MB_OK | MB_ICONINFORMATION);
    // The extended data counts as available only if the service is present and answers true.
    // Otherwise the user who asked for it is told so, after the success message for the rest.
    if (choice.saveExtData && !(DataMaintenanceServices().canSaveExtData && DataMaintenanceServices().canSaveExtData()))
        ShowNotProvided("保存当日扩展数据");
}

void CDataCloseDlg::OnClearRealData()
{
    CSecuritiesList* list = CSecuritiesList::GetGlobal();
    if (!list)
        return;
    // Covers the whole list; the checks on the page play no part here. All markets are reset
    // before the windows reload, so no window is redrawn from a half-cleared state.
    for (int i = 0; i < list->GetMarketCount(); ++i)
        if (CSecMarket* market = list->GetMarketAt(i))
            market->ResetRealData(false);
    if (list->GetWorkspaceHooks())
        list->GetWorkspaceHooks()->ReloadAllWindows(nullptr, 0);
}

void CDataCloseDlg::OnRecalcAvgVolume()
{
    void* object = nullptr;
    int kind = m_markets.GetFirstCheckedMarket(&object);
    if (kind < 0) {
        QVMessageBox("请选择市场或证券", MB_OK | MB_ICONINFORMATION);
        return;
    }
    // Read once, so every market's pass is started with the same time.
    const uint32_t now = uint32_t(CurrentTimeSeconds());
    for (; kind >= 0; kind = m_markets.GetNextCheckedMarket(&object)) {
        // Entries of another kind and markets without an index security are passed over silently.
        auto* market = kind == 1 ? static_cast<CSecMarket*>(object) : nullptr;
        // On a worker, in the program's progress window with its cancel.
        if (market && market->GetIndexSecurity())
            market->Start5DayAvgVolumePass(now);
    }
}

BOOL CDataCloseDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    if (HIWORD(wParam) == BN_CLICKED) {
        switch (LOWORD(wParam)) {
        case IDC_RUN_CLOSE: OnRunClose(); return TRUE;
        case IDC_CLEAR_REAL: OnClearRealData(); return TRUE;
        case IDC_AVG_VOLUME: OnRecalcAvgVolume(); return TRUE;
        // The button is hidden in OnInitDialog; its command is taken here and does nothing.
        case IDC_TEST: return TRUE;
        default: break;
        }
    }
    return CDataPage::OnCommand(wParam, lParam);
}
