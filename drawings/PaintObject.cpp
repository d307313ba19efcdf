/*
 * Holds one drawing's anchors in three forms and keeps them in step: pixels, bar position with
 * value, and time. ScreenToAnchors goes from pixels to data while a drawing is placed or moved;
 * AnchorsToScreen goes from data to pixels when the data is the truth. Both work through the axes
 * given by SetPaneLinks and leave alone whatever an absent axis would have supplied. The pending
 * flag of an anchor says that its value is still to be read from its pixel. The rest sets up a
 * kind's defaults, copies and compares drawings, and stores them in an archive.
 */
#include "drawings/PaintObject.h"

#include "chartcore/axes/ChartPixels.h"
#include "chartcore/axes/CoordinateAxis.h"
#include "chartcore/axes/TimeCoordinateAxis.h"
#include "drawings/ChartPaintObj.h"
#include "drawings/PaintObjectKinds.h"
#include "foundation/profile/ColorSchemes.h"
#include "foundation/profile/SettingIds.h"
#include "foundation/util/SettingMirror.h"
#include "platform/core/Archive.h"
#include "platform/core/ChinaTime.h"

#include <algorithm>
#include <cmath>
#include <cstring>

QV_IMPLEMENT_DYNCREATE(CPaintObject, CQVArchiveObj)

namespace {

// Reset copies this into each object, so a new default does not recolour drawings that already
// exist.
COLORREF g_defaultColour = RGB(255, 153, 0);

int ClampCount(int32_t n, int most)
{
    return std::clamp<int32_t>(n, 0, most);
}

} // namespace

COLORREF GetDefaultDrawingColour()
{
    return g_defaultColour;
}

void SetDefaultDrawingColour(COLORREF colour)
{
    g_defaultColour = colour;
}

CPaintObject::CPaintObject()
{
    Reset();
}

CPaintObject::CPaintObject(int kind)
{
    // Reset comes first because it zeroes the kind, and the defaults come last because they are
    // chosen by it.
    Reset();
    m_nKind = kind;
    ApplyKindDefaults();
}

void CPaintObject::Reset()
{
    for (int i = 0; i < kMaxAnchors; ++i) {
        m_pt[i] = CPoint();
        // Every anchor starts pending, so the first ScreenToAnchors with a value axis gives it a
        // real value.
        m_bValuePending[i] = 1;
        m_fValue[i] = m_fBarPos[i] = m_fX[i] = m_fY[i] = 0;
        m_dwTime[i] = 0;
    }
    std::fill(std::begin(m_fParam), std::end(m_fParam), 0.0f);
    std::fill(std::begin(m_extra), std::end(m_extra), 0u);
    m_dwFlags = 0;
    m_ptMouse = CPoint();
    m_nAnchorCount = m_nKind = m_nHitAnchor = m_nParamCount = m_nExtraCount = 0;
    m_rcRegion = CRect();
    m_bExtendBeyondData = 1;
    m_pSecurity = nullptr;
    m_pTimeAxis = nullptr;
    m_pValueAxis = nullptr;
    m_pBars = nullptr;
    m_strValueFormat = "%.2f";
    m_strText.clear();
    m_bPainting = 1;
    m_bXor = m_bHit = m_bOwnFont = m_bSelected = m_bDeleted = 0;
    m_bPersist = 1;
    m_font = LOGFONT();
    m_nPenWidth = 1;
    m_nPenStyle = 0;
    m_crColour = g_defaultColour;
    m_glyph = CSize();
    m_bVersioned = 1;
    m_wVersion = m_wSubVersion = 1;
}

void CPaintObject::ApplyKindDefaults()
{
    // The loops over the anchors trust this count and index fixed arrays with it, so it must not
    // exceed kMaxAnchors.
    m_nAnchorCount = DefaultAnchorCount(m_nKind);
    if (IsHeldToDataKind(m_nKind))
        m_bExtendBeyondData = 0;
    const auto now = static_cast<uint32_t>(CurrentTimeSeconds());
    for (int i = 0; i < m_nAnchorCount; ++i) {
        m_pt[i] = CPoint();
        m_fBarPos[i] = 0;
        m_dwTime[i] = now;
        m_fValue[i] = 10.0f;
        m_bValuePending[i] = 1;
    }
    if (m_nKind == PAINT_TREND) {
        m_nParamCount = 4; // parameter 0 is the alert switch
        m_nExtraCount = 2;
    } else if (m_nKind == PAINT_BOX_LINE || m_nKind == PAINT_SYMBOL) {
        m_nParamCount = 2;
    } else {
        ApplyDefaultLevels();
    }
    // The option switches live in the first two extra values: an option kind
    // always keeps room for them, so they are written with the object.
    if (::HasOptionSwitches(m_nKind))
        m_nExtraCount = std::max(m_nExtraCount, 2);
    if (m_nKind == PAINT_STDDEV_CHANNEL)
        m_extra[0] = 1;
    else if (m_nKind == PAINT_SPIRAL)
        m_extra[0] = 0;
    m_rcRegion = CRect();
}

void CPaintObject::ApplyDefaultLevels()
{
    // A kind without levels returns before any count is touched. Otherwise parameters already
    // counted are kept, and only an object with none takes the default ones.
    const std::vector<float>& levels = DefaultLevels(m_nKind);
    if (m_nKind == 0 || levels.empty())
        return;
    if (m_nParamCount <= 0) {
        m_nParamCount = static_cast<int>(std::min<size_t>(levels.size(), kMaxPaintParams));
        std::copy_n(levels.begin(), m_nParamCount, m_fParam);
    }
    // Extra values 2 + i switch the levels; only 18 of them fit.
    m_nExtraCount = std::min(m_nParamCount + 2, kMaxExtraValues);
    // With 7 levels the count is 9 and the switches are values 2 to 8. One of them being on is
    // taken as a choice to keep; all off means not set yet, and every level is switched on, except
    // for PAINT_TIME_RULER.
    bool anyShown = false;
    for (int i = 2; i < m_nExtraCount; ++i)
        anyShown = anyShown || m_extra[i] != 0;
    if (!anyShown && m_nKind != PAINT_TIME_RULER)
        for (int i = 2; i < m_nExtraCount; ++i)
            m_extra[i] = 1;
}

void CPaintObject::SetAnchor(int x, int y, int i, float value)
{
    // Unlike SetAnchorPoint, this checks neither the index nor the locks, so the caller must pass
    // an index inside the arrays.
    m_pt[i] = CPoint(x, y);
    m_fValue[i] = value;
    m_bValuePending[i] = value == kNoAnchorValue ? 1 : 0;
}

void CPaintObject::SetAnchorPoint(int x, int y, int i, float value)
{
    if (i < 0 || i >= kMaxAnchors)
        return;
    // A locked anchor is left exactly as it was, and the caller is not told.
    if ((i == 0 && (m_dwFlags & kLockFirstAnchor)) || (i == 1 && (m_dwFlags & kLockSecondAnchor)))
        return;
    m_pt[i] = CPoint(x, y);
    // The old value stays in place here; only the flag marks it for replacement by the next
    // ScreenToAnchors.
    if (value == kNoAnchorValue || std::isnan(value)) {
        m_bValuePending[i] = 1;
        return;
    }
    m_fValue[i] = value;
    m_bValuePending[i] = 0;
}

float CPaintObject::PixelToValue(int y) const
{
    return m_pValueAxis ? static_cast<float>(m_pValueAxis->PixelToValue(static_cast<float>(y))) : 0.0f;
}

void CPaintObject::MoveBy(int dx, int dy)
{
    for (int i = 0; i < m_nAnchorCount; ++i) {
        if ((i == 0 && (m_dwFlags & kLockFirstAnchor)) || (i == 1 && (m_dwFlags & kLockSecondAnchor)))
            continue;
        // The value moves by the difference between two pixel readings, so a purely sideways move
        // adds 0 and does not round the value to a pixel. It has to be worked out before the point
        // is offset, as it needs the old y.
        m_fValue[i] += PixelToValue(m_pt[i].y + dy) - PixelToValue(m_pt[i].y);
        m_pt[i].Offset(dx, dy);
        // Otherwise the ScreenToAnchors in MoveDrawingBy would replace the shifted value with the
        // coarser one of the pixel.
        m_bValuePending[i] = 0;
    }
}

namespace {

bool IsPatternKind(int kind)
{
    return kind == PAINT_THREE_WAVES || kind == PAINT_FIVE_WAVES || kind == PAINT_EIGHT_WAVES || kind == PAINT_M_W ||
           kind == PAINT_HEAD_SHOULDERS;
}

} // namespace

int CPaintObject::PlacedPointCount() const
{
    // The user places only the first leg of a pattern; BuildPatternAnchors derives the other
    // points from it.
    return IsPatternKind(m_nKind) ? std::min(m_nAnchorCount, 2) : m_nAnchorCount;
}

void CPaintObject::SetPlacedPoint(int i, int x, int y)
{
    if (i < 0 || i >= m_nAnchorCount)
        return;
    // Passing no value leaves the anchor pending, so the conversion below reads the value from the
    // new y.
    SetAnchorPoint(x, y, i, kNoAnchorValue);
    // Both branches end in ScreenToAnchors, since BuildPatternAnchors calls it last. Setting point
    // 0 alone does not move the derived points; they are rebuilt when point 1 is set.
    if (i == 1 && IsPatternKind(m_nKind))
        BuildPatternAnchors(); // the legs after the first follow it
    else
        ScreenToAnchors();
}

void CPaintObject::MoveDrawingBy(int dx, int dy)
{
    MoveBy(dx, dy);
    // The values moved with the points; the bar positions and times follow
    // the new x.
    ScreenToAnchors();
}

void CPaintObject::ScreenToAnchors()
{
    for (int i = 0; i < m_nAnchorCount; ++i) {
        if (m_pTimeAxis) {
            m_fBarPos[i] = static_cast<float>(m_pTimeAxis->LinearPixelToValue(static_cast<float>(m_pt[i].x)));
            m_dwTime[i] = m_pTimeAxis->GetTimeAt(TruncPixel(m_fBarPos[i]));
        }
        // The flag is not cleared here, so a pending value goes on following its pixel at each
        // call. Bar position and time are taken from the pixel whether the value is pending or
        // not.
        if (m_bValuePending[i] && m_pValueAxis)
            m_fValue[i] = PixelToValue(m_pt[i].y);
    }
}

void CPaintObject::AnchorsToScreen(BOOL fromBarPositions, BOOL alignToTimes)
{
    // Alignment counts only when fromBarPositions is false. The bar position is then looked up
    // from the stored time, so the anchor stays at its moment when the bars under it change. With
    // neither, the stored bar position is used as it is and the time is not touched.
    const bool align = IsTimeAlignedKind() || GetMirrorSetting(SET_AUTO_ALIGN_DRAWING_PERIOD) != 0 || alignToTimes;
    for (int i = 0; i < m_nAnchorCount; ++i) {
        if (m_pTimeAxis) {
            if (fromBarPositions)
                m_dwTime[i] = m_pTimeAxis->GetTimeAt(TruncPixel(m_fBarPos[i]));
            else if (align)
                m_fBarPos[i] = static_cast<float>(m_pTimeAxis->IndexOfTime(m_dwTime[i], m_bExtendBeyondData));
            m_pt[i].x = ScreenPixel(m_pTimeAxis->LinearValueToPixel(m_fBarPos[i]));
        }
        if (m_pValueAxis)
            m_pt[i].y = ScreenPixel(m_pValueAxis->ValueToPixel(m_fValue[i]));
    }
}

void CPaintObject::BuildPatternAnchors()
{
    // Points 0 and 1 must be set already. Each further point lies dx to the right of the one
    // before, so the first leg fixes both the width and the height of the pattern.
    const int x0 = m_pt[0].x, y0 = m_pt[0].y, y1 = m_pt[1].y;
    const int dx = m_pt[1].x - x0;
    auto place = [&](int i, int y) {
        m_pt[i] = CPoint(m_pt[i - 1].x + dx, y);
    };
    switch (m_nKind) {
    case PAINT_M_W:
        // Heights alternate: y0 = 100 and y1 = 60 give 100, 60, 100, 60, 100.
        for (int i = 2; i <= 4; ++i)
            place(i, i % 2 ? y1 : y0);
        break;
    case PAINT_HEAD_SHOULDERS:
        // Point 3 goes twice as far from y0 as the other odd points: 100 and 60 give 100, 60, 100,
        // 20, 100, 60, 100.
        for (int i = 2; i <= 6; ++i)
            place(i, i % 2 == 0 ? y0 : (i == 3 ? 2 * y1 - y0 : y1));
        break;
    case PAINT_THREE_WAVES: {
        // From 100 to 60, q is -10: point 2 goes back three quarters of the first leg to 90, and
        // point 3 runs five quarters on to 40.
        const int q = (y1 - y0) / 4;
        place(2, y1 - 3 * q);
        place(3, m_pt[2].y + 5 * q);
        break;
    }
    default: {
        const int t = (y1 - y0) / 3;
        // Steps in thirds of the first leg, each taken from the point before. From 100 to 70, t is
        // -10 and the next points are 90, 40, 50, 20; eight waves go on with 70, 40, 80. The
        // division drops the remainder, so a first leg under 3 pixels high makes the rest flat.
        static constexpr int kSteps[] = {-2, 5, -1, 3, -5, 3, -4};
        const int legs = m_nKind == PAINT_EIGHT_WAVES ? 7 : 4;
        for (int k = 0; k < legs && k + 2 < kMaxAnchors; ++k)
            place(k + 2, m_pt[k + 1].y + kSteps[k] * t);
        break;
    }
    }
    // The derived points get values from their new pixels only while they are pending, as
    // ApplyKindDefaults leaves them.
    ScreenToAnchors();
}

void CPaintObject::CopyFrom(const CPaintObject* source)
{
    // The source must be another object, since this one is wiped before anything is read. A null
    // source leaves a blank object.
    Reset();
    if (!source)
        return;
    m_nAnchorCount = source->m_nAnchorCount;
    for (int i = 0; i < m_nAnchorCount; ++i) {
        m_pt[i] = source->m_pt[i];
        m_fValue[i] = source->m_fValue[i];
        m_fBarPos[i] = source->m_fBarPos[i];
        m_dwTime[i] = source->m_dwTime[i];
        m_fX[i] = source->m_fX[i];
        m_fY[i] = source->m_fY[i];
        // The copied value holds until ScreenToAnchors reads it from the pixel again, unless a
        // move or a given value clears the flag first.
        m_bValuePending[i] = 1;
    }
    m_nKind = source->m_nKind;
    // The pointers are copied as they are, so the copy uses the same axes, bars and security as
    // its source.
    m_pTimeAxis = source->m_pTimeAxis;
    m_pValueAxis = source->m_pValueAxis;
    m_pBars = source->m_pBars;
    m_crColour = source->m_crColour;
    m_nPenWidth = source->m_nPenWidth;
    m_nPenStyle = source->m_nPenStyle;
    m_pSecurity = source->m_pSecurity;
    m_dwFlags = source->m_dwFlags;
    m_ptMouse = source->m_ptMouse;
    m_rcRegion = source->m_rcRegion;
    m_bExtendBeyondData = source->m_bExtendBeyondData;
    m_strText = source->m_strText;
    m_bOwnFont = source->m_bOwnFont;
    m_font = source->m_font;
    m_bSelected = source->m_bSelected;
    m_nParamCount = source->m_nParamCount;
    std::copy(std::begin(source->m_fParam), std::end(source->m_fParam), m_fParam);
    m_nExtraCount = source->m_nExtraCount;
    std::copy(std::begin(source->m_extra), std::end(source->m_extra), m_extra);
    m_nHitAnchor = 0;
    // Set whatever the source has. The hit and deleted marks and the value format are not copied
    // either and stay as Reset left them.
    m_bPersist = 1;
}

BOOL CPaintObject::IsSameAs(const CPaintObject* other) const
{
    if (!other || other->m_nKind != m_nKind)
        return FALSE;
    for (int i = 0; i < m_nAnchorCount; ++i) {
        // kNoAnchorValue serves as the tolerance for values here, while times must match exactly.
        // Colour, pen, text and levels play no part in the comparison.
        if (std::fabs(m_fValue[i] - other->m_fValue[i]) >= kNoAnchorValue || m_dwTime[i] != other->m_dwTime[i])
            return FALSE;
    }
    return TRUE;
}

BOOL CPaintObject::IsTimeAlignedKind() const
{
    // The :: is needed: inside the class the plain name means this member, which takes no
    // argument.
    return ::IsTimeAlignedKind(m_nKind);
}

BOOL CPaintObject::HasOptionSwitches() const
{
    return ::HasOptionSwitches(m_nKind);
}

BOOL CPaintObject::HasLevelList() const
{
    return ::HasLevelList(m_nKind);
}

void CPaintObject::SetPaneLinks(CTimeCoordinateAxis* time, CCoordinateAxis* value, SChartDataList* bars)
{
    // Only stores the links; the screen points stay as they were until AnchorsToScreen is called.
    m_pTimeAxis = time;
    m_pValueAxis = value;
    m_pBars = bars;
}

void CPaintObject::Serialize(CArchive& ar)
{
    SerializeRecord(ar, true);
}

// The order of the fields is the file format, so both halves must change together. flagsWord
// matters only when reading: false is for a record that ends before the flags, which then keep
// their present value. Storing writes them in either case. Pixel points are not stored, so a
// drawing just read needs AnchorsToScreen.
void CPaintObject::SerializeRecord(CArchive& ar, bool flagsWord)
{
    CQVArchiveObj::Serialize(ar);
    // Good for storing only: when reading, the kind is not known until it comes from the archive,
    // so it is tested again there.
    const bool text = m_nKind == PAINT_TEXT || m_nKind == PAINT_SYMBOL;
    if (ar.IsStoring()) {
        const int anchors = ClampCount(m_nAnchorCount, kMaxAnchors);
        ar << static_cast<uint32_t>(anchors) << static_cast<uint32_t>(m_nKind);
        for (int i = 0; i < anchors; ++i)
            ar << m_fValue[i] << m_fBarPos[i] << m_dwTime[i] << m_fX[i] << m_fY[i];
        const int params = ClampCount(m_nParamCount, kMaxPaintParams);
        ar << static_cast<uint32_t>(params);
        for (int i = 0; i < params; ++i)
            ar << m_fParam[i];
        if (text) {
            ar << m_bOwnFont;
            if (m_bOwnFont)
                WriteLogFontRecord(ar, m_font);
            ar << m_strText;
        }
        // An option kind keeps its two switches in the file even where it
        // has no levels (the count is stored, so older readers take it).
        int extras = ClampCount(m_nExtraCount, kMaxExtraValues);
        if (::HasOptionSwitches(m_nKind))
            extras = std::max(extras, 2);
        ar << static_cast<uint32_t>(extras);
        for (int i = 0; i < extras; ++i)
            ar << m_extra[i];
        ar << m_crColour << static_cast<uint32_t>(m_nPenWidth) << static_cast<uint32_t>(m_nPenStyle);
        ar << m_dwFlags;
        return;
    }
    // Counts beyond what the object holds are read through and dropped, so
    // the rest of the file stays in place; a count the file cannot hold is
    // damage.
    uint32_t anchors = 0;
    int32_t kind = 0;
    ar >> anchors >> kind;
    // 20 is the size of one anchor in the file: five fields of four bytes.
    ReadBoundedCount(ar, anchors, 20);
    m_nAnchorCount = static_cast<int>(std::min<uint32_t>(anchors, kMaxAnchors));
    m_nKind = kind;
    // Runs to the count in the file, not the clamped one, so that surplus anchors are consumed and
    // the parameters are read from the right place.
    for (uint32_t i = 0; i < anchors; ++i) {
        float value = 0, barPos = 0, x = 0, y = 0;
        uint32_t time = 0;
        ar >> value >> barPos >> time >> x >> y;
        // An anchor that is no number cannot be placed anywhere: damage.
        if (!std::isfinite(value) || !std::isfinite(barPos) || !std::isfinite(x) || !std::isfinite(y))
            throw CArchiveException(CArchiveException::badIndex, ar.FileName());
        if (i < kMaxAnchors)
            m_fValue[i] = value, m_fBarPos[i] = barPos, m_dwTime[i] = time, m_fX[i] = x, m_fY[i] = y;
    }
    m_nParamCount = ReadCountedValues(ar, m_fParam);
    if (m_nKind == PAINT_TEXT || m_nKind == PAINT_SYMBOL) {
        ar >> m_bOwnFont;
        if (m_bOwnFont)
            m_font = ReadLogFontRecord(ar);
        ar >> m_strText;
    }
    m_nExtraCount = ReadCountedValues(ar, m_extra);
    int32_t width = 0, style = 0;
    // Read into 32-bit locals to match the width they were stored with.
    ar >> m_crColour >> width >> style;
    m_nPenWidth = width;
    m_nPenStyle = style;
    if (flagsWord)
        ar >> m_dwFlags;
}
