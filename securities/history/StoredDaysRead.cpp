#include "securities/history/StoredDaysRead.h"

#include "foundation/util/DataCycle.h"
#include "platform/core/ChinaTime.h"
#include "securities/ExRightsAdjust.h"
#include "securities/FieldText.h"
#include "securities/HisDataAccess.h"
#include "securities/Securities.h"
#include "securities/SecurityTypes.h"
#include "securities/TodayBars.h"

#include <algorithm>

namespace {

// Times at or below one day compare before every other time, whatever they
// are (CompareTimeByPeriod): bars holding them are left to the whole load.
constexpr uint32_t kFirstRealTime = 86400;

// The range's part of the stored bars (and of today's after them), read as
// the whole history would give it.
class CDaysRead {
public:
    CDaysRead(CSecurities& security, const IStoredBars& stored, uint32_t flags)
        : m_security(security), m_stored(stored), m_flags(flags), m_count(stored.Count())
    {
    }

    bool Read(bool appendToday, int64_t firstDay, int64_t lastDay, std::vector<SHisData>& out)
    {
        SHisData last;
        if (m_count > 0 && !m_stored.Read(m_count - 1, 1, &last))
            return false;
        std::vector<SHisData> today;
        if (appendToday)
            TodayBarsAfter(m_security, CYCLE_DAY, m_count > 0 ? last.time : 0, today);
        const size_t count = size_t(m_count) + today.size();
        if (count == 0)
            return true;
        const SDayBarSpan part = DayBarsOfDays(count, firstDay, lastDay, [&](size_t i) {
            return ChinaDayNumber(i < size_t(m_count) ? TimeAt(int(i)) : today[i - size_t(m_count)].time);
        });
        const int first = int(std::min(part.first, size_t(m_count)));
        const int end = int(std::min(part.end, size_t(m_count)));
        if (!m_ok || !ReadStoredPart(first, end, out))
            return false;
        for (size_t i = std::max(part.first, size_t(m_count)); i < part.end; ++i)
            out.push_back(today[i - size_t(m_count)]);
        return true;
    }

private:
    uint32_t TimeAt(int i)
    {
        SHisData bar;
        if (!m_stored.Read(i, 1, &bar)) {
            m_ok = false;
            return 0;
        }
        return bar.time;
    }

    // The last stored bar before the day, -1 when none is.
    int LastBefore(int64_t day)
    {
        int lo = 0, hi = m_count;
        while (lo < hi && m_ok) {
            const int mid = lo + (hi - lo) / 2;
            if (ChinaDayNumber(TimeAt(mid)) < day)
                lo = mid + 1;
            else
                hi = mid;
        }
        return lo - 1;
    }

    // Stored bars first..end-1 as the adjusted whole has them: read with the
    // bars an adjustment of them reads, adjusted together, then cut out.
    bool ReadStoredPart(int first, int end, std::vector<SHisData>& out)
    {
        out.clear();
        if (first >= end)
            return true;
        std::vector<int> others;
        const bool adjust = m_flags != 0 && !m_security.GetExRightsList().empty();
        if (adjust) {
            for (const SExRightsData& event : m_security.GetExRightsList())
                if (const int i = LastBefore(ChinaDayNumber(event.time)); i >= 0 && (i < first || i >= end))
                    others.push_back(i);
            if (m_count - 1 >= end)
                others.push_back(m_count - 1);
            std::sort(others.begin(), others.end());
            others.erase(std::unique(others.begin(), others.end()), others.end());
        }
        if (!m_ok)
            return false;
        const auto split = std::lower_bound(others.begin(), others.end(), first);
        const size_t before = size_t(split - others.begin());
        std::vector<SHisData> bars(others.size() + size_t(end - first));
        for (size_t k = 0; k < before; ++k)
            if (!m_stored.Read(others[k], 1, &bars[k]))
                return false;
        if (!m_stored.Read(first, end - first, &bars[before]))
            return false;
        for (size_t k = before; k < others.size(); ++k)
            if (!m_stored.Read(others[k], 1, &bars[k + size_t(end - first)]))
                return false;
        for (size_t k = 0; k < bars.size(); ++k)
            if (bars[k].time <= kFirstRealTime || (k > 0 && int32_t(bars[k].time) < int32_t(bars[k - 1].time)))
                return false;
        if (adjust)
            AdjustExRights(m_security, CYCLE_DAY, bars, m_flags);
        out.assign(bars.begin() + ptrdiff_t(before), bars.begin() + ptrdiff_t(before) + (end - first));
        return true;
    }

    CSecurities& m_security;
    const IStoredBars& m_stored;
    const uint32_t m_flags;
    const int m_count;
    bool m_ok = true;
};

} // namespace

bool ReadDayBarsOfDays(CSecurities& security, uint32_t adjustFlags, bool appendToday, int64_t firstDay,
                       int64_t lastDay, std::vector<SHisData>& out)
{
    out.clear();
    if (adjustFlags & (EXRIGHTS_BACKWARD | EXRIGHTS_ALTERNATE))
        return false;
    const CBaseBarCache* cache = security.GetBarCache(DATAKIND_DAY);
    if (!cache)
        return false;
    bool read = false;
    const auto visit = [&](const IStoredBars& stored) {
        read = CDaysRead(security, stored, adjustFlags).Read(appendToday, firstDay, lastDay, out);
    };
    if (const BarSnapshot storedForm = cache->Find(0)) {
        visit(CStoredBarsOfList(*storedForm));
        return read;
    }
    IHisBarStore* store = GetHisBarStore();
    return store && store->VisitStoredRecords(security, DATAKIND_DAY, visit) && read;
}
