#pragma once
// The close page of the data maintenance ("收盘清盘"): the day's ticks and
// today's bars of the chosen markets go into the history files (the close
// runs on a worker while a progress window follows it and offers the
// cancel), the day's realtime data is cleared, and the 5-day average volumes
// are computed again. Its choices are kept in the close-work options only
// when the dialog applies them.

#include "marketdata/ui/DataMaintenanceServices.h"
#include "marketdata/ui/DataPageControls.h"

#include <atomic>

class CDataCloseDlg : public CDataPage {
public:
    static constexpr UINT IDD = 204;
    static constexpr UINT IDC_MARKETS = 1317;
    static constexpr UINT IDC_TICKS = 1082, IDC_MIN1 = 1083, IDC_MIN5 = 1084, IDC_DAY = 1085, IDC_EXT = 1086;
    static constexpr UINT IDC_RUN_CLOSE = 1006, IDC_CLEAR_REAL = 1007, IDC_AVG_VOLUME = 1008, IDC_TEST = 1009;

    explicit CDataCloseDlg(CWnd* parent = nullptr);

    BOOL OnInitDialog() override;
    bool IsRunning() const override { return m_bRunning; }
    void CancelRun() override { m_bCancel = true; }

    void LoadMarketChecks();
    // The codes of the checked markets in list order, each followed by ','.
    std::string GetCheckedMarkets();
    // Stores the checks and the markets in the close-work options.
    BOOL ApplyOptions();

    void OnRunClose();
    void OnClearRealData();
    void OnRecalcAvgVolume();

    CQVSelectMarketCtrl& Markets() { return m_markets; }

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

private:
    SCloseWorkChoice ReadChoice();
    CloseWorkOutcome RunCloseOnWorker(const SCloseWorkChoice& choice);

    CQVSelectMarketCtrl m_markets;
    bool m_bRunning = false;
    std::atomic<bool> m_bCancel{false};
};
