// The custom indexes: one index of 300 members over their realtime records
// (CalcRealtimeQuote, which runs after every quote batch), 50 such indexes
// in one batch, and the day history of a 300-member index over 2,500 day
// bars each (members listed late and suspended on some days) in one merge
// pass by date, beside the form that inserts each new date into the middle
// of the timeline.

#include "acquisition/CustomIndex.h"
#include "acquisition/CustomIndexBars.h"
#include "acquisition/CustomIndexList.h"
#include "platform/core/ChinaTime.h"
#include "securities/SecMarket.h"
#include "securities/Securities.h"
#include "securities/SecuritiesList.h"
#include "tests/support/marketgen/TestMarket.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <memory>
#include <vector>

namespace {

constexpr int kMembers = 300;
constexpr int kDays = 2500;
const uint32_t kToday = uint32_t(FromChinaTime(2026, 12, 15));

// One test market, up to 300 member securities and fifty custom indexes that all hold those same
// members, shared by the two realtime benchmarks. The constructor also installs the market's list
// and the index list as the globals, which the destructor clears again.
class CIndexFixture {
public:
    CIndexFixture()
    {
        CSecuritiesList::SetGlobal(&market.list);
        CCustomIndexList::SetGlobal(&store);
        for (CSecurities* s : market.Generated()) {
            if (s->IsIndex() || members.size() >= size_t(kMembers))
                continue;
            // The realtime record has to be taken before GetRealData is written through below; a
            // security that gets none is left out, so the members can be fewer than kMembers.
            if (!s->GetMarket()->TakeRealRecord(*s))
                continue;
            SRealData* r = s->GetRealData();
            r->SetTime(kToday + 10 * 3600);
            r->Set(REAL_PREVCLOSE, 10);
            r->Set(REAL_LAST, 10.2f);
            r->Set(REAL_OPEN, 10);
            r->Set(REAL_HIGH, 10.3f);
            r->Set(REAL_LOW, 9.9f);
            r->Set(REAL_VOLUME, 1000);
            r->Set(REAL_AMOUNT, 10000);
            s->Capital()[CAPITAL_TOTAL] = 1e4f;
            s->Capital()[CAPITAL_FLOAT] = 8e3f;
            members.push_back(s);
        }
        for (int i = 0; i < 50; ++i) {
            auto index = std::make_unique<CCustomIndex>();
            index->InitNew(CCustomIndex::kKindSelf);
            for (CSecurities* s : members)
                index->AddMember(s);
            index->SetWeightMode(CIW_FLOAT_SHARES);
            // release() hands the index over and leaves the local pointer empty, so from here on
            // only the returned pointer is used.
            CCustomIndex* held = store.CreateSelfIndex(index.release());
            // The index's own security needs a realtime record too, as its previous close is
            // written just below. A failure aborts, since a run over fewer than fifty indexes
            // would still print a plausible time.
            if (!held || !held->m_pIndexSecurity->GetMarket()->TakeRealRecord(*held->m_pIndexSecurity)) {
                std::fprintf(stderr, "no index %d (%zu members)\n", i, members.size());
                std::abort();
            }
            held->m_pIndexSecurity->GetRealData()->Set(REAL_PREVCLOSE, 1000);
            indexes.push_back(held);
        }
        store.onIndexQuoteChanged = nullptr;
    }
    ~CIndexFixture()
    {
        // The indexes go while the market and its securities still exist, and the globals are
        // cleared before the objects they point to are destroyed.
        store.DeleteAllIndexes();
        CCustomIndexList::SetGlobal(nullptr);
        CSecuritiesList::SetGlobal(nullptr);
        std::error_code ec;
        // The overload with an error code reports a failed removal through ec instead of throwing
        // a filesystem error out of the destructor.
        std::filesystem::remove_all(folder, ec);
    }
    // Every member traded once more.
    void Trade()
    {
        // The count carries on across iterations and across both benchmarks, so each call writes a
        // volume different from the last: the constructor set 1000, the first call writes 1001. A
        // float holds such steps of one up to 16,777,216.
        volume += 1;
        for (CSecurities* s : members)
            s->GetRealData()->Set(REAL_VOLUME, volume);
    }

    // Declared ahead of market, whose initializer reads it; store follows market and so is
    // destroyed before it.
    std::string folder = std::filesystem::temp_directory_path().string() + "/bench_custom_index_" +
                         std::to_string(::getpid()) + "/";
    marketgen::CTestMarket market{{.tradingDate = kToday, .dataFolder = folder, .open = true, .securities = 400}};
    CCustomIndexList store;
    std::vector<CSecurities*> members;
    std::vector<CCustomIndex*> indexes;
    float volume = 1000;
};

CIndexFixture& Fixture()
{
    // Built on the first call, which both benchmarks make ahead of their timed loop, so the set-up
    // stays out of the figures.
    static CIndexFixture fixture;
    return fixture;
}

void BM_CalcRealtimeQuote300(benchmark::State& state)
{
    CIndexFixture& f = Fixture();
    CCustomIndex* index = f.indexes.front();
    for (auto _ : state) {
        state.PauseTiming();
        f.Trade();
        state.ResumeTiming();
        benchmark::DoNotOptimize(index->CalcRealtimeQuote());
    }
}
BENCHMARK(BM_CalcRealtimeQuote300)->Unit(benchmark::kMicrosecond);

void BM_FiftyIndexesOneBatch(benchmark::State& state)
{
    CIndexFixture& f = Fixture();
    for (auto _ : state) {
        state.PauseTiming();
        f.Trade();
        state.ResumeTiming();
        // The filter accepts whichever security it is asked about, in keeping with Trade having
        // just changed every member.
        benchmark::DoNotOptimize(f.store.UpdateIndexQuotesOfBatch([](const CSecurities&) { return true; }));
    }
}
BENCHMARK(BM_FiftyIndexesOneBatch)->Unit(benchmark::kMicrosecond);

// 300 members of 2,500 trading days each over a calendar of 3,000: each is
// listed on a day of its own and suspended about one day in a hundred.
const std::vector<SIndexMemberBars>& HistoryMembersInListingOrder()
{
    static const std::vector<SIndexMemberBars> members = [] {
        std::vector<SIndexMemberBars> out(kMembers);
        const uint32_t first = uint32_t(FromChinaTime(2010, 1, 4));
        for (int m = 0; m < kMembers; ++m) {
            marketgen::SDayHistoryOptions options;
            // 7 and 500 share no factor, so the 300 start offsets are all different. They wrap,
            // though: member 71 starts 497 days in, member 72 only 4 days in.
            options.firstDay = first + uint32_t((m * 7) % 500) * 86400;
            options.tradingDays = kDays;
            options.exRightsChance = 0;
            options.startPrice = 5.0f + float(m % 40);
            out[size_t(m)].bars = marketgen::MakeDayHistory(100 + uint64_t(m), options).bars;
            out[size_t(m)].weight = 1000.0f + float(m * 13);
        }
        return out;
    }();
    return members;
}

// Arg 0: the members in the order they were listed; 1: the latest listed
// first, so that each member's first dates come before the timeline's.
const std::vector<SIndexMemberBars>& HistoryMembers(int order)
{
    static const std::vector<SIndexMemberBars> reversed = [] {
        std::vector<SIndexMemberBars> out = HistoryMembersInListingOrder();
        // Sorts a copy by first bar, latest first, so the list for order 0 keeps its own order.
        // Reading bars[0] requires every member to have at least one bar.
        std::sort(out.begin(), out.end(),
                  [](const SIndexMemberBars& a, const SIndexMemberBars& b) { return a.bars[0].time > b.bars[0].time; });
        return out;
    }();
    return order == 0 ? HistoryMembersInListingOrder() : reversed;
}

void BM_BuildIndexHistoryMergePass(benchmark::State& state)
{
    const std::vector<SIndexMemberBars>& members = HistoryMembers(int(state.range(0)));
    SIndexHistoryParams params;
    params.weightMode = CIW_FLOAT_SHARES;
    size_t bars = 0;
    for (auto _ : state) {
        std::vector<SHisData> out = BuildIndexDayBars(members, params);
        bars = out.size();
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["bars"] = double(bars);
}
BENCHMARK(BM_BuildIndexHistoryMergePass)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The form that keeps one timeline and merges each member into it in turn,
// inserting each date the timeline lacks where it falls (every later bar
// moves) and carrying each member at its last close on dates it has no bar.
void BM_BuildIndexHistoryMidTimelineInsertion(benchmark::State& state)
{
    const std::vector<SIndexMemberBars>& members = HistoryMembers(int(state.range(0)));
    size_t bars = 0;
    for (auto _ : state) {
        std::vector<SHisData> line;
        std::vector<float> adjust;
        // With this capacity an insertion moves the later bars but does not reallocate while the
        // timeline stays below 51,200 days.
        line.reserve(51200);
        adjust.reserve(51200);
        for (const SIndexMemberBars& m : members) {
            // Bar 0 only supplies the starting close and the loop begins at bar 1, so a member
            // needs two bars to add anything; this also guards the read of bars[0].
            if (m.bars.size() < 2)
                continue;
            const float w = m.weight;
            float last = m.bars[0].close;
            size_t p = 0;
            bool started = false;
            for (size_t j = 1; j < m.bars.size(); ++j) {
                const SHisData& b = m.bars[j];
                const uint32_t day = IndexDayKey(b.time);
                // p only moves forward, which relies on the member's bars being in ascending date
                // order. Days passed before the member's first added bar are left as they are;
                // later ones, where it has no bar, take its last close.
                while (p < line.size() && IndexDayKey(line[p].time) < day) {
                    if (started) {
                        line[p].open += w * last;
                        line[p].high += w * last;
                        line[p].low += w * last;
                        line[p].close += w * last;
                    }
                    ++p;
                }
                if (p == line.size() || IndexDayKey(line[p].time) != day) {
                    SHisData fresh{};
                    fresh.time = b.time;
                    if (p > 0) {
                        // The new day starts from what the other members were worth at the
                        // previous close, so this member's share is taken out before its bar is
                        // added. With a previous close of 1300, weight 100 and last close 10, the
                        // day starts at 300; an open of 11 then makes it 1400. At the very front
                        // there is no previous day and it starts at zero.
                        const float prev = line[p - 1].close - (started ? w * last : 0);
                        fresh.open = fresh.high = fresh.low = fresh.close = prev;
                    }
                    line.insert(line.begin() + std::ptrdiff_t(p), fresh);
                    // Inserted at the same place as the bar, so that p means the same day in both
                    // vectors.
                    adjust.insert(adjust.begin() + std::ptrdiff_t(p), p > 0 ? adjust[p - 1] : 0.0f);
                }
                // Runs once per member, on the day it enters, while last is still the close of bar
                // 0.
                if (!started)
                    adjust[p] += w * last;
                line[p].open += w * b.open;
                line[p].high += w * b.high;
                line[p].low += w * b.low;
                line[p].close += w * b.close;
                // Volume and amount are added unweighted, and a day without a bar gets none,
                // unlike the prices.
                line[p].volume += b.volume;
                line[p].amount += b.amount;
                last = b.close;
                started = true;
                // Steps past the day just filled; otherwise the walk for the next bar would add
                // this member to it a second time.
                ++p;
            }
            // Days after the member's last bar still carry its final close, or the total would
            // drop there. No check of started is needed, as at least one bar has been added by
            // now.
            for (; p < line.size(); ++p) {
                line[p].open += w * last;
                line[p].high += w * last;
                line[p].low += w * last;
                line[p].close += w * last;
            }
        }
        bars = line.size();
        benchmark::DoNotOptimize(line.data());
    }
    state.counters["bars"] = double(bars);
}
BENCHMARK(BM_BuildIndexHistoryMidTimelineInsertion)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace
