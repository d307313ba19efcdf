// Edge cases of the library entries: argument shapes, parameters at and past
// their limits, series that end or start where the windows reach, and the
// bar, calendar and ex-rights functions on small hand-made bars.

#include "formula/functions/FncIds.h"
#include "formula/functions/FncImpl.h"

#include "marketdata/BarList.h"
#include "platform/core/ChinaTime.h"
#include "securities/ExRightsData.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace {

// One call of the library on plain arrays.
struct Call {
    // The result starts as -777 on every bar, a value the tests never expect, so a bar the
    // function did not write shows up in a comparison.
    explicit Call(uint32_t id, int count) : result(size_t(count), -777.0f)
    {
        ctx.functionId = id;
        ctx.barCount = count;
        ctx.result = result.data();
    }
    // Copies the values, so a temporary vector may be passed. Arguments take their places in call
    // order, and returning the object lets a whole call be written as one chain.
    Call& Series(const std::vector<float>& v, int first = 0)
    {
        store.push_back(v);
        ctx.argValues[next] = nullptr; // set after the vector settles
        firsts.push_back(first);
        // Remembers which argument the stored series belongs to: Series, Number, Series gives the
        // slots 0 and 2.
        slots.push_back(next++);
        return *this;
    }
    Call& Number(float v)
    {
        numbers[next] = v;
        ctx.argValues[next] = &numbers[next];
        ++next;
        return *this;
    }
    int Run(FncShape shape)
    {
        // The data pointers of the series are filled in here, when no further push_back can move
        // the stored vectors.
        for (size_t k = 0; k < slots.size(); ++k) {
            ctx.argValues[slots[k]] = store[k].data();
            ctx.argFirstValid[slots[k]] = firsts[k];
        }
        // The answer is the first valid index of the result, or -1 when the call is refused or has
        // no value to give.
        return GetFncImpl().Dispatch(shape, ctx);
    }

    SFmlCalcContext ctx;
    std::vector<float> result;
    std::vector<std::vector<float>> store;
    std::vector<int> firsts, slots;
    // Indexed by argument position, not by the count of numbers, so a call can have at most five
    // arguments if a number is to be the last.
    float numbers[5] = {};
    int next = 0;
};

TEST(FunctionShapes, CallsOutsideTheShapeAreRefused)
{
    const std::vector<float> x = {1, 2, 3, 4, 5};
    // The accepted call that the refused ones below vary: a mean over 2 bars has its first full
    // window at index 1.
    EXPECT_EQ(Call(FNC_MA, 5).Series(x).Number(2).Run(FNC_SHAPE_SERIES_CONST), 1);
    // An argument beyond the shape, a missing one, a first valid index past the end.
    EXPECT_EQ(Call(FNC_MA, 5).Series(x).Number(2).Number(1).Run(FNC_SHAPE_SERIES_CONST), -1);
    EXPECT_EQ(Call(FNC_MA, 5).Series(x).Run(FNC_SHAPE_SERIES_CONST), -1);
    EXPECT_EQ(Call(FNC_MA, 5).Series(x, 5).Number(2).Run(FNC_SHAPE_SERIES_CONST), -1);
    EXPECT_EQ(Call(FNC_MA, 5).Series(x, -3).Number(2).Run(FNC_SHAPE_SERIES_CONST), -1);
    // An id the shape does not know.
    EXPECT_EQ(Call(FNC_EMA, 5).Series(x).Series(x).Run(FNC_SHAPE_SERIES_SERIES), -1);
    EXPECT_EQ(Call(FNC_HOD, 5).Series(x).Series(x).Run(FNC_SHAPE_SERIES_SERIES), -1);
    EXPECT_EQ(Call(0x4FFFF, 5).Series(x).Number(2).Run(FNC_SHAPE_SERIES_CONST), -1);
    // Kept in a named object because the context has to be changed between adding the arguments
    // and running.
    Call noResult(FNC_MA, 5);
    noResult.Series(x).Number(2);
    noResult.ctx.result = nullptr;
    EXPECT_EQ(noResult.Run(FNC_SHAPE_SERIES_CONST), -1);
}

// Each row runs on 8 bars and checks just the returned index. A mean from first valid index f over
// N bars starts at f + N - 1: f = 2 with N = 6 gives 7, the last bar, while N = 7 would give 8,
// past the data, and so -1.
TEST(FunctionParameters, PeriodsAndLimits)
{
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const std::vector<float> x = {1, 2, 3, 4, 5, 6, 7, 8};
    struct Case {
        const char* what;
        uint32_t id;
        std::vector<float> series;
        int first;
        // The rows agree with adding 0.5 and cutting the fraction towards zero: 4.95 becomes 5, -1
        // becomes 0 and -2 becomes -1. That is why SUM accepts -1 but refuses -2.
        float n;
        // First valid index, or -1. HHV accepts a window longer than the data and shortens it,
        // while HHVBARS and HOD refuse 9 on 8 bars.
        int expected;
    } cases[] = {
        {"MA 4.95 is 5", FNC_MA, x, 0, 4.95f, 4},
        {"MA N = count - f", FNC_MA, x, 2, 6, 7},
        {"MA N past the data", FNC_MA, x, 2, 7, -1},
        {"MA infinity outside the last window", FNC_MA, {inf, 1, 2, 3, 4, 5, 6, 7}, 0, 2, -1},
        {"MA NaN period", FNC_MA, x, 0, nan, -1},
        {"MA huge period", FNC_MA, x, 0, 1e30f, -1},
        {"EMA one valid value", FNC_EMA, x, 7, 3, -1},
        {"EMA negative", FNC_EMA, x, 0, -1, -1},
        {"WMA 0", FNC_WMA, x, 0, 0, -1},
        {"REF count - f", FNC_REF, x, 3, 5, -1},
        {"REF -0.5 is 0", FNC_REF, x, 3, -0.5f, 3},
        {"REFX -2 is -1", FNC_REFX, x, 0, -2, -1},
        {"SUM 0 is cumulative", FNC_SUM, x, 2, 0, 2},
        {"SUM -1 is 0", FNC_SUM, x, 2, -1, 2},
        {"SUM -2 is -1", FNC_SUM, x, 2, -2, -1},
        {"HHV -2", FNC_HHV, x, 0, -2, -1},
        {"HHV longer than the data", FNC_HHV, x, 0, 100, 0},
        {"HHVBARS longer than the data", FNC_HHVBARS, x, 0, 9, -1},
        {"HOD longer than the data", FNC_HOD, x, 0, 9, -1},
    };
    for (const Case& c : cases) {
        // A new object for each row, because Series and Number append to the arguments already
        // there.
        Call call(c.id, 8);
        EXPECT_EQ(call.Series(c.series, c.first).Number(c.n).Run(FNC_SHAPE_SERIES_CONST), c.expected) << c.what;
    }
    // A weight equal to the period is refused.
    EXPECT_EQ(Call(FNC_SMA, 8).Series(x).Number(5).Number(5).Run(FNC_SHAPE_SERIES_CONST_CONST), -1);
    // SMA needs no full window: it begins on the first valid bar of its input, 3, where a mean
    // over 5 bars would begin at 7.
    EXPECT_EQ(Call(FNC_SMA, 8).Series(x, 3).Number(5).Number(1).Run(FNC_SHAPE_SERIES_CONST_CONST), 3);
}

TEST(FunctionValues, SmallSeries)
{
    // Returns the values from the first valid index on, so the length of an expected list also
    // checks that index. A refused call gives an empty list.
    auto run = [](uint32_t id, const std::vector<float>& x, float n) {
        Call c(id, int(x.size()));
        int first = c.Series(x).Number(n).Run(FNC_SHAPE_SERIES_CONST);
        std::vector<float> out;
        for (size_t i = size_t(first < 0 ? x.size() : size_t(first)); i < x.size(); ++i)
            out.push_back(c.result[i]);
        return out;
    };
    // Early windows are shortened to the bars there are. The 5 at index 1 stays the highest up to
    // index 3 and leaves the window of 3 at index 4.
    EXPECT_EQ(run(FNC_HHV, {1, 5, 2, 2, 2}, 3), (std::vector<float>{1, 5, 5, 5, 2}));
    EXPECT_EQ(run(FNC_LLV, {5, 1, 4, 4, 4}, 3), (std::vector<float>{5, 1, 1, 1, 4}));
    // Three bars with a window of 3 give one value. Among equal highs the latest counts, so the
    // distance is 0 and not 2.
    EXPECT_EQ(run(FNC_HHVBARS, {4, 4, 4}, 3), (std::vector<float>{0}));
    // Equal values share a rank: the last 3 is still first from the top although another 3 stands
    // before it.
    EXPECT_EQ(run(FNC_HOD, {1, 3, 3}, 3), (std::vector<float>{1}));
    EXPECT_EQ(run(FNC_LOD, {3, 1, 1}, 3), (std::vector<float>{1}));
    // Looking 2 bars ahead stops at the last bar, so the final value 4 is repeated instead of the
    // series ending early.
    EXPECT_EQ(run(FNC_REFX, {1, 2, 3, 4}, 2), (std::vector<float>{3, 4, 4, 4}));
    EXPECT_EQ(run(FNC_EMA, {1, 2, 3}, 1), (std::vector<float>{1, 2, 3}));
    // A factor above 1 acts as 1, which returns the input itself.
    EXPECT_EQ(run(FNC_DMA, {1, 2, 3}, 1.5f), (std::vector<float>{1, 2, 3}));
    EXPECT_EQ(run(FNC_WMA, {10, 10, 10, 10}, 3), (std::vector<float>{10, 10}));
    EXPECT_EQ(run(FNC_MD, {10, 10, 10, 10}, 2), (std::vector<float>{10, 10, 10}));
    const std::vector<float> md = run(FNC_MD, {10, 10, 20}, 2);
    // A period of 2 on three bars starts at index 1, so md[1] is the last bar. The sum in brackets
    // is 2/3 and its square 0.4444444, which moves the value from 10 to about 14.444.
    ASSERT_EQ(md.size(), 2u);
    // V = 10, E = 1: sc = (0.602151 + 0.064516)^2.
    EXPECT_NEAR(md[1], 10 + 0.4444444f * 10, 1e-3);

    Call tma(FNC_TMA, 3);
    ASSERT_EQ(tma.Series({10, 10, 10}).Number(0.9f).Number(0.1f).Run(FNC_SHAPE_SERIES_CONST_CONST), 0);
    // There is no earlier value on the first bar, so it is 0.1 * 10 = 1 and not the input 10.
    EXPECT_FLOAT_EQ(tma.result[0], 1.0f);
    // 0.9 * 1 + 0.1 * 10 = 1.9.
    EXPECT_FLOAT_EQ(tma.result[1], 1.9f);
}

// Here the period is a series and each bar uses its own. In the SUM row a period of 0 gives 0,
// unlike the constant 0, which sums from the start; 1e30 on bar 3 is cut to the four bars there
// are, 1 + 2 + 3 + 4 = 10. In the REFX row -2 on bar 3 counts as -1 and reads the 3 of bar 2.
TEST(FunctionSeriesPeriods, IndexesAreClampedIntoTheData)
{
    const std::vector<float> x = {1, 2, 3, 4, 5, 6};
    struct Case {
        uint32_t id;
        std::vector<float> n;
        int first;
        std::vector<float> expected; // from the returned first valid index
    } cases[] = {
        {FNC_REF, {-1000, -1000, -1000, 1, 1, 1}, 0, {6, 6, 6, 3, 4, 5}},   // a negative distance stops at the last bar
        {FNC_REF, {1e30f, 0, 0, 0, 0, 0}, 1, {2, 3, 4, 5, 6}},
        {FNC_REFX, {-1000, 1, 1e30f, -2, 0, 5}, 0, {1, 3, 6, 3, 5, 6}},  // and a negative REFX at the first
        {FNC_SUM, {0, 2, -5, 1e30f, 2, 2}, 0, {0, 3, 0, 10, 9, 11}},
        // A period of 0 is one bar; a window past the data moves the first valid
        // index up by one and the bar gets the mean of what there is.
        {FNC_MA, {1, 0, 2, 3, 1e30f, 2}, 1, {2, 2.5f, 3, 3, 5.5f}},
    };
    for (const Case& c : cases) {
        Call call(c.id, 6);
        const int first = call.Series(x, 0).Series(c.n, 0).Run(FNC_SHAPE_SERIES_SERIES);
        ASSERT_EQ(first, c.first) << std::hex << c.id;
        // Bars before the first valid index are left out, so expected holds 6 - first values.
        std::vector<float> got(call.result.begin() + first, call.result.end());
        EXPECT_EQ(got, c.expected) << std::hex << c.id;
    }
}

TEST(FunctionValues, ConversionsOfAbsurdNumbers)
{
    // Far out of range the conversions still give the values their rules
    // give, with no integer overflow on the way: T0TOTIME of two billion
    // seconds is 555,555 hours; days past the year 9999 give 9999-12-31.
    const std::vector<float> x = {2.0e9f, -2.0e9f, 3.0e38f, std::numeric_limits<float>::quiet_NaN()};
    // The date results are (year - 1900) * 10000 + month * 100 + day: 80991231 is 9999-12-31 and
    // 700102 is 1970-01-02, the lower limit for large negative input. In T0TOTIME 3e38 gives the
    // same as 2e9, and the 2000 seconds left after 555,555 hours are 33 minutes 20 seconds.
    struct {
        uint32_t id;
        std::vector<float> expected;
    } cases[] = {
        {FNC_T0TOTIME, {5555553320.0f, -5555553320.0f, 5555553320.0f, -1.0f}},
        {FNC_D1970TODATE, {80991231.0f, 700102.0f, 80991231.0f, 700102.0f}},
        {FNC_DAYTODATE, {80991231.0f, 700102.0f, 80991231.0f, 901218.0f}},
    };
    for (const auto& c : cases) {
        Call call(c.id, 4);
        call.Series(x);
        // The NaN in the input does not move the first valid index; it gets a value of its own in
        // each row.
        ASSERT_EQ(call.Run(FNC_SHAPE_UNARY), 0) << c.id;
        for (size_t i = 0; i < x.size(); ++i)
            EXPECT_FLOAT_EQ(call.result[i], c.expected[i]) << c.id << " " << x[i];
    }
}

TEST(FunctionCounting, BarsLastWithoutATrueBar)
{
    Call c(FNC_BARSLAST, 4);
    EXPECT_EQ(c.Series({0, 0, 0, 0}).Run(FNC_SHAPE_UNARY), -1);
    // The zeros have replaced the -777 of the constructor: the function writes every bar even
    // though it returns -1.
    EXPECT_EQ(c.result, (std::vector<float>{0, 0, 0, 0}));
}

class FakeChart : public IFormulaOwner {
public:
    // Reports bars 1 to 2 as visible, both ends included, whatever the data.
    bool GetVisibleBarRange(int* first, int* last) const override
    {
        *first = 1;
        *last = 2;
        return true;
    }
};

TEST(FunctionCounting, VisibleRangeNeedsAChart)
{
    const std::vector<float> x = {9, 1, 3, 8};
    // Without an owner in the context there is no visible range, and the call is refused.
    EXPECT_EQ(Call(FNC_HHVALL, 4).Series(x).Run(FNC_SHAPE_UNARY), -1);
    FakeChart chart;
    Call c(FNC_HHVALL, 4);
    c.ctx.owner = &chart;
    ASSERT_EQ(c.Series(x).Run(FNC_SHAPE_UNARY), 0);
    // The highest of bars 1 and 2 is 3; the larger 9 and 8 lie outside the range. The one value is
    // written to every bar, visible or not.
    EXPECT_EQ(c.result, (std::vector<float>{3, 3, 3, 3}));
}

// ---- bars
std::unique_ptr<SHisDataList> Bars(const std::vector<std::pair<uint32_t, float>>& timeAndClose)
{
    auto list = std::make_unique<SHisDataList>();
    // Day bars by default; a test that needs another period sets it on the returned list.
    list->SetCycle(8);
    std::vector<SHisData> bars;
    // The bars keep the order of the argument; nothing is sorted here.
    for (auto [t, c] : timeAndClose) {
        SHisData b;
        b.time = t;
        // The open is fixed, so the close alone decides how a bar moved.
        b.open = 10;
        b.close = c;
        b.high = c + 1;
        b.low = 9;
        b.volume = 100;
        bars.push_back(b);
    }
    list->Assign(std::move(bars));
    return list;
}

struct BarCall : Call {
    BarCall(uint32_t id, SHisDataList& list) : Call(id, list.GetCount())
    {
        ctx.dataList = &list;
        ctx.bars = &list.m_arrRecords;
        // Read once, when the call is built, so a test that changes the cycle of the list needs a
        // new BarCall.
        ctx.period = list.m_wCycle;
    }
};

// Bars use the default of 15:00, while the ex-rights records pass hour 0, the start of the day.
uint32_t Day(int y, int m, int d, int h = 15, int min = 0) { return uint32_t(FromChinaTime(y, m, d, h, min, 0)); }

TEST(FunctionBars, CalendarAndFlags)
{
    auto day = Bars({{Day(2012, 5, 5), 11}, {Day(1970, 1, 2, 9, 30), 10}});
    BarCall date(FNC_DATE, *day);
    ASSERT_EQ(date.Run(FNC_SHAPE_BARS), 0);
    // (2012 - 1900) * 10000 + 5 * 100 + 5 = 1120505; a year before 2000 gives six digits, as in
    // the next check.
    EXPECT_FLOAT_EQ(date.result[0], 1120505);
    EXPECT_FLOAT_EQ(date.result[1], 700102);
    BarCall time(FNC_TIME, *day);
    ASSERT_EQ(time.Run(FNC_SHAPE_BARS), 0);
    EXPECT_FLOAT_EQ(time.result[1], 0); // day bars have no time of day
    // The same two bars are now read with another period, and the 09:30 of the second one appears
    // as 93000.
    day->SetCycle(4);
    BarCall minuteTime(FNC_TIME, *day);
    ASSERT_EQ(minuteTime.Run(FNC_SHAPE_BARS), 0);
    EXPECT_FLOAT_EQ(minuteTime.result[1], 93000);

    // Open 10, close 11: ISUP 0, ISDOWN 1, ISEQUAL 0.
    for (auto [id, expected] : {std::pair{FNC_ISUP, 0.0f}, {FNC_ISDOWN, 1.0f}, {FNC_ISEQUAL, 0.0f}}) {
        BarCall c(id, *day);
        ASSERT_EQ(c.Run(FNC_SHAPE_BARS), 0);
        EXPECT_FLOAT_EQ(c.result[0], expected) << std::hex << id;
    }
    BarCall pvi(FNC_PVI, *day); // volume never rises
    ASSERT_EQ(pvi.Run(FNC_SHAPE_BARS), 0);
    // Both bars have a volume of 100, so the index keeps its starting value of 1.
    EXPECT_EQ(pvi.result, (std::vector<float>{1, 1}));

    // Fewer bars than claimed: refused rather than read past the end.
    BarCall shortList(FNC_CLOSE, *day);
    // Claims three bars while the list has two. The result is enlarged as well, so that the bar
    // list is the one thing too short.
    shortList.ctx.barCount = 3;
    shortList.result.resize(3);
    // resize may move the storage, so the context needs the new address.
    shortList.ctx.result = shortList.result.data();
    EXPECT_EQ(shortList.Run(FNC_SHAPE_BARS), -1);

    Call t0(FNC_TIMETOT0, 1);
    ASSERT_EQ(t0.Series({93000}).Run(FNC_SHAPE_UNARY), 0);
    // 9 * 3600 + 30 * 60 = 34200 seconds; the call below turns them back into 93000.
    EXPECT_FLOAT_EQ(t0.result[0], 34200);
    Call back(FNC_T0TOTIME, 1);
    ASSERT_EQ(back.Series({34200}).Run(FNC_SHAPE_UNARY), 0);
    EXPECT_FLOAT_EQ(back.result[0], 93000);
}

// ---- ex-rights
class ExRights : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::vector<std::pair<uint32_t, float>> rows;
        // Ten days in a row with no weekend gap: bar i is March 2 + i with close 10 + i, so March
        // 4 is bar 2 and March 8 is bar 6.
        for (int i = 0; i < 10; ++i)
            rows.push_back({Day(2020, 3, 2 + i), 10.0f + float(i)});
        bars = Bars(rows);
    }
    BarCall Make(uint32_t id, float n)
    {
        BarCall c(id, *bars);
        c.ctx.exRights = &records;
        // The count is taken here, so a test has to fill records before it calls Make.
        c.ctx.exRightsCount = int(records.size());
        c.Number(n);
        return c;
    }
    std::unique_ptr<SHisDataList> bars;
    std::vector<SExRightsData> records;
};

TEST_F(ExRights, SplitData)
{
    records = {{Day(2020, 3, 4, 0), 0.5f, 0, 0, 0.2f}, {Day(2020, 3, 8, 0), 0, 0, 0, 0.3f}};
    // The number selects what is read from a record, and 5 is past the last choice.
    EXPECT_EQ(Make(FNC_SPLITDATA, 5).Run(FNC_SHAPE_EXRIGHTS), -1);
    BarCall marks = Make(FNC_SPLITDATA, 0);
    ASSERT_EQ(marks.Run(FNC_SHAPE_EXRIGHTS), 0);
    std::vector<float> expected(10, 0.0f);
    // The records are stamped 00:00 and the bars 15:00, so the times are never equal; the expected
    // bars come from the search of the list.
    const int first = bars->FindTime(records[0].time, false, 1);
    const int second = bars->FindTime(records[1].time, false, 1);
    ASSERT_GE(first, 0);
    ASSERT_GE(second, 0);
    expected[size_t(first)] = 1;
    expected[size_t(second)] = 1;
    EXPECT_EQ(marks.result, expected);
    // Choice 4 gives the last value of the record, here 0.3, on the bar of the event.
    BarCall cash = Make(FNC_SPLITDATA, 4);
    ASSERT_EQ(cash.Run(FNC_SHAPE_EXRIGHTS), 0);
    EXPECT_FLOAT_EQ(cash.result[size_t(second)], 0.3f);
}

TEST_F(ExRights, BarsSinceAndValueOfEarlierEvents)
{
    // Without split events SPLITBARS counts 1, 2, 3 ... from the first bar.
    records = {{Day(2020, 3, 4, 0), 0, 0, 0, 0.2f}};
    // The one record has a cash value and no share ratio, so it does not count as a split.
    BarCall none = Make(FNC_SPLITBARS, 0);
    ASSERT_EQ(none.Run(FNC_SHAPE_EXRIGHTS), 0);
    EXPECT_EQ(none.result, (std::vector<float>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));

    // Dividends on the third and seventh bars.
    records = {{Day(2020, 3, 4, 0), 0, 0, 0, 0.2f}, {Day(2020, 3, 8, 0), 0, 0, 0, 0.3f}};
    const int j0 = bars->FindTime(records[0].time, false, 0);
    const int j1 = bars->FindTime(records[1].time, false, 0);
    // Midnight of March 4 leads to the bar of the same day, not to the one before it.
    ASSERT_EQ(j0, 2);
    ASSERT_EQ(j1, 6);
    BarCall latest = Make(FNC_DIVIDEND, 0);
    ASSERT_EQ(latest.Run(FNC_SHAPE_EXRIGHTS), 0);
    // With 0 each bar carries the latest dividend up to and including its own day, and 0 before
    // the first event.
    EXPECT_EQ(latest.result, (std::vector<float>{0, 0, 0.2f, 0.2f, 0.2f, 0.2f, 0.3f, 0.3f, 0.3f, 0.3f}));
    BarCall before = Make(FNC_DIVIDEND, 1);
    ASSERT_EQ(before.Run(FNC_SHAPE_EXRIGHTS), 0);
    // With 1 it is the event before the latest. That exists from the second dividend on, so 0.2
    // first appears on bar 6.
    EXPECT_EQ(before.result, (std::vector<float>{0, 0, 0, 0, 0, 0, 0.2f, 0.2f, 0.2f, 0.2f}));
    BarCall since = Make(FNC_DIVIDBARS, 0);
    ASSERT_EQ(since.Run(FNC_SHAPE_EXRIGHTS), 0);
    // The count restarts at 0 on each event bar. Before the first event it runs from 0 at the
    // first bar, whereas SPLITBARS without events starts at 1.
    EXPECT_EQ(since.result, (std::vector<float>{0, 1, 0, 1, 2, 3, 0, 1, 2, 3}));
    EXPECT_EQ(Make(FNC_DIVIDEND, -2).Run(FNC_SHAPE_EXRIGHTS), -1);

    // The split ratio against the close before the event bar.
    records = {{Day(2020, 3, 4, 0), 1.0f, 0, 0, 0}};
    // The event falls on bar 2, and the close before it is that of bar 1, 11. One new share for
    // each held halves it to 5.5.
    BarCall split = Make(FNC_SPLIT, 0);
    ASSERT_EQ(split.Run(FNC_SHAPE_EXRIGHTS), 0);
    // Bar 0 lies before the event, so its ratio stays 1.
    EXPECT_FLOAT_EQ(split.result[0], 1.0f);
    EXPECT_FLOAT_EQ(split.result[5], 0.5f); // (11 / 2) / 11
}

} // namespace
