/*
 * Paints a pattern either as candles with volume or as a trend line, and lets the user drag the
 * trend's points. DrawPattern and DrawPatternTrend draw a plain picture into a given rectangle;
 * the widget draws its trend from m_layout, which holds the screen geometry and the drag state.
 * Relayout derives that geometry from the pattern and the widget size, so it has to run after
 * either changes. Mouse events feed the layout, and onChanged tells the owner when a drag has
 * altered the pattern.
 */
#include "screening/ui/PatternEditorWidget.h"

#include "marketdata/BarList.h"
#include "platform/gui/QtConvert.h"
#include "platform/text/Format.h"
#include "screening/PatternMatch.h"
#include "securities/Securities.h"

#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

namespace {

const QColor kBackground(0, 0, 0);
const QColor kFrame(160, 0, 0);
const QColor kDotted(96, 96, 96);
const QColor kLabel(192, 192, 192);
const QColor kLine(255, 255, 0);
const QColor kMarker(255, 255, 255);
const QColor kRise(255, 60, 60);
const QColor kFall(0, 230, 230);

} // namespace

// Scans the bars once for the price range and highest volume, then draws each bar scaled to them.
// With no security or no bars only the empty frame appears, which also protects the GetBar(0)
// calls and the division by count.
void CPatternBarsDrawing::Draw(QPainter& painter, const QRect& rect, const CPatternMatch& pattern)
{
    painter.fillRect(rect, kBackground);
    painter.setPen(kFrame);
    painter.drawRect(rect.adjusted(0, 0, -1, -1));
    const int count = pattern.BarCount();
    if (!pattern.m_pSecurity || count < 1)
        return;
    const QFontMetrics metrics(painter.font());
    const int caption = metrics.height() + 4;
    // Prices take three quarters of the height under the caption, less a gap. In a rectangle 200
    // high at top 0 with a caption of 20, price covers rows 20 to 150 and volume 156 to 196.
    const QRect price(rect.left() + 4, rect.top() + caption, rect.width() - 8, (rect.height() - caption) * 3 / 4 - 4);
    const QRect volume(rect.left() + 4, price.bottom() + 6, rect.width() - 8, rect.bottom() - price.bottom() - 8);
    float low = pattern.m_pBars->GetBar(0)->low, high = pattern.m_pBars->GetBar(0)->high, most = 0;
    for (int i = 0; i < count; ++i) {
        const SHisData& b = *pattern.m_pBars->GetBar(i);
        low = std::min(low, b.low);
        high = std::max(high, b.high);
        most = std::max(most, b.volume);
    }
    // When all prices are equal a span of 1 avoids dividing by zero, and everything lies on the
    // bottom row.
    const float span = high > low ? high - low : 1.0f;
    // Screen rows grow downwards, so the offset is subtracted. With low 10, high 12, bottom 150
    // and height 131, a price of 11 gives 150 - 65 = 85.
    auto y = [&](float v) { return price.bottom() - int((v - low) / span * float(price.height())); };
    const float step = float(price.width()) / float(count);
    // Many bars can shrink 60% of a step to zero, as 600 bars in 292 pixels do, so the body keeps
    // at least one pixel.
    const int body = std::max(1, int(step * 0.6f));
    for (int i = 0; i < count; ++i) {
        const SHisData& b = *pattern.m_pBars->GetBar(i);
        const int x = price.left() + int((float(i) + 0.5f) * step);
        const QColor c = b.close >= b.open ? kRise : kFall;
        painter.setPen(c);
        painter.drawLine(x, y(b.high), x, y(b.low));
        const int top = y(std::max(b.open, b.close)), bottom = y(std::min(b.open, b.close));
        const QRect candle(x - body / 2, top, body, std::max(1, bottom - top));
        if (b.close >= b.open) {
            // The fill hides the high-low line drawn before it, leaving a hollow body. A bar
            // closing at its open counts as rising and gets the minimum height of 1.
            painter.fillRect(candle, kBackground);
            painter.drawRect(candle);
        } else {
            painter.fillRect(candle, c);
        }
        if (most > 0) {
            const int h = int(b.volume / most * float(volume.height()));
            painter.fillRect(QRect(x - body / 2, volume.bottom() - h, body, h), c);
        }
    }
    painter.setPen(kLabel);
    painter.drawText(rect.left() + 4, rect.top() + 2 + metrics.ascent(),
                     ToQString(pattern.m_pSecurity->GetName() + Format("  %d根K线", count)));
}

// Does not clear the background; DrawPattern does that first. right and bottom lie one past the
// rectangle's edge, as QRect's own are inclusive.
void DrawPatternTrend(QPainter& painter, const QRect& rect, const CPatternMatch& pattern)
{
    const int left = rect.left(), top = rect.top() + 1, right = rect.right() + 1, bottom = rect.bottom() + 1;
    painter.setPen(kFrame);
    painter.drawRect(left, top, right - left - 1, bottom - top - 1);
    const float span = pattern.m_fTopValue - pattern.m_fBottomValue;
    // A length below 2 or a zero span would divide by zero in the scales below. The frame is
    // already drawn by then.
    if (pattern.m_dwLength < 2 || span == 0.0f || pattern.m_wPointCount < 1)
        return;
    // Bar positions run from 0 to length - 1. With left 0, right 100 and length 50 the scale is 98
    // / 49 = 2, so position 49 lands on 98, just inside the frame.
    const float xs = float(right - 2 - left) / float(pattern.m_dwLength - 1);
    const float ys = float(bottom - 1 - top) / span;
    auto at = [&](const SPatternPoint& p) {
        return QPoint(int(p.x * xs + float(left)), int(float(bottom - 1) - (p.y - pattern.m_fBottomValue) * ys));
    };
    painter.setPen(kLine);
    for (int k = 1; k < pattern.m_wPointCount; ++k)
        painter.drawLine(at(pattern.m_points[k - 1]), at(pattern.m_points[k]));
    painter.setPen(kMarker);
    for (int k = 0; k < pattern.m_wPointCount; ++k) {
        const QPoint p = at(pattern.m_points[k]);
        painter.drawRect(p.x() - 2, p.y() - 2, 5, 5);
    }
}

void DrawPattern(QPainter& painter, const QRect& rect, const CPatternMatch& pattern)
{
    if (pattern.m_wKind == PATTERN_KIND_BARS) {
        CPatternBarsDrawing bars;
        bars.Draw(painter, rect, pattern);
        return;
    }
    painter.fillRect(rect, kBackground);
    DrawPatternTrend(painter, rect, pattern);
}

CPatternEditorWidget::CPatternEditorWidget(QWidget* parent) : QWidget(parent), m_view(new CPatternBarsDrawing)
{
    setMinimumSize(300, 180);
    // Qt then sends move events only while a button is held, which is all a drag needs.
    setMouseTracking(false);
}

CPatternEditorWidget::~CPatternEditorWidget() = default;

// Keeps the bare pointer, so the pattern must stay alive until another or null is set. Call it
// again, or Relayout, after changing the pattern from outside.
void CPatternEditorWidget::SetPattern(CPatternMatch* pattern)
{
    m_pPattern = pattern;
    Relayout();
}

void CPatternEditorWidget::Relayout()
{
    if (!m_pPattern)
        return;
    const QFontMetrics metrics(font());
    // The sample text sets the width of the label columns beside the plot.
    const int labelWidth = metrics.horizontalAdvance("00.00") + 2;
    const int labelHeight = metrics.height() + 2;
    m_layout.Layout(0, 0, width() - 1, height() - 1, labelWidth, labelHeight, *m_pPattern);
    update();
}

void CPatternEditorWidget::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    Relayout();
}

void CPatternEditorWidget::paintEvent(QPaintEvent*)
{
    if (!m_pPattern || width() < 2 || height() < 2)
        return;
    QPainter painter(this);
    painter.setClipRect(rect());
    if (m_pPattern->m_wKind == PATTERN_KIND_BARS) {
        if (m_view)
            m_view->Draw(painter, rect(), *m_pPattern);
        return;
    }
    PaintTrend(painter);
}

// Reads only m_layout, not the pattern, and paints from back to front so that markers cover the
// line and the drag band covers both.
void CPatternEditorWidget::PaintTrend(QPainter& painter)
{
    const CPatternEditorLayout& l = m_layout;
    painter.fillRect(rect(), kBackground);
    painter.setPen(kFrame);
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
    painter.drawLine(l.plotLeft, l.editorTop, l.plotLeft, l.editorBottom);
    painter.drawLine(l.plotRight, l.editorTop, l.plotRight, l.editorBottom);
    painter.drawLine(l.plotLeft, l.plotBottom, l.plotRight, l.plotBottom);

    const QFontMetrics metrics(font());
    const int half = metrics.height() / 2;
    const std::vector<CPatternEditorLayout::SLevel> levels = l.Levels();
    for (size_t i = 0; i < levels.size(); ++i) {
        const auto& level = levels[i];
        if (level.dotted) {
            QPen dotted(kDotted);
            dotted.setDashPattern({1, 2});
            painter.setPen(dotted);
            painter.drawLine(l.plotLeft, level.y, l.plotRight, level.y);
        }
        // The top label moves down by half a text height to stay inside.
        const int y = i + 1 == levels.size() ? level.y + half : level.y;
        painter.setPen(kLabel);
        // Both boxes are centred on y and align their text towards the plot.
        const QRect left(l.editorLeft + 1, y - half, l.plotLeft - l.editorLeft - 3, metrics.height());
        const QRect right(l.plotRight + 2, y - half, l.editorRight - l.plotRight - 3, metrics.height());
        painter.drawText(left, Qt::AlignRight | Qt::AlignVCenter, ToQString(level.left));
        painter.drawText(right, Qt::AlignLeft | Qt::AlignVCenter, ToQString(level.right));
    }
    painter.setPen(kFrame);
    for (const auto& label : l.BarLabels()) {
        if (label.tick)
            painter.drawLine(label.x, l.plotBottom, label.x, l.plotBottom + 3);
        painter.setPen(kLabel);
        const QString text = ToQString(label.text);
        // The text ends at label.x, so its own width is subtracted.
        painter.drawText(label.x - metrics.horizontalAdvance(text), l.plotBottom - 1 + metrics.ascent(), text);
        // Restores the frame colour for the next label's tick.
        painter.setPen(kFrame);
    }

    const std::vector<SEditorPoint> points = l.ScreenPoints();
    painter.setPen(kLine);
    for (size_t k = 1; k < points.size(); ++k)
        painter.drawLine(points[k - 1].x, points[k - 1].y, points[k].x, points[k].y);
    const std::vector<std::string> labels = l.PointLabels();
    for (size_t k = 0; k < points.size(); ++k) {
        painter.setPen(kMarker);
        // A 4 by 4 outline covers five pixels each way, so it is centred on the point.
        painter.drawRect(points[k].x - 2, points[k].y - 2, 4, 4);
        // The end points carry no label, so label k - 1 belongs to point k: of four points, 1 and
        // 2 take labels 0 and 1.
        if (k > 0 && k + 1 < points.size() && k - 1 < labels.size()) {
            painter.setPen(kLabel);
            painter.drawText(points[k].x + 3, points[k].y - half, 200, metrics.height(), Qt::AlignLeft | Qt::AlignVCenter,
                             ToQString(labels[k - 1]));
        }
    }
    // The rubber band: from both neighbours to the pointer, drawn over the picture.
    if (l.HasBand()) {
        painter.setPen(QPen(kMarker, 1, Qt::DashLine));
        const SEditorPoint end = l.BandEnd();
        painter.drawLine(l.LeftNeighbour().x, l.LeftNeighbour().y, end.x, end.y);
        painter.drawLine(l.RightNeighbour().x, l.RightNeighbour().y, end.x, end.y);
    }
}

// Only a left press on a trend can start a drag; other presses go to the base class.
void CPatternEditorWidget::mousePressEvent(QMouseEvent* event)
{
    if (!m_pPattern || m_pPattern->m_wKind == PATTERN_KIND_BARS || event->button() != Qt::LeftButton)
        return QWidget::mousePressEvent(event);
    const QPoint p = event->position().toPoint();
    if (m_layout.Press(p.x(), p.y()))
        update();
}

void CPatternEditorWidget::mouseMoveEvent(QMouseEvent* event)
{
    if (!m_layout.IsDragging())
        return QWidget::mouseMoveEvent(event);
    const QPoint p = event->position().toPoint();
    m_layout.Move(p.x(), p.y());
    update();
}

void CPatternEditorWidget::mouseReleaseEvent(QMouseEvent* event)
{
    if (!m_layout.IsDragging() || event->button() != Qt::LeftButton)
        return QWidget::mouseReleaseEvent(event);
    const QPoint p = event->position().toPoint();
    // Takes in the final pointer position before Release ends the drag, as no move event need have
    // reported it.
    m_layout.Move(p.x(), p.y());
    const bool changed = m_layout.Release();
    // Rebuilds the geometry whether or not anything changed, and before onChanged, so the owner's
    // handler finds the layout up to date.
    Relayout();
    if (changed && onChanged)
        onChanged();
}
