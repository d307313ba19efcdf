// Applying batches of 5,000 quotes (each one a grown volume, so each records
// a tick) to securities bound to report.dat, as quotes per second, with the
// time of the day's first batch and of the slowest one. The day starts as in
// the program: a new day's file, in which the first batch gives every
// security its entry and its first tick block.
//
// CrossIntoNewDay times the batch whose quotes carry the next day's date:
// the program's own change of day (each market's AdvanceTradingDate, as the
// quote dispatch calls it, then the quotes), which clears every record and
// starts the store's new day before the quotes of the batch are applied.
// The day before ends as a market's day does, with batches in its last
// minutes (from 14:55), in which the store starts the next day's file.
// After a night of write-back the program makes that file's pages writable
// again shortly before the next day's open (/1); /2 is the same night
// without it, as before.

#include "bench/realtime/BatchTimes.h"

#include "marketdata/MarketDataFactory.h"
#include "marketdata/NextDayOpen.h"
#include "marketdata/RealDataManagerEx.h"
#include "platform/core/MessageBox.h"
#include "securities/RealtimeUpdate.h"
#include "securities/SecMarket.h"
#include "securities/Securities.h"
#include "securities/SecuritiesList.h"
#include "tests/support/marketgen/MarketGen.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <map>
#include <thread>
#include <unistd.h>

namespace {

const uint32_t kDay = marketgen::ChinaDay(2024, 3, 4);
const uint32_t kOpen = 9 * 3600 + 1800;
const uint32_t kLastMinutes = 14 * 3600 + 55 * 60;

// The markets of the default list with 5,000 securities over report.dat
// files in a folder of their own, and a quote for each security. With
// newDay false the folder's files of an earlier one are opened as at the
// program's start (the day's file loaded, the quotes going on from the
// stored ones) at the given clock. The folder goes with the object unless
// it is kept.
class CQuoteBench {
public:
    explicit CQuoteBench(bool newDay = true, int64_t clock = kDay + 10 * 3600)
    {
        const char* tmp = std::getenv("TMPDIR");
        m_folder = std::string(tmp && *tmp ? tmp : "/tmp") + "/bench_realtime_" + std::to_string(::getpid());
        if (newDay)
            std::filesystem::remove_all(m_folder);
        m_list = std::make_unique<CSecuritiesList>();
        m_list->SetDataFolder(m_folder + "/");
        m_list->SetDataManagerFactory(&m_factory);
        marketgen::AddDefaultMarkets(*m_list, kDay);
        for (int i = 0; i < m_list->GetMarketCount(); ++i) {
            m_list->GetMarketAt(i)->SetClock([clock] { return clock; });
            m_list->GetMarketAt(i)->Init();
        }
        const std::vector<CSecurities*> securities = marketgen::PopulateSecurities(*m_list, 5, 5000);
        // The trading day begins as in the program: a new day's file.
        for (int i = 0; i < m_list->GetMarketCount(); ++i)
            if (newDay)
                m_list->GetMarketAt(i)->ResetRealData(false);
            else if (IRealDataStore* store = m_list->GetMarketAt(i)->GetRealDataStore())
                store->LoadAll();
        for (CSecurities* s : securities) {
            SRealData q{};
            marketgen::FillQuote(7, q, kDay + kOpen, 10.0f);
            if (!newDay && s->HasRealData())
                q = *s->GetRealData();
            m_batches[s->GetMarket()].push_back({s, q});
        }
    }
    ~CQuoteBench()
    {
        m_batches.clear();
        m_list.reset();
        if (!m_bKeep)
            std::filesystem::remove_all(m_folder);
    }
    // The step-th batch of the day that starts at dayStart (China midnight):
    // every quote 3 s later than the step before, with a grown volume.
    // advanceDate has each market take the batch's time first, as the quote
    // dispatch does, so a batch of the next day starts it. The quotes applied.
    int64_t Apply(uint32_t dayStart, uint32_t step, bool advanceDate, uint32_t from = kOpen)
    {
        int64_t quotes = 0;
        for (auto& [market, batch] : m_batches) {
            const uint32_t time = dayStart + from + step * 3;
            for (auto& [s, q] : batch) {
                q.SetTime(time);
                q.Set(REAL_VOLUME, q.Get(REAL_VOLUME) + 100.0f);
                q.Set(REAL_AMOUNT, q.Get(REAL_AMOUNT) + 100.0f * q.Get(REAL_LAST));
                q.Set(REAL_LAST, q.Get(REAL_LAST) + ((step % 3) == 0 ? -0.01f : 0.01f));
            }
            if (advanceDate)
                market->AdvanceTradingDate(time);
            quotes += ApplyRealtimeQuotes(*market, batch);
        }
        // As the quote dispatch ends a batch: a change of day's old file
        // is let go now.
        for (auto& [market, batch] : m_batches)
            market->EndQuoteBatch();
        return quotes;
    }

    // Waits until each market's next day's file is made or given up.
    void WaitNextDay()
    {
        for (auto& [market, batch] : m_batches)
            if (auto* store = dynamic_cast<CRealDataManagerEx*>(market->GetRealDataStore()))
                store->WaitNextDay();
    }

    // Each store's check before the next day's open, at the moment its
    // span starts (as the program's would run then); the touches the
    // stores' next day's files had since they were made.
    uint64_t CheckBeforeOpen()
    {
        uint64_t touches = 0;
        for (auto& [market, batch] : m_batches)
            if (auto* store = dynamic_cast<CRealDataManagerEx*>(market->GetRealDataStore())) {
                const uint32_t date = market->GetTradingDate();
                const SOpenSpan span = NextDayOpenSpan(market->GetTradingSessionTimes(), date, date);
                store->KeepNextDayWritable(uint32_t(span.from));
                store->WaitNextDay();
                touches += store->NextDayTouches();
            }
        return touches;
    }

    // The folder stays for a CQuoteBench opened on it next.
    void KeepFolder() { m_bKeep = true; }

private:
    bool m_bKeep = false;
    ScriptedMessageBoxes m_boxes;
    std::string m_folder;
    CMarketDataFactory m_factory;
    std::unique_ptr<CSecuritiesList> m_list;
    std::map<CSecMarket*, std::vector<std::pair<CSecurities*, SRealData>>> m_batches;
};

// The CPU time the process's threads took, in ms.
double ProcessCpuMs()
{
    timespec t;
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

// Waits until the process's other threads (the stores' own) have had nothing
// to do for a while: quotes come seconds apart, and hours pass between the
// day's last batch and the next day's first, time in which those threads
// finish what they were given.
void WaitForQuietThreads()
{
    for (double before = ProcessCpuMs();;) {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        const double now = ProcessCpuMs();
        if (now - before < 2.0)
            return;
        before = now;
    }
}

void ApplyQuoteBatches(benchmark::State& state)
{
    int64_t quotes = 0;
    CBatchTimes times;
    {
        CQuoteBench bench;
        uint32_t step = 0;
        for (auto _ : state) {
            times.Start();
            quotes += bench.Apply(kDay, ++step, false);
            times.Stop();
        }
    }
    state.SetItemsProcessed(quotes);
    times.Report(state);
}

// Each iteration is a trading day: the stores' threads given the quiet time
// a day leaves them, kDayBatches batches, a quiet night, then the next day's
// first batch, the one timed. With argument 1 or 2 the night is long
// enough for the kernel to write back every dirty page (it does within
// some 30 s by default): a page of a shared file mapping written back is
// clean again, and the next store into it takes a fault (the file system's
// page_mkwrite). With 1 the stores' check before the open runs then, as in
// the program; with 2 nothing runs before the open.
void CrossIntoNewDay(benchmark::State& state)
{
    const bool writtenBack = state.range(0) != 0;
    const bool checkedBeforeOpen = state.range(0) == 1;
    constexpr uint32_t kDayBatches = 200;
    int64_t quotes = 0;
    uint64_t touches = 0;
    CBatchTimes times;
    {
        CQuoteBench bench;
        uint32_t dayStart = kDay;
        bench.Apply(dayStart, 0, true);
        for (auto _ : state) {
            state.PauseTiming();
            WaitForQuietThreads();
            for (uint32_t step = 1; step < kDayBatches; ++step)
                bench.Apply(dayStart, step, true);
            for (uint32_t step = 0; step < 10; ++step)
                bench.Apply(dayStart, step, true, kLastMinutes);
            // The day's last minutes are minutes: the next day's file is
            // made in them (at the lowest share of the CPU).
            bench.WaitNextDay();
            WaitForQuietThreads();
            if (writtenBack)
                ::sync();
            if (checkedBeforeOpen) {
                touches += bench.CheckBeforeOpen();
                WaitForQuietThreads();
            }
            dayStart += 86400;
            state.ResumeTiming();
            times.Start();
            quotes += bench.Apply(dayStart, 0, true);
            times.Stop();
        }
    }
    state.SetItemsProcessed(quotes);
    times.Report(state);
    state.counters["touches_before_open"] = double(touches) / double(std::max<int64_t>(state.iterations(), 1));
}

// Each iteration is a program started in the middle of a trading day on the
// day's file (20 batches of 5,000 quotes written by the run before) and the
// first batch it applies, the one timed: every security's next tick goes
// into a page of the file this process has not touched. With argument 1
// the start is in the day's sessions (10:00), where those pages are made
// present off the writer's path; with 0 after the close (20:00), where
// nothing is, as at any hour before.
void FirstBatchAfterStart(benchmark::State& state)
{
    const int64_t clock = kDay + (state.range(0) != 0 ? 10 * 3600 : 20 * 3600);
    int64_t quotes = 0;
    CBatchTimes times;
    for (auto _ : state) {
        state.PauseTiming();
        {
            CQuoteBench day;
            for (uint32_t step = 0; step < 20; ++step)
                day.Apply(kDay, step, true);
            day.KeepFolder();
        }
        auto started = std::make_unique<CQuoteBench>(false, clock);
        started->WaitNextDay();
        WaitForQuietThreads();
        state.ResumeTiming();
        times.Start();
        quotes += started->Apply(kDay, 20, true);
        times.Stop();
        state.PauseTiming();
        started.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(quotes);
    times.Report(state);
}

} // namespace

// Under the per-security limit of 7,680 ticks of a day.
BENCHMARK(ApplyQuoteBatches)->Iterations(2000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(FirstBatchAfterStart)->Arg(0)->Arg(1)->Iterations(5)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(CrossIntoNewDay)->Arg(0)->Arg(1)->Arg(2)->Iterations(8)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_MAIN();
