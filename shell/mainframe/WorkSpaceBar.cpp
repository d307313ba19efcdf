/*
 * Draws the workspace tabs and activates the one clicked. OnPaint lays the tabs out from left to
 * right and stores each rectangle in its workspace group, and TabFromPoint reads those rectangles
 * back. Hit testing therefore follows the last painted layout, and a new or renamed workspace
 * needs a repaint before its tab can be hit correctly.
 */
#include "shell/mainframe/WorkSpaceBar.h"

#include "shell/scheme/ui/SchemeDrawObjects.h"
#include "shell/workspace/WorkSpaceManager.h"

namespace {
constexpr int kTabPadding = 12;
constexpr int kBarHeight = 22;
}

BOOL CWorkSpaceBar::Create(CWnd* parent)
{
    m_nHeaderHeight = kBarHeight - 2;
    if (!CHeaderToolbar::Create(parent, 183))
        return FALSE;
    MoveWindow(0, 0, 400, kBarHeight);
    return TRUE;
}

int CWorkSpaceBar::TabFromPoint(CPoint point) const
{
    for (int i = 0; m_pManager && i < m_pManager->GetCount(); ++i) {
        const CWorkSpaceLytGroup* g = m_pManager->GetWorkSpace(i);
        // Right and bottom edges are exclusive, so the one-pixel gap between two tabs belongs to
        // neither.
        if (point.x >= g->m_tabLeft && point.x < g->m_tabRight && point.y >= g->m_tabTop && point.y < g->m_tabBottom)
            return i;
    }
    return -1;
}

void CWorkSpaceBar::OnPaint()
{
    CPaintDC dc(this);
    const CRect rc = GetClientRect();
    CSchemeDrawObjects* draw = GetSchemeDrawObjects();
    const COLORREF background = draw ? draw->SchemeColor(39) : RGB(32, 32, 32);
    const COLORREF text = draw ? draw->SchemeColor(1) : RGB(192, 192, 192);
    // The band in the scheme's background, the tabs on it.
    if (m_brBackground.Color() != background) {
        m_brBackground.DeleteObject();
        m_brBackground.CreateSolidBrush(background);
    }
    DrawHeader(&dc, rc);
    dc.SetBkMode(TRANSPARENT);
    int x = 2;
    for (int i = 0; m_pManager && i < m_pManager->GetCount(); ++i) {
        CWorkSpaceLytGroup* g = m_pManager->GetWorkSpace(i);
        // Padding counts on both sides: a 40-pixel name gives a width of 64, so the first tab
        // spans 2 to 66 and the next starts at 67.
        const int w = dc.GetTextExtent(g->m_strName).cx + 2 * kTabPadding;
        CRect tab(x, 2, x + w, rc.bottom);
        g->m_tabLeft = tab.left;
        g->m_tabTop = tab.top;
        g->m_tabRight = tab.right;
        g->m_tabBottom = tab.bottom;
        if (g == m_pManager->GetCurrentWorkSpace())
            dc.FillSolidRect(tab, RGB(0, 0, 0));
        dc.Draw3dRect(tab, RGB(76, 76, 76), RGB(76, 76, 76));
        dc.SetTextColor(g == m_pManager->GetCurrentWorkSpace() ? RGB(255, 255, 0) : text);
        dc.DrawText(g->m_strName, &tab, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
        x = tab.right + 1;
    }
}

void CWorkSpaceBar::OnLButtonDown(UINT, CPoint point)
{
    const int index = TabFromPoint(point);
    if (index < 0)
        return;
    // An index of zero or more implies a manager, since TabFromPoint returns -1 without one.
    CWorkSpaceLytGroup* group = m_pManager->GetWorkSpace(index);
    if (group == m_pManager->GetCurrentWorkSpace())
        return;
    m_pManager->ActivateWorkSpace(group, false);
    Invalidate();
}
