// Bars written as tables for other programs: the text file read by Python's
// csv module (tab, GBK, CR LF) and the workbook opened by Python's own zip
// and XML readers give the rows back; minute times stay text; codes make
// no file names that lead out of the folder.

#include "marketdata/BarTableExport.h"
#include "foundation/util/FolderUtil.h"
#include "platform/core/File.h"
#include "tests/marketdata/StoredBarsFixture.h"
#include "tests/support/PythonCheck.h"
#include "tests/support/TempDir.h"
#include "tests/support/marketgen/MarketGen.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Writes bars as text tables and workbooks into temporary folders and has a Python script read
// them back, so the formats are judged by a reader that shares no code with the writer. The script
// prints what it found as plain lines, and the tests compare that whole output, titles included.
// Row formatting and file names are also checked directly, without a file. The last fixture stores
// bars for one of two securities and runs the full export over both.
std::string PythonRead(const std::string& path)
{
    return pycheck::Output(std::string(MORAINE_SOURCE_DIR) + "/tests/marketdata/bar_table_reader.py", path);
}

// 28800 seconds put the stamp at 08:00 of the day. The fractions are there to show rounding: at
// two decimals 10.126 becomes 10.13, and the volume 1500.4 and amount 14700.6 become 1500 and
// 14701.
const uint32_t kDay = marketgen::ChinaDay(2012, 5, 7) + 28800;
const std::vector<SHisData> kBars = {{kDay, 9.5f, 9.9f, 9.4f, 9.8f, 1500.4f, 14700.6f},
                                     {kDay + 86400, 9.8f, 10.126f, 9.7f, 10.0f, 1600, 16000}};

} // namespace

TEST(BarTableExportTest, TheTextFileIsReadBackByPythonsCsvReader)
{
    TempDir dir;
    const std::string path = dir.File("SH600000.txt");
    ASSERT_TRUE(WriteFileAtomically(path, BarTableHeaderText() + BarTableRowsText("SH600000", kBars, 2, 8)));
    EXPECT_EQ(PythonRead(path), "crlf=yes\n"
                                "序号|证券代码|时间|开盘价|最高价|最低价|收盘价|成交量|成交额\n"
                                "1|SH600000|20120507|9.50|9.90|9.40|9.80|1500|14701\n"
                                "2|SH600000|20120508|9.80|10.13|9.70|10.00|1600|16000\n");
}

TEST(BarTableExportTest, MinutePeriodsShowTheTimeAndDayPeriodsTheDate)
{
    // As a float, 1.005 lies slightly below its decimal value, so two decimals give 1.00 and not
    // 1.01, while three give 1.005.
    const SHisData bar{marketgen::ChinaTimeOf(2012, 5, 7, 9, 35), 1, 1, 1, 1.005f, 1, 1};
    // Cycles 3, 4 and 15 show the time of day, 8 and 16 the date alone, although every case uses
    // the same bar stamped 09:35.
    const struct {
        uint16_t cycle;
        int decimals;
        const char* time;
        const char* close;
    } cases[] = {{4, 2, "20120507 09:35", "1.00"}, {3, 3, "20120507 09:35", "1.005"}, {8, 2, "20120507", "1.00"},
                 {16, 0, "20120507", "1"},          {15, 2, "20120507 09:35", "1.00"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cycle);
        const std::vector<std::string> row = BarTableRow(3, "SZ000001", bar, c.decimals, c.cycle);
        ASSERT_EQ(row.size(), 9u);
        EXPECT_EQ(row[0], "3");
        EXPECT_EQ(row[2], c.time);
        EXPECT_EQ(row[6], c.close);
    }
}

TEST(BarTableExportTest, TheWorkbookIsReadByAnOutsideReaderWithTimesAsText)
{
    TempDir dir;
    const std::string path = dir.File("SH600000.xlsx");
    std::vector<SHisData> minutes = {{marketgen::ChinaTimeOf(2012, 5, 7, 9, 35), 9.5f, 9.9f, 9.4f, 9.8f, 1500, 14700}};
    ASSERT_TRUE(WriteBarWorkbook(path, "SH600000", minutes, 2, 4));
    // The letter after each cell is its type: s for text, n for a number. Prices are stored as
    // numbers, so 9.5 has no padding zero as it has in the text file, and the time stays text so
    // that it is shown as written.
    EXPECT_EQ(PythonRead(path), "sheet=历史数据\n"
                                "序号:s|证券代码:s|时间:s|开盘价:s|最高价:s|最低价:s|收盘价:s|成交量:s|成交额:s\n"
                                "1:n|SH600000:s|20120507 09:35:s|9.5:n|9.9:n|9.4:n|9.8:n|1500:n|14700:n\n");
    // Missing folders are not created; the write fails instead.
    EXPECT_FALSE(WriteBarWorkbook(dir.File("no/folder/x.xlsx"), "SH600000", minutes, 2, 4));
}

TEST(BarTableExportTest, CodesMakeFileNamesInsideTheFolder)
{
    // Each dot and slash of the code becomes one underscore, so the six characters before the x in
    // the second case give six. An empty code still gives a name. The extension is added
    // afterwards and keeps its dot.
    const struct {
        const char* code;
        const char* name;
    } cases[] = {{"SH600000", "SH600000.txt"}, {"../../x", "______x.txt"}, {"a/b\\c", "a_b_c.txt"}, {"", "_.txt"},
                 {"..", "__.txt"}};
    for (const auto& c : cases)
        EXPECT_EQ(BarTableFileName(c.code, "txt"), c.name) << c.code;
}

namespace {

class BarTableExportRunTest : public StoredBarsFixture {
protected:
    void SetUp() override
    {
        // Overriding SetUp replaces the base version, so it has to be called, and before the list
        // is used.
        StoredBarsFixture::SetUp();
        // The second security gets no bars on purpose; the export cases differ in how they treat
        // it.
        m_securities = {m_list.AddSecurity("SH600000", "浦发银行"), m_list.AddSecurity("SH600006", "没有日线")};
        StoreDays(*m_securities[0], kBars);
    }
    std::vector<CSecurities*> m_securities;
};

} // namespace

TEST_F(BarTableExportRunTest, OneFileHoldsEverySecurityAndAFilePerSecurityLeavesOutTheEmpty)
{
    SBarTableExportRequest one;
    one.oneFile = true;
    one.path = m_dir.File("all.txt");
    EXPECT_EQ(ExportBarTables(one, m_securities, {}), 2) << "a security without bars still counts";
    EXPECT_EQ(PythonRead(one.path), "crlf=yes\n"
                                    "序号|证券代码|时间|开盘价|最高价|最低价|收盘价|成交量|成交额\n"
                                    "1|SH600000|20120507|9.50|9.90|9.40|9.80|1500|14701\n"
                                    "2|SH600000|20120508|9.80|10.13|9.70|10.00|1600|16000\n");
    // With skipEmpty the result counts only the security that has bars; without it the empty one
    // gets a file too and the count is 2.
    const struct {
        bool workbook, skipEmpty;
        int count;
        const char* present;
        const char* absent;
    } cases[] = {{false, true, 1, "SH600000.txt", "SH600006.txt"},
                 {false, false, 2, "SH600006.txt", "SH600006.xlsx"},
                 {true, true, 1, "SH600000.xlsx", "SH600006.xlsx"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.present);
        // A new folder for each case, so a file left by an earlier one cannot satisfy or spoil the
        // checks.
        TempDir folder;
        SBarTableExportRequest each;
        each.workbook = c.workbook;
        each.skipEmpty = c.skipEmpty;
        each.path = folder.Path();
        EXPECT_EQ(ExportBarTables(each, m_securities, {}), c.count);
        // The path type is 2 for the file that was written and 0 where nothing exists.
        EXPECT_EQ(GetPathType(folder.File(c.present)), 2);
        EXPECT_EQ(GetPathType(folder.File(c.absent)), 0);
    }
    one.path = m_dir.File("no/folder/all.txt");
    // A file that cannot be created gives -1, which stays distinct from a count of securities.
    EXPECT_EQ(ExportBarTables(one, m_securities, {}), -1);
}
