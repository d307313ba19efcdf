#pragma once
// The main frame's status bar: up to four index quote panes (each may rotate
// through a list of securities on its own timer), the short-line radar's
// latest event, the bid/ask strength of the two main indexes, an alert
// indicator, a receive indicator that changes with every realtime batch and
// names the last security handled, and a clock. Its settings live in bar.dat,
// written when the bar goes if they changed. Double-clicks open charts and
// windows; the right button on an index pane opens the pane menu.

#include "acquisition/RadarDataProcess.h"
#include "platform/gui/Wnd.h"
#include "shell/statusbar/StatusBarLayout.h"
#include "shell/statusbar/StatusBarSettings.h"

#include <functional>
#include <string>

class CSchemeDrawObjects;
class CSecuritiesList;

// Commands of the index pane menu.
enum : UINT {
    ID_STATUS_SHOW2 = 23213,
    ID_STATUS_SHOW3 = 23214,
    ID_STATUS_SHOW4 = 23215,
    ID_STATUS_CHANGE = 23216,
    ID_STATUS_ROTATE = 23217,
    ID_STATUS_SETUP = 23218,
    ID_STATUS_MARKET_FIRST = 7201, // + market index, to 7300
    ID_STATUS_MARKET_LAST = 7300,
};
constexpr UINT kStatusClockTimer = 100;
constexpr UINT kStatusRotationTimer = 201; // + pane index

class CQVStatusBar : public CWnd, public IRadarEventPane {
public:
    // Loads barDatPath (defaults when that fails) and binds the index panes.
    CQVStatusBar(CSecuritiesList* securities, CSchemeDrawObjects* draw, std::string barDatPath);
    ~CQVStatusBar() override;

    // A child of the main frame along its bottom edge.
    BOOL Create(CWnd* parent, UINT id);

    CStatusBarSettings& Settings() { return m_settings; }
    const SStatusBarLayout& Layout() const { return m_layout; }
    // The pane under a client point; -1 for none.
    int PaneFromPoint(CPoint point) const;
    void RedrawPane(int id);
    // Stores n and lays out again (the rows then follow the row switches).
    void SetRowCount(uint32_t n);
    // Panes 6, 7 and 11 show what the main frame puts there.
    void SetPaneText(int id, const std::string& text);
    // The realtime road: the last security handled.
    void SetReceiveText(const std::string& text);
    const std::string& ReceiveText() const { return m_strReceiveText; }
    const std::string& GetRadarText() const { return m_strRadarText; }
    // Pane 10 shows the alert icon while alert monitoring runs.
    void SetAlertMonitoring(bool on);
    // The securities picker of "更换品种" and the monitor settings of "设置";
    // each gives true when the user confirmed.
    void SetSecurityPicker(std::function<CSecurities*()> picker) { m_picker = std::move(picker); }
    void SetMonitorSetup(std::function<bool(SIndexPane& pane)> setup) { m_setup = std::move(setup); }

    // IRadarEventPane
    void ShowRadarEvent(const CRadarItem& item) override;

protected:
    int OnCreate() override;
    void OnDestroy() override;
    void OnPaint() override;
    void OnSize(UINT type, int cx, int cy) override;
    void OnTimer(UINT_PTR id) override;
    void OnLButtonDblClk(UINT flags, CPoint point) override;
    void OnRButtonUp(UINT flags, CPoint point) override;
    void OnContextMenu(CWnd* wnd, CPoint screenPoint) override {}
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

private:
    void RecalcLayout();
    void StartRotation(int i);
    void DrawIndexPane(CDC* dc, int i, const CRect& rc);
    void DrawStrengthPane(CDC* dc, CSecurities* security, const CRect& rc);
    void DrawSeparator(CDC* dc, int x, int top, int bottom, bool sunken);
    COLORREF Scheme(int slot) const;
    COLORREF Interface(int entry) const;
    bool Ready() const { return m_bInitialized; }

    CStatusBarSettings m_settings;
    CSchemeDrawObjects* m_pDraw;
    std::string m_strPath;
    SStatusBarLayout m_layout;
    bool m_bInitialized = false;
    bool m_bHidden = false;
    bool m_bAlertOn = false;
    int m_nLastClicked = -1;
    std::string m_strRadarText;
    std::string m_strReceiveText;
    std::string m_paneTexts[PANE_COUNT];
    std::function<CSecurities*()> m_picker;
    std::function<bool(SIndexPane&)> m_setup;
};
