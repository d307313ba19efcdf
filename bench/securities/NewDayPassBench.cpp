// A new trading day's 5-day average volumes over 5,000 securities with
// 2,500 day bars each in the markets' Day.Dat (350 MB): the pass of both
// exchanges on their workers, from start to the end of both, reading the
// newest six bars of each entry; beside it the same pass reading each
// entry whole, as it did before.

#include "marketdata/HisDataManager.h"
#include "marketdata/MarketDataFactory.h"
#include "platform/core/MessageBox.h"
#include "securities/HisDataAccess.h"
#include "securities/SecMarket.h"
#include "securities/Securities.h"
#include "securities/SecuritiesList.h"
#include "securities/history/HisFileBarStore.h"
#include "tests/support/marketgen/MarketGen.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <unistd.h>

namespace {

constexpr int kSecurities = 5000;
constexpr int kDays = 2500;

// The history store reading every entry whole (what the pass did before).
class CWholeEntryStore : public CHisFileBarStore {
public:
    bool ReadNewestRecords(CSecurities& security, uint16_t dataKind, int n, std::vector<SHisData>& out) override
    {
        return IHisBarStore::ReadNewestRecords(security, dataKind, n, out);
    }
};

struct SWorld {
    std::string folder;
    CMarketDataFactory factory;
    std::unique_ptr<CSecuritiesList> list;
    uint32_t quoteDay = 0;

    SWorld()
    {
        const char* tmp = std::getenv("TMPDIR");
        folder = std::string(tmp && *tmp ? tmp : "/tmp") + "/bench_newday_" + std::to_string(::getpid());
        std::filesystem::remove_all(folder);
        list = std::make_unique<CSecuritiesList>();
        list->SetDataFolder(folder + "/");
        list->SetDataManagerFactory(&factory);
        marketgen::AddDefaultMarkets(*list);
        for (int i = 0; i < list->GetMarketCount(); ++i)
            list->GetMarketAt(i)->Init();
        const std::vector<CSecurities*> securities = marketgen::PopulateSecurities(*list, 11, kSecurities);
        marketgen::SDayHistoryOptions options;
        options.firstDay = marketgen::ChinaDay(2014, 1, 6);
        options.tradingDays = kDays;
        options.suspendChance = 0;
        const std::vector<SHisData> bars = marketgen::MakeDayHistory(3, options).bars;
        quoteDay = bars.back().time + 86400;
        for (int i = 0; i < list->GetMarketCount(); ++i)
            if (auto* day = dynamic_cast<CHisDataManager*>(list->GetMarketAt(i)->GetDataManager(1)))
                day->BeginBatch();
        for (CSecurities* s : securities) {
            std::vector<SHisData> copy = bars;
            if (auto* day = dynamic_cast<CHisDataManager*>(s->GetMarket()->GetDataManager(1)))
                day->WriteRecords(*s, copy.data(), int(copy.size()), HISWRITE_REPLACE);
        }
        for (int i = 0; i < list->GetMarketCount(); ++i)
            if (auto* day = dynamic_cast<CHisDataManager*>(list->GetMarketAt(i)->GetDataManager(1)))
                day->EndBatch();
    }
    ~SWorld()
    {
        list.reset();
        std::filesystem::remove_all(folder);
    }

    // Both exchanges' passes at once, as the first quotes of the day start them.
    int Pass()
    {
        int handled = 0;
        for (const char* code : {"SH", "SZ"})
            list->FindMarket(code)->Start5DayAvgVolumePass(quoteDay);
        for (const char* code : {"SH", "SZ"})
            handled += list->FindMarket(code)->Wait5DayAvgVolumePass();
        return handled;
    }
};

SWorld& World()
{
    static ScriptedMessageBoxes boxes;
    static SWorld world;
    return world;
}

void RunPasses(benchmark::State& state, IHisBarStore& store)
{
    SWorld& world = World();
    SetHisBarStore(&store);
    int handled = 0;
    for (auto _ : state)
        handled = world.Pass();
    state.counters["securities"] = handled;
    SetHisBarStore(nullptr);
}

void NewDayPass(benchmark::State& state)
{
    CHisFileBarStore store;
    RunPasses(state, store);
}

void NewDayPassReadingWholeEntries(benchmark::State& state)
{
    CWholeEntryStore store;
    RunPasses(state, store);
}

} // namespace

BENCHMARK(NewDayPass)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(NewDayPassReadingWholeEntries)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
