// Painters of the bars that grow from the zero row: volume bars (and the
// intraday minute volumes), the 3-D bars and the three stick kinds.

#include "chartcore/ui/SeriesPainter.h"

#include "chartcore/axes/ChartPixels.h"
#include "chartcore/axes/TimeCoordinateAxis.h"
#include "chartcore/series/ChartSeriesOwner.h"
#include "chartcore/series/StickLineObjArr.h"
#include "chartcore/series/VolumeObjArr.h"
#include "chartcore/ui/BarsInClip.h"
#include "foundation/profile/SettingIds.h"
#include "foundation/util/SettingMirror.h"
#include "foundation/util/ui/DrawUtil.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace {

// Caps the stored index at the last element. An empty series gives -1 or less, so a loop starting
// at 0 does not run.
int LastVisible(const CChartObjArr& s)
{
    return std::min(s.m_nLastVisible, s.GetCount() - 1);
}

// The bars of [first, last] that can show in the clip box, each reaching
// `reach` pixels either side of its x on the series' linear time scale.
SBarRange LinearBarsInClip(CDC* dc, const CChartObjArr& s, int first, int last, int reach)
{
    return BarsInClip(dc, first, last, reach, [&s](int i) { return s.LinearX(i); });
}

// Draws minute volumes as sticks from the zero row. When coloured, each stick compares its bar's
// close with the close one bar earlier; bar 0 has no earlier bar and uses the owner's quote field
// instead. The owner is checked first because that read needs it.
void DrawIntradaySticks(CDC* dc, CVolumeObjArr& s, const SChartPaintContext& pc)
{
    if (s.BarCount() == 0 || !s.HasValues() || !s.GetOwner())
        return;
    const int base = DefaultLineWidth();
    // The default width replaces only a width of 1: with a default of 2, a series set to 1 draws
    // at 2 and one set to 3 stays at 3.
    const int width = (base > 1 && s.m_nWidth == 1) ? base : s.m_nWidth;
    CPen falling(PS_SOLID, width, pc.Colour(CHART_CLR_FALLING));
    CPen rising(PS_SOLID, width, pc.Colour(CHART_CLR_RISING));
    CPen plain(PS_SOLID, width, pc.Colour(CHART_CLR_LINE2));
    const bool coloured = GetMirrorSetting(SET_INTRADAY_VOLUME_COLORS) != 0;
    dc->SelectObject(coloured ? &rising : &plain);
    float compare = s.GetOwner()->GetQuoteField(12, s.GetSecurity());
    const int y0 = s.OwnY(0);
    const int top = s.GetValueAxis()->GetStartPixel();
    const int last = std::min(LastVisible(s), s.BarCount() - 1);
    const SBarRange bars =
        BarsInClip(dc, std::max(s.m_nFirstVisible, 0), last, width + 2, [&s](int i) { return s.OwnX(i); });
    for (int i = bars.first; i <= bars.last; ++i) {
        const float v = s.ValueAt(i);
        // Written as a negated comparison so that NaN is skipped along with zero and negative
        // volumes.
        if (!(v > FLT_MIN))
            continue;
        const int x = s.OwnX(i);
        // Rows count downwards, so taking the larger y stops a tall stick at the axis's start
        // pixel.
        const int y = std::max(s.OwnY(v), top);
        if (coloured) {
            // Reads the neighbour afresh rather than carrying it over, so a range starting in
            // mid-series, or a skipped volume, still compares with the right bar.
            if (i > 0)
                compare = s.Bar(i - 1).close;
            const float close = s.Bar(i).close;
            dc->SelectObject(close > compare ? &rising : (close < compare ? &falling : &plain));
        }
        DrawSegment(dc, x, y0, x, y);
    }
}

} // namespace

// Real-time data goes to the stick painter and returns there, without selection marks. Other
// cycles draw bodies, or plain sticks when WideBody says no or m_bBars is off. The cast is
// unchecked, so the series must be a CVolumeObjArr.
void DrawVolumeSeries(CDC* dc, CChartObjArr& series, const SChartPaintContext& pc)
{
    auto& s = static_cast<CVolumeObjArr&>(series);
    if (s.BarCount() == 0 || !s.HasValues())
        return;
    CChartDcGuard guard(dc);
    s.ComputeHalfBody();
    if (s.GetDataList()->m_wCycle == CYCLE_REALTIME) {
        DrawIntradaySticks(dc, s, pc);
        return;
    }
    const int last = std::min(LastVisible(s), s.BarCount() - 1);
    const bool bars = s.m_bBars != 0;
    const int width = bars ? DefaultLineWidth() : s.m_nWidth;
    const bool wide = bars && s.WideBody();
    const int hb = s.m_nHalfBody;
    CPen rising(PS_SOLID, width, pc.Colour(CHART_CLR_RISING));
    CPen falling(PS_SOLID, width, pc.Colour(CHART_CLR_FALLING));
    // Rising bodies look hollow, filled with the background, unless the solid candle setting is
    // on; falling ones are filled either way.
    CBrush risingBrush(GetMirrorSetting(SET_SOLID_CANDLES) != 0 ? pc.Colour(CHART_CLR_RISING)
                                                                : pc.Colour(CHART_CLR_BACKGROUND));
    CBrush fallingBrush(pc.Colour(CHART_CLR_FALLING));
    dc->SelectObject(&rising);
    dc->SelectObject(&risingBrush);
    const int y0 = s.ZeroRow();
    // Mirrors which pen and brush are selected, so they change only when the direction does. It
    // must start true to match the rising tools selected just above.
    bool current = true;
    const SBarRange span = LinearBarsInClip(dc, s, std::max(s.m_nFirstVisible, 0), last, hb + width + 2);
    for (int i = span.first; i <= span.last; ++i) {
        const float v = s.ValueAt(i);
        if (!std::isfinite(v))
            continue;
        const bool up = s.VolumeRises(i);
        if (up != current) {
            current = up;
            dc->SelectObject(up ? &rising : &falling);
            if (wide)
                dc->SelectObject(up ? &risingBrush : &fallingBrush);
        }
        const int x = s.LinearX(i), y = s.FullY(v);
        // A value landing on the zero row has no height; a flat line as wide as the body keeps the
        // bar visible.
        if (y == y0)
            DrawSegment(dc, x - hb, y0, x + hb, y0);
        else if (wide)
            dc->Rectangle(x - hb, y, x + hb, y0);
        else
            DrawSegment(dc, x, y0, x, y);
    }
    if (s.m_bSelected)
        DrawCandleSelection(dc, s);
}

// The Stick3D kind uses the series' own colour for both signs; otherwise zero and above show as
// rising, below zero as falling.
void DrawColor3DSeries(CDC* dc, CChartObjArr& series, const SChartPaintContext& pc)
{
    auto& s = static_cast<CColor3DObjArr&>(series);
    if (!s.HasValues())
        return;
    CChartDcGuard guard(dc);
    s.ComputeHalfBody();
    const bool single = s.SeriesKind() == ChartSeriesKind::Stick3D;
    const int width = DefaultLineWidth();
    const COLORREF upColour = single ? s.m_crColour : pc.Colour(CHART_CLR_RISING);
    const COLORREF downColour = single ? s.m_crColour : pc.Colour(CHART_CLR_FALLING);
    CPen rising(PS_SOLID, width, upColour);
    CPen falling(PS_SOLID, width, downColour);
    dc->SelectObject(&rising);
    const int y0 = s.ZeroRow();
    const int hb = s.m_nHalfBody;
    // Colour, white, colour from left to right: a lit cylinder.
    const COLORREF upStops[3] = {upColour, RGB(255, 255, 255), upColour};
    const COLORREF downStops[3] = {downColour, RGB(255, 255, 255), downColour};
    const SBarRange bars = LinearBarsInClip(dc, s, std::max(s.m_nFirstVisible, 0), LastVisible(s), hb + width + 2);
    for (int i = bars.first; i <= bars.last; ++i) {
        const float v = s.ValueAt(i);
        if (!std::isfinite(v))
            continue;
        const bool up = v >= 0;
        dc->SelectObject(up ? &rising : &falling);
        const int x = s.LinearX(i), y = s.FullY(v);
        if (y == y0) {
            DrawSegment(dc, x - hb, y0, x + hb, y0);
        } else if (s.WideBody()) {
            // Below the zero row y is greater than y0, so the two are sorted: y0 = 200 and y = 230
            // give a top of 200 and a bottom of 230.
            CRect rc(x - hb, std::min(y, y0), x + hb, std::max(y, y0));
            GradientFillStops(dc, rc, up ? upStops : downStops, 3, 0);
        } else {
            DrawSegment(dc, x, y0, x, y);
        }
    }
    if (s.m_bSelected)
        DrawDefaultSelection(dc, s, false);
}

void DrawStickLineSeries(CDC* dc, CChartObjArr& series, const SChartPaintContext& pc)
{
    auto& s = static_cast<CStickLineObjArr&>(series);
    if (!s.HasValues() || s.m_nFirstVisible < 0)
        return;
    CChartDcGuard guard(dc);
    const int kind = s.StickKind();
    // Pen A has the rising colour for coloured sticks and the series' colour for the other kinds,
    // which never switch to pen B.
    CPen penA(PS_SOLID, s.m_nWidth, kind == STICK_COLOR ? pc.Colour(CHART_CLR_RISING) : s.m_crColour);
    CPen penB(PS_SOLID, s.m_nWidth, pc.Colour(CHART_CLR_FALLING));
    dc->SelectObject(&penA);
    const int y0 = TruncPixel(s.GetValueAxis()->ValueToPixel(0));
    const SBarRange bars = LinearBarsInClip(dc, s, s.m_nFirstVisible, LastVisible(s), s.m_nWidth + 2);
    bool havePrevious = false;
    CPoint previous;
    for (int i = bars.first; i <= bars.last; ++i) {
        const float v = s.ValueAt(i);
        if (!std::isfinite(v)) {
            // A non-finite value breaks the line joining the stick ends: after 3, NaN, 5 no
            // segment links 3 to 5.
            havePrevious = false;
            continue;
        }
        const int x = s.LinearX(i), y = s.FullY(v);
        if (kind == STICK_COLOR)
            dc->SelectObject(v > 0 ? &penA : &penB);
        DrawSegment(dc, x, y0, x, y);
        if (kind == STICK_LINE) {
            if (havePrevious)
                DrawSegment(dc, previous.x, previous.y, x, y);
            previous = CPoint(x, y);
            havePrevious = true;
        }
    }
    if (s.m_bSelected)
        DrawDefaultSelection(dc, s, true);
}
