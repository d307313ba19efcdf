// What a screening reads of the live securities is one snapshot per
// security, taken under a short hold of the market's lock before the tests
// of the securities tested together; the formulas then run with no lock.
// A record changed after its security's snapshot does not reach that
// security's test; quotes flipped by batches during a whole-market run on
// every core never meet one test half old and half new; and a quote batch
// waiting for the lock during such a run waits only for the snapshot reads
// under way.

#include "formula/FormulaTree.h"
#include "formula/compiler/SystemFormulaSource.h"
#include "formula/interp/ActionPerformer.h"
#include "marketdata/MarketDataFactory.h"
#include "screening/ScreenRun.h"
#include "screening/ScreeningWorker.h"
#include "securities/RealtimeUpdate.h"
#include "securities/SecMarket.h"
#include "securities/Securities.h"
#include "securities/SecuritiesList.h"
#include "tests/support/TempDir.h"
#include "tests/support/WaitUntil.h"
#include "tests/support/marketgen/MarketGen.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <memory>
#include <span>
#include <thread>
#include <vector>

namespace {

constexpr uint32_t kLastPriceField = 16; // the realtime field id of REAL_LAST

// Day bars of one shape for every security, the last of them today's: its
// close is the security's last price read from its realtime record, as the
// program's bars end with the bar the quotes make.
class CTodayFromRecord : public IScreenBarSource {
public:
    CTodayFromRecord(int count, uint32_t lastDay)
    {
        for (int i = 0; i < count; ++i) {
            SHisData b;
            b.time = lastDay - uint32_t(count - 1 - i) * 86400u + 15 * 3600;
            b.open = b.high = b.low = b.close = 50.0f + float(i % 17) + float(i) * 0.01f;
            b.volume = 1000;
            bars.push_back(b);
        }
    }
    // A worker about to test holdAt (with no lock held) waits for the first
    // quote batch, so that batches come while the run still has tests to do.
    void PreloadBars(std::span<CSecurities* const> securities, uint16_t) override
    {
        if (!holdAt || std::find(securities.begin(), securities.end(), holdAt) == securities.end())
            return;
        testwait::WaitUntil([this] { return batches->load() != 0; });
    }
    bool LoadBars(CSecurities& security, uint16_t period, SHisDataList& out) override
    {
        std::vector<SHisData> mine = bars;
        mine.back().close = mine.back().high = security.GetRealFieldValue(kLastPriceField);
        out.SetCycle(period);
        out.Assign(std::move(mine));
        return true;
    }
    std::vector<SHisData> bars;
    const CSecurities* holdAt = nullptr;
    const std::atomic<int>* batches = nullptr;
};

std::unique_ptr<CFormulaTree> BuildFormulas()
{
    std::vector<SSystemFormulaSource> sources;
    std::string error;
    EXPECT_TRUE(ParseSystemFormulaText(
        "=== PRICE\nkind: indicator\nsource:\nP:CLOSE;\n"
        "=== LIVEPRICE\nkind: indicator\nsource:\nP:DYNAINFO(7)+0*MA(CLOSE,250);\n"
        "=== SPREAD\nkind: indicator\nsource:\n"
        "D:EMA(CLOSE,12)-EMA(CLOSE,26)+EMA(CLOSE,5)-EMA(CLOSE,10)+EMA(CLOSE,20)-EMA(CLOSE,60)+MA(CLOSE,30)-MA(CLOSE,60);\n",
        "test", &sources, &error))
        << error;
    auto tree = std::make_unique<CFormulaTree>();
    std::vector<std::string> failures;
    EXPECT_EQ(BuildSystemFormulas(sources, tree.get(), &failures), 0);
    return tree;
}

// One all-of group: the last price's test, then a formula's line's test.
std::unique_ptr<CComposeCondition> LastPriceAnd(const CFormulaTree& tree, const char* formula, uint16_t priceOp,
                                                uint16_t lineOp, float lineValue)
{
    auto composite = std::make_unique<CComposeCondition>();
    auto price = std::make_unique<CCondition>();
    price->m_nKind = COND_KIND_REALTIME;
    price->m_test.m_wLineIndex = kLastPriceField;
    price->m_test.m_wOperator = priceOp;
    price->m_test.m_fValue1 = 100;
    composite->AddCondition(price.release(), 0);
    auto line = std::make_unique<CCondition>();
    line->SetFormula(tree.FindFormula(formula, 0), 8);
    line->m_test.m_wOperator = lineOp;
    line->m_test.m_fValue1 = lineValue;
    composite->AddCondition(line.release(), 0);
    return composite;
}

// A run that changes each security's record as soon as its snapshot is
// read, before any test: what the GUI thread could do once the lock is let go.
class CChangesAfterSnapshot : public CPerformScreenFml {
public:
    int changed = 0;

protected:
    void SnapshotLaneExtras() override
    {
        m_pSecurity->SetRealFieldAt(REAL_LAST, 50.0f);
        ++changed;
    }
};

// A market of its own with a realtime store, and its securities.
struct SQuotedMarket {
    static constexpr int kQuotes = 4000; // the realtime store holds 4,096 codes
    const uint32_t day = marketgen::ChinaDay(2024, 3, 4);
    TempDir dir;
    CMarketDataFactory factory;
    CSecuritiesList list;
    CSecMarket* market = nullptr;
    std::vector<CSecurities*> securities;

    SQuotedMarket()
    {
        list.SetDataFolder(dir.Path() + "/Data/");
        list.SetDataManagerFactory(&factory);
        marketgen::AddDefaultMarkets(list, day);
        market = list.FindMarket("SH");
        if (!market)
            return;
        market->SetClock([d = day] { return int64_t(d + 10 * 3600); });
        if (!market->Init())
            return;
        for (int i = 0; i < kQuotes; ++i)
            securities.push_back(market->CreateSecurity(std::to_string(600000 + i), "测试"));
    }
    bool Ready() const
    {
        return market && int(securities.size()) == kQuotes &&
               std::count(securities.begin(), securities.end(), nullptr) == 0;
    }
    // Every security's last price in one batch under the market's lock.
    int QuoteAll(float last, int k)
    {
        std::vector<std::pair<CSecurities*, SRealData>> batch;
        for (CSecurities* s : securities) {
            SRealData quote{};
            quote.SetTime(day + 10 * 3600 + uint32_t(k));
            quote.Set(REAL_PREVCLOSE, 100.0f);
            quote.Set(REAL_LAST, last);
            quote.Set(REAL_VOLUME, float(100 * (k + 1)));
            batch.emplace_back(s, quote);
        }
        return ApplyRealtimeQuotes(*market, batch);
    }
};

// The worker started on every core; the caller's loop runs while it goes.
template <typename Loop>
void ScreenOnEveryCore(CPerformScreenFml& run, Loop&& whileRunning)
{
    CActionPerformer claim;
    std::atomic<bool> running{true};
    SScreenThreadParam param;
    param.screen = &run;
    param.running = &running;
    param.claim = &claim;
    param.threads = 0;
    std::thread worker([&] { ScreeningThreadProc(&param); });
    // Once every thread is under way.
    const int cores = int(std::max(1u, std::thread::hardware_concurrency()));
    while (running.load() && param.progress.load() < 2 * cores)
        std::this_thread::yield();
    whileRunning(running, param.progress);
    worker.join();
}

} // namespace

TEST(ScreeningSnapshot, ARecordChangedAfterTheSnapshotGivesTheSnapshotsResult)
{
    constexpr int kCount = 13; // a full set of lanes and a part
    const uint32_t day = marketgen::ChinaDay(2024, 3, 4);
    std::vector<std::unique_ptr<CSecurities>> securities;
    std::vector<SRealData> records(kCount);
    std::vector<CSecurities*> candidates;
    for (int i = 0; i < kCount; ++i) {
        securities.push_back(std::make_unique<CSecurities>(nullptr, std::to_string(600000 + i), "样本"));
        records[size_t(i)] = SRealData{};
        records[size_t(i)].Set(REAL_LAST, 150.0f);
        securities.back()->BindRealData(&records[size_t(i)]);
        candidates.push_back(securities.back().get());
    }
    CTodayFromRecord source(60, day);
    auto tree = BuildFormulas();
    // The last price above 100 and today's close above 100: both of the
    // snapshot's 150, neither of the 50 the record holds afterwards.
    auto composite = LastPriceAnd(*tree, "PRICE", COND_OP_GREATER, COND_OP_GREATER, 100);
    CChangesAfterSnapshot run;
    run.SetBarSource(&source);
    run.SetCondition(composite.get(), tree.get());
    std::vector<SScreenOutcome> outcomes(kCount);
    run.TestSecurities(candidates, outcomes.data());
    EXPECT_EQ(run.changed, kCount);
    for (int i = 0; i < kCount; ++i) {
        EXPECT_EQ(outcomes[size_t(i)].hit, 1) << i;
        EXPECT_EQ(records[size_t(i)].Get(REAL_LAST), 50.0f) << i;
    }
    // The next test's snapshot holds the 50.
    std::fill(outcomes.begin(), outcomes.end(), SScreenOutcome{});
    run.TestSecurities(candidates, outcomes.data());
    for (int i = 0; i < kCount; ++i)
        EXPECT_EQ(outcomes[size_t(i)].hit, 0) << i;
}

// Batch after batch sets every last price to 150 and then to 50 while the
// whole market is screened for a last price above 100 with the same price
// below 100, read as today's close (from the snapshot) or by DYNAINFO as
// the formula runs (under the lock): only a test whose two reads came from
// two batches could hold.
class ScreeningSnapshotFlips : public testing::TestWithParam<const char*> {};

INSTANTIATE_TEST_SUITE_P(TodaysCloseAndDynaInfo, ScreeningSnapshotFlips, testing::Values("PRICE", "LIVEPRICE"));

TEST_P(ScreeningSnapshotFlips, QuotesFlippedDuringAWholeMarketRunNeverMeetHalfOldHalfNew)
{
    SQuotedMarket m;
    ASSERT_TRUE(m.Ready());
    ASSERT_EQ(m.QuoteAll(150.0f, 0), SQuotedMarket::kQuotes);
    CTodayFromRecord source(1000, m.day);
    std::atomic<int> batches{0};
    source.holdAt = m.securities[SQuotedMarket::kQuotes / 2];
    source.batches = &batches;
    auto tree = BuildFormulas();
    auto composite = LastPriceAnd(*tree, GetParam(), COND_OP_GREATER, COND_OP_LESS, 100);
    CPerformScreenFml run;
    run.SetBarSource(&source);
    run.SetCondition(composite.get(), tree.get());
    run.SetCandidates(SecurityVector(m.securities.begin(), m.securities.end()));
    int badBatches = 0, testedAtFirst = -1;
    ScreenOnEveryCore(run, [&](std::atomic<bool>& running, std::atomic<int>& progress) {
        testedAtFirst = progress.load();
        do {
            const int k = batches.load() + 1;
            if (m.QuoteAll(k % 2 ? 50.0f : 150.0f, k) != SQuotedMarket::kQuotes)
                ++badBatches;
            batches.store(k);
        } while (running.load());
    });
    EXPECT_TRUE(run.m_arrResults.empty()) << run.m_arrResults.size() << " tests read two batches";
    EXPECT_EQ(badBatches, 0);
    EXPECT_LT(testedAtFirst, SQuotedMarket::kQuotes) << "the batches came during the run";
}

// A worker that reads blockAt's bars stays inside its snapshot's hold of
// the lock until the test lets it go; every snapshot read is counted.
class CHoldsOneSnapshot : public CTodayFromRecord {
public:
    using CTodayFromRecord::CTodayFromRecord;
    bool LoadBars(CSecurities& security, uint16_t period, SHisDataList& out) override
    {
        loads.fetch_add(1);
        if (&security == blockAt) {
            blocked.store(true);
            testwait::WaitUntil([this] { return release.load(); });
        }
        return CTodayFromRecord::LoadBars(security, period, out);
    }
    const CSecurities* blockAt = nullptr;
    std::atomic<int> loads{0};
    std::atomic<bool> blocked{false};
    std::atomic<bool> release{false};
};

// A writer (a quote batch) asks for the lock alone during a whole-market
// screening on every core while one worker is kept inside its snapshot's
// hold. The writer waits for that hold only: no other worker begins a
// snapshot while it waits (each may end at most the one it was in or
// entering), so a writer never waits for more than the reads under way,
// and it is in as soon as the held worker lets go. How long the reads
// under way take on a given machine is the screening benchmark's figure;
// here nothing depends on the machine's load.
TEST(ScreeningSnapshot, AWritersWaitDuringAWholeMarketRunOnEveryCoreStaysShort)
{
    SQuotedMarket m;
    ASSERT_TRUE(m.Ready());
    ASSERT_EQ(m.QuoteAll(150.0f, 0), SQuotedMarket::kQuotes);
    CHoldsOneSnapshot source(1000, m.day);
    source.blockAt = m.securities[SQuotedMarket::kQuotes / 2];
    auto tree = BuildFormulas();
    auto composite = LastPriceAnd(*tree, "SPREAD", COND_OP_GREATER, COND_OP_GREATER, 1e9f);
    CPerformScreenFml run;
    run.SetBarSource(&source);
    run.SetCondition(composite.get(), tree.get());
    run.SetCandidates(SecurityVector(m.securities.begin(), m.securities.end()));
    CMarketLock& lock = m.market->GetLock();
    const int cores = int(std::max(1u, std::thread::hardware_concurrency()));
    // At most one snapshot of each other worker: its lanes' bars.
    const int readsUnderWay = cores * CPerformScreenFml::kLanes;
    bool wasBlocked = false, writerWaited = false, writerGotIn = false, writerInEarly = true;
    int readsWhileWaiting = -1;
    ScreenOnEveryCore(run, [&](std::atomic<bool>&, std::atomic<int>&) {
        wasBlocked = testwait::WaitUntil([&] { return source.blocked.load(); });
        std::atomic<bool> in{false};
        std::thread writer([&] {
            lock.lock();
            in.store(true);
            lock.unlock();
        });
        writerWaited = testwait::WaitUntil([&] { return lock.WritersWaiting() == 1; });
        const int loadsAtWait = source.loads.load();
        // How long to watch for a snapshot that should not begin: time is
        // what this looks at. Readers that pass a waiting writer begin new
        // ones by the hundred in this time on any machine.
        testwait::WaitUntil([&] { return source.loads.load() > loadsAtWait + readsUnderWay; },
                  std::chrono::milliseconds(500));
        readsWhileWaiting = source.loads.load() - loadsAtWait;
        writerInEarly = in.load();
        source.release.store(true);
        writerGotIn = testwait::WaitUntil([&] { return in.load(); });
        writer.join();
    });
    EXPECT_TRUE(wasBlocked) << "no worker reached the held security";
    EXPECT_TRUE(writerWaited) << "the writer never waited";
    EXPECT_FALSE(writerInEarly) << "the writer got in while a worker held the lock";
    EXPECT_LE(readsWhileWaiting, readsUnderWay) << "workers began snapshots while the writer waited";
    EXPECT_TRUE(writerGotIn) << "the writer never got in after the held worker let go";
    EXPECT_TRUE(run.m_arrResults.empty());
}

// Which formulas a worker may run with no lock: those that read only their
// bars, parameters and own state.
TEST(ScreeningSnapshot, FormulasReadingOnlyTheirOwnDataAreToldFromTheRest)
{
    struct SCase {
        const char* name;
        const char* source;
        bool ownDataOnly;
    };
    const SCase cases[] = {
        {"CLOSEONLY", "P:CLOSE;", true},
        {"MACDLIKE", "DIF:EMA(CLOSE,12)-EMA(CLOSE,26);DEA:EMA(DIF,9);X:CROSS(DIF,DEA);", true},
        {"WINDOWS", "X:IF(CROSS(MA(C,5),MA(C,10)),HHV(H,20),LLV(L,20))+BARSCOUNT(C)+STD(C,10);", true},
        {"DATES", "X:DATE+TIME/10000+STRLEN('AB')+SAR(10,2,20);", true},
        {"QUOTE", "X:C+DYNAINFO(7);", false},
        {"FINANCE", "X:FINANCE(1);", false},
        {"INDEX", "X:C/INDEXC;", false},
        {"CAPITAL", "X:V/CAPITAL;", false},
        {"CHIPS", "X:WINNER(C);", false},
        {"TICKS", "X:BUYVOL-SELLVOL;", false},
        {"NAME", "X:STRLEN(STKNAME);", false},
    };
    std::string text;
    for (const SCase& c : cases)
        text += std::string("=== ") + c.name + "\nkind: indicator\nsource:\n" + c.source + "\n";
    std::vector<SSystemFormulaSource> sources;
    std::string error;
    ASSERT_TRUE(ParseSystemFormulaText(text, "test", &sources, &error)) << error;
    CFormulaTree tree;
    std::vector<std::string> failures;
    ASSERT_EQ(BuildSystemFormulas(sources, &tree, &failures), 0) << (failures.empty() ? "" : failures[0]);
    CActionPerformer performer;
    for (const SCase& c : cases) {
        CFormulaObject* formula = tree.FindFormula(c.name, 0);
        ASSERT_NE(formula, nullptr) << c.name;
        performer.SetFormula(formula);
        EXPECT_EQ(performer.ReadsOnlyOwnData(), c.ownDataOnly) << c.name;
        performer.SetFormula(nullptr);
    }
}
