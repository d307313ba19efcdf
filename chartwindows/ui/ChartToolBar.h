#pragma once
// The chart window's quick tool bar (快速工具栏): a 22-pixel strip at the top
// of the chart's client area while setting 97 is on. Seven fixed items open
// the chart's menus or send a command; then, right-aligned, the user's own
// quick tools (a copy of the program's list, with this chart telling them
// what is switched on); and three squares: "设" the quick-tool settings,
// the security information and close. Commands go to the chart view (a tool
// may ask for the main frame). Owned by its logic view; GUI thread only.

#include "chartwindows/ChartToolBarLayout.h"
#include "shell/accel/AccelToolGroup.h"
#include "shell/accel/QuickToolState.h"

#include <memory>
#include <string>
#include <vector>

class CChartLogicView;
class CChartToolBar;
class CDC;
class CMenu;
class CWnd;

class CChartToolItem {
public:
    virtual ~CChartToolItem() = default;
    virtual void Draw(CDC* dc);
    virtual void OnClick(int x, int y);
    virtual void Init() {}
    virtual void OnLayout() {}

    uint32_t m_bEnabled = 1;
    CRect m_rect;
    SChartToolDef* m_pDef = nullptr; // the bar's own copy of its row
    uint32_t m_dwArrowWidth = kChartToolArrowWidth;
    CChartToolBar* m_pBar = nullptr;
    CWnd* m_pView = nullptr;
};

// An item for a web address caption ("讯"); the built-in table has none,
// so the bar never makes one, but a row with that caption would get it.
class CWebUrlToolItem : public CChartToolItem {
public:
    void Init() override;
    void OnLayout() override {}
};

class CChartToolBar : private IQuickToolChart {
public:
    static constexpr const char* kWebUrlCaption = "讯";
    static constexpr UINT kCmdToggleBar = 23275; // "显示快速工具栏"
    static constexpr UINT kCmdSecurityInfo = 23247; // "证券信息"
    static constexpr COLORREF kMarkerColour = RGB(0xC0, 0xC0, 0x00); // the ▼ of a menu item
    static constexpr COLORREF kSettingsColour = RGB(0xE0, 0xE0, 0x00); // "设"

    CChartToolBar();
    ~CChartToolBar() override;
    CChartToolBar(const CChartToolBar&) = delete;
    CChartToolBar& operator=(const CChartToolBar&) = delete;

    // The bar's items from the built-in table and a copy of the program's
    // quick tools. view gets the commands; logic tells the chart's state.
    void LoadItems(CWnd* view, CChartLogicView* logic);
    // The program's quick tools copied again (after their settings changed).
    void ReloadUserTools();
    void SetRect(const CRect& rect) { m_rect = rect; }
    const CRect& GetRect() const { return m_rect; }
    void RecalcLayout();
    void Draw(CDC* dc);
    // True when the point lies on the bar (the tip then is the bar's).
    bool OnMouseMove(UINT flags, int x, int y);
    // True when the point lies on the bar (the click is the bar's).
    bool OnLButtonDown(UINT flags, int x, int y);

    // The popup of a menu item's resource, prepared as that menu needs:
    // check marks, greyed tools and the layout schemes. Null for a row
    // whose menu is not built.
    std::unique_ptr<CMenu> PrepareMenu(UINT menuId);
    // The tip over the point, empty for none.
    std::string TipAt(int x, int y) const;

    const std::vector<std::unique_ptr<CChartToolItem>>& Items() const { return m_items; }
    const CAccelToolGroup& UserTools() const { return m_userTools; }
    CRect m_closeRect, m_settingsRect, m_infoRect;

    CWnd* View() const { return m_pView; }
    CChartLogicView* Logic() const { return m_pLogic; }
    bool IsIntraday() const;

private:
    // IQuickToolChart: what the quick tools show as switched on.
    int CurrentDrawingTool() const override;
    bool IsIntradayMode() const override { return IsIntraday(); }
    bool IsCrosshairOn() const override;
    bool IsAutoPageTurning() const override;
    bool IsPanMode() const override;
    bool IsMeasureMode() const override;
    int ExRightsAdjustFlags() const override;

    void OpenSettings();
    static bool ToolHiddenOnChart(const CAccelToolItem& tool, bool intraday);

    CWnd* m_pView = nullptr;
    CChartLogicView* m_pLogic = nullptr;
    CRect m_rect;
    SChartToolDef m_defs[kChartToolDefCount] = {};
    std::vector<std::unique_ptr<CChartToolItem>> m_items;
    CAccelToolGroup m_userTools;
};
