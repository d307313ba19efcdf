// The range texts through the program's own day-bar loader: a security with
// ex-rights events, its bars in the history store, the settings asking for
// a proportional adjustment that restates volume; the texts are those of the
// bars adjusted forward by difference whatever the settings, checked against
// pandas over the stored bars and events.

#include "RangeFieldCatalogue.h"

#include "analysis/DayBarFieldTexts.h"
#include "foundation/util/SettingMirror.h"
#include "platform/core/ChinaTime.h"
#include "securities/ExRightsAdjust.h"
#include "securities/FieldText.h"
#include "securities/Securities.h"
#include "securities/SecurityTypes.h"
#include "tests/support/TempDir.h"
#include "tests/support/marketgen/MarketGen.h"
#include "tests/support/marketgen/TestMarket.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

using marketgen::ChinaDay;

uint32_t June(int d)
{
    return ChinaDay(2010, 6, d) + 8 * 3600; // 16:00 in China
}

class DayBarFieldTextsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ClearMirrorSettings();
        // The settings' adjustment: proportional, volume restated (flags 26).
        SetMirrorSetting(SET_ADJUST_DEFAULT, 1);
        SetMirrorSetting(SET_ADJUST_PROPORTIONAL, 1);
        SetMirrorSetting(SET_ADJUST_VOLUME, 1);
        ASSERT_EQ(GetExRightsAdjustFlags(), 26u);
        security = market.Add("SH600000", "浦发银行");
        ASSERT_NE(security, nullptr);
        uint32_t seed = 7;
        auto next = [&seed] {
            seed = seed * 1103515245u + 12345u;
            return (seed >> 8) % 1000;
        };
        float close = 20.0f;
        for (int d = 1; d <= 24; ++d) {
            SHisData b;
            b.time = June(d);
            b.open = close;
            close = std::max(2.0f, close + float(int(next()) - 500) / 250.0f);
            b.close = std::round(close * 100) / 100;
            b.high = std::max(b.open, b.close) + float(next() % 40) / 100;
            b.low = std::min(b.open, b.close) - float(next() % 40) / 100;
            b.volume = float(300000 + next() * 2000);
            b.amount = b.volume * b.close * 100;
            bars.push_back(b);
        }
        market.bars.SetBars(*security, DATAKIND_DAY, bars);
        events = {{ChinaDay(2010, 6, 8), 0.3f, 0, 0, 0.25f}, {ChinaDay(2010, 6, 17), 0, 0.2f, 6.0f, 0.1f}};
        for (const SExRightsData& e : events)
            ASSERT_TRUE(AddExRights(*security, e, false));
        SetFieldTextServices(&texts);
    }
    void TearDown() override
    {
        SetFieldTextServices(nullptr);
        ClearMirrorSettings();
    }

    marketgen::CTestMarket market{{.installBarStore = true}};
    CSecurities* security = nullptr;
    std::vector<SHisData> bars;
    std::vector<SExRightsData> events;
    CRangeFieldCatalogue catalogue{{12, 14, 15, 16, 17, 18, 41, 42, 43, 65}};
    CDayBarFieldTexts texts{&catalogue};
};

} // namespace

TEST_F(DayBarFieldTextsTest, RangeTextsUseBarsAdjustedForwardByDifferenceWhateverTheSettings)
{
    // Before both events, across one, across both, after both.
    const std::vector<std::pair<int, int>> ranges = {{1, 6}, {3, 12}, {2, 23}, {18, 24}};
    TempDir dir;
    {
        std::ofstream out(dir.File("bars.csv"));
        out.precision(10);
        out << "time,open,high,low,close,volume,amount\n";
        for (const SHisData& b : bars)
            out << b.time << ',' << b.open << ',' << b.high << ',' << b.low << ',' << b.close << ',' << b.volume << ','
                << b.amount << '\n';
        std::ofstream ev(dir.File("events.csv"));
        ev.precision(10);
        ev << "time,bonus,rights,price,dividend\n";
        for (const SExRightsData& e : events)
            ev << e.time << ',' << e.bonus << ',' << e.rights << ',' << e.rightsPrice << ',' << e.dividend << '\n';
        std::ofstream rg(dir.File("ranges.csv"));
        rg << "from,to\n";
        for (const auto& [from, to] : ranges)
            rg << June(from) << ',' << June(to) << '\n';
    }
    const std::string command = "/usr/bin/python3 " + std::string(MORAINE_SOURCE_DIR) +
                                "/tests/analysis/day_bar_field_texts_expected.py " + dir.File("bars.csv") + " " +
                                dir.File("events.csv") + " " + dir.File("ranges.csv");
    FILE* pipe = popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string output;
    char buffer[256];
    while (fgets(buffer, sizeof buffer, pipe))
        output += buffer;
    ASSERT_EQ(pclose(pipe), 0) << output;

    std::istringstream lines(output);
    uint32_t from = 0, to = 0, field = 0;
    std::string expected;
    int checked = 0;
    while (lines >> from >> to >> field >> expected) {
        SCOPED_TRACE(testing::Message() << "range " << from << ".." << to << " field " << field);
        const std::string mine = FormatFieldText(*security, field, nullptr, nullptr, false, from, to);
        // Floats here, doubles there: the texts may part at a rounding edge
        // only, and carry the same unit.
        const auto unit = [](const std::string& t) {
            const size_t at = t.find_first_not_of("-0123456789.");
            return at == std::string::npos ? std::string() : t.substr(at);
        };
        EXPECT_EQ(unit(mine), unit(expected)) << mine << " vs " << expected;
        EXPECT_NEAR(std::atof(mine.c_str()), std::atof(expected.c_str()), 0.0101) << mine << " vs " << expected;
        ++checked;
    }
    EXPECT_EQ(checked, 40);
}

// A range's bars read in place from the day-bar cache, or from the store
// when the cache holds none, are those of the whole load cut to the range:
// the bar before the first day, through the last day; all of them when no
// bar falls in the days.
TEST_F(DayBarFieldTextsTest, TheDaysOfARangeAreTheWholeLoadCutToThem)
{
    std::vector<SHisData> whole;
    ASSERT_TRUE(texts.LoadDayBars(*security, whole));
    ASSERT_EQ(whole.size(), bars.size());
    const auto day = [](int d) { return ChinaDayNumber(June(d)); };
    struct Case {
        const char* name;
        int64_t first, last;
        size_t from, to; // the part of the 24 June bars
    } cases[] = {
        {"from the first bar", day(1), day(6), 0, 6},
        {"inside, across the first event", day(3), day(12), 1, 12},
        {"one day", day(17), day(17), 15, 17},
        {"to the last bar and past it", day(18), day(40), 16, 24},
        {"before every bar", day(-30), day(-20), 0, 24},
        {"after every bar", day(30), day(40), 0, 24},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const SDayBarSpan part = DayBarsOfDays(whole, c.first, c.last);
        EXPECT_EQ(part.first, c.from);
        EXPECT_EQ(part.end, c.to);
        // From the cache's form, then from the store with nothing cached
        // (which caches nothing either).
        for (const bool cached : {true, false}) {
            SCOPED_TRACE(cached ? "cached" : "from the store");
            if (!cached)
                security->GetBarCache(DATAKIND_DAY)->Clear();
            std::vector<SHisData> read;
            ASSERT_TRUE(texts.LoadDayBarsOfDays(*security, c.first, c.last, read));
            ASSERT_EQ(read.size(), c.to - c.from);
            for (size_t i = 0; i < read.size(); ++i)
                EXPECT_EQ(std::memcmp(&read[i], &whole[c.from + i], sizeof(SHisData)), 0) << i;
            EXPECT_EQ(!cached, !security->GetBarCache(DATAKIND_DAY)->Any());
        }
        ASSERT_TRUE(texts.LoadDayBars(*security, whole));
    }
}
