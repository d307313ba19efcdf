/*
 * Ties a security's ex-rights events to the bars of a chart and explains them in a tip.
 * SetSecurity walks events and bars forward together and stores the event's list position plus one
 * at its bar; EventAt turns that number back into the event, from which GetValueText builds the
 * text. HitTest searches the visible bars of m_pReference. Since the values are positions,
 * SetSecurity has to run again when the order of the security's list changes.
 */
#include "chartcore/series/SplitObjArr.h"

#include "chartcore/axes/CoordinateAxis.h"
#include "chartcore/series/CandleLineObjArr.h"
#include "foundation/util/NumberFormat.h"
#include "foundation/util/PeriodMath.h"
#include "marketdata/BarList.h"
#include "platform/core/ChinaTime.h"
#include "platform/text/Format.h"
#include "securities/ExRightsData.h"
#include "securities/Securities.h"

#include <cfloat>
#include <cmath>

namespace {

// A NaN compares false here and so counts as zero.
bool NonZero(float v)
{
    return std::fabs(v) > FLT_MIN;
}

int DayOrder(uint32_t a, uint32_t b)
{
    return CompareTimeByPeriod(a, b, CYCLE_DAY, false);
}

} // namespace

CSplitObjArr::CSplitObjArr(IChartSeriesOwner* owner) : CChartObjArr(owner) {}

// Rights count when both their ratio and their price are set. Bonus with rights hides a dividend,
// and an event without amounts falls back to 3, as null does. Bonus 0.3 with dividend 0.12 and no
// rights gives 5.
uint16_t CSplitObjArr::GetGlyphKind(const SExRightsData* e)
{
    if (!e)
        return 3;
    const bool bonus = NonZero(e->bonus), dividend = NonZero(e->dividend);
    const bool rights = NonZero(e->rights) && NonZero(e->rightsPrice);
    if (bonus)
        return rights ? 3 : (dividend ? 5 : 1);
    if (rights)
        return dividend ? 4 : 2;
    return dividend ? 0 : 3;
}

void CSplitObjArr::SetSecurity(CSecurities* security, const SDataList* list)
{
    if (!security || !list || list->m_wCycle <= CYCLE_MIN1)
        return;
    // Cleared before the checks below, so that a security without events does not keep the marks
    // of the one before it.
    ClearValues();
    m_nFirstValid = m_nLastValid = -1;
    m_pSecurity = security;
    const int n = list->GetCount();
    const std::vector<SExRightsData>& events = security->GetExRightsList();
    const int m = static_cast<int>(events.size());
    if (n <= 0 || !list->GetAt(0) || m == 0)
        return;
    auto values = std::make_unique<float[]>(size_t(n));
    // The list is in date order: skip the events before the first bar's day
    // (the newest is kept, and then marks nothing when it is older too).
    const uint32_t firstTime = list->GetTimeAt(0);
    int k = 0;
    while (k < m - 1 && DayOrder(events[size_t(k)].time, firstTime) < 0)
        ++k;
    const int j = list->FindTime(events[size_t(k)].time, false, 1);
    if (j >= 0 && j < n) {
        for (int bar = j; bar < n; ++bar) {
            // With events on days 5 and 6 and bars on days 4, 7 and 8, day 4 is passed over, day 7
            // takes the first event and day 8 the second.
            if (DayOrder(events[size_t(k)].time, list->GetTimeAt(bar)) > 0)
                continue;
            values[size_t(bar)] = static_cast<float>(k + 1);
            if (++k >= m)
                break;
        }
    }
    AttachValues(std::move(values), n, 0, n - 1);
    m_nValidCount = n;
}

const SExRightsData* CSplitObjArr::EventAt(int index) const
{
    if (!m_pSecurity || index < 0 || !HasValues() || index >= GetCount())
        return nullptr;
    const float v = ValueAt(index);
    // Written as a negation so that a NaN also means no event.
    if (!(v > 0.0f))
        return nullptr;
    const int k = static_cast<int>(v) - 1;
    const std::vector<SExRightsData>& events = m_pSecurity->GetExRightsList();
    return k >= 0 && k < static_cast<int>(events.size()) ? &events[size_t(k)] : nullptr;
}

int CSplitObjArr::HitTest(int x, int y) const
{
    if (!HasValues() || !m_pReference || !HasAxes())
        return -1;
    // With the bottom at 400, rows 384 to 400 count, both ends included.
    const int bottom = m_pValueAxis->m_rcAxis.bottom;
    if (y < bottom - 16 || y > bottom)
        return -1;
    return MarkedBarNearX(m_pReference->m_nFirstVisible, m_pReference->m_nLastVisible, x);
}

std::string CSplitObjArr::GetValueText(int index) const
{
    const SExRightsData* e = EventAt(index);
    if (!e)
        return std::string();
    const ChinaDateTime d = ToChinaTime(e->time);
    std::string text = Format("%04d/%02d/%02d", d.year, d.month, d.day) + " (每十股";
    bool any = false;
    auto part = [&](const char* format, float v) {
        if (!NonZero(v))
            return;
        if (any)
            text += ",";
        text += Format(format, FormatValueByPrecision(v, false).c_str());
        any = true;
    };
    // The amounts are per share and the tip speaks of ten, hence the factor 10; the rights price
    // goes in unscaled. A bonus of 0.3 reads as 3 shares.
    part("送%s股", e->bonus * 10.0f);
    part("配%s股", e->rights * 10.0f);
    part("配股价%s", e->rightsPrice);
    part("红利%s元", e->dividend * 10.0f);
    return text + ")";
}
