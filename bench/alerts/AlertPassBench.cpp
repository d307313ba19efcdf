// One check pass of ten conditions over 5,000 watched securities each, as the
// pass timer runs it every second at its shortest: price, rise and sprite
// conditions that keep monitoring (so every pass looks at every security
// again), with some hits and 2,000 radar events; and the report taken in.
// /0: passes of one day (the hits alerted already); /1: each pass a new day,
// so about 3,000 alerts become results each time.

#include "alerts/AlertSys.h"
#include "platform/core/ChinaTime.h"
#include "securities/SecMarket.h"
#include "securities/Securities.h"
#include "securities/SecuritiesList.h"
#include "tests/support/TempDir.h"
#include "tests/support/marketgen/MarketGen.h"
#include "tests/support/marketgen/TestMarket.h"

#include <benchmark/benchmark.h>

#include <random>

namespace {

void BM_CheckPass(benchmark::State& state)
{
    TempDir data;
    marketgen::CTestMarket market{{.dataFolder = data.Path() + "/", .open = true}};
    std::vector<CSecurities*> securities;
    std::mt19937 rng(42);
    const uint32_t now = static_cast<uint32_t>(FromChinaTime(2024, 4, 5, 10, 0, 0));
    for (int i = 0; i < static_cast<int>(state.range(0)); ++i) {
        const std::string code = (i % 2 ? "SZ" : "SH") + std::to_string(i % 2 ? 1 + i : 600000 + i);
        CSecurities* s = market.list.AddSecurity(code, "证券");
        if (!s || !s->HasRealData())
            continue;
        const float last = 5.0f + float(rng() % 5000) / 100.0f;
        s->GetRealData()->SetTime(now - 5);
        s->SetRealFieldAt(REAL_PREVCLOSE, last);
        s->SetRealFieldAt(REAL_OPEN, last);
        s->SetRealFieldAt(REAL_LAST, last);
        s->SetRealFieldAt(REAL_CHANGEPCT, float(int(rng() % 2000) - 1000) / 100.0f);
        securities.push_back(s);
    }
    CAlertSys alerts;
    for (int c = 0; c < 10; ++c) {
        auto* condition = new CAlertCondition;
        condition->m_wKind = c < 4 ? ALERT_KIND_PRICE : c < 8 ? ALERT_KIND_RISE : ALERT_KIND_SPRITE;
        condition->m_strName = "c" + std::to_string(c);
        condition->m_dwFlags = kDefaultAlertFlags | ALERT_KEEP_MONITORING;
        condition->m_nParamCount = 2;
        condition->m_fParams[0] = c < 4 ? 50.0f + float(c) : c < 8 ? 9.0f : 6.0f;
        condition->m_fParams[1] = c < 4 ? 5.2f : c < 8 ? 9.5f : 1.0f;
        condition->m_dwSpriteKind = uint32_t(c % 16);
        for (CSecurities* s : securities)
            condition->AddSecurity(s);
        alerts.AddCondition(condition);
    }
    SAlertPassInputs inputs;
    inputs.now = now;
    inputs.lastQuoteTime = now;
    for (int i = 0; i < 2000; ++i)
        inputs.radarEvents.push_back({securities[rng() % securities.size()], now - rng() % 600, uint16_t(rng() % 16)});
    int alertsLastPass = 0;
    for (auto _ : state) {
        SAlertPassReport report;
        alerts.m_bUninterrupted = 1;
        alertsLastPass = alerts.CheckAll(inputs, &report);
        alerts.ApplyPassReport(report);
        // The results would pile up over thousands of passes.
        state.PauseTiming();
        alerts.Results().DeleteAll();
        state.ResumeTiming();
        benchmark::DoNotOptimize(alertsLastPass);
        // A new day: every hit alerts again; else the same day, where the
        // conditions keep monitoring but alert nothing new.
        inputs.now += state.range(1) ? 86400 : 1;
    }
    state.counters["securities"] = double(securities.size());
    state.counters["alerts_per_pass"] = double(alertsLastPass);
}
BENCHMARK(BM_CheckPass)->Args({5000, 0})->Args({5000, 1})->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
