// A new tick on the last bar runs the panes' formulas again over the bars
// they ran on before: the values must be those of a pane computed afresh,
// and the pane must tell when values before the last bar changed (the chart
// then paints everything, not only the last bar's column). Also: the
// interpreter's code buffer is left all zero after a formula is cleared,
// however long the formula bound before was.

#include "tests/chartcore/PaneFixture.h"

#include "chartcore/panes/IndicatorRegion.h"
#include "chartcore/series/ChartObjArr.h"
#include "chartcore/series/ObjArrGroup.h"
#include "formula/interp/ActionPerformer.h"
#include "foundation/profile/SettingIds.h"
#include "foundation/util/SettingMirror.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

using panetest::Indicator;
using panetest::SPaneMarket;

// What a tick does to the values before the last bar.
enum class EarlierBars { Kept, Changed, AsTheyCome };

struct SFormulaCase {
    const char* name;
    const char* source; // null: the system formula of that name
    EarlierBars earlier;
};

// Each line's value at a bar depends on that bar and the ones before it,
// except the last two, which look ahead: REFX always, ZIG when the tick
// moves its last leg.
const SFormulaCase kCases[] = {
    {"T_MA", "A:MA(CLOSE,5);B:MA(VOL,1);", EarlierBars::Kept},
    {"T_EMA", "A:EMA(CLOSE,12);B:EMA(A,9);", EarlierBars::Kept},
    {"T_SMA", "A:SMA(CLOSE,9,2);", EarlierBars::Kept},
    {"T_REF", "A:REF(CLOSE,1);B:CLOSE-REF(CLOSE,3);", EarlierBars::Kept},
    {"T_HHVLLV", "A:HHV(HIGH,20);B:LLV(LOW,20);D:HHV(CLOSE,0);", EarlierBars::Kept},
    {"T_SUM", "A:SUM(VOL,10);B:SUM(CLOSE,0);", EarlierBars::Kept},
    {"T_COUNT", "A:COUNT(CLOSE>OPEN,5);", EarlierBars::Kept},
    {"T_IF", "A:IF(CLOSE>OPEN,HIGH,LOW);", EarlierBars::Kept},
    {"T_CROSS", "M1:=MA(CLOSE,5);M2:=MA(CLOSE,10);A:CROSS(M1,M2);B:BARSLAST(CROSS(M1,M2));", EarlierBars::Kept},
    {"MA", nullptr, EarlierBars::Kept},
    {"VOL", nullptr, EarlierBars::Kept},
    {"MACD", nullptr, EarlierBars::Kept},
    {"T_REFX", "A:REFX(CLOSE,1);", EarlierBars::Changed},
    {"T_ZIG", "A:ZIG(3,5);", EarlierBars::AsTheyCome},
};

// The values of a pane's first group, one vector per line.
std::vector<std::vector<float>> Lines(const CIndicatorRegion& pane)
{
    std::vector<std::vector<float>> lines;
    for (const CChartObjArr* s : pane.Groups()[0]->m_arrObjArrs)
        lines.emplace_back(s->Values(), s->Values() + s->GetCount());
    return lines;
}

// Whether any value but the one at bar lastBar differs, bit for bit.
bool DifferBesideBar(const std::vector<std::vector<float>>& a, const std::vector<std::vector<float>>& b, size_t lastBar)
{
    if (a.size() != b.size())
        return true;
    for (size_t k = 0; k < a.size(); ++k) {
        if (a[k].size() != b[k].size())
            return true;
        for (size_t i = 0; i < a[k].size(); ++i)
            if (i != lastBar && std::memcmp(&a[k][i], &b[k][i], sizeof(float)) != 0)
                return true;
    }
    return false;
}

CFormulaTree& CaseFormulas()
{
    static std::unique_ptr<CFormulaTree> tree = [] {
        std::string text;
        for (const SFormulaCase& c : kCases)
            if (c.source)
                text += std::string("=== ") + c.name + "\nkind: indicator\nsource:\n" + c.source + "\n";
        std::vector<SSystemFormulaSource> sources;
        std::string error;
        EXPECT_TRUE(ParseSystemFormulaText(text, "cases.txt", &sources, &error)) << error;
        auto t = std::make_unique<CFormulaTree>();
        std::vector<std::string> failures;
        EXPECT_EQ(BuildSystemFormulas(sources, t.get(), &failures), 0) << (failures.empty() ? "" : failures[0]);
        return t;
    }();
    return *tree;
}

CFormulaObject* CaseFormula(const SFormulaCase& c)
{
    return c.source ? CaseFormulas().FindFormula(c.name, FML_KIND_INDICATOR) : Indicator(c.name);
}

class NewTickRecalc : public ::testing::TestWithParam<SFormulaCase> {
protected:
    void SetUp() override
    {
        ClearMirrorSettings();
        SetMirrorSetting(SET_RIGHT_AXIS, 1);
    }
    void TearDown() override { ClearMirrorSettings(); }

    static void Bind(CIndicatorRegion& pane, SPaneMarket& m, CFormulaObject* formula)
    {
        const CRect rect(0, 0, 600, 200);
        pane.SetRect(&rect, &m.owner);
        pane.AddIndicator(formula);
        pane.SetDataList(&m.data);
    }

    // The pane's series against those of a pane computed afresh over the
    // same bars, bit for bit.
    static void ExpectSameAsFresh(CIndicatorRegion& pane, SPaneMarket& m, CFormulaObject* formula)
    {
        CIndicatorRegion fresh;
        Bind(fresh, m, formula);
        fresh.Calculate();
        const auto& got = pane.Groups()[0]->m_arrObjArrs;
        const auto& want = fresh.Groups()[0]->m_arrObjArrs;
        ASSERT_EQ(pane.Groups()[0]->m_nRunError, 0);
        ASSERT_EQ(got.size(), want.size());
        for (size_t k = 0; k < got.size(); ++k) {
            SCOPED_TRACE("line " + std::to_string(k));
            ASSERT_EQ(got[k]->GetCount(), want[k]->GetCount());
            EXPECT_EQ(got[k]->m_nFirstValid, want[k]->m_nFirstValid);
            EXPECT_EQ(std::memcmp(got[k]->Values(), want[k]->Values(), size_t(got[k]->GetCount()) * sizeof(float)), 0);
        }
    }
};

TEST_P(NewTickRecalc, TicksAndANewBarGiveTheFreshValuesAndTellWhenEarlierBarsChanged)
{
    const SFormulaCase& c = GetParam();
    CFormulaObject* formula = CaseFormula(c);
    ASSERT_NE(formula, nullptr);
    SPaneMarket m(400, 11);
    CIndicatorRegion pane;
    Bind(pane, m, formula);
    ASSERT_TRUE(pane.CalculateIfChanged());
    ASSERT_FALSE(pane.Groups()[0]->m_arrObjArrs.empty());

    // Ticks: the close swings well past the day's range, the volume grows.
    const float swings[] = {1.08f, 0.93f, 1.0f, 1.15f};
    SChartBarItem& last = m.data.m_arrBarItems.back();
    const SHisData start = last;
    for (float swing : swings) {
        SCOPED_TRACE("close x " + std::to_string(swing));
        last.close = start.close * swing;
        last.high = std::max(start.high, last.close);
        last.low = std::min(start.low, last.close);
        last.volume += 5000;
        const auto before = Lines(pane);
        ASSERT_TRUE(pane.CalculateIfChanged());
        const bool changed = DifferBesideBar(before, Lines(pane), size_t(m.data.GetCount() - 1));
        EXPECT_EQ(pane.ChangedBeforeLastBar(), changed);
        EXPECT_EQ(changed, c.earlier == EarlierBars::AsTheyCome ? changed : c.earlier == EarlierBars::Changed);
        ExpectSameAsFresh(pane, m, formula);
    }
    EXPECT_FALSE(pane.CalculateIfChanged());
    EXPECT_FALSE(pane.ChangedBeforeLastBar());

    // A new bar: every series is one longer.
    std::vector<SHisData> bars;
    for (int i = 0; i < m.data.GetCount(); ++i)
        bars.push_back(m.data.BarAt(i));
    SHisData next = bars.back();
    next.time += 86400;
    next.open = next.close;
    bars.push_back(next);
    m.data.AssignBars(bars);
    m.owner.end = m.data.GetCount() - 1;
    ASSERT_TRUE(pane.CalculateIfChanged());
    EXPECT_TRUE(pane.ChangedBeforeLastBar());
    ExpectSameAsFresh(pane, m, formula);
}

INSTANTIATE_TEST_SUITE_P(Formulas, NewTickRecalc, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<SFormulaCase>& info) { return std::string(info.param.name); });

bool CodeBufferIsZero(const CActionPerformer& performer)
{
    const auto* bytes = reinterpret_cast<const unsigned char*>(performer.GetCode());
    for (size_t i = 0; i < size_t(kMaxFormulaInstructions) * sizeof(FormulaInstruction); ++i)
        if (bytes[i] != 0)
            return false;
    return true;
}

TEST(FormulaCodeBuffer, ClearingAfterALongFormulaThenAShortOneLeavesItAllZero)
{
    CFormulaObject* longer = Indicator("MACD");
    CFormulaObject* shorter = Indicator("VOL");
    ASSERT_NE(longer, nullptr);
    ASSERT_NE(shorter, nullptr);
    CActionPerformer performer;
    performer.SetFormula(longer);
    const uint32_t longCount = performer.GetCodeCount();
    performer.SetFormula(shorter);
    ASSERT_LT(performer.GetCodeCount(), longCount);
    performer.ClearCode();
    EXPECT_EQ(performer.GetCodeCount(), 0u);
    EXPECT_TRUE(CodeBufferIsZero(performer));
    performer.SetFormula(longer);
    performer.ClearCode();
    EXPECT_TRUE(CodeBufferIsZero(performer));
}

} // namespace
