/*
 * Draws a locate analysis as three stacked charts, for price change, indicator and condition hits
 * around the located day, each with a text panel at its right. SetResult and a resize make
 * RenderCells paint the backgrounds and the bucket cells into an image; paintEvent copies that
 * image and adds axes, curves, cursor and panels. Painting and mouse handling share ComputeLayout,
 * so a click finds the column that was drawn there. The 2n+1 columns run from n days before the
 * located day to n days after it. A result must not change while it is shown, since the image is
 * not rebuilt for that.
 */
#include "analysis/ui/LocateChartView.h"

#include "analysis/LocateAnaObj.h"
#include "platform/gui/QtConvert.h"
#include "platform/text/Format.h"

#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

const QColor kPriceBack(0xC0, 0xC0, 0xDC);     // COLORREF 0xDCC0C0
const QColor kStatisticsBack(0xDC, 0xDC, 0xFF); // COLORREF 0xFFDCDC
const QColor kCursor(0x6B, 0x6B, 0x6B);
// In the order of the fields in m_fColumnStats, because PaintPanels uses one index for both.
const char* const kStatNames[] = {"平均值", "标准差", "最大值", "最小值", "最多点值"};

// Yellow for high shades, red for low ones: shade 0 gives green 35 and shade 220 gives 255. The
// mask keeps the value inside the 0 to 255 that QColor accepts.
QColor CellColour(int shade)
{
    return QColor(255, (shade + 35) & 0xFF, 0);
}

// Empty when the condition has no formula.
std::string Text(const CLocateAnaObj& obj, const CCondition& c)
{
    std::string out;
    if (obj.FormulaOf(c))
        c.GetDescription(out, false, true);
    return out;
}

} // namespace

CLocateChartView::CLocateChartView(QWidget* parent) : QWidget(parent)
{
    // Qt then does not clear the background before a paint, which works because the cell image
    // covers the whole widget.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::ClickFocus);
    setMinimumSize(360, 300);
}

int CLocateChartView::Columns() const
{
    return m_result ? 2 * m_result->m_nDays + 1 : 0;
}

// Takes a share in the result, so it stays alive while shown. The curves of the earlier selected
// point are cleared, as they belong to the old result's columns, and the cursor goes back to the
// located day, column n.
void CLocateChartView::SetResult(std::shared_ptr<const CLocateAnaObj> result)
{
    m_result = std::move(result);
    m_price.clear();
    m_indicator.clear();
    m_flags.clear();
    m_nCursor = m_result ? m_result->m_nDays : 0;
    RenderCells();
    update();
}

void CLocateChartView::SetSelectedCurves(std::vector<float> price, std::vector<float> indicator, std::vector<int> flags)
{
    m_price = std::move(price);
    m_indicator = std::move(indicator);
    m_flags = std::move(flags);
    update();
}

// Returns whether the cursor moved: false without a completed result and at either edge.
bool CLocateChartView::MoveCursor(int delta)
{
    if (!m_result || !m_result->m_bCalculated)
        return false;
    const int column = std::clamp(m_nCursor + delta, 0, Columns() - 1);
    if (column == m_nCursor)
        return false;
    m_nCursor = column;
    update();
    return true;
}

void CLocateChartView::SetCursorColumn(int column)
{
    // With no result there are 0 columns; the inner max keeps the upper bound at 0, since
    // std::clamp needs bounds in order.
    m_nCursor = std::clamp(column, 0, std::max(0, Columns() - 1));
    update();
}

// Derives the whole geometry from the widget size and the column count, with nothing cached. The
// axis width and the column width are taken from the price plot and serve the three charts, so
// that a day stands at the same x in each.
CLocateChartView::Layout CLocateChartView::ComputeLayout() const
{
    Layout l;
    const QRect all = rect().adjusted(1, 1, -1, -1);
    const int h = all.height();
    // Half the height for prices and a quarter for the indicator; the last chart takes the
    // remainder, so no pixel row is lost to rounding. A height of 303 gives 151, 75 and 77.
    const int heights[3] = {h / 2, h / 4, h - h / 2 - h / 4};
    int top = all.top();
    for (int k = 0; k < 3; ++k) {
        l.charts[k] = QRect(all.left(), top, all.width(), heights[k]);
        top += heights[k];
        const int panel = all.width() / 3;
        // Room for the title above and the day labels below.
        l.plots[k] = QRect(all.left(), l.charts[k].top() + 18, all.width() - panel, heights[k] - 18 - (k == 0 ? 16 : 4));
        l.panels[k] = QRect(all.left() + all.width() - panel, l.charts[k].top(), panel, heights[k]);
    }
    // A strip at the right of the plot is kept for the value labels. With a plot 400 pixels wide
    // it is 57, and n = 10 leaves (400 - 57 - 1) / 21, about 16.3 pixels a column.
    l.axisWidth = l.plots[0].width() / 7;
    const int columns = std::max(1, Columns());
    l.columnWidth = double(l.plots[0].width() - l.axisWidth - 1) / columns;
    return l;
}

// The centre of the column, where curve points and the cursor line are placed.
double CLocateChartView::ColumnX(const Layout& l, int c) const
{
    return l.plots[0].left() + l.columnWidth * (c + 0.5);
}

int CLocateChartView::ChartAt(QPoint p) const
{
    const Layout l = ComputeLayout();
    for (int k = 0; k < 3; ++k)
        if (l.charts[k].contains(p))
            return k;
    return -1;
}

void CLocateChartView::resizeEvent(QResizeEvent*)
{
    RenderCells();
}

// Paints the part that depends on the result and the size but not on the cursor or the selected
// point, so moving the cursor does not repaint every bucket.
void CLocateChartView::RenderCells()
{
    // At least 1 by 1, because a QPainter cannot draw on an empty image.
    m_cells = QImage(size().expandedTo(QSize(1, 1)), QImage::Format_RGB32);
    m_cells.fill(palette().color(QPalette::Button));
    QPainter p(&m_cells);
    const Layout l = ComputeLayout();
    const CLocateAnaObj* obj = m_result.get();
    const bool has[3] = {obj && obj->FormulaOf(obj->m_locateCondition), obj && obj->FormulaOf(obj->m_indicatorCondition),
                         obj && obj->FormulaOf(obj->m_secondCondition)};
    // The price chart has its background even with no condition set; the other two are coloured
    // once their condition has a formula.
    for (int k = 0; k < 3; ++k)
        if (has[k] || k == 0)
            p.fillRect(l.charts[k], k == 0 ? kPriceBack : kStatisticsBack);
    p.setPen(Qt::black);
    for (int k = 1; k < 3; ++k)
        p.drawLine(l.charts[k].topLeft(), l.charts[k].topRight());
    p.drawRect(rect().adjusted(0, 0, -1, -1));
    if (!obj || !obj->m_bCalculated)
        return;
    const int columns = Columns();
    const LocateStatBlock* blocks[2] = {&obj->m_priceBlock, &obj->m_indicatorBlock};
    const int32_t done[2] = {obj->m_bPriceDone, obj->m_bIndicatorDone};
    for (int k = 0; k < 2; ++k) {
        if (!done[k])
            continue;
        const QRect& plot = l.plots[k];
        // A bucket is a hundredth of the plot height, with bucket 0 at the bottom.
        const double bucketHeight = plot.height() * 0.01;
        for (int c = 0; c < columns; ++c)
            for (int b = 0; b < kLocateBuckets; ++b) {
                // The blocks are stored bucket by bucket, one entry per column: with 21 columns,
                // bucket 2 of column 5 is entry 47. Empty buckets are skipped and show the
                // background.
                const int at = b * columns + c;
                if (!blocks[k]->m_nBucketCounts[at])
                    continue;
                const QRectF cell(plot.left() + l.columnWidth * c, plot.bottom() - bucketHeight * (b + 1), l.columnWidth,
                                  bucketHeight);
                p.fillRect(cell, CellColour(blocks[k]->m_wBucketShades[at]));
            }
    }
}

void CLocateChartView::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    // Covers a paint that comes before the image has been made for the current size.
    if (m_cells.size() != size())
        RenderCells();
    p.drawImage(0, 0, m_cells);
    const CLocateAnaObj* obj = m_result.get();
    if (!obj || !obj->FormulaOf(obj->m_locateCondition))
        return;
    const Layout l = ComputeLayout();
    const int n = obj->m_nDays, columns = Columns();
    p.setPen(Qt::blue);
    p.drawText(l.charts[0].adjusted(4, 2, 0, 0), Qt::AlignLeft | Qt::AlignTop,
               ToQString(Format("定位条件:%s", Text(*obj, obj->m_locateCondition).c_str())));
    const CCondition* others[2] = {&obj->m_indicatorCondition, &obj->m_secondCondition};
    for (int k = 1; k < 3; ++k)
        if (obj->FormulaOf(*others[k - 1])) {
            p.setPen(Qt::black);
            p.drawText(l.charts[k].adjusted(4, 2, 0, 0), Qt::AlignLeft | Qt::AlignTop,
                       ToQString(Format("统计:%s", Text(*obj, *others[k - 1]).c_str())));
        }
    if (!obj->m_bCalculated)
        return;

    // Value and day axes of the price chart.
    const auto valueY = [&](const QRect& plot, const LocateStatBlock& b, double v) {
        return plot.bottom() - (v - b.m_fMin) / (b.m_fMax - b.m_fMin) * plot.height();
    };
    const QRect& price = l.plots[0];
    const int axisX = price.right() - l.axisWidth;
    const LocateStatBlock& pb = obj->m_priceBlock;
    if (obj->m_bPriceDone && pb.m_fMax > pb.m_fMin) {
        p.setPen(Qt::black);
        p.drawLine(axisX, price.top(), axisX, price.bottom());
        // Allows two text lines per label: a plot 200 pixels high with a 16 pixel font has room
        // for 6.
        const int fit = std::max(1, price.height() / (2 * fontMetrics().height()));
        // Rounds the step up to 1, 2, 5 or 10 times a power of ten. A range of 80 with room for 6
        // gives 13.3, which becomes 1.33 at scale 10 and ends as 20. The smallest step is 1, which
        // suits the whole percents printed below.
        double step = (pb.m_fMax - pb.m_fMin) / fit;
        double scale = 1;
        while (step >= 10) {
            step /= 10;
            scale *= 10;
        }
        step = (step > 5 ? 10 : step > 2 ? 5 : step > 1 ? 2 : 1) * scale;
        // Starts at the first multiple of the step inside the range: a minimum of -17 with step 5
        // starts at -15.
        for (double v = std::ceil(pb.m_fMin / step) * step; v <= pb.m_fMax; v += step) {
            const int y = int(valueY(price, pb, v));
            p.drawLine(axisX, y, axisX + 3, y);
            p.drawText(QRect(axisX + 4, y - 8, l.axisWidth - 4, 16), Qt::AlignRight | Qt::AlignVCenter,
                       ToQString(Format("%d%%", int(std::lround(v)))));
        }
        // Day labels stand at least 5 days apart. n = 10 gives step 5 and two labels a side, from
        // -10 to 10; n = 30 gives step 7 and four a side, from -28 to 28. For n = 3 the labels at
        // -5 and 5 fall outside the columns and are skipped, leaving 0.
        const int s = n / 4 >= 5 ? n / 4 : 5, m = n / 4 >= 5 ? 4 : std::max(1, n / 5);
        for (int k = -m; k <= m; ++k) {
            const int c = n + k * s;
            if (c < 0 || c >= columns)
                continue;
            p.drawText(QRectF(ColumnX(l, c) - 20, price.bottom() + 1, 40, 14), Qt::AlignCenter,
                       ToQString(Format("%d", k * s)));
        }
        // Mean, band and mode lines.
        const auto line = [&](int field, const QColor& colour) {
            p.setPen(QPen(colour, 1));
            for (int c = 1; c < columns; ++c)
                p.drawLine(QPointF(ColumnX(l, c - 1), valueY(price, pb, pb.m_fColumnStats[c - 1][field])),
                           QPointF(ColumnX(l, c), valueY(price, pb, pb.m_fColumnStats[c][field])));
        };
        if (m_bMeanLine)
            line(LOCATE_STAT_MEAN, Qt::blue);
        if (m_bBandLines) {
            line(LOCATE_STAT_MAX, Qt::darkGreen);
            line(LOCATE_STAT_MIN, Qt::darkGreen);
        }
        if (m_bModeLine)
            line(LOCATE_STAT_MODE_VALUE, Qt::yellow);
        // The located day itself.
        p.setPen(QPen(Qt::red, 1, Qt::DotLine));
        p.drawLine(QPointF(ColumnX(l, n), price.top()), QPointF(ColumnX(l, n), price.bottom()));
        p.setPen(QPen(Qt::blue, 2));
        // A segment needs a value at both ends, so days without a bar leave a gap. With no point
        // selected the curve is empty and nothing is drawn.
        for (size_t c = 1; c < m_price.size() && int(c) < columns; ++c)
            if (m_price[c - 1] != kLocateNoValue && m_price[c] != kLocateNoValue)
                p.drawLine(QPointF(ColumnX(l, int(c) - 1), valueY(price, pb, m_price[c - 1])),
                           QPointF(ColumnX(l, int(c)), valueY(price, pb, m_price[c])));
    }
    const LocateStatBlock& ib = obj->m_indicatorBlock;
    if (obj->m_bIndicatorDone && ib.m_fMax > ib.m_fMin) {
        const QRect& plot = l.plots[1];
        p.setPen(Qt::black);
        const int fit = std::max(1, plot.height() / (2 * fontMetrics().height()));
        for (int k = 0; k <= fit; ++k) {
            // Divides the range evenly without rounding the steps: 1.0 to 3.0 with fit 4 is
            // labelled 1.0, 1.5, 2.0, 2.5 and 3.0.
            const double v = ib.m_fMin + (ib.m_fMax - ib.m_fMin) * k / fit;
            const int y = int(valueY(plot, ib, v));
            p.drawText(QRect(axisX + 4, y - 8, l.axisWidth - 4, 16), Qt::AlignRight | Qt::AlignVCenter,
                       ToQString(Format("%.1f", v)));
        }
        p.setPen(QPen(Qt::blue, 2));
        for (size_t c = 1; c < m_indicator.size() && int(c) < columns; ++c)
            if (m_indicator[c - 1] != kLocateNoValue && m_indicator[c] != kLocateNoValue)
                p.drawLine(QPointF(ColumnX(l, int(c) - 1), valueY(plot, ib, m_indicator[c - 1])),
                           QPointF(ColumnX(l, int(c)), valueY(plot, ib, m_indicator[c])));
    }
    if (obj->m_bConditionDone) {
        const QRect& plot = l.plots[2];
        // No hit at all: a flat curve at 0.
        const double top = obj->m_fMaxRatio > 0 ? obj->m_fMaxRatio : 1;
        const auto y = [&](double r) { return plot.bottom() - r / top * plot.height(); };
        p.setPen(Qt::black);
        const int fit = std::max(1, plot.height() / (2 * fontMetrics().height()));
        for (int k = 0; k <= fit; ++k) {
            // Uses the true maximum, not the 1 put in its place above, so without any hit the
            // labels read 0.0%.
            const double r = obj->m_fMaxRatio * k / fit;
            p.drawText(QRect(axisX + 4, int(y(r)) - 8, l.axisWidth - 4, 16), Qt::AlignRight | Qt::AlignVCenter,
                       ToQString(Format("%.1f%%", r * 100)));
        }
        p.setPen(QPen(Qt::darkBlue, 2));
        for (int c = 1; c < columns; ++c)
            p.drawLine(QPointF(ColumnX(l, c - 1), y(obj->m_fCondRatios[c - 1])),
                       QPointF(ColumnX(l, c), y(obj->m_fCondRatios[c])));
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::red);
        // Dots on the ratio curve mark the days on which the condition held for the selected point
        // itself.
        for (size_t c = 0; c < m_flags.size() && int(c) < columns; ++c)
            if (m_flags[c])
                p.drawEllipse(QPointF(ColumnX(l, int(c)), y(obj->m_fCondRatios[c])), 3, 3);
        p.setBrush(Qt::NoBrush);
    }
    // The cursor column over everything.
    p.setPen(QPen(kCursor, 1));
    const double x = ColumnX(l, m_nCursor);
    p.drawLine(QPointF(x, 1), QPointF(x, height() - 2));
    PaintPanels(p, l);
}

// Fills the panels with the numbers of the cursor's column. It is called from paintEvent after the
// check for a completed run, so m_result is set; a panel whose statistic was not calculated is
// left as it is.
void CLocateChartView::PaintPanels(QPainter& p, const Layout& l) const
{
    const CLocateAnaObj& obj = *m_result;
    const int n = obj.m_nDays, c = m_nCursor, columns = Columns();
    const int line = fontMetrics().height() + 2;
    const auto rows = [&](const QRect& panel, const LocateStatBlock& b, int count, const std::string& head,
                          const std::string& name) {
        p.fillRect(panel.adjusted(1, 1, -1, -1), Qt::white);
        p.setPen(Qt::black);
        int y = panel.top() + 2;
        // Writes label and value on one line and moves y down, so the order of the calls is the
        // order on screen and y ends where the bars may begin.
        const auto row = [&](const std::string& label, const std::string& value) {
            p.drawText(QRect(panel.left() + 6, y, panel.width() - 12, line), Qt::AlignLeft | Qt::AlignVCenter,
                       ToQString(label));
            p.drawText(QRect(panel.left() + 6, y, panel.width() - 12, line), Qt::AlignRight | Qt::AlignVCenter,
                       ToQString(value));
            y += line;
        };
        if (!head.empty())
            row(head, "");
        row(name, "");
        row(std::string("数量"), Format("%d", int(b.m_nValidCounts[c])));
        for (int k = 0; k < count; ++k)
            row(kStatNames[k], Format("%.2f", double(b.m_fColumnStats[c][k])));
        // The column's buckets, longer with more values.
        const int room = panel.bottom() - y - 4;
        if (room <= 0)
            return;
        const int largest = std::max(1, b.m_nLargestCount);
        for (int bucket = 0; bucket < kLocateBuckets; ++bucket) {
            const uint32_t k = b.m_nBucketCounts[bucket * columns + c];
            if (!k)
                continue;
            const int yy = panel.bottom() - 2 - bucket * room / kLocateBuckets;
            // Lengths are relative to the largest count of the block, so columns can be compared
            // while the cursor moves: 5 values against a largest of 20 fill a quarter of the
            // width. The 64-bit product cannot overflow, and the max below keeps rare buckets
            // visible.
            const int length = int(int64_t(k) * (panel.width() - 12) / largest);
            p.setPen(CellColour(b.m_wBucketShades[bucket * columns + c]));
            p.drawLine(panel.left() + 6, yy, panel.left() + 6 + std::max(1, length), yy);
        }
    };
    if (obj.m_bPriceDone) {
        // With n = 10, column 10 is the located day itself and column 7 reads 定位点前第3天统计.
        const std::string head = c == n ? std::string("定位点当天统计")
                                        : Format("定位点%s第%d天统计", c < n ? "前" : "后", std::abs(c - n));
        rows(l.panels[0], obj.m_priceBlock, 5, head, std::string("行情分布图"));
    }
    // Four rows here, so the last name, 最多点值, appears in the price panel alone.
    if (obj.m_bIndicatorDone)
        rows(l.panels[1], obj.m_indicatorBlock, 4, "", std::string("指标分布图"));
    if (obj.m_bConditionDone) {
        const QRect& panel = l.panels[2];
        p.fillRect(panel.adjusted(1, 1, -1, -1), Qt::white);
        p.setPen(Qt::black);
        p.drawText(QRect(panel.left() + 6, panel.top() + 2, panel.width() - 12, line), Qt::AlignLeft,
                   ToQString(std::string("条件分布图")));
        // Relative to the best column, unlike the axis, which shows the ratio itself: a ratio of
        // 0.2 with a maximum of 0.5 fills 40% of the gauge and prints 40.00%.
        const double share = obj.m_fMaxRatio > 0 ? obj.m_fCondRatios[c] / obj.m_fMaxRatio : 0;
        const QRect gauge(panel.left() + 6, panel.top() + 4 + line, panel.width() - 12, 16);
        p.drawRect(gauge);
        p.fillRect(QRect(gauge.left() + 1, gauge.top() + 1, int((gauge.width() - 1) * share), 15), Qt::blue);
        p.drawText(gauge.translated(0, 18), Qt::AlignCenter, ToQString(Format("%.2f%%", share * 100)));
    }
}

void CLocateChartView::ColumnFromX(int x)
{
    const Layout l = ComputeLayout();
    const double first = ColumnX(l, 0);
    // Positions right of the last column lie on the value axis or a panel and leave the cursor
    // where it is.
    if (x > ColumnX(l, Columns() - 1) + l.columnWidth / 2)
        return;
    // Adding half a column moves the origin from the centre of column 0 to its left edge before
    // dividing: with columns 16 wide and the first centre at 9, x = 20 gives 19 / 16, column 1.
    SetCursorColumn(int((x - first + l.columnWidth / 2) / l.columnWidth));
}

void CLocateChartView::mousePressEvent(QMouseEvent* e)
{
    if (e->button() == Qt::LeftButton && m_result && m_result->m_bCalculated && ChartAt(e->pos()) >= 0)
        ColumnFromX(e->pos().x());
    QWidget::mousePressEvent(e);
}

void CLocateChartView::mouseMoveEvent(QMouseEvent* e)
{
    // Held outside the charts, the column stays at the nearest edge.
    if ((e->buttons() & Qt::LeftButton) && m_result && m_result->m_bCalculated) {
        const Layout l = ComputeLayout();
        // Limited to the centres of the first and last columns, so a drag over the panels still
        // selects the last column instead of being ignored by ColumnFromX.
        const int x = std::clamp(e->pos().x(), int(ColumnX(l, 0)), int(ColumnX(l, Columns() - 1)));
        ColumnFromX(x);
    }
}
