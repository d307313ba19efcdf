// The chart panes: the order in which a pane drives the interpreter, the
// series it builds from the output lines (palette, widths, the silent error
// 75), the moving averages of the price pane against an independent script,
// the title with values, scaling of flat ranges and the pane weights.

#include "PaneFixture.h"

#include "chartcore/axes/CoordinateAxis.h"
#include "chartcore/axes/TimeCoordinateAxis.h"
#include "chartcore/panes/CandleChartRegion.h"
#include "chartcore/panes/IndicatorRegion.h"
#include "chartcore/panes/PaneColours.h"
#include "chartcore/panes/PaneInterpreter.h"
#include "chartcore/panes/PaneStackLayout.h"
#include "chartcore/panes/QuotePriceVolWnd.h"
#include "chartcore/series/ChartObjArr.h"
#include "chartcore/series/ObjArrGroup.h"
#include "foundation/profile/SettingIds.h"
#include "foundation/util/SettingMirror.h"
#include "formula/FormulaResultObj.h"
#include "formula/interp/ActionPerformer.h"
#include "securities/SecKindInfo.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace {

using panetest::Indicator;
using panetest::SPaneMarket;

// Records every call; Run gives the scripted error and, on success, lines
// built from the formula's own output attributes with values 1, 2, 3, ...
class CRecordingInterpreter : public IPaneInterpreter {
public:
    // The fake registers itself for the whole program and its destructor takes it out again, so it
    // acts for exactly as long as the test holds it. Tests that need real values, such as the
    // moving averages, create none.
    CRecordingInterpreter() { InstallPaneInterpreter(this); }
    ~CRecordingInterpreter() override { InstallPaneInterpreter(nullptr); }

    void SetSecurity(CSecurities*, uint16_t cycle, uint32_t, int32_t) override
    {
        calls.push_back("SetSecurity " + std::to_string(cycle));
    }
    void SetDataList(SDataList* list) override { calls.push_back(list ? "SetDataList" : "SetDataList null"); }
    void SetFormula(CFormulaObject* formula, const IFormulaOwner*) override
    {
        calls.push_back("SetFormula " + formula->m_strName);
        m_formula = formula;
    }
    void SetParamValues(int count, const float* values) override
    {
        // Values are cut to whole numbers, so 12.0f is recorded as "12" and the expected lists can
        // be plain text.
        std::string text = "SetParamValues";
        for (int i = 0; i < count; ++i)
            text += " " + std::to_string(static_cast<int>(values[i]));
        calls.push_back(text);
    }
    void SetExtraData(int slot, CSecurities*, SDataList*, int) override
    {
        calls.push_back("SetExtraData " + std::to_string(slot));
    }
    int Run() override
    {
        calls.push_back("Run");
        // The old lines go before the error is looked at, so after a failed run GetOutputCount
        // gives 0.
        lines.clear();
        if (error == 0 && m_formula)
            for (const auto& out : m_formula->Outputs()) {
                auto line = std::make_unique<CFormulaResultObj>();
                // Colour and thickness come from the formula's own output, so a test can change
                // them on the formula and look for them in the series.
                line->CopyAttributesFrom(*out);
                CDataObjArr* v = line->Values();
                v->SetSize(bars, 0);
                for (int i = 0; i < bars; ++i)
                    (*v)[i] = static_cast<float>(i + 1);
                lines.push_back(std::move(line));
            }
        return error;
    }
    // Not recorded, so the expected call lists don't depend on how often a pane asks for the
    // count.
    int GetOutputCount() const override
    {
        return static_cast<int>(lines.size());
    }
    CFormulaResultObj* GetOutputLine(int i) const override
    {
        calls.push_back("GetOutputLine " + std::to_string(i));
        return i >= 0 && i < GetOutputCount() ? lines[size_t(i)].get() : nullptr;
    }
    void ClearCode() override { calls.push_back("ClearCode"); }

    // Mutable because GetOutputLine is const but is recorded too.
    mutable std::vector<std::string> calls;
    std::vector<std::unique_ptr<CFormulaResultObj>> lines;
    int error = 0;
    // The length of each output line, independent of the market's bars. With 0 the lines exist but
    // hold no values, which the flat range test uses.
    int bars = 30;

private:
    CFormulaObject* m_formula = nullptr;
};

// A pane whose main pane shows overlays.
class COverlaidPane : public CIndicatorRegion {
public:
    int GetOverlayCount() const override { return overlays; }
    bool GetOverlayData(int, CSecurities** s, SChartDataList** l, int* f) const override
    {
        *s = nullptr;
        *l = nullptr;
        *f = 0;
        // Each overlay is reported as present, with null pointers. That is enough here, because
        // the fake interpreter records only the slot number.
        return true;
    }
    int overlays = 0;
};

// The mirrored settings outlive a single test, so SetUp starts from an empty mirror with known
// values and TearDown empties it again.
class PaneTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ClearMirrorSettings();
        SetMirrorSetting(SET_DEFAULT_LINE_WIDTH, 1);
        SetMirrorSetting(SET_RIGHT_AXIS, 1);
        // CycleLabel(15) builds its minutes from this value, so the label test expects 45分钟.
        SetMirrorSetting(SET_MULTI_MINUTE_LENGTH, 45);
    }
    void TearDown() override { ClearMirrorSettings(); }

    // A pane over the market's bars with the formula.
    static void Bind(CIndicatorRegion& pane, SPaneMarket& m, CFormulaObject* formula, const float* values = nullptr)
    {
        const CRect rect(0, 0, 600, 200);
        pane.SetRect(&rect, &m.owner);
        pane.AddIndicator(formula, values);
        // Binding alone makes no interpreter call, as the exact call list of the first test shows.
        // Each test starts the calculation itself.
        pane.SetDataList(&m.data);
    }
};

TEST_F(PaneTest, RunsTheInterpreterInTheOrderItExpects)
{
    SPaneMarket m;
    CRecordingInterpreter fake;
    CIndicatorRegion pane;
    const float params[3] = {12, 26, 9};
    Bind(pane, m, Indicator("MACD"), params);
    pane.Calculate();
    // The pane sets its inputs first, then the formula, then the parameters, and only then runs.
    // The lines are fetched after Run and before ClearCode, one call for each of MACD's three
    // outputs.
    const std::vector<std::string> expected = {"SetSecurity 8", "SetDataList", "SetFormula MACD",
                                               "SetParamValues 12 26 9", "Run", "GetOutputLine 0",
                                               "GetOutputLine 1", "GetOutputLine 2", "ClearCode"};
    EXPECT_EQ(fake.calls, expected);
    ASSERT_EQ(pane.Groups().size(), 1u);
    EXPECT_EQ(pane.Groups()[0]->m_arrObjArrs.size(), 3u);

    // A failed run still clears the code, and reads no line.
    fake.calls.clear();
    fake.error = 31;
    pane.Calculate();
    EXPECT_EQ(fake.calls.back(), "ClearCode");
    // One Run means that the pane does not try a failed formula a second time within the same
    // Calculate.
    EXPECT_EQ(std::count(fake.calls.begin(), fake.calls.end(), "Run"), 1);
    // The group held three series after the good run; a failure removes them, so no stale lines
    // stay on the chart.
    EXPECT_TRUE(pane.Groups()[0]->m_arrObjArrs.empty());
}

// A formula that ended over its budget is not run again at every tick (each
// run would hold the GUI thread as long again); a change of what it runs
// on or with runs it again.
TEST_F(PaneTest, AFormulaOverItsBudgetRunsAgainOnlyWhenItsInputChanges)
{
    SPaneMarket m;
    CRecordingInterpreter fake;
    CIndicatorRegion pane;
    CFormulaObject* macd = Indicator("MACD");
    ASSERT_NE(macd, nullptr);
    const float params[3] = {12, 26, 9};
    Bind(pane, m, macd, params);
    auto runs = [&] { return std::count(fake.calls.begin(), fake.calls.end(), "Run"); };
    // Acts like a realtime update: the last close changes, the number of bars doesn't. The pane
    // gets its chance through CalculateIfChanged, which the final loop shows does run a normal
    // formula at such a tick.
    auto tick = [&](float close) {
        m.bars.back().close = close;
        m.data.AssignBars(m.bars);
        pane.CalculateIfChanged();
    };
    for (int error : {FML_RUN_TOO_LONG, FML_RUN_OUT_OF_MEMORY}) {
        SCOPED_TRACE(error);
        fake.error = error;
        fake.calls.clear();
        // Using the error number as the first parameter makes this round's input differ from the
        // last round's, so the first Calculate is not held back by the error left over from
        // before.
        const float start[3] = {float(error), 26, 9};
        pane.Groups()[0]->SetParamValues(start);
        pane.Calculate();
        ASSERT_EQ(runs(), 1);
        // The closes go from 20 to 24, so the data really is different at each tick and only the
        // remembered error can keep the count at 1.
        for (int t = 0; t < 5; ++t)
            tick(20.0f + float(t));
        EXPECT_EQ(runs(), 1) << "ticks do not run it again";
        EXPECT_EQ(pane.Groups()[0]->m_nRunError, error) << "the error stays";

        // New parameters run it.
        const float other[3] = {10, 20, 5};
        pane.Groups()[0]->SetParamValues(other);
        pane.Calculate();
        EXPECT_EQ(runs(), 2);
        // Going back to the parameters that ran over the budget counts as a change as well: what
        // matters is the input of the last run, not a list of inputs that once failed. That makes
        // run 3.
        pane.Groups()[0]->SetParamValues(start);
        pane.Calculate();
        EXPECT_EQ(runs(), 3);
        // An edited formula runs.
        const std::string source = macd->m_strSource;
        // One added space is enough to count as an edit. The text is put back before the check, so
        // the shared formula is whole again even if the expectation fails.
        macd->m_strSource += " ";
        tick(30.0f);
        macd->m_strSource = source;
        EXPECT_EQ(runs(), 4);
        // A new bar runs it.
        m.bars.push_back(m.bars.back());
        // The copied bar gets a time one day (86400 seconds) later, so the list grows by a new bar
        // instead of holding the same time twice.
        m.bars.back().time += 86400;
        m.data.AssignBars(m.bars);
        pane.CalculateIfChanged();
        EXPECT_EQ(runs(), 5);
        // Takes the added bar away so that the next error starts with the same number of bars. A
        // run caused here is not counted, since the calls are cleared at the start of the round.
        m.bars.pop_back();
        m.data.AssignBars(m.bars);
        pane.CalculateIfChanged();
    }
    // Other errors and normal runs keep running at every tick.
    for (int error : {31, 0}) {
        fake.error = error;
        const float start[3] = {float(error), 27, 9};
        pane.Groups()[0]->SetParamValues(start);
        pane.Calculate();
        // Cleared after the first Calculate, so the two runs expected below come from the two
        // ticks alone. The closes 40 and 41 differ from each other and from the close before them,
        // so both ticks bring new data.
        fake.calls.clear();
        tick(40.0f);
        tick(41.0f);

        EXPECT_EQ(runs(), 2) << error;
    }
}

TEST_F(PaneTest, FormulasReadingOtherSecuritiesGetAtMostNineOverlays)
{
    SPaneMarket m;
    CRecordingInterpreter fake;
    CFormulaObject* formula = Indicator("MA");
    ASSERT_NE(formula, nullptr);
    const uint16_t flags = formula->m_wCodeFlags;
    // Makes MA count as a formula that reads other securities, without needing such a formula in
    // the folder. The flag sits on the shared formula, so the saved value is written back at the
    // end.
    formula->m_wCodeFlags |= FML_CODE_USES_DATAN;
    for (int overlays : {4, 10}) {
        COverlaidPane pane;
        pane.overlays = overlays;
        Bind(pane, m, formula);
        fake.calls.clear();
        pane.Calculate();
        // rfind with position 0 is a test for the start of the text, so calls for any slot count.
        // Four overlays give 4 calls, ten give 9.
        EXPECT_EQ(std::count_if(fake.calls.begin(), fake.calls.end(),
                                [](const std::string& c) { return c.rfind("SetExtraData", 0) == 0; }),
                  std::min(overlays, 9));
    }
    formula->m_wCodeFlags = flags;
}

TEST_F(PaneTest, RecomputesOnlyWhenDataOrParametersChange)
{
    SPaneMarket m;
    CRecordingInterpreter fake;
    CIndicatorRegion pane;
    Bind(pane, m, Indicator("VOL"));
    // The first call after binding finds nothing calculated yet and so counts as a change.
    EXPECT_TRUE(pane.CalculateIfChanged());
    const size_t runs = fake.calls.size();
    EXPECT_FALSE(pane.CalculateIfChanged());
    // Scaling works on the series already built; the unchanged number of calls proves that it
    // doesn't go back to the interpreter.
    pane.AutoScale(TRUE);
    EXPECT_EQ(fake.calls.size(), runs);
    // Written straight into the list with the bar count unchanged, so the pane has to notice
    // changed values and not just a new length.
    m.data.m_arrBarItems.back().close += 0.5f; // a realtime update of the last bar
    EXPECT_TRUE(pane.CalculateIfChanged());
    const float params[2] = {7, 14};
    pane.SetIndicatorParams(0, params);
    EXPECT_TRUE(pane.CalculateIfChanged());
    EXPECT_NE(std::find(fake.calls.begin(), fake.calls.end(), "SetParamValues 7 14"), fake.calls.end());
}

TEST_F(PaneTest, SeriesTakePaletteColoursWidthsAndStyles)
{
    SPaneMarket m;
    CRecordingInterpreter fake;
    CIndicatorRegion pane;
    Bind(pane, m, Indicator("MACD"));
    // The same formula a second time gives two groups, which is needed to see that the palette
    // starts again in each.
    pane.AddIndicator(Indicator("MACD"));
    CFormulaObject* macd = Indicator("MACD");
    // Both attributes belong to the shared formula and are restored at the end of the test.
    const auto thick = macd->m_arrOutputs[1]->m_nThick;
    const auto colour = macd->m_arrOutputs[1]->m_dwColour;
    // An output thickness of 6 comes out as a series width of 3, while the output without one of
    // its own gets width 1.
    macd->m_arrOutputs[1]->m_nThick = 6;          // LINETHICK3
    macd->m_arrOutputs[0]->m_dwColour = 0;        // black counts as no colour
    pane.Calculate();
    for (CObjArrGroup* group : pane.Groups()) {
        ASSERT_EQ(group->m_arrObjArrs.size(), 3u);
        // Every group starts the palette again.
        EXPECT_EQ(group->m_arrObjArrs[0]->m_crColour, PaneColour(kIndicatorPaletteFirst));
        // The second output takes the second palette entry: the entry follows the output's place
        // in its group, not a count over the whole pane.
        EXPECT_EQ(group->m_arrObjArrs[1]->m_crColour, PaneColour(kIndicatorPaletteFirst + 1));
        EXPECT_TRUE(group->m_arrObjArrs[0]->m_bAutoColour);
        EXPECT_EQ(group->m_arrObjArrs[1]->m_nWidth, 3);
        EXPECT_EQ(group->m_arrObjArrs[0]->m_nWidth, 1);
        // The series remembers which formula output it was built from, counted from 0, so the
        // third series holds 2.
        EXPECT_EQ(group->m_arrObjArrs[2]->m_nOutputIndex, 2);
        EXPECT_EQ(group->m_arrObjArrs[2]->GetName(), "MACD");
    }
    macd->m_arrOutputs[1]->m_nThick = thick;
    macd->m_arrOutputs[0]->m_dwColour = colour;
}

TEST_F(PaneTest, ErrorsShowInTheTitleExceptMissingData)
{
    SPaneMarket m;
    CRecordingInterpreter fake;
    CIndicatorRegion pane;
    Bind(pane, m, Indicator("MACD"));
    // Error 75 stands for missing data and stays silent like a good run with 0; the other two must
    // reach the title.
    struct Case {
        int error;
        bool shown;
    } cases[] = {{0, false}, {75, false}, {31, true}, {36, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.error);
        fake.error = c.error;
        pane.Calculate();
        const std::string message = pane.PaneMessage();
        EXPECT_EQ(!message.empty(), c.shown);
        if (c.shown)
            EXPECT_EQ(message.rfind("公式\"MACD\"错误: ", 0), 0u) << message;
    }
    // An indicator pane without an indicator has nothing to draw and says so. A price pane still
    // has its candles, so having no group is normal there and gives no message.
    CIndicatorRegion empty;
    EXPECT_EQ(empty.PaneMessage(), "指标不存在或已被删除");
    CCandleChartRegion price;
    EXPECT_EQ(price.PaneMessage(), "");
    // With one group only index 0 is valid. Indices on either side of it are refused with false
    // and leave the group in place for the last removal.
    EXPECT_FALSE(pane.RemoveIndicator(-1));
    EXPECT_FALSE(pane.RemoveIndicator(1));
    EXPECT_TRUE(pane.RemoveIndicator(0));
}

TEST_F(PaneTest, TitleShowsNameParametersAndTheValuesAtTheCursor)
{
    SPaneMarket m;
    CCandleChartRegion main;
    main.SetDataList(&m.data);
    // The main pane's time axis covers bars 0 to count - 1, so it has a valid range before the
    // indicator pane is tied to it and scaled.
    main.GetTimeAxis()->SetValueRange(static_cast<float>(m.data.GetCount() - 1), 0, FALSE, FALSE);
    CIndicatorRegion pane;
    pane.SetMainPane(&main);
    const float params[3] = {12, 26, 9};
    Bind(pane, m, Indicator("MACD"), params);
    pane.Calculate();
    pane.AutoScale(TRUE);
    ASSERT_EQ(pane.Groups()[0]->m_nRunError, 0);
    // The owner's cursor starts at -1, no bar, so the title holds just the name and the
    // parameters.
    EXPECT_EQ(pane.TitleText(), "MACD(12,26,9)");
    m.owner.cursor = 100;
    const std::string title = pane.TitleText();
    EXPECT_EQ(title.rfind("MACD(12,26,9) DIF:", 0), 0u) << title;
    EXPECT_NE(title.find(" DEA:"), std::string::npos) << title;
    EXPECT_NE(title.find(" MACD:"), std::string::npos) << title;
    const CChartObjArr& dif = *pane.Groups()[0]->m_arrObjArrs[0];
    // The title must use the series' own formatting, so the text for bar 100 is taken from
    // FormatValue and not written out here.
    EXPECT_NE(title.find(dif.FormatValue(100)), std::string::npos) << title;
    // The count is one past the last index: with 160 bars the last valid cursor is 159 and 160
    // shows no values.
    m.owner.cursor = m.data.GetCount(); // past the bars: no values
    EXPECT_EQ(pane.TitleText(), "MACD(12,26,9)");
}

TEST_F(PaneTest, PricePaneMovingAveragesMatchAnIndependentScript)
{
    SPaneMarket m(300, 7);
    CCandleChartRegion price;
    const float params[4] = {5, 10, 20, 60};
    Bind(price, m, Indicator("MA"), params);
    price.Calculate();
    ASSERT_EQ(price.Groups()[0]->m_nRunError, 0);
    TempDir dir;
    {
        std::ofstream closes(dir.File("closes.txt"));
        // Nine significant digits are enough to bring any float back unchanged from text, so the
        // script averages the same closes as the pane.
        closes.precision(9);
        for (const SHisData& bar : m.bars)
            closes << bar.close << "\n";
    }
    const std::string script = std::string(MORAINE_SOURCE_DIR) + "/tests/chartcore/data/moving_averages.py";
    const std::string command =
        "python3 '" + script + "' '" + dir.File("closes.txt") + "' '" + dir.File("ma.txt") + "' 5 10 20 60";
    // Needs python3 on the path; without it the command returns non-zero and the test stops here,
    // before the result file is read.
    ASSERT_EQ(std::system(command.c_str()), 0);
    std::ifstream in(dir.File("ma.txt"));
    const auto& series = price.Groups()[0]->m_arrObjArrs;
    ASSERT_EQ(series.size(), 4u);
    std::string text;
    for (size_t k = 0; k < 4 && std::getline(in, text); ++k) {
        std::istringstream row(text);
        int n = 0;
        row >> n;
        SCOPED_TRACE(n);
        const CChartObjArr& line = *series[k];
        // An average over n bars first exists at index n - 1: MA5 needs bars 0 to 4, so it begins
        // at bar 4, and MA60 at bar 59.
        EXPECT_EQ(line.m_nFirstValid, n - 1);
        std::string word;
        for (int i = 0; i < line.GetCount() && row >> word; ++i) {
            // The script has a word for each bar, with nan where there is no average yet. The word
            // is skipped but i still moves on, so word and bar stay in step.
            if (word == "nan")
                continue;
            const double expected = std::stod(word);
            // The tolerance is relative: for an average of 12 the two may differ by 0.000024.
            EXPECT_NEAR(line.ValueAt(i), expected, 2e-6 * expected) << "bar " << i;
        }
    }
}

TEST_F(PaneTest, DefaultMovingAveragesOfThePriceVolumePane)
{
    // Twelve bars are enough for MA5 and MA10 but not for MA20, so exactly two lines are expected,
    // starting at bars 4 and 9.
    SPaneMarket m(12, 3);
    CQuotePriceVolWnd cell;
    const int metrics[4] = {16, 18, 60, 12};
    const CRect rect(0, 0, 400, 300);
    cell.SetRect(&rect, &m.owner);
    cell.SetMetrics(metrics);
    cell.SetSecurity(m.security);
    cell.SetDataList(&m.data);
    cell.CalcDefaultMALines();
    ASSERT_EQ(cell.m_arrExtraObjArrs.size(), 2u); // MA20 needs 20 bars
    EXPECT_EQ(cell.m_arrExtraObjArrs[0]->m_nFirstValid, 4);
    EXPECT_EQ(cell.m_arrExtraObjArrs[1]->m_nFirstValid, 9);
    double sum = 0;
    // The five closes of bars 7 to 11 make up MA5 at the last bar, which is compared below.
    for (int i = 7; i < 12; ++i)
        sum += m.bars[size_t(i)].close;
    EXPECT_NEAR(cell.m_arrExtraObjArrs[0]->ValueAt(11), sum / 5, 1e-4);
}

TEST_F(PaneTest, FlatRangesGetTheFallbackScales)
{
    // An ordinary pane whose first group has nothing to show: 10 .. 0, even
    // with a later group that has values.
    SPaneMarket m;
    CRecordingInterpreter fake;
    fake.bars = 0;
    CIndicatorRegion pane;
    Bind(pane, m, Indicator("MACD"));
    pane.AddIndicator(Indicator("VOL"));
    pane.Calculate();
    // AutoScale reports true although there are no values to scale by, because the fallback range
    // has been set on the axis.
    EXPECT_TRUE(pane.AutoScale(TRUE));
    EXPECT_FLOAT_EQ(pane.GetValueAxis()->GetMax(), 10.0f);
    EXPECT_FLOAT_EQ(pane.GetValueAxis()->GetMin(), 0.0f);

    // A price pane over flat bars at 8.00 without groups: 3 .. 13.
    SPaneMarket flat(40, 5);
    // With all four prices equal, highest minus lowest is 0 and the axis would have no height. The
    // fallback is 5 on each side of the price: 8 + 5 = 13 and 8 - 5 = 3.
    for (SChartBarItem& bar : flat.data.m_arrBarItems)
        bar.open = bar.high = bar.low = bar.close = 8.0f;
    CCandleChartRegion price;
    const CRect rect(0, 0, 600, 300);
    price.SetRect(&rect, &flat.owner);
    price.SetDataList(&flat.data);
    // Forty bars have indices 0 to 39, so the whole list is in view.
    price.GetTimeAxis()->SetValueRange(39, 0, FALSE, FALSE);
    EXPECT_TRUE(price.AutoScale(TRUE));
    EXPECT_FLOAT_EQ(price.GetValueAxis()->GetMax(), 13.0f);
    EXPECT_FLOAT_EQ(price.GetValueAxis()->GetMin(), 3.0f);
}

TEST_F(PaneTest, CycleLabelsAndTheFuturesDetailLine)
{
    EXPECT_EQ(CycleLabel(8), "日线");
    // Cycle 15 takes its length from the mirrored setting, 45 in this fixture; cycle 14 has no
    // label and gives an empty text.
    EXPECT_EQ(CycleLabel(15), "45分钟");
    EXPECT_EQ(CycleLabel(14), "");
    SPaneMarket m(20, 9);
    SSecKindInfo futures;
    futures.kind = SECKIND_FUTURES;
    m.security->SetKindInfo(&futures);
    // For futures the amount field carries the open interest. 5000 followed by 4000 gives the
    // falling arrow at bar 11, and the same field must then not appear as turnover (额).
    m.data.m_arrBarItems[10].amount = 5000;
    m.data.m_arrBarItems[11].amount = 4000; // a falling open interest
    CCandleChartRegion price;
    const CRect rect(0, 0, 600, 300);
    price.SetRect(&rect, &m.owner);
    price.SetDataList(&m.data);
    // Bar 11 has a bar before it to compare with, which the arrow needs.
    m.owner.cursor = 11;
    std::string line;
    for (const SDetailPiece& p : price.DetailLine())
        line += p.text + "|";
    EXPECT_NE(line.find("仓:4000↓"), std::string::npos) << line;
    EXPECT_NE(line.find("增:0"), std::string::npos) << line;
    EXPECT_EQ(line.find("额:"), std::string::npos) << line;
    EXPECT_NE(line.find("2023/"), std::string::npos) << line;
}

TEST_F(PaneTest, PaneWeightsFollowABorderDrag)
{
    CPaneWeights weights;
    // The price pane weighs 1 and each indicator pane 0.23, so three panes add up to 1 + 0.23 +
    // 0.23 = 1.46. An index past the last pane gives 0.
    EXPECT_FLOAT_EQ(weights.Get(3, 1), 0.23f);
    EXPECT_FLOAT_EQ(weights.Get(3, 3), 0.0f);
    const CRect area(0, 0, 500, 1000);
    std::vector<CRect> rects = weights.Layout(3, area);
    ASSERT_EQ(rects.size(), 3u);
    // Heights are cut to whole pixels: 1 / 1.46 of 1000 is 684.9, so 684.
    EXPECT_EQ(rects[0].Height(), static_cast<int>(1.0f / 1.46f * 1000));
    // The last pane ends exactly at the bottom of the area, whatever the rounding of the panes
    // above has lost.
    EXPECT_EQ(rects[2].bottom, 1000);
    // The border between the price pane and the first indicator pane moves to 600.
    const int lowerBottom = rects[1].bottom;
    ASSERT_TRUE(weights.ApplyBorderDrag(3, rects, 0, 600, 1000));
    // A weight is the pane's share of the height times the sum of the weights: 600 of 1000 pixels
    // gives 0.6 * 1.46 = 0.876. What pane 0 loses goes to pane 1, whose lower edge stays, so the
    // sum and pane 2 are unchanged.
    EXPECT_NEAR(weights.Get(3, 0), 0.6f * 1.46f, 1e-5);
    EXPECT_NEAR(weights.Get(3, 1), (lowerBottom - 600) / 1000.0f * 1.46f, 1e-5);
    const std::vector<CRect> again = weights.Layout(3, area);
    EXPECT_NEAR(again[0].bottom, 600, 1);
    EXPECT_NEAR(again[1].bottom, lowerBottom, 1);
    // Border 2 would lie below the last pane, where there is no neighbour to take the height, so
    // the drag is refused.
    EXPECT_FALSE(weights.ApplyBorderDrag(3, rects, 2, 900, 1000));
    // A weight not above zero is laid out as 0.18.
    weights.Set(2, 1, 0.0f);
    // Layout also stores the replacement weight, so calling it for that effect alone is enough and
    // its rectangles can be ignored.
    weights.Layout(2, area);
    EXPECT_FLOAT_EQ(weights.Get(2, 1), CPaneWeights::kFallbackWeight);
}

} // namespace
