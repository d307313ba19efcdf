#include "chartcore/ui/AxisPainter.h"

#include "chartcore/axes/TimeCoordinateAxis.h"
#include "foundation/profile/SettingIds.h"
#include "foundation/util/DataCycle.h"
#include "foundation/util/SettingMirror.h"
#include "foundation/util/ui/DrawUtil.h"
#include "platform/core/ChinaTime.h"
#include "platform/gui/TextMetrics.h"
#include "platform/text/Format.h"

#include <algorithm>

namespace {

// One paint of the time axis: the label walk keeps where the last label went.
class CTimeAxisPaint {
public:
    // With `shows` false nothing of the walk can show in dc: it only finds the
    // marks, which the labels' widths decide as well.
    CTimeAxisPaint(CDC* dc, CTimeCoordinateAxis& axis, bool drawGrid, bool shows, const SChartPaintContext& pc)
        : m_dc(dc), m_axis(axis), m_drawGrid(drawGrid), m_shows(shows), m_gridColour(pc.GridColour(axis.m_bLightGrid)),
          m_rc(axis.m_rcAxis)
    {
    }

    // Walks the bars, drawing what shows and keeping what it draws in the axis.
    void Run();
    // Draws what the last walk kept, as that walk drew it.
    void Redraw();

private:
    void Mark(int x, int height);
    // Draws the text at x when it fits after the last label; gives whether it did.
    bool FitLabel(int x, const std::string& text);
    void Text(int x, const std::string& text)
    {
        const CSize size = m_dc->GetTextExtent(text);
        Keep(STimeAxisStroke{x, 0, false, true, text});
        m_lastLabelX = x;
        m_labelEnd = x + size.cx;
        m_lastLabelWidth = size.cx;
    }
    void Keep(STimeAxisStroke stroke)
    {
        if (m_shows)
            Draw(stroke);
        m_axis.AddStroke(std::move(stroke));
    }
    void Draw(const STimeAxisStroke& stroke);

    CDC* m_dc;
    CTimeCoordinateAxis& m_axis;
    bool m_drawGrid;
    bool m_shows;
    COLORREF m_gridColour;
    CRect m_rc;
    int m_lastLabelX = 0;
    int m_labelEnd = 0;
    int m_lastLabelWidth = 0;
};

void CTimeAxisPaint::Draw(const STimeAxisStroke& stroke)
{
    const int x = stroke.x;
    if (stroke.label) {
        m_dc->TextOut(x + 2, m_rc.top + 1, stroke.text);
        return;
    }
    m_dc->MoveTo(x, m_rc.top);
    m_dc->LineTo(x, m_rc.top + stroke.height);
    if (!stroke.grid || !m_drawGrid)
        return;
    if (m_axis.m_bDashedGrid) {
        DrawDotLine(m_dc, x, m_axis.m_rcGrid.top, m_rc.top, 5, FALSE, m_gridColour);
    } else {
        CPen pen(PS_SOLID, 1, m_gridColour);
        CPen* old = m_dc->SelectObject(&pen);
        m_dc->MoveTo(x, m_axis.m_rcGrid.top);
        m_dc->LineTo(x, m_rc.top);
        m_dc->SelectObject(old);
    }
}

void CTimeAxisPaint::Redraw()
{
    for (const STimeAxisStroke& stroke : m_axis.Strokes())
        Draw(stroke);
}

void CTimeAxisPaint::Mark(int x, int height)
{
    // Only where the grid shows does a mark stand for a grid line.
    Keep(STimeAxisStroke{x, height, m_axis.m_bShowGrid, false, {}});
    if (m_axis.m_bShowGrid)
        m_axis.AddMark(x);
}

bool CTimeAxisPaint::FitLabel(int x, const std::string& text)
{
    const int width = m_dc->GetTextExtent(text).cx;
    if (x + width > m_rc.right)
        return false;
    if (x - m_labelEnd <= width) {
        m_labelEnd = m_lastLabelX + width;
        return false;
    }
    Text(x, text);
    return true;
}

void CTimeAxisPaint::Run()
{
    const std::vector<STimeAxisDate>& dates = m_axis.Dates();
    int first = std::max(static_cast<int>(m_axis.GetMin()), 0);
    int last = std::max(static_cast<int>(m_axis.GetMax()), 0);
    if (last >= m_axis.GetTimeCount())
        m_axis.ExtendTimes(last + 1);
    const int count = std::min(m_axis.GetTimeCount(), static_cast<int>(dates.size()));
    if (first >= count)
        return;
    const int h = m_rc.Height();
    const int x0 = m_axis.BarX(first);
    // The first bar's line, the strip's height (no mark).
    Keep(STimeAxisStroke{x0, h, false, false, {}});

    const int c = m_axis.GetDataCycle();
    const float scale = m_axis.GetScale();
    const bool dayMarks = c < CYCLE_DAY || c == CYCLE_MULTI_MIN;
    const bool weekMarks = scale >= 5 && c < CYCLE_WEEK && !dayMarks;
    const bool monthLabels = (scale >= 1 && c == CYCLE_DAY) || (scale >= 5 && c == CYCLE_WEEK);
    const int lastShown = std::min(last, count - 1);
    const bool oneDay = dates[first].year == dates[lastShown].year && dates[first].month == dates[lastShown].month &&
                        dates[first].day == dates[lastShown].day;
    const bool timeLabels = c == CYCLE_TICK || c == CYCLE_MULTI_SEC ||
                            ((c == CYCLE_MULTI_MIN || c == CYCLE_MIN1) && oneDay);
    const std::vector<uint32_t>& times = m_axis.Times();

    const STimeAxisDate& d0 = dates[first];
    Text(x0 + 1, c >= CYCLE_DAY ? Format("%4d年", d0.year) : Format("%4d年%02d月%02d日", d0.year, d0.month, d0.day));
    m_lastLabelX = x0;
    m_labelEnd = x0 + m_lastLabelWidth;
    uint32_t lastLabelled = times[first];
    const int monthWidth = m_dc->GetTextExtent("12月").cx;

    for (int i = first + 1; i <= last && i < count; ++i) {
        const STimeAxisDate& d = dates[i];
        const STimeAxisDate& p = dates[i - 1];
        const bool weekMark = weekMarks && d.weekday < p.weekday;
        const bool dayMark = dayMarks && d.day != p.day;
        const bool timeLabel = timeLabels && times[i] >= lastLabelled + 300;
        // Most bars start no week, day, month or label: their x is not needed.
        if (!weekMark && !dayMark && d.month == p.month && !timeLabel)
            continue;
        const int x = m_axis.BarX(i);
        if (weekMark)
            Mark(x, h / 3);
        if (dayMark) {
            Mark(x, h / 3);
            const ChinaDateTime t = ToChinaTime(times[i]);
            const std::string text = Format("%02d%02d", t.month, t.day);
            if (x > m_labelEnd + 15 && x < m_rc.right - m_lastLabelWidth)
                Text(x, text);
            continue;
        }
        if (d.month != p.month) {
            if (d.year != p.year) {
                Mark(x, h);
                FitLabel(x, Format("%4d年", d.year));
            } else if (monthLabels && x - m_lastLabelX >= monthWidth && x >= m_labelEnd) {
                // Beside week marks a month mark is short and draws no grid line.
                const bool grid = m_axis.m_bShowGrid;
                if (weekMarks)
                    m_axis.m_bShowGrid = false;
                Mark(x, 10);
                m_axis.m_bShowGrid = grid;
                FitLabel(x, Format("%02d月", d.month));
            }
            continue;
        }
        if (timeLabel) {
            lastLabelled = times[i];
            const ChinaDateTime t = ToChinaTime(times[i]);
            const std::string text = Format("%02d:%02d", t.hour, t.minute);
            const int width = m_dc->GetTextExtent(text).cx;
            if (x <= m_labelEnd + width || x >= m_rc.right - width) {
                m_labelEnd = m_lastLabelX + width;
                continue;
            }
            Mark(x, h / 3);
            Text(x, text);
        }
    }
}

} // namespace

namespace {

// The key of the marks a walk over the axis with pc's label font finds.
STimeMarksKey MarksKey(const CDC& dc, const CTimeCoordinateAxis& axis, bool showGrid, const SChartPaintContext& pc)
{
    STimeMarksKey key = axis.MarksKey();
    key.showGrid = showGrid;
    key.font = pc.fonts ? pc.fonts[CHART_FONT_CHART] : dc.CurrentLogFont();
    key.metrics = TextMetricsGeneration();
    return key;
}

// The axis painted, or with `mayShow` false only its marks found.
void PaintTimeAxis(CDC* dc, CTimeCoordinateAxis& axis, BOOL drawGrid, bool mayShow, const SChartPaintContext& pc)
{
    if (!dc)
        return;
    const bool showGrid = GetMirrorSetting(SET_SHOW_VERT_GRID) != 0;
    const CRect& rc = axis.m_rcAxis;
    // The rows the axis paints: its strip (its labels may run past its ends
    // and a line below it) and, with the grid, the grid lines above it. A
    // paint that misses them (a new tick's column in an upper pane) only
    // finds the marks the panes' grid lines stand at.
    CRect clip;
    const bool clipped = dc->GetClipBox(&clip) != NULLREGION;
    const int top = drawGrid && showGrid ? std::min(axis.m_rcGrid.top, rc.top) : rc.top;
    const bool shows = mayShow && (!clipped || (clip.bottom > top && clip.top < rc.bottom + rc.Height()));
    CRect inner = rc;
    inner.DeflateRect(1, 1);
    const bool tunnel = axis.m_bTunnelHighlight && axis.GetDataCycle() == CYCLE_DAY;
    if (shows)
        dc->FillSolidRect(inner, pc.Colour(tunnel ? CHART_CLR_HIGHLIGHT : CHART_CLR_BACKGROUND));
    if (axis.RecordCount() <= 0) {
        axis.ClearMarks();
        return;
    }
    // The times the walk reaches are made before the key is taken.
    const int last = std::max(static_cast<int>(axis.GetMax()), 0);
    if (last >= axis.GetTimeCount())
        axis.ExtendTimes(last + 1);
    // A paint that shows nothing of the axis (a new tick's column pieces,
    // each finding the marks) takes the marks of the last walk when nothing
    // the walk reads has changed since; one that shows part of it (the
    // lowest column piece) draws what that walk kept.
    const STimeMarksKey key = MarksKey(*dc, axis, showGrid, pc);
    const bool kept = axis.MarksKeptFor(key);
    if (!shows && kept)
        return;
    if (!kept)
        axis.ClearMarks();
    axis.m_bShowGrid = showGrid;
    {
        CChartDcGuard guard(dc);
        CChartTextTools tools(dc, pc, pc.Colour(CHART_CLR_AXIS), CHART_FONT_CHART, pc.Colour(CHART_CLR_AXIS_TEXT));
        if (shows) {
            dc->MoveTo(rc.left, rc.bottom);
            dc->LineTo(rc.left, rc.top);
            dc->LineTo(rc.right, rc.top);
        }
        CTimeAxisPaint paint(dc, axis, drawGrid != 0, shows, pc);
        if (kept)
            paint.Redraw();
        else
            paint.Run();
    }
    axis.KeepMarks(key);
}

} // namespace

void DrawTimeAxis(CDC* dc, CTimeCoordinateAxis& axis, BOOL drawGrid, const SChartPaintContext& pc)
{
    PaintTimeAxis(dc, axis, drawGrid, true, pc);
}

void FindTimeAxisMarks(CDC* dc, CTimeCoordinateAxis& axis, const SChartPaintContext& pc)
{
    PaintTimeAxis(dc, axis, FALSE, false, pc);
}
