// The comprehensive ranking's nine lists of a 5,000-security block re-sorted
// for one quote batch: the keys read once per security into a table the
// nine sorts share, beside the form that reads the quote field of both
// securities at every comparison.

#include "tests/support/marketgen/TestMarket.h"

#include "panels/RankingOrder.h"
#include "securities/RealData.h"
#include "securities/Securities.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <random>
#include <vector>

namespace {

struct SRankingMarket {
    SRankingMarket()
    {
        std::mt19937 random(5000);
        records.resize(5000);
        for (int i = 0; i < 5000; ++i) {
            char code[12];
            std::snprintf(code, sizeof code, "SH6%05d", i);
            CSecurities* s = market.Add(code, code);
            s->BindRealData(&records[size_t(i)]);
            for (int slot = 1; slot < kRealFieldCount; ++slot)
                s->SetRealFieldAt(slot, float(random() % 10000) / 100.0f + 1.0f);
            members.push_back(s);
        }
    }
    marketgen::CTestMarket market;
    std::vector<SRealData> records;
    std::vector<CSecurities*> members;
};

SRankingMarket& Market()
{
    static SRankingMarket m;
    return m;
}

void BM_NineListsFromKeysReadOnce(benchmark::State& state)
{
    SRankingMarket& m = Market();
    CRankingKeys keys;
    std::vector<uint32_t> order;
    for (auto _ : state) {
        keys.Read(m.members);
        for (int kind = 0; kind < 9; ++kind) {
            RankOrder(keys, kind, RankKindAt(kind)->ascending, order);
            benchmark::DoNotOptimize(order.data());
        }
    }
}
BENCHMARK(BM_NineListsFromKeysReadOnce)->Unit(benchmark::kMicrosecond);

// The same order, the field read from both securities' records at each compare.
void BM_NineListsReadingAtEachCompare(benchmark::State& state)
{
    SRankingMarket& m = Market();
    std::vector<CSecurities*> list;
    for (auto _ : state) {
        for (int kind = 0; kind < 9; ++kind) {
            const uint32_t field = RankKindAt(kind)->fieldId;
            const bool ascending = RankKindAt(kind)->ascending;
            list = m.members;
            std::sort(list.begin(), list.end(), [&](CSecurities* a, CSecurities* b) {
                const bool ta = a->HasTradedToday(), tb = b->HasTradedToday();
                if (ta != tb)
                    return ta;
                if (ta) {
                    const float va = a->GetRealFieldValue(field), vb = b->GetRealFieldValue(field);
                    const bool na = std::isnan(va), nb = std::isnan(vb);
                    if (na != nb)
                        return nb;
                    if (!na && va != vb)
                        return ascending ? va < vb : va > vb;
                }
                return a->GetCode() < b->GetCode();
            });
            benchmark::DoNotOptimize(list.data());
        }
    }
}
BENCHMARK(BM_NineListsReadingAtEachCompare)->Unit(benchmark::kMicrosecond);

} // namespace
