// The evaluation charts' figures: the histogram's half range and buckets,
// the cumulative profit per day against pandas and numpy, the 1 January
// marks of 3- and 6-year tests and the info line's texts.

#include "tradesystest/TradeEstChart.h"

#include "platform/core/ChinaTime.h"
#include "platform/core/File.h"
#include "platform/text/Format.h"
#include "tests/support/PythonCheck.h"
#include "tests/support/TempDir.h"
#include "tradesystest/TradeKind.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace {

uint32_t Day(int y, int m, int d) { return uint32_t(FromChinaTime(y, m, d, 15)); }

// An opening and its close, the close at the return given.
void RoundTrip(std::vector<STradeRecord>& trades, uint32_t open, uint32_t close, float returnPercent)
{
    // Both sides trade at 10, so only the profit field carries the return: 23.4 % of 10 * 100
    // gives 234. The close has negative shares.
    const float price = 10, shares = 100;
    trades.push_back({0, nullptr, TRADE_LONG_BUY, open, price, shares, 0});
    trades.push_back({0, nullptr, TRADE_LONG_SELL, close, price, -shares, price * shares * returnPercent / 100});
}

TEST(TradeEstChart, TheHistogramsHalfRangeAndBuckets)
{
    std::vector<STradeRecord> trades;
    RoundTrip(trades, Day(2010, 3, 1), Day(2010, 3, 5), 23.4f);
    RoundTrip(trades, Day(2010, 4, 1), Day(2010, 4, 5), -23.4f);
    RoundTrip(trades, Day(2010, 5, 1), Day(2010, 5, 5), 0.5f);
    const STradeEstChart c = PrepareTradeEstChart(trades, 3, 100000, Day(2010, 1, 4), Day(2010, 12, 31));
    // 23.4 goes up to the next ten, 30, and the buckets are one percent wide from -30 to 30, hence
    // 60. A return lands at its whole part plus 30: -23 in 7, 23 in 53 and 0.5 in 30.
    EXPECT_EQ(c.halfRange, 30);
    ASSERT_EQ(c.histogram.size(), 60u);
    EXPECT_EQ(c.histogram[7], 1) << "-23.4 % truncates to -23";
    EXPECT_EQ(c.histogram[53], 1);
    EXPECT_EQ(c.histogram[30], 1);
    // Each bucket in use holds a single trade here, so the 20 expected is not the plain highest
    // count.
    EXPECT_EQ(c.largestBucket, 20);
    EXPECT_EQ(c.returns.size(), 3u) << "openings have no return";
}

TEST(TradeEstChart, CumulativeProfitAndHistogramAgreeWithPandas)
{
    TempDir dir;
    // A fixed seed, so a failure comes back with the same trades.
    std::mt19937 random(11);
    std::uniform_int_distribution<int> days(0, 3 * 365);
    std::normal_distribution<float> change(0.5f, 8.0f);
    const uint32_t start = Day(2012, 1, 4), end = Day(2014, 12, 31);
    std::vector<STradeRecord> trades;
    for (int i = 0; i < 300; ++i) {
        const uint32_t open = start + uint32_t(days(random)) * 86400u;
        trades.push_back({0, nullptr, TRADE_LONG_BUY, open, 10, 100, 0});
        // The two kinds of close alternate, so both must count as closes. The profit is figured on
        // the opening amount, 10 * 100, whereas price and shares of the close give 1050.
        trades.push_back({0, nullptr, i % 2 ? TRADE_LONG_SELL : TRADE_LONG_CLOSE_MAX_LOSS, open + 3 * 86400u, 10.5f, -100,
                          10 * 100 * change(random) / 100});
    }
    // One close past the end belongs to the last day.
    trades.push_back({0, nullptr, TRADE_LONG_SELL, end + 5 * 86400u, 10, -50, 120});
    // The loop makes the trades in random date order. The stable sort puts them in time order and
    // keeps records of the same time as they were added.
    std::stable_sort(trades.begin(), trades.end(), [](const STradeRecord& a, const STradeRecord& b) { return a.time < b.time; });
    // 301 is the number of closes: 300 from the loop and the late one.
    const STradeEstChart c = PrepareTradeEstChart(trades, 301, 100000, start, end);
    // Nine significant digits bring a float back exactly, so the script starts from the same
    // figures as the chart.
    std::string csv = "time,kind,price,shares,profit\n";
    for (const STradeRecord& t : trades)
        csv += Format("%u,%u,%.9g,%.9g,%.9g\n", t.time, t.kind, double(t.price), double(t.shares), double(t.profit));
    const std::string file = dir.File("trades.csv");
    ASSERT_TRUE(WriteFileAtomically(file, csv));
    std::string json = Format("{\"start\":%u,\"end\":%u,\"halfRange\":%d,\"cumulative\":[", start, end, c.halfRange);
    for (size_t i = 0; i < c.cumulative.size(); ++i)
        json += Format("%s%.9g", i ? "," : "", double(c.cumulative[i]));
    json += "],\"histogram\":[";
    for (size_t i = 0; i < c.histogram.size(); ++i)
        json += Format("%s%d", i ? "," : "", c.histogram[i]);
    json += "]}";
    // The script gets the trades as a file and the chart's results as JSON, and its exit code is
    // the verdict.
    const pycheck::Result r =
        pycheck::Run(std::string(MORAINE_SOURCE_DIR) + "/tests/tradesystest/est_chart_check.py", file, json);
    EXPECT_EQ(r.exitCode, 0) << r.output;
}

TEST(TradeEstChart, YearMarksAreDatesUpToFourYearsAndYearsBeyond)
{
    struct SCase {
        const char* what;
        uint32_t start, end;
        std::vector<std::string> labels;
    };
    // A mark falls on each 1 January inside the range: March 2010 to February 2013 holds three,
    // March 2008 to February 2014 six, and March to September 2010 none.
    const SCase cases[] = {
        {"3 years", Day(2010, 3, 1), Day(2013, 2, 1), {"2011/01/01", "2012/01/01", "2013/01/01"}},
        {"6 years", Day(2008, 3, 1), Day(2014, 2, 1), {"2009", "2010", "2011", "2012", "2013", "2014"}},
        {"within a year", Day(2010, 3, 1), Day(2010, 9, 1), {}},
    };
    for (const SCase& c : cases) {
        const STradeEstChart chart = PrepareTradeEstChart({}, 0, 100000, c.start, c.end);
        std::vector<std::string> labels;
        for (const STradeEstYearMark& m : TradeEstYearMarks(chart))
            labels.push_back(m.label);
        EXPECT_EQ(labels, c.labels) << c.what;
    }
}

TEST(TradeEstChart, TheInfoLineByModeAndColumn)
{
    std::vector<STradeRecord> trades;
    // On 1000 a trade, these returns are profits of 120, -40 and 60.
    RoundTrip(trades, Day(2010, 3, 1), Day(2010, 3, 5), 12.0f);
    RoundTrip(trades, Day(2010, 6, 1), Day(2010, 6, 5), -4.0f);
    RoundTrip(trades, Day(2011, 3, 1), Day(2011, 3, 3), 6.0f);
    const uint32_t start = Day(2010, 1, 4), end = Day(2011, 12, 30);
    const STradeEstChart c = PrepareTradeEstChart(trades, 3, 10000, start, end);
    const STradeEstChart none = PrepareTradeEstChart({}, 0, 10000, start, end);
    // In the returns and profit modes the column is a period's number, found here from a date in
    // it.
    const int march2010 = TradeEstPeriodOf(c, Day(2010, 3, 10));
    const int march2011 = TradeEstPeriodOf(c, Day(2011, 3, 10));
    struct SCase {
        const STradeEstChart* chart;
        int mode, column;
        std::string text;
        COLORREF colour;
    };
    // The distribution cases may point anywhere in a group of ten buckets: -4 % lies in bucket 16,
    // and column 12 names the same group, 10 to 19. Column -1 stands for no column and gives the
    // prompt, while a chart without trades says there is nothing to show.
    const SCase cases[] = {
        {&c, TRADE_EST_RETURNS, -1, "移动鼠标查看详情", RGB(0, 0, 255)},
        {&none, TRADE_EST_PROFIT, 5, "无相关详情信息", RGB(0, 0, 255)},
        {&c, TRADE_EST_RETURNS, march2010, "2010年交易2次, 盈亏比1/1, 胜率:50.00%", RGB(0, 0, 255)},
        {&c, TRADE_EST_RETURNS, march2011, "2011年交易1次, 盈亏比1/0, 胜率:100.00%", RGB(0, 0, 255)},
        // The histogram of half range 20: buckets 30..39 hold +12 %.
        {&c, TRADE_EST_DISTRIBUTION, 34, "收益分布在[10% - 20%]之间的交易共1次", kTradeEstUpColour},
        {&c, TRADE_EST_DISTRIBUTION, 12, "收益分布在[-10% - 0%]之间的交易共1次", kTradeEstDownColour},
        // 2010: 10000 to 10000 + 120 - 40; 2011: + 60 more.
        {&c, TRADE_EST_PROFIT, march2010, "2010年收益为:(10080 - 10000) = 80,收益率:0.80%", kTradeEstUpColour},
        {&c, TRADE_EST_PROFIT, march2011, "2011年收益为:(10140 - 10080) = 60,收益率:0.60%", kTradeEstUpColour},
    };
    for (const SCase& k : cases) {
        const STradeEstInfo info = TradeEstInfoLine(*k.chart, k.mode, k.column);
        EXPECT_EQ(info.text, k.text) << k.mode << " " << k.column;
        EXPECT_EQ(info.colour, k.colour) << k.text;
    }
}

} // namespace
