/*
 * Paints a clickable colour palette and a sample chart over a sample quote list. Both widgets hold
 * only a reference to a CFaceSchemeEditor, which must outlive them, and ask it for the selection,
 * colours and fonts at each paint, so a change there shows after the next repaint. The palette's
 * paintEvent also records where each swatch lies, and the mouse handling relies on those
 * rectangles. The quotes and prices in the preview are fixed sample data.
 */
#include "shell/settings/ui/FacePreview.h"

#include <QMouseEvent>
#include <QPainter>

#include "platform/gui/FontFaceMap.h"
#include "platform/gui/QtConvert.h"
#include "shell/settings/FaceSchemeEditor.h"

namespace {

constexpr int kRows = 4, kColumns = 5;
constexpr int kAreaInset = 12, kSwatchInset = 3;

// Slots of the scheme's colour table that the preview paints.
enum Slot {
    // INDICATOR_1 is also a base: the second average line is painted with the slot after it.
    BACKGROUND = 0, CHART_TEXT = 1, AXIS_LINE = 2, AXIS_NUMBER = 3, RISING = 4, FALLING = 5, BAR = 6, TREND = 7,
    LIST_BACKGROUND = 8, LIST_UP = 9, LIST_FLAT = 10, LIST_DOWN = 11, LIST_FRAME = 12, CODE = 13, NAME = 14,
    TAB_TEXT = 15, DATA_TEXT = 16, INFO_TEXT = 17, INDICATOR_1 = 23, TAB_BACKGROUND = 39,
};

// Fonts the preview writes with.
enum Font { INDICATOR_FONT = 2, CHART_FONT = 3, INFO_FONT = 4, LIST_FONT = 6 };

} // namespace

CFacePalette::CFacePalette(const CFaceSchemeEditor& editor, std::function<void(int)> clicked, QWidget* parent)
    : QWidget(parent), m_editor(editor), m_clicked(std::move(clicked))
{
    setMinimumSize(150, 110);
}

// Gives an empty rectangle for an index out of range, and for each swatch before the first paint,
// since paintEvent fills m_rects.
QRect CFacePalette::SwatchRect(int swatch) const
{
    return swatch >= 0 && swatch < kFacePaletteSwatches ? m_rects[swatch] : QRect();
}

int CFacePalette::SwatchAt(QPoint point) const
{
    for (int i = 0; i < kFacePaletteSwatches; ++i)
        if (m_rects[i].contains(point))
            return i;
    return -1;
}

void CFacePalette::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), palette().window());
    const QRect area = rect().adjusted(kAreaInset, kAreaInset, -kAreaInset, -kAreaInset);
    // At the minimum size of 150 x 110 the area is 126 x 86, so cells are 25 x 21. Swatch 7 lies
    // in column 2 of row 1: its cell starts at (62, 33) and the swatch itself at (65, 36), 19 x 15
    // large.
    const int cw = area.width() / kColumns, ch = area.height() / kRows;
    QFont mark(MapFontFace("宋体"));
    mark.setPixelSize(12);
    p.setFont(mark);
    for (int i = 0; i < kFacePaletteSwatches; ++i) {
        const QRect cell(area.left() + (i % kColumns) * cw, area.top() + (i / kColumns) * ch, cw, ch);
        m_rects[i] = cell.adjusted(kSwatchInset, kSwatchInset, -kSwatchInset, -kSwatchInset);
        const QColor colour = ToQColor(FacePaletteColors()[i]);
        p.fillRect(m_rects[i], colour);
        p.setPen(Qt::gray);
        // drawRect puts its right and bottom edges one pixel beyond the rectangle, so one pixel is
        // taken off to keep the frame on the swatch.
        p.drawRect(m_rects[i].adjusted(0, 0, -1, -1));
        if (i == m_editor.SelectedSwatch()) {
            // The mark is black on light colours and white on dark ones, so it can be read on
            // either.
            p.setPen(colour.lightness() > 128 ? Qt::black : Qt::white);
            p.drawText(m_rects[i], Qt::AlignCenter, QStringLiteral("A"));
        }
    }
}

void CFacePalette::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    // A press in a gap or the margin arrives as -1, and the callback has to cope with that.
    if (m_clicked)
        m_clicked(SwatchAt(event->position().toPoint()));
}

CFacePreview::CFacePreview(const CFaceSchemeEditor& editor, QWidget* parent) : QWidget(parent), m_editor(editor)
{
    setMinimumSize(260, 240);
}

void CFacePreview::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), palette().window());
    p.setPen(palette().windowText().color());
    p.drawText(QRect(0, 0, width(), 18), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("图形预览"));
    // With no scheme selected only the caption is painted, and no working colour or font is asked
    // for.
    if (m_editor.SelectedScheme() < 0)
        return;
    const auto c = [this](int slot) { return ToQColor(m_editor.WorkingColor(slot)); };
    const auto font = [this](int index) { return MakeQFont(m_editor.WorkingFont(index)); };
    const QRect client(0, 18, width(), height() - 18);
    // Chart and list meet at two thirds of the widget: at a height of 240 the bottom is 239 and
    // the split 159, so the chart covers 18 to 158 and the list 159 to 239.
    const int split = (2 * client.bottom()) / 3;
    const QRect chart(client.left(), client.top(), client.width(), split - client.top());
    const QRect list(client.left(), split, client.width(), client.bottom() - split + 1);

    // The chart: title line, a price band with candles and lines, the axis on the right.
    p.fillRect(chart, c(BACKGROUND));
    p.setFont(font(INDICATOR_FONT));
    const int line = p.fontMetrics().height();
    int x = chart.left() + 4;
    // Each call moves x on by the width of its text plus 8 pixels, so the title texts follow one
    // another. The width is that of the font set at the time.
    const auto write = [&](const QString& text, QColor colour) {
        p.setPen(colour);
        p.drawText(QPoint(x, chart.top() + line), text);
        x += p.fontMetrics().horizontalAdvance(text) + 8;
    };
    write(QStringLiteral("600000"), c(CODE));
    write(QStringLiteral("浦发银行"), c(NAME));
    write(QStringLiteral("MA5: 10.25"), c(INDICATOR_1));
    write(QStringLiteral("MA10: 10.08"), c(INDICATOR_1 + 1));
    const int axisWidth = 44;
    // Leaves room for the title line above, the axis numbers on the right and the tab line below.
    const QRect band(chart.left() + 2, chart.top() + line + 6, chart.width() - axisWidth - 4, chart.height() - 2 * line - 12);
    p.setPen(c(AXIS_LINE));
    p.drawRect(band);
    p.setFont(font(CHART_FONT));
    // Four marks at thirds of the band, numbered 11.00, 10.50, 10.00 and 9.50 from the top.
    for (int i = 0; i <= 3; ++i) {
        const int y = band.top() + band.height() * i / 3;
        p.setPen(c(AXIS_LINE));
        p.drawLine(band.right(), y, band.right() + 4, y);
        p.setPen(c(AXIS_NUMBER));
        p.drawText(QPoint(band.right() + 6, y + 5), QString::number(11.0 - i * 0.5, 'f', 2));
    }
    // One candle for every 14 pixels, but at least 4: a band 212 wide gets 15. The later division
    // by candles therefore never meets a zero.
    const int candles = std::max(4, band.width() / 14);
    QPolygon trend, ind1, ind2;
    for (int i = 0; i < candles; ++i) {
        const int cx = band.left() + 6 + i * (band.width() - 12) / candles;
        // Runs between 0.25 and 0.75. Wicks and indicator lines reach about an eighth of the band
        // further from mid, so the drawing stays inside the frame.
        const double wave = std::sin(i * 0.7) * 0.25 + 0.5;
        const int mid = band.top() + static_cast<int>(band.height() * wave);
        // Candles 1, 4, 7 and so on fall, the others rise.
        const bool up = i % 3 != 1;
        const int body = band.height() / 8;
        const int top = mid - body / 2, bottom = mid + body / 2;
        p.setPen(c(up ? RISING : FALLING));
        p.drawLine(cx, top - body / 2, cx, bottom + body / 2);
        const QRect box(cx - 3, top, 6, body);
        if (up) {
            // The wick was drawn right through the body; filling with the background hides it
            // there, which leaves a hollow candle once the outline is drawn.
            p.fillRect(box, c(BACKGROUND));
            p.drawRect(box);
        } else {
            p.fillRect(box, c(FALLING));
        }
        ind1 << QPoint(cx, mid + body);
        ind2 << QPoint(cx, mid - body);
        // Only the two end points are taken, so the trend is a straight line. It climbs to the
        // right: with 15 candles the last point is 14/45 of the band's height above the first.
        if (i == 0 || i == candles - 1)
            trend << QPoint(cx, band.bottom() - band.height() / 6 - i * band.height() / (3 * candles));
    }
    p.setPen(c(INDICATOR_1));
    p.drawPolyline(ind1);
    p.setPen(c(INDICATOR_1 + 1));
    p.drawPolyline(ind2);
    p.setPen(c(TREND));
    p.drawPolyline(trend);
    // An American bar beside the candles.
    p.setPen(c(BAR));
    p.drawLine(band.right() - 8, band.top() + 10, band.right() - 8, band.top() + 30);
    p.drawLine(band.right() - 12, band.top() + 14, band.right() - 8, band.top() + 14);
    p.drawLine(band.right() - 8, band.top() + 26, band.right() - 4, band.top() + 26);
    // The tab and the information line at the bottom.
    p.setFont(font(INFO_FONT));
    const QRect tab(chart.left() + 2, chart.bottom() - line - 2, 60, line + 2);
    p.fillRect(tab, c(TAB_BACKGROUND));
    p.setPen(c(TAB_TEXT));
    p.drawText(tab, Qt::AlignCenter, QStringLiteral("日线"));
    p.setPen(c(INFO_TEXT));
    p.drawText(QPoint(tab.right() + 8, chart.bottom() - 4), QStringLiteral("资料文字"));
    p.setPen(c(CHART_TEXT));
    p.drawText(QPoint(tab.right() + 80, chart.bottom() - 4), QStringLiteral("图形文字"));

    // The list: captions, three rows, grid lines.
    p.fillRect(list, c(LIST_BACKGROUND));
    p.setFont(font(LIST_FONT));
    // A quarter of the list for the captions and each of the three rows, but never less than the
    // font needs; with a large font the last rows run past the bottom.
    const int rowHeight = std::max(p.fontMetrics().height() + 4, list.height() / 4);
    const int col = list.width() / 3;
    p.setPen(c(DATA_TEXT));
    p.drawText(QRect(list.left(), list.top(), col, rowHeight), Qt::AlignCenter, QStringLiteral("列表1"));
    p.drawText(QRect(list.left() + col, list.top(), col, rowHeight), Qt::AlignCenter, QStringLiteral("列表2"));
    struct Row { const char* name; const char* price; const char* change; int slot; };
    const Row rows[] = {{"上涨字", "99.99", "+10.00%", LIST_UP}, {"平盘字", "66.66", "+00.00%", LIST_FLAT},
                        {"下跌字", "33.33", "-10.00%", LIST_DOWN}};
    for (int r = 0; r < 3; ++r) {
        const int y = list.top() + rowHeight * (r + 1);
        p.setPen(c(rows[r].slot));
        p.drawText(QRect(list.left(), y, col, rowHeight), Qt::AlignCenter, QString::fromUtf8(rows[r].name));
        p.drawText(QRect(list.left() + col, y, col, rowHeight), Qt::AlignCenter, QString::fromUtf8(rows[r].price));
        p.drawText(QRect(list.left() + 2 * col, y, col, rowHeight), Qt::AlignCenter, QString::fromUtf8(rows[r].change));
    }
    // Drawn after the texts so that the lines stay whole: one under the captions and under each
    // row, and two between the columns.
    p.setPen(c(LIST_FRAME));
    for (int r = 1; r <= 4; ++r)
        p.drawLine(list.left(), list.top() + rowHeight * r, list.right(), list.top() + rowHeight * r);
    for (int k = 1; k < 3; ++k)
        p.drawLine(list.left() + col * k, list.top(), list.left() + col * k, list.bottom());
}
