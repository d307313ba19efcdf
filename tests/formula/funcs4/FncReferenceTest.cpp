// Every function of the logical, statistical and turning-point families on
// generated bars against the independent computation of make_reference.py.

#include "CallHelper.h"
#include "IndexMarket.h"
#include "ReferenceData.h"

#include "formula/interp/ActionPerformer.h"
#include "tests/formula/interp/CodeBuilder.h"
#include "tests/formula/interp/TestFormulaBinding.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

// Length of each generated series. ExpectMatches refuses a reference with another size, and Bars
// and the constant window of the LONGCROSS row are built to the same length, so data with a
// different bar count needs this number changed too.
constexpr int kBars = 320;

FncArg SeriesOf(const std::string& name) { return FncArg::Series(Ref(name).values, Ref(name).first); }
// The close, valid from bar 20.
FncArg X() { return FncArg::Series(Ref("CLOSE").values, 20); }

// Copies four reference series by index with no size check, so each of them must hold at least
// kBars values. Only the time and the four prices are set here.
std::vector<SHisData> Bars()
{
    std::vector<SHisData> bars(static_cast<size_t>(kBars));
    for (int i = 0; i < kBars; ++i) {
        // One bar a day, 86400 seconds apart, so times ascend strictly; the last, 1000000000 + 319
        // * 86400 = 1027561600, still fits 32 bits.
        bars[size_t(i)].time = 1000000000u + uint32_t(i) * 86400u;
        bars[size_t(i)].open = Ref("OPEN").values[size_t(i)];
        bars[size_t(i)].high = Ref("HIGH").values[size_t(i)];
        bars[size_t(i)].low = Ref("LOW").values[size_t(i)];
        bars[size_t(i)].close = Ref("CLOSE").values[size_t(i)];
    }
    return bars;
}

// Compares size, first valid index and then the bars from that index on; what lies before it is
// not looked at. The ASSERT macros leave only this helper, at the first difference, so a caller
// goes on to its next series.
void ExpectMatches(const FncResult& got, const std::string& refName, float relTol = 2e-4f, float absTol = 2e-4f)
{
    const RefSeries& ref = Ref(refName);
    ASSERT_EQ(ref.values.size(), size_t(kBars)) << refName << " missing from the reference data";
    ASSERT_EQ(got.first, ref.first) << refName;
    for (int i = ref.first; i < kBars; ++i) {
        const float want = ref.values[size_t(i)];
        const float have = got.values[size_t(i)];
        // The allowance grows with the value: with both tolerances at 2e-4, a reference of 50
        // allows 0.0002 + 0.01 = 0.0102. CallFnc fills its result with NaN beforehand, so a bar
        // the function left unwritten fails too, as NaN is near nothing.
        ASSERT_NEAR(have, want, absTol + relTol * std::fabs(want)) << refName << " at bar " << i;
    }
}

// Shape and id together pick the computation: 0x40A07 occurs below on a series and on bars,
// 0x40905 with a number and with a series as its window.
struct Case {
    // Name in the reference data and, with some characters replaced, the name of the test; rows
    // must therefore stay distinct after that replacement.
    const char* ref;
    FncShape shape;
    uint32_t id;
    // A plain function pointer, which a lambda without captures converts to. The reference data is
    // thus read when the test body calls it, not while the table is being initialised.
    std::vector<FncArg> (*args)();
    bool onBars;
    // 0 asks for exact equality, because the test then drops the relative tolerance as well.
    float absTol;
};

std::vector<FncArg> XN(float n) { return {X(), FncArg::Number(n)}; }

// Tolerance 0 suits results such as the 0 and 1 of FILTER or the bar counts of PEAKBARS, where
// anything but the exact number is wrong. X starts at bar 20, so the rows built on it also check
// the first valid index for an input that starts late.
const Case kCases[] = {
    {"STD_X_1", FNC_SHAPE_SERIES_CONST, 0x40905, [] { return XN(1); }, false, 2e-4f},
    {"STD_X_5", FNC_SHAPE_SERIES_CONST, 0x40905, [] { return XN(5); }, false, 2e-4f},
    {"STD_X_14", FNC_SHAPE_SERIES_CONST, 0x40905, [] { return XN(14); }, false, 2e-4f},
    {"STDP_X_5", FNC_SHAPE_SERIES_CONST, 0x40907, [] { return XN(5); }, false, 2e-4f},
    {"STDP_X_14", FNC_SHAPE_SERIES_CONST, 0x40907, [] { return XN(14); }, false, 2e-4f},
    {"VAR_X_1", FNC_SHAPE_SERIES_CONST, 0x40908, [] { return XN(1); }, false, 2e-4f},
    {"VAR_X_14", FNC_SHAPE_SERIES_CONST, 0x40908, [] { return XN(14); }, false, 2e-4f},
    {"VARP_X_14", FNC_SHAPE_SERIES_CONST, 0x40909, [] { return XN(14); }, false, 2e-4f},
    {"AVEDEV_X_14", FNC_SHAPE_SERIES_CONST, 0x40901, [] { return XN(14); }, false, 2e-4f},
    {"DEVSQ_X_14", FNC_SHAPE_SERIES_CONST, 0x40902, [] { return XN(14); }, false, 1e-3f},
    {"SLOPE_X_1", FNC_SHAPE_SERIES_CONST, 0x40904, [] { return XN(1); }, false, 2e-4f},
    {"SLOPE_X_5", FNC_SHAPE_SERIES_CONST, 0x40904, [] { return XN(5); }, false, 2e-4f},
    {"SLOPE_X_14", FNC_SHAPE_SERIES_CONST, 0x40904, [] { return XN(14); }, false, 2e-4f},
    {"FORCAST_X_1", FNC_SHAPE_SERIES_CONST, 0x40903, [] { return XN(1); }, false, 2e-4f},
    {"FORCAST_X_14", FNC_SHAPE_SERIES_CONST, 0x40903, [] { return XN(14); }, false, 2e-4f},
    {"STD_X_NS", FNC_SHAPE_SERIES_SERIES, 0x40905, [] { return std::vector<FncArg>{X(), SeriesOf("NSERIES")}; }, false,
     2e-4f},
    {"SLOPE_X_NS", FNC_SHAPE_SERIES_SERIES, 0x40904,
     [] { return std::vector<FncArg>{X(), SeriesOf("NSERIES")}; }, false, 2e-4f},
    {"RELATE_10", FNC_SHAPE_PAIR_STATS, 0x41105,
     [] { return std::vector<FncArg>{SeriesOf("CLOSE"), SeriesOf("Y"), FncArg::Number(10)}; }, false, 5e-4f},
    {"RELATE_30", FNC_SHAPE_PAIR_STATS, 0x41105,
     [] { return std::vector<FncArg>{SeriesOf("CLOSE"), SeriesOf("Y"), FncArg::Number(30)}; }, false, 5e-4f},
    {"RELATE_0", FNC_SHAPE_PAIR_STATS, 0x41105,
     [] { return std::vector<FncArg>{SeriesOf("CLOSE"), SeriesOf("Y"), FncArg::Number(0)}; }, false, 5e-4f},
    {"COVAR_30", FNC_SHAPE_PAIR_STATS, 0x41107,
     [] { return std::vector<FncArg>{SeriesOf("CLOSE"), SeriesOf("Y"), FncArg::Number(30)}; }, false, 5e-4f},
    {"BETA2_10", FNC_SHAPE_PAIR_STATS, 0x41101,
     [] { return std::vector<FncArg>{SeriesOf("CLOSE"), SeriesOf("Y"), FncArg::Number(10)}; }, false, 5e-3f},
    {"BETAUP_20", FNC_SHAPE_PAIR_STATS, 0x41104,
     [] { return std::vector<FncArg>{SeriesOf("RET_A"), SeriesOf("RET_B"), FncArg::Number(20)}; }, false, 5e-3f},
    {"BETADOWN_20", FNC_SHAPE_PAIR_STATS, 0x41103,
     [] { return std::vector<FncArg>{SeriesOf("RET_A"), SeriesOf("RET_B"), FncArg::Number(20)}; }, false, 5e-3f},
    {"ZIG_X_5", FNC_SHAPE_SERIES_CONST, 0x40A16, [] { return XN(5); }, false, 2e-4f},
    {"ZIGA_X_0.8", FNC_SHAPE_SERIES_CONST, 0x40A17, [] { return XN(0.8f); }, false, 2e-4f},
    {"FLATZIG_X_5", FNC_SHAPE_SERIES_CONST, 0x40A03, [] { return XN(5); }, false, 2e-4f},
    {"ZIG_K4_6", FNC_SHAPE_ZIG_ON_BARS, 0x40A16,
     [] { return std::vector<FncArg>{FncArg::Number(4), FncArg::Number(6)}; }, true, 2e-4f},
    {"ZIG_K3_6", FNC_SHAPE_ZIG_ON_BARS, 0x40A16,
     [] { return std::vector<FncArg>{FncArg::Number(3), FncArg::Number(6)}; }, true, 2e-4f},
    {"PEAK_X_5_1", FNC_SHAPE_SERIES_CONST_CONST, 0x40A07,
     [] { return std::vector<FncArg>{X(), FncArg::Number(5), FncArg::Number(1)}; }, false, 2e-4f},
    {"PEAK_X_5_2", FNC_SHAPE_SERIES_CONST_CONST, 0x40A07,
     [] { return std::vector<FncArg>{X(), FncArg::Number(5), FncArg::Number(2)}; }, false, 2e-4f},
    {"PEAKBARS_X_5_1", FNC_SHAPE_SERIES_CONST_CONST, 0x40A09,
     [] { return std::vector<FncArg>{X(), FncArg::Number(5), FncArg::Number(1)}; }, false, 0},
    {"PEAKBARS_X_5_2", FNC_SHAPE_SERIES_CONST_CONST, 0x40A09,
     [] { return std::vector<FncArg>{X(), FncArg::Number(5), FncArg::Number(2)}; }, false, 0},
    {"TROUGH_X_5_1", FNC_SHAPE_SERIES_CONST_CONST, 0x40A10,
     [] { return std::vector<FncArg>{X(), FncArg::Number(5), FncArg::Number(1)}; }, false, 2e-4f},
    {"TROUGH_X_5_2", FNC_SHAPE_SERIES_CONST_CONST, 0x40A10,
     [] { return std::vector<FncArg>{X(), FncArg::Number(5), FncArg::Number(2)}; }, false, 2e-4f},
    {"TROUGHBARS_X_5_2", FNC_SHAPE_SERIES_CONST_CONST, 0x40A12,
     [] { return std::vector<FncArg>{X(), FncArg::Number(5), FncArg::Number(2)}; }, false, 0},
    {"PEAK_K4_6_1", FNC_SHAPE_ON_BARS3, 0x40A07,
     [] { return std::vector<FncArg>{FncArg::Number(4), FncArg::Number(6), FncArg::Number(1)}; }, true, 2e-4f},
    {"SAR_10_2_20", FNC_SHAPE_ON_BARS3, 0x40A0E,
     [] { return std::vector<FncArg>{FncArg::Number(10), FncArg::Number(2), FncArg::Number(20)}; }, true, 1e-3f},
    {"SARTURN_10_2_20", FNC_SHAPE_ON_BARS3, 0x40A0F,
     [] { return std::vector<FncArg>{FncArg::Number(10), FncArg::Number(2), FncArg::Number(20)}; }, true, 0},
    {"FILTER_UP_3", FNC_SHAPE_SERIES_CONST, 0x40609,
     [] { return std::vector<FncArg>{SeriesOf("UP"), FncArg::Number(3)}; }, false, 0},
    {"RFILTER_UP_3", FNC_SHAPE_SERIES_CONST, 0x4061E,
     [] { return std::vector<FncArg>{SeriesOf("UP"), FncArg::Number(3)}; }, false, 0},
    {"BACKSET_UP_3", FNC_SHAPE_SERIES_CONST, 0x40601,
     [] { return std::vector<FncArg>{SeriesOf("UP"), FncArg::Number(3)}; }, false, 0},
    {"CROSS_C_YS", FNC_SHAPE_SERIES_SERIES, 0x40702,
     [] { return std::vector<FncArg>{SeriesOf("CLOSE"), SeriesOf("YS")}; }, false, 0},
    {"LONGCROSS_C_YS_4", FNC_SHAPE_TERNARY, 0x4070A,
     [] {
         // This shape takes the window as a series, so 4 is repeated for each bar. The parentheses
         // matter: with braces the vector would hold just the two numbers 320 and 4.
         return std::vector<FncArg>{SeriesOf("CLOSE"), SeriesOf("YS"),
                                    FncArg::Series(std::vector<float>(size_t(kBars), 4.0f), 0)};
     },
     false, 0},
};

class FncReference : public testing::TestWithParam<Case> {};

TEST_P(FncReference, MatchesIndependentComputation)
{
    const Case& c = GetParam();
    const std::vector<SHisData> bars = Bars();
    const FncResult r = CallFnc(c.shape, c.id, c.args(), kBars, c.onBars ? &bars : nullptr);
    ExpectMatches(r, c.ref, c.absTol == 0 ? 0.0f : 2e-4f, c.absTol);
}

INSTANTIATE_TEST_SUITE_P(Functions, FncReference, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<Case>& info) {
                             // GoogleTest accepts only letters, digits and underscores in these
                             // names, so ZIGA_X_0.8 becomes ZIGA_X_0_8. The cast below keeps
                             // isalnum away from negative char values, for which it is undefined.
                             std::string n = info.param.ref;
                             for (char& ch : n)
                                 if (!isalnum(static_cast<unsigned char>(ch)))
                                     ch = '_';
                             return n;
                         });

// BETA, BETAUP and BETADOWN of a stock against its market's index, through a
// run of the interpreter with the index bars from the program's binding:
// every window holds returns only, from the first one on.
TEST(BetaRun, MatchesTheReturnBasedComputation)
{
    IndexMarket m;
    ASSERT_TRUE(m.index && m.stock);
    std::vector<SHisData> stockBars = Bars();
    // The index copies the stock's bars, times included, so the two series pair bar by bar and
    // only the close differs.
    std::vector<SHisData> indexBars = stockBars;
    for (int i = 0; i < kBars; ++i)
        indexBars[size_t(i)].close = Ref("Y").values[size_t(i)];
    // It is not passed to the performer; it has to be alive while Run asks for the index bars.
    CTestFormulaBinding binding;
    binding.list = &m.list;
    binding.SetBars(m.index, 8, indexBars);
    SHisDataList bound;
    bound.SetCycle(8);
    bound.Assign(stockBars);

    // The four outputs are read back by position, so their order has to follow refs below.
    auto f = CompileFormula("B10:BETA(10); B30:BETA(30); UP:BETAUP(20); DN:BETADOWN(20);");
    CActionPerformer p;
    p.SetSecurity(m.stock, 8, 0, 0);
    p.SetDataList(&bound);
    p.SetFormula(f.get());
    ASSERT_EQ(p.Run(), 0);
    const char* refs[] = {"BETA_10", "BETA_30", "BETAUP_20", "BETADOWN_20"};
    for (int k = 0; k < 4; ++k) {
        const CDataObjArr& v = *p.GetOutputLine(k)->Values();
        // Wraps an output line as a FncResult, so that the comparison used for direct calls, first
        // valid index included, applies here too.
        FncResult r;
        r.first = v.GetFirstValid();
        r.values.assign(v.GetData(), v.GetData() + v.GetCount());
        // Both tolerances are ten times the default: a reference of 1 allows 0.002 + 0.002 =
        // 0.004.
        ExpectMatches(r, refs[k], 2e-3f, 2e-3f);
    }
}

} // namespace
