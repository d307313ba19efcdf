/*
 * Paints a strip of tabs and reports clicks on them to a callback, together with the context value
 * given to Setup. The strip has three looks: a plain row, a column with plus and cross buttons
 * below the tabs, and a row with colour gradients. Draw and both button handlers start with
 * LayoutTabs, so a click is tested against rectangles worked out in the same way as those painted.
 * PaintTabs is shared by the three looks and takes the method that draws one tab. Setup comes
 * before the captions, because setting the tab count empties them.
 */
#include "chartcore/ui/QVTabRegion.h"

#include "chartcore/RegionOwner.h"
#include "chartcore/ui/ChartPaintContext.h"
#include "chartcore/ui/ChartPaintTables.h"
#include "foundation/util/ui/DrawUtil.h"
#include "platform/gui/Dc.h"
#include "platform/gui/Wnd.h"

#include <algorithm>
#include <cmath>

namespace {

// Indexes into the shared paint tables; the axis index picks a pen as well as a colour.
constexpr int kColourBackground = 0, kColourText = 1, kColourAxis = 2, kColourHighlight = 19, kColourTab = 39;

} // namespace

LOGFONT CQVTabRegion::CaptionFont()
{
    LOGFONT font{};
    font.lfHeight = 12;
    font.lfWidth = 6;
    font.lfWeight = 300;
    font.lfCharSet = GB2312_CHARSET;
    font.lfFaceName = "宋体";
    return font;
}

void CQVTabRegion::Setup(const CRect& rect, uintptr_t context, BOOL horizontal, int count, int style, BOOL frame,
                         BOOL sizeCap)
{
    // Style and direction are set before SetRect, which reads both to work out the slant of the
    // tab sides.
    m_nStyle = style;
    m_bHorizontal = horizontal;
    SetRect(&rect);
    SetTabCount(count);
    m_context = context;
    m_bFrame = frame;
    m_bSizeCap = sizeCap;
}

BOOL CQVTabRegion::SetTabCount(int count)
{
    // The tabs are rebuilt from nothing, so captions and rectangles are lost even when the count
    // stays the same. The selection is not touched; PaintTabs checks it against the new count. A
    // count of 0 or less leaves the strip empty and returns FALSE.
    m_arrTabs.clear();
    if (count <= 0)
        return FALSE;
    for (int i = 0; i < count; ++i) {
        STabItem tab;
        tab.index = static_cast<uint32_t>(i);
        m_arrTabs.push_back(tab);
    }
    return TRUE;
}

void CQVTabRegion::SetTabText(int i, const std::string& text, BOOL repaint)
{
    if (i < 0 || i >= GetTabCount())
        return;
    m_arrTabs[size_t(i)].caption = text;
    if (repaint)
        Repaint();
}

std::string CQVTabRegion::GetTabText(int i) const
{
    return i >= 0 && i < GetTabCount() ? m_arrTabs[size_t(i)].caption : std::string();
}

int CQVTabRegion::SetCurSel(int i)
{
    // An index out of range leaves the selection as it was, yet the argument is returned either
    // way, so the result does not tell whether it was taken. There is no repaint and no callback
    // here.
    if (i >= 0 && i < GetTabCount())
        m_nSelected = i;
    return i;
}

void CQVTabRegion::SetRect(const CRect* rect)
{
    CBaseChartRegion::SetRect(rect);
    // A trapezoid's slant equals the thickness of the strip, which puts its sides at 45 degrees: a
    // row 20 pixels high gets a slant of 20.
    if (m_nStyle == kStyleTrapezoid)
        m_dSlant = m_bHorizontal ? m_rcRegion.Height() : m_rcRegion.Width();
    else if (m_nStyle == kStyleChamfered)
        m_dSlant /= 2;
}

void CQVTabRegion::Repaint()
{
    Invalidate();
}

CPoint CQVTabRegion::ScreenPoint(int x, int y) const
{
    // Without an owner or a window the point comes back unchanged, in client coordinates.
    CPoint p(x, y);
    if (m_pOwner)
        if (CWnd* wnd = m_pOwner->GetOwnerWnd())
            wnd->ClientToScreen(&p);
    return p;
}

void CQVTabRegion::LayoutTabs()
{
    const CRect& r = m_rcRegion;
    const int n = GetTabCount();
    if (n == 0)
        return;
    if (!m_bHorizontal && !m_bGradient) {
        // Two squares as wide as the column are set aside for the buttons. A column 20 wide and
        // 240 high with 4 tabs gives (240 - 40) / 4 = 50 for each tab, plus at 200 and cross at
        // 220. If the cap shortens the tabs, the plus button moves up with them while the cross
        // stays at the bottom.
        const int b = r.Width();
        int h = (r.Height() - 2 * b) / n;
        if (m_bSizeCap && h > 75)
            h = 75;
        for (int i = 0; i < n; ++i)
            m_arrTabs[size_t(i)].rect = CRect(r.left, r.top + i * h, r.right, r.top + (i + 1) * h);
        m_rcCross = CRect(r.left, r.bottom - b, r.right, r.bottom);
        m_rcPlus = CRect(r.left, r.top + n * h, r.right, r.top + n * h + b);
        return;
    }
    double w = static_cast<double>(r.Width()) / n;
    const double cap = m_bGradient ? 80.0 : 90.0;
    if (m_bSizeCap && w > cap)
        w = cap;
    // Neighbouring trapezoids overlap by the slant, so that their slanted sides cross. With a
    // width of 90 and a slant of 20 the first covers 0 to 110 and the second begins at 90.
    if (!m_bGradient && m_nStyle == kStyleTrapezoid) {
        int offset = 0;
        for (int i = 0; i < n; ++i) {
            const int left = r.left + offset;
            const int right = static_cast<int>(left + w + m_dSlant);
            m_arrTabs[size_t(i)].rect = CRect(left, r.top, right, r.bottom);
            offset = static_cast<int>(right - r.left - m_dSlant);
        }
        return;
    }
    int left = r.left;
    // Each right edge is computed from the start of the strip, so rounding does not add up, and
    // each tab begins where the last one ended, so no hole appears. 250 pixels for 4 tabs give
    // edges at 62, 125, 187 and 250.
    for (int i = 0; i < n; ++i) {
        const int right = std::min(static_cast<int>(r.left + (i + 1) * w), static_cast<int>(r.right));
        m_arrTabs[size_t(i)].rect = CRect(left, r.top, right, r.bottom);
        left = right;
    }
}

void CQVTabRegion::OnLButtonDown(UINT flags, int x, int y)
{
    LayoutTabs();
    const CPoint pt(x, y);
    const STabClick click{flags, x, y};
    // The first tab that holds the point wins, so where two trapezoids overlap the click goes to
    // the one with the lower index.
    for (int i = 0; i < GetTabCount(); ++i) {
        if (!m_arrTabs[size_t(i)].rect.PtInRect(pt))
            continue;
        // The selection changes before the callback runs, so a callback that reads it finds the
        // new tab.
        m_nSelected = i;
        Repaint();
        if (m_pCallback) {
            // The callback gets pointers to locals of this method; they are valid only during the
            // call and must be copied if needed later.
            const CPoint screen = ScreenPoint(x, y);
            m_pCallback(m_context, kMsgTabClicked, &click, &screen);
        }
        break;
    }
    if (!m_pCallback)
        return;
    // The button messages carry null for both pointers, so the callback has to look at the message
    // before it reads them.
    if (m_rcPlus.PtInRect(pt))
        m_pCallback(m_context, kMsgPlus, nullptr, nullptr);
    if (m_rcCross.PtInRect(pt))
        m_pCallback(m_context, kMsgCross, nullptr, nullptr);
}

void CQVTabRegion::OnRButtonDown(UINT flags, int x, int y)
{
    LayoutTabs();
    const CPoint pt(x, y);
    for (int i = 0; i < GetTabCount(); ++i) {
        if (!m_arrTabs[size_t(i)].rect.PtInRect(pt))
            continue;
        // A right click is only recorded; the selected tab stays and nothing is repainted.
        m_nRightClicked = i;
        if (m_pCallback) {
            const STabClick click{flags, x, y};
            const CPoint screen = ScreenPoint(x, y);
            m_pCallback(m_context, kMsgTabRightClicked, &click, &screen);
        }
        return;
    }
}

void CQVTabRegion::Draw(CDC* dc)
{
    LayoutTabs();
    CChartDcGuard guard(dc);
    dc->SetBkMode(TRANSPARENT);
    if (m_bGradient && m_bHorizontal)
        DrawGradient(dc);
    else if (m_bHorizontal)
        DrawRow(dc);
    else
        DrawColumn(dc);
}

void CQVTabRegion::DrawRow(CDC* dc)
{
    dc->FillSolidRect(m_rcRegion, ChartColor(kColourBackground));
    CBrush frame(ChartColor(kColourAxis));
    dc->FrameRect(m_rcRegion, &frame);
    // A strip with no tabs, or with a style other than these two, shows just its background and
    // frame.
    if (m_arrTabs.empty() || (m_nStyle != kStyleTrapezoid && m_nStyle != kStyleChamfered))
        return;
    CFont font;
    const LOGFONT lf = CaptionFont();
    font.CreateFontIndirect(&lf);
    dc->SelectObject(&font);
    PaintTabs(dc, &CQVTabRegion::DrawRowTab);
}

void CQVTabRegion::PaintTabs(CDC* dc, void (CQVTabRegion::*paint)(CDC*, const STabItem&, bool))
{
    // The selected tab is drawn last, so that where tabs overlap its edges lie on top of its
    // neighbours. An invalid selection means that every tab is drawn in the plain state.
    // m_bDrawingSelected is set only while the selected tab is being painted.
    for (int i = 0; i < GetTabCount(); ++i)
        if (i != m_nSelected)
            (this->*paint)(dc, m_arrTabs[size_t(i)], false);
    if (m_nSelected >= 0 && m_nSelected < GetTabCount()) {
        m_bDrawingSelected = TRUE;
        (this->*paint)(dc, m_arrTabs[size_t(m_nSelected)], true);
        m_bDrawingSelected = FALSE;
    }
}

void CQVTabRegion::DrawRowTab(CDC* dc, const STabItem& tab, bool selected)
{
    const CRect& r = tab.rect;
    CBrush fill(ChartColor(selected ? kColourHighlight : kColourBackground));
    CPen outline(PS_SOLID, 1, ChartColor(kColourAxis));
    dc->SelectObject(&fill);
    dc->SelectObject(&outline);
    CRect text = r;
    if (m_nStyle == kStyleTrapezoid) {
        // The tab is widest at the top and narrows downwards: from 0 to 110 with a slant of 20,
        // its bottom edge runs from 20 to 90.
        const CPoint points[4] = {{r.left, r.top},
                                  {r.right, r.top},
                                  {static_cast<int>(r.right - m_dSlant), r.bottom - 1},
                                  {static_cast<int>(r.left + m_dSlant), r.bottom - 1}};
        dc->Polygon(points, 4);
        text.DeflateRect(1, 1);
    } else {
        // The two lower corners are cut by 5 pixels. Right and bottom lie just outside the
        // rectangle, so the outline stays one pixel inside them.
        const CPoint points[6] = {{r.left, r.top},         {r.right - 1, r.top},          {r.right - 1, r.bottom - 6},
                                  {r.right - 6, r.bottom - 1}, {r.left + 5, r.bottom - 1}, {r.left, r.bottom - 6}};
        dc->Polygon(points, 6);
        text.DeflateRect(2, 2);
    }
    dc->SetTextColor(selected ? m_crHighlightText : ChartColor(kColourText));
    const UINT format = m_nStyle == kStyleTrapezoid ? DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOCLIP
                                                    : DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOCLIP;
    dc->DrawText(tab.caption, &text, format);
}

void CQVTabRegion::DrawColumn(CDC* dc)
{
    if (m_arrTabs.empty())
        return;
    const CRect& r = m_rcRegion;
    dc->FillSolidRect(r, ChartColor(kColourBackground));
    dc->SelectObject(ChartPen(kColourAxis));
    if (m_bFrame) {
        dc->MoveTo(r.right - 1, r.top);
        dc->LineTo(r.right - 1, r.bottom);
    }
    CFont font;
    const LOGFONT lf = CaptionFont();
    font.CreateFontIndirect(&lf);
    dc->SelectObject(&font);
    PaintTabs(dc, &CQVTabRegion::DrawColumnTab);
    // The plus button: two 4-pixel bars.
    const CRect& p = m_rcPlus;
    const int cx = (p.left + p.right) / 2, cy = (p.top + p.bottom) / 2;
    const COLORREF from = RGB(0, 160, 0), to = RGB(0, 96, 0);
    FillGradientRect(dc, TRUE, CRect(cx - 2, p.top + 5, cx + 2, p.bottom - 5), from, to, 10);
    FillGradientRect(dc, FALSE, CRect(p.left + 5, cy - 2, p.right - 5, cy + 2), from, to, 10);
    DrawCrossBox(dc, m_rcCross, RGB(192, 0, 0), 7);
}

void CQVTabRegion::DrawColumnTab(CDC* dc, const STabItem& tab, bool selected)
{
    const CRect& r = tab.rect;
    // The lower edge slopes down to the right by the full slant, half above and half below
    // r.bottom: with a bottom of 50 and a slant of 20 it runs from 40 on the left to 60 on the
    // right. The tab therefore reaches into the one below it.
    const CPoint points[5] = {{r.right, r.top},
                              {r.left + 2, r.top},
                              {r.left + 1, r.top + 2},
                              {r.left + 1, static_cast<int>(r.bottom - m_dSlant / 2)},
                              {r.right, static_cast<int>(r.bottom + m_dSlant / 2)}};
    // The brush and the empty pen live on this stack: the context gets its
    // own back before they go.
    CBrush fill(ChartColor(selected ? kColourHighlight : kColourTab));
    CBrush* oldBrush = dc->SelectObject(&fill);
    CPen none(PS_NULL, 0, COLORREF(0));
    // With an outline the polygon's own pen draws all five sides. Without one the shape is filled
    // with an empty pen, and the loop below strokes four sides, leaving the right one open.
    CPen* oldPen = dc->SelectObject(m_bOutline ? ChartPen(kColourAxis) : &none);
    dc->Polygon(points, 5);
    if (!m_bOutline) {
        dc->SelectObject(ChartPen(kColourAxis));
        dc->MoveTo(points[0].x, points[0].y);
        for (int i = 1; i < 5; ++i)
            dc->LineTo(points[i].x, points[i].y);
    }
    dc->SelectObject(oldPen);
    dc->SelectObject(oldBrush);
    CRect text = r;
    text.DeflateRect(1, 1);
    dc->SetTextColor(selected ? m_crHighlightText : ChartColor(kColourText));
    // Captions may wrap here, as a column is often too narrow for a caption on one line.
    dc->DrawText(tab.caption, &text, DT_CENTER | DT_VCENTER | DT_WORDBREAK | DT_NOCLIP);
}

void CQVTabRegion::DrawGradient(CDC* dc)
{
    // The whole strip is filled first, so the part to the right of tabs held back by the width cap
    // has the same colours as an unselected tab.
    FillGradientRect(dc, TRUE, m_rcRegion, RGB(217, 29, 29), RGB(150, 20, 20), 50);
    if (m_arrTabs.empty())
        return;
    dc->SelectObject(ChartFont(2));
    PaintTabs(dc, &CQVTabRegion::DrawGradientTab);
}

void CQVTabRegion::DrawGradientTab(CDC* dc, const STabItem& tab, bool selected)
{
    const CRect& r = tab.rect;
    if (selected)
        FillGradientRect(dc, TRUE, r, RGB(252, 210, 81), RGB(222, 171, 18), 50);
    else
        FillGradientRect(dc, TRUE, r, RGB(217, 29, 29), RGB(150, 20, 20), 50);
    CPen black(PS_SOLID, 1, RGB(0, 0, 0));
    dc->SelectObject(&black);
    dc->MoveTo(r.right - 1, r.top);
    dc->LineTo(r.right - 1, r.bottom);
    // The first bar character splits a caption in two. "Name|3" shows "Name" in white and "3" in
    // orange in a box 20 pixels wide at the right end; any further bar stays in the second part. A
    // caption without one uses the full width of the tab.
    const size_t bar = tab.caption.find('|');
    const UINT format = DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX;
    dc->SetTextColor(RGB(255, 255, 255));
    if (bar == std::string::npos) {
        CRect text = r;
        dc->DrawText(tab.caption, &text, format);
        return;
    }
    CRect first(r.left, r.top, r.right - 20, r.bottom);
    dc->DrawText(tab.caption.substr(0, bar), &first, format);
    dc->MoveTo(r.right - 20, r.top + 2);
    dc->LineTo(r.right - 20, r.bottom - 2);
    CRect second(r.right - 20, r.top, r.right, r.bottom);
    dc->SetTextColor(RGB(245, 147, 0));
    dc->DrawText(tab.caption.substr(bar + 1), &second, format);
}
