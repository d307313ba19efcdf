/*
 * Turns a drawing-function series into pixels. DrawDrawFncSeries selects the indicator font, has
 * the series build its picture from metrics measured in that font, and has PaintDrawFncPicture
 * replay the shapes in order, so later shapes cover earlier ones. The font has to be selected
 * before the metrics are taken, or text would be laid out in one font and drawn in another.
 * Picture and icon painting each put back the context state they change, which lets an icon appear
 * in the middle of a picture.
 */
#include "chartcore/ui/DrawFncPainter.h"

#include "chartcore/series/DrawFncObjArr.h"
#include "chartcore/series/ChartObject.h"
#include "chartcore/ui/FormulaBitmaps.h"
#include "foundation/profile/SettingIds.h"
#include "foundation/util/SettingMirror.h"
#include "foundation/util/ui/DrawUtil.h"
#include "platform/gui/GuiApp.h"

#include <algorithm>
#include <memory>

namespace {

constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kGreen = RGB(0, 176, 0);
constexpr COLORREF kYellow = RGB(255, 220, 0);
constexpr COLORREF kDark = RGB(40, 40, 40);

// The local pen and brush are still selected when this returns; the guard in DrawFormulaIcon puts
// the caller's back. Filled and Light rely on it in the same way.
void Face(CDC* dc, int x, int y, int mood)
{
    CPen pen(PS_SOLID, 1, kDark);
    CBrush brush(kYellow);
    dc->SelectObject(&pen);
    dc->SelectObject(&brush);
    dc->Ellipse(x + 1, y + 1, x + 15, y + 15);
    dc->SetPixel(x + 5, y + 6, kDark);
    dc->SetPixel(x + 10, y + 6, kDark);
    // y grows downwards. Mood 0 has its mouth corners at y + 9 and y + 8, above the middle at y +
    // 11, and so smiles; mood 1 has them at y + 12 and y + 13, below the middle at y + 10.
    if (mood == 0) {
        DrawSegment(dc, x + 4, y + 9, x + 6, y + 11);
        DrawSegment(dc, x + 6, y + 11, x + 10, y + 11);
        DrawSegment(dc, x + 10, y + 11, x + 12, y + 8);
    } else if (mood == 1) {
        DrawSegment(dc, x + 4, y + 12, x + 6, y + 10);
        DrawSegment(dc, x + 6, y + 10, x + 10, y + 10);
        DrawSegment(dc, x + 10, y + 10, x + 12, y + 13);
    } else {
        DrawSegment(dc, x + 5, y + 11, x + 11, y + 11);
    }
}

void Filled(CDC* dc, COLORREF colour, std::initializer_list<CPoint> points)
{
    // The pen takes the fill's colour, so the outline belongs to the shape and does not border it.
    CPen pen(PS_SOLID, 1, colour);
    CBrush brush(colour);
    dc->SelectObject(&pen);
    dc->SelectObject(&brush);
    dc->Polygon(points.begin(), static_cast<int>(points.size()));
}

void Light(CDC* dc, int x, int y, COLORREF colour)
{
    CPen pen(PS_SOLID, 1, kDark);
    CBrush brush(colour);
    dc->SelectObject(&pen);
    dc->SelectObject(&brush);
    dc->Ellipse(x + 2, y + 2, x + 14, y + 14);
}

} // namespace

void DrawFormulaIcon(CDC* dc, int index, int x, int y)
{
    // One guard covers the selections of every branch, those made in the helpers included.
    CChartDcGuard guard(dc);
    switch (index) {
    case 0:
    case 1:
    case 2:
        // Indexes 0 to 2 serve directly as the mood.
        Face(dc, x, y, index);
        break;
    case 3:
        // Seven points: the tip at y + 1, shoulders at y + 8, and a shaft from x + 6 to x + 10
        // down to y + 15.
        Filled(dc, kRed, {{x + 8, y + 1}, {x + 14, y + 8}, {x + 10, y + 8}, {x + 10, y + 15}, {x + 6, y + 15},
                          {x + 6, y + 8}, {x + 2, y + 8}});
        break;
    case 4:
        // The red arrow turned over: each y offset d becomes 16 - d, so the tip moves from 1 to 15
        // while the shoulders stay at 8.
        Filled(dc, kGreen, {{x + 8, y + 15}, {x + 14, y + 8}, {x + 10, y + 8}, {x + 10, y + 1}, {x + 6, y + 1},
                            {x + 6, y + 8}, {x + 2, y + 8}});
        break;
    case 5:
    case 6: {
        const COLORREF c = index == 5 ? kRed : kGreen;
        CPen pole(PS_SOLID, 1, kDark);
        dc->SelectObject(&pole);
        // The pole is drawn before the cloth because Filled selects a pen of its own.
        DrawSegment(dc, x + 3, y + 1, x + 3, y + 16);
        Filled(dc, c, {{x + 4, y + 1}, {x + 14, y + 4}, {x + 4, y + 8}});
        break;
    }
    case 7:
        Filled(dc, kRed, {{x + 8, y + 2}, {x + 15, y + 14}, {x + 1, y + 14}});
        break;
    case 8:
        Filled(dc, kGreen, {{x + 8, y + 14}, {x + 15, y + 2}, {x + 1, y + 2}});
        break;
    case 9:
        Light(dc, x, y, kRed);
        break;
    case 10:
        Light(dc, x, y, kGreen);
        break;
    case 11:
        Light(dc, x, y, kYellow);
        break;
    case 12: {
        CPen pen(PS_SOLID, 2, kRed);
        dc->SelectObject(&pen);
        // Without a brush the chart stays visible inside the ring.
        dc->SelectStockObject(NULL_BRUSH);
        dc->Ellipse(x + 2, y + 2, x + 14, y + 14);
        break;
    }
    case 13: {
        CPen pen(PS_SOLID, 2, kRed);
        dc->SelectObject(&pen);
        DrawSegment(dc, x + 3, y + 3, x + 13, y + 13);
        DrawSegment(dc, x + 13, y + 3, x + 3, y + 13);
        break;
    }
    // Takes index 14 and also any value outside the known range, so an unknown icon still leaves a
    // mark.
    default: {
        CPen pen(PS_SOLID, 2, kRed);
        dc->SelectObject(&pen);
        dc->SelectStockObject(NULL_BRUSH);
        dc->Rectangle(x + 3, y + 3, x + 13, y + 13);
        break;
    }
    }
}

SDrawFncMetrics DrawFncMetrics(CDC* dc, const SChartPaintContext& pc)
{
    SDrawFncMetrics m;
    // Holds the context itself, so the metrics must not outlive it, and measures in whatever font
    // is selected at the time of the call.
    m.textWidth = [dc](const std::string& text) { return dc->GetTextExtent(text).cx; };
    m.charHeight = dc->GetTextExtent("图").cy;
    m.screenWidth = GetSystemMetrics(16);
    m.screenHeight = GetSystemMetrics(17);
    m.background = pc.Colour(CHART_CLR_BACKGROUND);
    m.rising = pc.Colour(CHART_CLR_RISING);
    m.falling = pc.Colour(CHART_CLR_FALLING);
    m.solidCandles = GetMirrorSetting(SET_SOLID_CANDLES) != 0;
    // A width of zero or less counts as one pixel.
    m.candleWidth = std::max(DefaultLineWidth(), 1);
    // Asks the same cache that later paints the picture. On false, the width and height are left
    // as they were.
    m.bitmapSize = [](const std::string& name, int* w, int* h) {
        const QImage* image = FormulaBitmaps().Find(name);
        if (!image)
            return false;
        *w = image->width();
        *h = image->height();
        return true;
    };
    return m;
}

void PaintDrawFncPicture(CDC* dc, const SDrawFncPicture& picture)
{
    if (picture.shapes.empty())
        return;
    // The matching RestoreDC undoes the clip, the modes and the selections together.
    const int saved = dc->SaveDC();
    if (picture.clipToPlot)
        dc->IntersectClipRect(picture.plot);
    dc->SetBkMode(TRANSPARENT);
    // With the winding rule, a polygon that overlaps itself while turning the same way is filled
    // throughout; the alternate rule would leave holes.
    dc->SetPolyFillMode(WINDING);
    // Pens and brushes are made and selected only when they change: a
    // selection costs the context a state change at the next drawing call.
    std::unique_ptr<CPen> pen;
    COLORREF penColour = 0;
    int penWidth = -1, penStyle = -1;
    // Compares the width as asked for, before it is raised to 1: a run of width 0 shapes shares
    // one pen, while a width 1 shape after them makes a new one that looks the same.
    auto usePen = [&](COLORREF c, int width, int style) {
        if (pen && c == penColour && width == penWidth && style == penStyle)
            return;
        // Takes the old pen out of the context before the assignment below destroys it. The brush
        // is changed in the same way.
        dc->SelectStockObject(BLACK_PEN);
        pen = std::make_unique<CPen>(style, std::max(width, 1), c);
        penColour = c;
        penWidth = width;
        penStyle = style;
        dc->SelectObject(pen.get());
    };
    std::unique_ptr<CBrush> brush;
    COLORREF brushColour = 0;
    auto useBrush = [&](COLORREF c) {
        if (brush && c == brushColour)
            return;
        dc->SelectStockObject(NULL_BRUSH);
        brush = std::make_unique<CBrush>(c);
        brushColour = c;
        dc->SelectObject(brush.get());
    };
    COLORREF textColour = 0;
    // The context's text colour is unknown at the start, so the first text has to set it even when
    // its colour is 0, the starting value of textColour.
    bool textSet = false;
    for (const SDrawFncShape& s : picture.shapes) {
        switch (s.kind) {
        case DrawFncShapeKind::Pixel:
            dc->SetPixel(s.x1, s.y1, s.colour);
            break;
        case DrawFncShapeKind::Line:
            usePen(s.colour, s.width, s.penStyle);
            DrawSegment(dc, s.x1, s.y1, s.x2, s.y2);
            break;
        case DrawFncShapeKind::Frame:
            usePen(s.colour, s.width, s.penStyle);
            // Drawn as four lines so that the inside is left untouched, unlike Box, which fills
            // it.
            dc->MoveTo(s.x1, s.y1);
            dc->LineTo(s.x2, s.y1);
            dc->LineTo(s.x2, s.y2);
            dc->LineTo(s.x1, s.y2);
            dc->LineTo(s.x1, s.y1);
            break;
        case DrawFncShapeKind::Fill:
            // An empty or reversed rectangle draws nothing.
            if (s.x2 > s.x1 && s.y2 > s.y1)
                dc->FillSolidRect(s.Rect(), s.colour);
            break;
        case DrawFncShapeKind::Box:
            // The outline is solid whatever pen style the shape carries.
            usePen(s.colour, s.width, PS_SOLID);
            useBrush(s.fill);
            dc->Rectangle(s.Rect());
            break;
        case DrawFncShapeKind::Polygon:
            // The signs are checked before the casts, and the sum is taken in size_t so that it
            // cannot overflow an int. With first 4 and count 3, the picture needs at least 7
            // points.
            if (s.first >= 0 && s.count >= 3 && size_t(s.first) + size_t(s.count) <= picture.points.size()) {
                // A null pen, so no outline widens the filled area.
                usePen(s.colour, 1, PS_NULL);
                useBrush(s.colour);
                dc->Polygon(picture.points.data() + s.first, s.count);
            }
            break;
        case DrawFncShapeKind::Circle:
            usePen(s.colour, s.width, s.penStyle);
            // Start and end are the same point, which makes the arc a full ellipse with nothing
            // filled. For corners (10, 10) and (30, 30) both are (30, 20), the middle of the right
            // edge.
            dc->Arc(s.x1, s.y1, s.x2, s.y2, s.x2, (s.y1 + s.y2) / 2, s.x2, (s.y1 + s.y2) / 2);
            break;
        case DrawFncShapeKind::Text:
            if (!textSet || textColour != s.colour) {
                dc->SetTextColor(s.colour);
                textColour = s.colour;
                textSet = true;
            }
            dc->TextOut(s.x1, s.y1, s.text);
            break;
        case DrawFncShapeKind::Icon:
            DrawFormulaIcon(dc, s.icon, s.x1, s.y1); // gives back the pen and brush it found
            break;
        case DrawFncShapeKind::Bitmap:
            // A bitmap that cannot be found is passed over and the remaining shapes are still
            // drawn.
            if (const QImage* image = FormulaBitmaps().Find(s.text))
                dc->DrawImage(s.x1, s.y1, *image);
            break;
        case DrawFncShapeKind::Stretched:
            if (const QImage* image = FormulaBitmaps().Find(s.text))
                dc->DrawImage(s.Rect(), *image);
            break;
        }
    }
    // Runs while the last pen and brush still exist, so they are out of the context before their
    // pointers free them.
    dc->RestoreDC(saved);
}

void DrawDrawFncSeries(CDC* dc, CDrawFncObjArr& series, const SChartPaintContext& pc)
{
    // A series without axes is not asked for a picture.
    if (!dc || !series.HasAxes())
        return;
    CChartDcGuard guard(dc);
    CFont font;
    if (pc.fonts) {
        font.CreateFontIndirect(&pc.fonts[CHART_FONT_INDICATOR]);
        dc->SelectObject(&font);
    }
    SDrawFncPicture picture;
    series.BuildPicture(DrawFncMetrics(dc, pc), &picture);
    PaintDrawFncPicture(dc, picture);
}
