// The price pane's special groups: trade marks placed and described by their
// signal word, a trading system run over the chart's bars, and colour
// candles coloured bar by bar by their formula's lines.

#include "tests/chartcore/ChartFixture.h"
#include "tests/chartcore/PaneFixture.h"

#include "chartcore/panes/CandleChartRegion.h"
#include "chartcore/panes/PaneColours.h"
#include "chartcore/series/ObjArrGroup.h"
#include "chartcore/series/TradeMarkObjArr.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using charttest::SBar;
using charttest::SChartFixture;

// Runs the price pane's special groups and compares their results bar by bar. The first test
// hand-feeds signal words to a trade mark array bound to candles and a formula, and reads back the
// mark, its tip and the hit test. The fixture tests start from formula text instead: Compile
// builds it into the tree, Bind gives a pane its rectangle and bars, the formula is set, and
// Calculate fills the values that the test reads. Colour candles are checked against colours
// worked out from the bars, the trading system by counting signal bits.
TEST(TradeMarkTest, FlagWordsChooseGlyphPlaceColourPriceAndTip)
{
    // Bars 10/11/9/10: the high at y 89, the low at y 91; bar i at x = 3 + 10 i.
    SChartFixture chart(std::vector<SBar>(6, SBar{10, 11, 9, 10, 100}));
    marketgen::CTestMarket market;
    chart.owner.security = market.Add("SZ000001", "平安银行");
    CCandleLineObjArr candles(&chart.owner);
    chart.BindBars(candles);
    candles.CalcVisibleRange();
    CTradeSysFormula sys;
    sys.m_colours = {11, 22, 33, 44};
    sys.m_priceKinds = {4, 4, 4, 6}; // the short exit at the next bar's open
    sys.m_stopRules.m_fTargetProfitRatio = 0.1f;
    sys.m_stopRules.m_fMaxLossRatio = 0.081f;
    CTradeMarkObjArr marks(&chart.owner);
    chart.Bind(marks);
    marks.m_pCandles = &candles;
    marks.m_pFormula = &sys;
    marks.BindBars(chart.list.GetCount() ? &chart.list.m_arrRecords : nullptr);

    struct Case {
        int word;
        // Not every nonzero word gives a mark: 0x0001, 0x0300 and 0x8000 have no glyph, no tip and
        // no hit.
        bool drawn;
        int glyph;
        COLORREF colour;
        // Up glyphs stand under the bar, 5 pixels below the low (91 + 5 = 96), down glyphs above
        // it, 3 pixels over the high (89 - 3 = 86).
        int y;
        bool rule;
        // The signal is on bar 2, at 3 + 10 * 2 = 23. The short exit is priced at the next bar's
        // open, so its price belongs at 33 while the mark stays at 23.
        int priceX;
        std::string tip;
    } cases[] = {
        {0x0002, true, GLYPH_UP_ARROW, 11, 96, false, 23, "多头买入\r\n交易价位: 10.00"},
        {0x000C, true, GLYPH_DOWN_TRIANGLE, 33, 86, false, 23, "多头卖出\r\n交易价位: 10.00"},
        {0x0010, true, GLYPH_UP_TRIANGLE, 44, 96, false, 33, "空头卖出\r\n交易价位: 10.00"},
        {0x0040, true, GLYPH_DOWN_ARROW, 22, 86, true, 23, "多头目标利润止赢(目标利润10.0%)\r\n交易价位: 10.00"},
        {0x1000, true, GLYPH_UP_TRIANGLE, 44, 96, true, 23, "空头最大损失止损(最大损失8.1%)\r\n交易价位: 10.00"},
        {0x0001, false, 0, 0, 0, false, 0, ""},
        {0x0300, false, 0, 0, 0, false, 0, ""},
        {0x8000, false, 0, 0, 0, false, 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.word);
        auto words = std::make_unique<float[]>(6);
        std::fill(words.get(), words.get() + 6, 0.0f);
        words[2] = static_cast<float>(c.word);
        // The array is handed over here, so each case needs a new one.
        marks.AttachValues(std::move(words), 6, 0, 5);
        STradeMark m;
        ASSERT_EQ(marks.MarkAt(2, &m), c.drawn);
        EXPECT_EQ(marks.GetValueText(2), c.tip);
        EXPECT_EQ(marks.HitTest(23, c.y) == 2, c.drawn);
        // A word that draws nothing leaves the mark as it was made.
        EXPECT_EQ(m.glyph, c.glyph);
        EXPECT_EQ(m.colour, c.colour);
        EXPECT_EQ(m.x, c.drawn ? 23 : 0);
        EXPECT_EQ(m.y, c.y);
        EXPECT_EQ(m.ruleExit, c.rule);
        EXPECT_EQ(m.priceX, c.priceX);
    }
    float hi = 1, lo = 0;
    EXPECT_FALSE(marks.GetValueRange(&hi, &lo)) << "signal words are no prices";
}

class SpecialGroupsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ClearMirrorSettings();
        SetMirrorSetting(SET_DEFAULT_LINE_WIDTH, 1);
    }
    // The expectations here do not stop a test, so a formula that failed to build can come back as
    // null and callers assert on the result.
    CFormulaObject* Compile(const std::string& text, const char* name, uint32_t kind)
    {
        std::vector<SSystemFormulaSource> sources;
        std::string error;
        EXPECT_TRUE(ParseSystemFormulaText(text, "t", &sources, &error)) << error;
        std::vector<std::string> failures;
        EXPECT_EQ(BuildSystemFormulas(sources, &tree, &failures), 0) << (failures.empty() ? "" : failures[0]);
        return tree.FindFormula(name, kind);
    }
    void Bind(CCandleChartRegion& price)
    {
        const CRect rect(0, 0, 600, 300);
        price.SetRect(&rect, &m.owner);
        price.SetDataList(&m.data);
    }

    // Holds the compiled formulas. As a fixture member it outlives the panes, which are locals of
    // the test bodies and point to them.
    CFormulaTree tree;
    panetest::SPaneMarket m{80, 5};
};

TEST_F(SpecialGroupsTest, ColourCandlesGiveRisingBarsTheirLineColourAndTheLaterLineWins)
{
    // The first line names no colour and gets the default for rising bars; the second asks for
    // blue.
    CFormulaObject* f = Compile("=== UPS\nkind: colorcandle\nsource:\nC>O;\nC>REF(C,1),COLORBLUE;\n", "UPS",
                                FML_KIND_COLORCANDLE);
    ASSERT_NE(f, nullptr);
    CCandleChartRegion price;
    Bind(price);
    price.SetColorCandleFormula(f, nullptr);
    price.Calculate();
    const CCandleLineObjArr& candles = *price.GetCandles();
    ASSERT_TRUE(candles.m_bColourCandles);
    ASSERT_EQ(candles.GetCount(), m.data.GetCount());
    int rising = 0, blue = 0;
    // Starts at 1, as the second line compares with the bar before.
    for (int i = 1; i < m.data.GetCount(); ++i) {
        const SHisData& b = m.data.BarAt(i);
        // The later line is tested first because it wins. A bar with open 9 and close 10 is blue
        // after a close of 9, but takes PaneColour(4) after a close of 11; a bar that meets
        // neither line takes PaneColour(5).
        const COLORREF want = b.close > m.data.BarAt(i - 1).close ? RGB(0, 0, 255)
                              : b.close > b.open                  ? PaneColour(4)
                                                                  : PaneColour(5);
        EXPECT_EQ(static_cast<COLORREF>(candles.ValueAt(i)), want) << i;
        // Counting both colours makes sure the market has bars of each sort; otherwise the loop
        // could pass without trying one of the lines.
        rising += want == PaneColour(4);
        blue += want == RGB(0, 0, 255);
    }
    EXPECT_GT(rising, 0);
    EXPECT_GT(blue, 0);

    price.RemoveSpecialGroup(CCandleChartRegion::kColourCandleGroup);
    EXPECT_FALSE(price.GetCandles()->m_bColourCandles);
    price.RemoveSpecialGroups(); // nothing left to remove
    EXPECT_EQ(price.GetColourGroup(), nullptr);
}

TEST_F(SpecialGroupsTest, ATradingSystemGivesOneWordPerBarWithItsStopExits)
{
    CFormulaObject* f = Compile("=== CROSSSYS\nkind: tradesys\nsource:\n"
                                "ENTERLONG:CROSS(C,MA(C,5));\nEXITLONG:CROSS(MA(C,5),C);\n",
                                "CROSSSYS", FML_KIND_TRADESYS);
    ASSERT_NE(f, nullptr);
    auto* sys = static_cast<CTradeSysFormula*>(f);
    // The stop rule is no part of the source text; it is set on the compiled formula and must be
    // there before Calculate runs the system.
    sys->m_stopRules.m_bMaxLoss = 1;
    sys->m_stopRules.m_fMaxLossRatio = 0.01f;
    CCandleChartRegion price;
    Bind(price);
    price.SetTradeSystemFormula(f, nullptr);
    price.Calculate();
    ASSERT_NE(price.GetTradeGroup(), nullptr);
    ASSERT_EQ(price.GetTradeGroup()->m_nRunError, 0);
    ASSERT_EQ(price.GetTradeGroup()->m_arrObjArrs.size(), 1u);
    const CChartObjArr& marks = *price.GetTradeGroup()->m_arrObjArrs[0];
    ASSERT_EQ(marks.GetCount(), m.data.GetCount());
    int entries = 0, stops = 0;
    for (int i = 0; i < marks.GetCount(); ++i) {
        // The values are signal words stored as numbers, so they go back to int before their bits
        // are tested. One word can hold several bits, hence masks and no comparison for equality.
        const int w = static_cast<int>(marks.ValueAt(i));
        entries += (w & TRADE_ENTER_LONG) != 0;
        stops += (w & TRADE_LONG_MAX_LOSS) != 0;
    }
    EXPECT_GT(entries, 0);
    EXPECT_GT(stops, 0) << "a 1 % loss limit closes some of the positions";
    EXPECT_EQ(marks.GetName(), "CROSSSYS");
}

} // namespace
