/*
 * Plots securities or blocks as points on two value axes, with a readout, a tool panel and an
 * optional info bar, and keeps their values up to date. ResetAndRecalculate builds the points from
 * the block manager, StartJob hands a job made from the definition to the calculator, and
 * TakeResult merges the answer, then lays out and repaints. The refresh timer repeats the
 * computation for the same points; the retry timer does the first build and tries again when the
 * block engine is busy. Points refer to blocks by plain pointer, so a deletion listener removes
 * them in time. Selections are indexes into the point list and must be reset when that list
 * changes.
 */
#include "analysis/ui/StarFieldRegion.h"

#include "acquisition/DriverDataDispatch.h"
#include "analysis/ReportAnaDataCtrlManager.h"
#include "chartcore/KeyboardViews.h"
#include "chartcore/ui/BaseLogicView.h"
#include "chartcore/ui/ChartPaintContext.h"
#include "chartcore/ui/ChartPaintTables.h"
#include "foundation/profile/SettingIds.h"
#include "foundation/profile/UserInfoManager.h"
#include "platform/core/ChinaTime.h"
#include "platform/gui/Dc.h"
#include "platform/text/Format.h"
#include "securities/FieldIds.h"
#include "securities/SecBlockManager.h"
#include "securities/Securities.h"
#include "shell/layout/PanelRecords.h"

#include <QCoreApplication>
#include <QMetaObject>

#include <algorithm>
#include <ctime>

namespace {

constexpr int kColorSelected = 10;
constexpr int kVkEscape = 0x1B;

// Queues the task for the application object's thread, where it runs from the event loop and may
// touch the region. Without an application object the task is dropped.
void PostToGui(std::function<void()> task)
{
    if (QCoreApplication* app = QCoreApplication::instance())
        QMetaObject::invokeMethod(app, std::move(task), Qt::QueuedConnection);
}

// Draws horizontal or vertical lines: when the y values differ, the line runs down x1 and x2
// counts only for the paint test. From 10 to 22 it sets pixels 10, 15 and 20. The test rectangle
// is one larger each way because right and bottom are exclusive; a straight line would otherwise
// give an empty one.
void DottedLine(CDC* dc, int x1, int y1, int x2, int y2, COLORREF colour)
{
    if (!StarPaintMeets(dc, CRect(std::min(x1, x2), std::min(y1, y2), std::max(x1, x2) + 1, std::max(y1, y2) + 1)))
        return;
    // A pixel every 5 pixels.
    if (y1 == y2)
        for (int x = std::min(x1, x2); x <= std::max(x1, x2); x += 5)
            dc->SetPixel(x, y1, colour);
    else
        for (int y = std::min(y1, y2); y <= std::max(y1, y2); y += 5)
            dc->SetPixel(x1, y, colour);
}

} // namespace

CStarFieldRegion::CStarFieldRegion() : m_calculator(&PostToGui)
{
    m_wSheetKind = kKind;
    m_wRegionKind = kKind;
    m_strTitle = "星空图";
    m_strShortTitle = "星空";
    m_strIconLetter = "星";
    m_bFollowsMainChart = false;
    m_bFullPanel = true;
    m_bHasScrollBar = true;
    m_selectTimer.setInterval(1000);
    m_selectTimer.callOnTimeout([this] { OnTimer(kSelectTimer); });
    m_calculator.onResult = [this](SStarCalcResult& r) { TakeResult(r); };
    m_calculator.onProgress = [this](size_t done, size_t total) {
        m_nProgressDone = done;
        m_nProgressTotal = total;
        Invalidate();
    };
    m_refreshTimer.callOnTimeout([this] { OnRefreshTimer(); });
    // One shot per attempt: a run that finds the engine busy starts the timer again itself.
    m_retryTimer.setSingleShot(true);
    m_retryTimer.callOnTimeout([this] { OnRetryTimer(); });
}

CStarFieldRegion::~CStarFieldRegion()
{
    // The callbacks of the timers and the calculator capture this, so they are stopped before the
    // members go; the block listener, which captures it too, is removed last.
    m_refreshTimer.stop();
    m_retryTimer.stop();
    m_selectTimer.stop();
    m_calculator.Cancel();
    WatchBlocks(nullptr);
}

// Keeps one listener on one manager. ResetAndRecalculate calls this on each rebuild, and the early
// return for the same manager prevents a second registration. Null just ends the watch.
void CStarFieldRegion::WatchBlocks(CSecBlockManager* blocks)
{
    if (blocks == m_pBlockManager)
        return;
    // A manager that is no longer the program's is gone with its listeners.
    if (m_pBlockManager && m_pBlockManager == CSecBlockManager::GetGlobal())
        m_pBlockManager->RemoveBlockDeletingListener(m_nBlockListener);
    m_pBlockManager = blocks;
    m_nBlockListener = blocks ? blocks->AddBlockDeletingListener([this](CSecBlock& b) { OnBlockDeleting(b); }) : 0;
}

// Clears the plain pointers to a block that is about to be deleted. If no point used it, a repaint
// is enough; otherwise the selection, the layout and the running job all depend on the old list
// and are renewed.
void CStarFieldRegion::OnBlockDeleting(CSecBlock& block)
{
    if (m_definition.m_pRangeBlock == &block)
        m_definition.m_pRangeBlock = nullptr;
    const size_t before = m_definition.m_points.size();
    std::erase_if(m_definition.m_points, [&](const SStarPoint& p) { return p.block == &block; });
    if (m_definition.m_points.size() == before) {
        Invalidate();
        return;
    }
    m_definition.m_ownGroupBlock.RemoveChild(block.GetName());
    // Erasing moves the later points down: with point 2 gone, the former 5 is 4, so a kept index
    // would name another point.
    m_nSelectedPoint = -1;
    m_nSelectedRow = -1;
    m_selectTimer.stop();
    RecalcLayout();
    Refresh();
    // A run under way computes the points as they were: replaced.
    StartJob(true);
}

// The function-local static is returned by reference, so other code assigns the handler through
// this call. It is empty until then and must be tested before it is called.
std::function<void()>& CStarFieldRegion::NewStarFieldHandler()
{
    static std::function<void()> handler;
    return handler;
}

std::function<void()>& CStarFieldRegion::ActivateQuoteListsHandler()
{
    static std::function<void()> handler;
    return handler;
}

std::function<CSecBlock*()>& CStarFieldRegion::CurrentListBlock()
{
    static std::function<CSecBlock*()> provider;
    return provider;
}

int CStarFieldRegion::RefreshSeconds()
{
    // Without a user info manager, 10 goes through RefreshSecondsOf in place of the setting.
    return RefreshSecondsOf(g_pUserInfoManager ? g_pUserInfoManager->Settings().GetInt(SET_STARFIELD_REFRESH_SEC) : 10);
}

int CStarFieldRegion::OnCreate(IRegionOwner* owner, uint16_t mode)
{
    if (CSheetRegionBaseWnd::OnCreate(owner, mode) != 0)
        return -1;
    // In the star field window there is no chart around the region.
    m_bHostedInChart = GetMainChart() != nullptr;
    m_bFirstPending = true;
    // The first build waits for the event loop, so it starts after OnCreate has returned;
    // OnRetryTimer recognises it by m_bFirstPending.
    m_retryTimer.start(10);
    return 0;
}

// Cuts the region into tool panel, title, toggle, info bar and plot, then gives the plot its value
// window and places the points. The order matters: each rectangle is taken from what the earlier
// ones left, and pixel positions need the finished plot.
void CStarFieldRegion::RecalcLayout()
{
    // Outside a container (a test's region) the rectangle given stays.
    const CRect own = m_rcRegion;
    CSheetRegionBaseWnd::RecalcLayout();
    if (!m_pContainer)
        m_rcRegion = own;
    const CRect r = m_rcRegion;
    // The panel is shown only where the region is wider than it, so the area to its left never
    // gets a width of zero or less before the margins.
    const bool panel = m_definition.m_bShowToolBar != 0 && r.Width() > kStarPanelWidth;
    const int areaRight = panel ? r.right - kStarPanelWidth : r.right;
    CRect toolPanel;
    if (panel) {
        toolPanel = CRect(areaRight, r.top, r.right, r.bottom);
        toolPanel.DeflateRect(5, 5);
    }
    m_panel = LayoutStarPanel(toolPanel, !m_bHostedInChart);
    m_rcScrollBar = m_panel.scrollBar;
    m_scrollBar.SetRect(&m_rcScrollBar);
    m_scrollBar.Layout();
    m_nRowsPerPage = m_panel.rowsPerPage;
    m_scrollBar.SetPageSize(m_nRowsPerPage, FALSE);
    // Keeps the first row within the rows: position 25 of 20 rows becomes 19. With no rows the
    // inner minimum is -1 and the outer maximum makes it 0.
    m_nFirstRow = std::max(0, std::min(m_scrollBar.GetScrollPos(), m_nRowCount - 1));
    m_scrollBar.SetScrollPos(m_nFirstRow, TRUE);

    m_rcTitle = CRect(r.left + 1, r.top + 1, areaRight - 5, r.top + kTitleHeight);
    m_rcToggle = CRect(m_rcTitle.right - kStarPanelRow - 3, m_rcTitle.top, m_rcTitle.right - 3,
                       m_rcTitle.top + kStarPanelRow);
    // The title ends where the toggle begins, so filling the title's background does not paint
    // over the toggle.
    m_rcTitle.right = m_rcToggle.left;
    CRect plot(r.left, r.top + kTitleHeight, areaRight - 5, r.bottom);
    if (!m_bHostedInChart && m_bBottomShown) {
        m_rcInfo = CRect(plot.left, plot.bottom - kInfoHeight, plot.right, plot.bottom);
        plot.bottom = m_rcInfo.top - 1;
    } else {
        m_rcInfo = CRect();
    }
    // The bands left of and below the plot are reserved for the axis values that DrawGrid writes
    // there.
    m_rcPlot = CRect(plot.left + kYBandWidth, plot.top, plot.right, plot.bottom - kXBandHeight);
    m_plot.left = m_rcPlot.left;
    m_plot.right = m_rcPlot.right;
    m_plot.top = m_rcPlot.top;
    m_plot.bottom = m_rcPlot.bottom;
    // A zoomed plot keeps its own window through a resize or a new result; otherwise the window
    // follows the ranges of the definition.
    if (m_bZoomed)
        m_plot.SetWindow(m_plot.minX, m_plot.maxX, m_plot.minY, m_plot.maxY);
    else
        m_plot.SetWindow(m_definition.m_fXMin, m_definition.m_fXMax, m_definition.m_fYMin, m_definition.m_fYMax);
    PlaceStarPoints(m_plot, m_definition.m_points);
}

// Brings the row count, readout and captions in line with the point list. While zoomed, it takes
// the points outside the window out of the definition itself, so the full set comes back only by
// building the points again. The rows are counted after that.
void CStarFieldRegion::Refresh()
{
    if (m_bZoomed)
        DropStarPointsOutside(m_plot, m_definition.m_points);
    m_nRowCount = int(m_definition.m_points.size());
    m_scrollBar.SetRange(m_nRowCount, FALSE);
    // The readout starts at the upper end of both ranges.
    m_fReadoutX = m_definition.m_fXMax;
    m_fReadoutY = m_definition.m_fYMax;
    m_strXCaption = m_definition.GetAxisCaption(0);
    m_strYCaption = m_definition.GetAxisCaption(1);
    PlaceStarPoints(m_plot, m_definition.m_points);
    Invalidate();
}

// ---- computation ---------------------------------------------------------------

void CStarFieldRegion::StartJob(bool replace)
{
    // The start of the run is noted, not its end; OnRefreshTimer weighs it against the last quote
    // time.
    m_tLastRun = int64_t(std::time(nullptr));
    // The hot-sector analysis holds the block engine: try again in a second,
    // keeping the points shown.
    if (SectorAnalysisBusy().load() != 0) {
        // Zero takes the stamp back, since nothing was computed.
        m_tLastRun = 0;
        m_retryTimer.start(1000);
        return;
    }
    m_nProgressDone = m_nProgressTotal = 0;
    // Each job gets a new generation number. The replace flag is true when the points themselves
    // were rebuilt or removed, false for a plain repeat.
    m_calculator.Request(MakeStarCalcJob(m_definition, ++m_nGeneration), replace);
    Invalidate();
}

void CStarFieldRegion::TakeResult(SStarCalcResult& result)
{
    // Another block analysis held the lock: the points stay, tried again in a second.
    if (result.busy) {
        m_tLastRun = 0;
        m_retryTimer.start(1000);
        Invalidate();
        return;
    }
    // A result that is not applied leaves the layout, the run count and the quote date as they
    // are.
    if (!ApplyStarCalcResult(m_definition, result))
        return;
    ++m_nComputedRuns;
    if (const uint32_t quoteTime = GetLastQuoteTime()) {
        const ChinaDateTime t = ToChinaTime(int64_t(quoteTime));
        m_strQuoteDate = Format("%04d-%02d-%02d", t.year, t.month, t.day);
    } else {
        m_strQuoteDate.clear();
    }
    // The layout goes first so that the plot has its window for the new values before Refresh
    // drops points outside a zoom and places the rest.
    RecalcLayout();
    Refresh();
}

// Computes the present points again; the point list, zoom and selection are left alone, unlike in
// ResetAndRecalculate.
void CStarFieldRegion::Recalculate()
{
    StartJob(false);
}

// Starts over from the definition: zoom, band and selected point go, and the points are built anew
// from the blocks. The new points are laid out at once, and their job replaces an older one.
void CStarFieldRegion::ResetAndRecalculate()
{
    m_bZoomed = false;
    m_band = {};
    m_nSelectedPoint = -1;
    // The first call fetches the provider to see whether one is set; the doubled parentheses then
    // fetch it and run it.
    CSecBlock* currentList = CurrentListBlock() ? CurrentListBlock()() : nullptr;
    // Watched before the points are built, because they will hold pointers to this manager's
    // blocks.
    WatchBlocks(CSecBlockManager::GetGlobal());
    if (const CSecBlockManager* blocks = CSecBlockManager::GetGlobal())
        m_definition.BuildPoints(*blocks, currentList);
    else
        m_definition.m_points.clear();
    RecalcLayout();
    Refresh();
    StartJob(true);
}

void CStarFieldRegion::ApplyDefinition(const CStarFieldObj& definition)
{
    m_definition.Copy(definition);
    // Another definition's ranges, row and bottom line mean nothing for this
    // one: the ranges come anew with its computation.
    m_nSelectedRow = -1;
    // The selected row was just cleared, so the timer that serves it must not fire for the new
    // definition.
    m_selectTimer.stop();
    SetBottomShown(false);
    // Another definition's ranges mean nothing for this one: taken anew by its computation.
    m_definition.m_fXMin = m_definition.m_fXMax = m_definition.m_fYMin = m_definition.m_fYMax = kStarMissing;
    ResetAndRecalculate();
    SetRefreshTimer(m_definition.m_bAutoRefresh != 0);
}

void CStarFieldRegion::SetRefreshTimer(bool on)
{
    // Always stopped first; a restart reads the interval again, so a changed setting takes effect
    // here.
    m_refreshTimer.stop();
    if (on)
        m_refreshTimer.start(RefreshSeconds() * 1000);
}

void CStarFieldRegion::OnRefreshTimer()
{
    if (!QuoteTimeAllowsRun(m_tLastRun, GetLastQuoteTime()))
        return;
    Recalculate();
}

void CStarFieldRegion::OnRetryTimer()
{
    if (m_bFirstPending) {
        // Cleared before the build: if that finds the engine busy, the next shot goes to
        // Recalculate and repeats only the computation for the points already built.
        m_bFirstPending = false;
        ResetAndRecalculate();
        SetRefreshTimer(m_definition.m_bAutoRefresh != 0);
        return;
    }
    Recalculate();
}

// ---- layout records ----------------------------------------------------------------

BOOL CStarFieldRegion::LoadProps(CSavePropObj* record)
{
    // A record of another type is refused before anything is changed. A record without a stored
    // star field still succeeds and keeps the current definition. Nothing is computed here.
    auto* star = dynamic_cast<CStarFieldLytObj*>(record);
    if (!star || !CSheetRegionBaseWnd::LoadProps(record))
        return FALSE;
    if (auto* stored = dynamic_cast<CStarFieldObj*>(star->m_pStarField.get()))
        m_definition.Copy(*stored);
    return TRUE;
}

BOOL CStarFieldRegion::SaveProps(CSavePropObj* record)
{
    auto* star = dynamic_cast<CStarFieldLytObj*>(record);
    if (!star || !CSheetRegionBaseWnd::SaveProps(record))
        return FALSE;
    // The definition is copied into the object the record already owns; none is created here.
    if (auto* stored = dynamic_cast<CStarFieldObj*>(star->m_pStarField.get()))
        stored->Copy(m_definition);
    return TRUE;
}

// ---- mouse and keys ----------------------------------------------------------------

CPoint CStarFieldRegion::ClampToPlot(int x, int y) const
{
    // The pointer is kept to the plot, never confined.
    return CPoint(std::clamp(x, m_rcPlot.left, std::max(m_rcPlot.left, m_rcPlot.right - 1)),
                  std::clamp(y, m_rcPlot.top, std::max(m_rcPlot.top, m_rcPlot.bottom - 1)));
}

// Puts the corners in order whichever way the band was dragged, and adds 1 so both end pixels are
// inside: (50,40) to (20,60) gives left 20, top 40, right 51, bottom 61.
CRect CStarFieldRegion::BandRect() const
{
    return CRect(std::min(m_ptAnchor.x, m_ptEnd.x), std::min(m_ptAnchor.y, m_ptEnd.y),
                 std::max(m_ptAnchor.x, m_ptEnd.x) + 1, std::max(m_ptAnchor.y, m_ptEnd.y) + 1);
}

void CStarFieldRegion::CancelZoom()
{
    // Refresh removed the points outside the zoom, so widening the window alone would not bring
    // them back.
    ResetAndRecalculate();
}

void CStarFieldRegion::SelectPoint(int index)
{
    if (index < 0 || index >= int(m_definition.m_points.size()))
        return;
    const SStarPoint& p = m_definition.m_points[size_t(index)];
    m_nSelectedPoint = index;
    if (!p.security)
        return;
    m_pSelected = p.security;
    // Inside a chart, a picked security also becomes the chart's own; if the owner is no logic
    // view or has no keyboard view, just the region's selection changes.
    if (m_bHostedInChart)
        if (auto* logic = dynamic_cast<CBaseLogicView*>(m_pOwner))
            if (IKeyboardChartView* chart = logic->GetKeyboardChartView())
                chart->ChangeSecurity(p.security);
    Invalidate();
}

void CStarFieldRegion::GetPointTip(int index, std::string& title, std::string& text) const
{
    title.clear();
    text.clear();
    // An index outside the list leaves both strings empty, as they were cleared above.
    if (index < 0 || index >= int(m_definition.m_points.size()))
        return;
    const SStarPoint& p = m_definition.m_points[size_t(index)];
    title = p.security ? p.security->GetName() : p.block ? p.block->GetName() : std::string();
    text = StarValueText(m_strXCaption, p.x) + " \r\n" + StarValueText(m_strYCaption, p.y);
}

// ---- painting ----------------------------------------------------------------------

void CStarFieldRegion::Draw(CDC* dc)
{
    // Later steps paint over earlier ones: grid, points, texts and panel, then the lines, progress
    // bar and band on top. Saving and restoring the context keeps fonts, pens and colours from
    // reaching the caller.
    const int saved = dc->SaveDC();
    dc->FillSolidRect(m_rcRegion, ChartColor(kColorBackground));
    dc->SetBkMode(TRANSPARENT);
    dc->SelectObject(ChartFont(2));
    if (StarPaintMeets(dc, CRect(m_rcPlot.left - kYBandWidth, m_rcPlot.top, m_rcPlot.right + 1, m_rcPlot.bottom + kXBandHeight)))
        DrawGrid(dc);
    DrawPoints(dc);
    if (StarPaintMeets(dc, m_rcTitle))
        DrawReadout(dc);
    DrawToolPanel(dc);
    if (StarPaintMeets(dc, m_rcInfo))
        DrawSelectedInfo(dc);
    DrawToggle(dc);
    DrawLines(dc);
    DrawProgress(dc);
    DrawBand(dc);
    DrawLinePreview(dc);
    dc->RestoreDC(saved);
}

void CStarFieldRegion::DrawGrid(CDC* dc)
{
    const COLORREF line = ChartColor(2);
    const CRect& p = m_rcPlot;
    DottedLine(dc, p.left, p.top, p.right, p.top, line);
    DottedLine(dc, p.left, p.bottom, p.right, p.bottom, line);
    DottedLine(dc, p.left, p.top, p.left, p.bottom, line);
    DottedLine(dc, p.right, p.top, p.right, p.bottom, line);
    dc->SetTextColor(ChartColor(kColorChartText));
    // Five inner lines make six equal cells: a plot 600 wide starting at 60 has them at 160, 260,
    // 360, 460 and 560. The horizontal ones are counted from the bottom upwards.
    const float stepX = float(p.Width()) / 6, stepY = float(p.Height()) / 6;
    const int textHeight = 14;
    for (int i = 1; i <= 5; ++i) {
        const int gx = int(float(p.left) + float(i) * stepX);
        const int gy = int(float(p.bottom) - float(i) * stepY);
        DottedLine(dc, gx, p.top, gx, p.bottom, line);
        DottedLine(dc, p.left, gy, p.right, gy, line);
        // Without a scale a pixel has no value, so the grid lines are drawn but their labels are
        // left out.
        if (m_plot.scaleX == 0 || m_plot.scaleY == 0)
            continue;
        float vx, vy;
        m_plot.PixelToValue(gx, gy, vx, vy);
        dc->DrawText(FormatStarAxisValue(vx), CRect(gx - 50, p.bottom + 1, gx + 50, p.bottom + kXBandHeight),
                     DT_CENTER | DT_TOP | DT_SINGLELINE);
        dc->DrawText(FormatStarAxisValue(vy), CRect(p.left - kYBandWidth, gy - textHeight / 2, p.left - 2, gy + textHeight / 2),
                     DT_RIGHT | DT_VCENTER | DT_SINGLELINE);
    }
    dc->DrawText(m_strXCaption, CRect(p.left, p.bottom + 2, p.right, p.bottom + kXBandHeight),
                 DT_RIGHT | DT_TOP | DT_SINGLELINE);
    dc->DrawText(m_strYCaption, CRect(p.left - kYBandWidth, p.top + 2, p.left - 2, p.top + 2 + textHeight),
                 DT_RIGHT | DT_TOP | DT_SINGLELINE);
    dc->SelectObject(ChartPen(2));
    // Each zero line is optional; an empty result means none is drawn for that axis.
    if (auto zx = StarZeroLineX(m_plot)) {
        dc->MoveTo(*zx, p.bottom);
        dc->LineTo(*zx, p.top);
    }
    if (auto zy = StarZeroLineY(m_plot)) {
        dc->MoveTo(p.left, *zy);
        dc->LineTo(p.right, *zy);
    }
}

void CStarFieldRegion::DrawPoints(CDC* dc)
{
    dc->IntersectClipRect(CRect(m_rcPlot.left, m_rcPlot.top, m_rcPlot.right + 1, m_rcPlot.bottom + 1));
    auto colourOf = [](const SStarPoint& p) {
        if (p.security) {
            const float change = p.security->GetRealFieldValue(kChangeField);
            return change > 0 ? CHART_CLR_LIST_RISE : change < 0 ? CHART_CLR_LIST_FALL : CHART_CLR_LIST_FLAT;
        }
        // A block's text is read as two numbers and compared with one half: "7/10" gives 14 > 10
        // and rises, "3/10" gives 6 < 10 and falls, "5/10" is flat. Text that does not parse, or a
        // second number of 0, is flat too.
        int a = 0, b = 0;
        if (std::sscanf(p.text.c_str(), "%d/%d", &a, &b) == 2 && b > 0)
            return 2 * a > b ? CHART_CLR_LIST_RISE : 2 * a < b ? CHART_CLR_LIST_FALL : CHART_CLR_LIST_FLAT;
        return CHART_CLR_LIST_FLAT;
    };
    // A paint of a small part (a band being dragged) draws only the points in it.
    CRect clip;
    // With no usable clip box the test below is switched off and every point is drawn.
    const bool clipped = dc->GetClipBox(&clip) != NULLREGION && !clip.IsRectEmpty();
    for (size_t i = 0; i < m_definition.m_points.size(); ++i) {
        const SStarPoint& p = m_definition.m_points[i];
        // The selected point is left for last, so that no neighbour covers it or its ring.
        if (int(i) == m_nSelectedPoint)
            continue;
        // The square reaches 2 pixels to each side: a point at 100 covers 98 to 102, so it is
        // skipped when the clip starts at 103 or later or ends at 98 or before.
        if (clipped && (p.px + 3 <= clip.left || p.px - 2 >= clip.right || p.py + 3 <= clip.top || p.py - 2 >= clip.bottom))
            continue;
        const COLORREF c = ChartColor(colourOf(p));
        dc->FillSolidRect(CRect(p.px - 2, p.py - 2, p.px + 3, p.py + 3), c);
    }
    if (m_nSelectedPoint >= 0 && m_nSelectedPoint < int(m_definition.m_points.size())) {
        const SStarPoint& p = m_definition.m_points[size_t(m_nSelectedPoint)];
        CPen ring(PS_SOLID, 1, ChartColor(kColorSelected));
        dc->SelectObject(&ring);
        dc->SelectStockObject(NULL_BRUSH);
        dc->Ellipse(p.px - 7, p.py - 6, p.px + 6, p.py + 7);
        dc->FillSolidRect(CRect(p.px - 2, p.py - 2, p.px + 3, p.py + 3), ChartColor(colourOf(p)));
        // The ring pen is local, so another pen must be selected before it is destroyed.
        dc->SelectObject(ChartPen(2));
    }
    // Lifts the clip to the plot; the title, panel and info bar drawn next lie outside it.
    dc->SelectClipRgn(nullptr);
}

void CStarFieldRegion::DrawReadout(CDC* dc)
{
    dc->FillSolidRect(m_rcTitle, ChartColor(kColorBackground));
    dc->SetTextColor(ChartColor(kColorChartText));
    std::string text = StarValueText(m_strXCaption, m_fReadoutX) + " " + StarValueText(m_strYCaption, m_fReadoutY);
    // The share is a fraction, so 0.125 is shown as 12.5%.
    if (IsBandShown())
        text += Format("  区域内 %d 个, 占 %.1f%%", m_band.count, double(m_band.share * 100));
    dc->DrawText(text, CRect(m_rcTitle.left + 5 + kYBandWidth, m_rcTitle.top + 2, m_rcTitle.right, m_rcTitle.bottom),
                 DT_LEFT | DT_VCENTER | DT_SINGLELINE);
}

void CStarFieldRegion::DrawSelectedInfo(CDC* dc)
{
    if (m_rcInfo.IsRectEmpty() || !m_pSelected)
        return;
    dc->SetTextColor(ChartColor(kColorChartText));
    // The joined values are a temporary that lives until the whole Format call is done; keeping
    // its c_str() in a variable beforehand would leave a dangling pointer. The index is checked
    // again because a security can stay selected without a selected point.
    const std::string text =
        Format("%s %s  %s", m_pSelected->GetFullCode().c_str(), m_pSelected->GetName().c_str(),
               m_nSelectedPoint >= 0 && m_nSelectedPoint < int(m_definition.m_points.size())
                   ? (StarValueText(m_strXCaption, m_definition.m_points[size_t(m_nSelectedPoint)].x) + "  " +
                      StarValueText(m_strYCaption, m_definition.m_points[size_t(m_nSelectedPoint)].y))
                         .c_str()
                   : "");
    dc->DrawText(text, CRect(m_rcInfo.left + 5 + kYBandWidth, m_rcInfo.top, m_rcInfo.right, m_rcInfo.bottom),
                 DT_LEFT | DT_VCENTER | DT_SINGLELINE);
    // The cycle F5 swaps.
    dc->DrawText(m_wBottomCycle == 1 ? "分时" : "日线", CRect(m_rcInfo.left, m_rcInfo.top, m_rcInfo.right - 5, m_rcInfo.bottom),
                 DT_RIGHT | DT_VCENTER | DT_SINGLELINE);
}

void CStarFieldRegion::DrawProgress(CDC* dc)
{
    // A total of 0, as StartJob sets it, also guards the division below.
    if (!m_calculator.IsBusy() || m_nProgressTotal == 0)
        return;
    // 60 by 4 pixels in the middle of the region.
    const CRect bar(m_rcRegion.CenterPoint().x - 30, m_rcRegion.CenterPoint().y - 2, m_rcRegion.CenterPoint().x + 30,
                    m_rcRegion.CenterPoint().y + 2);
    dc->FillSolidRect(bar, ChartColor(2));
    // Multiplied before dividing because these are whole numbers: 30 of 120 gives 15 pixels, while
    // 30 / 120 alone would be 0.
    const int done = int(60 * m_nProgressDone / m_nProgressTotal);
    dc->FillSolidRect(CRect(bar.left, bar.top, bar.left + done, bar.bottom), ChartColor(kColorChartText));
}

void CStarFieldRegion::DrawBand(CDC* dc)
{
    if (!IsBandShown())
        return;
    CPen pen(PS_DOT, 1, ChartColor(kColorChartText));
    // Saved after the pen is made and restored before it is destroyed, so the pen is never still
    // selected at its end. The null brush keeps the points inside the band visible.
    const int saved = dc->SaveDC();
    dc->SelectObject(&pen);
    dc->SelectStockObject(NULL_BRUSH);
    dc->Rectangle(BandRect());
    dc->RestoreDC(saved);
}

void CStarFieldRegion::DrawLinePreview(CDC* dc)
{
    // Nothing is drawn while the line's end is still on its anchor, as it would have no length.
    if (!m_bLineInProgress || m_ptPrevious == m_ptAnchor)
        return;
    CPen pen(PS_SOLID, 1, kStarLineColour);
    const int saved = dc->SaveDC();
    dc->SelectObject(&pen);
    dc->MoveTo(m_ptAnchor.x, m_ptAnchor.y);
    dc->LineTo(m_ptPrevious.x, m_ptPrevious.y);
    dc->RestoreDC(saved);
}
