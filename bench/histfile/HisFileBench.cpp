// Writing and then reading the day bars of 5,000 securities x 2,500 days
// through the history files (a batch of replace writes, then every entry read
// back), beside a plain sequential read of a file of the same size.

#include "marketdata/HisDataManager.h"
#include "platform/core/MessageBox.h"
#include "securities/SecMarket.h"
#include "securities/Securities.h"
#include "securities/SecuritiesList.h"
#include "tests/support/marketgen/MarketGen.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <memory>
#include <unistd.h>

namespace {

constexpr int kSecurities = 5000;
constexpr int kDays = 2500;

struct SWorld {
    std::string folder;
    CSecuritiesList list;
    std::vector<CSecurities*> securities;
    std::vector<std::unique_ptr<CHisDataManager>> managers; // one per market
    std::vector<SHisData> bars;

    SWorld()
    {
        const char* tmp = std::getenv("TMPDIR");
        folder = std::string(tmp && *tmp ? tmp : "/tmp") + "/bench_histfile_" + std::to_string(::getpid());
        std::filesystem::remove_all(folder);
        list.SetDataFolder(folder + "/");
        marketgen::AddDefaultMarkets(list);
        securities = marketgen::PopulateSecurities(list, 11, kSecurities);
        for (int i = 0; i < list.GetMarketCount(); ++i) {
            CSecMarket* m = list.GetMarketAt(i);
            m->Init();
            auto manager = std::make_unique<CHisDataManager>();
            manager->Init(1, m);
            manager->Open();
            managers.push_back(std::move(manager));
        }
        marketgen::SDayHistoryOptions options;
        options.firstDay = marketgen::ChinaDay(2010, 1, 4);
        options.tradingDays = kDays;
        options.suspendChance = 0;
        bars = marketgen::MakeDayHistory(3, options).bars;
    }
    ~SWorld() { std::filesystem::remove_all(folder); }

    CHisDataManager& ManagerOf(const CSecurities& s)
    {
        for (auto& m : managers)
            if (m->GetMarket() == s.GetMarket())
                return *m;
        return *managers.front();
    }
};

void WriteThenRead(benchmark::State& state)
{
    ScriptedMessageBoxes boxes;
    SWorld world;
    int64_t bytes = 0;
    for (auto _ : state) {
        for (auto& m : world.managers)
            m->BeginBatch();
        for (CSecurities* s : world.securities) {
            std::vector<SHisData> copy = world.bars;
            world.ManagerOf(*s).WriteRecords(*s, copy.data(), int(copy.size()), HISWRITE_REPLACE);
        }
        for (auto& m : world.managers)
            m->EndBatch();
        std::vector<SHisData> back;
        for (CSecurities* s : world.securities)
            bytes += 2 * int64_t(world.ManagerOf(*s).ReadAllRecords(s->GetCode(), back)) * 28;
    }
    state.SetBytesProcessed(bytes);
    state.counters["securities"] = double(world.securities.size());
}

void ReadAll(benchmark::State& state)
{
    ScriptedMessageBoxes boxes;
    SWorld world;
    for (auto& m : world.managers)
        m->BeginBatch();
    for (CSecurities* s : world.securities) {
        std::vector<SHisData> copy = world.bars;
        world.ManagerOf(*s).WriteRecords(*s, copy.data(), int(copy.size()), HISWRITE_REPLACE);
    }
    for (auto& m : world.managers)
        m->EndBatch();
    int64_t bytes = 0;
    for (auto _ : state) {
        std::vector<SHisData> back;
        for (CSecurities* s : world.securities)
            bytes += int64_t(world.ManagerOf(*s).ReadAllRecords(s->GetCode(), back)) * 28;
    }
    state.SetBytesProcessed(bytes);
}

// The same number of bytes read from one plain file in 1 MB pieces.
void PlainSequentialRead(benchmark::State& state)
{
    const char* tmp = std::getenv("TMPDIR");
    const std::string path = std::string(tmp && *tmp ? tmp : "/tmp") + "/bench_plain_" + std::to_string(::getpid());
    const size_t total = size_t(kSecurities) * kDays * 28;
    std::vector<char> buf(1 << 20, 'x');
    {
        int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        for (size_t done = 0; done < total; done += buf.size())
            (void)!::write(fd, buf.data(), std::min(buf.size(), total - done));
        ::fsync(fd);
        ::close(fd);
    }
    int64_t bytes = 0;
    for (auto _ : state) {
        int fd = ::open(path.c_str(), O_RDONLY);
        ssize_t r;
        while ((r = ::read(fd, buf.data(), buf.size())) > 0)
            bytes += r;
        ::close(fd);
    }
    ::unlink(path.c_str());
    state.SetBytesProcessed(bytes);
}

} // namespace

BENCHMARK(WriteThenRead)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(ReadAll)->Iterations(10)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(PlainSequentialRead)->Iterations(10)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_MAIN();
