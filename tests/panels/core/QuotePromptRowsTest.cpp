// The quote prompt's rows for a minute of the intraday chart and for a
// K-line bar: the number forms, the rise colours, the tick statistics up to
// the minute's end, the futures rows, and the cursor index checked against
// the records.

#include "panels/QuotePromptRows.h"
#include "platform/core/ChinaTime.h"
#include "securities/TickData.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// The value row that follows a label, "" when there is no such label.
const SPromptRow* ValueOf(const std::vector<SPromptRow>& rows, const std::string& label)
{
    // Labels and their values lie in one flat vector, a value right behind its label. Writing the
    // bound as i + 1 keeps the last row from reading past the end and holds for an empty vector,
    // where size() - 1 would wrap. The step is one row, not two, because a bar's date takes rows 1
    // and 2 and so breaks the even pairing.
    for (size_t i = 0; i + 1 < rows.size(); ++i)
        if (rows[i].label == label)
            return &rows[i + 1];
    // A missing label gives a null pointer; the table loops catch it with ASSERT_TRUE before they
    // read the row.
    return nullptr;
}

// The four prices are equal and the time is fixed at 9:31, so two minutes made here differ only in
// price, average, volume and amount.
SChartMinuteItem Minute(float close, float average, float volume, float amount)
{
    SChartMinuteItem m;
    m.time = static_cast<uint32_t>(FromChinaTime(2026, 12, 16, 9, 31));
    m.open = m.high = m.low = m.close = close;
    m.average = average;
    m.volume = volume;
    m.amount = amount;
    return m;
}

TEST(QuotePromptRows, NumberForms)
{
    // The same number can read differently under each rule: 900000 stays in full as a Volume but
    // becomes 90万 as a MinuteAmount. 1234567 / 10000 = 123.46 gives 123万, and 900 as a BarAmount
    // is 0.09 of a 万 and shows as 0万. The 亿 form has two decimals at 25.00 and none at 200.
    struct {
        double v;
        EPromptVolume rule;
        const char* text;
    } volumes[] = {
        {1234567, EPromptVolume::Volume, "123万"},
        {2500000000.0, EPromptVolume::Volume, "25.00亿"},
        {20000000000.0, EPromptVolume::Volume, "200亿"},
        {900000, EPromptVolume::Volume, "900000"},
        {900000, EPromptVolume::MinuteAmount, "90万"},
        {90000, EPromptVolume::MinuteAmount, "90000"},
        {900, EPromptVolume::BarAmount, "0万"},
    };
    for (const auto& c : volumes)
        EXPECT_EQ(PromptVolumeText(c.v, c.rule), c.text) << c.v;
    // Large prices give up decimals whatever the caller asks for: five digits before the point
    // leave none, four leave one. The requested count shows in the 10.5 cases.
    struct {
        double v;
        int decimals;
        const char* text;
    } prices[] = {{12345.6, 2, "12346"}, {1234.56, 2, "1234.6"}, {10.5, 2, "10.50"}, {10.5, 3, "10.500"}};
    for (const auto& c : prices)
        EXPECT_EQ(PromptPriceText(c.v, c.decimals), c.text) << c.v;
    // The colour depends on the first value against the second: 9 above, 10 equal, 11 below. The
    // row tables further down expect these same numbers.
    EXPECT_EQ(PromptRiseColour(1, 0), 9);
    EXPECT_EQ(PromptRiseColour(0, 0), 10);
    EXPECT_EQ(PromptRiseColour(-1, 0), 11);
}

TEST(QuotePromptRows, TicksToTheMinutesEnd)
{
    std::vector<std::unique_ptr<STickData>> owned;
    std::vector<STickData*> ticks;
    const float prices[] = {10.00f, 10.01f, 10.01f, 10.00f, 10.05f};
    float cumulative = 0;
    for (int i = 0; i < 5; ++i) {
        auto t = std::make_unique<STickData>();
        *t = STickData{};
        // The seconds run 0, 10, 20, 30 and then 10 * 4 + 30 = 70, which carries the fifth tick
        // past the 9:31 bound.
        t->time = static_cast<uint32_t>(FromChinaTime(2026, 12, 16, 9, 30, 10 * i + (i == 4 ? 30 : 0)));
        // Ticks store the day's running volume: 100, 300, 600, 1000, 1500. The own volumes are
        // therefore 100, 200, 300, 400 and 500.
        cumulative += 100.0f * (i + 1);
        t->price = prices[i];
        t->volume = cumulative;
        // The raw pointer is taken before the move. Moving the unique_ptr hands over the same heap
        // object, so the address in ticks stays valid as long as owned lives.
        ticks.push_back(t.get());
        owned.push_back(std::move(t));
    }
    // The fifth tick lies at the end of 9:31 and no longer counts.
    const uint32_t end = static_cast<uint32_t>(FromChinaTime(2026, 12, 16, 9, 31));
    const SPromptTickStats s = PromptTickStats(ticks, end);
    EXPECT_EQ(s.count, 4);
    // The rise to 10.01 puts the second tick's 200 in outer, and the fall back to 10.00 puts the
    // fourth tick's 400 in inner. The first tick and the unchanged third go to neither side, so
    // outer and inner add up to less than the total of 1000.
    EXPECT_DOUBLE_EQ(s.outer, 200);
    EXPECT_DOUBLE_EQ(s.inner, 400);
    EXPECT_DOUBLE_EQ(s.total, 1000);
    // No tick lies before time 0, so the count is zero even though the list is not empty.
    EXPECT_EQ(PromptTickStats(ticks, 0).count, 0);
}

TEST(QuotePromptRows, AStockMinute)
{
    const SChartMinuteItem m = Minute(10.50f, 10.20f, 1234567, 12345678);
    SPromptMinuteFacts f;
    // The facts hold the minute by pointer, so m has to outlive each call that uses f.
    f.minute = &m;
    f.previousClose = 10.00f;
    f.endTime = static_cast<uint32_t>(FromChinaTime(2026, 12, 16, 9, 31));
    f.ticks.count = 4;
    f.ticks.inner = 400;
    f.ticks.outer = 200;
    f.ticks.total = 1000;
    f.floatShares = 100000;
    const std::vector<SPromptRow> rows = MinutePromptRows(f);
    // 22 rows are 11 label and value pairs, and the table below names all 11. A new prompt row has
    // to change both.
    ASSERT_EQ(rows.size(), 22u);
    struct {
        const char* label;
        const char* value;
        int colour;
    } expected[] = {
        {"时 间", "09:31", 13},  {"价 格", "10.50", 9}, {"均 价", "10.20", 9}, {"涨 跌", "0.50", 9},
        {"涨 幅", "+5.00%", 9},  {"成交量", "123万", 13}, {"成交额", "1235万", 13}, {"换 手", "0.01%", 11},
        {"笔 数", "4", 10},      {"内 盘", "400", 10},  {"外 盘", "200", 10},
    };
    // Against the close of 10.00 the price of 10.50 gives 0.50 and +5.00%, both in the rise colour
    // 9. The amount of 12345678 is 1234.57万 and rounds to 1235万.
    for (const auto& e : expected) {
        const SPromptRow* v = ValueOf(rows, e.label);
        ASSERT_TRUE(v) << e.label;
        EXPECT_EQ(v->value, e.value) << e.label;
        EXPECT_EQ(v->colour, e.colour) << e.label;
    }
    // No previous close: no change.
    f.previousClose = 0;
    // ValueOf points into the temporary row vector, which lives until the end of this full
    // expression. Storing that pointer for a later statement would leave it dangling.
    EXPECT_EQ(ValueOf(MinutePromptRows(f), "涨 幅")->value, "+0.00%");
}

TEST(QuotePromptRows, AFuturesMinuteHasNineRows)
{
    const SChartMinuteItem before = Minute(3500, 3500, 10, 2000);
    // For futures the amount field carries the open interest: 2030 is shown as 持仓量, and 2030 -
    // 2000 against the minute before gives the 30 of 增  仓.
    const SChartMinuteItem m = Minute(3510, 3505, 20, 2030);
    SPromptMinuteFacts f;
    f.minute = &m;
    f.previous = &before;
    f.previousClose = 3490;
    f.futures = true;
    f.decimals = 0;
    const std::vector<SPromptRow> rows = MinutePromptRows(f);
    // Nine label and value pairs, two fewer than for a stock.
    ASSERT_EQ(rows.size(), 18u);
    EXPECT_EQ(ValueOf(rows, "持仓量")->value, "2030");
    EXPECT_EQ(ValueOf(rows, "增  仓")->value, "30");
    // The last pair is checked by index because its value is an empty string: the label stays
    // although there is nothing to show beside it.
    EXPECT_EQ(rows[16].label, "结算价");
    EXPECT_EQ(rows[17].value, "");
    // Without a minute before, the increase is 0 and not the whole open interest of 2030.
    f.previous = nullptr;
    EXPECT_EQ(ValueOf(MinutePromptRows(f), "增  仓")->value, "0");
}

TEST(QuotePromptRows, BarsAgainstTheBarBefore)
{
    SChartDataList list;
    list.SetCycle(8);
    // Each bar lists time, open, high, low, close, volume and amount in that order.
    list.AssignBars({{static_cast<uint32_t>(FromChinaTime(2026, 12, 15)), 10, 11, 9, 10, 1000, 10000},
                     {static_cast<uint32_t>(FromChinaTime(2026, 12, 16)), 10.5f, 10.8f, 9.5f, 10.5f, 2000, 21000}});
    const SChartBarItem *bar = nullptr, *previous = nullptr;
    // Bar 0 compares with itself: all flat.
    ASSERT_TRUE(PromptBarRecords(list, 0, &bar, &previous));
    SPromptBarFacts f;
    f.bar = bar;
    f.previous = previous;
    f.cursorValue = 10;
    f.floatLots = 100000;
    std::vector<SPromptRow> rows = BarPromptRows(f);
    EXPECT_EQ(rows[1].value, "2026");
    EXPECT_EQ(rows[2].value, "12/15");
    // The blank at the start of one label is part of its text; ValueOf compares exactly and would
    // not find the label without it.
    for (const char* label : {"开盘价", " 最高价", "最低价", "收盘价"})
        EXPECT_EQ(ValueOf(rows, label)->colour, 10) << label;
    // Bar 1: up against bar 0.
    ASSERT_TRUE(PromptBarRecords(list, 1, &bar, &previous));
    f.bar = bar;
    f.previous = previous;
    // The facts are reused, so the first-bar flag has to be cleared along with the change of both
    // bar pointers.
    f.first = false;
    rows = BarPromptRows(f);
    // Each price is coloured against the same price of the bar before: the high of 10.80 lies
    // under 11 and gets 11, while the low of 9.50 lies over 9 and gets 9. The amplitude is (10.8 -
    // 9.5) / 10 = 13.00%, and the turnover is 2000 / 100000 = 2.00%.
    struct {
        const char* label;
        const char* value;
        int colour;
    } expected[] = {
        {"开盘价", "10.50", 9}, {" 最高价", "10.80", 11}, {"最低价", "9.50", 9},  {"收盘价", "10.50", 9},
        {"涨 跌", "0.50", 9},   {"涨跌幅", "5.00%", 9},   {"振 幅", "13.00%", 10}, {"换手率", "2.00%", 10},
        {"成交额", "2万", 13},
    };
    for (const auto& e : expected) {
        const SPromptRow* v = ValueOf(rows, e.label);
        ASSERT_TRUE(v) << e.label;
        EXPECT_EQ(v->value, e.value) << e.label;
        EXPECT_EQ(v->colour, e.colour) << e.label;
    }
}

TEST(QuotePromptRows, ACursorOutsideTheRecordsShowsNothing)
{
    SChartDataList list;
    list.SetCycle(8);
    list.AssignBars({SHisData{100, 1, 1, 1, 1, 1, 1}});
    const SChartBarItem *bar = nullptr, *previous = nullptr;
    const SChartMinuteItem *minute = nullptr, *before = nullptr;
    // With one bar only index 0 is valid. The cases try the index before it, the one equal to the
    // size, and one far beyond.
    for (int index : {-1, 1, 5})
        EXPECT_FALSE(PromptBarRecords(list, index, &bar, &previous)) << index;
    // A K-line list has no minutes.
    EXPECT_FALSE(PromptMinuteRecords(list, 0, &minute, &before));
}

} // namespace
