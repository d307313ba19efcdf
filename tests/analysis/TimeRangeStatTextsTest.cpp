// The period statistics texts of a stretch against pandas (base price,
// weighted mean, turnover, amplitude, change), the stretch of swapped
// pickers, the first-bar base, no float capital, no volume, and the caption.

#include "analysis/TimeRangeStatTexts.h"
#include "marketdata/BarList.h"
#include "platform/text/Format.h"
#include "securities/Securities.h"
#include "securities/SecurityTypes.h"
#include "tests/support/PythonCheck.h"
#include "tests/support/TempDir.h"
#include "tests/support/marketgen/TestMarket.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Bar d is stamped kDay0 + d * 86400, so the day offsets in the tests double as bar indexes.
constexpr uint32_t kDay0 = 1717372800;

// Holds 30 daily bars that come out the same on every run, plus one security with float capital
// and one without.
class TimeRangeStatTextsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The fixed seed makes the bars repeatable; the unsigned arithmetic wraps by definition,
        // and next() yields 0 to 999.
        uint32_t seed = 17;
        auto next = [&seed] {
            seed = seed * 1103515245u + 12345u;
            return (seed >> 8) % 1000;
        };
        std::vector<SHisData> v;
        float close = 12;
        for (int d = 0; d < 30; ++d) {
            SHisData b;
            b.time = kDay0 + uint32_t(d) * 86400u;
            // close still holds the previous bar's unrounded value here, so the open lies -0.20 to
            // +0.19 from it.
            b.open = close + float(int(next() % 40) - 20) / 100.0f;
            // A step of about -1.67 to +1.66; the floor of 2 keeps every price positive, even a
            // low 0.29 under its open.
            close = std::max(2.0f, close + float(int(next()) - 500) / 300.0f);
            b.close = std::round(close * 100) / 100;
            b.high = std::max(b.open, b.close) + float(next() % 30) / 100.0f;
            b.low = std::min(b.open, b.close) - float(next() % 30) / 100.0f;
            // Bars 20 to 24 trade nothing, which the "novolume" case relies on. They also skip a
            // next() call, so moving this range changes the bars after it.
            b.volume = d >= 20 && d < 25 ? 0.0f : float(10000 + next() * 50);
            b.amount = b.volume * b.close * 100;
            v.push_back(b);
        }
        bars.Assign(v);
        bars.SetCycle(8);
        security->Capital()[CAPITAL_FLOAT] = 800.0f;
    }
    marketgen::CTestMarket market;
    // market must stay declared above the two securities, because their initialisers call it.
    CSecurities* security = market.Add("SH600000", "浦发银行");
    CSecurities* noFloat = market.Add("SH600001", "无流通");
    SHisDataList bars;
};

TEST_F(TimeRangeStatTextsTest, TextsMatchPandas)
{
    struct Case {
        const char* name;
        CSecurities* s;
        uint32_t a, b; // picker times, either order
    } cases[] = {
        {"middle", security, kDay0 + 5 * 86400, kDay0 + 15 * 86400},
        {"swapped", security, kDay0 + 15 * 86400, kDay0 + 5 * 86400},
        {"first", security, kDay0, kDay0 + 9 * 86400},
        {"nofloat", noFloat, kDay0 + 3 * 86400, kDay0 + 12 * 86400},
        {"novolume", security, kDay0 + 20 * 86400, kDay0 + 24 * 86400},
    };
    TempDir dir;
    const std::string csv = dir.File("bars.csv");
    std::ofstream out(csv), caseFile(csv + ".cases");
    // Ten significant digits carry a float through text unchanged (nine are enough), so the script
    // computes from the same prices; the default six could round them.
    out.precision(10);
    out << "time,open,high,low,close,volume\n";
    for (const SHisData& b : bars.Bars())
        out << b.time << ',' << b.open << ',' << b.high << ',' << b.low << ',' << b.close << ',' << b.volume << '\n';
    caseFile.precision(10);
    caseFile << "name,first,last,lots\n";
    std::map<std::string, STimeRangeStatTexts> got;
    for (const Case& c : cases) {
        int first = -1, last = -1;
        ASSERT_TRUE(FindTimeRangeStretch(bars, c.a, c.b, first, last)) << c.name;
        SRangeStatInfo info;
        ASSERT_EQ(CalcRangeStatistics(c.s, &bars, &info, first, last), 0) << c.name;
        got[c.name] = FormatTimeRangeStat(info, 2, c.s->GetFloatLots());
        caseFile << c.name << ',' << first << ',' << last << ',' << c.s->GetFloatLots() << '\n';
    }
    // Closing flushes both files; the script runs next and must find every row.
    out.close();
    caseFile.close();
    EXPECT_EQ(got["swapped"].count, got["middle"].count);
    EXPECT_EQ(got["middle"].count, "共11组数据");
    EXPECT_EQ(got["nofloat"].turnover, "0.00%");

    const std::string output =
        pycheck::Output(std::string(MORAINE_SOURCE_DIR) + "/tests/analysis/time_range_stat_expected.py", csv);
    std::istringstream lines(output);
    std::string name, open, weighted, turnover, amplitude, change;
    int checked = 0;
    // Fields are split on whitespace, so each line needs exactly six words without inner spaces. A
    // name that is not a case makes at() throw.
    while (lines >> name >> open >> weighted >> turnover >> amplitude >> change) {
        const STimeRangeStatTexts& t = got.at(name);
        EXPECT_EQ(t.open, open) << name;
        EXPECT_EQ(t.weighted, weighted) << name;
        EXPECT_EQ(t.turnover, turnover) << name;
        EXPECT_EQ(t.amplitude, amplitude) << name;
        EXPECT_EQ(t.changePercent, change) << name;
        ++checked;
    }
    // Without this count, empty script output would skip the loop and pass.
    EXPECT_EQ(checked, 5) << output;
    // The first bar's own open is the base of a stretch starting there.
    EXPECT_EQ(got["first"].open, Format("%.2f", double(bars.GetBar(0)->open)));
}

TEST_F(TimeRangeStatTextsTest, StretchOutsideTheBarsAndCaption)
{
    int first = 0, last = 0;
    // Day 40 lies past the last bar, day 29, so there is no stretch to find.
    EXPECT_FALSE(FindTimeRangeStretch(bars, kDay0 + 40 * 86400, kDay0 + 50 * 86400, first, last));
    // A start before the bars falls to bar 0, and an end 100 seconds after bar 2 still ends at bar
    // 2.
    EXPECT_TRUE(FindTimeRangeStretch(bars, kDay0 - 5 * 86400, kDay0 + 2 * 86400 + 100, first, last));
    EXPECT_EQ(first, 0);
    EXPECT_EQ(last, 2);
    // The suffix needs both a false second argument and a nonzero third; the next two lines flip
    // one at a time.
    EXPECT_EQ(TimeRangeStatCaption("浦发银行", false, 1), "浦发银行 时段统计(除权后)");
    EXPECT_EQ(TimeRangeStatCaption("浦发银行", true, 1), "浦发银行 时段统计");
    EXPECT_EQ(TimeRangeStatCaption("浦发银行", false, 0), "浦发银行 时段统计");
}

} // namespace
