// The grid of small charts' rules (paging, zoom, the cells' places and
// parts, the price range, the caption) and the chart's copy and slope texts.

#include "chartwindows/ChartDataExport.h"
#include "chartwindows/MultiChartRules.h"
#include "platform/core/ChinaTime.h"
#include "platform/core/File.h"
#include "platform/text/Gbk.h"
#include "tests/support/PythonCheck.h"
#include "tests/support/TempDir.h"
#include "tests/support/marketgen/MarketGen.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Pure rule functions are called with literal inputs whose results can be worked out by hand,
// while the copied text and the caption's change are checked against Python scripts that work from
// files written here. The grid tests go from list position to page, to cell rectangle, to price
// scale. The export tests write into a temporary folder and read the bytes back. The failure test
// changes the process's file size limit and signal handling, so it must restore both before going
// on.
TEST(MultiChartPaging, TwentySecuritiesOnThreeByThreePageRoundTheList)
{
    // Forward from 18 would reach 27, past the 20 entries, so it returns to 0 and the last page
    // holds two. Backward from 0 lands on 20 - 9 = 11, a full page, so the two directions stop at
    // different starts.
    const struct {
        bool next;
        int from, to;
    } steps[] = {{true, 0, 9}, {true, 9, 18}, {true, 18, 0}, {false, 0, 11}, {false, 11, 2}, {false, 9, 0}};
    for (const auto& s : steps) {
        SCOPED_TRACE(s.from);
        EXPECT_EQ(s.next ? MultiChartNextPageStart(s.from, 20, 9) : MultiChartPrevPageStart(s.from, 20, 9), s.to);
    }
    // A list that fits the grid does not page.
    EXPECT_EQ(MultiChartNextPageStart(0, 5, 9), 0);
    // A list exactly as long as the grid counts as fitting, so going back does not move either.
    EXPECT_EQ(MultiChartPrevPageStart(0, 9, 9), 0);
    // The list position steps of the several-cycles arrangement go round the ends.
    EXPECT_EQ(MultiChartStepListIndex(19, 20, true), 0);
    EXPECT_EQ(MultiChartStepListIndex(0, 20, false), 19);
}

TEST(MultiChartPaging, TheLastPageLeavesTheCellsPastTheListEmpty)
{
    // The arguments here are start, cells, list size; the page start functions above take the list
    // size before the cells. An empty cell is marked -1, so a caller must test for it before
    // indexing the list.
    const std::vector<int> last = MultiChartPagePositions(18, 9, 20);
    EXPECT_EQ(last, (std::vector<int>{18, 19, -1, -1, -1, -1, -1, -1, -1}));
    EXPECT_EQ(MultiChartPagePositions(11, 9, 20), (std::vector<int>{11, 12, 13, 14, 15, 16, 17, 18, 19}));
    EXPECT_EQ(MultiChartPagePositions(0, 5, 5), (std::vector<int>{0, 1, 2, 3, 4}));
}

TEST(MultiChartZoom, BarsGrowByHalvesToFiveHundredAndShrinkToFive)
{
    // Growing rounds down: 75 * 1.5 = 112.5 gives 112, and 378 * 1.5 = 567 is cut to 500.
    // Shrinking halves and rounds up: 25 gives 13, 13 gives 7, and 7 would give 4 but is held at
    // 5.
    const struct {
        bool more;
        std::vector<int> steps;
    } cases[] = {{true, {75, 112, 168, 252, 378, 500}}, {false, {25, 13, 7, 5}}};
    for (const auto& c : cases) {
        int bars = 50;
        for (int expected : c.steps) {
            // The same variable is input and output, so each step starts from the result of the
            // one before.
            ASSERT_TRUE(MultiChartZoomBars(bars, c.more, &bars));
            EXPECT_EQ(bars, expected);
        }
        int unchanged = 0;
        EXPECT_FALSE(MultiChartZoomBars(bars, c.more, &unchanged)); // at the end already
    }
}

TEST(MultiChartStart, TheSelectedSecurityAndCycleKeepTheirCells)
{
    // The first position is the list index minus the selected cell, wrapped by the list size: 12 -
    // 4 = 8, and 2 - 4 = -2 becomes 18 of 20 or 1 of 3. The selected cell stays 4 even when the
    // list has only three entries.
    const struct {
        int listIndex, selCell, size, first, sel;
    } securities[] = {{12, 4, 20, 8, 4}, {2, 4, 20, 18, 4}, {2, 4, 3, 1, 4}, {0, 0, 20, 0, 0}};
    for (const auto& c : securities) {
        const SMultiChartStart s = MultiChartSecuritiesStart(c.listIndex, c.selCell, c.size);
        EXPECT_EQ(s.first, c.first) << c.listIndex;
        EXPECT_EQ(s.selCell, c.sel) << c.listIndex;
    }
    // 4 x 4 several cycles: sixteen cells, the last the table's 0; the day chart's cell selected.
    const SMultiChartStart day = MultiChartCyclesStart(8, 16);
    // With sixteen cells the start stays at 0 and the selection moves to cell 7; with nine cells,
    // below, the start itself becomes 7.
    EXPECT_EQ(day.selCell, 7);
    EXPECT_EQ(day.first, 0);
    EXPECT_EQ(kMultiChartCycles[15], 0);
    EXPECT_EQ(kMultiChartCycles[3], 4); // the fourth cell: five minutes
    EXPECT_EQ(MultiChartCyclesStart(8, 9).first, 7);
}

TEST(MultiChartGeometry, CellsTileTheGridAndAPointFindsItsCell)
{
    const CRect region(10, 20, 310, 320);
    EXPECT_EQ(MultiChartCellRect(region, 3, 3, 0), CRect(10, 20, 110, 120));
    // Cells are numbered row by row: cell 5 is row 1, column 2, so its left is 10 + 2 * 100 and
    // its top 20 + 100.
    EXPECT_EQ(MultiChartCellRect(region, 3, 3, 5), CRect(210, 120, 310, 220));
    EXPECT_EQ(MultiChartCellAt(region, 3, 3, 9, 150, 250), 7);
    EXPECT_EQ(MultiChartCellAt(region, 3, 3, 9, 110, 50), 1); // a shared edge: the later cell
    // The point lies in row 2, column 2, which is cell 8, but only four cells are in use.
    EXPECT_EQ(MultiChartCellAt(region, 3, 3, 4, 250, 250), -1); // only the current grid's cells
    // The offsets from the region's corner are -5 and -15. Integer division by 100 would turn both
    // into 0 and name cell 0, so points outside need their own test.
    EXPECT_EQ(MultiChartCellAt(region, 3, 3, 9, 5, 5), -1);
}

TEST(MultiChartGeometry, TheCellsPartsForIntradayAndKLineCells)
{
    // T 16, H 18, W 64, G 12 over a 240 x 200 cell at (0, 0).
    const CRect cell(0, 0, 240, 200);
    // The right axis takes 64, leaving the plot's right edge at 176. For the intraday rows the
    // volume part is 166 / 3 = 55 and the price part ends at 200 - 16 - 55 - 1 = 128. The price
    // axis has the same height but starts 16 lower. The K-line row asks for a left axis and gets
    // none: its plot still starts at 0.
    const struct {
        bool intraday, leftAxis;
        int plotLeft, volume;
        CRect priceArea, priceAxis;
    } cases[] = {
        {true, true, 64, (200 - 18 - 16) / 3, CRect(64, 0, 176, 200 - 16 - 55 - 1), CRect(176, 16, 240, 16 + 128)},
        {true, false, 0, 55, CRect(0, 0, 176, 128), CRect(176, 16, 240, 144)},
        {false, true, 0, 50, CRect(0, 0, 176, 133), CRect(176, 16, 240, 149)},
    };
    for (const auto& c : cases) {
        // Gives the rows the distinct numbers 3, 2 and 1 in a failure message.
        SCOPED_TRACE(c.intraday * 2 + c.leftAxis);
        const SMultiCellLayout l = MultiChartCellLayout(cell, c.intraday, c.leftAxis, true, 16, 18, 64, 12);
        EXPECT_EQ(l.plotLeft, c.plotLeft);
        EXPECT_EQ(l.volumeHeight, c.volume);
        EXPECT_EQ(l.volumeAxis, CRect(176, 200 - c.volume, 240, 200));
        EXPECT_EQ(l.volumeArea, CRect(c.plotLeft, 200 - c.volume, 176, 200));
        EXPECT_EQ(l.timeAxis, CRect(c.plotLeft, 200, 176, 200));
        EXPECT_EQ(l.priceArea, c.priceArea);
        EXPECT_EQ(l.priceAxis, c.priceAxis);
    }
    // Without the caption flag the small gap takes the title's place.
    EXPECT_EQ(MultiChartCellLayout(cell, false, true, false, 16, 18, 64, 12).priceAxis.top, 12);
}

TEST(MultiChartPriceRange, IntradayScalesCentreAndKLineScalesWiden)
{
    // This input is reused and changed step by step below, so a field set for one case still holds
    // in the next.
    SCellPriceInput in;
    in.reloadBase = true;
    in.previousClose = 10.0f;
    in.hasRecords = true;
    in.firstOpen = 10.2f;
    in.seriesHigh = 10.5f;
    in.seriesLow = 9.9f;
    in.intraday = true;
    in.market = "SH";
    in.fiveDayVolume = 5000;
    in.dayOpen = 10.2f;
    in.name = "浦发银行";
    // About the previous close: half-range 0.5.
    SCellPriceRange r = MultiChartPriceRange(in);
    // The larger distance from the base counts: 10.5 is 0.5 above and 9.9 only 0.1 below, so both
    // ends lie 0.5 away.
    EXPECT_FLOAT_EQ(r.base, 10.0f);
    EXPECT_FLOAT_EQ(r.high, 10.5f);
    EXPECT_FLOAT_EQ(r.low, 9.5f);
    // A first day ("N" name, no five-day volume): centred on the first minute's open.
    in.name = "N新股";
    in.fiveDayVolume = 0;
    r = MultiChartPriceRange(in);
    EXPECT_FLOAT_EQ(r.base, 10.2f);
    EXPECT_NEAR(r.high, 10.2f + 0.3f, 1e-5);
    EXPECT_NEAR(r.low, 10.2f - 0.3f, 1e-5);
    // Elsewhere than Shanghai and Shenzhen the previous close stays the base.
    in.market = "HK";
    EXPECT_FLOAT_EQ(MultiChartPriceRange(in).base, 10.0f);
    // The smallest half-range: setting 49 percent of the base.
    in.market = "SZ";
    // The five-day volume is still 0 here, but the name no longer starts with N, so the base is
    // the previous close again. The first-day rule needs both.
    in.name = "平安银行";
    // A flat series at the base has no range of its own. Two percent of 10 is 0.2 on either side,
    // hence 0.4 in all.
    in.seriesHigh = in.seriesLow = 10.0f;
    in.minTickPercent = 2;
    r = MultiChartPriceRange(in);
    EXPECT_NEAR(r.high - r.low, 0.4f, 1e-5);
    // K-line cells: the series range widened by a fifteenth at each end.
    SCellPriceInput k;
    k.reloadBase = true;
    k.previousClose = 10;
    k.hasRecords = true;
    k.seriesHigh = 12;
    k.seriesLow = 9;
    r = MultiChartPriceRange(k);
    EXPECT_FLOAT_EQ(r.autoHigh, 12);
    // The span of 3 over 15 adds 0.2 to the high.
    EXPECT_FLOAT_EQ(r.high, 12.2f);
    // The low is widened after the high, so its span is already 12.2 - 9 = 3.2. Swapping the two
    // steps would change both ends.
    EXPECT_FLOAT_EQ(r.low, 9 - 3.2f / 15);
    // Without records: the base +- 10%, nothing stored.
    k.hasRecords = false;
    // The series high and low are still set but must not be read without records.
    r = MultiChartPriceRange(k);
    EXPECT_FALSE(r.stored);
    EXPECT_FLOAT_EQ(r.high, 11);
}

// With the ex-rights chance at zero no such day breaks the series, so a change is plainly close
// against close.
std::vector<SHisData> FixtureBars(int days, uint64_t seed = 7)
{
    marketgen::SDayHistoryOptions options;
    options.firstDay = marketgen::ChinaDay(2010, 3, 1);
    options.tradingDays = days;
    options.exRightsChance = 0;
    return marketgen::MakeDayHistory(seed, options).bars;
}

TEST(MultiChartCaption, TheChangeOfAKLineCellAgreesWithPandas)
{
    TempDir dir;
    const std::vector<SHisData> bars = FixtureBars(120);
    std::string closes;
    // Both sides work from this decimal text: the script reads the file, and the inputs below are
    // parsed from the same format, so rounding in the text cannot make them differ.
    for (const SHisData& b : bars)
        closes += std::to_string(b.close) + "\n";
    ASSERT_TRUE(WriteFileAtomically(dir.File("closes.txt"), closes));
    const std::string script = std::string(MORAINE_SOURCE_DIR) + "/tests/chartwindows/change_percent.py";
    // If the script prints no number, stod throws and the test fails.
    const double pandas = std::stod(pycheck::Output(script, dir.File("closes.txt")));
    SCellCaptionInput in;
    in.cycle = 8;
    in.records = static_cast<int>(bars.size());
    in.lastClose = std::stof(std::to_string(bars.back().close));
    in.secondLastClose = std::stof(std::to_string(bars[bars.size() - 2].close));
    in.previousClose = 1; // a K-line cell with two bars or more reads the bar before instead
    const SCellCaptionFigures f = MultiChartCaptionFigures(in);
    EXPECT_NEAR(f.change, pandas, 1e-3);
    EXPECT_EQ(f.colour, pandas > 0 ? 9 : 11);
    EXPECT_FLOAT_EQ(f.price, in.lastClose);
}

// Both bounds are inclusive and must lie within the bars, as they are not checked. Nine
// significant digits are enough to restore a float exactly. The values run open, high, low, close,
// whereas the copied text's header has the close straight after the open, so the comparison must
// go by field and not by column.
std::string BarsJson(const std::vector<SHisData>& bars, int first, int last)
{
    std::string json = "[";
    char row[256];
    for (int i = first; i <= last; ++i) {
        const SHisData& b = bars[size_t(i)];
        std::snprintf(row, sizeof row, "%s[%u,%.9g,%.9g,%.9g,%.9g,%.9g,%.9g]", i > first ? "," : "", b.time, b.open,
                      b.high, b.low, b.close, b.volume, b.amount);
        json += row;
    }
    return json + "]";
}

TEST(ChartCopyText, PythonsCsvReadsTheBarsBackInTheirFieldOrder)
{
    TempDir dir;
    const std::vector<SHisData> bars = FixtureBars(60);
    const int n = static_cast<int>(bars.size());
    // A range with any bad bound is not clamped but replaced by the whole list: a last of n, one
    // past the end, gives 0 to n - 1 and drops the valid first of 10.
    const struct {
        const char* what;
        bool intraday;
        const char* cycle;
        int first, last;      // requested
        int wantFirst, wantLast;
    } cases[] = {
        {"a requested range", false, "日线", 10, 20, 10, 20},
        {"last beyond the list", false, "日线", 10, n, 0, n - 1},
        {"first below zero", false, "周线", -1, 20, 0, n - 1},
        {"last before first", false, "日线", 20, 10, 0, n - 1},
        {"intraday", true, "日线", 0, 5, 0, 5},
    };
    const std::string script = std::string(MORAINE_SOURCE_DIR) + "/tests/chartwindows/chart_copy.py";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SChartCopySource source;
        source.code = "600000";
        source.name = "浦发银行";
        source.cycleName = c.cycle;
        source.intraday = c.intraday;
        source.records = bars;
        source.first = c.first;
        source.last = c.last;
        const std::string text = BuildChartCopyText(source);
        // The loop variable is a reference into the array, so the pointer difference is the row's
        // index and gives each case its own file.
        const std::string file = dir.File(std::string("copy-") + std::to_string(&c - cases) + ".txt");
        ASSERT_TRUE(WriteFileAtomically(file, Utf8ToGbk(text)));
        const std::string header = c.intraday ? R"(["时间","成交价","成交量","成交额"])"
                                              : R"(["时间","开盘价","收盘价","最高价","最低价","成交量","成交额"])";
        // An intraday source shows its own word in place of the cycle name, even though the last
        // case sets one.
        const std::string firstLine = std::string(R"(["600000","浦发银行","",")") + (c.intraday ? "分时" : c.cycle) + "\"]";
        const std::string expected = "{\"first\":" + firstLine + ",\"header\":" + header + ",\"intraday\":" +
                                     (c.intraday ? "true" : "false") +
                                     ",\"bars\":" + BarsJson(bars, c.wantFirst, c.wantLast) + "}";
        const pycheck::Result r = pycheck::Run(script, file, expected);
        EXPECT_EQ(r.exitCode, 0) << r.output;
    }
    // No records give an empty text, without even the header lines.
    SChartCopySource empty;
    EXPECT_EQ(BuildChartCopyText(empty), "");
}

TEST(SlopeExport, TheFileHasCrLfLinesAndNamesEachState)
{
    TempDir dir;
    // One row for each state number, 0 to 2; the values print without trailing zeros.
    const std::vector<SSlopeRow> rows = {
        {"SH600000", "浦发银行", 0, 0}, {"SZ000001", "平安银行", 1.25, 1}, {"SH600004", "白云机场", 0.5, 2}};
    const std::string path = dir.File("slopes.txt");
    ASSERT_TRUE(WriteSlopeExportFile(path, rows));
    std::string bytes;
    // The raw bytes are read, so the line ends are compared as they lie on disk.
    ASSERT_TRUE(ReadWholeFile(path, bytes));
    EXPECT_EQ(GbkToUtf8(bytes), "证券代码\t证券名称\t斜率值\t状态\r\n"
                                "SH600000\t浦发银行\t0\t没有计算斜率\r\n"
                                "SZ000001\t平安银行\t1.25\t自动计算斜率\r\n"
                                "SH600004\t白云机场\t0.5\t手动指定斜率\r\n");
}

TEST(SlopeExport, AFailedWriteReportsFailureAndLeavesNoHalfFile)
{
    // A row takes 36 bytes in GBK, so 2000 rows come to about 72000, far over the limit set below.
    const std::vector<SSlopeRow> rows(2000, SSlopeRow{"SH600000", "浦发银行", 1.5, 1});
    TempDir dir;
    const std::string folder = dir.File("out");
    std::filesystem::create_directories(folder);
    // A full disk: the file may grow to 1000 bytes only (the writes fail
    // with EFBIG instead of ending the process).
    {
        struct rlimit before {};
        ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &before), 0);
        void (*oldHandler)(int) = signal(SIGXFSZ, SIG_IGN);
        struct rlimit small = before;
        // Only the soft limit is lowered; without privileges a process could not raise a lowered
        // hard limit again.
        small.rlim_cur = 1000;
        ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
        const bool written = WriteSlopeExportFile(folder + "/slopes.txt", rows);
        // The limit holds for the whole process, so it is lifted before the checks, which may
        // themselves write output.
        setrlimit(RLIMIT_FSIZE, &before);
        signal(SIGXFSZ, oldHandler);
        EXPECT_FALSE(written);
        EXPECT_TRUE(std::filesystem::is_empty(folder)); // no half file, no temporary
    }
    // A target that cannot be created (its folder is a file, or missing).
    const std::string plain = dir.File("plain");
    // A path below a plain file cannot be opened. The missing folder in the second case must be
    // reported too, not created.
    ASSERT_TRUE(WriteFileAtomically(plain, "x"));
    EXPECT_FALSE(WriteSlopeExportFile(plain + "/slopes.txt", rows));
    EXPECT_FALSE(WriteSlopeExportFile(dir.File("missing/slopes.txt"), rows));
    EXPECT_FALSE(WriteSlopeExportFile("", rows));
    // An older file stays whole when the new one cannot be written.
    const std::string kept = folder + "/kept.txt";
    // Written before the limit is lowered, so that the old contents are in place.
    ASSERT_TRUE(WriteFileAtomically(kept, "old"));
    {
        struct rlimit before {};
        ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &before), 0);
        void (*oldHandler)(int) = signal(SIGXFSZ, SIG_IGN);
        struct rlimit small = before;
        small.rlim_cur = 1000;
        ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
        const bool written = WriteSlopeExportFile(kept, rows);
        setrlimit(RLIMIT_FSIZE, &before);
        signal(SIGXFSZ, oldHandler);
        EXPECT_FALSE(written);
    }
    std::string bytes;
    ASSERT_TRUE(ReadWholeFile(kept, bytes));
    // The target may be replaced only once the new contents are completely written; writing
    // straight into it would have lost the old text.
    EXPECT_EQ(bytes, "old");
}

} // namespace
