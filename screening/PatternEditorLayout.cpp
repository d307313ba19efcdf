/*
 * Maps a drawn trend between pattern units and editor pixels, and turns one press, drag and
 * release into one edit of the pattern. Layout has to run first and again after the size, length
 * or value range changes, since the other methods use its pointer and scales. Press picks a point
 * or a free spot, Move shifts only the rubber band, and Release alone changes the pattern. The
 * pattern is not owned and must outlive its use here.
 */
#include "screening/PatternEditorLayout.h"

#include "platform/text/Format.h"
#include "screening/PatternMatch.h"

#include <algorithm>

void CPatternEditorLayout::Layout(int left, int top, int right, int bottom, int labelWidth, int labelHeight,
                                  const CPatternMatch& p)
{
    // Release edits the pattern through this pointer, so the object handed in must not itself be
    // defined const.
    m_pPattern = const_cast<CPatternMatch*>(&p);
    editorLeft = left;
    editorTop = top;
    editorRight = right;
    editorBottom = bottom;
    plotLeft = left + labelWidth;
    plotRight = right - labelWidth;
    plotTop = top;
    plotBottom = bottom - labelHeight;
    // Bars 0 to length - 1 span the plot, so 50 bars on 490 pixels give 10 pixels a bar. A length
    // of 0 or 1 divides by 1.
    const float length = float(p.m_dwLength > 1 ? p.m_dwLength - 1 : 1);
    const float span = p.m_fTopValue - p.m_fBottomValue;
    xScale = float(plotRight - plotLeft) / length;
    yScale = span != 0.0f ? float(plotBottom - plotTop) / span : 1.0f;
}

SEditorPoint CPatternEditorLayout::ToScreen(const SPatternPoint& point) const
{
    const float bottom = m_pPattern ? m_pPattern->m_fBottomValue : 0.0f;
    // Pixel rows grow downwards, so the value is taken off plotBottom. With bottom value 5, yScale
    // 40 and plotBottom 400, the value 7.5 gives 299.5, which is cut to row 299.
    return {int(point.x * xScale + float(plotLeft) + 0.5f), int(float(plotBottom) - (point.y - bottom) * yScale - 0.5f)};
}

SEditorPoint CPatternEditorLayout::NeighbourOnScreen(const SPatternPoint& point) const
{
    // Leaves out ToScreen's half-pixel shifts, so it can lie a pixel away from the drawn point.
    // Needs a pattern; Press has checked for one.
    return {int(point.x * xScale + float(plotLeft)),
            int(float(plotBottom) - (point.y - m_pPattern->m_fBottomValue) * yScale)};
}

std::vector<SEditorPoint> CPatternEditorLayout::ScreenPoints() const
{
    std::vector<SEditorPoint> out;
    if (!m_pPattern)
        return out;
    for (int k = 0; k < m_pPattern->m_wPointCount; ++k)
        out.push_back(ToScreen(m_pPattern->m_points[k]));
    return out;
}

std::vector<CPatternEditorLayout::SLevel> CPatternEditorLayout::Levels() const
{
    std::vector<SLevel> out;
    if (!m_pPattern)
        return out;
    // A quarter of the value range. For 5 to 10 it is 1.25 around a middle of 7.5, so level 1
    // reads 8.75 and 17%.
    const float q = (m_pPattern->m_fTopValue - m_pPattern->m_fBottomValue) * 0.25f;
    const float mid = m_pPattern->m_fBottomValue + 2 * q;
    const int midY = int(float(plotBottom) - 2 * q * yScale);
    auto level = [&](int i) {
        SLevel l;
        const float value = mid + float(i) * q;
        l.y = midY - int(float(i) * q * yScale);
        if (i < 0)
            l.y = midY + int(float(-i) * q * yScale);
        l.dotted = i >= -1 && i <= 1;
        l.left = i == 0 ? std::string("+0%") : Format("%.0f%%", double((value - mid) / mid * 100.0f));
        l.right = Format("%.2f", double(value));
        return l;
    };
    for (int i = -2; i <= 2; ++i)
        out.push_back(level(i));
    return out;
}

std::vector<CPatternEditorLayout::SBarLabel> CPatternEditorLayout::BarLabels() const
{
    std::vector<SBarLabel> out;
    if (!m_pPattern)
        return out;
    const float length = float(m_pPattern->m_dwLength > 1 ? m_pPattern->m_dwLength - 1 : 1);
    for (int j = 1; j <= 4; ++j) {
        // Bars are labelled from 1: with 50 bars the first label lies at 12.25 and reads 13, the
        // last at 49 and reads 50.
        const float v = float(j) * length * 0.25f;
        out.push_back({int(v * xScale + float(plotLeft)), Format("%d", int(v + 1)), j <= 3});
    }
    return out;
}

std::vector<std::string> CPatternEditorLayout::PointLabels() const
{
    std::vector<std::string> out;
    if (!m_pPattern)
        return out;
    for (int k = 1; k + 1 < m_pPattern->m_wPointCount; ++k)
        out.push_back(Format("(%.0f,%.2f)", double(m_pPattern->m_points[k].x), double(m_pPattern->m_points[k].y)));
    return out;
}

bool CPatternEditorLayout::Press(int x, int y)
{
    m_bDragging = false;
    if (!m_pPattern || x < plotLeft || x > plotRight || y < plotTop || y > plotBottom)
        return false;
    const float at = float(x - plotLeft) / xScale;
    m_nDragged = -1;
    const std::vector<SEditorPoint> points = ScreenPoints();
    // The catch area is four pixels square: a point at x 100 answers to 98 through 101. The first
    // hit wins; without one m_nDragged stays -1 and the drag adds a new point.
    for (size_t k = 0; k < points.size(); ++k)
        if (x >= points[k].x - 2 && x <= points[k].x + 1 && y >= points[k].y - 2 && y <= points[k].y + 1) {
            m_nDragged = int(k);
            break;
        }
    SPatternPoint left, right;
    m_pPattern->GetNeighbourPoint(left, m_nDragged, 1, false, at);
    m_pPattern->GetNeighbourPoint(right, m_nDragged, 1, true, at);
    m_left = NeighbourOnScreen(left);
    m_right = NeighbourOnScreen(right);
    m_bDragging = true;
    m_band = {x, y};
    ClampBand();
    return true;
}

void CPatternEditorLayout::Move(int x, int y)
{
    if (!m_bDragging)
        return;
    m_band = {x, y};
    ClampBand();
}

void CPatternEditorLayout::ClampBand()
{
    const int last = m_pPattern->m_wPointCount - 1;
    // The end points keep to the plot's edges and move only up and down. Others stay a pixel clear
    // of both neighbours: between 100 and 140 that is 101 to 139, which keeps the points in order.
    if (m_nDragged == 0)
        m_band.x = plotLeft;
    else if (m_nDragged >= 0 && m_nDragged == last)
        m_band.x = plotRight;
    else
        m_band.x = std::max(m_left.x + 1, std::min(m_band.x, m_right.x - 1));
    // Held to the editor, not the plot, so a drag into the label strip gives a value below the
    // pattern's bottom value.
    m_band.y = std::clamp(m_band.y, editorTop, editorBottom);
}

bool CPatternEditorLayout::Release()
{
    if (!m_bDragging)
        return false;
    m_bDragging = false;
    const int last = m_pPattern->m_wPointCount - 1;
    const bool end = m_nDragged == 0 || (m_nDragged >= 0 && m_nDragged == last);
    // Neighbours a pixel apart leave no room between them.
    if (!end && m_left.x + 1 > m_right.x - 1)
        return false;
    // The last point stays on the right edge, whatever the pixels give.
    const float x = m_nDragged == last && last > 0 ? float(m_pPattern->m_dwLength - 1)
                                                   : float(m_band.x - plotLeft) / xScale;
    // The inverse of NeighbourOnScreen's row formula.
    const float y = float(plotBottom - m_band.y) / yScale + m_pPattern->m_fBottomValue;
    if (m_nDragged >= 0)
        return m_pPattern->MovePoint(m_nDragged, x, y);
    return m_pPattern->AddPoint(x, y);
}
