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
// the whole history would give it. Each bar read by the searches is a cache
// miss of its own in a long history: they look near the end first, where a
// range of recent days lies.
class CDaysRead {
public:
    CDaysRead(CSecurities& security, const IStoredBars& stored, uint32_t flags)
        : m_security(security), m_stored(stored), m_flags(flags), m_count(stored.Count())
    {
    }

    bool Read(bool appendToday, int64_t firstDay, int64_t lastDay, std::vector<SHisData>& out)
    {
        out.clear();
        SHisData last;
        if (m_count > 0 && !m_stored.Read(m_count - 1, 1, &last))
            return false;
        m_lastDay = ChinaDayNumber(last.time);
        std::vector<SHisData> today;
        if (appendToday)
            TodayBarsAfter(m_security, CYCLE_DAY, m_count > 0 ? last.time : 0, today);
        const size_t count = size_t(m_count) + today.size();
        if (count == 0)
            return true;
        // DayBarsOfDays's bounds over the stored bars and then today's.
        const auto bound = [&](int64_t day, bool after, size_t from) {
            if (from < size_t(m_count)) {
                const int i = FirstStoredFrom(day, after, int(from));
                if (i < m_count)
                    return size_t(i);
            }
            size_t i = std::max(from, size_t(m_count));
            while (i < count && (after ? ChinaDayNumber(today[i - size_t(m_count)].time) <= day
                                       : ChinaDayNumber(today[i - size_t(m_count)].time) < day))
                ++i;
            return i;
        };
        const size_t begin = bound(firstDay, false, 0);
        const size_t end = bound(lastDay, true, begin);
        if (!m_ok)
            return false;
        const SDayBarSpan part = begin == end ? SDayBarSpan{0, count} : SDayBarSpan{begin == 0 ? 0 : begin - 1, end};
        if (!ReadStoredPart(int(std::min(part.first, size_t(m_count))), int(std::min(part.end, size_t(m_count))), out))
            return false;
        for (size_t i = std::max(part.first, size_t(m_count)); i < part.end; ++i)
            out.push_back(today[i - size_t(m_count)]);
        return true;
    }

private:
    int64_t DayAt(int i)
    {
        SHisData bar;
        if (!m_stored.Read(i, 1, &bar)) {
            m_ok = false;
            return 0;
        }
        return ChinaDayNumber(bar.time);
    }

    // The first stored bar from `from` on whose day is not before the day
    // (after: is after it). Bars of distinct days in time order put it no
    // further back from the last bar than the days between; the bar there is
    // read first to check that they do.
    int FirstStoredFrom(int64_t day, bool after, int from)
    {
        const auto wanted = [&](int64_t d) { return after ? d > day : d >= day; };
        if (!wanted(m_lastDay))
            return m_count;
        int lo = from, hi = m_count - 1; // the answer lies in [lo, hi]
        const int64_t back = m_lastDay - day + (after ? 0 : 1);
        if (back < int64_t(hi - lo)) {
            const int w = hi - int(back);
            const int64_t wDay = DayAt(w);
            if (wanted(wDay)) {
                hi = w;
            } else {
                lo = w + 1;
                // The bars between are spread over their days about evenly
                // (trading days): a first guess there, then steps out from it
                // that double, narrow the bisection to a few bars.
                const int guess = w + int((day - wDay) * (hi - w) / std::max<int64_t>(1, m_lastDay - wDay));
                int at = std::clamp(guess, lo, hi);
                for (int step = 1; lo < hi && m_ok; step *= 2) {
                    if (wanted(DayAt(at))) {
                        hi = at;
                        at = std::max(lo, at - step);
                    } else {
                        lo = at + 1;
                        at = std::min(hi, at + step);
                    }
                    if (at == hi || at < lo)
                        break;
                }
            }
        }
        while (lo < hi && m_ok) {
            const int mid = lo + (hi - lo) / 2;
            if (wanted(DayAt(mid)))
                hi = mid;
            else
                lo = mid + 1;
        }
        return lo;
    }

    // Stored bars first..end-1 as the adjusted whole has them. An event
    // restates the bars up to the last one before its day by that bar's close:
    // events on days up to the part's first bar's leave the part alone, those
    // inside it find their bar there; for a later one its bar is read too, and
    // the last stored bar, which bounds the events counted. Adjusted together
    // as the whole is, the part comes out as it does there.
    bool ReadStoredPart(int first, int end, std::vector<SHisData>& out)
    {
        if (first >= end)
            return true;
        out.resize(size_t(end - first));
        if (!m_stored.Read(first, end - first, out.data()))
            return false;
        const bool adjust = m_flags != 0 && !m_security.GetExRightsList().empty();
        std::vector<int> later;
        if (adjust && end < m_count) {
            const int64_t partLastDay = ChinaDayNumber(out.back().time);
            for (const SExRightsData& event : m_security.GetExRightsList())
                if (const int64_t day = ChinaDayNumber(event.time); day > partLastDay)
                    if (const int i = FirstStoredFrom(day, false, end - 1) - 1; i >= end)
                        later.push_back(i);
            later.push_back(m_count - 1);
            std::sort(later.begin(), later.end());
            later.erase(std::unique(later.begin(), later.end()), later.end());
        }
        if (!m_ok)
            return false;
        const size_t partBars = out.size();
        out.resize(partBars + later.size());
        for (size_t k = 0; k < later.size(); ++k)
            if (!m_stored.Read(later[k], 1, &out[partBars + k]))
                return false;
        for (size_t k = 0; k < out.size(); ++k)
            if (out[k].time <= kFirstRealTime || (k > 0 && int32_t(out[k].time) < int32_t(out[k - 1].time)))
                return false;
        if (adjust)
            AdjustExRights(m_security, CYCLE_DAY, out, m_flags);
        out.resize(partBars);
        return true;
    }

    CSecurities& m_security;
    const IStoredBars& m_stored;
    const uint32_t m_flags;
    const int m_count;
    int64_t m_lastDay = 0;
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
