// Building the block tree of a 5,000-security market (market-kind and
// security-kind blocks filled from every security) and saving Block.xml with
// the self-selected blocks holding a few hundred members.

#include "securities/SecBlockManager.h"
#include "securities/SecuritiesList.h"
#include "tests/support/marketgen/MarketGen.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

std::string MakeFolder()
{
    std::string base = std::filesystem::temp_directory_path().string() + "/moraine-bench-blocks-XXXXXX";
    char* p = mkdtemp(base.data());
    return std::string(p ? p : ".") + "/";
}

void BM_BuildKindBlocksAndSaveBlockXml(benchmark::State& state)
{
    CSecuritiesList list;
    marketgen::AddDefaultMarkets(list);
    std::vector<CSecurities*> securities = marketgen::PopulateSecurities(list, 42, static_cast<int>(state.range(0)));
    const std::string folder = MakeFolder();
    size_t members = 0;
    for (auto _ : state) {
        std::filesystem::remove(folder + "Block.xml");
        for (int i = 0; i < list.GetMarketCount(); ++i)
            list.GetMarketAt(i)->KindBlocks().clear();
        CSecBlockManager manager(&list, folder);
        manager.Init();
        // The user's lists: every tenth security in 自选股, every twentieth in 自选股1.
        CSecBlock* self = manager.FindBlock("自选股");
        CSecBlock* self1 = manager.FindBlock("自选股1");
        for (size_t i = 0; i < securities.size(); i += 10)
            self->AddSecurity(securities[i], true);
        for (size_t i = 0; i < securities.size(); i += 20)
            self1->AddSecurity(securities[i], true);
        manager.SaveAll();
        members = manager.FindBlock("A股板块")->Members().size();
        benchmark::DoNotOptimize(members);
    }
    state.counters["securities"] = static_cast<double>(securities.size());
    state.counters["A_shares"] = static_cast<double>(members);
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_BuildKindBlocksAndSaveBlockXml)->Arg(5000)->Unit(benchmark::kMillisecond);

void BM_RebuildKindBlocks(benchmark::State& state)
{
    CSecuritiesList list;
    marketgen::AddDefaultMarkets(list);
    marketgen::PopulateSecurities(list, 42, static_cast<int>(state.range(0)));
    const std::string folder = MakeFolder();
    CSecBlockManager manager(&list, folder);
    manager.Init();
    for (auto _ : state)
        manager.Rebuild(); // what a quote batch with new codes costs
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_RebuildKindBlocks)->Arg(5000)->Unit(benchmark::kMillisecond);

} // namespace
