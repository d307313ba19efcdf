// Field texts from day bars and from share capital and finance, and the
// derived values: dynamic PE, float-share estimates, slope, special treatment,
// block colours.

#include "platform/core/ChinaTime.h"
#include "platform/core/MessageBox.h"
#include "securities/FieldText.h"
#include "securities/SecBlockManager.h"
#include "securities/SecMarket.h"
#include "securities/Securities.h"
#include "securities/SecuritiesList.h"
#include "tests/support/TempDir.h"
#include "tests/support/marketgen/MarketGen.h"
#include "tests/support/marketgen/TestMarket.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// Report dates are held in float arrays as the raw bits of a 32-bit time. The bits must be copied:
// converting the number would round it, as floats near 1.2 billion are 128 apart, and would also
// store a different bit pattern.
float DateBits(int y, int m, int d)
{
    const uint32_t t = static_cast<uint32_t>(FromChinaTime(y, m, d));
    float f;
    std::memcpy(&f, &t, 4);
    return f;
}

// A high or low of 0 means that the close is used, so tests that care only about closes can leave
// them out.
SHisData Bar(int day, float close, float volume = 0, float amount = 0, float high = 0, float low = 0)
{
    SHisData b;
    b.time = static_cast<uint32_t>(FromChinaTime(2024, 3, day, 8));
    b.open = close;
    b.close = close;
    b.high = high ? high : close;
    b.low = low ? low : close;
    b.volume = volume;
    b.amount = amount;
    return b;
}

// Uses the same 08:00 stamp as Bar, so a date given by Day matches the bar of that day exactly.
uint32_t Day(int day)
{
    return static_cast<uint32_t>(FromChinaTime(2024, 3, day, 8));
}

// The fixture opens a market on a fresh temporary folder for each test, so no finance values,
// blocks or bars carry over from one test to the next.
class FieldTextTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(market.Opened());
        sec = market.Add("SH600000", "浦发银行");
    }
    // Has to be declared before market: members are initialised in declaration order, and market's
    // initialiser reads data.Path().
    TempDir data;
    marketgen::CTestMarket market{{.dataFolder = data.Path() + "/", .open = true}};
    CSecuritiesList& list = market.list;
    CSecurities* sec = nullptr;
};

// The two formats differ below a million: a volume of 900000 stays in full, while an amount turns
// to 90万, and even 0 becomes 0万. From there on they agree: 5000000 / 10000 gives 500万, and
// 123456789 / 100000000 gives 1.23亿.
TEST(FieldUnitsTest, VolumeAndAmountUnits)
{
    struct Case {
        double value;
        const char* volume;
        const char* amount;
    };
    const Case cases[] = {
        {123456789, "1.23亿", "1.23亿"}, {5000000, "500万", "500万"}, {900000, "900000", "90万"},
        {50000, "50000", "5万"},           {2e14, "2000000亿", "2000000亿"}, {0, "0", "0万"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FormatVolumeWithUnit(c.value), c.volume) << c.value;
        EXPECT_EQ(FormatAmountWithUnit(c.value), c.amount) << c.value;
    }
}

// Prices are coloured against the bar before: 11 after 10 carries bit 2, 10.5 after 11 carries bit
// 4. Field 42 is the change in percent, so day 6 gives (10.5 - 11) / 11 = -4.55%. The first bar
// has none before it and counts as unchanged, and a day without a bar gives a dash with style 0.
TEST_F(FieldTextTest, OneDateTexts)
{
    const std::vector<SHisData> bars = {Bar(4, 10.0f, 900000), Bar(5, 11.0f, 123456789, 50000), Bar(6, 10.5f, 5e6f)};
    struct Case {
        uint32_t field;
        int day;
        const char* text;
        uint32_t style;
    };
    const Case cases[] = {
        {16, 5, "11.00", 8 | 2}, {16, 6, "10.50", 8 | 4}, {16, 4, "10.00", 8},
        {17, 5, "1.23亿", 0x80},  {17, 6, "500万", 0x80},   {17, 4, "900000", 0x80},
        {18, 5, "5万", 0x100},    {42, 5, "10.00%", 2},     {42, 6, "-4.55%", 4},
        {42, 4, "0.00%", 8},      {54, 5, "0.00%", 0},      {16, 7, "-", 0}, // no bar that day
        {99, 5, "-", 0},          {1, 5, "600000", 0x200},  {2, 5, "浦发银行", 0x400},
        {872, 5, "-", 0},
    };
    for (const Case& c : cases) {
        // The odd starting value shows up a call that leaves the style unset, even in the rows
        // that expect 0.
        uint32_t style = 77;
        float value = 0;
        EXPECT_EQ(FormatFieldTextFromBars(*sec, c.field, &value, &style, true, Day(c.day), 0, bars, nullptr), c.text)
            << c.field << " " << c.day;
        EXPECT_EQ(style, c.style) << c.field << " " << c.day;
    }
    // Both output pointers may be null, and an empty bar list gives the dash instead of reading a
    // bar.
    EXPECT_EQ(FormatFieldTextFromBars(*sec, 16, nullptr, nullptr, true, Day(5), 0, {}, nullptr), "-");
}

// The range covers the bars of the 4th and 5th only. Field 65 is the highest high less the lowest
// low, 12.5 - 9.5 = 3, and field 43 sets that against the low: 3 / 9.5 = 31.58%. Volumes and
// amounts are summed, and field 66 is the share of the index's amount, 3 million / 20 million =
// 15%.
TEST_F(FieldTextTest, RangeTexts)
{
    // The bar of the 7th has the lowest low, 8, so a range that ran one bar too far would show in
    // field 15 as well as in the close and the sums.
    const std::vector<SHisData> bars = {Bar(4, 10, 100, 1e6f, 10.5f, 9.5f), Bar(5, 12, 200, 2e6f, 12.5f, 11),
                                        Bar(7, 9, 300, 3e6f, 9.5f, 8)};
    const std::vector<SHisData> index = {Bar(4, 1, 0, 1e7f), Bar(5, 1, 0, 1e7f), Bar(7, 1, 0, 1e7f)};
    struct Case {
        uint32_t field;
        const char* text;
    };
    // From the 3rd (snaps to the 4th) to the 6th (snaps to the 5th).
    const Case cases[] = {{12, "10.00"}, {16, "12.00"}, {14, "12.50"}, {15, "9.50"},  {41, "2.00"},
                          {42, "20.00%"}, {65, "3.00"}, {43, "31.58%"}, {17, "300"},  {18, "300万"},
                          {66, "15.00%"}, {99, "-"}};
    for (const Case& c : cases)
        EXPECT_EQ(FormatFieldTextFromBars(*sec, c.field, nullptr, nullptr, false, Day(3), Day(6), bars, &index),
                  c.text)
            << c.field;
    // The range starts after the last bar, so there is nothing to snap to and the text is a dash.
    EXPECT_EQ(FormatFieldTextFromBars(*sec, 16, nullptr, nullptr, false, Day(8), Day(9), bars, &index), "-");
    // Without index bars there is no total to divide by, and the share is given as 0.00% and not
    // as a dash.
    EXPECT_EQ(FormatFieldTextFromBars(*sec, 66, nullptr, nullptr, false, Day(3), Day(6), bars, nullptr), "0.00%");
}

TEST_F(FieldTextTest, FinanceTexts)
{
    sec->Finance()[0] = DateBits(2007, 9, 30); // 报告期
    sec->Finance()[2] = 0.3f;                  // 每股收益
    sec->Finance()[4] = 12.5f;                 // 净资产收益率 (455)
    sec->Capital()[0] = DateBits(2008, 1, 2);
    // A float this large moves in steps of 8, so the value is stored as 123456792, which is the
    // text expected for field 413.
    sec->Capital()[2] = 123456789.0f;
    struct Case {
        uint32_t field;
        bool zero;
        const char* text;
    };
    const Case cases[] = {
        {451, false, "2007/09/30三季报"}, {451, true, "2007/09/30"}, {453, false, "0.300"},
        {455, false, "12.500%"},          {455, true, "12.500"},     {454, false, "-"},
        {454, true, "0.000"},             {411, false, "2008/01/02"}, {413, false, "123456792"},
        {412, false, "-"},                {412, true, "0.000"},       {600, false, "-"},
        {1, false, "600000"},             {511, false, ""},           {513, false, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GetFinanceFieldText(*sec, c.field, nullptr, c.zero), c.text) << c.field << " " << c.zero;
    std::string out;
    EXPECT_FALSE(FormatFinanceFieldText(*sec, out, 900, nullptr, nullptr, true));
    // The return value alone does not tell whether text was written: for 590 the call returns
    // false and still leaves 0.000 in the string.
    EXPECT_FALSE(FormatFinanceFieldText(*sec, out, 590, nullptr, nullptr, true));
    EXPECT_EQ(out, "0.000");

    std::vector<SShareStructureRow> rows;
    GetShareStructureRows(*sec, rows);
    // Two leading rows, 16 of share capital and 34 of finance make 52. The finance rows run from
    // 451 to 484, which is why the last one is 484. The size is asserted first because the checks
    // below index the rows.
    ASSERT_EQ(rows.size(), 2u + 16u + 34u);
    EXPECT_EQ(rows[0].fieldId, 411);
    EXPECT_EQ(rows[1].fieldId, 57);
    EXPECT_EQ(rows[2].fieldId, 412);
    EXPECT_EQ(rows.back().fieldId, 484);
}

// The earnings so far are stretched to a full year by the quarter of the report date: 0.3 by the
// end of September becomes 0.3 / 3 * 4 = 0.4, and 12 / 0.4 = 30. By the end of March it is 1.2 and
// the ratio 10. A date that is no quarter end, such as May 31, gives 0, and so do zero or negative
// earnings.
TEST_F(FieldTextTest, DynamicPE)
{
    struct Case {
        int month, day;
        float eps;
        float pe;
    };
    const Case cases[] = {{9, 30, 0.3f, 30.0f}, {3, 31, 0.3f, 10.0f}, {6, 30, 0.3f, 20.0f},
                          {12, 31, 0.3f, 40.0f}, {5, 31, 0.3f, 0.0f},  {12, 31, -0.3f, 0.0f}, {12, 31, 0.0f, 0.0f}};
    ASSERT_TRUE(sec->HasRealData());
    sec->SetRealFieldAt(REAL_PREVCLOSE, 12);
    sec->SetRealFieldAt(REAL_LAST, 12);
    // All the expected ratios rest on a price of 12, so the test stops here if the two fields set
    // above do not produce it.
    ASSERT_FLOAT_EQ(sec->GetCurrentPrice(), 12);
    for (const Case& c : cases) {
        sec->Finance()[0] = DateBits(2007, c.month, c.day);
        sec->Finance()[2] = c.eps;
        EXPECT_NEAR(GetDynamicPE(*sec), c.pe, 1e-3) << c.month << " " << c.eps;
    }
    // The loop ends with earnings of 0, so the ratio is 0 here, and field 512 then shows an empty
    // text, neither 0.00 nor a dash.
    EXPECT_EQ(GetFinanceFieldText(*sec, 512, nullptr, false), "");
    sec->Finance()[0] = DateBits(2007, 9, 30);
    sec->Finance()[2] = 0.3f;
    EXPECT_EQ(GetFinanceFieldText(*sec, 512, nullptr, false), "30.00");
}

// Stands in for the services that the field texts ask for definitions, bars and settings. The
// public members are the knobs: a test sets dayBars, alternate and days, and reads lastLength
// afterwards.
class FakeServices : public IFieldTextServices {
public:
    bool FindFieldDef(uint32_t id, SFieldDefInfo& info) override
    {
        info = {};
        if (id >= 451 && id <= 484) {
            info.group = FIELDGROUP_FINANCE;
            // Field 470 alone is marked as a whole number, which lets the test tell that the
            // format came from this definition.
            info.format = id == 470 ? FIELDFORMAT_WHOLE : 0;
            return true;
        }
        return false;
    }
    void GetRealCell(CSecurities&, uint32_t, std::string& text, uint32_t&, float&) override { text = "cell"; }
    // Copies the bars into the caller's vector and reports success only if there are any, so an
    // empty dayBars plays a failed load.
    bool LoadDayBars(CSecurities&, std::vector<SHisData>& bars) override { return !(bars = dayBars).empty(); }
    bool FillDayBars(CSecurities&, std::vector<SHisData>& bars) override { return !(bars = dayBars).empty(); }
    bool IsAlternateExRightsAdjust() override { return alternate; }
    bool BuildAlternateDayBars(CSecurities&, std::vector<SHisData>& bars) override
    {
        return !(bars = dayBars).empty();
    }
    // The result is fixed and the points are ignored; what a test can check is that the value is
    // passed on and which length was asked for.
    double CalcVectorCandleSlope(const std::vector<double>&, const std::vector<double>&, int length) override
    {
        lastLength = length;
        return 0.75;
    }
    int GetMovingCostDays() override { return days; }
    std::vector<SHisData> dayBars;
    bool alternate = true;
    int lastLength = 0;
    int days = 2;
};

// The estimate is a sum of recent volumes, used only while the capital data has no float shares.
// The steps build on one another: each changes the services, the capital or the slope state that
// the next one starts from.
TEST_F(FieldTextTest, FloatSharesEstimateAndSlope)
{
    FakeServices services;
    SetFieldTextServices(&services);
    services.dayBars = {Bar(4, 1, 100), Bar(5, 1, 200), Bar(6, 1, 300)};
    bool known = true;
    EXPECT_FLOAT_EQ(GetFloatSharesOrEstimate(*sec, nullptr, false, &known), 5.0f); // last 2 volumes x 0.01
    EXPECT_FALSE(known);
    // With the third argument true no estimate is made, and missing float shares stay 0.
    EXPECT_FLOAT_EQ(GetFloatSharesOrEstimate(*sec, nullptr, true), 0.0f);
    services.days = -1; // 100 days
    // Only three bars exist, so the 100 days take them all: (100 + 200 + 300) * 0.01 = 6.
    EXPECT_FLOAT_EQ(GetFloatSharesOrEstimate(*sec, nullptr, false), 6.0f);
    const std::vector<SHisData> none;
    // Bars handed in take the place of those from the services, even when they are empty; with no
    // volume to sum, the result is the fixed 5000.
    EXPECT_FLOAT_EQ(GetFloatSharesOrEstimate(*sec, &none, false), 5000.0f);
    sec->Capital()[2] = 1e6f;
    EXPECT_FLOAT_EQ(GetFloatSharesOrEstimate(*sec, nullptr, false, &known), sec->GetFloatShares());
    EXPECT_TRUE(known);
    // Takes the real figure away again, so that the lots below have to be estimated once more.
    sec->Capital()[2] = 0;

    // These pointers lead into services.dayBars and are valid only until the vector is assigned
    // anew for the slope checks.
    std::vector<const SHisData*> ptrs;
    for (const SHisData& b : services.dayBars)
        ptrs.push_back(&b);
    known = true;
    // The services still say -1 days, which would sum all three bars to 6. The result of 5 shows
    // that the span comes from the arguments.
    EXPECT_FLOAT_EQ(GetFloatLotsOrEstimate(*sec, false, ptrs, 3, 2, &known), 5.0f);
    EXPECT_FALSE(known);
    EXPECT_FLOAT_EQ(GetFloatLotsOrEstimate(*sec, false, {}, 3, 2), 5000.0f);

    // Slope: 99 bars give 0 and true; 100 bars ask the vector candle computation.
    services.dayBars.assign(99, Bar(4, 1));
    EXPECT_TRUE(CalcSlope(*sec, true, false, false));
    EXPECT_EQ(sec->m_dSlope, 0);
    EXPECT_EQ(sec->m_dwSlopeState, 0u);
    services.dayBars.assign(100, Bar(4, 1));
    EXPECT_TRUE(CalcSlope(*sec, true, true, false));
    EXPECT_DOUBLE_EQ(sec->m_dSlope, 0.75);
    EXPECT_EQ(sec->m_dwSlopeState, 1u);
    EXPECT_EQ(services.lastLength, 57);
    SetSlope(*sec, 2.0, 2);
    EXPECT_TRUE(CalcSlope(*sec, true, false, false)); // set by hand: kept
    EXPECT_DOUBLE_EQ(sec->m_dSlope, 2.0);
    // A negative slope given with state 2 takes the hand-set mark away again, and the state
    // returns to 0.
    SetSlope(*sec, -1, 2);
    EXPECT_EQ(sec->m_dwSlopeState, 0u);
    // The slope needs the alternating adjustment; without it the calculation fails and tells the
    // user once to switch that on.
    services.alternate = false;
    ScriptedMessageBoxes boxes;
    EXPECT_FALSE(CalcSlope(*sec, true, true, true));
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_EQ(boxes.Shown()[0].text, "请设置除权状态为交替复权");

    // The catalogue's whole-number flag and day bars through the services.
    sec->Finance()[19] = 1234.5f; // 470
    EXPECT_EQ(GetFinanceFieldText(*sec, 470, nullptr, false), "1234");
    services.dayBars = {Bar(4, 10.0f), Bar(5, 11.0f)};
    EXPECT_EQ(FormatFieldText(*sec, 16, nullptr, nullptr, true, Day(5), 0), "11.00");
    // The services object is local to this test, so the registered pointer must be cleared before
    // it goes out of scope.
    SetFieldTextServices(nullptr);
}

// The name decides, by its beginning: ST, *ST, PT, or an S followed by a space. An S directly
// before the name, as in the last row, does not count.
TEST_F(FieldTextTest, SpecialTreatmentAndBlockColour)
{
    struct Case {
        const char* name;
        bool st;
    };
    for (const Case& c : {Case{"ST浦发", true}, Case{"*ST金泰", true}, Case{"S 前锋", true}, Case{"PT水仙", true},
                          Case{"浦发银行", false}, Case{"S前锋", false}}) {
        CSecurities s(nullptr, "600000", c.name);
        EXPECT_EQ(IsSpecialTreatment(s), c.st) << c.name;
    }

    TempDir dir;
    CSecBlockManager m(&list, dir.Path() + "/");
    list.SetBlockHooks(&m);
    m.Init();
    // GetBlockColor is given no manager and finds it through this global. The manager lives on the
    // stack here, so the global is cleared at the end of the test.
    CSecBlockManager::SetGlobal(&m);
    CSecBlock* b1 = m.FindBlock("自选股1");
    CSecBlock* b0 = m.FindBlock("自选股");
    b1->AddSecurity(sec, true);
    b0->AddSecurity(sec, true);
    m.GetColorSets()[0].color = 111;
    m.GetColorSets()[1].color = 222;
    EXPECT_EQ(GetBlockColor(*sec, nullptr), 111u); // the lower-numbered set
    // With b0 passed, the answer comes from the second set. Once that set is disabled the plain
    // grey is returned, with no falling back to the 111 of the first set.
    EXPECT_EQ(GetBlockColor(*sec, b0), 222u);
    m.GetColorSets()[1].enabled = 0;
    EXPECT_EQ(GetBlockColor(*sec, b0), 0x00C0C0C0u);
    CSecBlockManager::SetGlobal(nullptr);
}

} // namespace
