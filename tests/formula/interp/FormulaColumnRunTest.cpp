// Formula columns of the quote lists: each list's values stay its own, a
// column's values are the indicator's last value per security, a stop keeps
// the securities done and joins, and a stopped run leaves the next one free.

#include "CodeBuilder.h"

#include "formula/interp/FormulaBinding.h"
#include "formula/interp/FormulaColumnRun.h"
#include "securities/Securities.h"
#include "securities/SecurityTypes.h"
#include "tests/support/TempDir.h"
#include "tests/support/marketgen/TestMarket.h"

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <memory>
#include <string>
#include <vector>

namespace {

struct SFixtureMarket {
    std::vector<std::unique_ptr<CSecurities>> securities;
    std::vector<std::unique_ptr<SHisDataList>> bars;
    std::vector<SMarketRunItem> items;

    // Security s has 40 + 3s bars closing 10 + ((i·(7+s)) mod 13)·0.25.
    explicit SFixtureMarket(int count, int extraBars = 0)
    {
        for (int s = 0; s < count; ++s) {
            securities.push_back(std::make_unique<CSecurities>(nullptr, std::to_string(600000 + s), "样本"));
            std::vector<float> closes;
            for (int i = 0; i < 40 + 3 * s + extraBars; ++i)
                closes.push_back(10.0f + float((i * (7 + s)) % 13) * 0.25f);
            bars.push_back(MakeDayBars(int(closes.size()), closes));
            items.push_back({securities.back().get(), bars.back().get(), 8});
        }
    }
};

SFormulaSortJob Job(CFormulaObject* f, const SFixtureMarket& m, int slot, int threads = 0)
{
    SFormulaSortJob job;
    job.formula = f ? CopyFormulaForRun(*f) : nullptr;
    job.slot = slot;
    job.items = m.items;
    job.options.threads = threads;
    return job;
}

void RunToEnd(CFormulaSortWorker& w, SFormulaSortJob job, CFormulaColumnResults& r)
{
    std::promise<bool> done;
    ASSERT_TRUE(w.Start(std::move(job), &r, nullptr, [&](bool stopped) { done.set_value(stopped); }));
    EXPECT_FALSE(done.get_future().get());
    w.Stop();
}

TEST(FormulaColumnRun, MovingAverageColumnGivesTheLastAverageOfEverySecurity)
{
    // pandas: Series(closes).rolling(5).mean().iloc[-1] per security.
    const struct {
        int security;
        double ma5;
    } expected[] = {{0, 11.7}, {1, 11.35}, {2, 11.2}, {3, 11.9}, {4, 11.5}, {5, 11.3}};
    SFixtureMarket m(6);
    auto f = CompileFormula("A:MA(C,5);");
    CFormulaColumnResults r;
    CFormulaSortWorker w;
    RunToEnd(w, Job(f.get(), m, 3), r);
    for (const auto& e : expected)
        EXPECT_NEAR(r.Get(m.securities[size_t(e.security)].get(), 3), e.ma5, 1e-5) << "security " << e.security;
    EXPECT_TRUE(IsFormulaColumnNoValue(r.Get(m.securities[0].get(), 2)));
}

TEST(FormulaColumnRun, TwoListsWithDifferentFormulasInOneSlotKeepTheirOwnValues)
{
    SFixtureMarket m(4);
    auto average = CompileFormula("A:MA(C,5);");
    auto close = CompileFormula("A:C;");
    CFormulaColumnResults first, second;
    CFormulaSortWorker w1, w2;
    RunToEnd(w1, Job(average.get(), m, 0), first);
    RunToEnd(w2, Job(close.get(), m, 0), second);
    for (size_t s = 0; s < m.securities.size(); ++s) {
        const int n = 40 + 3 * int(s);
        const float last = 10.0f + float(((n - 1) * (7 + int(s))) % 13) * 0.25f;
        EXPECT_EQ(second.Get(m.securities[s].get(), 0), last) << s;
        EXPECT_NE(first.Get(m.securities[s].get(), 0), second.Get(m.securities[s].get(), 0)) << s;
    }
}

TEST(FormulaColumnRun, StopMidRunKeepsTheSecuritiesDoneAndJoins)
{
    SFixtureMarket m(200, 200);
    auto f = CompileFormula("A:MA(C,5);");
    CFormulaColumnResults r;
    CFormulaSortWorker w;
    std::promise<bool> done;
    std::promise<void> asked;
    auto job = Job(f.get(), m, 7, 1);
    job.options.lanes = 4;
    ASSERT_TRUE(w.Start(
        std::move(job), &r,
        [&](size_t n, size_t) {
            if (n == 20) {
                w.RequestStop();
                asked.set_value();
            }
        },
        [&](bool stopped) { done.set_value(stopped); }));
    asked.get_future().get();
    w.Stop();
    EXPECT_FALSE(w.IsRunning());
    EXPECT_TRUE(done.get_future().get());
    EXPECT_EQ(r.Count(), 20u);
    auto alone = CompileFormula("A:MA(C,5);");
    CFormulaColumnResults check;
    CFormulaSortWorker again;
    RunToEnd(again, Job(alone.get(), m, 7), check);
    for (size_t s = 0; s < 20; ++s)
        EXPECT_EQ(r.Get(m.securities[s].get(), 7), check.Get(m.securities[s].get(), 7)) << s;
}

TEST(FormulaColumnRun, AStoppedRunLeavesTheNextRunFree)
{
    SFixtureMarket m(100, 400);
    auto f = CompileFormula("A:EMA(C,12)-EMA(C,26);");
    CFormulaColumnResults r;
    CFormulaSortWorker w;
    std::promise<void> started, tried;
    std::shared_future<void> triedDone = tried.get_future().share();
    std::atomic<bool> once{false};
    ASSERT_TRUE(w.Start(
        Job(f.get(), m, 1, 1), &r,
        [&](size_t, size_t) {
            if (!once.exchange(true)) {
                started.set_value();
                triedDone.wait(); // holds the run until the second start was tried
            }
        },
        nullptr));
    started.get_future().get();
    EXPECT_FALSE(w.Start(Job(f.get(), m, 2), &r, nullptr, nullptr)); // one run at a time
    w.RequestStop();
    tried.set_value();
    w.Stop();
    EXPECT_LT(r.Count(), m.securities.size());
    RunToEnd(w, Job(f.get(), m, 2), r);
    EXPECT_EQ(r.Count(), m.securities.size());
    for (const auto& s : m.securities)
        EXPECT_FALSE(IsFormulaColumnNoValue(r.Get(s.get(), 2))) << s->GetCode();
}

// A security whose run fails keeps the error for its cell, and a later
// value takes its place.
TEST(FormulaColumnRun, ARunThatFailsLeavesItsErrorInTheCell)
{
    SFixtureMarket m(3);
    auto f = CompileFormula("A:MA(C,5);");
    f->m_wCodeFlags |= FML_CODE_ONLY_INDEX; // the fixture holds stocks only
    CFormulaColumnResults r;
    CFormulaSortWorker w;
    RunToEnd(w, Job(f.get(), m, 4), r);
    for (const auto& s : m.securities) {
        EXPECT_EQ(r.GetError(s.get(), 4), FML_RUN_ONLY_INDEX) << s->GetCode();
        EXPECT_TRUE(IsFormulaColumnNoValue(r.Get(s.get(), 4)));
        EXPECT_EQ(r.GetError(s.get(), 3), 0);
    }
    r.Set(m.securities[0].get(), 4, 1.5f);
    EXPECT_EQ(r.GetError(m.securities[0].get(), 4), 0);
    EXPECT_FLOAT_EQ(r.Get(m.securities[0].get(), 4), 1.5f);
}

TEST(FormulaColumnRun, RefusesWhatCannotRun)
{
    SFixtureMarket m(1);
    auto f = CompileFormula("A:C;");
    CFormulaColumnResults r;
    CFormulaSortWorker w;
    EXPECT_FALSE(w.Start(Job(nullptr, m, 0), &r, nullptr, nullptr));
    EXPECT_FALSE(w.Start(Job(f.get(), m, 30), &r, nullptr, nullptr));
    EXPECT_FALSE(w.Start(Job(f.get(), m, -1), &r, nullptr, nullptr));
    EXPECT_FALSE(w.IsRunning());
}

} // namespace

namespace {

// The program's binding as the column run meets it: the bars a security
// lacks come from here, stored or adjusted for ex-rights (the adjusted form
// halves every close before the last two bars, as an ex-rights day would).
class CBarsBinding : public IFormulaBinding {
public:
    CSecuritiesList* Securities() override { return nullptr; }
    CFormulaTree* Formulas() override { return nullptr; }
    IFormulaDataServices* DataServices() override { return nullptr; }
    bool LoadBars(CSecurities& security, uint16_t, bool adjusted, SHisDataList& out) override
    {
        std::vector<float> closes;
        for (int i = 0; i < 40; ++i)
            closes.push_back((10.0f + float((i * 7) % 13) * 0.25f) / (adjusted && i < 38 ? 2.0f : 1.0f));
        auto bars = MakeDayBars(40, closes);
        out.Assign(std::vector<SHisData>(bars->Bars()));
        ++loads;
        return true;
    }
    std::atomic<int> loads{0};
};

} // namespace

// With "指标排序忽略停牌股" on, a security without a last price gets no value;
// with it off it gets its indicator's value like any other. The bars a
// security lacks are its stored bars, not those adjusted for ex-rights.
TEST(FormulaColumnRun, SuspendedSecuritiesAndTheBarsOfAnExRightsSecurity)
{
    TempDir folder;
    marketgen::CTestMarket market{{.dataFolder = folder.Path() + "/", .open = true}};
    std::vector<CSecurities*> securities;
    for (int s = 0; s < 4; ++s) {
        securities.push_back(market.Add("SH" + std::to_string(600000 + s), "样本"));
        ASSERT_TRUE(securities.back() && securities.back()->HasRealData());
    }
    // SH600001 and SH600003 have no last price: suspended, or no trade yet.
    for (int s : {0, 2}) {
        CSecurities* traded = securities[size_t(s)];
        traded->GetRealData()->SetTime(uint32_t(FromChinaTime(2024, 6, 3, 9, 31, 0)));
        for (int slot : {REAL_PREVCLOSE, REAL_OPEN, REAL_LAST})
            traded->SetRealFieldAt(slot, 10.5f);
        ASSERT_GE(traded->GetRealFieldValue(16), 10.5f);
    }
    CBarsBinding binding;
    InstallFormulaBinding(&binding);
    auto f = CompileFormula("A:MA(C,5);");
    // pandas: Series(closes).rolling(5).mean().iloc[-1] over the stored closes
    // (over the adjusted ones it would be 8.0).
    const double storedMa5 = 11.7;
    const struct {
        bool skipSuspended;
        std::vector<bool> valued;
    } cases[] = {{true, {true, false, true, false}}, {false, {true, true, true, true}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.skipSuspended ? "setting on" : "setting off");
        SFormulaSortJob job;
        job.formula = CopyFormulaForRun(*f);
        job.slot = 5;
        job.skipSuspended = c.skipSuspended;
        for (CSecurities* s : securities)
            job.items.push_back({s, nullptr, 8});
        CFormulaColumnResults r;
        CFormulaSortWorker w;
        RunToEnd(w, std::move(job), r);
        for (size_t s = 0; s < securities.size(); ++s) {
            const float v = r.Get(securities[s], 5);
            EXPECT_EQ(!IsFormulaColumnNoValue(v), c.valued[s]) << s;
            EXPECT_NEAR(c.valued[s] ? v : storedMa5, storedMa5, 1e-5) << s;
        }
    }
    InstallFormulaBinding(nullptr);
}
