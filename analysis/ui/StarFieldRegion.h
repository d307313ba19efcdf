#pragma once
// The star field region (kind 33): one definition's points scattered over
// its two axes, with a title-bar readout, a grid with labels, zero lines, a
// rubber band that zooms (Esc undoes it), a tip for the point under the
// pointer and a double-click that selects a point: in the star field window
// the selected security is kept and shown under the plot, in a chart window
// the chart changes to it.
//
// The values are computed on a worker (StarFieldCalc.h): the region keeps
// its previous points while a run goes on and shows its progress bar; a
// refresh meanwhile waits for the run, a new definition replaces it. While
// the hot-sector analysis runs the region tries again after a second.
// The rubber band is kept as state and painted over the rest of the picture.
//
// At its right the region keeps a tool panel (StarFieldToolPanel.h): an
// information box, in the star field window a tool bar, and the list of the
// points with its scroll bar; a square at the right of the title bar shows
// and hides it. With the tool bar's "画" the user draws up to 60 lines over
// the plot; the line being dragged, like the band, is state painted over the
// picture. The right button's menu (508) and the commands 23374-23381 are in
// StarFieldCommands.cpp.

#include "analysis/StarFieldCalc.h"
#include "analysis/StarFieldObj.h"
#include "analysis/StarFieldPlot.h"
#include "analysis/ui/StarFieldToolPanel.h"
#include "panels/ui/SheetRegionBaseWnd.h"

#include <QTimer>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class CSecBlock;
class CSecBlockManager;
class CSecurities;

class CStarFieldRegion : public CSheetRegionBaseWnd {
public:
    static constexpr uint16_t kKind = 33;
    static constexpr int kTitleHeight = 22;
    static constexpr int kXBandHeight = 16;
    static constexpr int kYBandWidth = 60;
    static constexpr int kInfoHeight = 20; // the selected security's line under the plot
    static constexpr UINT_PTR kSelectTimer = 201;

    CStarFieldRegion();
    ~CStarFieldRegion() override;

    int OnCreate(IRegionOwner* owner, uint16_t mode) override;
    void RecalcLayout() override;
    void Draw(CDC* dc) override;
    void Refresh() override;
    BOOL LoadProps(CSavePropObj* record) override;
    BOOL SaveProps(CSavePropObj* record) override;
    BOOL HandleKey(UINT vk, UINT flags) override;
    BOOL ShowPopupMenu(CWnd* owner, int x, int y) override;
    // 23374-23381 carried out; nonzero for every id.
    BOOL OnCommand(UINT id) override;

    void OnLButtonDown(UINT flags, int x, int y) override;
    void OnLButtonUp(UINT flags, int x, int y) override;
    void OnLButtonDblClk(UINT flags, int x, int y) override;
    void OnRButtonDown(UINT flags, int x, int y) override;
    void OnRButtonUp(UINT flags, int x, int y) override;
    void OnMouseMove(UINT flags, int x, int y) override;
    BOOL OnMouseWheel(UINT flags, short delta, int x, int y) override;
    void OnKeyDown(UINT vk, UINT repeat, UINT flags) override;
    void OnContextMenu(UINT flags, int x, int y) override;
    void OnTimer(UINT_PTR id) override;
    // A key before the window handles it: F5 swaps the bottom line's cycle;
    // F5 and F8 are taken. TRUE when taken.
    BOOL PreTranslateKey(UINT vk);
    // A typed character (the key's text, so F-keys and the keypad's
    // operators never come here): a digit or a letter opens the keyboard
    // wizard for a security or, with blocks, a block, and selects its point.
    BOOL OnTypedChar(UINT ch);

    // The commands (also reached through the menu and the tool bar).
    void NewDefinition();
    void SaveDefinition();
    void OpenDefinition();
    void AddToBlock();
    void ToggleAutoRefresh();
    void EditSettings();

    // Computes the points' values again (a refresh during a run follows it).
    void Recalculate();
    // Zoom and band cleared, the points rebuilt, computed anew (replacing a run).
    void ResetAndRecalculate();
    // Copies the definition in and computes it anew.
    void ApplyDefinition(const CStarFieldObj& definition);
    void SetRefreshTimer(bool on);
    // Zoom undone: the whole range again.
    void CancelZoom();
    void SelectPoint(int index);
    // Title (name of the security or block) and text of the point's tip.
    void GetPointTip(int index, std::string& title, std::string& text) const;

    // The current quote list's block (the shared document keeps it), for a
    // definition that takes the current list; set by the wiring.
    static std::function<CSecBlock*()>& CurrentListBlock();
    // The frame's new star field (the settings on a fresh definition, then
    // the window); Esc's last step, every quote list of the workspace
    // brought forward. Set by the wiring.
    static std::function<void()>& NewStarFieldHandler();
    static std::function<void()>& ActivateQuoteListsHandler();
    // The refresh timer's seconds: setting 105, 10 below 1.
    static int RefreshSeconds();
    static int RefreshSecondsOf(int setting) { return setting < 1 ? 10 : setting; }
    // Whether a timer's computation may run: not when the last one is newer
    // than the newest quote.
    static bool QuoteTimeAllowsRun(int64_t lastRun, uint32_t lastQuote) { return lastRun <= int64_t(lastQuote); }

    const CStarFieldObj& Definition() const { return m_definition; }
    const SStarPlot& Plot() const { return m_plot; }
    bool IsZoomed() const { return m_bZoomed; }
    bool IsComputing() const { return m_calculator.IsBusy(); }
    int ComputedRuns() const { return m_nComputedRuns; }
    bool IsBandShown() const { return m_bDragging && m_bBandShown; }
    const SStarBandStats& BandStatistics() const { return m_band; }
    CSecurities* SelectedSecurity() const { return m_pSelected; }
    int SelectedPoint() const { return m_nSelectedPoint; }
    const std::string& TipTitle() const { return m_strTipTitle; }
    const std::string& TipText() const { return m_strTipText; }
    bool IsHostedInChart() const { return m_bHostedInChart; }
    // The hosting OnCreate decides (tests of a region outside a window set it).
    void SetHostedInChart(bool inChart) { m_bHostedInChart = inChart; }
    const SStarPanelLayout& Panel() const { return m_panel; }
    const CRect& PlotRect() const { return m_rcPlot; }
    const CRect& ToggleRect() const { return m_rcToggle; }
    const SStarLines& Lines() const { return m_lines; }
    bool IsLinePreviewShown() const { return m_bLineInProgress; }
    int SelectedRowIndex() const { return m_nSelectedRow; }
    bool IsBottomShown() const { return m_bBottomShown; }
    uint16_t BottomCycle() const { return m_wBottomCycle; }
    bool IsSelectTimerActive() const { return m_selectTimer.isActive(); }
    // The information box's rows as drawn now.
    std::vector<SStarInfoRow> InfoRows() const;
    // Text of the last tip asked for (tool bar, toggle, point); empty after a hide.
    const std::string& LastTip() const { return m_strLastTip; }
    // The sub-menu shown last (0 window, 1 chart), -1 before any.
    int LastMenu() const { return m_nLastMenu; }
    const QTimer& RefreshTimer() const { return m_refreshTimer; }
    const QTimer& RetryTimer() const { return m_retryTimer; }

    // A block about to be deleted: the points of it go, and the range no
    // longer names it; the values are computed again for the points left.
    void OnBlockDeleting(CSecBlock& block);

private:
    void StartJob(bool replace);
    // Listens to the program's block manager for deletions (once per manager).
    void WatchBlocks(CSecBlockManager* blocks);
    void TakeResult(SStarCalcResult& result);
    void OnRefreshTimer();
    void OnRetryTimer();
    void DrawGrid(CDC* dc);
    void DrawPoints(CDC* dc);
    void DrawReadout(CDC* dc);
    void DrawProgress(CDC* dc);
    void DrawSelectedInfo(CDC* dc);
    // The band is state, painted over the picture with it, never XORed on the screen.
    void DrawBand(CDC* dc);
    // The line being dragged in drawing mode, state painted like the band.
    void DrawLinePreview(CDC* dc);
    CRect BandRect() const;
    CPoint ClampToPlot(int x, int y) const;
    CRect PlotGrown() const;
    // Panel drawing and clicks (StarFieldToolPanel.cpp).
    void DrawToolPanel(CDC* dc);
    void DrawInfoBox(CDC* dc);
    void DrawBandStatistics(CDC* dc);
    void DrawToolBar(CDC* dc);
    void DrawList(CDC* dc);
    void DrawToggle(CDC* dc);
    void DrawLines(CDC* dc);
    void OnToolBarClick(int button);
    int VisibleRowAt(int x, int y) const;
    void RequestTip(int x, int y, const std::string& title, const std::string& text);
    void HideTip();
    void SelectRow(int row);
    void SetBottomShown(bool shown);
    // The name typed for a save: refused with a message unless it can name a file.
    bool AskSaveName(std::string& name);

    CStarFieldObj m_definition;
    CSecBlockManager* m_pBlockManager = nullptr;
    int m_nBlockListener = 0;
    CStarFieldCalculator m_calculator;
    uint64_t m_nGeneration = 0;
    int m_nComputedRuns = 0;
    size_t m_nProgressDone = 0, m_nProgressTotal = 0;
    SStarPlot m_plot;
    CRect m_rcTitle, m_rcPlot, m_rcInfo;
    bool m_bHostedInChart = true;
    bool m_bZoomed = false;
    bool m_bDragging = false;
    bool m_bBandShown = false;
    CPoint m_ptAnchor, m_ptEnd;
    SStarBandStats m_band;
    float m_fReadoutX = kStarMissing, m_fReadoutY = kStarMissing;
    std::string m_strXCaption, m_strYCaption;
    CSecurities* m_pSelected = nullptr;
    int m_nSelectedPoint = -1;
    std::string m_strTipTitle, m_strTipText;
    int64_t m_tLastRun = 0;
    QTimer m_refreshTimer; // every RefreshSeconds() while auto refresh is on
    QTimer m_retryTimer;   // one-shot: the first computation, a busy retry
    bool m_bFirstPending = false;

    SStarPanelLayout m_panel;
    CRect m_rcToggle;
    SStarLines m_lines;
    bool m_bLineInProgress = false;
    bool m_bRightDrag = false;
    CPoint m_ptPrevious;
    bool m_bBottomShown = false;
    uint16_t m_wBottomCycle = 8; // 8 day, 1 intraday
    QTimer m_selectTimer;        // repaints the selected point while a row is selected
    std::string m_strLastTip;
    std::string m_strQuoteDate; // the day of the newest quote when the values were taken
    int m_nLastMenu = -1;
};
