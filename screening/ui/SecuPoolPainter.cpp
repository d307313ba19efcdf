/*
 * Paints the objects of a pool diagram, the marks on selected ones and the outline shown while
 * dragging. PaintSecuPoolObj prepares the device context with font, clip, pen and text colour,
 * lets DrawShape pick the figure by kind, then puts the caption over it and restores the context.
 * Some figures are stroked as painter paths with pens of their own, while lines, arrows and the
 * bin's ribs use the pen selected in the context, so they depend on that preparation. Painting can
 * also change the object: a text grows to fit its caption, and m_szText is measured again.
 */
#include "screening/ui/SecuPoolPainter.h"

#include "controls/ui/GradientRender.h"
#include "foundation/util/ui/DrawUtil.h"
#include "platform/gui/Dc.h"
#include "platform/gui/GdiObjects.h"
#include "platform/gui/QtConvert.h"
#include "screening/SecuPoolObj.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace {

constexpr COLORREF kPoolMarkColour = RGB(255, 255, 255);
constexpr int kCorner = 10;

CRect Normalised(const SPoolRect& r)
{
    // An object's corners may be stored in either order, since lines and arrows take their
    // direction from them. For filling and clipping, (50, 40, 10, 20) becomes (10, 20, 50, 40).
    return CRect(std::min(r.left, r.right), std::min(r.top, r.bottom), std::max(r.left, r.right),
                 std::max(r.top, r.bottom));
}

// The gradient of the pool's objects over rect, seen only through the path.
void FillGradientIn(CDC* dc, const CRect& rect, const QPainterPath& path, COLORREF to)
{
    QPainter* painter = dc->GetPainter();
    if (!painter)
        return;
    painter->save();
    // Intersecting keeps the clip already set for the object; restore() then takes away only the
    // path added here.
    painter->setClipPath(path, Qt::IntersectClip);
    CGradientRender gradient;
    gradient.DrawGradient(dc, rect, PoolObjectColours().gradient, to, 4, 4);
    painter->restore();
}

void StrokePath(CDC* dc, const QPainterPath& path, COLORREF colour, int width)
{
    if (QPainter* painter = dc->GetPainter()) {
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing, true);
        painter->setBrush(Qt::NoBrush);
        // At least 1, because Qt treats a width of 0 as a cosmetic pen that ignores scaling.
        painter->setPen(QPen(ToQColor(colour), std::max(width, 1)));
        painter->drawPath(path);
        painter->restore();
    }
}

void DrawCylinder(CDC* dc, const CSecuPoolObj& o, const CRect& r)
{
    // The ellipses are a fifth of the width high: a width of 100 gives 20, so the straight sides
    // run from 10 below the top to 10 above the bottom.
    const int eh = std::max(r.Width() / 5, 2);
    QPainterPath body;
    body.moveTo(r.left, r.top + eh / 2.0);
    body.lineTo(r.left, r.bottom - eh / 2.0);
    // Qt counts angles anticlockwise from three o'clock, so this sweep runs from the left side
    // through the lowest point to the right side.
    body.arcTo(QRectF(r.left, r.bottom - eh, r.Width(), eh), 180, 180);
    body.lineTo(r.right, r.top + eh / 2.0);
    // The negative sweep returns to the left along the lower half of the top ellipse. The body
    // therefore ends at the front rim, and the top is filled separately with a gradient of its
    // own.
    body.arcTo(QRectF(r.left, r.top, r.Width(), eh), 0, -180);
    QPainterPath top;
    top.addEllipse(QRectF(r.left, r.top, r.Width(), eh));
    if (!o.m_bHollow) {
        FillGradientIn(dc, r, body, o.m_crColor);
        FillGradientIn(dc, CRect(r.left, r.top, r.right, r.top + eh), top, o.m_crColor);
    }
    StrokePath(dc, body, o.m_crLine, int(o.m_nPenWidth));
    StrokePath(dc, top, o.m_crLine, int(o.m_nPenWidth));
}

// Fills the path with a solid colour unless hollow, and outlines it.
void FillAndStroke(CDC* dc, const QPainterPath& path, bool hollow, COLORREF fill, COLORREF line, int width)
{
    if (QPainter* painter = dc->GetPainter(); painter && !hollow) {
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing, true);
        painter->fillPath(path, ToQColor(fill));
        painter->restore();
    }
    StrokePath(dc, path, line, width);
}

void DrawTriangle(CDC* dc, const CRect& r, COLORREF fill, COLORREF line, bool hollow, int width)
{
    QPainterPath path;
    // The upright side is on the left and the tip on the right at half height, so the triangle
    // points to the right.
    path.moveTo(r.left, r.top);
    path.lineTo(r.right, r.top + r.Height() / 2.0);
    path.lineTo(r.left, r.bottom);
    path.closeSubpath();
    FillAndStroke(dc, path, hollow, fill, line, width);
}

void DrawCondition(CDC* dc, const CSecuPoolObj& o, const CRect& r)
{
    // The triangle stands on the upper part; a stalk with a small circle under it.
    const int stalk = std::max(r.Height() / 5, 4);
    const CRect shape(r.left, r.top, r.right, r.bottom - stalk);
    DrawTriangle(dc, shape, o.m_crCondition, o.m_crLine, o.m_bHollow != 0, int(o.m_nPenWidth));
    const int x = r.left + r.Width() / 2;
    QPainterPath stalkPath;
    // The start lies on the triangle's lower edge, which at mid-width is a quarter of the height
    // above the bottom. With r 100 high the stalk takes 20 and the shape 80; the line starts at 60
    // and ends at 94, where the circle of 6 begins.
    stalkPath.moveTo(x, shape.bottom - shape.Height() / 4.0);
    stalkPath.lineTo(x, r.bottom - 6);
    stalkPath.addEllipse(QRectF(x - 3, r.bottom - 6, 6, 6));
    StrokePath(dc, stalkPath, o.m_crLine, int(o.m_nPenWidth));
}

void DrawState(CDC* dc, const CSecuPoolObj& o, const CRect& r, COLORREF panel)
{
    // The 15 pixels left at the top are the band in which PaintSecuPoolObj writes the state's
    // caption; the two values have to change together.
    const CRect inner(r.left + 5, r.top + 15, r.right - 6, r.bottom - 6);
    if (!o.m_bHollow) {
        DrawRoundRectFrame(dc, r, FALSE, o.m_crColor, o.m_crColor, kCorner);
        dc->FillSolidRect(inner, panel);
    } else {
        DrawRoundRectFrame(dc, r, TRUE, o.m_crColor, o.m_crLine, kCorner);
        QPainterPath panelPath;
        panelPath.addRect(QRectF(inner.left, inner.top, inner.Width(), inner.Height()));
        StrokePath(dc, panelPath, o.m_crLine, 1);
    }
}

void DrawBin(CDC* dc, const CSecuPoolObj& o, const CRect& r)
{
    // A height of 100 gives 10: the handle takes the first 10 pixels, the lid the next 10, and the
    // body starts at 20.
    const int lid = std::max(r.Height() / 10, 4);
    const CRect lidRect(r.left, r.top + lid, r.right, r.top + 2 * lid);
    const int inset = r.Width() / 10;
    QPainterPath body;
    // The sides taper, as the inset at the lid is half of that at the bottom: 5 and 10 pixels for
    // a width of 100.
    body.moveTo(r.left + inset / 2, lidRect.bottom);
    body.lineTo(r.left + inset, r.bottom);
    body.lineTo(r.right - inset, r.bottom);
    body.lineTo(r.right - inset / 2, lidRect.bottom);
    body.closeSubpath();
    QPainterPath lidPath;
    lidPath.addRect(QRectF(lidRect.left, lidRect.top, lidRect.Width(), lidRect.Height()));
    if (!o.m_bHollow) {
        FillGradientIn(dc, lidRect, lidPath, o.m_crColor);
        FillGradientIn(dc, CRect(r.left, lidRect.bottom, r.right, r.bottom), body, o.m_crColor);
    }
    StrokePath(dc, lidPath, o.m_crLine, int(o.m_nPenWidth));
    StrokePath(dc, body, o.m_crLine, int(o.m_nPenWidth));
    // The handle on the lid and four ribs down the body.
    const int cx = r.left + r.Width() / 2, hw = std::max(r.Width() / 8, 3);
    QPainterPath handle;
    handle.moveTo(cx - hw, lidRect.top);
    handle.lineTo(cx - hw, r.top);
    handle.lineTo(cx + hw, r.top);
    handle.lineTo(cx + hw, lidRect.top);
    StrokePath(dc, handle, o.m_crLine, int(o.m_nPenWidth));
    for (int i = 1; i <= 4; ++i) {
        // The ribs divide the bottom width into five equal parts. For a width of 100 with an inset
        // of 10 they stand 26, 42, 58 and 74 pixels from the left; multiplying before dividing
        // keeps the rounding error from adding up.
        const int x = r.left + inset + (r.Width() - 2 * inset) * i / 5;
        dc->MoveTo(x, lidRect.bottom + lid);
        dc->LineTo(x, r.bottom - lid);
    }
}

void DrawArrow(CDC* dc, const CSecuPoolObj& o)
{
    // Uses the stored corners and not the normalised ones, because the arrow runs from left/top to
    // right/bottom and sorting them would lose its direction.
    const SPoolRect& r = o.m_rect;
    dc->MoveTo(r.left, r.top);
    dc->LineTo(r.right, r.bottom);
    // atan2 copes with a vertical arrow, where the horizontal difference is 0.
    const double angle = std::atan2(double(r.bottom - r.top), double(r.right - r.left));
    const double head = 10, spread = 0.45;
    const CPoint tip(r.right, r.bottom);
    // The two rear corners lie 10 pixels from the tip, 0.45 radians to either side of the shaft. A
    // horizontal arrow ending at (100, 50) gets (91, 54) and (91, 46).
    const CPoint points[] = {tip,
                             {int(std::lround(r.right - head * std::cos(angle - spread))),
                              int(std::lround(r.bottom - head * std::sin(angle - spread)))},
                             {int(std::lround(r.right - head * std::cos(angle + spread))),
                              int(std::lround(r.bottom - head * std::sin(angle + spread)))}};
    CBrush brush(o.m_crLine);
    CBrush* old = dc->SelectObject(&brush);
    dc->Polygon(points, 3);
    // The old brush goes back in before the local one is destroyed.
    dc->SelectObject(old);
}

void DrawShape(CDC* dc, CSecuPoolObj& o, const CRect& r, COLORREF panel)
{
    switch (o.m_wKind) {
    case POOL_RECT: DrawRoundRectFrame(dc, r, o.m_bHollow ? TRUE : FALSE, o.m_crColor, o.m_crLine, kCorner); break;
    case POOL_TRIANGLE:
        DrawTriangle(dc, r, o.m_crColor, o.m_crLine, o.m_bHollow != 0, int(o.m_nPenWidth));
        break;
    case POOL_ELLIPSE: {
        QPainterPath path;
        path.addEllipse(QRectF(r.left, r.top, r.Width(), r.Height()));
        FillAndStroke(dc, path, o.m_bHollow != 0, o.m_crColor, o.m_crLine, int(o.m_nPenWidth));
        break;
    }
    case POOL_ROUNDRECT:
        // The corner grows with the shorter side, so 80 by 30 gives 15; the minimum of 2 covers
        // very flat shapes.
        DrawRoundRectFrame(dc, r, o.m_bHollow ? TRUE : FALSE, o.m_crColor, o.m_crLine,
                           std::max(2, std::min(r.Width(), r.Height()) / 2));
        break;
    case POOL_LINE:
        // As with the arrow, the raw corners are used; sorted ones would mirror a line that falls
        // from right to left.
        dc->MoveTo(o.m_rect.left, o.m_rect.top);
        dc->LineTo(o.m_rect.right, o.m_rect.bottom);
        break;
    case POOL_RANGE: DrawCylinder(dc, o, r); break;
    case POOL_COND: DrawCondition(dc, o, r); break;
    case POOL_FLOW: DrawArrow(dc, o); break;
    case POOL_STATE: DrawState(dc, o, r, panel); break;
    case POOL_GARBAGE: DrawBin(dc, o, r); break;
    // Kinds without a case, POOL_TEXT among them, draw no figure and show only their caption.
    default: break;
    }
}

} // namespace

void PaintSecuPoolObj(CDC* dc, CSecuPoolObj& object, COLORREF panel)
{
    if (!dc || !object.m_bVisible)
        return;
    const int saved = dc->SaveDC();
    CFont font;
    // Selected before any text is measured, since both extents below depend on the font.
    if (object.m_bHasFont && font.CreateFontIndirect(&object.m_font))
        dc->SelectObject(&font);
    if (object.m_wKind == POOL_TEXT && !object.m_strText.empty()) {
        // A text is as large as its caption at least.
        const CSize caption = dc->GetTextExtent(object.m_strText);
        SPoolRect& t = object.m_rect;
        // Sorted first, so that the growth below moves the right and bottom edges outward. A
        // caption 40 wide needs at least 46, of which the later deflation takes back 4.
        t = {std::min(t.left, t.right), std::min(t.top, t.bottom), std::max(t.left, t.right), std::max(t.top, t.bottom)};
        t.right = std::max(t.right, t.left + int32_t(caption.cx) + 6);
        t.bottom = std::max(t.bottom, t.top + int32_t(caption.cy) + 6);
        // The handles are derived from the rectangle and would otherwise stay at its former size.
        object.LayoutHandles();
    }
    // Taken only now, so that clip, figure and caption use the enlarged rectangle.
    const CRect r = Normalised(object.m_rect);
    dc->IntersectClipRect(CRect(r.left - 1, r.top - 1, r.right + 2, r.bottom + 2));
    CPen pen(int(object.m_nPenStyle), int(std::max(object.m_nPenWidth, 1u)), object.m_crLine);
    dc->SelectObject(&pen);
    dc->SetTextColor(object.m_crLine);
    dc->SetBkMode(TRANSPARENT);
    const CSize extent = dc->GetTextExtent("图");
    object.m_szText = {extent.cx, extent.cy};
    DrawShape(dc, object, r, panel);
    if (!object.m_strText.empty()) {
        // The caption: in the state's title band, elsewhere in the middle.
        UINT align = object.m_wTextAlign == 0 ? DT_LEFT : object.m_wTextAlign == 2 ? DT_RIGHT : DT_CENTER;
        CRect band = r;
        if (object.m_wKind == POOL_STATE)
            band.bottom = r.top + 15;
        else if (object.m_wKind == POOL_TEXT)
            band.DeflateRect(2, 2);
        // DT_VCENTER takes effect only together with DT_SINGLELINE; a caption too long for its
        // band ends in an ellipsis.
        dc->DrawText(object.m_strText, band, align | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS);
    }
    // Runs before the local pen and font are destroyed, so the context does not keep a deleted
    // object selected.
    dc->RestoreDC(saved);
}

void DrawSecuPoolMarks(CDC* dc, const CSecuPoolObj& object)
{
    if (!dc || !object.m_bSelected || !object.m_bVisible)
        return;
    for (int i = 0; i < object.HandleCount(); ++i) {
        const SPoolPoint& p = object.HandleAt(i);
        // Handles that lie outside the object's rectangle get no mark.
        if (!object.m_rect.Holds(p.x, p.y))
            continue;
        // The right and bottom edges are exclusive, so the mark is 7 by 7 pixels with the handle
        // at its centre.
        dc->FillSolidRect(CRect(p.x - 3, p.y - 3, p.x + 4, p.y + 4), kPoolMarkColour);
    }
}

void DrawSecuPoolDragOutline(CDC* dc, const SPoolRect& rect, bool line)
{
    if (!dc)
        return;
    CPen pen(PS_DOT, 1, kPoolMarkColour);
    CPen* old = dc->SelectObject(&pen);
    // A line keeps its raw corners to preserve its slope; other outlines are drawn as four
    // separate lines, which leaves the inside untouched.
    if (line) {
        dc->MoveTo(rect.left, rect.top);
        dc->LineTo(rect.right, rect.bottom);
    } else {
        const CRect r = Normalised(rect);
        dc->MoveTo(r.left, r.top);
        dc->LineTo(r.right, r.top);
        dc->LineTo(r.right, r.bottom);
        dc->LineTo(r.left, r.bottom);
        dc->LineTo(r.left, r.top);
    }
    dc->SelectObject(old);
}
