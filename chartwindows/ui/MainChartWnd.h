#pragma once
// The main chart region (window kinds 2 and 3): one security as a K-line
// chart (the price pane over a stack of indicator panes on one time axis)
// or, on the intraday cycle, as today's minutes with their volume. The
// chart's picture lives in the view's back buffer; what follows the mouse
// (crosshair lines and their two labels, the pane-border line) is overlay
// state drawn over it, so a mouse move repaints no pane, and a new tick on
// the last bar repaints only that bar's column unless a scale changes.

#include "chartcore/BaseChartRegion.h"
#include "chartcore/axes/CoordinateAxis.h"
#include "chartcore/axes/TimeCoordinateAxis.h"
#include "chartcore/data/ChartDataList.h"
#include "chartcore/panes/ChartPaneOwner.h"
#include "chartcore/panes/ScreenMarkRun.h"
#include "chartcore/ui/PanePainter.h"
#include "chartwindows/ChartContextMenu.h"
#include "chartwindows/ChartKeyAction.h"
#include "chartwindows/ChartMouseRules.h"
#include "chartwindows/ChartViewRange.h"
#include "chartwindows/PaneStack.h"
#include "chartwindows/ui/ChartAreaStat.h"
#include "chartwindows/ui/ChartPopups.h"
#include "platform/save/PendingSave.h"

#include <memory>
#include <string>
#include <vector>

class CCandleChartRegion;
class CChartObjArr;
class CObjArrGroup;
class CCommonFmlGroup;
class CMenu;
class CRealChartRegion;
class CFormulaObject;
class CFormulaTemplGroup;
class CFormulaTemplItem;
class CFormulaTemplManager;
class CChartDragCapture;
class CChartToolStrip;
class CTemplBindObject;
struct STabClick;
class CFormulaTree;
class CIndicatorRegion;
class IPaneDrawing;
struct SChartPaintContext;
struct SForecastDesign;
struct SPatternBars;

class CMainChartWnd : public CBaseChartRegion, public IChartPaneOwner, public IChartPaneMaker {
public:
    CMainChartWnd();
    ~CMainChartWnd() override;

    // Where pane formulas are looked up; null: no indicator exists.
    void SetFormulaTree(CFormulaTree* tree) { m_pFormulaTree = tree; }
    // The security shown (else the child window's).
    void SetChartSecurity(CSecurities* security) { m_pSecurity = security; }
    // The chart's data cycle; takes effect at the next Refresh.
    void SetRegionCycle(uint16_t cycle) { m_wCycle = cycle; }
    uint16_t GetRegionCycle() const { return m_wCycle; }
    bool IsRealMode() const { return m_wCycle == 1; }

    // ---- region
    int OnCreate(IRegionOwner* owner, uint16_t mode) override;
    int LoadData() override;
    // The K-line bars LoadData gives, into a list of the caller's.
    int LoadKLineBars(SChartDataList& list);
    void Refresh() override;
    void RecalcLayout() override;
    void Draw(CDC* dc) override;
    // The chart fills all of its rectangle: round the panes, each pane its
    // own (a title its cover), or all of it when it shows no K-line panes.
    bool DrawsWholeRect() const override { return true; }
    void DrawOverlay(CDC* dc) override;
    // The pane titles when the overlay draws them for a bar other than the picture's.
    std::vector<CRect> OverlayCovers() const override;
    CSecurities* GetSecurity() override;

    // ---- mouse and keys
    void OnMouseMove(UINT flags, int x, int y) override;
    void OnLButtonDown(UINT flags, int x, int y) override;
    void OnLButtonUp(UINT flags, int x, int y) override;
    void OnLButtonDblClk(UINT flags, int x, int y) override;
    void OnKeyDown(UINT vk, UINT repeat, UINT flags) override;
    // Key state is read through this (tests and the view set it).
    void SetModifiers(bool ctrl, bool shift) { m_ctrlDown = ctrl; m_shiftDown = shift; }
    // Milliseconds for the quick Ctrl step; the monotonic clock by default.
    void SetClock(uint64_t (*clock)()) { m_clock = clock; }
    void OnRButtonDown(UINT flags, int x, int y) override;
    void OnRButtonUp(UINT flags, int x, int y) override;
    // The pane under the point (-1 none), also kept as the hit pane: with
    // dataArea only a pane's data rectangle counts, else its whole rectangle.
    int HitPane(int x, int y, bool dataArea);
    // The pane whose value axis holds the point, -1 none; the price pane's
    // axis counts only 20 pixels away from its ends; the intraday chart's never.
    int HitValueAxis(int x, int y) const;
    // Pan mode: a left drag over a pane moves the view and the pane's values
    // with the mouse instead of drawing a band (K-line only).
    // Turning one tool mode on turns the other off.
    void TogglePanMode();
    bool PanMode() const { return m_panMode; }
    // Measure mode: the measuring cursor over the chart.
    void ToggleMeasureMode();
    bool MeasureMode() const { return m_measureMode; }
    // What lies under the point, for the choice of the right-button menu.
    SChartPointFacts PointFacts(int x, int y);
    // The value axis of a pane and the K-line chart's time axis.
    CRect ValueAxisRect(int pane) const;
    const CRect& KLineTimeAxisRect();
    // The intraday chart's price and volume areas.
    const CRect& RealPriceRect() const;
    const CRect& RealVolumeRect() const;
    // The menu of the indicator pane completed: the mode's common indicators
    // (7301 + i) with the commands that keep the list, before 22986.
    void AddCommonIndicatorMenu(CMenu& menu);
    // A special group's menu (421) without the items its group cannot use.
    void CompleteSpecialGroupMenu(int popup, CMenu& menu);
    // What the right button asks for at its release; the view shows it.
    enum EChartMenu { CHART_MENU_CONTEXT, CHART_MENU_RANGE };
    using MenuSink = void (*)(void* context, EChartMenu menu, int x, int y);
    void SetMenuSink(MenuSink sink, void* context) { m_menuSink = sink; m_menuContext = context; }
    // The drags under way (the view shows their cursors).
    bool ValueAxisDragging() const { return m_valueAxisDrag; }
    bool TimeAxisDragging() const { return m_timeAxisDrag || m_timeAxisZoomDrag; }
    const CDragConfinement& DragArea() const { return m_dragArea; }

    // ---- crosshair
    void ToggleCrosshair();
    void MoveCrosshair(int x, int y, int bar);
    void SetCursorBar(int bar);
    bool CrosshairOn() const { return m_crosshairOn; }
    // The crosshair's lines are over the chart (the point lies in it).
    bool CrossMarksShown() const { return m_crossMarksShown; }
    // The value under the crosshair on its pane's axis.
    float CursorValue() const { return m_cursorValue; }
    // The pop-ups over the chart (null before the first crosshair move or
    // without a maker).
    IChartPopups* Popups() const { return m_popups.get(); }
    // The day recall ("同步历史回忆") of the bar under the cursor, at the
    // lower right of the view; keepPlace leaves a shown window where it is
    // (Enter while the recall is on). Only a day chart shows one.
    void ShowDayRecall(bool keepPlace);
    void HideDayRecall();
    // The day recall is on: shown, or waiting for its day's minutes.
    bool DayRecallOn() const { return m_dayRecallOn; }
    void SetDayRecallOn(bool on) { m_dayRecallOn = on; }
    // The view's client area on the screen (the day recall takes its lower
    // right); empty without a view window.
    CRect ViewScreenRect() const;
    // The day bar the day recall shows (the time of the cursor bar; 0 none).
    uint32_t DayRecallBarTime() const;
    // The two label texts of the crosshair as shown.
    const std::string& TimeLabelText() const { return m_timeText; }
    const std::string& ValueLabelText() const { return m_valueText; }
    const std::string& SecondLabelText() const { return m_secondText; }

    // ---- rubber band (K-line: a left drag over a pane picks the bars to show)
    bool BandActive() const { return m_bandActive; }
    CRect BandRect() const;
    // Ends a band without zooming.
    void CancelBand();

    // ---- linked regions: the regions of the page that follow the main
    // chart's range and cursor are told when they change (the logic view
    // refreshes them).
    using LinkedRegionsSink = void (*)(void* context);
    void SetLinkedRegionsSink(LinkedRegionsSink sink, void* context)
    {
        m_linkedSink = sink;
        m_linkedContext = context;
    }
    void NotifyLinkedRegions();

    // ---- hover tips: the tip for the bar under a resting mouse, handed to
    // the sink (the logic view's tip window); empty texts mean no tip.
    using TipSink = void (*)(void* context, int x, int y, const std::string& title, const std::string& text);
    void SetTipSink(TipSink sink, void* context) { m_tipSink = sink; m_tipContext = context; }
    // A tip of another region of the page (a side panel's) through the same sink.
    void RequestTip(int x, int y, const std::string& title, const std::string& text) const
    {
        if (m_tipSink)
            m_tipSink(m_tipContext, x, y, title, text);
    }
    // The tip of bar index (title: the security's name).
    bool BarTip(int index, std::string* title, std::string* text) const;
    const std::string& TipTitle() const { return m_tipTitle; }
    const std::string& TipText() const { return m_tipText; }

    // ---- data
    // The last bar took a new tick (same count) or a bar was appended.
    void UpdateLastBar(const SHisData& bar, bool appended);
    // The security had new quotes: the chart shows what a refresh would load.
    // When only the last bar changed, only it is worked out and painted again;
    // anything else (a new bar, the intraday chart, overlays, area
    // statistics) refreshes the chart whole.
    void TakeNewQuotes();

    // ---- panes
    CPaneStack& KLineStack() { return m_kline; }
    CPaneStack& RealStack() { return m_real; }
    CPaneStack& CurrentStack() { return IsRealMode() ? m_real : m_kline; }
    CIndicatorRegion* KLinePane(int i) const;
    void SetPaneCount(int n);
    const std::vector<CRect>& PaneRects() const { return m_paneRects; }
    CChartViewRange& Range() { return m_range; }
    CTimeCoordinateAxis& TimeAxis();
    SChartDataList& DataList() { return m_klineData; }
    // Index of the pane whose lower border holds y (within 2 pixels), else -1.
    int HitSplitter(int x, int y) const;
    int HitPane(int x, int y) const;

    // ---- panes: indicators and templates
    // Puts a formula into pane (null: the mode's default target: the main
    // pane for a main-pane indicator, toggling it off when it shows already,
    // else the active pane); params null: the formula's defaults. FALSE,
    // nothing changed, for a null formula, no target, an indicator that is
    // not a main-pane one sent to a main pane, and for screening, trading and
    // colour-candle formulas in K-line mode (the price pane has no place for them yet).
    BOOL SetIndicator(CFormulaObject* formula, CIndicatorRegion* pane, bool toggle, const float* params, bool redraw);
    // The shown panes' first formulas back into the mode's list.
    void UpdateIndicatorList();
    // Keyboard: the next (previous) common indicator, or the next indicator
    // of the formula tree, into the active pane.
    void CycleCommonIndicator(bool back);
    // The mode's common indicator i into the active pane; nothing for an
    // index outside the list.
    void PutCommonIndicator(int i);
    void StepIndicator(bool backwards);
    // The panes of the current mode as a template (mode flag, count, weights,
    // one object per shown pane).
    BOOL FillTemplate(CFormulaTemplItem& item, bool realMode);
    // A template's list, count and weights for a mode; with apply its
    // formulas go into the panes too. FALSE for fixed panes or an empty template.
    BOOL ApplyTemplate(const CFormulaTemplItem* item, bool realMode, bool apply);
    // Both pane sets into the manager's default templates, saved.
    void SaveDefaultTemplates();
    // The user changed the pane set (the panes' count, an indicator, a
    // template applied): the default templates are written soon after, as
    // when the window closes.
    void PaneSetChanged() { m_paneSetSave.MarkChanged(); }
    // The current panes saved as a new template named in "保存指标模板"
    // (asking before one of that name is replaced) and added to the tabs;
    // FALSE when cancelled or not written.
    BOOL SaveAsTemplate();
    // The program-wide groups copied into the strip's tabs.
    void SetCommonIndicators(const CCommonFmlGroup& group, bool realMode);
    void SetTemplateTabs(const CFormulaTemplGroup& group, bool realMode);
    // Both modes' template tabs back on their first tab (a new security).
    void ResetTemplateTabs();
    // The manager's templates, defaults and common indicators taken over (the
    // constructor does so with the program's manager); null: none.
    void UseTemplateManager(CFormulaTemplManager* manager);
    // Both modes' common indicators taken again (formulas changed).
    void ReloadCommonIndicators();
    CCommonFmlGroup& CommonIndicators(bool realMode);
    CFormulaTemplGroup& TemplateTabs(bool realMode);
    // Charts whose pane set no template manages: ApplyTemplate refuses and
    // the default templates are not saved.
    void SetFixedPanes(bool fixed) { m_fixedPanes = fixed; }
    CIndicatorRegion* RealPane(int i) const;
    // The intraday chart (null before the panes are made).
    CRealChartRegion* RealChart() const { return m_pRealChart; }
    // The active pane of the current mode (null: none).
    CIndicatorRegion* ActivePane() const;

    // ---- the tool strip under the panes (shown while setting 98 is on):
    // "指标" and "模板" choose whether its tabs are the display's common
    // indicators or its templates (MainChartToolStrip.cpp)
    // Takes setting 98; the next layout shows or hides the strip.
    void OnOptionsChanged() override;
    void DrawToolStrip(CDC* dc);
    CChartToolStrip& ToolStrip() { return *m_strip; }
    // The current display's template bound to the security or its kind;
    // null without a security or binding. binding (when given) gets the binding used.
    CFormulaTemplItem* FindBoundTemplate(CTemplBindObject** binding);
    // The bound template applied, when setting 94 lets securities have one.
    BOOL ApplyBoundTemplate();
    // The template of the current display's selected tab among those that
    // apply to the security; null for the save tab.
    CFormulaTemplItem* SelectedTemplateTab();
    // Appends item (taken over) to the current display's template tabs.
    void AddTemplateTab(CFormulaTemplItem* item, bool refresh);

    // IChartPaneMaker
    bool HasIndicator(const std::string& name) const override;
    std::unique_ptr<IChartPane> MakeMainPane(bool intraday, const std::string& mainIndicator) override;
    std::unique_ptr<IChartPane> MakeIndicatorPane(bool intraday, const std::string& indicator) override;

    // IChartPaneOwner
    CSecurities* GetSecurity() const override;
    uint16_t GetDataCycle() const override { return m_wCycle; }
    SChartDataList* GetMainDataList() const override;
    int GetCursorBarIndex() const override { return m_range.cursorIndex; }
    int GetShownBarCount() const override { return m_range.visibleBars; }
    int GetEndBarIndex() const override { return m_range.lastVisible; }
    bool GetVisibleBarRange(int* first, int* last) const override;

    // ---- display options (the chart window's commands)
    // The price bars in style 1..7 (CandleChartType); kept for a price pane made anew.
    void SetCandleStyle(int style);
    int CandleStyle() const;
    // The price axis: axis type 0 normal, 1 logarithmic; scale type 0..4.
    // Stored as the settings of the axis; K-line display only.
    void SetMainAxisType(int axisType, int scaleType);
    int MainAxisType() const;
    int MainScaleType() const;
    // Every axis takes the light and dashed grid-line settings.
    void ApplyGridOptions();
    // The pane the mouse last went over draws the candles too, or no longer;
    // false without such an indicator pane.
    bool ToggleHotPaneOverlay();
    bool HotPaneOverlay() const;
    // The intraday chart takes its overlay settings.
    void ApplyIntradayOverlays();
    // Panes of the K-line display, the price pane included: what SetPaneCount sets.
    int GetPaneCount() const { return m_kline.count; }

    // ---- chartview: formulas changed
    // Every indicator of the shown K-line panes made again from its formula,
    // in order (one whose formula left the tree goes); the panes recalculate
    // and rescale.
    void ReresolveIndicators();
    // ---- data, cycles and visible range
    // Quote field 11..66 of security (the chart's own when null); 0 outside.
    float GetQuoteField(int field, CSecurities* security) const override;
    // Bars of another security (the price-volume cells) for a cycle.
    bool LoadAuxDataList(uint16_t cycle, CSecurities* security, SChartDataList* out) override;
    // ---- charttips: hover tips over series and titles, cursor kinds, the
    // published crosshair bar
    void OnMouseLeave(WPARAM wParam, LPARAM lParam) override;
    // Takes the crosshair's lines and labels off the picture (it stays on:
    // the next move draws them again).
    void HideCrosshair();
    // The crosshair bar to the formula chart state (K-line mode, once per bar);
    // panes whose formulas read that state run again.
    void PublishCursorBar();
    // The cursor kind for the point, written into the owning view's word.
    void UpdateCursorKind(int x, int y);
    int32_t CursorKind() const { return m_cursorKind; }
    // The tip of an indicator group's title under the point.
    bool GroupTitleTip(int x, int y, std::string* title, std::string* text) const;
    // The tip of an indicator line or signal under the point.
    bool SeriesTip(int x, int y, std::string* title, std::string* text) const;

    int m_metrics[4] = {16, 18, 64, 12};

    // ---- chartregion
    // The panes' title lines show the values at bar index (clamped into the
    // bars; -1 keeps the cursor bar). With a dc they are drawn into it;
    // without one they are repainted through the view's paint, over the
    // kept picture, so a crosshair step to another bar repaints no pane.
    void PaintPaneTitles(CDC* dc, int index);
    // A dotted line across the price pane at each price and percentage
    // alert of the security (the intraday price area in intraday mode).
    void DrawAlertLines(CDC* dc);
    // The value axis of the chart's prices: the price pane's (the intraday
    // price axis in intraday mode); TimeAxis is the one they share.
    CCoordinateAxis& MainValueAxis();
    // The title strips the pane titles occupy, top to bottom.
    std::vector<CRect> TitleRects() const;
    // ---- drawings: the user's drawings of the K-line panes
    // Selects the drawing under the point (none while setting 54 hides
    // them); true when one is selected.
    bool SelectDrawingAt(int x, int y);
    // The selected drawing while it is still one of its pane's, else null.
    IPaneDrawing* SelectedDrawing() const;
    void ClearDrawingSelection();
    // The selected drawing removed by its pane; false without one.
    bool DeleteSelectedDrawing();
    // Every K-line pane removes all its drawings; how many panes had any.
    int DeleteAllDrawings();
    // The drawing tool armed (a drawing kind), 0 for none. Arming a kind the
    // drawings cannot place yet fails and leaves the tool as it was; 0 ends
    // placement.
    bool SetDrawingTool(int kind);
    int CurrentDrawingTool() const { return m_drawingTool; }
    // "画线复制": while on, dragging a drawing moves a copy of it, as with Ctrl.
    void ToggleDrawingCopyMode() { m_drawingCopyMode = !m_drawingCopyMode; }
    bool DrawingCopyMode() const { return m_drawingCopyMode; }
    void EndDrawingTool();
    // A press into a K-line pane while the symbol picker holds a selection:
    // a symbol drawing placed at the point (MainChartSymbols.cpp). False otherwise.
    bool PlacePickedSymbol(int pane, int x, int y);
    // The drawing being placed or copied by a drag (null none).
    const IPaneDrawing* DrawingInPlacement() const { return m_pNewDrawing; }
    // The text tool: a press asks for the words instead of starting a drag.
    static constexpr int kTextDrawingKind = 1;
    // A text drawing (kind 1) on the K-line pane, its top-left corner at
    // (x, y); nothing for an empty text. The tool ends as after a drawing.
    bool AddTextDrawing(int pane, int x, int y, const std::string& text);
    // The slope and angle label of a line being placed; "" for other kinds.
    std::string PlacementLabel() const;
    // Where that label stands for a text of the size.
    CRect PlacementLabelBox(const CSize& text) const;
    // The drawing that shows a drag label now, and the points it measures
    // between: a new one from the press to the pointer, a chosen one whose
    // second handle is carried from its first point to the pointer.
    const IPaneDrawing* DragLabelDrawing(CPoint* from, CPoint* to, int* pane) const;
    // The measure box's text while a measuring drag is under way, else "".
    std::string MeasureBoxText() const;

    // ---- selection by click (MainChartSelection.cpp): a drawing or a series
    // Selects what lies under the point: which 0 drawings then series, 1
    // drawings only, 2 series only; true when something was selected.
    bool HitChartObject(int x, int y, int which);
    // The drawing under the point in its K-line pane; null while setting 54 hides them.
    IPaneDrawing* HitDrawing(int x, int y);
    // The series under the point of the pane under it (the price pane: the
    // colour-candle, screening and trading-system groups, the candles, then
    // the indicator groups); its bar becomes HitBarIndex and its group and
    // kind (0 indicator, 1 screening, 2 trading system, 3 candles) the
    // candidates of the selection.
    CChartObjArr* HitSeries(int x, int y);
    // The group whose title piece holds the point (byTitle: name and
    // parameters, else the name only): the price pane's main indicator
    // (kind 0) and special groups (1..3), then the groups of the pane under
    // the point (kind -1).
    CObjArrGroup* HitGroupTitle(int x, int y, int* kindOut, bool byTitle);
    int HitBarIndex() const { return m_hitBarIndex; }
    // The selected series while it is still its group's, else null.
    CChartObjArr* SelectedSeries() const;
    CObjArrGroup* SelectedGroup() const;
    // 0 indicator, 1 screening, 2 trading system, 3 colour candles / candles.
    int SelectedKind() const { return m_selKind; }
    void ClearSeriesSelection();
    // The price pane's period button (its cycle corner) holds the point.
    bool OnPeriodButton(int x, int y) const;
    // ---- screening marks on the price pane (K-line only): the run replaces
    // the pane's screening group and its marks are computed; false, nothing
    // changed, for a null run or without a price pane.
    bool ShowScreenMarks(std::unique_ptr<IScreenMarkRun> run);
    // The special group of the selected kind (23226), or every one (23227); true when one went.
    bool RemoveSelectedSpecialGroup();
    bool RemoveAllSpecialGroups();

    // IChartPaneOwner: settings 48 and 104.
    int GetQuoteDetailMode() const override;
    bool ShowsDragSlider() const override;

    // ---- overlaid securities and marks on the price pane (MainChartMarks.cpp)
    // 1 when added; 0 when already overlaid, refused (the eleventh) or failed.
    int AddOverlay(CSecurities* security, bool clearFirst);
    // which 1: the price pane's, 2: the intraday chart's, else both; true
    // when anything was removed.
    bool RemoveOverlays(bool repaint, int which);
    void RemoveOverlay(CSecurities* security, bool byMain, bool repaint);
    int OverlayCount() const;
    // The security is overlaid on the price pane (the intraday chart in real mode).
    bool IsOverlaid(const CSecurities* security) const;
    // The market index of the security overlaid by 22974 (or the index key).
    bool IndexOverlaid() const;
    void ToggleIndexOverlay();
    // place: where a bar outside the view comes to lie (ELocatePlace).
    void LocateBar(uint32_t time, const std::string& note, int place = 0);
    void ClearLocateMark();
    void HighlightBarsEndingAt(uint32_t time, int n);
    void HighlightRange(uint32_t fromTime, uint32_t toTime, const void* owner);
    void ShowForecast(const SForecastDesign& design);
    std::unique_ptr<SPatternBars> CreatePatternFromBars(bool useSelection);
    CCandleChartRegion* PricePane() const { return m_pPricePane; }
    // 0 none, 1..3 for 22990-22992 (成交堆积, 线性成交堆积, 加权成交堆积).
    int GetVolumeProfileMode() const override { return m_volumeStackMode; }
    void SetVolumeStackMode(int mode);
    // Area statistics ("区间状态"): the window's own object, made on first
    // use (null without the statistics tools); while shown, every refresh of
    // the bars computes its bands again and the panes shade them.
    IChartAreaStat* AreaStat(bool make);
    bool ShowsAreaStat() const { return m_bShowAreaStat; }
    void ShowAreaStat(bool on) { m_bShowAreaStat = on; }
    void RecalcAreaStat();
    const SPaneBarBands* GetBarBands() const override;
    // Hover tips of the ex-rights, information and memo marks ("除权",
    // "历史信息地雷(双击查看)", "备忘录") and of the gaps drawn ("缺口标记").
    bool PriceMarkTip(int x, int y, std::string* title, std::string* text) const;
    bool GapTip(int x, int y, std::string* title, std::string* text) const;

private:
    class CPaneAdapter;
    void BindKLinePanes(bool always);
    void LayoutKLine();
    void LayoutIntraday();
    // Without rescale the series' ranges follow the bars in view and the
    // scales stay where the user moved them.
    void AutoScalePanes(bool rescale = true);
    void DrawKLine(CDC* dc, const SChartPaintContext& pc);
    void DrawIntraday(CDC* dc, const SChartPaintContext& pc);
    void DrawLabels(CDC* dc, const SChartPaintContext& pc) const;
    void UpdateLabels();
    // The quote prompt follows the crosshair: shown at the price pane's
    // (the intraday price area's) top-left corner while the crosshair is on
    // over the chart, hidden otherwise.
    void UpdatePopups();
    std::unique_ptr<IChartPopups> m_popups;
    // Makes the pop-ups once the view window exists; false without a maker.
    bool EnsurePopups();
    // While the day recall is on: the window follows a new cursor bar, and
    // goes with a change of cycle or security.
    void FollowDayRecall();
    bool m_dayRecallOn = false;
    uint32_t m_dayRecallTime = 0;
    CSecurities* m_dayRecallSecurity = nullptr;
    std::vector<CRect> OverlayMarks() const;
    void RepaintOverlay(const std::vector<CRect>& before);
    void ScrollAndRepaint(int delta);
    void ApplyZoomResult();
    void HoverTip(int x, int y);
    SChartPaintContext Paint() const;
    CRect PlotRect() const;
    CCoordinateAxis* ValueAxisAt(int y, bool* pricePane) const;

    CFormulaTree* m_pFormulaTree = nullptr;
    CSecurities* m_pSecurity = nullptr;
    uint16_t m_wCycle = 8;
    SChartDataList m_klineData;
    CPaneStack m_kline{false};
    CPaneStack m_real{true};
    CCandleChartRegion* m_pPricePane = nullptr; // owned by m_kline
    std::vector<CRect> m_paneRects;
    CChartViewRange m_range;
    uint64_t (*m_clock)() = nullptr;

    // Intraday display: the intraday chart, the intraday stack's main pane
    // (owned by m_real). Before the panes exist the spare axes stand in.
    CRealChartRegion* m_pRealChart = nullptr;
    int m_realMinutes = 240;
    CTimeCoordinateAxis& RealTime() const;
    CCoordinateAxis& RealPrice() const;
    CCoordinateAxis& RealVolume() const;
    mutable CTimeCoordinateAxis m_spareTime;
    mutable CCoordinateAxis m_spareAxis;

    // Overlay state.
    bool m_crosshairOn = false;
    CPoint m_crossPt;
    std::string m_timeText, m_valueText, m_secondText;
    CRect m_timeLabelRect, m_valueLabelRect;
    bool m_splitDrag = false;
    int m_splitIndex = -1;
    int m_splitY = 0;
    bool m_timeAxisDrag = false;
    bool m_bandActive = false;
    int m_bandPane = -1;
    CPoint m_bandStart, m_bandCorner;
    TipSink m_tipSink = nullptr;
    void* m_tipContext = nullptr;
    LinkedRegionsSink m_linkedSink = nullptr;
    void* m_linkedContext = nullptr;
    std::string m_tipTitle, m_tipText;
    bool m_ctrlDown = false, m_shiftDown = false;
    uint32_t m_cursorPriceId = 0x40117;

    // ---- panes: indicators and templates
    CIndicatorRegion* StackPane(const CPaneStack& stack, int i) const;
    int StackIndexOf(const CPaneStack& stack, const CIndicatorRegion* pane) const;
    void RecomputePane(CIndicatorRegion* pane);
    CFormulaTemplManager* m_pTemplates = nullptr;
    std::unique_ptr<CFormulaTemplGroup> m_klineTemplBar, m_realTemplBar;
    std::unique_ptr<CCommonFmlGroup> m_klineCommonBar, m_realCommonBar;
    int m_commonFmlIndex = 0;
    bool m_fixedPanes = false;
    CPendingSave m_paneSetSave{[this] {
        if (m_pPricePane)
            SaveDefaultTemplates();
    }};
    BOOL PutIndicator(CFormulaObject* formula, CIndicatorRegion* pane, bool toggle, const float* params, bool redraw);
    std::unique_ptr<IChartAreaStat> m_pAreaStat;
    bool m_bShowAreaStat = false;
    // ---- the tool strip
    bool OnToolStripLButtonDown(UINT flags, int x, int y);
    bool OnToolStripRButtonUp(UINT flags, int x, int y);
    // The shown row's tabs made from their group (the templates for the current security).
    void SyncToolStripTabs();
    void OnToolStripTab(int tab);
    void ShowTemplateTabMenu(int x, int y);
    static void ToolStripTabEvent(uintptr_t context, UINT message, const STabClick* click, const CPoint* screen);
    std::unique_ptr<CChartToolStrip> m_strip;
    bool m_showIndicatorBar = false;
    CRect m_rcPaneArea; // the region without the strip
    // ---- mouse and keys
    void BeginDrag(const CRect& area);
    void EndDrag();
    void RecordModifiers(UINT flags);
    CPoint ConfinedPoint(int x, int y) const { return m_dragArea.Clamp(CPoint(x, y)); }
    void StartBand(int x, int y, const CRect& area);
    void MoveBand(int x, int y);
    void DragView(int x, int y, bool shiftOnly, bool verticalOnly);
    void ShiftPaneValues(int pane, int dy);
    void ShowMenu(EChartMenu menu, int x, int y);
    void ToggleMaximize(int pane);
    void CycleMainAxisKind();
    void SetViewCursorKind(int kind);
    void OnKLineRButtonUp(int x, int y);
    void OnRealLButtonDown(int x, int y);
    void SetPaneMaximize(const SPaneMaximize& state);
    void MoveCursorByKey(EChartKeyAction action);

    bool m_panMode = false;
    bool m_measureMode = false;
    bool m_valueAxisDrag = false;
    bool m_timeAxisZoomDrag = false;
    int m_hitPane = -1;
    CPoint m_dragLast, m_panAnchor, m_lastMouse{-1, -1};
    CDragConfinement m_dragArea;
    std::shared_ptr<CChartDragCapture> m_pDragCapture; // made at the first drag
    MenuSink m_menuSink = nullptr;
    void* m_menuContext = nullptr;
    // ---- data, cycles and visible range
    void ReadRangeSettings();
    void UpdateViewRange();
    void UpdateRealViewRange();
    void ClearEmptyPanes();
    // ---- display options
    void ApplyCandleStyle();
    std::vector<CCoordinateAxis*> AllAxes(bool timeAxes) const;
    int m_candleStyle = 0; // 0: as the price pane starts
    int m_volumeStackMode = 0;
    CSecurities* m_pOverlaySecurity = nullptr; // the security the overlays were shown over
    void SyncOverlaysAfterLoad();
    void RecalcOverlayReaders();
    // ---- charttips
    bool m_crossMarksShown = true;
    int32_t m_cursorKind = 0;
    float m_cursorValue = 0;
    // A keyboard-placed crosshair shows the bar's own price, not the pixel's.
    bool m_valueFromBar = false;
    float m_barValue = 0;
    // The visible bars when the crosshair came on: the picture was drawn anew
    // under it when they changed.
    // ---- chartregion
    std::vector<CIndicatorRegion*> ShownKLinePanes() const;
    // The titles the paint reaches; returns the K-line panes whose titles it
    // drew, each with the columns its values took (DrawPaneTitle). Over the
    // kept picture's titles of another bar (the overlay), each is drawn from
    // its first value on (DrawPaneTitleValues), and none is returned.
    using DrawnTitles = std::vector<std::pair<const CIndicatorRegion*, SPaneTitleValues>>;
    DrawnTitles DrawTitles(CDC* dc, const SChartPaintContext& pc, bool overKeptTitles = false);
    void DrawIntradayTitle(CDC* dc, const SChartPaintContext& pc);
    void NoteTitlesPainted(CDC* dc, const DrawnTitles& drawn);
    // The bar the overlay should draw the titles of: -1 while the kept
    // picture's titles show the cursor bar.
    int OverlayTitlesBar() const;
    int m_titlesBar = -1;        // the bar the kept picture's titles show; -2 mixed
    std::vector<int> m_titleBars; // the same of each title, top to bottom
    // The columns each title in the kept picture shows its values in, top to
    // bottom: beside them its cover holds what a new tick leaves as it is
    // (INT_MIN to INT_MAX: not known).
    std::vector<SPaneTitleValues> m_titleValues;
    // The K-line panes with a title strip, top to bottom (none on an
    // intraday chart), and the parts of the title strips their titles paint
    // whole, in the same order; over the kept picture's titles, the parts
    // from their first values on (PaneTitleValuesCover).
    std::vector<CIndicatorRegion*> TitledPanes() const;
    std::vector<CRect> TitleCovers(bool overKeptTitles = false) const;
    // ---- drawings: the selected drawing and the K-line pane it is in
    IPaneDrawing* m_pSelDrawing = nullptr;
    bool m_drawingCopyMode = false;
    int m_selDrawingPane = -1;
    // ---- selection: the series hit last, named by pane, group and place
    // so that a recalculation, which makes the series anew, leaves no dangling pointer
    CObjArrGroup* m_pSelGroup = nullptr; // null: the candles
    int m_selSeriesPane = -1;
    int m_selSeriesIndex = -1;
    int m_selKind = 0;
    int m_hitBarIndex = -1;
    int m_hitSeriesPane = -1, m_hitSeriesIndex = -1, m_hitKind = 0;
    CObjArrGroup* m_pHitGroup = nullptr;
    bool GroupInPane(const CObjArrGroup* group, int pane) const;
    // ---- drawings: placing a new one, moving or copying the selected one
    bool BeginDrawing(int pane, int x, int y);
    // The text tool's press: the text is asked for, then placed there.
    bool PlaceTextDrawing(int pane, int x, int y);
    // Setting 55 off: the tool ends after each drawing.
    void ToolDoneAfterDrawing();
    // A press while a three-point drawing waits for its third point.
    bool PlaceThirdPoint(int x, int y);
    void DragNewDrawing(int x, int y);
    void EndDragDrawing(int x, int y);
    bool BeginMoveDrawing(int x, int y, bool copy);
    void MoveSelectedDrawing(int x, int y);
    void EndMoveDrawing(int x, int y);
    // ---- measuring (measure mode, K-line panes): the line from the press
    // to the mouse with its box, drawn over the kept picture
    float SnapMeasurePoint(CPoint& pt, CCoordinateAxis* axis) const;
    void StartMeasure(int pane, int x, int y);
    void DrawMeasure(int x, int y);
    void EndMeasure();
    CRect MeasureBoxRect(CDC* dc) const;
    void PaintMeasure(CDC* dc, const SChartPaintContext& pc);
    bool m_measuring = false;
    int m_measurePane = -1;
    CPoint m_measureStart, m_measureEnd;
    float m_measureStartValue = 0, m_measureEndValue = 0;
    int m_measureStartBar = 0, m_measureEndBar = 0;
    void DiscardNewDrawing();
    int m_drawingTool = 0;
    IPaneDrawing* m_pNewDrawing = nullptr; // held as being edited by the store
    // Hears before the store deletes its editing drawings, m_pNewDrawing among them.
    int m_editingListener = 0;
    int m_newDrawingPoint = 1;             // the point the mouse carries
    bool m_awaitingThirdPoint = false;     // the first two points stand
    int m_newDrawingPane = -1;
    CPoint m_newDrawingStart, m_newDrawingEnd;
    void PaintPlacementLabel(CDC* dc, const SChartPaintContext& pc);
    bool m_movingDrawing = false;
    bool m_drawingMoved = false;
    int m_grabbedPoint = -1; // the point a handle drag moves, -1 the whole drawing
    CPoint m_moveLast;
    int m_overlayTitlesBar = -1; // the bar the last overlay paint drew them of, -1 none
};

// Registers the main chart for window kinds 2 and 3 with the region factory.
void RegisterMainChartKinds();
