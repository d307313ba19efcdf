// Writing and then reading the day bars of 5,000 securities x 2,500 days
// through the history files (a batch of replace writes, then every entry read
// back); reading every security's bars back at 500, 2,500 and 10,000 day bars
// a security, each beside a plain sequential read of the same files
// (ReadAll/N against PlainSequentialRead/N is the aim's ratio); ReadAllTogether
// reads the same bars through the many-security read, one call a market;
// ReadAllTogetherAfterOpen and ReadAllAfterOpen read as the first read after
// the files were opened.

#include "marketdata/HisDataManager.h"
#include "marketdata/HisEntryIO.h"
#include "platform/core/MessageBox.h"
#include "securities/SecMarket.h"
#include "securities/Securities.h"
#include "securities/SecuritiesList.h"
#include "tests/support/marketgen/MarketGen.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <map>
#include <memory>
#include <unistd.h>

namespace {

constexpr int kSecurities = 5000;
constexpr int kDays = 2500;

std::string TempFolder()
{
    const char* tmp = std::getenv("TMPDIR");
    return std::string(tmp && *tmp ? tmp : "/tmp");
}

struct SWorld {
    std::string folder;
    CSecuritiesList list;
    std::vector<CSecurities*> securities;
    std::vector<std::unique_ptr<CHisDataManager>> managers; // one per market
    std::vector<SHisData> bars;

    explicit SWorld(int days)
    {
        folder = TempFolder() + "/bench_histfile_" + std::to_string(::getpid()) + "_" + std::to_string(days);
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
        options.tradingDays = days;
        options.suspendChance = 0;
        bars = marketgen::MakeDayHistory(3, options).bars;
    }
    ~SWorld() { std::filesystem::remove_all(folder); }

    void WriteAll()
    {
        for (auto& m : managers)
            m->BeginBatch();
        for (CSecurities* s : securities) {
            std::vector<SHisData> copy = bars;
            ManagerOf(*s).WriteRecords(*s, copy.data(), int(copy.size()), HISWRITE_REPLACE);
        }
        for (auto& m : managers)
            m->EndBatch();
    }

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
    SWorld world(kDays);
    int64_t bytes = 0;
    for (auto _ : state) {
        world.WriteAll();
        std::vector<SHisData> back;
        for (CSecurities* s : world.securities)
            bytes += 2 * int64_t(world.ManagerOf(*s).ReadAllRecords(s->GetCode(), back)) * 28;
    }
    state.SetBytesProcessed(bytes);
    state.counters["securities"] = double(world.securities.size());
}

// The worlds of the read benchmarks, written once each: the plain reads
// read the very files the history reads read.
SWorld& WrittenWorld(int days)
{
    static std::map<int, std::unique_ptr<SWorld>> worlds;
    std::unique_ptr<SWorld>& w = worlds[days];
    if (!w) {
        ScriptedMessageBoxes boxes;
        w = std::make_unique<SWorld>(days);
        w->WriteAll();
    }
    return *w;
}

// Every security's bars read alone into a vector of its own, or into one
// reused vector; the bytes read.
int64_t ReadEachAlone(SWorld& world, bool reuse, std::vector<SHisData>& back)
{
    int64_t bytes = 0;
    for (CSecurities* s : world.securities) {
        if (!reuse)
            back = std::vector<SHisData>();
        bytes += int64_t(world.ManagerOf(*s).ReadAllRecords(s->GetCode(), back)) * 28;
    }
    return bytes;
}

// Every security's bars into a vector of its own, as a chart or a formula
// run over the market gets them, or into one reused vector.
void ReadAll(benchmark::State& state)
{
    ScriptedMessageBoxes boxes;
    SWorld& world = WrittenWorld(int(state.range(0)));
    const bool reuse = state.range(1) != 0;
    int64_t bytes = 0;
    std::vector<SHisData> back;
    for (auto _ : state)
        bytes += ReadEachAlone(world, reuse, back);
    state.SetBytesProcessed(bytes);
}

// The files opened again before each round: what the first read of each
// security after opening costs.
void ReopenAll(SWorld& world)
{
    for (auto& m : world.managers) {
        m->Close();
        m->Open();
    }
}

// ReadAll/N/0 as the first read after the files were opened.
void ReadAllAfterOpen(benchmark::State& state)
{
    ScriptedMessageBoxes boxes;
    SWorld& world = WrittenWorld(int(state.range(0)));
    int64_t bytes = 0;
    std::vector<SHisData> back;
    for (auto _ : state) {
        state.PauseTiming();
        ReopenAll(world);
        state.ResumeTiming();
        bytes += ReadEachAlone(world, false, back);
    }
    state.SetBytesProcessed(bytes);
}

using CodesByManager = std::map<CHisDataManager*, std::vector<std::string>>;

CodesByManager CodesOfEachManager(SWorld& world)
{
    CodesByManager codes;
    for (CSecurities* s : world.securities)
        codes[&world.ManagerOf(*s)].push_back(s->GetCode());
    return codes;
}

// Each market's securities in one call, each security's bars copied into a
// vector of its own; the bytes read.
int64_t ReadEachMarketTogether(const CodesByManager& codes, std::vector<SHisData>& back)
{
    int64_t bytes = 0;
    for (const auto& [manager, list] : codes)
        bytes += int64_t(manager->ReadAllRecordsOfMany(list, [&](size_t, const SHisData* bars, int n) {
            back = std::vector<SHisData>(bars, bars + n);
        })) * 28;
    return bytes;
}

// The same bars read a market at a time, each security's into a vector of
// its own as ReadAll/N/0 gives them.
void ReadAllTogether(benchmark::State& state)
{
    ScriptedMessageBoxes boxes;
    SWorld& world = WrittenWorld(int(state.range(0)));
    const CodesByManager codes = CodesOfEachManager(world);
    int64_t bytes = 0;
    std::vector<SHisData> back;
    for (auto _ : state) {
        bytes += ReadEachMarketTogether(codes, back);
    }
    state.SetBytesProcessed(bytes);
}

// The same read as ReadAllTogether, each round the first after the files
// were opened again (as a session's first whole-market read is).
void ReadAllTogetherAfterOpen(benchmark::State& state)
{
    ScriptedMessageBoxes boxes;
    SWorld& world = WrittenWorld(int(state.range(0)));
    const CodesByManager codes = CodesOfEachManager(world);
    int64_t bytes = 0;
    std::vector<SHisData> back;
    for (auto _ : state) {
        state.PauseTiming();
        ReopenAll(world);
        state.ResumeTiming();
        bytes += ReadEachMarketTogether(codes, back);
    }
    state.SetBytesProcessed(bytes);
}

// The same history files read from the start in 1 MB pieces, as many bytes
// as the history read returns: bytes of the same files in the same state of
// the page cache, with nothing looked up.
void PlainSequentialRead(benchmark::State& state)
{
    SWorld& world = WrittenWorld(int(state.range(0)));
    // As many bytes as the bars: a file of short histories also holds the
    // unused rest of each security's last block.
    const int64_t wanted = int64_t(world.securities.size()) * state.range(0) * 28;
    std::vector<char> buf(1 << 20);
    int64_t bytes = 0;
    for (auto _ : state) {
        int64_t left = wanted;
        for (auto& m : world.managers) {
            const int fd = ::open(m->GetFilePath().c_str(), O_RDONLY);
            ssize_t r;
            while (fd >= 0 && left > 0 &&
                   (r = ::read(fd, buf.data(), size_t(std::min<int64_t>(left, int64_t(buf.size()))))) > 0) {
                bytes += r;
                left -= r;
            }
            if (fd >= 0)
                ::close(fd);
        }
    }
    state.SetBytesProcessed(bytes);
}

// The system calls alone of ReadAll/N/0: each security's bars read by one
// positional read straight into a vector of its own, from offsets found
// before the clock runs (nothing looked up, checked or sorted). The floor
// of a read that makes a call per security.
void PlainReadsAlone(benchmark::State& state)
{
    SWorld& world = WrittenWorld(int(state.range(0)));
    struct SRead {
        int fd;
        uint64_t at;
        size_t bars;
    };
    std::map<CHisDataManager*, int> fds;
    std::vector<SRead> reads;
    for (CSecurities* s : world.securities) {
        CHisDataManager& m = world.ManagerOf(*s);
        int& fd = fds[&m];
        if (fd == 0)
            fd = ::open(m.GetFilePath().c_str(), O_RDONLY);
        SEntryTable table;
        table.Read(m.File(), m.GetHeader(), m.FindEntry(s->GetCode()));
        // The bars of a security lie in blocks that follow each other (written at once).
        reads.push_back({fd, m.GetHeader().BlockOffset(table.blocks[0]), table.count});
    }
    int64_t bytes = 0;
    std::vector<SHisData> back;
    for (auto _ : state) {
        for (const SRead& r : reads) {
            back = std::vector<SHisData>(r.bars);
            const ssize_t got = ::pread(r.fd, back.data(), r.bars * sizeof(SHisData), off_t(r.at));
            bytes += got > 0 ? got : 0;
        }
    }
    for (auto& [m, fd] : fds)
        ::close(fd);
    state.SetBytesProcessed(bytes);
}

} // namespace

BENCHMARK(WriteThenRead)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(ReadAll)
    ->ArgNames({"bars", "reused"})
    ->Args({500, 0})
    ->Args({2500, 0})
    ->Args({10000, 0})
    ->Args({2500, 1})
    ->Iterations(10)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
// The history lengths every read is timed at, ten rounds each.
void AtEachLength(benchmark::internal::Benchmark* b)
{
    b->ArgName("bars")->Arg(500)->Arg(2500)->Arg(10000)->Iterations(10)->Unit(benchmark::kMillisecond)->UseRealTime();
}

BENCHMARK(ReadAllAfterOpen)->Apply(AtEachLength);
BENCHMARK(ReadAllTogether)->Apply(AtEachLength);
BENCHMARK(ReadAllTogetherAfterOpen)->Apply(AtEachLength);
BENCHMARK(PlainSequentialRead)->Apply(AtEachLength);
BENCHMARK(PlainReadsAlone)->Apply(AtEachLength);
BENCHMARK_MAIN();
