// The calling order of the interpreter: binding a security, bars, formula,
// parameters and overlays; the period and kind limits; the code-kind
// queries; and the claim of a shared instance.

#include "CodeBuilder.h"

#include "formula/interp/ActionPerformer.h"
#include "securities/Securities.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace {

// Checks what an interpreter keeps, replaces or refuses as securities, bars, formulas, parameters
// and overlays are bound to it between runs. The fixture holds one stock, one index, ten day bars
// and a performer; the tests build code by hand or compile it from text, bind it, and read the
// error code of Run and the output lines. Two helpers copy all lines of a run and compare such
// copies, which lets one reused performer be measured against fresh ones. The last test drives the
// claim on a shared performer from several threads.
struct Fixture : public ::testing::Test {
    Fixture()
        : stock(nullptr, "600000", "浦发银行")
        , index(nullptr, "000001", "上证指数")
    {
        stockKind.kind = 0;
        indexKind.kind = SECKIND_INDEX;
        stock.SetKindInfo(&stockKind);
        index.SetKindInfo(&indexKind);
        bars = MakeDayBars(10);
    }
    // The code only pushes a constant and stores it, so it reads no bars and can also run when no
    // data list is bound.
    std::unique_ptr<CFormulaObject> OneOutput(float value)
    {
        CodeBuilder b;
        int out = b.Output("X");
        b.Num(value).StoreOut(out);
        return b.Build();
    }

    // Members are destroyed in reverse order, so the kinds outlive the securities that were given
    // their addresses, and the performer goes before the bars and securities bound to it.
    SSecKindInfo stockKind, indexKind;
    CSecurities stock, index;
    std::unique_ptr<SHisDataList> bars;
    CActionPerformer performer;
};

using PerformerBinding = Fixture;

// Every output line of a run: its first valid bar, then its values from
// there (the places before it hold nothing), compared as bytes (NaNs too).
std::vector<std::vector<float>> RunOutputs(CActionPerformer& p, CFormulaObject& f, const SHisDataList& bars)
{
    p.SetDataList(const_cast<SHisDataList*>(&bars));
    p.SetFormula(&f);
    std::vector<std::vector<float>> out;
    if (p.Run() != 0)
        return out;
    // GetOutputLine returns null past the last line, which ends the loop.
    for (int i = 0; p.GetOutputLine(i); ++i) {
        const CDataObjArr& v = *p.GetOutputLine(i)->Values();
        // The first valid index can lie outside the array, for instance when a line has no valid
        // value; clamped, it gives an empty range instead of a pointer past the end.
        const int first = std::clamp(v.GetFirstValid(), 0, v.GetCount());
        // The unclamped index goes in front, so two lines with equal values but different starting
        // bars do not compare equal.
        std::vector<float> line{float(v.GetFirstValid())};
        line.insert(line.end(), v.GetData() + first, v.GetData() + v.GetCount());
        out.push_back(std::move(line));
    }
    // The lines are copied by now, so the formula can be let go. A failed run returns earlier,
    // with an empty result and the formula still bound.
    p.ClearCode();
    return out;
}

// The sizes are compared first, which keeps memcmp within both arrays. Comparing bytes also tells
// +0 from -0, which == on floats would not.
bool SameBytes(const std::vector<std::vector<float>>& a, const std::vector<std::vector<float>>& b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i].size() != b[i].size() || std::memcmp(a[i].data(), b[i].data(), a[i].size() * sizeof(float)) != 0)
            return false;
    return true;
}

TEST_F(PerformerBinding, SetSecurity)
{
    // The results are -1 for no security, 0 for a newly bound one and 1 for the one already bound.
    EXPECT_EQ(performer.SetSecurity(nullptr, 8, 0, 0), -1);
    EXPECT_EQ(performer.SetSecurity(&stock, 9, 3, 0), 0);
    EXPECT_EQ(performer.Context().code, "600000");
    EXPECT_EQ(performer.Context().isIndex, 0u);
    EXPECT_EQ(performer.Context().finance.size(), 57u);
    // Again the same security: nothing is taken over.
    EXPECT_EQ(performer.SetSecurity(&stock, 10, 7, 0), 1);
    // The second call passed 10 and 7, yet the 9 and 3 of the first call are still there.
    EXPECT_EQ(performer.Context().period, 9);
    EXPECT_EQ(performer.Context().adjustFlags, 3u);
    EXPECT_EQ(performer.SetSecurity(&index, 8, 0, 0), 0);
    EXPECT_EQ(performer.Context().isIndex, 1u);
}

TEST_F(PerformerBinding, SetDataListAndParameters)
{
    // Without a list the performer counts one bar and takes period 8, so code that reads no bars
    // still has a place for its result.
    performer.SetDataList(nullptr);
    EXPECT_EQ(performer.GetBarCount(), 1);
    EXPECT_EQ(performer.Context().period, 8);
    bars->SetCycle(9);
    // The period in the context now comes from the list's cycle, set to 9 just above.
    EXPECT_EQ(performer.SetDataList(bars.get()), 1);
    EXPECT_EQ(performer.GetBarCount(), 10);
    EXPECT_EQ(performer.Context().period, 9);

    CodeBuilder b;
    int p1 = b.Param("A", 1);
    int p2 = b.Param("B", 2);
    int o1 = b.Output("X");
    int o2 = b.Output("Y");
    b.LoadParam(p1).StoreOut(o1).LoadParam(p2).StoreOut(o2);
    auto f = b.Build();
    performer.SetFormula(f.get());
    const float many[] = {10, 20, 30};
    performer.SetParamValues(3, many); // extra values are ignored
    ASSERT_EQ(performer.Run(), 0);
    EXPECT_FLOAT_EQ(performer.GetOutputLine(0)->Values()->GetData()[0], 10);
    EXPECT_FLOAT_EQ(performer.GetOutputLine(1)->Values()->GetData()[0], 20);
    performer.SetFormula(f.get()); // back to the defaults
    performer.SetParamValues(1, many);
    // A count of 0 writes nothing: the 20 it points at reaches no parameter, A keeps the 10 of the
    // call before and B its default 2.
    performer.SetParamValues(0, many + 1);
    ASSERT_EQ(performer.Run(), 0);
    EXPECT_FLOAT_EQ(performer.GetOutputLine(0)->Values()->GetData()[0], 10);
    EXPECT_FLOAT_EQ(performer.GetOutputLine(1)->Values()->GetData()[0], 2);
    EXPECT_EQ(performer.GetOutputLine(-1), nullptr);
    EXPECT_EQ(performer.GetOutputLine(2), nullptr);
}

TEST_F(PerformerBinding, RunWithoutCodeIsError1)
{
    EXPECT_EQ(performer.Run(), 1);
    auto f = OneOutput(1);
    performer.SetFormula(f.get());
    ASSERT_EQ(performer.Run(), 0);
    performer.ClearCode();
    EXPECT_EQ(performer.Run(), 1);
}

TEST_F(PerformerBinding, OverlayFields)
{
    auto other = MakeDayBars(10, {5, 6, 7, 8, 9, 10, 11, 12, 13, 14});
    CodeBuilder b;
    int out = b.Output("X");
    // The first byte picks overlay slot 0, the one filled further down; while that slot is empty
    // the run ends with error 51.
    b.Add(FormulaInstruction::WithBytes(FML_CODE_PUSH_DATAN, 0, 3, 0, 0)).StoreOut(out);
    auto f = b.Build();
    performer.SetDataList(bars.get());
    performer.SetFormula(f.get());
    performer.SetExtraData(9, nullptr, other.get(), 0);  // ignored
    performer.SetExtraData(-1, nullptr, other.get(), 0); // ignored
    EXPECT_EQ(performer.Run(), 51);
    // The last argument is the first bar at which the overlay counts as valid, so the line starts
    // at bar 2 with the third close, 7.
    performer.SetExtraData(0, nullptr, other.get(), 2);
    ASSERT_EQ(performer.Run(), 0);
    const CDataObjArr& v = *performer.GetOutputLine(0)->Values();
    EXPECT_EQ(v.GetFirstValid(), 2);
    EXPECT_FLOAT_EQ(v[2], 7);
    // The slots are cleared by every run.
    EXPECT_EQ(performer.Run(), 51);
}

TEST_F(PerformerBinding, LimitsAreCheckedOnlyWithBars)
{
    // Bit n of forbidden bars period n, so 1u << 9 refuses bars of period 9. For example, code for
    // days only with that bit set breaks two limits on period 9, 31 and 28, and reports 28.
    struct Case {
        uint16_t codeFlags;
        uint16_t forbidden;
        uint16_t period;
        CSecurities* security;
        int expected;
    } cases[] = {
        {FML_CODE_ONLY_DAY, 0, 9, &stock, 31},
        {FML_CODE_ONLY_DAY, 0, 8, &stock, 0},
        {FML_CODE_NOT_ON_TICKS, 0, 2, &stock, 29},
        {FML_CODE_ONLY_ON_TICKS, 0, 8, &stock, 30},
        {0, 1u << 9, 9, &stock, 28},
        {FML_CODE_ONLY_INDEX, 0, 8, &stock, 32},
        {FML_CODE_ONLY_STOCKS, 0, 8, &index, 33},
        // Several apply: the last of 29, 30, 31, 28, 32, 33.
        {FML_CODE_ONLY_ON_TICKS | FML_CODE_ONLY_DAY, 0, 9, &stock, 31},
        {FML_CODE_ONLY_DAY | FML_CODE_ONLY_INDEX, 1u << 9, 9, &stock, 32},
        {FML_CODE_ONLY_DAY, 1u << 9, 9, &stock, 28},
        {FML_CODE_NOT_ON_TICKS | FML_CODE_ONLY_STOCKS, 0, 2, &index, 33},
    };
    for (const Case& c : cases) {
        CActionPerformer p;
        auto f = OneOutput(4);
        f->m_wCodeFlags = c.codeFlags;
        f->m_wForbiddenPeriods = c.forbidden;
        // The line is filled with 9 while the code would store 4, so a refused run that still
        // touched the line would show.
        f->Outputs()[0]->Values()->SetSize(bars->GetCount(), 0);
        f->Outputs()[0]->Values()->Fill(9, 0);
        bars->SetCycle(c.period);
        p.SetSecurity(c.security, c.period, 0, 0);
        p.SetDataList(bars.get());
        p.SetFormula(f.get());
        EXPECT_EQ(p.Run(), c.expected) << c.codeFlags << " " << c.period;
        if (c.expected != 0) {
            // The lines are left as they were.
            EXPECT_EQ(p.GetOutputLine(0)->Values()->GetCount(), bars->GetCount());
            EXPECT_FLOAT_EQ((*p.GetOutputLine(0)->Values())[1], 9.0f);
            // Without bars the limits are not checked.
            p.SetDataList(nullptr);
            // The same formula with the same flags now runs, since only the data list was taken
            // away.
            EXPECT_EQ(p.Run(), 0);
        }
    }
}

TEST_F(PerformerBinding, HasCodeKind)
{
    CodeBuilder b;
    int out = b.Output("X");
    b.Fn(FNC_CLOSE).Num(2).Fn(FNC_REFX).StoreOut(out);
    auto f = b.Build();
    performer.SetFormula(f.get());
    // The answer for kind 0 is kept in the formula object, and this flag tells whether it was
    // worked out yet; the first query sets it.
    EXPECT_EQ(f->m_bReadsBarDataValid, 0u);
    EXPECT_EQ(performer.HasCodeKind(0), 1);
    EXPECT_EQ(f->m_bReadsBarDataValid, 1u);
    // The cached answer is used without a scan.
    f->m_bReadsBarData = 0;
    // The code still reads the close, so the 0 can only come from the stored answer. Whoever
    // changes a formula's code must therefore mind this flag.
    EXPECT_EQ(performer.HasCodeKind(0), 0);
    EXPECT_EQ(performer.HasCodeKind(1), 1);
    EXPECT_EQ(performer.HasCodeKind(2), 0);
    EXPECT_EQ(performer.HasCodeKind(7), 0);

    CodeBuilder r;
    r.Add(FormulaInstruction::WithBytes(FML_CODE_REFERENCE, 0, 9, 0, 0));
    // Slot 1 of the overlays is read here, which is what kind 2 answers to; the first formula
    // reads none and gets 0.
    r.Add(FormulaInstruction::WithBytes(FML_CODE_PUSH_DATAN, 1, 3, 0, 0));
    auto g = r.Build();
    performer.SetFormula(g.get());
    EXPECT_EQ(performer.HasCodeKind(1), 1); // a reference to a longer period
    EXPECT_EQ(performer.HasCodeKind(2), 1);
    EXPECT_EQ(performer.HasCodeKind(0), 1); // a reference reads quote data
    EXPECT_EQ(performer.HasCodeKind(6), 0);
}

// One interpreter binds formulas in turn, as a chart's panes on each tick:
// every run gives what the formula gives bound alone the first time, and a
// formula whose stored code changed (the same object) runs its new code.
TEST_F(PerformerBinding, FormulasBoundInTurnRunAsTheirOwnAndChangedCodeRunsAnew)
{
    std::vector<float> closes;
    // The two remainders have cycles of 11 and 7, so the closes rise and fall and the pattern
    // repeats only after 77 bars.
    for (int i = 0; i < 80; ++i)
        closes.push_back(20.0f + float((i * 37) % 11) - 0.25f * float(i % 7));
    const auto many = MakeDayBars(80, closes);
    const std::vector<std::string> sources = {
        "X:=C-REF(C,1);\nK:MA(X,3)+EMA(C,5)*2;\nD:SMA(K,4,1);",
        "M1:MA(C,5);\nM2:MA(C,10);\nM3:MA(C,20);",
        "R:HHV(H,5)-LLV(L,5);\nS:STD(C,5);\nT:IF(C>REF(C,1),R,-S);",
    };
    std::vector<std::unique_ptr<CFormulaObject>> formulas;
    std::vector<std::vector<std::vector<float>>> alone;
    for (const std::string& source : sources) {
        formulas.push_back(CompileFormula(source));
        CActionPerformer fresh;
        alone.push_back(RunOutputs(fresh, *formulas.back(), *many));
        // A failed run gives an empty result, and two empty results compare equal, so without this
        // check the comparisons below could pass on nothing.
        ASSERT_FALSE(alone.back().empty()) << source;
    }
    // From the second round on, each formula is bound again after the others have run on the same
    // performer.
    for (int round = 0; round < 3; ++round)
        for (size_t k = 0; k < formulas.size(); ++k)
            EXPECT_TRUE(SameBytes(RunOutputs(performer, *formulas[k], *many), alone[k])) << round << " " << sources[k];

    // The first formula's code changes under the same object, to code of the same length.
    const auto changed = CompileFormula("X:=C-REF(C,1);\nK:MA(X,3)+EMA(C,6)*2;\nD:SMA(K,4,1);");
    CActionPerformer fresh;
    const auto expected = RunOutputs(fresh, *changed, *many);
    // With equal length and the same object, only the content of the code tells the change. The
    // next check makes sure that the window of 6 instead of 5 really alters the output, so a run
    // of the old code cannot pass.
    ASSERT_EQ(changed->m_code.size(), formulas[0]->m_code.size());
    ASSERT_FALSE(SameBytes(expected, alone[0]));
    formulas[0]->m_code = changed->m_code;
    EXPECT_TRUE(SameBytes(RunOutputs(performer, *formulas[0], *many), expected));
    EXPECT_TRUE(SameBytes(RunOutputs(performer, *formulas[1], *many), alone[1]));
}

TEST_F(PerformerBinding, SharedInstanceIsClaimedByExactlyOneCaller)
{
    EXPECT_TRUE(performer.TryClaim());
    EXPECT_FALSE(performer.TryClaim()); // told at once, never left waiting
    // This gives the claim back; until then every further TryClaim fails.
    performer.ResetBatchState();
    EXPECT_TRUE(performer.TryClaim());
    performer.ResetBatchState();

    for (int round = 0; round < 20; ++round) {
        std::atomic<int> winners{0};
        std::atomic<bool> go{false};
        std::vector<std::thread> threads;
        for (int t = 0; t < 8; ++t)
            threads.emplace_back([&] {
                // The threads wait here for the flag, so that their attempts fall close together
                // rather than one after another as they are created.
                while (!go.load())
                    std::this_thread::yield();
                if (performer.TryClaim())
                    winners.fetch_add(1);
            });
        go.store(true);
        for (auto& t : threads)
            t.join();
        // Losers do not try again and the winner does not release, so the count is final once all
        // threads are joined. The claim is then given back, or the next round would have no
        // winner.
        EXPECT_EQ(winners.load(), 1);
        performer.ResetBatchState();
    }
}

} // namespace
