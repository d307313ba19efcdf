/*
 * Turns one drawing-function call of a formula into a list of pixel shapes, which a painter then
 * draws. SetDrawData comes first: it copies the call's record, clears the drawing state and finds
 * the valid bars. The visible range, pen and colour have to be set after it. GetValueRange then
 * reports the prices the value axis should cover and keeps the K-line's own range, which a
 * stretched K-line needs later. BuildPicture goes last and hands the work to one of four builders.
 * Text and bitmap sizes come in through SDrawFncMetrics.
 */
#include "chartcore/series/DrawFncObjArr.h"

#include "chartcore/axes/ChartPixels.h"
#include "chartcore/axes/CoordinateAxis.h"
#include "chartcore/axes/TimeCoordinateAxis.h"
#include "formula/core/FunctionTable.h"
#include "platform/text/Format.h"
#include "platform/text/StringUtil.h"

#include <algorithm>
#include <cfloat>
#include <climits>
#include <cmath>

namespace {

constexpr int kIconCount = 15;
constexpr int kIconSize = 16;
// The polygon of one FILLRGN band: one point per pixel column keeps a band in
// view far below this.
constexpr size_t kMaxRegionPoints = 65534;

bool IsExplanation(uint32_t id)
{
    return id == ID_EXPLAIN || id == ID_EXPLAINEX || id == ID_EXPLAINICON;
}

// The leading series a call needs valid before it draws anything.
int NeededSeries(uint32_t id)
{
    // The counts include series 0: with 3, SetDrawData takes the latest first valid bar of series
    // 0, 1 and 2, so first valid bars 5, 8 and 3 give 8.
    switch (id) {
    case ID_DRAWICON:
    case ID_DRAWTEXT:
    case ID_PARTLINE:
    case ID_POLYLINE:
    case ID_EXPLAINEX:
        return 2;
    case ID_DRAWNUMBER:
    case ID_FILLRGN:
        return 3;
    case ID_DRAWLINE:
    case ID_DRAWSL:
    case ID_KLINE:
    case ID_STICKLINE:
        return 4;
    default:
        return 1;
    }
}

int Trunc(double v)
{
    return TruncPixel(v);
}

// Checks only the invalid bars at the front and the length of the array. A NaN further in still
// passes, so callers that need a finite number test for it themselves.
bool HasValueAt(const CDataObjArr& s, int i)
{
    return s.GetFirstValid() >= 0 && i >= s.GetFirstValid() && i < s.GetCount();
}

// Width, pen style, fill and text keep the struct's defaults; callers that need them set them
// before pushing the shape.
SDrawFncShape Shape(DrawFncShapeKind kind, int x1, int y1, int x2, int y2, COLORREF colour)
{
    SDrawFncShape s;
    s.kind = kind;
    s.x1 = x1;
    s.y1 = y1;
    s.x2 = x2;
    s.y2 = y2;
    s.colour = colour;
    return s;
}

} // namespace

// The sign does not matter and fractions do not count: -1 holds, 0.5 does not.
bool DrawFncConditionHolds(float c)
{
    return std::fabs(c) >= 1.0f; // NaN compares false
}

// The separator is the two characters backslash and n as typed in the formula, not a line feed,
// hence the step of 2. The result has at least one entry: an empty text gives one empty line, and
// a trailing separator gives an empty last line.
std::vector<std::string> SplitDrawFncLines(const std::string& text)
{
    std::vector<std::string> lines;
    size_t start = 0;
    for (;;) {
        const size_t at = text.find("\\n", start);
        lines.push_back(text.substr(start, at == std::string::npos ? std::string::npos : at - start));
        if (at == std::string::npos)
            return lines;
        start = at + 2;
    }
}

void FillGradientBands(SDrawFncPicture* out, COLORREF first, COLORREF second, int direction, int left, int top,
                       int right, int bottom)
{
    auto channel = [](COLORREF c, int shift) { return static_cast<int>((c >> shift) & 0xFF); };
    for (int i = 0; i < 256; ++i) {
        int rgb[3];
        for (int k = 0; k < 3; ++k) {
            const int a = channel(first, 8 * k), b = channel(second, 8 * k);
            // Integer steps that hit both colours exactly: i = 0 gives a and i = 255 gives b.
            // Between them, a = 200 and b = 100 give 150 at i = 128, since 128 * -100 / 255
            // truncates to -50.
            rgb[k] = (a + i * (b - a) / 255) & 0xFF;
        }
        const COLORREF colour = RGB(rgb[0], rgb[1], rgb[2]);
        if (direction == 0) {
            // The right edge of a band is computed by the same formula as the left edge of the
            // next, so the bands leave no gap. In an area narrower than 256 pixels some bands are
            // empty: at width 100 the first runs from 0 to 0.
            const int l = Trunc(left + i * double(right - left) / 256), r = Trunc(left + (i + 1) * double(right - left) / 256);
            out->shapes.push_back(Shape(DrawFncShapeKind::Fill, l, top, r, bottom, colour));
        } else {
            const int t = Trunc(top + i * double(bottom - top) / 256), b = Trunc(top + (i + 1) * double(bottom - top) / 256);
            out->shapes.push_back(Shape(DrawFncShapeKind::Fill, left, t, right, b, colour));
        }
    }
}

CDrawFncObjArr::CDrawFncObjArr(IChartSeriesOwner* owner) : CChartObjArr(owner)
{
    // With this flag ClearObjArrs drops the object from the extra list without deleting it.
    // Deletion is left to the list of reusable series, so an object standing in both lists is not
    // freed twice.
    m_bNotOwned = TRUE;
}

// The object is reused for one call after another, so what the last call left must go. Zeroing the
// cached range also keeps BuildKLine from stretching a new K-line by an old one's prices.
void CDrawFncObjArr::ResetDrawState()
{
    m_nWidth = 1;
    m_nPenStyle = 0;
    m_crColour = 0;
    m_nLeadingOffset = 0;
    m_nFirstValid = m_nLastValid = -1;
    m_nFirstVisible = m_nLastVisible = -1;
    m_nValidCount = m_nVisibleCount = 0;
    m_bExplains = FALSE;
    m_fCachedMax = m_fCachedMin = 0;
}

void CDrawFncObjArr::SetDrawData(const CDrawFncData* record)
{
    // A null record leaves the former call in place, as nothing has been reset yet.
    if (!record)
        return;
    ResetDrawState();
    m_data.CopyFrom(*record);
    // A negative first bar ends here with the record copied but no valid bar, so GetValueRange
    // returns FALSE and BuildPicture gives an empty picture.
    if (m_data.m_nFirstBar < 0)
        return;
    const CDataObjArr* s = m_data.m_arrSeries;
    const uint32_t id = m_data.m_dwFunctionId;
    m_nFirstValid = s[0].GetFirstValid();
    // The end comes from series 0 alone. The other series may be shorter, which is why the
    // builders check the length of each one they read.
    m_nLastValid = s[0].GetCount() - 1;
    m_dwCurrentId = id;
    m_bExplains = IsExplanation(id) ? TRUE : FALSE;
    // One needed series without a valid value makes the whole call invalid: the loop sets -1 and
    // stops.
    if (m_nFirstValid >= 0) {
        const int n = NeededSeries(id);
        for (int k = 1; k < n && m_nFirstValid >= 0; ++k)
            m_nFirstValid = s[k].GetFirstValid() < 0 ? -1 : std::max(m_nFirstValid, s[k].GetFirstValid());
    }
    // A line starts at a bar where its start pair is valid; the end pair
    // matters only at the end bar.
    if (id == ID_DRAWLINE && m_nFirstValid >= 0)
        m_nFirstValid = std::max(s[0].GetFirstValid(), s[1].GetFirstValid());
    // Happens when a series becomes valid only after series 0 has ended: 10 bars give a last valid
    // bar of 9, and a first valid bar of 12 then means there is nothing to draw.
    if (m_nFirstValid > m_nLastValid)
        m_nFirstValid = -1;
    m_nValidCount = m_nFirstValid >= 0 ? m_nLastValid - m_nFirstValid + 1 : 0;
}

// Finds the range of the values over from..to where the condition holds. Values 10, 30, 20 with
// conditions 0, 0, 1 give 10..20: the first is taken regardless, 30 is skipped, 20 widens. The
// outputs are written only on TRUE.
BOOL CDrawFncObjArr::RangeWhere(const CDataObjArr* values, const CDataObjArr* condition, int from, int to,
                                float* maximum, float* minimum)
{
    if (!values || !condition || values->GetCount() < 1 || condition->GetCount() < 1)
        return FALSE;
    if (values->GetFirstValid() < 0 || condition->GetFirstValid() < 0)
        return FALSE;
    // An array that ends before `to` fails the whole range; it is not cut to the shorter length.
    if (to >= values->GetCount() || to >= condition->GetCount())
        return FALSE;
    const int k0 = std::max({from, values->GetFirstValid(), condition->GetFirstValid()});
    if (k0 > to || k0 < 0)
        return FALSE;
    // The range starts from the value at k0, whether or not the condition
    // holds there; the later bars where it holds widen it, and only they
    // make it a range.
    bool seeded = std::isfinite((*values)[k0]);
    // Both may be NaN here. std::max and std::min would then keep the NaN, so while seeded is
    // false the first finite value replaces both instead of being compared.
    float hi = (*values)[k0], lo = hi;
    bool widened = false;
    for (int k = k0 + 1; k <= to; ++k) {
        const float v = (*values)[k];
        if (!DrawFncConditionHolds((*condition)[k]) || !std::isfinite(v))
            continue;
        widened = true;
        if (!seeded) {
            hi = lo = v;
            seeded = true;
        } else {
            hi = std::max(hi, v);
            lo = std::min(lo, v);
        }
    }
    // A range of a single bar ends here too, because the loop starts at k0 + 1.
    if (!widened)
        return FALSE;
    *maximum = hi;
    *minimum = lo;
    return TRUE;
}

// FALSE means the call has no say in the scale of the value axis. The visible range must be up to
// date before this runs.
BOOL CDrawFncObjArr::GetValueRange(float* maximum, float* minimum)
{
    const uint32_t id = m_data.m_dwFunctionId;
    m_dwCurrentId = id;
    switch (id) {
    case ID_VERTLINE:
    case ID_DRAWGBK:
    case ID_PLAYSOUND:
    case ID_EXPLAIN:
    case ID_EXPLAINEX:
    case ID_EXPLAINICON:
    // Backgrounds, pixel rectangles and pixel texts carry colours and pixel
    // positions in their second argument, never prices.
    case ID_DRAWGBKLAST:
    case ID_DRAWBKBMP:
    case ID_DRAWRECTABS:
    case ID_DRAWRECTREL:
    case ID_DRAWTEXTEX:
        return FALSE;
    default:
        break;
    }
    const int from = m_nFirstVisible, to = m_nLastVisible;
    if (m_nFirstValid < 0 || from < 0 || to < from)
        return FALSE;
    const CDataObjArr* s = m_data.m_arrSeries;
    if (id == ID_KLINE) {
        float lo = 0, hi = 0, lo2 = 0, hi2 = 0;
        // Series 2 holds the lows and series 1 the highs. Both are searched for minimum and
        // maximum, so the range stays right even where the two are mixed up in the data.
        if (!s[2].GetMinMax(&lo, &hi, from, to))
            return FALSE;
        const bool high = s[1].GetMinMax(&lo2, &hi2, from, to) != 0;
        if (high) {
            lo = std::min(lo, lo2);
            hi = std::max(hi, hi2);
        }
        // Kept even when FALSE is returned below, because BuildKLine maps a stretched K-line with
        // these two. If this method has not run since SetDrawData, they are both 0 and the
        // stretched K-line is not drawn.
        m_fCachedMax = hi;
        m_fCachedMin = lo;
        // A K-line stretched over the pane (T = 1) leaves the scale to the others.
        if (m_data.m_fNumbers[0] == 1.0f || !high)
            return FALSE;
        *maximum = hi;
        *minimum = lo;
        return TRUE;
    }
    struct Pair {
        int values, condition;
    };
    // Each pair names a price series and the series that is its condition; -1 means no second
    // pair. A DRAWLINE end price in series 3 counts where series 2 holds, while the second prices
    // of STICKLINE and FILLRGN share condition 0 with the first.
    Pair pairs[2] = {{1, 0}, {-1, -1}};
    if (id == ID_DRAWLINE)
        pairs[1] = {3, 2};
    else if (id == ID_STICKLINE || id == ID_FILLRGN)
        pairs[1] = {2, 0};
    bool found = false;
    float hi = 0, lo = 0;
    // The result is the union of the pairs that give a range: 10..20 and 15..30 make 10..30. A
    // pair that fails is left out and does not spoil the other.
    for (const Pair& p : pairs) {
        if (p.values < 0)
            continue;
        float a = 0, b = 0;
        if (!RangeWhere(&s[p.values], &s[p.condition], from, to, &a, &b))
            continue;
        hi = found ? std::max(hi, a) : a;
        lo = found ? std::min(lo, b) : b;
        found = true;
    }
    if (!found)
        return FALSE;
    // DRAWSL reads the outputs before writing them, so the caller must pass in a range already
    // begun: 20..50 on entry and 30..60 found give 20..60. The other functions overwrite whatever
    // was there.
    if (id == ID_DRAWSL) {
        *maximum = std::max(*maximum, hi);
        *minimum = std::min(*minimum, lo);
    } else {
        *maximum = hi;
        *minimum = lo;
    }
    return TRUE;
}

// Gives the text for one bar, or an empty string. Alignment and icon are set to -1 first, so they
// are defined on every return, while colour is written only once the condition has passed.
std::string CDrawFncObjArr::GetTextAt(int bar, int* alignment, int* icon, COLORREF* colour) const
{
    const CDataObjArr& cond = m_data.m_arrSeries[0];
    if (alignment)
        *alignment = -1;
    if (icon)
        *icon = -1;
    // The test here is against zero, not DrawFncConditionHolds: 0.5 shows a text although it would
    // draw no shape.
    if (m_nFirstValid < 0 || cond.GetCount() < 1 || !HasValueAt(cond, bar) || cond[bar] == 0.0f)
        return std::string();
    std::string text = m_data.m_strText;
    ReplaceAll(text, "\\n", "\r\n");
    if (colour)
        *colour = m_crColour;
    const uint32_t id = m_data.m_dwFunctionId;
    // An icon number below 1 is reported as -1, and alignment is passed on for this function
    // alone.
    if (id == ID_EXPLAINICON) {
        if (alignment)
            *alignment = m_nAlignment;
        // A name gives no icon number: the text names the user bitmap.
        if (icon)
            *icon = m_data.m_fNumbers[0] >= 1.0f ? Trunc(m_data.m_fNumbers[0]) : -1;
    }
    if (id == ID_EXPLAINEX) {
        const CDataObjArr& number = m_data.m_arrSeries[1];
        if (!HasValueAt(number, bar) || number[bar] == 0.0f || !std::isfinite(number[bar]))
            return std::string();
        const int decimals = std::clamp(Trunc(m_data.m_fNumbers[0]), 0, 9);
        const std::string value = Format("%.*f", decimals, static_cast<double>(number[bar]));
        // The number goes in as plain text, and the formula's text is not used as a format string,
        // so other percent signs stay as typed. "P=%f" with 3.14159 and two decimals becomes
        // "P=3.14"; without "%f" the number goes at the end.
        if (text.find("%f") != std::string::npos)
            ReplaceAll(text, "%f", value);
        else
            text += value;
        if (Trunc(m_data.m_fNumbers[1]) > 0)
            text += "\r\n";
    }
    return text;
}

// The geometry of one picture, gathered once by BuildPicture. X and Y keep fractions of a pixel,
// which BuildDrawLine needs to extend a line at its true slope; PX and PY round for shapes that
// start at a bar. None of them adds the shift, so callers add it to the bar index.
struct CDrawFncObjArr::SFrame {
    const CCoordinateAxis* value;
    const CTimeCoordinateAxis* time;
    int left, right, top, bottom; // plot rectangle: time-axis edges, value-axis first and last pixel
    int gridLeft;
    int shift;

    double X(double index) const { return time->LinearValueToPixel(static_cast<float>(index)); }
    double Y(float v) const { return value->ValueToPixel(v); }
    int PX(double index) const { return RoundPixel(X(index)); }
    int PY(float v) const { return RoundPixel(Y(v)); }
};

// Finds where the segments of a and b between bars k and k + 1 meet. It does not check that the
// point lies between the two bars, so the caller must have seen the curves change sides first.
BOOL CDrawFncObjArr::CrossPoint(CPoint* out, const CDataObjArr& a, const CDataObjArr& b, int k) const
{
    if (!out || !HasAxes() || !HasValueAt(a, k) || !HasValueAt(a, k + 1) || !HasValueAt(b, k) || !HasValueAt(b, k + 1))
        return FALSE;
    // The shift moves only the x positions; the values are read at the unshifted bar.
    const int s = m_nLeadingOffset;
    const double x0 = m_pTimeAxis->LinearValueToPixel(static_cast<float>(k + s));
    const double x1 = m_pTimeAxis->LinearValueToPixel(static_cast<float>(k + s + 1));
    // At a bar spacing of 2 pixels or less no crossing is looked for, and BuildFillRegion then
    // closes the band as if there were none.
    if (x1 - x0 <= 2.0)
        return FALSE;
    const double a0 = m_pValueAxis->ValueToPixel(a[k]), a1 = m_pValueAxis->ValueToPixel(a[k + 1]);
    const double b0 = m_pValueAxis->ValueToPixel(b[k]), b1 = m_pValueAxis->ValueToPixel(b[k + 1]);
    // Both segments end on the same pixel row, so bar k + 1 itself is the crossing. The added 0.1
    // keeps an x such as 99.95 from being truncated to 99.
    if (Trunc(a1) == Trunc(b1)) {
        *out = CPoint(Trunc(x1 + 0.1), RoundPixel(a1));
        return TRUE;
    }
    const double da = a1 - a0, db = b1 - b0;
    // Parallel segments never meet (the division below would be by zero).
    if ((std::fabs(da) <= FLT_MIN && std::fabs(db) <= FLT_MIN) || std::fabs(db - da) <= FLT_MIN)
        return FALSE;
    // Solves both line equations for the common y. With a going from 10 to 30 and b from 30 to 10,
    // da is 20 and db is -20, so Y = (-200 - 600) / -40 = 20, and X falls halfway between the
    // bars. X is taken from a segment that is not flat, since it divides by that segment's rise.
    const double Y = (db * a0 - da * b0) / (db - da);
    const double X = std::fabs(da) > FLT_MIN ? x0 + (Y - a0) * (x1 - x0) / da : x0 + (Y - b0) * (x1 - x0) / db;
    *out = CPoint(RoundPixel(X), RoundPixel(Y));
    return TRUE;
}

void CDrawFncObjArr::DrawTextLines(const SDrawFncMetrics& m, const std::string& text, int x, int y,
                                   SDrawFncPicture* out) const
{
    for (const std::string& line : SplitDrawFncLines(text)) {
        const int w = m.textWidth ? m.textWidth(line) : 0;
        // Alignment 0 centres the line on x, 2 ends it there, and other values start it there:
        // width 40 at x = 100 starts at 80, 60 and 100. Lines are measured one by one, so each is
        // aligned by itself.
        const int lx = m_nAlignment == 0 ? x - w / 2 : (m_nAlignment == 2 ? x - w : x);
        SDrawFncShape t = Shape(DrawFncShapeKind::Text, lx, y, lx + w, y + m.charHeight, m_crColour);
        t.text = line;
        out->shapes.push_back(std::move(t));
        y += m.charHeight;
    }
}

void CDrawFncObjArr::BuildPicture(const SDrawFncMetrics& m, SDrawFncPicture* out)
{
    // Cleared before any check, so an early return leaves an empty picture and not the last one.
    out->Clear();
    const uint32_t id = m_data.m_dwFunctionId;
    m_dwCurrentId = id;
    if (!IsDrawFunction(id) || m_nFirstValid < 0 || !HasAxes())
        return;
    SFrame f;
    f.value = m_pValueAxis;
    f.time = m_pTimeAxis;
    f.left = m_pTimeAxis->m_rcAxis.left;
    f.right = m_pTimeAxis->m_rcAxis.right;
    f.top = m_pValueAxis->GetStartPixel();
    f.bottom = m_pValueAxis->GetEndPixel();
    // Pixel offsets given in a formula count from the grid's left edge; the time axis's edge
    // stands in while the grid has not been laid out.
    f.gridLeft = m_pValueAxis->m_rcGrid.IsRectEmpty() ? f.left : m_pValueAxis->m_rcGrid.left;
    f.shift = m_nLeadingOffset;
    out->plot = CRect(f.left, f.top, f.right, f.bottom);
    switch (id) {
    case ID_DRAWGBK:
    case ID_DRAWGBKLAST:
    case ID_DRAWBKBMP:
    case ID_DRAWTEXTEX:
    case ID_DRAWRECTABS:
    case ID_DRAWRECTREL:
        BuildOncePerPaint(f, m, out);
        return;
    case ID_KLINE:
        BuildKLine(f, m, out);
        return;
    case ID_DRAWLINE:
        BuildDrawLine(f, m, out);
        return;
    default:
        BuildBarLoop(f, m, out);
        return;
    }
}

// Draws what appears once in a picture and not bar by bar. Only the condition at the last visible
// bar counts, so scrolling can switch the drawing on or off.
void CDrawFncObjArr::BuildOncePerPaint(const SFrame& f, const SDrawFncMetrics& m, SDrawFncPicture* out)
{
    const uint32_t id = m_data.m_dwFunctionId;
    const CDataObjArr* s = m_data.m_arrSeries;
    const float* F = m_data.m_fNumbers;
    const int lv = m_nLastVisible;
    const bool atLast = lv >= 0 && HasValueAt(s[0], lv);
    // The lookup serves only to learn that the bitmap exists; the shape is stretched over r
    // whatever its own size. Without a size callback or a bitmap nothing is added.
    auto bitmap = [&](const CRect& r) {
        int w = 0, h = 0;
        if (!m.bitmapSize || !m.bitmapSize(m_data.m_strText, &w, &h))
            return;
        SDrawFncShape b = Shape(DrawFncShapeKind::Stretched, r.left, r.top, r.right, r.bottom, 0);
        b.text = m_data.m_strText;
        out->shapes.push_back(std::move(b));
    };
    const CRect plot(f.left, f.top, f.right, f.bottom);
    // Row by row from the top row to the bottom row, each short of the right edge.
    auto fillRows = [&](int l, int t, int r, int b, COLORREF c) {
        // The 1 added to b takes in the bottom row; the right column stays out.
        out->shapes.push_back(Shape(DrawFncShapeKind::Fill, l, t, r, b + 1, c));
    };
    switch (id) {
    case ID_DRAWGBK:
        if (atLast && DrawFncConditionHolds(s[0][lv]))
            FillGradientBands(out, static_cast<COLORREF>(Trunc(F[0])), static_cast<COLORREF>(Trunc(F[1])),
                              Trunc(F[2]), f.left, f.top, f.right, f.bottom);
        return;
    case ID_DRAWGBKLAST: {
        // Unlike DrawFncConditionHolds, this needs a positive value of any normal size: 0.5 passes
        // and -1 does not.
        if (!atLast || !(s[0][lv] > FLT_MIN))
            return;
        const int kind = Trunc(F[4]);
        // The colour is read at bar 0 of series 1, not at the bar whose condition was tested.
        if (kind == 2 && HasValueAt(s[1], 0)) {
            const float v = s[1][0];
            // A STRIP colour: no strip has been stored by a run, so it has no look.
            if (v >= 0 && v != -100.0f)
                fillRows(f.left, f.top, f.right, f.bottom, static_cast<COLORREF>(Trunc(v)));
        } else if (kind == 8) {
            bitmap(plot);
        }
        return;
    }
    case ID_DRAWBKBMP:
        if (atLast && m_nFirstValid <= lv && DrawFncConditionHolds(s[0][lv]))
            bitmap(plot);
        return;
    case ID_DRAWTEXTEX: {
        if (!atLast || !DrawFncConditionHolds(s[0][lv]) || m_data.m_strText.empty())
            return;
        int x, y;
        // A positive first number makes the next two thousandths of the axes, otherwise they are
        // pixels. On a time axis from 0 to 800, 500 means x = 400 in the first case and 500 pixels
        // from the grid's left edge in the second.
        if (F[0] > FLT_MIN) {
            x = Trunc(f.time->GetStartPixel() + (f.time->GetEndPixel() - f.time->GetStartPixel()) * double(F[1]) * 0.001);
            y = Trunc(f.top + f.value->GetPixelSpan() * double(F[2]) * 0.001);
        } else {
            x = Trunc(f.gridLeft + double(F[1]));
            y = Trunc(f.top + double(F[2]));
        }
        DrawTextLines(m, m_data.m_strText, x, y, out);
        return;
    }
    case ID_DRAWRECTABS:
    case ID_DRAWRECTREL: {
        int l, t, r, b;
        // The absolute form takes a left, a top, a width and a height in pixels. The relative form
        // takes four edges in thousandths, so its third number is the right edge: 200 puts it at a
        // fifth of the time axis, wherever the left edge is.
        if (id == ID_DRAWRECTABS) {
            l = Trunc(f.gridLeft + double(F[0]));
            t = Trunc(f.top + double(F[1]));
            r = Trunc(l + double(F[2]));
            b = Trunc(t + double(F[3]));
        } else {
            const double t0 = f.time->GetStartPixel(), tspan = f.time->GetEndPixel() - t0;
            const double vspan = f.value->GetPixelSpan();
            l = Trunc(t0 + tspan * F[0] * 0.001);
            t = Trunc(f.top + vspan * F[1] * 0.001);
            r = Trunc(t0 + tspan * F[2] * 0.001);
            b = Trunc(f.top + vspan * F[3] * 0.001);
        }
        const int c = Trunc(F[4]);
        // Colour 0 selects an outline in the series' own pen, so a black fill cannot be asked for
        // with 0.
        if (c == 0) {
            SDrawFncShape frame = Shape(DrawFncShapeKind::Frame, l, t, r, b, m_crColour);
            frame.width = m_nWidth;
            frame.penStyle = m_nPenStyle;
            out->shapes.push_back(frame);
        } else {
            fillRows(l, t, r, b, static_cast<COLORREF>(c));
        }
        return;
    }
    default:
        return;
    }
}

void CDrawFncObjArr::BuildKLine(const SFrame& f, const SDrawFncMetrics& m, SDrawFncPicture* out)
{
    const CDataObjArr* s = m_data.m_arrSeries;
    const int fv = m_nFirstVisible, lv = m_nLastVisible;
    if (fv < 0 || lv < fv)
        return;
    // All four prices must be valid from the first visible bar through the last. If one falls
    // short, no candle is drawn, not even for the bars that have all four.
    for (int k = 0; k < 4; ++k)
        if (!HasValueAt(s[k], fv) || s[k].GetCount() <= lv)
            return;
    COLORREF upPen = m.rising, downPen = m.falling;
    COLORREF upBrush = m.solidCandles ? m.rising : m.background, downBrush = m.falling;
    // On an upside-down axis rising bars take the falling colours and the reverse. The choice
    // between hollow and solid moves along, so it is then the falling bars that may be hollow.
    if (f.value->m_bUpsideDown) {
        std::swap(upPen, downPen);
        upBrush = m.falling;
        downBrush = m.solidCandles ? m.rising : m.background;
    }
    // Half the body width without the middle column. A scale of 10 gives 4, a body of 9 pixels
    // that leaves a gap to the next; a scale of 3 gives 0, and the candle is reduced to its wick.
    const int bw = Trunc(f.time->GetScale() * 0.5 * 0.9 - 0.5);
    const bool stretch = m_data.m_fNumbers[0] == 1.0f;
    const double axisMin = f.value->GetMin(), axisMax = f.value->GetMax();
    const double span = double(m_fCachedMax) - m_fCachedMin;
    // A flat K-line has no range to stretch over the pane's: nothing is drawn.
    if (stretch && !(std::fabs(span) > FLT_MIN && std::isfinite(span)))
        return;
    // Maps the K-line's own range onto the axis's range: with 10..20 kept and an axis of 0..100, a
    // price of 15 is drawn at 50. Without the stretch the price passes unchanged.
    auto map = [&](float v) -> float {
        return stretch ? static_cast<float>((v - m_fCachedMin) * (axisMax - axisMin) / span + axisMin) : v;
    };
    auto line = [&](int x1, int y1, int x2, int y2, COLORREF c) {
        SDrawFncShape l = Shape(DrawFncShapeKind::Line, x1, y1, x2, y2, c);
        l.width = m.candleWidth;
        out->shapes.push_back(l);
    };
    for (int i = fv; i <= lv; ++i) {
        const float O = s[0][i], H = s[1][i], L = s[2][i], C = s[3][i];
        const int x = f.PX(i);
        const int yH = f.PY(map(H)), yL = f.PY(map(L)), yO = f.PY(map(O)), yC = f.PY(map(C));
        // A close within 0.001 below or equal to the open is judged by the close before: open and
        // close 10 after a close of 9.8 is up, after 10.2 it is down. Bar 0 has no bar before it
        // and counts as up.
        bool up;
        if (C > O)
            up = true;
        else if (std::fabs(C - O) < 0.001f)
            up = i == 0 || s[3][i - 1] < O;
        else
            up = false;
        const COLORREF pen = up ? upPen : downPen, brush = up ? upBrush : downBrush;
        line(x, yH, x, yL, pen);
        if (O == C) {
            if (bw > 0)
                line(x - bw, yC, x + bw, yC, pen);
            else
                out->shapes.push_back(Shape(DrawFncShapeKind::Pixel, x, yC, x, yC, pen));
        } else if (yO == yC) {
            // Open and close differ but share a pixel row, so a line stands in for the body.
            if (bw > 0)
                line(x - bw, yC, x + bw, yC, pen);
        } else if (bw > 0) {
            // The added 1s take in the right column and the bottom row. With x = 100, bw = 4 and
            // rows 30 and 40 the box runs from 96,30 to 105,41.
            SDrawFncShape box = Shape(DrawFncShapeKind::Box, x - bw, std::min(yO, yC), x + bw + 1, std::max(yO, yC) + 1, pen);
            box.fill = brush;
            box.width = m.candleWidth;
            out->shapes.push_back(box);
        }
    }
}

// Pairs each start with the next end and joins them by a line. It walks all valid bars and not
// just the visible ones, so a line that begins or ends outside the view is still found.
void CDrawFncObjArr::BuildDrawLine(const SFrame& f, const SDrawFncMetrics& m, SDrawFncPicture* out)
{
    const CDataObjArr* s = m_data.m_arrSeries;
    const int end = m_nLastValid;
    if (end < 0)
        return;
    for (int k = 0; k < 4; ++k)
        if (s[k].GetFirstValid() < 0 || s[k].GetCount() <= end)
            return;
    const int start = std::max(s[0].GetFirstValid(), s[1].GetFirstValid());
    const int start2 = std::max(s[2].GetFirstValid(), s[3].GetFirstValid());
    const int e = Trunc(m_data.m_fNumbers[0]);
    const int w = m_nWidth;
    auto pen = [&](DrawFncShapeKind kind, int x1, int y1, int x2, int y2) {
        SDrawFncShape l = Shape(kind, x1, y1, x2, y2, m_crColour);
        l.width = m_nWidth;
        l.penStyle = m_nPenStyle;
        out->shapes.push_back(l);
    };
    auto square = [&](int x, int y) {
        out->shapes.push_back(Shape(DrawFncShapeKind::Fill, x - w, y - w, x + w + 1, y + w + 1, m_crColour));
    };
    int i = start;
    while (i <= end) {
        if (!DrawFncConditionHolds(s[0][i])) {
            ++i;
            continue;
        }
        double sx = f.X(i + f.shift), sy = f.Y(s[1][i]);
        // The end must come after the start, and the search begins no earlier than the first bar
        // where both end series are valid.
        int j = std::max(i + 1, start2);
        for (; j <= end; ++j) {
            if (DrawFncConditionHolds(s[2][j]))
                break;
            // A newer start replaces the one held, so the line runs from the last start seen
            // before the end: starts at bars 3 and 5 and an end at bar 9 join 5 to 9. A bar that
            // is both end and start is taken as the end, since that is tested first.
            if (DrawFncConditionHolds(s[0][j])) {
                sx = f.X(j + f.shift);
                sy = f.Y(s[1][j]);
            }
        }
        if (j > end)
            return; // a start that finds no end draws nothing
        const double ex = f.X(j + f.shift), ey = f.Y(s[3][j]);
        double tx = ex, ty = ey;
        // Extends the line beyond its end to the edge it heads for. From 0,0 to 100,50 on a screen
        // 1000 wide it reaches 1000,500. From 0,0 to 10,100 on a screen 600 high it reaches
        // 60,600. The branch always divides by the larger difference, and equal points are caught
        // first, so neither division is by zero.
        if (e != 0) {
            const double dx = ex - sx, dy = ey - sy;
            if (std::fabs(dx) < FLT_MIN && std::fabs(dy) < FLT_MIN) {
                tx = m.screenWidth;
            } else if (std::fabs(dx) > std::fabs(dy)) {
                tx = m.screenWidth;
                ty = ey + (m.screenWidth - ex) * dy / dx;
            } else {
                ty = ey < sy ? 0 : m.screenHeight;
                tx = ex + (ty - ey) * dx / dy;
            }
        }
        const int x0 = RoundPixel(sx), y0 = RoundPixel(sy);
        pen(DrawFncShapeKind::Line, x0, y0, RoundPixel(tx), RoundPixel(ty));
        // The squares mark the two real points, even when the line goes on past the end.
        square(RoundPixel(ex), RoundPixel(ey));
        square(x0, y0);
        // The end bar is used up and cannot start the next line.
        i = j + 1;
    }
}

// Adds one polygon for the bars rs..re. Where one curve stays above the other, the outline runs
// back along the upper curve from re to rs, joins on the left, and returns along the lower one.
// The bar i is where the run was closed, and rangeStart is the first bar of the loop.
void CDrawFncObjArr::BuildFillRegion(const SFrame& f, int rs, int re, int i, int rangeStart, SDrawFncPicture* out) const
{
    const CDataObjArr& P1 = m_data.m_arrSeries[1];
    const CDataObjArr& P2 = m_data.m_arrSeries[2];
    std::vector<CPoint>& pts = out->points;
    const size_t first = pts.size();
    int lastX = INT_MIN;
    // Drops a point that falls in the column of the point before, which keeps long runs short when
    // bars are denser than pixels. Setting lastX back to INT_MIN before each edge makes sure its
    // first point is kept.
    auto add = [&](int x, int y, bool skipSameColumn) {
        if (pts.size() - first >= kMaxRegionPoints)
            return;
        if (skipSameColumn && x == lastX)
            return;
        lastX = x;
        pts.emplace_back(x, y);
    };
    const int s = f.shift;
    const CDataObjArr& U = P1[re] > P2[re] ? P1 : P2;
    const CDataObjArr& Lw = &U == &P1 ? P2 : P1;
    CPoint X;
    // re is below i only when a failing condition ended the run. If the curves change sides right
    // after re, the band is drawn out to the crossing; a run that reaches the last bar has no
    // following bar to look at.
    if (re < i && re + 1 < P1.GetCount() && re + 1 < P2.GetCount()) {
        const bool cross = (P1[re] > P2[re] && P2[re + 1] > P1[re + 1]) || (P1[re] <= P2[re] && P1[re + 1] > P2[re + 1]);
        if (cross && CrossPoint(&X, U, Lw, re))
            add(X.x, X.y, false);
    }
    lastX = INT_MIN;
    for (int k = re; k >= rs; --k)
        add(f.PX(k + s), f.PY(U[k]), true);
    const CDataObjArr& L0 = P1[rs] > P2[rs] ? P2 : P1;
    const CDataObjArr& U0 = &L0 == &P1 ? P2 : P1;
    // The band also covers the step from bar rs - 1 to rs, unless rs is the first bar of the loop.
    // If the curves cross in that step, the outline passes through the crossing to both values at
    // rs - 1 and comes back through it one row lower.
    if (rs > rangeStart) {
        const int xp = f.PX(rs - 1 + s);
        const bool cross = (P1[rs] > P2[rs] && P2[rs - 1] > P1[rs - 1]) || (P1[rs] <= P2[rs] && P1[rs - 1] > P2[rs - 1]);
        if (cross && CrossPoint(&X, L0, U0, rs - 1)) {
            add(X.x, X.y, false);
            add(xp, f.PY(L0[rs - 1]), false);
            add(xp, f.PY(U0[rs - 1]), false);
            add(X.x, X.y + 1, false);
        } else {
            // Without a crossing the two values at rs - 1 close the left side, upper first, in the
            // direction the outline is already going.
            add(xp, f.PY(U0[rs - 1]), false);
            add(xp, f.PY(L0[rs - 1]), false);
        }
    }
    lastX = INT_MIN;
    for (int k = rs; k <= re; ++k)
        add(f.PX(k + s), f.PY(L0[k]), true);
    SDrawFncShape poly = Shape(DrawFncShapeKind::Polygon, 0, 0, 0, 0, m_crColour);
    // The polygon refers to its points by position in the shared vector, so it stays valid when
    // later bands make the vector grow.
    poly.first = static_cast<int>(first);
    poly.count = static_cast<int>(pts.size() - first);
    // Fewer than three points enclose nothing, as with a run of one bar at the start of the loop.
    // Its points are taken back so that no stray ones remain.
    if (poly.count >= 3)
        out->shapes.push_back(poly);
    else
        pts.resize(first);
}

// Draws the functions that put something at each bar where condition 0 holds. The prices are read
// at bar i and drawn at bar i plus the shift.
void CDrawFncObjArr::BuildBarLoop(const SFrame& f, const SDrawFncMetrics& m, SDrawFncPicture* out)
{
    const uint32_t id = m_data.m_dwFunctionId;
    const CDataObjArr* S = m_data.m_arrSeries;
    const int e = Trunc(m_data.m_fNumbers[0]);
    const int w = m_nWidth, s = f.shift, ch = m.charHeight;
    int start, end;
    // A polyline joins points that may be far apart, so it needs those outside the view too;
    // otherwise the segments entering and leaving it would be missing.
    if (id == ID_POLYLINE) {
        start = m_nFirstValid;
        end = m_nLastValid;
    } else {
        if (m_nFirstVisible < 0 || m_nLastVisible < m_nFirstVisible)
            return;
        start = m_nFirstVisible;
        end = m_nLastVisible;
        // A shifted bar shows up s places to the right, so bars before the view can land in it:
        // with the first visible bar 100 and a shift of 5, the loop starts at 95.
        if (s > 0)
            start = std::max(m_nFirstValid, m_nFirstVisible - s);
    }
    if (start < 0 || end < start || S[0].GetCount() <= end)
        return;
    // The length is checked once against the last bar, so the loop can index without a check. A
    // series that fails is not read, and the cases that need it draw nothing.
    auto usable = [&](int k) { return S[k].GetFirstValid() >= 0 && S[k].GetCount() > end; };
    const bool u1 = usable(1), u2 = usable(2), u3 = usable(3);
    if (id == ID_FILLRGN)
        out->clipToPlot = true;

    int iconIndex = 0, iconSize = kIconSize;
    bool iconBitmap = false;
    if (id == ID_DRAWICON) {
        // Icon numbers count from 1 and are held to the icons there are: 1 gives index 0, and so
        // does 0, while 20 gives 14. A negative number means that the text names a bitmap, whose
        // width then serves for both sides.
        if (e >= 0) {
            iconIndex = std::clamp(e - 1, 0, kIconCount - 1);
        } else {
            int bw = 0, bh = 0;
            if (!m.bitmapSize || !m.bitmapSize(m_data.m_strText, &bw, &bh))
                return;
            iconBitmap = true;
            iconSize = bw;
        }
    }
    const int decimals = std::clamp(e, 0, 9);
    // For DRAWSL: 1 draws forward, 2 both ways, and other values, 0 among them, only backward.
    const bool forward = e == 1 || e == 2, backward = e != 1;
    const std::vector<std::string> lines = id == ID_DRAWTEXT ? SplitDrawFncLines(m_data.m_strText)
                                                             : std::vector<std::string>();
    auto pen = [&](DrawFncShapeKind kind, int x1, int y1, int x2, int y2) {
        SDrawFncShape l = Shape(kind, x1, y1, x2, y2, m_crColour);
        l.width = m_nWidth;
        l.penStyle = m_nPenStyle;
        out->shapes.push_back(l);
    };
    auto square = [&](int x, int y) {
        out->shapes.push_back(Shape(DrawFncShapeKind::Fill, x - w, y - w, x + w + 1, y + w + 1, m_crColour));
    };
    // A text or an icon lifted by twice the pen width, never above the plot.
    auto lift = [&](int y) { return std::max(y - 2 * w, f.top); };
    auto text = [&](int x, int y, std::string t, int width) {
        SDrawFncShape shape = Shape(DrawFncShapeKind::Text, x, y, x + width, y + ch, m_crColour);
        shape.text = std::move(t);
        out->shapes.push_back(std::move(shape));
    };

    // firstHit tells POLYLINE that no point exists yet to join to, and runStart is the first bar
    // of the FILLRGN run in progress; -1 means none for both.
    int firstHit = -1, runStart = -1;
    int lastX = 0, lastY = 0;
    for (int i = start; i <= end; ++i) {
        const bool holds = DrawFncConditionHolds(S[0][i]);
        if (holds) {
            const bool firstOne = firstHit < 0;
            if (firstOne)
                firstHit = i;
            const int xi = i + s;
            const int x = f.PX(xi);
            const int y = u1 ? f.PY(S[1][i]) : f.top;
            switch (id) {
            case ID_VERTLINE:
                pen(DrawFncShapeKind::Line, x, f.top, x, f.bottom);
                break;
            case ID_DRAWTEXT: {
                if (!u1)
                    break;
                // The single pixel marks the data point itself, while the text is lifted off it or
                // moved to the middle, top or bottom of the plot.
                out->shapes.push_back(Shape(DrawFncShapeKind::Pixel, x, y, x, y, m_crColour));
                int ty = m_nAlignment == 3 ? (f.top + f.bottom) / 2 - ch
                         : m_nAlignment == 4 ? f.top
                         : m_nAlignment == 5 ? f.bottom
                                             : y;
                ty = lift(ty);
                for (const std::string& line : lines) {
                    const int tw = m.textWidth ? m.textWidth(line) : 0;
                    const int lx = m_nAlignment == 0 ? x - tw / 2 : (m_nAlignment == 2 ? x - tw : x);
                    text(lx, ty, line, tw);
                    ty += ch;
                }
                break;
            }
            case ID_DRAWICON: {
                if (!u1)
                    break;
                const int ix = x - iconSize / 2;
                int iy;
                // At the data point, 0 centres the icon, 2 stands it on the point and 1 hangs it
                // below. Values 3, 4 and 5 ignore the price and use the middle, top and bottom of
                // the plot.
                switch (m_nAlignment) {
                case 0: iy = y - iconSize / 2; break;
                case 1: iy = y; break;
                case 2: iy = y - iconSize; break;
                case 3: iy = (f.top + f.bottom) / 2 - iconSize / 2; break;
                case 4: iy = f.top; break;
                case 5: iy = f.bottom; break;
                default: iy = y; break;
                }
                iy = lift(iy);
                SDrawFncShape icon = Shape(iconBitmap ? DrawFncShapeKind::Bitmap : DrawFncShapeKind::Icon, ix, iy,
                                           ix + iconSize, iy + iconSize, 0);
                icon.icon = iconIndex;
                if (iconBitmap)
                    icon.text = m_data.m_strText;
                out->shapes.push_back(std::move(icon));
                break;
            }
            case ID_DRAWNUMBER: {
                if (!u1 || !u2)
                    break;
                out->shapes.push_back(Shape(DrawFncShapeKind::Pixel, x, y, x, y, m_crColour));
                std::string t = Format("%.*f", decimals, static_cast<double>(S[2][i]));
                const int tw = m.textWidth ? m.textWidth(t) : 0, th = ch;
                int tx = x, ty = y;
                switch (m_nAlignment) {
                case 0: tx = x - tw / 2; break;
                case 2: tx = x - tw; break;
                case 3: ty = (f.top + f.bottom) / 2 - th / 2; break;
                case 4: ty = f.top; break;
                case 5: ty = f.bottom; break;
                default: break;
                }
                text(tx, lift(ty), std::move(t), tw);
                break;
            }
            case ID_DRAWSL: {
                if (!u1 || !u2 || !u3)
                    break;
                const float v3 = S[3][i];
                // The sign of the length is ignored. A length that is 0, below 1 or not finite
                // makes the ray run to the end of the time axis on its side.
                const int len = std::isfinite(v3) ? Trunc(std::fabs(v3)) : 0;
                const float slope = S[2][i], p = S[1][i];
                auto ray = [&](int dir) {
                    const double n = len != 0 ? len
                                              : Trunc(dir > 0 ? f.time->GetMax() - xi : xi - f.time->GetMin());
                    // The slope is a change of value per bar: from 10 with slope 0.5 and length 4,
                    // the forward ray ends at 12 and the backward ray at 8.
                    const int ex = f.PX(xi + dir * n), ey = f.PY(static_cast<float>(p + dir * n * slope));
                    pen(DrawFncShapeKind::Line, x, y, ex, ey);
                    square(ex, ey);
                    square(x, y);
                };
                if (forward)
                    ray(1);
                if (backward)
                    ray(-1);
                break;
            }
            case ID_POLYLINE:
                if (!u1)
                    break;
                // Bars where the condition fails are passed over and do not break the line; the
                // next point joins the last one that held.
                if (!firstOne)
                    pen(DrawFncShapeKind::Line, lastX, lastY, x, y);
                lastX = x;
                lastY = y;
                break;
            case ID_STICKLINE: {
                if (!u1 || !u2 || !u3)
                    break;
                // The width is in tenths of the bar spacing and is capped by the number of visible
                // bars. At a scale of 8, width 7 gives a half width of 2 (2.8 truncated) and width
                // 10 gives 4. A width of 1 or less, or NaN, gives 0 and so a thin line.
                const float wv = std::min(S[3][i], static_cast<float>(m_nVisibleCount));
                int hw = 0;
                if (wv > 1.0f)
                    hw = Trunc(f.time->GetScale() * 0.5 * wv * 0.1 + (wv < 9.9f ? 0.0 : 0.5));
                const int y2 = f.PY(S[2][i]);
                // Equal rows give a flat line, and a half width of 0 a vertical one. Otherwise the
                // first number decides: below 1 the stick is filled, from 1 up it is an outline.
                if (y == y2)
                    pen(DrawFncShapeKind::Line, x - hw, y, x + hw, y);
                else if (hw <= 0)
                    pen(DrawFncShapeKind::Line, x, y, x, y2);
                else if (e < 1)
                    out->shapes.push_back(Shape(DrawFncShapeKind::Fill, x - hw, std::min(y, y2), x + hw,
                                                std::max(y, y2) + 1, m_crColour));
                else
                    pen(DrawFncShapeKind::Frame, x - hw, std::min(y, y2), x + hw, std::max(y, y2));
                break;
            }
            case ID_PARTLINE:
                if (!u1)
                    break;
                // Alignment 2 draws a circle and 6 a plus sign at the point; other values draw the
                // segment from the bar before. Only the condition at this bar decides on that
                // segment, and the first bar of the loop has none.
                if (m_nAlignment == 2) {
                    pen(DrawFncShapeKind::Circle, x - 3, y - 3, x + 4, y + 4);
                } else if (m_nAlignment == 6) {
                    pen(DrawFncShapeKind::Line, x, y - 3, x, y + 4);
                    pen(DrawFncShapeKind::Line, x - 3, y, x + 4, y);
                } else if (i > start && i - 1 >= S[1].GetFirstValid()) {
                    pen(DrawFncShapeKind::Line, f.PX(xi - 1), f.PY(S[1][i - 1]), x, y);
                }
                break;
            case ID_FILLRGN:
                if (u1 && u2 && runStart == -1)
                    runStart = i;
                break;
            default:
                break;
            }
        }
        // A run stays open while the condition holds and closes at the first bar where it fails,
        // or at the last bar. Holding on 4..7 and failing on 8 passes rs = 4, re = 7 and i = 8; a
        // run that holds at the last bar passes that bar as both re and i.
        if (id == ID_FILLRGN && runStart != -1) {
            if (i != end && holds)
                continue;
            const int re = holds ? i : i - 1;
            BuildFillRegion(f, runStart, re, i, start, out);
            runStart = -1;
        }
    }
}
