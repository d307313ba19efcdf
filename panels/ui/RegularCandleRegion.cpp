/*
 * Draws the security's day history as candles at a spacing taken from its slope. Load fills m_bars
 * and m_dSlope; Draw turns them into pixels through VectorCandleGeometry and loads first when
 * nothing is loaded yet or the security has changed. Without bars or a valid geometry it paints
 * nothing, not even the background.
 */
#include "panels/ui/RegularCandleRegion.h"

#include "chartcore/ui/ChartPaintContext.h"
#include "chartcore/ui/ChartPaintTables.h"
#include "foundation/profile/SettingIds.h"
#include "foundation/util/SettingMirror.h"
#include "panels/VectorSlope.h"
#include "platform/gui/Dc.h"
#include "platform/gui/GdiObjects.h"
#include "securities/FieldText.h"
#include "securities/Securities.h"

#include <cmath>

namespace {

constexpr int kColourRise = 4, kColourFall = 5;

} // namespace

CRegularCandleRegion::CRegularCandleRegion(CSheetRegionContainer* container) : CSheetRegionBaseWnd(container)
{
    m_wSheetKind = kKind;
    m_strTitle = "矢量K线";
    m_strShortTitle = "矢量";
    m_strIconLetter = "矢";
}

void CRegularCandleRegion::Load()
{
    m_bars.clear();
    m_dSlope = kSlopeWithout;
    CSecurities* security = GetSecurity();
    // Noted before the null check, so that a region without a security counts as loaded for null
    // and Draw does not load again at each paint.
    m_pLoadedFor = security;
    m_bLoaded = true;
    if (!security)
        return;
    if (IFieldTextServices* services = GetFieldTextServices())
        services->LoadDayBars(*security, m_bars);
    ++m_nLoads;
    if (m_bars.empty())
        return;
    // Once per load, not per paint: a slope at or below 0 stays "not computed".
    if (security->m_dwSlopeState == 0)
        CalcSlope(*security, false, false, false);
    // A slope of 0.08 replaces the default; one of -0.02 leaves 0.05, so the geometry is given a
    // positive slope either way.
    if (security->m_dwSlopeState != 0 && security->m_dSlope > 0)
        m_dSlope = security->m_dSlope;
}

void CRegularCandleRegion::Refresh()
{
    ++m_nRefreshes;
    Load();
}

void CRegularCandleRegion::Draw(CDC* dc)
{
    // A region shown before its first refresh, or for another security.
    if (!m_bLoaded || m_pLoadedFor != GetSecurity())
        Load();
    if (m_bars.empty())
        return;
    const int n = static_cast<int>(m_bars.size());
    const SVectorCandleGeometry g =
        VectorCandleGeometry(m_rcRegion.top, m_rcRegion.bottom, m_rcRegion.right, m_bars.back().close, m_dSlope, n);
    if (!g.valid)
        return;
    const int saved = dc->SaveDC();
    dc->IntersectClipRect(m_rcRegion);
    dc->FillSolidRect(m_rcRegion, ChartColor(CHART_CLR_BACKGROUND));
    const int width = std::max(1, static_cast<int>(GetMirrorSetting(SET_DEFAULT_LINE_WIDTH)));
    CPen risePen(PS_SOLID, width, ChartColor(kColourRise)), fallPen(PS_SOLID, width, ChartColor(kColourFall));
    CBrush riseBrush(ChartColor(CHART_CLR_BACKGROUND)), fallBrush(ChartColor(kColourFall));
    const bool bodies = g.halfWidth > 0;
    dc->SelectObject(&risePen);
    dc->SelectObject(&riseBrush);
    int state = 1; // rising selected
    for (int i = n - 1; i >= 0; --i) {
        const SHisData& b = m_bars[static_cast<size_t>(i)];
        bool rising = b.close >= b.open;
        // An even day takes its direction from the day before: with an open of 10.00, a previous
        // close of 9.95 makes it rising, 10.00 or 10.05 falling. The oldest bar has no day before
        // it and counts as rising.
        if (std::fabs(b.close - b.open) < 0.001)
            rising = i == 0 || m_bars[static_cast<size_t>(i - 1)].close < b.open;
        if ((rising ? 1 : 0) != state) {
            state = rising ? 1 : 0;
            dc->SelectObject(rising ? &risePen : &fallPen);
            if (bodies)
                dc->SelectObject(rising ? &riseBrush : &fallBrush);
        }
        const int x = g.X(i);
        const int yHigh = g.Y(b.high), yLow = g.Y(b.low), yOpen = g.Y(b.open), yClose = g.Y(b.close);
        const int left = static_cast<int>(x - g.halfWidth), right = static_cast<int>(x + g.halfWidth);
        if (b.open == b.close) {
            dc->MoveTo(x, yHigh);
            dc->LineTo(x, yLow);
            if (bodies) {
                dc->MoveTo(left, yClose);
                dc->LineTo(right, yClose);
            } else {
                // One pixel up gives the line a length, so a day whose high equals its low still
                // leaves a mark.
                dc->MoveTo(x, yClose);
                dc->LineTo(x, yClose - 1);
            }
        } else if (bodies) {
            dc->MoveTo(x, yHigh);
            dc->LineTo(x, yLow);
            // The prices differ but fall on one pixel row, where a rectangle would have no height.
            if (yOpen == yClose) {
                dc->MoveTo(left, yClose);
                dc->LineTo(right, yClose);
            } else {
                dc->Rectangle(left, std::min(yOpen, yClose), right, std::max(yOpen, yClose));
            }
        } else {
            dc->MoveTo(x, yHigh);
            dc->LineTo(x, yLow);
        }
    }
    // Also takes the local pens and brushes out of the DC before they are destroyed at the end of
    // the function.
    dc->RestoreDC(saved);
}
