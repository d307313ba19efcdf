// The block analysis's eight standard items over every block of a
// 5,000-security market (each security with its quote), as the hot-sector
// list calculates them: 30 industry and 30 region blocks that split the
// market, 200 concept blocks of 60 members each and one block of the whole
// market; every distinct security evaluated once per item on every core (and
// on one thread beside it), then the 261 rows aggregated and the leaders found.

#include "analysis/BlkAnaObj.h"
#include "securities/SecBlock.h"
#include "securities/Securities.h"
#include "securities/SecurityTypes.h"
#include "tests/support/TempDir.h"
#include "tests/support/marketgen/TestMarket.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

namespace {

struct SBlockMarket {
    TempDir dir;
    std::unique_ptr<marketgen::CTestMarket> market;
    std::vector<std::unique_ptr<CSecBlock>> blocks;
    std::vector<CSecBlock*> list;

    SBlockMarket()
    {
        market = std::make_unique<marketgen::CTestMarket>(
            marketgen::STestMarketOptions{.dataFolder = dir.Path(), .open = true, .securities = 5000});
        const std::vector<CSecurities*>& all = market->Generated();
        uint32_t seed = 7;
        auto next = [&seed] {
            seed = seed * 1664525u + 1013904223u;
            return seed >> 8;
        };
        for (size_t i = 0; i < all.size(); ++i) {
            CSecurities* s = all[i];
            s->SetRealFieldAt(REAL_LAST, 3.0f + float(next() % 5000) / 100.0f);
            s->SetRealFieldAt(REAL_CHANGEPCT, float(int(next() % 2001) - 1000) / 100.0f);
            s->SetRealFieldAt(REAL_VOLUME, float(next() % 1000000));
            s->SetRealFieldAt(REAL_AMOUNT, float(next() % 100000000));
            s->Capital()[1] = 10000.0f + float(next() % 90000);
            s->Capital()[2] = 5000.0f + float(next() % 50000);
        }
        auto add = [this](const std::string& name) {
            blocks.push_back(std::make_unique<CSecBlock>(name));
            list.push_back(blocks.back().get());
            return blocks.back().get();
        };
        for (int b = 0; b < 30; ++b) {
            CSecBlock* industry = add("行业" + std::to_string(b));
            CSecBlock* region = add("地区" + std::to_string(b));
            for (size_t i = 0; i < all.size(); ++i) {
                if (i % 30 == size_t(b))
                    industry->AddSecurity(all[i], false);
                if ((i / 7) % 30 == size_t(b))
                    region->AddSecurity(all[i], false);
            }
        }
        for (int b = 0; b < 200; ++b) {
            CSecBlock* idea = add("概念" + std::to_string(b));
            for (int m = 0; m < 60; ++m)
                idea->AddSecurity(all[next() % all.size()], false);
        }
        CSecBlock* whole = add("全部");
        for (CSecurities* s : all)
            whole->AddSecurity(s, false);
    }
};

SBlockMarket& Market()
{
    static SBlockMarket market;
    return market;
}

void BM_DefaultItemsOverAllBlocks(benchmark::State& state)
{
    SBlockMarket& m = Market();
    CBlkAnaObj analysis;
    analysis.Initialize();
    analysis.m_nThreads = int(state.range(0));
    for (auto _ : state) {
        analysis.SetBlocks(m.list);
        if (!analysis.CalculateLocked(nullptr, nullptr, 0, analysis.GetCount() - 1, false))
            state.SkipWithError("the calculation failed");
    }
    state.counters["blocks"] = double(analysis.Rows().size());
    state.counters["securities"] = double(analysis.Records().size());
}
BENCHMARK(BM_DefaultItemsOverAllBlocks)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
