// The range statistics of the range-statistics report: every member of the
// list's block over the list's range, checked against pandas over the same
// day bars; every way out reports the end, a block without members too; a
// stop keeps the rows computed so far.

#include "analysis/ReportAnaDataCtrlManager.h"
#include "quotelists/SecReportListInfoBase.h"
#include "securities/FieldText.h"
#include "securities/SecBlock.h"
#include "securities/Securities.h"
#include "securities/SecurityTypes.h"
#include "tests/support/TempDir.h"
#include "tests/support/marketgen/TestMarket.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <functional>
#include <iterator>
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Day bars by security, and the few range fields the test shows.
class CFixtureFieldTexts : public IFieldTextServices {
public:
    // Ids outside the ten give false, which is how field 999 drops out of the loaded columns. Just
    // the caption is filled in; the rest of info stays as the caller passed it.
    bool FindFieldDef(uint32_t fieldId, SFieldDefInfo& info) override
    {
        for (uint32_t id : {12u, 14u, 15u, 16u, 17u, 18u, 41u, 42u, 43u, 54u})
            if (id == fieldId) {
                info.caption = "F" + std::to_string(id);
                return true;
            }
        return false;
    }
    void GetRealCell(CSecurities&, uint32_t, std::string& text, uint32_t& style, float& value) override {}
    bool LoadDayBars(CSecurities& security, std::vector<SHisData>& out) override
    {
        // Securities are matched by address, and one without bars gives false with out left as it
        // was.
        const auto it = bars.find(&security);
        if (it == bars.end())
            return false;
        out = it->second;
        return true;
    }
    // Both loading calls hand out the same full list of bars, so a caller sees the same days
    // whichever it uses.
    bool FillDayBars(CSecurities& security, std::vector<SHisData>& out) override { return LoadDayBars(security, out); }
    bool IsAlternateExRightsAdjust() override { return false; }
    bool BuildAlternateDayBars(CSecurities&, std::vector<SHisData>&) override { return false; }
    double CalcVectorCandleSlope(const std::vector<double>&, const std::vector<double>&, int) override { return 0; }

    // Ordered by pointer, so the CSV lists the securities in no fixed order; the bars within each
    // one stay in day order.
    std::map<const CSecurities*, std::vector<SHisData>> bars;
};

// Six members with forty generated day bars each, a list of eleven columns over a range inside
// those days, and a job whose end is recorded. The tests change the list or the job and then run
// the calculation.
class RangeStatisticsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetFieldTextServices(&texts);
        uint32_t seed = 99;
        // A fixed seed and unsigned arithmetic that wraps at 32 bits give the same bars on every
        // run. The low eight bits are dropped before the draw is cut to 0..999: seed 99 becomes
        // 1873839200, then 7319684, and the first draw is 684.
        auto next = [&seed] {
            seed = seed * 1103515245u + 12345u;
            return (seed >> 8) % 1000;
        };
        const uint32_t day0 = 1717372800; // 2024-06-03 00:00 UTC
        for (int s = 0; s < 6; ++s) {
            char code[16];
            std::snprintf(code, sizeof code, "SH60%04d", s + 1);
            CSecurities* security = market.Add(code, "样本" + std::to_string(s));
            ASSERT_NE(security, nullptr);
            std::vector<SHisData> bars;
            float close = 10.0f + float(s);
            for (int d = 0; d < 40; ++d) {
                SHisData b;
                b.time = day0 + uint32_t(d) * 86400u;
                // Opens at the previous close before rounding, since close itself is carried on
                // unrounded.
                b.open = close;
                // A step runs from -1.0 to +0.998; the draw 684 gives +0.368, so the first close
                // is 10.368, stored as 10.37. The cast to int comes first because an unsigned draw
                // below 500 would wrap. The floor of 1.0 also keeps the low above zero, as at most
                // 0.49 is taken off.
                close = std::max(1.0f, close + float(int(next()) - 500) / 500.0f);
                b.close = std::round(close * 100.0f) / 100.0f;
                // Each draw has a statement of its own, so the sequence does not depend on the
                // order in which operands are evaluated.
                b.high = std::max(b.open, b.close) + float(next() % 50) / 100.0f;
                b.low = std::min(b.open, b.close) - float(next() % 50) / 100.0f;
                // Volumes and amounts large enough for the 万 and 亿 texts over a range.
                b.volume = float(200000 + next() * 3000 * uint32_t(s + 1));
                b.amount = b.volume * b.close;
                bars.push_back(b);
            }
            // The capital goes in first and the lots are then read back, so the script gets the
            // figure the security itself reports.
            security->Capital()[CAPITAL_FLOAT] = 5000.0f + 1000.0f * float(s);
            lots[security->GetFullCode()] = security->GetFloatLots();
            texts.bars[security] = bars;
            block.AddSecurity(security, false);
        }
        const uint16_t fields[] = {12, 16, 14, 15, 41, 42, 43, 17, 18, 54, 999}; // 999: no catalogue entry
        list.columns.resize(std::size(fields));
        for (size_t c = 0; c < std::size(fields); ++c)
            list.columns[c].fieldId = fields[c];
        list.tabs = {{{&block}, &block}};
        list.currentTab = 0;
        // Days 5 to 30 of the days 0 to 39, so there are bars before and after the range that a
        // wrong cut would pull in.
        list.rangeStart = day0 + 5 * 86400u;
        list.rangeEnd = day0 + 30 * 86400u;
    }
    // The services are registered by address and texts dies with the fixture, so the pointer is
    // taken back.
    void TearDown() override { SetFieldTextServices(nullptr); }

    SRangeStatJob Job()
    {
        SRangeStatJob job;
        job.list = &list;
        // Appends rather than overwrites, so a second report of the end would show as a second
        // entry.
        job.done = [this](int kind, bool result) { ends.push_back({kind, result}); };
        return job;
    }

    marketgen::CTestMarket market;
    CFixtureFieldTexts texts;
    CSecBlock block{"样本板块"};
    CSecReportListInfoBase list;
    std::vector<std::pair<int, bool>> ends;
    std::map<std::string, float> lots; // float lots by code
};

TEST_F(RangeStatisticsTest, EveryMemberOverTheRangeAgreesWithPandas)
{
    SRangeStatJob job = Job();
    ASSERT_TRUE(CReportAnaDataCtrlManager::CalcRangeStatistics(job));
    // Kind 39 is the end of a range run; a job with history set reports 40.
    ASSERT_EQ(ends, (std::vector<std::pair<int, bool>>{{39, true}}));
    ASSERT_EQ(list.loadedColumns.size(), 10u) << "the column without a catalogue entry is left out";
    ASSERT_EQ(list.loadedRows.size(), 6u);

    TempDir dir;
    const std::string csv = dir.File("bars.csv");
    {
        // The inner block closes the file, and so flushes it, before the script opens it.
        std::ofstream out(csv);
        out << "code,time,open,high,low,close,volume,amount,lots\n";
        // Nine significant digits are enough to restore a float exactly, so ten lose nothing.
        out.precision(10);
        for (const auto& [security, bars] : texts.bars)
            for (const SHisData& b : bars)
                out << security->GetFullCode() << ',' << b.time << ',' << b.open << ',' << b.high << ',' << b.low << ','
                    << b.close << ',' << b.volume << ',' << b.amount << ',' << lots[security->GetFullCode()] << '\n';
    }
    const std::string command = "/usr/bin/python3 " + std::string(MORAINE_SOURCE_DIR) +
                                "/tests/analysis/range_statistics_expected.py " + csv + " " +
                                std::to_string(list.rangeStart) + " " + std::to_string(list.rangeEnd);
    FILE* pipe = popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string output;
    char buffer[256];
    // Reads to the end before pclose, so the script is not left blocked on a full pipe; lines
    // longer than the buffer arrive in pieces and are joined again.
    while (fgets(buffer, sizeof buffer, pipe))
        output += buffer;
    ASSERT_EQ(pclose(pipe), 0) << output;

    std::map<std::pair<std::string, uint32_t>, std::string> got;
    for (size_t r = 0; r < list.loadedRows.size(); ++r)
        for (size_t c = 0; c < list.loadedColumns.size(); ++c)
            got[{list.loadedRows[r].security->GetFullCode(), list.loadedColumns[c].fieldId}] = list.loadedCells[r][c].text;
    std::istringstream lines(output);
    std::string code, text;
    uint32_t field = 0;
    int checked = 0;
    // Splits on white space, so each result must be a code, a field id and a text without spaces.
    while (lines >> code >> field >> text) {
        // Checked first because operator[] below would add an empty text for a missing key.
        ASSERT_TRUE(got.count({code, field})) << code << " " << field;
        const std::string& mine = got[{code, field}];
        // Floats here, doubles there: the texts may part at a rounding edge
        // only, and carry the same unit.
        const auto unit = [](const std::string& t) {
            // In 1.50万 the first other character is 万, so that is the unit; a lone "-" has none
            // and gives an empty string.
            const size_t at = t.find_first_not_of("-0123456789.");
            return at == std::string::npos ? std::string() : t.substr(at);
        };
        EXPECT_EQ(unit(mine), unit(text)) << code << " field " << field << ": " << mine << " vs " << text;
        // atof stops at the unit, so the numbers are compared as shown: 1.23亿 against 1.24亿
        // passes, one step of the second decimal, while 1.25亿 does not.
        EXPECT_NEAR(std::atof(mine.c_str()), std::atof(text.c_str()), 0.0101)
            << code << " field " << field << ": " << mine << " vs " << text;
        ++checked;
    }
    // Six members times ten columns; without the count, a script that printed too little would
    // pass.
    EXPECT_EQ(checked, 60);
}

TEST_F(RangeStatisticsTest, EveryWayOutReportsTheEnd)
{
    CSecBlock empty("空");
    // A block without members is a success with no rows, while a list that lacks columns or a
    // block fails. firstRow 7 lies past the six members.
    const struct {
        const char* name;
        std::function<void(CSecReportListInfoBase&)> change;
        bool result;
        size_t rows;
    } cases[] = {
        {"no members", [&](CSecReportListInfoBase& l) { l.tabs = {{{&empty}, &empty}}; }, true, 0},
        {"no style columns", [](CSecReportListInfoBase& l) { l.columns.clear(); }, false, 0},
        {"no block", [](CSecReportListInfoBase& l) { l.tabs.clear(); }, false, 0},
        {"first row past the rows", [](CSecReportListInfoBase& l) { l.firstRow = 7; }, false, 0},
    };
    for (const auto& c : cases) {
        // Job points at the fixture's list, so that list is changed in place and put back for the
        // next case.
        CSecReportListInfoBase saved = list;
        c.change(list);
        ends.clear();
        SRangeStatJob job = Job();
        job.history = true;
        EXPECT_EQ(CReportAnaDataCtrlManager::CalcRangeStatistics(job), c.result) << c.name;
        EXPECT_EQ(ends, (std::vector<std::pair<int, bool>>{{40, c.result}})) << c.name;
        EXPECT_EQ(list.loadedRows.size(), c.rows) << c.name;
        list = saved;
    }
}

TEST_F(RangeStatisticsTest, AStopKeepsTheRowsComputedAndStillEnds)
{
    std::atomic<bool> running{true};
    SRangeStatJob job = Job();
    job.running = &running;
    job.threads = 1; // rows in block order, one at a time
    int rows = 0;
    // Counts the calls and ignores the argument. The third call lowers the flag when that row's
    // head is in but its cells are not, so two rows are full and the third has a head alone.
    job.progress.step = [&](int) {
        if (++rows == 3)
            running.store(false);
    };
    EXPECT_TRUE(CReportAnaDataCtrlManager::CalcRangeStatistics(job));
    EXPECT_EQ(ends.size(), 1u);
    ASSERT_EQ(list.loadedRows.size(), 3u);
    EXPECT_TRUE(list.loadedCells[2].empty()) << "the row being computed stops before its cells";
    EXPECT_EQ(list.loadedCells[1].size(), 10u);

    ends.clear();
    // With the flag down from the start, the rows left by the first run must be gone as well.
    running.store(false);
    SRangeStatJob stopped = Job();
    stopped.running = &running;
    EXPECT_TRUE(CReportAnaDataCtrlManager::CalcRangeStatistics(stopped));
    EXPECT_EQ(ends.size(), 1u) << "stopped before the first row, it still ends";
    EXPECT_TRUE(list.loadedRows.empty());
}

} // namespace
