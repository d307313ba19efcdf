/*
 * Draws a forecast grid in layers: coloured cells and zero-line dots first, then each day's marks
 * over them. A standalone design also gets a background, a percent scale, the selected point's
 * path and a frame. CForecastChartDrawing runs the same routine on a private copy with the
 * standalone flag off and keeps the result as an image, so a repaint at an unchanged size only
 * copies pixels. ChartForecastOf() hands the design's figures and a drawing to the chart.
 */
#include "analysis/ui/ForecastPainter.h"

#include "chartwindows/ui/ChartMarks.h"
#include "platform/gui/Dc.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

const QColor kZeroLine(0, 0, 160);   // the 0 % dots and the median marks
const QColor kBand(0, 128, 0);
const QColor kFrequent(160, 0, 160);

void PointMark(QPainter& p, double x, double y, const QColor& c)
{
    p.fillRect(QRectF(x - 2, y - 2, 4, 4), c);
}

} // namespace

void DrawForecast(QPainter& p, const CForecastObj& d, const QRect& rect)
{
    QRect plot = rect;
    if (d.m_bStandalone) {
        p.fillRect(rect, QColor(240, 240, 240));
        plot.setRight(rect.right() - 50);
    }
    const int rows = d.m_nRows, length = std::clamp(int(d.m_nLength), 1, kForecastMaxDays);
    // A standalone background is already painted here but the frame is not, so CForecastPreview
    // draws its own frame for a design without rows. The step is a divisor below.
    if (rows < 1 || d.m_nStep < 1)
        return;
    const double w = double(plot.width() - 2) / length, h = double(plot.height() - 2) / rows;
    const double left = plot.left() + 1, bottom = plot.bottom() - 1;
    const auto X = [&](double k) { return left + (k + 0.5) * w; };
    const auto Y = [&](double r) { return bottom - r * h; };
    // Agrees with Y() at row boundaries: with a bottom of -20, a step of 2 and h = 5, 0 % lies 20
    // * 5 / 2 = 50 pixels up, the same as Y(10).
    const auto YOfPercent = [&](double pct) { return bottom - (pct - d.m_nBottomPercent) * h / d.m_nStep; };
    const double zeroY = YOfPercent(0);
    if (d.m_bStandalone) {
        // The scale: a label every 10 points (20 beyond 100 rows).
        p.setPen(Qt::black);
        p.drawLine(plot.right(), plot.top(), plot.right(), plot.bottom());
        const int interval = rows > 100 ? 20 : 10;
        const int textHeight = p.fontMetrics().height();
        for (int r = 0; r < rows; ++r) {
            const int pct = d.m_nStep * r + d.m_nBottomPercent;
            if (pct % interval)
                continue;
            const int y = int(Y(r));
            const int x = int(plot.right() + w / 2);
            p.drawLine(x, y, x + 5, y);
            // Near the lower edge the tick stays but its text is left out, as it would reach below
            // the plot.
            if (plot.bottom() - y > textHeight)
                p.drawText(QRect(x + 10, y - textHeight / 2, 40, textHeight), Qt::AlignLeft | Qt::AlignVCenter,
                           QString::asprintf("%+d%%", pct));
        }
    }
    for (int k = 0; k < length; ++k) {
        if (k < d.m_nLongest)
            for (int r = 0; r < rows; ++r) {
                const int level = d.Cell(r, k);
                if (level <= 0)
                    continue;
                // Y(r) is the row's lower edge, so the cell starts one row height above it. The
                // minimum of one pixel keeps cells visible when days or rows outnumber the pixels.
                const double top = Y(r) + 1 - h;
                p.fillRect(QRectF(X(k), top, std::max(1.0, w), std::max(1.0, h)), QColor(255, (level + 35) % 256, 0));
            }
        p.fillRect(QRectF(X(k) + w / 2, zeroY, 1, 1), kZeroLine);
    }
    for (int k = 0; k < d.m_nLongest && k < length; ++k) {
        // A value outside the grid is marked on its edge row: with 30 rows, 35 becomes 29 and -1
        // becomes 0.
        const auto rowOf = [&](int line) { return std::clamp(int(d.DayLine(line, k)), 0, rows - 1); };
        if (d.m_bShowFrequent)
            PointMark(p, X(k), Y(rowOf(3)), kFrequent);
        if (d.m_bShowMedian)
            PointMark(p, X(k), Y(rowOf(0)), kZeroLine);
        if (d.m_bShowBand) {
            PointMark(p, X(k), Y(rowOf(1)), kBand);
            PointMark(p, X(k), Y(rowOf(2)), kBand);
        }
    }
    if (!d.m_bStandalone)
        return;
    if (d.m_nSelected >= 0 && size_t(d.m_nSelected) < d.m_arrPoints.size()) {
        const SForecastPoint& pt = d.m_arrPoints[size_t(d.m_nSelected)];
        p.setPen(QPen(kZeroLine, 1));
        QPointF from(X(0), zeroY);
        // The path starts on the zero line in the first day's column. A base of 10 and a close of
        // 10.5 give +5 %; a base of zero or less draws no path, which also avoids the division.
        for (uint32_t j = 0; j < pt.days && j < uint32_t(kForecastMaxDays) && pt.base > 0; ++j) {
            const QPointF to(X(j), YOfPercent((pt.closes[j] - pt.base) / pt.base * 100.0));
            p.drawLine(from, to);
            from = to;
        }
    }
    p.setPen(Qt::black);
    // Without this a brush set on the painter would fill the frame's rectangle over the finished
    // picture.
    p.setBrush(Qt::NoBrush);
    p.drawRect(rect.adjusted(0, 0, -1, -1));
}

CForecastChartDrawing::CForecastChartDrawing(const CForecastObj& design)
{
    auto copy = std::make_shared<CForecastObj>();
    copy->CopyFrom(design);
    // Must be cleared before the copy becomes const; it also makes DrawForecast() return before it
    // reads the points.
    copy->m_bStandalone = FALSE;
    m_design = std::move(copy);
}

std::unique_ptr<IPriceForecast> CForecastChartDrawing::Clone() const
{
    // The clone shares the immutable design and takes over the cached image, so it need not render
    // again at the same size.
    auto c = std::make_unique<CForecastChartDrawing>(*this);
    return c;
}

void CForecastChartDrawing::Draw(CDC* dc, const CRect& band)
{
    QPainter* painter = dc ? dc->GetPainter() : nullptr;
    if (!painter || band.Width() <= 0 || band.Height() <= 0)
        return;
    const QSize size(band.Width(), band.Height());
    // The position is not part of the test, so a moved band reuses the image. ResetDisplay()
    // leaves an image of size zero, which cannot match the positive size checked above.
    if (m_cache.size() != size) {
        m_cache = QImage(size, QImage::Format_ARGB32_Premultiplied);
        m_cache.fill(Qt::transparent);
        QPainter p(&m_cache);
        DrawForecast(p, *m_design, QRect(QPoint(0, 0), size));
        ++m_nImagesMade;
    }
    painter->drawImage(QPoint(band.left, band.top), m_cache);
}

SForecastDesign ChartForecastOf(const CForecastObj& design, const IPriceForecast* drawing)
{
    SForecastDesign out;
    // A grid with rows but no points still counts as one result; without rows the count is 0.
    out.resultCount = design.m_nRows > 0 ? std::max(1, int(design.m_arrPoints.size())) : 0;
    out.length = design.m_nLength;
    out.upperPercent = float(design.m_nTopPercent);
    out.lowerPercent = float(design.m_nBottomPercent);
    out.widthPercent = float(design.m_nStep);
    out.drawing = drawing;
    return out;
}
