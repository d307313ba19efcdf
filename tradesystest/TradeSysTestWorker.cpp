#include "tradesystest/TradeSysTestWorker.h"

#include "formula/FormulaObject.h"
#include "formula/interp/ActionPerformer.h"
#include "formula/interp/ClaimRelease.h"
#include "formula/interp/WorkerThreads.h"
#include "foundation/ini/GlobalObjects.h"
#include "resources/StringTable.h"
#include "screening/ScreenRun.h"
#include "securities/SecMarket.h"
#include "securities/Securities.h"
#include "tradesystest/TradeSysBaseModel.h"
#include "tradesystest/TradeSysTester.h"

#include <algorithm>
#include <memory>
#include <mutex>
#include <span>
#include <vector>

void CancelTradeSysTest(TradeSysTestParams* params)
{
    if (!params)
        return;
    params->cancel.store(true, std::memory_order_release);
    if (params->running)
        params->running->store(false, std::memory_order_release);
}

uint32_t TradeSysTestThreadProc(TradeSysTestParams* params)
{
    if (!params)
        return 0;
    STradeSysTestDone done;
    done.runId = params->runId;
    auto finish = [&](TradeSysTestStatus how) {
        done.status = how;
        if (params->running)
            params->running->store(false, std::memory_order_release);
        if (params->report)
            params->report->TradeSysTestDone(done);
        return 0u;
    };
    CTradeSysBaseModel* model = params->model;
    if (!model || !model->GetFormula())
        return finish(TradeSysTestStatus::noFormula);
    CActionPerformer* claim = params->claim ? params->claim : g_screenPerformer.Get();
    if (claim && !claim->TryClaim())
        return finish(TradeSysTestStatus::busy);
    SClaimRelease release{claim};

    const std::shared_ptr<CFormulaObject> formula = model->GetFormula();
    model->m_nSuccessBars = 20;
    model->m_fSuccessProfit = 10;
    {
        PooledPerformer probe = TakePooledPerformerScoped();
        probe->SetFormula(formula.get());
        const bool readsBars = probe->HasCodeKind(0) != 0;
        probe->SetFormula(nullptr);
        if (!readsBars) {
            done.message = LoadResString(62414);
            model->m_bLastRunOptimised = params->optimise;
            return finish(TradeSysTestStatus::noQuoteData);
        }
    }

    // What the threads read: a copy of the settings and of the securities.
    auto settings = std::make_shared<STradeTestSettings>(static_cast<const STradeTestSettings&>(*model));
    const std::vector<CSecurities*> securities = model->m_arrSecurities;
    const int n = int(securities.size());
    const int runs = params->optimise ? std::max(model->GetOptimizeRunCount(), 1) : 1;
    done.runs = runs;
    if (runs > kTradeMaxOptimiseRuns) {
        done.message = LoadResString(62461);
        return finish(TradeSysTestStatus::tooManyRuns);
    }
    done.securities = n;
    params->total.store(runs * n, std::memory_order_relaxed);
    if (!params->running || params->running->load(std::memory_order_acquire))
        params->cancel.store(false, std::memory_order_release);
    params->progress.store(0, std::memory_order_relaxed);
    IScreenBarSource& source = model->GetBarSource() ? *model->GetBarSource() : GetProgramBarSource();
    const uint16_t period = settings->m_buyCondition.m_wPeriod;
    source.PreloadBars(std::span<CSecurities* const>(securities), period);

    const int threads = ChooseWorkerThreadCount(params->threads, size_t(n), 4);
    std::vector<std::unique_ptr<CTradeSysTester>> testers;
    for (int t = 0; t < threads; ++t) {
        testers.push_back(std::make_unique<CTradeSysTester>(settings.get(), formula.get(), &source));
        testers.back()->CancelWhen(&params->cancel);
    }

    auto keepGoing = [&] { return !params->running || params->running->load(std::memory_order_acquire); };
    // The bars of every security, read once when several runs test them.
    std::vector<SHisDataList> kept;
    if (runs > 1) {
        kept.resize(size_t(n));
        std::atomic<int> next{0};
        RunOnWorkerThreads(threads, [&](int) {
            for (int s = next.fetch_add(1); s < n && keepGoing(); s = next.fetch_add(1)) {
                CSecMarket* market = securities[size_t(s)] ? securities[size_t(s)]->GetMarket() : nullptr;
                CPoliteSharedLock marketLock(market ? &market->GetLock() : nullptr);
                if (securities[size_t(s)] && !source.LoadBars(*securities[size_t(s)], period, kept[size_t(s)]))
                    kept[size_t(s)].Clear();
                if (kept[size_t(s)].GetCycle() == 0)
                    kept[size_t(s)].SetCycle(period);
            }
        });
    }

    bool stopped = false, scriptFailed = false;
    int tested = 0;
    if (params->optimise && model->m_arrOptResults.size() < size_t(runs))
        model->m_arrOptResults.resize(size_t(runs));
    model->m_nRunResult = 0;
    for (int r = 0; r < runs; ++r) {
        if (!keepGoing()) {
            stopped = true;
            break;
        }
        if (params->optimise) {
            float values[kTradeParamCount] = {};
            model->GetRunParams(values, r);
            std::copy(std::begin(values), std::end(values), settings->m_fParamValues);
            std::copy(std::begin(values), std::end(values), model->m_fParamValues);
        }
        model->PrepareRun();
        std::vector<std::vector<STradeRecord>> trades(static_cast<size_t>(n));
        std::vector<int> results(static_cast<size_t>(n), 0);
        std::atomic<int> next{0}, count{0};
        std::atomic<bool> failed{false};
        RunOnWorkerThreads(threads, [&](int worker) {
            CTradeSysTester& tester = *testers[size_t(worker)];
            while (keepGoing() && !failed.load(std::memory_order_relaxed)) {
                const int s = next.fetch_add(1);
                if (s >= n)
                    return;
                CTradeSysEstItem* item = model->GetSecurityItem(s);
                tester.SetTradeSink(&trades[size_t(s)]);
                {
                    CSecMarket* market = item->m_pSecurity ? item->m_pSecurity->GetMarket() : nullptr;
                    CPoliteSharedLock marketLock(market ? &market->GetLock() : nullptr);
                    tester.TestSecurity(item, s, kept.empty() ? nullptr : &kept[size_t(s)]);
                }
                tester.SetTradeSink(nullptr);
                results[size_t(s)] = tester.RunResult();
                if (results[size_t(s)] == kTradeScriptEngineError)
                    failed.store(true);
                count.fetch_add(1);
                params->progress.fetch_add(1, std::memory_order_relaxed);
            }
        });
        tested += count.load();
        size_t booked = 0;
        for (const std::vector<STradeRecord>& list : trades)
            booked += list.size();
        model->m_arrTrades.reserve(booked);
        for (int s = 0; s < n; ++s) {
            model->m_arrTrades.insert(model->m_arrTrades.end(), trades[size_t(s)].begin(), trades[size_t(s)].end());
            if (results[size_t(s)] != 0 && model->m_nRunResult == 0)
                model->m_nRunResult = results[size_t(s)];
        }
        model->Summarize();
        if (params->optimise) {
            CTradeSysEstItem* total = model->GetItem(0);
            STradeOptResult& record = model->m_arrOptResults[size_t(r)];
            if (total)
                total->GetOptResult(&record);
            std::copy(std::begin(settings->m_fParamValues), std::end(settings->m_fParamValues), record.params);
        }
        if (failed.load()) {
            scriptFailed = true;
            break;
        }
        if (count.load() < n) {
            stopped = true;
            break;
        }
    }
    done.tested = tested;
    model->m_bLastRunOptimised = params->optimise;
    testers.clear();
    if (scriptFailed) {
        done.message = CActionPerformer::GetRunErrorText(kTradeScriptEngineError);
        return finish(TradeSysTestStatus::scriptFailure);
    }
    return finish(stopped ? TradeSysTestStatus::stopped : TradeSysTestStatus::completed);
}
