/*
 * Fetches another security's bars through the formula binding and lays them out so that index i
 * belongs to the same bar i as the run's own data. LoadIndexData picks the market's index and
 * hands it to LoadAlignedBars, which gets the raw bars from LoadOtherBars and merges them in
 * AlignBarsTo. LoadOtherBars consults a thread-local batch pointer, so a CIndexBarBatch must be
 * created and destroyed on the thread whose loads it is to keep.
 */
#include "formula/interp/QuoteDataAccess.h"

#include "formula/interp/ActionPerformer.h"
#include "formula/interp/FormulaBinding.h"

#include "foundation/util/PeriodMath.h"
#include "securities/SecMarket.h"
#include "securities/Securities.h"


namespace {

// The batch in charge on this thread, or null; it is not owned, and its destructor resets it.
thread_local CIndexBarBatch* t_batch = nullptr;

uint32_t TimeOf(const void* record) { return static_cast<const SHisData*>(record)->time; }

// The first bar of other in or after the time's bar.
size_t FindFrom(const std::vector<SHisData>& other, uint32_t time, DataCycle cycle)
{
    size_t lo = 0, hi = other.size();
    while (lo < hi) {
        const size_t mid = (lo + hi) / 2;
        if (CompareTimeByPeriod(other[mid].time, time, cycle, false) < 0)
            lo = mid + 1;
        else
            hi = mid;
    }
    // When all of other lies before the time, 0 is returned instead of the size, so the caller can
    // index with it at once; its forward walk then finds that other has run out.
    return lo < other.size() ? lo : 0;
}

} // namespace

CIndexBarBatch::CIndexBarBatch()
{
    if (!t_batch) {
        t_batch = this;
        m_bActive = true;
    }
}

CIndexBarBatch::~CIndexBarBatch()
{
    // An inner batch never became active, so its end must not switch off the outer one.
    if (m_bActive)
        t_batch = nullptr;
}

namespace {

bool LoadAdjusted(IFormulaBinding& binding, CSecurities& security, uint16_t period, std::vector<SHisData>& out)
{
    SHisDataList list;
    if (!binding.LoadBars(security, period, true, list))
        return false;
    out = list.Bars();
    return true;
}

} // namespace

const std::vector<SHisData>* LoadOtherBars(IFormulaBinding& binding, CSecurities& security, uint16_t period,
                                           std::vector<SHisData>& scratch)
{
    if (CIndexBarBatch* batch = t_batch) {
        const auto key = std::make_pair(static_cast<const CSecurities*>(&security), period);
        auto it = batch->m_cache.find(key);
        if (it == batch->m_cache.end()) {
            std::vector<SHisData> bars;
            ++batch->m_nLoads;
            // A failed load is stored as an empty list too, so the batch does not try it again;
            // m_nLoads counts attempts, failed ones included.
            if (!LoadAdjusted(binding, security, period, bars))
                bars.clear();
            // Map nodes do not move on later inserts, so the pointer returned below stays good
            // until the batch is destroyed.
            it = batch->m_cache.emplace(key, std::move(bars)).first;
        }
        return it->second.empty() ? nullptr : &it->second;
    }
    scratch.clear();
    if (!LoadAdjusted(binding, security, period, scratch) || scratch.empty())
        return nullptr;
    return &scratch;
}

int AlignBarsTo(const std::vector<void*>& bound, const std::vector<SHisData>& other, uint16_t period,
                int& leading, SHisDataList& out)
{
    const size_t n = bound.size();
    if (n == 0 || other.empty())
        return 0;
    const DataCycle cycle = static_cast<DataCycle>(period);
    std::vector<SHisData> o(n);
    size_t t = FindFrom(other, TimeOf(bound[0]), cycle);
    bool matched = false;
    size_t j = 0;
    // Both lists are walked forward once. With bound days 1, 2, 3, 4 and other days 2, 4, day 1
    // adds to leading, day 2 takes bar 2, day 3 repeats it and day 4 takes bar 4.
    for (; j < n; ++j) {
        const uint32_t time = TimeOf(bound[j]);
        int c = CompareTimeByPeriod(time, other[t].time, cycle, false);
        if (c < 0) {
            if (matched)
                o[j] = o[j - 1];
            else
                ++leading;
            continue;
        }
        if (c > 0) {
            while (t + 1 < other.size() && CompareTimeByPeriod(time, other[t].time, cycle, false) > 0)
                ++t;
            if (CompareTimeByPeriod(time, other[t].time, cycle, false) > 0)
                break; // other runs out
        }
        o[j] = other[t];
        matched = true;
        // On the last bar t stays where it is; the next later bound bar then compares as greater
        // and leaves the loop.
        if (t + 1 < other.size())
            ++t;
    }
    if (j < n) {
        // If nothing was matched before other ran out, there is no previous aligned bar to repeat,
        // so other's last bar fills the rest.
        o[j] = matched && j > 0 ? o[j - 1] : other.back();
        for (size_t k = j + 1; k < n; ++k)
            o[k] = o[k - 1];
    }
    out.Clear();
    out.Assign(std::move(o));
    return 1;
}

int LoadAlignedBars(CActionPerformer& performer, CSecurities& other, SHisDataList& out, int* leading)
{
    *leading = 0;
    const std::vector<void*>* bound = performer.Context().bars;
    if (!bound || bound->empty())
        return 0;
    IFormulaBinding* binding = RequireFormulaBinding(performer);
    if (!binding)
        return 0;
    std::vector<SHisData> scratch;
    const std::vector<SHisData>* bars = LoadOtherBars(*binding, other, performer.Context().period, scratch);
    // Counted in a local, because AlignBarsTo increments; *leading remains 0 on every failure.
    int lead = 0;
    if (!bars || !AlignBarsTo(*bound, *bars, performer.Context().period, lead, out) || out.GetCount() < 1)
        return 0;
    *leading = lead;
    return 1;
}

int LoadIndexData(CActionPerformer& performer, SHisDataList& out, const std::vector<void*>** bars, int* leading)
{
    *bars = nullptr;
    *leading = 0;
    CSecurities* security = performer.GetSecurity();
    const std::vector<void*>* bound = performer.Context().bars;
    if (!security || !security->GetMarket() || !bound || bound->empty())
        return 0;
    CSecurities* index = security->GetMarket()->GetIndexSecurity();
    if (!index)
        return 0;
    // The bound bars already are the index bars, so out stays untouched. In the other case *bars
    // points into out, which must outlive its use.
    if (index == security) {
        *bars = bound;
        return 1;
    }
    if (!LoadAlignedBars(performer, *index, out, leading))
        return 0;
    *bars = &out.m_arrRecords;
    return 1;
}
