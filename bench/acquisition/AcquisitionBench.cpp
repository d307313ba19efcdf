// Realtime batches through the dispatch's ProcessReports, all four passes,
// over 5,000 securities with report.dat: a batch in which every quote
// changed (each one a grown volume, so each writes a tick) and a batch of
// quotes that changed nothing (they stop at the comparison). The day's first
// batch, in which every security takes its entry and its first tick block,
// is timed too.

#include "bench/realtime/BatchTimes.h"

#include "acquisition/DriverDataDispatch.h"
#include "foundation/util/SettingMirror.h"
#include "marketdata/MarketDataFactory.h"
#include "platform/core/MessageBox.h"
#include "platform/text/Gbk.h"
#include "securities/DataManagerBase.h"
#include "securities/SecMarket.h"
#include "securities/Securities.h"
#include "securities/SecuritiesList.h"
#include "tests/support/marketgen/MarketGen.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <unistd.h>

namespace {

constexpr int kSecurities = 5000;

class CBatchFixture {
public:
    CBatchFixture()
    {
        const char* tmp = std::getenv("TMPDIR");
        m_folder = std::string(tmp && *tmp ? tmp : "/tmp") + "/bench_acquisition_" + std::to_string(::getpid());
        std::filesystem::remove_all(m_folder);
        m_list.SetDataFolder(m_folder + "/");
        m_list.SetDataManagerFactory(&m_factory);
        marketgen::AddDefaultMarkets(m_list, m_day);
        for (int i = 0; i < m_list.GetMarketCount(); ++i) {
            m_list.GetMarketAt(i)->SetClock([this] { return int64_t(m_day + 10 * 3600); });
            m_list.GetMarketAt(i)->Init();
        }
        m_securities = marketgen::PopulateSecurities(m_list, 5, kSecurities);
        // As at the program's start: the realtime stores load once the master list is read.
        for (int i = 0; i < m_list.GetMarketCount(); ++i)
            if (IRealDataStore* store = m_list.GetMarketAt(i)->GetRealDataStore())
                store->LoadAll();
        m_buffer.assign(sizeof(RCV_DATA) + m_securities.size() * sizeof(RCV_REPORT_STRUCTEx), 0);
        RCV_DATA head{};
        head.count = uint32_t(m_securities.size());
        std::memcpy(m_buffer.data(), &head, sizeof head);
        for (size_t i = 0; i < m_securities.size(); ++i) {
            CSecurities& s = *m_securities[i];
            SRealData q{};
            marketgen::FillQuote(7 + i, q, m_day + 9 * 3600 + 1800, 10.0f);
            RCV_REPORT_STRUCTEx r{};
            r.size = sizeof r;
            r.time = q.GetTime();
            const std::string market = s.GetMarket()->GetCode();
            r.market = uint16_t(uint8_t(market[0]) | (uint8_t(market[1]) << 8));
            std::memcpy(r.code, s.GetCode().data(), s.GetCode().size());
            const std::string name = Utf8ToGbk(s.GetName());
            std::memcpy(r.name, name.data(), std::min(name.size(), sizeof r.name - 1));
            std::memcpy(&r.lastClose, q.bytes + 4, 7 * 4);
            std::memcpy(r.buyPrice, q.bytes + 8 * 4, 3 * 4);
            std::memcpy(r.buyVolume, q.bytes + 13 * 4, 3 * 4);
            std::memcpy(r.sellPrice, q.bytes + 18 * 4, 3 * 4);
            std::memcpy(r.sellVolume, q.bytes + 23 * 4, 3 * 4);
            std::memcpy(Record(i), &r, sizeof r);
        }
        m_block.kind = DRIVER_DATA_REPORT;
        m_block.count = uint32_t(m_securities.size());
        m_block.data = m_buffer.data();
        // As in the program, the dispatch is made once the master list is read.
        m_dispatch.emplace(m_list);
    }
    ~CBatchFixture() { std::filesystem::remove_all(m_folder); }

    unsigned char* Record(size_t i) { return m_buffer.data() + sizeof(RCV_DATA) + i * sizeof(RCV_REPORT_STRUCTEx); }
    // Every quote a step later, with more volume and a moved price.
    void Advance()
    {
        ++m_step;
        for (size_t i = 0; i < m_securities.size(); ++i) {
            RCV_REPORT_STRUCTEx r;
            std::memcpy(&r, Record(i), sizeof r);
            r.time = m_day + 9 * 3600 + 1800 + m_step * 3;
            r.volume += 100.0f;
            r.newPrice += (m_step % 3) == 0 ? -0.01f : 0.01f;
            r.amount += 100.0f * r.newPrice;
            std::memcpy(Record(i), &r, sizeof r);
        }
    }
    void Deliver() { m_dispatch->OnDriverCallback(DRIVER_MSG_DATA, &m_block); }
    size_t Count() const { return m_securities.size(); }

private:
    ScriptedMessageBoxes m_boxes;
    const uint32_t m_day = marketgen::ChinaDay(2024, 3, 4);
    std::string m_folder;
    CMarketDataFactory m_factory;
    CSecuritiesList m_list;
    std::optional<CDriverDataDispatch> m_dispatch;
    std::vector<CSecurities*> m_securities;
    std::vector<unsigned char> m_buffer;
    DriverDataBlock m_block{};
    uint32_t m_step = 0;
};

void ChangedQuoteBatches(benchmark::State& state)
{
    ClearMirrorSettings();
    CBatchFixture batch;
    CBatchTimes times;
    times.Start();
    batch.Deliver(); // the day's first: the securities take their records
    times.Stop();
    for (auto _ : state) {
        state.PauseTiming();
        batch.Advance();
        state.ResumeTiming();
        times.Start();
        batch.Deliver();
        times.Stop();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(batch.Count()));
    times.Report(state);
}

void UnchangedQuoteBatches(benchmark::State& state)
{
    ClearMirrorSettings();
    CBatchFixture batch;
    batch.Deliver();
    for (auto _ : state)
        batch.Deliver();
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(batch.Count()));
}

} // namespace

// Under the per-security limit of 7,680 ticks of a day.
BENCHMARK(ChangedQuoteBatches)->Iterations(1000)->Unit(benchmark::kMillisecond);
BENCHMARK(UnchangedQuoteBatches)->Iterations(1000)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
