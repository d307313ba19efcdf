/*
 * Shows one tested item as a chart, in two stages: SetItem only stores the trades and the period,
 * and PrepareStatistics turns them into m_chart, without which the plot stays an empty frame.
 * Painting lays out the rectangles, draws the kept image through DrawImage and puts the info line
 * over it. The two time charts share m_nBase: DrawTimeAxis sets it for the overlay line, then
 * DrawValueAxis sets it again for the trades, so the drawing order in DrawImage matters. The mouse
 * changes the hover column, which touches the info line alone, or opens the picker for the overlay
 * security.
 */
#include "tradesystest/ui/TradeSysEstWnd.h"

#include "foundation/util/ui/DrawUtil.h"
#include "platform/core/BasicColours.h"
#include "platform/core/ChinaTime.h"
#include "platform/gui/Dc.h"
#include "platform/gui/GuiApp.h"
#include "platform/text/Format.h"
#include "screening/ScreenRun.h"
#include "securities/Securities.h"
#include "securities/ui/SecuritiesPickers.h"
#include "tradesystest/TradeKind.h"

#include <QWidget>

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace {

constexpr COLORREF kCloseLine = RGB(200, 200, 200);
constexpr uint16_t kDayPeriod = 8;

std::string DateText(int64_t time)
{
    const ChinaDateTime t = ToChinaTime(time);
    return Format("%04d/%02d/%02d", t.year, t.month, t.day);
}

} // namespace

CTradeSysEstWnd::CTradeSysEstWnd() = default;
CTradeSysEstWnd::~CTradeSysEstWnd() = default;

QWidget* CTradeSysEstWnd::CreateWidget(QWidget* parent, Qt::WindowFlags flags)
{
    QWidget* w = CWnd::CreateWidget(parent, flags);
    // Qt otherwise reports moves only while a button is held, and the info line has to follow a
    // free mouse.
    w->setMouseTracking(true);
    w->setCursor(Qt::CrossCursor);
    w->setMinimumSize(300, 180);
    return w;
}

// The overlay's closes are not loaded again here. SetSecurity cuts them to the period stored at
// that moment and counts their days from its start, so it has to be called after SetItem for the
// line to match a new period.
void CTradeSysEstWnd::SetItem(const std::vector<STradeRecord>& trades, int closes, float investment, uint32_t start,
                              uint32_t end)
{
    m_trades = trades;
    m_nCloses = closes;
    m_fInvestment = investment;
    m_dwStart = start;
    m_dwEnd = end;
    m_bHasItem = true;
    m_bPrepared = false;
    // The old column number was counted on the former item's axis.
    m_nHover = -1;
    Redraw();
}

// Drops the overlay along with the item, but keeps the mode, so the next item appears in the chart
// chosen last.
void CTradeSysEstWnd::Clear()
{
    m_trades.clear();
    m_bHasItem = false;
    m_bPrepared = false;
    m_chart = STradeEstChart{};
    m_pOverlay = nullptr;
    m_closes.clear();
    m_closeDays.clear();
    m_nHover = -1;
    Redraw();
}

// Out-of-range values go to the nearest mode: 0 becomes 3 and 9 becomes 5. The prepared figures
// serve all three modes, so only the image is made again.
void CTradeSysEstWnd::SetMode(int mode)
{
    m_nMode = std::clamp(mode, int(TRADE_EST_RETURNS), int(TRADE_EST_PROFIT));
    Redraw();
}

void CTradeSysEstWnd::PrepareStatistics()
{
    // Repeated calls cost nothing: the flag falls back to false only in SetItem and Clear.
    if (m_bPrepared || !m_bHasItem)
        return;
    m_chart = PrepareTradeEstChart(m_trades, m_nCloses, m_fInvestment, m_dwStart, m_dwEnd);
    m_bPrepared = true;
    Redraw();
}

// Null removes the overlay. When the bars cannot be loaded or none lies in the period, the
// security is still remembered but m_closes stays empty, and DrawOverlay then draws neither line
// nor legend.
void CTradeSysEstWnd::SetSecurity(CSecurities* security)
{
    m_pOverlay = security;
    m_closes.clear();
    m_closeDays.clear();
    m_fMaxClose = m_fMinClose = 0;
    SHisDataList bars;
    if (security && GetProgramBarSource().LoadBars(*security, kDayPeriod, bars)) {
        SHisDataList kept;
        bars.CopyRangeByTime(kept, m_dwStart, m_dwEnd);
        const int count = kept.GetCount();
        if (count > 0) {
            // Start values beyond any close, so that the first bar sets both extremes.
            m_fMaxClose = -FLT_MAX;
            m_fMinClose = FLT_MAX;
            for (int i = 0; i < count; ++i) {
                const float c = kept.GetBar(i)->close;
                m_closes.push_back(c);
                // Only the start of the period is needed to count the day, so an overlay can be
                // loaded before PrepareStatistics has run.
                m_closeDays.push_back(TradeEstPeriodOf(STradeEstChart{m_dwStart}, kept.GetTimeAt(i)));
                m_fMaxClose = std::max(m_fMaxClose, c);
                m_fMinClose = std::min(m_fMinClose, c);
            }
        }
    }
    Redraw();
}

// For changes to the picture itself. Without dropping the kept image first, the paint would only
// show the old one again. The background is not erased, since the image fills the whole client
// area.
void CTradeSysEstWnd::Redraw()
{
    m_image.Invalidate();
    if (IsWindow())
        Invalidate(FALSE);
}

// Without a window a client area of 600 by 300 is assumed, so the geometry can still be worked
// out: the plot is then (40, 25) to (535, 285). The margins hold the value labels on both sides
// and the dates below. The distribution has no overlay legend, so its info line starts further
// left, at 50 instead of 150.
void CTradeSysEstWnd::Layout()
{
    m_rcClient = IsWindow() ? GetClientRect() : CRect(0, 0, 600, 300);
    const CRect& c = m_rcClient;
    m_rcChart = CRect(c.left + 40, c.top + 25, c.right - 65, c.bottom - 15);
    m_rcLegend = CRect(c.left + 50, c.top + 2, c.left + 140, c.top + 18);
    const int left = m_nMode == TRADE_EST_DISTRIBUTION ? m_rcChart.left + 10 : m_rcLegend.right + 10;
    m_rcInfo = CRect(left, c.top + 2, c.right - 2, c.top + 20);
}

void CTradeSysEstWnd::OnSize(UINT type, int cx, int cy)
{
    CWnd::OnSize(type, cx, cy);
    Layout();
    Redraw();
}

// Pixels per column: a one-percent bucket in the distribution, a period of the test otherwise.
// With a plot 495 wide and 100 periods it is 491 / 100 = 4.91. The 1.0 for an empty chart keeps
// HoverAt from dividing by zero.
double CTradeSysEstWnd::XScale() const
{
    if (m_nMode == TRADE_EST_DISTRIBUTION)
        return m_chart.halfRange > 0 ? double(m_rcChart.Width()) / (2.0 * m_chart.halfRange) : 1.0;
    return m_chart.periods > 0 ? double(m_rcChart.Width() - 4) / m_chart.periods : 1.0;
}

// The reverse of HoverAt. Aiming at the middle of the column keeps the truncated pixel inside it:
// at 4.91 pixels per column, column 10 gives 41 + 51.6, cut to 92, and (92 - 41) / 4.91 is 10
// again.
CPoint CTradeSysEstWnd::PointOfColumn(int column) const
{
    const double origin = m_nMode == TRADE_EST_DISTRIBUTION ? m_rcChart.left : m_rcChart.left + 1;
    return CPoint(int(origin + (column + 0.5) * XScale()), m_rcChart.top + m_rcChart.Height() / 2);
}

void CTradeSysEstWnd::SetHoverColumn(int column)
{
    // Most moves stay within a column and need no paint. Otherwise the kept image remains valid
    // and only the info rectangle is updated.
    if (column == m_nHover)
        return;
    m_nHover = column;
    if (IsWindow())
        InvalidateRect(&m_rcInfo, FALSE);
}

void CTradeSysEstWnd::HoverAt(CPoint point)
{
    // SetMode leaves the rectangles as they were, so they are worked out again before the hit
    // test.
    Layout();
    if (!m_bPrepared || !m_rcChart.PtInRect(point)) {
        SetHoverColumn(-1);
        return;
    }
    const double origin = m_nMode == TRADE_EST_DISTRIBUTION ? m_rcChart.left : m_rcChart.left + 1;
    // In the time charts the origin lies one pixel inside the plot, so the leftmost pixel would
    // give a negative column when columns are narrower than a pixel.
    SetHoverColumn(std::max(0, int((point.x - origin) / XScale())));
}

void CTradeSysEstWnd::OnMouseMove(UINT flags, CPoint point)
{
    CWnd::OnMouseMove(flags, point);
    HoverAt(point);
}

// The legend's rectangle answers even while no legend is drawn, which is how the first overlay is
// chosen. Cancelling, or choosing nothing, leaves the present overlay in place.
void CTradeSysEstWnd::OnLButtonDown(UINT flags, CPoint point)
{
    CWnd::OnLButtonDown(flags, point);
    if (!m_bHasItem || !m_rcLegend.PtInRect(point))
        return;
    CSelectSecuritiesDlg picker(TRUE, this);
    if (picker.DoModal() != IDOK)
        return;
    // The security chosen last wins; the first of the list is used only when there is none.
    CSecurities* chosen = picker.m_pLastChosen ? picker.m_pLastChosen
                                               : (picker.m_arrChosen.empty() ? nullptr : picker.m_arrChosen.front());
    if (chosen)
        SetSecurity(chosen);
}

void CTradeSysEstWnd::OnPaint()
{
    CPaintDC dc(this);
    Layout();
    if (m_rcClient.IsRectEmpty())
        return;
    m_image.Paint(dc, m_rcClient, [this](CDC& memory) { DrawImage(memory); });
    // The info line over the kept image: a hover updates this part alone.
    if (m_bHasItem)
        DrawInfoLine(dc);
}

void CTradeSysEstWnd::DrawImage(CDC& dc)
{
    dc.FillSolidRect(m_rcClient, GetSysColor(COLOR_BTNFACE));
    if (!m_bHasItem)
        return;
    dc.SelectStockObject(DEFAULT_GUI_FONT);
    dc.FillSolidRect(m_rcChart, kWhite);
    CPen frame(PS_SOLID, 1, kBlack);
    CPen* oldPen = dc.SelectObject(&frame);
    dc.SelectStockObject(NULL_BRUSH);
    dc.Rectangle(m_rcChart);
    // The pen is a local object, so the old one goes back before it is destroyed.
    dc.SelectObject(oldPen);
    dc.SetBkMode(TRANSPARENT);
    dc.SetTextColor(kBlack);
    if (!m_bPrepared)
        return;
    if (m_nMode == TRADE_EST_DISTRIBUTION) {
        DrawDistribution(dc);
        return;
    }
    // The overlay comes before the value axis both to lie beneath it and because each of the two
    // axis calls sets m_nBase for what follows it.
    DrawTimeAxis(dc);
    DrawOverlay(dc);
    DrawValueAxis(dc);
    if (m_nMode == TRADE_EST_PROFIT)
        DrawProfitLine(dc);
    else
        DrawReturns(dc);
}

// Bar heights are in trades per bucket, scaled so that the largest bucket ends four pixels below
// the top. With a plot 260 high and a largest bucket of 10, a bucket of 5 trades is 128 pixels
// high.
void CTradeSysEstWnd::DrawDistribution(CDC& dc)
{
    const STradeEstChart& c = m_chart;
    const double xs = XScale();
    const double ys = double(m_rcChart.Height() - 4) / c.largestBucket;
    for (int k = 0; k <= 4; ++k) {
        const int y = m_rcChart.top + m_rcChart.Height() * k / 5;
        // Five labels from the top down, the zero line having none: for a largest bucket of 10
        // they read 10, 8, 6, 4 and 2.
        dc.DrawText(Format("%.0f", c.largestBucket - k * c.largestBucket * 0.2),
                    CRect(m_rcChart.left - 40, y - 8, m_rcChart.left - 2, y + 8), DT_RIGHT | DT_VCENTER | DT_SINGLELINE);
        if (k > 0)
            DrawDotLine(&dc, m_rcChart.left, y, m_rcChart.right, 4, TRUE, kBlack);
    }
    dc.TextOut(m_rcChart.right + 20, m_rcChart.bottom, "(%)");
    CPen pen(PS_SOLID, 1, kBlack);
    CPen* oldPen = dc.SelectObject(&pen);
    int lastRight = INT_MIN;
    for (int b = 0; b <= 2 * c.halfRange; b += 10) {
        const int x = int(m_rcChart.left + b * xs);
        dc.MoveTo(x, m_rcChart.bottom);
        dc.LineTo(x, m_rcChart.bottom + 2);
        // Bucket halfRange stands for zero percent: with a halfRange of 50 the labels run from -50
        // to 50. A label that would touch the one before it is left out, while its tick stays.
        const std::string label = Format("%d", b - c.halfRange);
        const int w = dc.GetTextExtent(label).cx;
        if (x - w / 2 > lastRight && x + w / 2 <= m_rcClient.right) {
            dc.TextOut(x - w / 2, m_rcChart.bottom + 1, label);
            lastRight = x + w / 2 + 2;
        }
    }
    dc.SelectObject(oldPen);
    for (int b = 0; b < int(c.histogram.size()); ++b) {
        if (c.histogram[size_t(b)] == 0)
            continue;
        const int left = int(m_rcChart.left + b * xs);
        // Taking the right edge from the next bucket's left avoids gaps from rounding, and the
        // minimum of one pixel keeps a bucket visible when there are more buckets than pixels.
        const int right = std::max(left + 1, int(m_rcChart.left + (b + 1) * xs));
        const int top = int(m_rcChart.bottom - c.histogram[size_t(b)] * ys);
        dc.FillSolidRect(CRect(left, top, right, m_rcChart.bottom), b < c.halfRange ? kTradeEstDownColour : kTradeEstUpColour);
    }
}

void CTradeSysEstWnd::DrawTimeAxis(CDC& dc)
{
    const STradeEstChart& c = m_chart;
    // The base for DrawOverlay, which runs next.
    m_nBase = m_rcChart.bottom - 1;
    const double xs = XScale();
    const std::string first = DateText(c.start), last = DateText(c.end);
    const int firstW = dc.GetTextExtent(first).cx, lastW = dc.GetTextExtent(last).cx;
    dc.TextOut(m_rcChart.left - firstW / 2, m_rcChart.bottom + 1, first);
    const int lastLeft = m_rcChart.right - lastW / 2;
    dc.TextOut(lastLeft, m_rcChart.bottom + 1, last);
    // The first and last dates have priority: a year label is drawn only where it fits between
    // them and clear of the previous one. Its dotted line is drawn in either case.
    int lastRight = m_rcChart.left + firstW / 2 + 2;
    for (const STradeEstYearMark& mark : TradeEstYearMarks(c)) {
        const int x = int(m_rcChart.left + 1 + mark.period * xs);
        DrawDotLine(&dc, x, m_rcChart.top, m_rcChart.bottom, 4, FALSE, kBlack);
        const int w = dc.GetTextExtent(mark.label).cx;
        if (x - w / 2 > lastRight && x + w / 2 < lastLeft - 2) {
            dc.TextOut(x - w / 2, m_rcChart.bottom + 1, mark.label);
            lastRight = x + w / 2 + 2;
        }
    }
}

void CTradeSysEstWnd::DrawOverlay(CDC& dc)
{
    if (!m_pOverlay || m_closes.empty())
        return;
    // Each close at its own day of the time axis, so that the line lies
    // under the trades of the same days.
    const int count = int(m_closes.size());
    // Equal closes would give a span of zero; with the tiny span they all fall on the base line.
    // The line has its own scale, lowest close at the bottom and highest near the top, unrelated
    // to the value axis labels.
    const double span = std::max(m_fMaxClose - m_fMinClose, FLT_MIN);
    const double xs = XScale();
    const double ys = double(m_rcChart.Height() - 4) / span;
    std::vector<CPoint> points;
    points.reserve(size_t(count));
    for (int i = 0; i < count; ++i)
        points.emplace_back(int(m_rcChart.left + 1 + m_closeDays[size_t(i)] * xs),
                            int(m_nBase - (m_closes[size_t(i)] - m_fMinClose) * ys));
    CPen pen(PS_SOLID, 1, kCloseLine);
    CPen* oldPen = dc.SelectObject(&pen);
    dc.Polyline(points.data(), int(points.size()));
    dc.SelectObject(oldPen);
    dc.Draw3dRect(m_rcLegend, kWhite, kBlack);
    dc.DrawText(Format("叠加<%s>", m_pOverlay->GetCode().c_str()), m_rcLegend, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
}

// The scale is symmetric about zero, so a chart with gains alone still has its zero line in the
// middle. Both sides label the same five lines: percent on the left, money on the right. With m at
// 20 the left reads -20 to +20 in steps of 10. Both largest values belong to the current mode, and
// m has to be above zero.
void CTradeSysEstWnd::DrawValueAxis(CDC& dc)
{
    const STradeEstChart& c = m_chart;
    const double m = m_nMode == TRADE_EST_RETURNS ? c.largestReturn : c.largestCumulativeReturn;
    const double p = m_nMode == TRADE_EST_RETURNS ? c.largestProfit : c.largestCumulativeProfit;
    // DrawProfitLine and DrawReturns measure from this base, so it must be set before them and
    // their scale must stay the same as here.
    m_nBase = m_rcChart.bottom - 3;
    const double ys = double(m_rcChart.Height() - 4) / (2 * m);
    for (int k = -2; k <= 2; ++k) {
        const double v = k * m * 0.5;
        const int y = int(m_nBase - (v + m) * ys);
        if (k == 0) {
            CPen pen(PS_SOLID, 1, kBlack);
            CPen* oldPen = dc.SelectObject(&pen);
            dc.MoveTo(m_rcChart.left, y);
            dc.LineTo(m_rcChart.right, y);
            dc.SelectObject(oldPen);
        } else {
            DrawDotLine(&dc, m_rcChart.left, y, m_rcChart.right, 4, TRUE, kBlack);
        }
        dc.DrawText(Format("%+.1f%%", v), CRect(m_rcClient.left, y - 8, m_rcChart.left - 2, y + 8),
                    DT_RIGHT | DT_VCENTER | DT_SINGLELINE);
        dc.DrawText(Format("%+.2f", k * p * 0.5), CRect(m_rcChart.right + 2, y - 8, m_rcClient.right, y + 8),
                    DT_LEFT | DT_VCENTER | DT_SINGLELINE);
    }
}

// Joins one cumulative value per period. The colour changes when the line leaves or crosses zero
// and holds while it returns to it: from 3 to 0 keeps the up colour, from 0 to -2 takes the down
// colour. Until the first such change it is black.
void CTradeSysEstWnd::DrawProfitLine(CDC& dc)
{
    const STradeEstChart& c = m_chart;
    if (c.closes == 0 || c.cumulative.empty())
        return;
    const double largest = c.largestCumulativeProfit;
    const double ys = double(m_rcChart.Height() - 4) / (2 * largest);
    const double xs = XScale();
    auto yOf = [&](float v) { return int(m_nBase - (v + largest) * ys); };
    COLORREF colour = kBlack;
    CPoint from(m_rcChart.left + 1, yOf(c.cumulative[0]));
    float before = c.cumulative[0];
    for (size_t i = 1; i < c.cumulative.size(); ++i) {
        const float v = c.cumulative[i];
        if (v > 0 && before <= 0)
            colour = kTradeEstUpColour;
        else if (v < 0 && before >= 0)
            colour = kTradeEstDownColour;
        const CPoint to(int(m_rcChart.left + 1 + i * xs), yOf(v));
        CPen pen(PS_SOLID, 1, colour);
        CPen* oldPen = dc.SelectObject(&pen);
        dc.MoveTo(from);
        dc.LineTo(to);
        dc.SelectObject(oldPen);
        from = to;
        before = v;
    }
}

// One small square per closing trade, at the period given by the same index in periodOf. Trades of
// one period share their x, and a later one covers an earlier one at the same height.
void CTradeSysEstWnd::DrawReturns(CDC& dc)
{
    const STradeEstChart& c = m_chart;
    const double m = c.largestReturn;
    const double ys = double(m_rcChart.Height() - 4) / (2 * m);
    const double xs = XScale();
    for (size_t i = 0; i < c.returns.size(); ++i) {
        const float r = c.returns[i];
        const int x = int(m_rcChart.left + 1 + c.periodOf[i] * xs);
        const int y = int(m_nBase - (r + m) * ys);
        const COLORREF outline = r > 0 ? kTradeEstUpColour : r < 0 ? kTradeEstDownColour : kBlack;
        // Filled first, so that grid and overlay lines do not show through the square.
        dc.FillSolidRect(CRect(x - 2, y - 2, x + 2, y + 2), kWhite);
        CPen pen(PS_SOLID, 1, outline);
        CPen* oldPen = dc.SelectObject(&pen);
        dc.SelectStockObject(NULL_BRUSH);
        dc.Rectangle(x - 2, y - 2, x + 2, y + 2);
        dc.SelectObject(oldPen);
    }
}

void CTradeSysEstWnd::DrawInfoLine(CDC& dc)
{
    // The text is drawn transparently, so the strip is filled first.
    dc.FillSolidRect(m_rcInfo, GetSysColor(COLOR_BTNFACE));
    dc.SelectStockObject(DEFAULT_GUI_FONT);
    dc.SetBkMode(TRANSPARENT);
    const STradeEstInfo info = Info();
    dc.SetTextColor(info.colour);
    dc.DrawText(info.text, m_rcInfo, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
}
