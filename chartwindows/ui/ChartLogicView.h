#pragma once
// The logic of a chart window. It shows one layout page at a time: the
// page's cells become regions over the client area (the main chart, which
// lives as long as the view and is only hidden between pages, and whatever
// else the page holds), with the page tab strip at the left edge. It keeps
// the security and the cycle the window shows, follows the security to its
// market's page of the same name when the page is market-bound, steps
// through the quote list that opened it (Page Up / Page Down, the wheel),
// and is the window's chart target, so a quote list shows its securities in
// it, and the window's refresh target, so the data arriving for it reload it.

#include "chartcore/ui/BaseLogicView.h"
#include "chartcore/ui/QVTabRegion.h"
#include "chartwindows/ui/MultiChartWnd.h"
#include "chartwindows/ChartPageSelector.h"
#include "shell/accel/AcceleratorItem.h"
#include "shell/layout/LayoutDesignView.h"
#include "shell/layout/LayoutItemGroup.h"
#include "shell/layout/LayoutPagesView.h"
#include "securities/ui/SmallPickers.h"
#include "shell/ui/ViewLogic.h"
#include "shell/workspace/ChartListLink.h"

#include <memory>
#include <string>
#include <vector>

class CChartToolBar;
class CComposeCondition;
class CFormulaObject;
class CIndicatorRegion;
class CQVTipWnd;
class CLayoutItemObj;
class CLogicChildWindow;
class CMainChartWnd;
class CSecuritiesList;
class CCmdUI;
class CDesignLayoutDlg;
struct SDataRequest;
class CLayoutSchemeGroup;
class CLayoutTree;
struct SKeyboardItem;
struct SSplitterHit;

// Told after a chart view refreshed its regions (new data, another security
// or cycle): a window beside the charts that follows them (the market
// profile dialog) looks again. One hook; null takes it out.
class CChartLogicView;
using ChartRegionsRefreshedHook = void (*)(CChartLogicView& view);
void SetChartRegionsRefreshedHook(ChartRegionsRefreshedHook hook);

class CChartLogicView : public CBaseLogicView,
                        public IChartSecurityTarget,
                        public IChildWindowRefresh,
                        public IChartCycle,
                        public IKeyboardChartView,
                        public ILayoutDesignView,
                        public ILayoutPagesView,
                        public ISchemeChartView,
                        public IMultiChartHost {
public:
    // 22921 the selected drawing's settings (its text for a text drawing),
    // 22922 its font; also a double click on a drawing.
    void EditSelectedDrawing(UINT id);
    // 22930: the chosen trend line gets its alert in the alert monitor.
    void AddLineAlert();
    static constexpr int kTrendLineKind = 12;
    static constexpr UINT kIconId = 451;
    static constexpr int kPageToolWidth = 20;

    // mainChart: the main chart to use (tests give one that makes its own
    // data); null makes the program's own.
    explicit CChartLogicView(CWnd* view, std::unique_ptr<CMainChartWnd> mainChart = nullptr);
    ~CChartLogicView() override;

    // ---- the view's messages
    void OnInitialUpdate(uint16_t frameMode, IRegionChildWindow* childWindow) override;
    void SetClientRect(int left, int top, int right, int bottom) override;
    void UpdateLayoutPercent(CBaseChartRegion* region) override;
    void OnOptionsChanged() override;
    // Esc restores a maximised region; else the region under the cursor,
    // then the main chart, gets the key.
    void OnKeyDown(UINT vk, UINT repeat, UINT flags) override;
    void OnLButtonDown(UINT flags, int x, int y) override;
    void OnRButtonDown(UINT flags, int x, int y) override;
    void OnMouseLeave(WPARAM wParam, LPARAM lParam) override;
    // The region under the point gets the wheel; its answer (0 without a region).
    BOOL OnMouseWheel(UINT flags, short delta, int x, int y) override;
    // The chart's shortcuts (F5, F8) first; Ctrl+S is kept from the frame;
    // Esc restores a maximised region, leaves an information page for the
    // chart page of the cycle, or goes back to the quote list when no chart
    // is shown; Page Up / Page Down step the security unless the region
    // under the cursor takes them.
    BOOL PreTranslateMessage(MSG* msg) override;
    // The wheel as the view receives it (client point): a region that takes
    // it keeps it; otherwise each notch-or-more turn shows one security, the
    // next one when turned towards the user. False: not consumed.
    bool HandleWheel(short delta, int x, int y);
    void DrawToolBars(CDC* dc) override;
    void Activate() override;

    // ---- securities
    // Shows the security (null: the current one, else the master list's
    // first) and, with cycle >= 1, that cycle; always 1.
    uint32_t ChangeSecurity(CSecurities* security, bool activateFrame, int cycle);
    void SetSecurity(CSecurities* security, bool updateListIndex);
    // The next or previous security of the quote list that opened the chart.
    void StepSecurity(bool next);
    // Back to the quote list that opened the chart, with the security's row
    // shown when one is given; that list's logic view, null without one.
    CBaseLogicView* BackToQuoteList(CSecurities* security);
    // The security shown, else the main chart's, else the child window's.
    CSecurities* GetCurrentSecurity() const;
    int ListIndex() const { return m_nListIndex; }

    // ---- cycles
    // 0 toggles between intraday and day; false without a main chart.
    bool SetChartCycle(uint16_t cycle);
    // -1 toggles between intraday and the K-line cycle last shown.
    void SwitchCycle(int cycle);
    // F5: intraday from any K-line cycle, the day chart from intraday.
    void ToggleIntradayDay();
    // F8: the next cycle of the period table (the multi-second chart stays).
    void NextCycle();
    uint16_t Cycle() const { return m_wCycle; }

    // ---- commands of the view (the window's menu and shortcuts); false
    // for a command this window does not carry out
    bool OnViewCommand(UINT id);
    // The check mark or enabled state of a command this window carries out;
    // false for any other command.
    bool OnUpdateViewCommand(CCmdUI* cmdUI);
    static constexpr UINT kCmdToggleIntradayDay = 32874; // "分时日线切换	F5"
    static constexpr UINT kCmdNextCycle = 32875;         // "分析周期切换	F8"
    static constexpr UINT kCmdAdjustParams = 22982;      // "调整参数"
    // The parameter dialog for group `group` of the pane (null: the first
    // indicator of the main chart's active pane): values change live, Cancel
    // gives the kept ones back, OK keeps them for the cycle (setting 38).
    void AdjustIndicatorParams(CIndicatorRegion* pane, int group);
    // Commands that bring up a sheet of the page's sheet containers.
    static constexpr UINT kCmdShortLineSprite = 23249; // "短线精灵(&A)"
    static constexpr UINT kCmdMovingCost = 23242;      // "移动成本分布(&Q)" (Ctrl+Q)
    static constexpr UINT kCmdAntiClock = 23243;       // "逆时钟量价图(&A)"
    static constexpr UINT kCmdInfoMine = 23336;        // "信息地雷" (Alt+I)
    static constexpr UINT kCmdBaseInfo = 22935;        // "基本资料(F10)"
    static constexpr UINT kQuickTickList = 10006;      // "个股成交明细"
    static constexpr UINT kQuickPriceVolume = 10007;   // "个股分价"
    // Restores a maximised region, then the first sheet container of the
    // page that holds a sheet of that kind shows it; nothing when none does.
    void ShowSheetKind(uint32_t sheetKind);

    // ---- timers of the view: 205 automatic page turning, 207 the refresh
    // after activation; ids from 30050 up reach the shown regions.
    static constexpr UINT kTimerPageTurn = 205;
    static constexpr UINT kTimerActivated = 207;
    static constexpr UINT kFirstRegionTimer = 30050;
    void OnTimer(UINT_PTR id) override;
    // Automatic page turning on or off: the next security of the quote list
    // every setting 32 seconds (10 below 1).
    void TogglePageCycling();
    bool PageCycling() const { return m_bAutoPageOn; }
    unsigned PageCyclingSeconds() const { return m_nAutoPageSeconds; }
    // The main chart over the whole view, or back into its cell; nothing
    // while the page does not show it.
    void ToggleMaximizeMainChart();

    // ---- formulas changed: every indicator of the shown panes is made
    // again from its formula (one whose formula left the tree goes)
    void ReresolveIndicators();
    // The panes' cursor bar (clamped to the bars), their titles repainted.
    void SetPanesCursorIndex(int n);
    // Kinds 2 and 3 give the main chart; the page holds no other region
    // that can be looked up by kind.
    CBaseChartRegion* FindRegion(uint16_t kind, bool activate, int linkGroup);

    // ---- pages
    int LoadLayoutPage(CLayoutItemGroup* page, int cycle, bool askSave);
    bool LoadInitialPage(const std::string& schemeName, const std::string& pageName);
    void BuildRegions(CLayoutItemGroup* page, bool askSave);
    CBaseChartRegion* CreateRegion(uint16_t kind, CLayoutItemObj* item);
    void DeleteRegions();
    void BuildPageTabs();
    CLayoutItemGroup* GetSchemePage(int index) const;
    // IChildWindowRefresh: the regions load their data again (the main
    // chart keeps its range rules); what the window shows is the current
    // security on the main chart's cycle, whose data kind must match.
    void RefreshRegions() override;
    bool ShowsDataOf(const CSecurities& security, uint16_t dataKind) const override;
    // The main chart follows its security's new quotes; the sheet regions of
    // the page follow the batches on their own.
    void TakeNewQuotes(const SRealtimeBatch& batch) override;
    void RelayoutClient();
    // The tab strip's click on page index.
    void OnPageTab(int index);

    CMainChartWnd* MainChart() const { return m_mainChart.get(); }
    // The security the regions of link group 0..9 follow; the view repaints.
    void SetGroupSecurity(int group, CSecurities* security);
    CSecurities* GroupSecurity(int group) const { return group >= 0 && group < 10 ? m_groupSecurities[group] : nullptr; }
    const std::vector<CBaseChartRegion*>& PageRegions() const { return m_ownRegions; }
    const CChartPageSelector& Pages() const { return m_pages; }
    const CQVTabRegion& PageTabs() const { return m_pageTabs; }
    bool ShowsPageTool() const { return m_bShowPageTool; }

    // IChartSecurityTarget
    void ShowSecurity(CSecurities* security, int period, bool activate) override;
    // IChartCycle and IKeyboardChartView
    void SetCycle(int cycle) override { SetChartCycle(static_cast<uint16_t>(cycle < 0 ? 0 : cycle)); }
    void LocateBar(uint32_t time, const std::string& note) override;

    // ---- the keyboard wizard's choices over the chart
    IKeyboardChartView* GetKeyboardChartView() override { return this; }
    // Goes back to the list; its choices are not carried out there yet (null).
    IKeyboardListView* BackToQuoteList() override;
    void ChangeSecurity(CSecurities* security) override { ChangeSecurity(security, false, -1); }
    void SwitchToNextCycle() override { NextCycle(); }
    // The page "基本资料" of the scheme, when it has one.
    void ShowBaseInfoPage() override;
    void PostViewCommand(unsigned id) override;
    // Multi-chart mode, the sheet regions, the info mine and the layout
    // items come with their windows; until then the choices say so.
    void OnMultiChartCommand(unsigned id) override;

    // ---- multi-chart mode (ChartMultiChart.cpp): the page gives way to the
    // grid of small charts. 32877 toggles it, 32878 and 32879 choose the
    // arrangement; 32880 (several intraday days) is not built and stays greyed.
    static constexpr UINT kCmdMultiChartSwitch = 32877;
    static constexpr UINT kCmdMultiSecurities = 32878;
    static constexpr UINT kCmdMultiCycles = 32879;
    static constexpr UINT kCmdMultiDays = 32880;
    static constexpr UINT kCmdMultiNextPage = 23305, kCmdMultiPrevPage = 23306;
    static constexpr UINT kCmdMultiZoomIn = 23307, kCmdMultiZoomOut = 23308;
    static constexpr UINT kCmdSetGridIndicator = 22928;
    // Made once at the initial update (disabled); 0 made or there already, -1 without a main chart.
    int CreateMultiChart(uint16_t frameMode);
    // The multi-chart commands, the grid's page commands (and 22928 in the
    // mode); false for any other id.
    bool OnMultiChartViewCommand(UINT id);
    bool OnUpdateMultiChartCommand(CCmdUI* ui);
    // The grid's request list (mode 3, 4 or 5 by arrangement); 0 outside the mode.
    uint32_t BuildMultiChartRequest(SDataRequest& request) const;
    bool MultiChartMode() const { return m_bMultiChartMode; }
    CMultiChartWnd* MultiChart() const { return m_multiChart.get(); }
    // IMultiChartHost
    void OpenMultiChartCell(int index) override;
    void RepaintMultiChart() override { Repaint(); }
    void MultiChartPageLoaded(CSecurities* first) override;
    void ShowMultiChartSecurity(CSecurities* security) override { SetSecurity(security, true); }
    bool InMultiChartMode() const override { return m_bMultiChartMode; }
    void ShowMultiChartMenu(int x, int y) override;

    // ---- the chart's data and slopes (ChartDataCommands.cpp)
    static constexpr UINT kCmdCopyData = 22932;
    static constexpr UINT kCmdRecalcSlope = 23474, kCmdRecalcAllSlopes = 23475;
    static constexpr UINT kCmdEditSlope = 23476, kCmdExportSlopes = 23477;
    bool OnDataCommand(UINT id);
    // The bars (or minutes) the main chart shows onto the clipboard.
    void OnCopyData();
    void OnRecalcSlope();
    // Every security's slope on a worker, with progress and cancel.
    void OnRecalcAllSlopes();
    void OnEditSlope();
    void OnExportSlopes();
    // A run of every security's slope is under way.
    bool SlopeRunActive() const;
    // The keyboard wizard's "01": the page's tick list between its compact
    // form and the full list over the whole view.
    void ToggleTickList() override;
    void ShowSheetRegionOfKind(int kind) override;
    void ShowInfoMine() override;
    void RunLayoutItem(const std::string& name, uintptr_t target) override;

    // ---- layout editing on the live cells (ChartLayoutEditing.cpp)
    // The design menu's range 23070-23102; false for any other id.
    bool OnDesignCommand(UINT id);
    // The design range and the page commands 23237 "重新设计版面", 23238
    // "创建新版面"; false for any other id.
    bool OnLayoutCommand(UINT id);
    // A layout cell is being dragged to another place ("拖拽单元").
    bool IsDraggingCell() const { return m_bDragging; }
    void InsertEmptyCell(UINT positionCmd);
    // Splits the selected cell and puts an empty cell (blank) or a cell of
    // the kinds into the half the position command names.
    void AddRegions(UINT positionCmd, const std::vector<uint16_t>& kinds, bool blank);
    void FillEmptyPage(const std::vector<uint16_t>& kinds);
    bool DeleteCell(CBaseChartRegion* cell);
    bool MergeCellIntoTwin(CBaseChartRegion* cell);
    bool RemoveRegion(CBaseChartRegion* region);
    // Kinds 2 and 3: the main chart into the selected cell (it is only ever hidden, never deleted).
    void MoveMainChart(uint16_t kind);
    void ShowMainChartBeside(CBaseChartRegion* region, int side);
    CBaseChartRegion* ReplaceMainChart(uint16_t kind);
    CBaseChartRegion* CreateEmptyCell(const CRect& rect);
    CBaseChartRegion* CreateSheetContainer(const std::vector<uint16_t>& kinds, const CRect& rect);
    CBaseChartRegion* CreateQuotePanel();
    bool AddSheet(CBaseChartRegion* container, uint16_t kind);
    bool RemoveSheet(CBaseChartRegion* container, uint16_t kind, bool deleteCellWhenLast);
    // Writes the live cells into the page and its file; false (the page
    // staying marked changed) when the file could not be written.
    bool SavePage(CLayoutItemGroup* page, bool clearModified, bool keepCopy);
    bool SaveRegionStates(CLayoutItemGroup* page);
    void RevertPage();
    void OnNewPage();
    void ToggleRedesign();
    // A changed page is saved (asked first with ask) before it is left; a
    // failed save is told and the page stays marked changed.
    BOOL SavePageIfModified(bool ask);
    // The window closes unless the page's changes could not be saved or the
    // question went unanswered.
    BOOL SaveModified() override { return SavePageIfModified(true) && !m_bPageModified; }
    void SaveLayoutPageAs();
    void SetModified(bool modified);
    void ApplyLayoutChange();
    CBaseChartRegion* HitRegion() const { return m_pHitRegion; }
    void SelectCell(CBaseChartRegion* cell);
    bool PageModified() const { return m_bPageModified; }

    // ---- schemes and page commands (ChartSchemeCommands.cpp)
    // The page of the scheme for the shown security's market (an empty page
    // name keeps the page's name), with its tabs, laid out and refreshed.
    void ApplyScheme(const std::string& schemeName, const std::string& pageName);
    // ApplyScheme only for another scheme, or while a scheme deletion asks for it.
    void SwitchScheme(const std::string& schemeName, const std::string& pageName);
    // The scheme list menu, 6901 + the scheme's place in the tree.
    void OnSchemeMenu(UINT id);
    // Asks, then deletes the scheme with its folder; a scheme shown gives way
    // to the tree's first one. True when deleted.
    bool DeleteScheme(CLayoutSchemeGroup* scheme);
    // 23234 "版面管理", 23235 "界面方案管理", 23104 "新建方案", 23101
    // "修改版面信息", 23260 "删除当前版面", 23320 "四度空间图", 23432
    // "设置初始版面", 23430 "版面播放" and the scheme list; false for any other id.
    bool OnSchemeCommand(UINT id);
    // The check mark or enabled state of those; false for any other id.
    bool OnUpdateSchemeCommand(CCmdUI* ui);
    void DeleteCurrentPage();
    // The page "四度空间" of the scheme, when it has one.
    void ShowFourDimensionPage();
    // Layout play on or off: the next page every setting 109 seconds (2 .. 10000).
    void ToggleLayoutPlay();
    bool LayoutPlayOn() const { return m_bLayoutPlayOn; }
    // One step of layout play (timer 208 goes on to the next scheme after a scheme's last page).
    void PlayNextLayoutPage(bool nextScheme);
    static constexpr UINT kTimerLayoutPlay = 208;
    // The page of the new-page record: made blank or from its base page, stored and shown.
    void RebuildCurrentPage() override;
    // The keyboard wizard's scheme and page entries for a typed character.
    void AddKeyboardItems(char32_t first, std::vector<SKeyboardItem>& items) const;
    // A chosen entry: value 1 a scheme, 2 a page, 3 "XJFA"/"XJBM", 4 "SCFA"/"SCBM", 5 "BCBM".
    void OnKeyboardLayoutItem(const std::string& code, const std::string& name, uintptr_t value);
    // The page tab strip's right-button menu over the tab last right-clicked.
    void ShowPageTabMenu(const CPoint& screen);

    // ILayoutPagesView
    std::string PagesMarketCode() const override;
    std::string PagesSchemeName() const override { return m_pages.schemeName; }
    std::string PagesPageName() const override { return m_pages.pageName; }
    CLayoutItemGroup* PagesCurrentPage() const override { return m_pages.currentPage; }
    void PreviewPage(CLayoutItemGroup* page) override { LoadLayoutPage(page, -1, true); }
    void DesignShownPage() override { BeginLayoutDesign(false); }
    SNewPageRecord& NewPageRecord() override { return m_newPage; }
    void ReleasePage(CLayoutItemGroup* page) override;
    void ReapplyLayoutSchemes() override;
    void RestartProgram() override;
    // This view lets the page (null: any page) go with its regions.
    void ForgetPage(const CLayoutItemGroup* page);

    // ISchemeChartView (the scheme picker)
    std::vector<std::string> GetSchemeNames() const override;
    void SwitchScheme(const std::string& name) override { SwitchScheme(name, m_pages.pageName); }
    bool NewSchemeFrom(const std::string& templateName, const std::string& defaultName) override;
    bool DeleteScheme(const std::string& name) override;

    // ---- design mode, splitters and drags (ChartLayoutDesign.cpp)
    void BeginLayoutDesign(bool newPage);
    void EndLayoutDesign();
    void ShowLayoutDesignDlg();
    bool DesignMode() const { return m_bDesignMode; }
    CDesignLayoutDlg* DesignDialog() const { return m_designDlg.get(); }
    struct SDragInfo {
        CBaseChartRegion* target = nullptr;
        int part = 0;
        int tab = -1;
        bool operator==(const SDragInfo&) const = default;
    };
    void DropDraggedCell(CBaseChartRegion* source, const SDragInfo& info);
    void OnMouseMove(UINT flags, int x, int y) override;
    void OnLButtonUp(UINT flags, int x, int y) override;
    void DrawOverlays(CDC* dc) override;
    // 0 none, 1 over a column splitter, 2 over a row splitter, 3 dragging a cell.
    int LayoutCursorKind() const { return m_nLayoutCursor; }

    // ILayoutDesignView
    std::string DesignSchemeName() const override;
    std::string DesignPageName() const override;
    bool IsDesignPageModified() const override { return m_bPageModified; }
    bool IsDesignPageNew() const override { return m_bDesignNewPage; }
    bool DesignPageHasCells() const override { return !m_ownRegions.empty(); }
    void SelectDefaultCell() override;
    uint16_t SelectedCellKind() const override;
    std::vector<uint16_t> SelectedCellSheetKinds() const override;
    void AddCellsBeside(unsigned positionCmd, const std::vector<uint16_t>& kinds) override;
    void SetSelectedSheetKind(uint16_t kind, bool present) override;
    bool ReplaceMainChartWith(uint16_t kind) override;
    bool SaveDesignedPage() override;
    void SaveDesignedPageAs() override { SaveLayoutPageAs(); }
    void RevertDesignedPage() override { RevertPage(); }
    void EndDesign() override { EndLayoutDesign(); }

    // ---- the quick tool bar, history replay and the chart's tools
    // (ChartToolBar.cpp, ChartToolCommands.cpp)
    CChartToolBar* QuickToolBar() const { return m_quickBar.get(); }
    bool ShowsQuickToolBar() const { return m_bShowQuickBar; }
    CQVTipWnd* TipWindow() const { return m_pTipWnd.get(); }
    CWnd* View() const { return m_pView; }
    // Every chart view copies the program's quick tools again and repaints.
    void ReloadQuickToolsEverywhere();
    // Replay on or off for every chart: mode 0 from the chart's menu, 1 from
    // the main frame; simulated starts it with the simulated K-lines shown.
    void ToggleHistoryReplay(uint32_t mode, bool simulated = false);
    // The replay position moved (ended: replay stopped): the window shows
    // its bars anew.
    void OnReplayChanged(bool ended);
    // The chart's tool and formula commands; false for another id.
    bool RunChartToolCommand(UINT id);
    void UpdateChartToolCommand(CCmdUI* ui);
    // The screening marks of a composite condition on the price pane
    // (period -1: the test's defaults); nothing on an intraday chart.
    void ShowScreenTest(const CComposeCondition* condition, int32_t period, uint32_t mode, float target);
    // A formula tried on the chart: trading systems and colour candles as its
    // indicator, other formulas as screening marks (of the condition when
    // one is given, else of the formula with the values or its defaults).
    void TestFormulaOnChart(CFormulaObject* formula, const float* values, const CComposeCondition* condition);

private:
    std::unique_ptr<CChartToolBar> m_quickBar;
    bool m_bShowQuickBar = true;
    void PickIndicator();
    // "加入自选股" and "从板块中删除" for the security shown.
    void AddToSelfSelected();
    void RemoveFromListBlock();
    void AddCommonIndicator();
    void RemoveCommonIndicators();
    // 23051: the area statistics' dialog, then its bands on; or off again.
    void ToggleAreaStat();
    void ToggleCommonIndicator();
    void BindTemplate(uint16_t mode);
    void UnbindTemplate();
    void DeleteTemplate();

    CLogicChildWindow* Window() const;
    CSecuritiesList* Securities() const;
    std::string MarketOf(const CSecurities* security) const;
    // The region under the cursor (screen position in view coordinates) gets the key.
    bool RouteKeyToRegionAtCursor(UINT vk, UINT keyData);
    CBaseChartRegion* RegionAtCursor() const;
    // The chart's shortcut of the key, carried out; false when there is none
    // or this window does not carry its command out.
    bool TranslateShortcut(const MSG& msg);
    // The chart shortcuts of the program's list (empty without one).
    void RebuildAccelerators();
    BOOL OnEscape();
    // The main chart's hover tips go to the view's tip window.
    static void ShowChartTip(void* context, int x, int y, const std::string& title, const std::string& text);
    // The main chart's range or cursor changed: the page's regions that
    // follow it refresh.
    static void NotifyLinkedRegions(void* context);
    void Repaint();
    // The sheet commands above; false for any other id.
    bool OnSheetCommand(UINT id);
    // The chart history of what the window shows, asked of the driver once
    // the event loop turns again (at once without a view window).
    void RequestData();
    void SendDataRequest();
    static void PageTabCallback(uintptr_t context, UINT message, const STabClick* click, const CPoint* screen);

    // The chart window's commands (ChartCommands.h) carried out.
    bool RunChartCommand(const struct SChartCommand& command, UINT id);
    void RunAdjustment(UINT id);
    void RunIntradayOption(UINT id, int setting);
    // The drawing commands (22842, 22917, 22918, 22912-22916) and the drawing
    // settings (22843, 22909-22911).
    void RunDrawingCommand(UINT id);
    void RunDrawingTool(UINT id);
    // "符号": the symbol picker, whose selection the next click into a pane places.
    void ShowSymbolPicker();
    void RunDrawingSetting(UINT id, int setting);
    // Overlaid securities, gaps and locating (ChartOverlayCommands.cpp).
    void RunOverlayCommand(UINT id);
    void RunGapCommand(UINT id);
    void RunLocateBarCommand();
    void UpdateOverlayCommand(CCmdUI* ui, UINT id);
    void SavePicture();
    void ConfirmHideQuickPageTools();
    // Every chart view of the shared document lays itself out again.
    void BroadcastLayout();
    void StartViewTimer(UINT id, UINT elapseMs);
    void StopViewTimer(UINT id);
    // The main chart's right click: the menu of what lies under the point
    // (client coordinates), or the chart menu of the mode over a picked range.
    static void ShowChartMenu(void* context, int menu, int x, int y);
    // The price a lightning alert command starts from.
    float LightningPrice();
    float m_fMenuPrice = 0;
    bool m_bMenuPriceSet = false;
    uint32_t m_tMenuBarTime = 0; // the bar under the menu point; 0 outside the bars
    // A note from the chart menu at its point, else at the last price.
    void RunNoteAtPoint();
    bool m_bAutoPageOn = false;
    unsigned m_nAutoPageSeconds = 10;
    bool m_bLayoutPlayOn = false;
    bool m_bDeletingScheme = false; // SwitchScheme applies even the scheme shown
    SNewPageRecord m_newPage;
    CLayoutTree* Layouts() const;
    // Every chart view of the shared document (this one alone without a document).
    template <class F>
    void ForEachChartView(F f);
    // The new page of the record stored from the live cells; null without cells or on failure.
    CLayoutItemGroup* SaveCurrentPage();
    void FinishNewPageDesign();
    // The page the tab menu's commands act on: the tab right-clicked while
    // it is the one shown, else the page shown.
    CLayoutItemGroup* PageOfTabMenu() const;

    std::unique_ptr<CMainChartWnd> m_mainChart;
    std::unique_ptr<CMultiChartWnd> m_multiChart;
    std::shared_ptr<struct SSlopeRun> m_slopeRun;
    std::vector<CBaseChartRegion*> m_multiRegions; // the grid alone, while the mode is on
    bool m_bMultiChartMode = false;
    uint32_t m_multiArrangement = MULTI_CYCLES;
    void SetMultiChartMode(bool on);
    std::vector<CSecurities*> MultiChartList() const;
    void SendMultiChartRequest();
    std::vector<CBaseChartRegion*> m_ownRegions; // the page's regions; all but the main chart owned
    CChartPageSelector m_pages;
    CLayoutItemGroup m_workPage;
    CQVTabRegion m_pageTabs;
    uint16_t m_wCycle = 8;
    uint16_t m_wLastKLineCycle = 8;
    CSecurities* m_pCurrentSecurity = nullptr;
    std::string m_strCurrentMarket;
    int m_nListIndex = 0;
    CSecurities* m_groupSecurities[10] = {};
    bool m_bChangingSecurity = false;
    bool m_bShowPageTool = true;
    bool m_bPageModified = false;
    bool m_bRequestQueued = false;
    std::vector<ACCEL> m_accelerators;

    // ---- layout editing
    // The cells as the editing rules see them, in m_ownRegions order.
    std::vector<struct SLayoutCell> CellsOfPage() const;
    // The cell's item and rectangle take rect, and its percentages follow.
    void SetCellRect(CBaseChartRegion* cell, const CRect& rect);
    CRect CellRect(const CBaseChartRegion* cell) const;
    // Gives a new region its item, adds it to the page and creates it; null
    // (the region gone) when it refuses.
    CBaseChartRegion* AddCellRegion(uint16_t kind, CLayoutItemObj& item);
    void RefreshDesigner();
    void RedrawNow();
    bool StartSplitterDrag(int x, int y);
    // A left button down on a splitter, or on a cell in design mode; true
    // when the view keeps the click.
    bool LayoutButtonDown(int x, int y);
    // A right click on a cell in design mode: the cell is selected and the design menu shown.
    bool LayoutRightButton(int x, int y);
    CBaseChartRegion* m_pHitRegion = nullptr;
    bool m_bDesignMode = false;
    bool m_bDesignNewPage = false;
    std::unique_ptr<CDesignLayoutDlg> m_designDlg;
    CBaseChartRegion* m_pDragSource = nullptr;
    bool m_bDragging = false;
    SDragInfo m_dragInfo, m_lastDragInfo;
    std::vector<CBaseChartRegion*> m_splitBefore, m_splitAfter;
    int m_nSplitLine = 0;
    int m_nSplitLow = 0, m_nSplitHigh = 0;
    bool m_bDragColSplit = false, m_bDragRowSplit = false;
    int m_nLayoutCursor = 0;
};
