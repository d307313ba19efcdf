/*
 * Paints the backgrounds, floating captions, expand buttons and popup items of the command bars
 * with QPainter. The class keeps no state between calls: geometry and item state come in as
 * arguments, and scheme colours are fetched through Secondary. The caption, expand button and
 * popup item methods have two uses, chosen by their draw flag: with it false they paint nothing
 * and only report a size or lay out a rectangle. The helpers in the unnamed namespace do the
 * gradients, triangles and chevrons that Qt has no single call for.
 */
#include "shell/mainframe/FrameBarTheme.h"

#include "platform/gui/QtConvert.h"
#include "shell/scheme/SchemeColorTables.h"

#include <QApplication>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QLinearGradient>
#include <QPainter>
#include <QPolygon>
#include <QScreen>

#include <algorithm>

namespace {

// The kit palette's colours the bars use (the system colours of the same numbers, and two of its own).
const QColor kFace(240, 240, 240);       // 15
const QColor kHighlightText(255, 255, 255); // 20
const QColor kLight(227, 227, 227);      // 22
constexpr int kMinGutter = 22;

// Without a screen this is 0, and the std::max at each call then falls back to the bar's own
// width.
int HalfScreenWidth()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry().width() / 2 : 0;
}

// A vertical fill in steps bands from one colour to the other, the last band reaching the bottom.
void FillSteps(QPainter& p, const QRect& r, const QColor& from, const QColor& to, int steps)
{
    if (r.isEmpty())
        return;
    const int h = r.height();
    int prev = 0;
    for (int i = 0; i < steps; ++i) {
        // Edges are computed from the full height, so rounding never leaves a gap at the bottom.
        // With h = 30 and 50 steps, the first edge is 30 / 50 = 0 and the band is skipped, the
        // second is 60 / 50 = 1, and the last is 30. The long long keeps the product from
        // overflowing.
        const int edge = static_cast<int>(static_cast<long long>(i + 1) * h / steps);
        // Dividing by steps - 1 makes the first band exactly the start colour and the last exactly
        // the end colour; std::max avoids a division by zero for a single step.
        const auto mix = [&](int a, int b) { return a + (b - a) * i / std::max(1, steps - 1); };
        const QColor c(mix(from.red(), to.red()), mix(from.green(), to.green()), mix(from.blue(), to.blue()));
        if (edge > prev)
            p.fillRect(QRect(r.left(), r.top() + prev, r.width(), edge - prev), c);
        prev = edge;
    }
}

// A two-colour gradient whose middle colour lies at factor along it.
void FillBlend(QPainter& p, const QRect& r, const QColor& from, const QColor& to, double factor, bool vertical)
{
    if (r.isEmpty())
        return;
    QLinearGradient g(r.topLeft(), vertical ? r.bottomLeft() : r.topRight());
    g.setColorAt(0, from);
    // For the menu band, red runs from 203 to 158: with factor 0.75 the middle value 180 is
    // reached three quarters of the way down, so most of the change falls in the last quarter's
    // steeper slope.
    g.setColorAt(factor, QColor((from.red() + to.red()) / 2, (from.green() + to.green()) / 2,
                                (from.blue() + to.blue()) / 2));
    g.setColorAt(1, to);
    p.fillRect(r, g);
}

void FillTriangle(QPainter& p, const QColor& c, QPoint a, QPoint b, QPoint d)
{
    // Pen and brush share the colour so that the outline pixels belong to the triangle. On return
    // the pen stays set to c and the brush is cleared.
    p.setPen(c);
    p.setBrush(c);
    p.drawPolygon(QPolygon({a, b, d}));
    p.setBrush(Qt::NoBrush);
}

// A polyline of two segments; the pen leaves out the last pixel of each.
void Chevron(QPainter& p, QPoint a, QPoint b, QPoint c)
{
    // QPainter draws both end points of a line, so each end is pulled back one pixel towards its
    // start. For (2,4), (4,6), (1,9) the lines run (2,4)-(3,5) and (4,6)-(2,8); the corner is
    // still painted, as the start of the second line.
    p.drawLine(a, b - QPoint(b.x() > a.x() ? 1 : b.x() < a.x() ? -1 : 0, b.y() > a.y() ? 1 : b.y() < a.y() ? -1 : 0));
    p.drawLine(b, c - QPoint(c.x() > b.x() ? 1 : c.x() < b.x() ? -1 : 0, c.y() > b.y() ? 1 : c.y() < b.y() ? -1 : 0));
}

} // namespace

CFrameBarTheme::CFrameBarTheme() = default;
CFrameBarTheme::~CFrameBarTheme() = default;

QColor CFrameBarTheme::Secondary(int entry)
{
    return ToQColor(CurrentSchemeColors().InterfaceColor(entry));
}

int CFrameBarTheme::CaptionHeight() const
{
    return std::max(15, QFontMetrics(QApplication::font()).height());
}

void CFrameBarTheme::PaintBarBackground(QPainter& p, const SBar& bar)
{
    const QRect r = bar.client;
    switch (bar.kind) {
    case kToolBar:
        FillSteps(p, r, Secondary(21), Secondary(22), 50);
        return;
    case kPopupBar:
        p.fillRect(r, Secondary(24));
        return;
    case kMenuBar: break;
    }
    // The menu bar, docked at the top or the bottom (the frame's menu bar does not move).
    const QColor flat = Secondary(24); // gradient 1: one colour at both ends
    p.fillRect(r, kFace);
    if (bar.hasParent) {
        // The fill spans the dock row, or at least half the screen, but the clip to r keeps it
        // inside this bar.
        const QRect row = bar.dockRow.isEmpty() ? r : bar.dockRow;
        const QRect widened(row.left(), r.top(), std::max(row.width(), HalfScreenWidth()), r.height());
        p.save();
        p.setClipRect(r, Qt::IntersectClip);
        p.fillRect(widened, flat);
        p.restore();
    }
    p.save();
    // Cuts the leftmost 3 columns and the four corner pixels of the inner rectangle out of the
    // clip. The ground painted above shows through there, which gives the band its rounded look.
    QRegion clip(r);
    clip -= QRegion(r.left(), r.top(), 3, r.height());
    const QRect inner(QPoint(r.left() + 3, r.top() + 1), QPoint(r.right(), r.bottom() - 1));
    for (const QPoint corner : {inner.topLeft(), inner.topRight(), inner.bottomLeft(), inner.bottomRight()})
        clip -= QRegion(corner.x(), corner.y(), 1, 1);
    p.setClipRegion(clip, Qt::IntersectClip);
    const int b = bar.firstRowEnd >= 0 ? std::min(bar.firstRowEnd, r.bottom() + 1) : r.bottom() + 1;
    FillBlend(p, QRect(QPoint(r.left(), r.top() + 1), QPoint(r.right(), b - 1)), QColor(kBandTop),
              QColor(kBandBottom), 0.75, true);
    if (b < r.bottom())
        p.fillRect(QRect(QPoint(r.left(), b), QPoint(r.right(), r.bottom() - 1)), QColor(kBandBottom));
    p.setPen(flat); // the line colour
    // In a bar 200 wide starting at 0 this runs from 5 to 197, two pixels short of the right edge.
    p.drawLine(r.left() + 5, r.bottom(), r.left() + 5 + r.width() - 8, r.bottom());
    p.restore();
}

void CFrameBarTheme::PaintDockBar(QPainter& p, const QRect& client, bool vertical)
{
    const QColor flat = Secondary(24);
    if (vertical) {
        p.fillRect(client, flat);
        return;
    }
    p.save();
    p.setClipRect(client, Qt::IntersectClip);
    p.fillRect(QRect(client.left(), client.top(), std::max(client.width(), HalfScreenWidth()), client.height()), flat);
    p.restore();
}

// None of the arguments changes the colour, so a disabled or selected bar item has the same text
// colour as the rest. PaintPopupItem does not come here and picks its own.
QColor CFrameBarTheme::GetItemTextColor(bool, bool, BarKind, BarPosition)
{
    return Secondary(23);
}

QSize CFrameBarTheme::PaintFloatingCaption(QPainter* p, const SBar& bar, bool draw)
{
    if (bar.position != kFloating)
        return {0, 0};
    const int h = CaptionHeight();
    const QRect caption(QPoint(3, 3), QPoint(bar.client.right() - 3, h + 2));
    if (p && draw) {
        p->fillRect(caption, bar.kind == kToolBar ? QColor(kToolCaptionColor) : QColor(kCaptionColor));
        p->setPen(kHighlightText);
        // The title ends two caption heights before the right end of the caption, 30 pixels for a
        // height of 15.
        const QRect text(QPoint(5, 3), QPoint(caption.right() - 2 * caption.height(), caption.bottom()));
        p->drawText(text, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, bar.title);
    }
    return caption.size();
}

QSize CFrameBarTheme::PaintExpandButton(QPainter* p, QRect& item, const SBar& bar, QSize barSize, bool highlighted,
                                        bool hiddenItems, bool draw)
{
    const bool vertical = bar.position == kLeft || bar.position == kRight || bar.position == kPopup;
    // The layout call writes item, and the drawing call reads it back, so layout has to come
    // first. A horizontal bar of 300 x 26 gets (287,2) to (297,23), a button 11 wide at the right
    // end; a vertical bar or popup gets its button along the bottom.
    if (!draw) {
        const int cx = barSize.width(), cy = barSize.height();
        item = vertical ? QRect(QPoint(2, cy - 13), QPoint(cx - 3, cy - 3)) : QRect(QPoint(cx - 13, 2), QPoint(cx - 3, cy - 3));
        return {0, 0};
    }
    if (!p)
        return {0, 0};
    // L, T, R, B as the edges of the item, right and bottom outside it.
    const int L = item.left(), T = item.top(), R = item.right() + 1, B = item.bottom() + 1;
    const QColor c = highlighted ? QColor(255, 223, 127) : QColor(255, 254, 249);
    p->save();
    p->setPen(c);
    if (!vertical) {
        const int m = L + (R - L) / 2;
        FillTriangle(*p, c, {m - 2, B - 7}, {m + 2, B - 7}, {m, B - 5});
        if (hiddenItems) {
            // Hidden items are marked by two chevrons, each drawn twice one pixel apart to make it
            // thicker.
            p->setPen(c);
            Chevron(*p, {L + 2, T + 4}, {L + 4, T + 6}, {L + 1, T + 9});
            Chevron(*p, {L + 3, T + 4}, {L + 5, T + 6}, {L + 2, T + 9});
            Chevron(*p, {L + 6, T + 4}, {L + 8, T + 6}, {L + 5, T + 9});
            Chevron(*p, {L + 7, T + 4}, {L + 9, T + 6}, {L + 6, T + 9});
        }
    } else {
        FillTriangle(*p, c, {L + 6, T + 3}, {L + 6, T + 7}, {L + 4, T + 5});
        if (hiddenItems) {
            p->setPen(c);
            Chevron(*p, {R - 8, T + 2}, {R - 6, T + 4}, {R - 3, T + 1});
            Chevron(*p, {R - 8, T + 3}, {R - 6, T + 5}, {R - 3, T + 2});
            Chevron(*p, {R - 8, T + 6}, {R - 6, T + 8}, {R - 3, T + 5});
            Chevron(*p, {R - 8, T + 7}, {R - 6, T + 9}, {R - 3, T + 6});
        }
    }
    p->restore();
    return {0, 0};
}

QSize CFrameBarTheme::PaintPopupItem(QPainter* p, const SPopupItem& item, bool draw)
{
    const QSize iconSize = item.icon.isNull() ? QSize() : item.icon.actualSize(QSize(16, 16));
    // An empty QSize has width -1, so an item without an icon yields 3 and takes the minimum of
    // 22. A 16 pixel icon yields 20 and takes it too, which keeps the captions of both aligned.
    const int gutter = std::max(iconSize.width() + 4, kMinGutter);
    if (!draw || !p)
        return item.rect.size();
    const QRect r = item.rect;
    const int L = r.left(), T = r.top(), R = r.right() + 1, B = r.bottom() + 1, m = (T + B) / 2;
    p->save();
    if (item.revealed)
        p->fillRect(r, kLight);
    // Disabled is tested first, so a disabled item keeps its grey text even when highlighted. The
    // highlight fill below is painted after the revealed fill and covers it.
    const QColor text = !item.enabled ? QColor(kDisabledText) : item.highlighted ? Secondary(25) : Secondary(26);
    if (item.highlighted)
        p->fillRect(r, QColor(kHighlightFill));
    if (item.checked) {
        // The check mark in the 20 x 20 square at (L - 2, m - 10), kept inside the item.
        const QRect square(std::max(L, L - 2), m - 10, 20, 20);
        QPen pen(text, 2);
        p->setPen(pen);
        p->drawPolyline(QPolygon({{square.left() + 5, m}, {square.left() + 8, m + 3}, {square.left() + 14, m - 4}}));
    }
    if (item.submenu)
        FillTriangle(*p, text, {R - 11, m - 3}, {R - 8, m}, {R - 11, m + 3});
    // The check mark takes the icon's place in the gutter, so a checked item shows no icon. With a
    // gutter of 22, a 16 x 16 icon is enlarged to 18 x 18 if the row is at least that high.
    if (!item.icon.isNull() && !item.checked) {
        const QRect gutterRect(L, T, gutter, r.height());
        const QSize s = iconSize.scaled(gutter - 4, r.height(), Qt::KeepAspectRatio);
        QRect place(QPoint(0, 0), s);
        place.moveCenter(gutterRect.center());
        item.icon.paint(p, place, Qt::AlignCenter, item.enabled ? QIcon::Normal : QIcon::Disabled);
    }
    p->setPen(text);
    // For an item 200 wide with a gutter of 22, the text starts at 26 and is 154 wide, ending at
    // 180. That leaves the submenu arrow at 189 to 192 free. The shortcut uses the same rectangle,
    // aligned right.
    const QRect caption(L + gutter + 4, T, R - L - gutter - 24, B - T);
    p->drawText(caption, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextShowMnemonic | Qt::TextSingleLine, item.text);
    if (!item.shortcut.isEmpty())
        p->drawText(caption, Qt::AlignRight | Qt::AlignVCenter | Qt::TextSingleLine, item.shortcut);
    p->restore();
    return r.size();
}
