/*
 * Answers mouse questions from the values passed in, keeping the only state, the drag area, in
 * CDragConfinement.
 */
#include "chartwindows/ChartMouseRules.h"

#include <algorithm>

CPoint CDragConfinement::Clamp(CPoint p) const
{
    if (!m_active)
        return p;
    // Right and bottom lie just outside the area, so the last allowed pixel is one less.
    return CPoint(std::clamp(p.x, m_area.left, m_area.right - 1), std::clamp(p.y, m_area.top, m_area.bottom - 1));
}

int NextMainAxisKind(int kind)
{
    return kind >= 4 || kind < 0 ? 0 : kind + 1;
}

int NextIntradayAxisKind(int kind)
{
    return kind >= 2 || kind < 0 ? 0 : kind + 1;
}

SPaneMaximize ToggleMaximizedPane(SPaneMaximize current, int pane)
{
    if (current.maximized && current.pane != pane)
        return {true, pane};
    if (current.maximized)
        return {};
    return {true, pane};
}
