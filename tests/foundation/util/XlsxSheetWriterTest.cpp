// The workbook writer: read back by pandas, the sheet name rules, and a
// failed write that leaves the old file.

#include "foundation/util/XlsxSheetWriter.h"
#include "platform/core/File.h"
#include "tests/support/NoAccessOverride.h"
#include "tests/support/PythonCheck.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

std::string Script()
{
    return std::string(MORAINE_SOURCE_DIR) + "/tests/foundation/util/check_xlsx.py";
}

// Builds the JSON the checking script compares with. The title row counts as the first of the
// rows, so callers pass titles and cells together.
std::string Expected(const std::string& sheet, const std::vector<std::vector<std::string>>& rows)
{
    return "{\"sheet\":" + pycheck::JsonString(sheet) + ",\"rows\":" + pycheck::JsonRows(rows) + "}";
}

TEST(XlsxSheetWriter, CellsHoldTheirTextsExactly)
{
    // Each text can be spoilt in its own way: "000001" loses its zeros if stored as a number,
    // markup characters need escaping, and tabs, both kinds of line break, outer blanks and a lone
    // apostrophe must come back unchanged.
    const std::vector<std::vector<std::string>> rows = {
        {"代码", "名称", "备注"},
        {"600000", "浦发银行", "it's <b> & \"q\""},
        {"000001", "甲\t乙", "第一行\r\n第二行\n第三行"},
        {"", "'", "  空格  "},
    };
    // The table keeps its titles apart from its data, so row 0 is split off here and joined again
    // in the expected rows.
    SListTable table{rows[0], {rows.begin() + 1, rows.end()}};
    TempDir dir;
    const std::string path = dir.File("list.xlsx");
    std::string error;
    ASSERT_TRUE(WriteXlsxWorkbook(path, "选股结果", table, &error)) << error;
    const pycheck::Result check = pycheck::Run(Script(), path, Expected("选股结果", rows));
    EXPECT_EQ(check.exitCode, 0) << check.output;
    // Checks the zip container by itself: unzip tests each entry against its stored checksum and
    // exits with 0 if they all match.
    EXPECT_EQ(std::system(("unzip -tq '" + path + "' > /dev/null").c_str()), 0);
}

TEST(XlsxSheetWriter, ManyColumnsGetTwoLetterReferences)
{
    std::vector<std::string> titles;
    std::vector<std::string> cells;
    // Columns A to Z cover 26, so the last four of these 30 need the references AA to AD.
    for (int i = 0; i < 30; ++i) {
        titles.push_back("T" + std::to_string(i));
        cells.push_back(std::to_string(i));
    }
    SListTable table{titles, {cells}};
    TempDir dir;
    const std::string path = dir.File("wide.xlsx");
    ASSERT_TRUE(WriteXlsxWorkbook(path, "", table));
    const pycheck::Result check = pycheck::Run(Script(), path, Expected("Sheet1", {titles, cells}));
    EXPECT_EQ(check.exitCode, 0) << check.output;
}

TEST(XlsxSheetWriter, ATextPastACellsLimitIsCutThere)
{
    // 32767 characters fit a cell; the Chinese ones are three bytes each.
    const std::string fits(32766, 'a');
    // The text has 32766 + 3 = 32769 characters but 32766 + 9 = 32775 bytes. A limit counted in
    // characters keeps the first Chinese one whole; a limit counted in bytes would cut through it.
    SListTable table{{"备注"}, {{fits + "长文本"}}};
    TempDir dir;
    const std::string path = dir.File("long.xlsx");
    std::string error;
    ASSERT_TRUE(WriteXlsxWorkbook(path, "t", table, &error)) << error;
    const pycheck::Result check = pycheck::Run(Script(), path, Expected("t", {{"备注"}, {fits + "长"}}));
    // The output is shortened because a mismatch could print the whole long cell.
    EXPECT_EQ(check.exitCode, 0) << check.output.substr(0, 300);
}

TEST(XlsxSheetWriter, SheetNamesLoseWhatASheetNameCannotHold)
{
    // Forbidden characters become underscores one for one, so "]:" gives two. The long name is cut
    // to 31 characters: 26 letters and the digits 0 to 4.
    struct Case {
        const char* table;
        const char* sheet;
    } cases[] = {
        {"", "Sheet1"},
        {"结果[1]:a/b\\c?*", "结果_1__a_b_c__"},
        {"'quoted'", "_quoted_"},
        {"abcdefghijklmnopqrstuvwxyz0123456789", "abcdefghijklmnopqrstuvwxyz01234"},
        {"统计表", "统计表"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(XlsxSheetName(c.table), c.sheet) << c.table;
}

TEST(XlsxSheetWriter, AFailedWriteKeepsTheOldFile)
{
    TempDir dir;
    const std::string folder = dir.File("locked");
    ASSERT_EQ(mkdir(folder.c_str(), 0755), 0);
    const std::string path = folder + "/old.xlsx";
    ASSERT_TRUE(WriteFileAtomically(path, "the old workbook"));
    ASSERT_EQ(chmod(folder.c_str(), 0555), 0); // no temporary file can be made beside it
    SListTable table{{"A"}, {{"1"}}};
    std::string error;
    {
        NoAccessOverride asUser;
        EXPECT_FALSE(WriteXlsxWorkbook(path, "t", table, &error));
    }
    EXPECT_FALSE(error.empty());
    // Write permission has to return before TempDir goes, since entries cannot be deleted from a
    // read-only folder.
    chmod(folder.c_str(), 0755);
    std::string bytes;
    ASSERT_TRUE(ReadWholeFile(path, bytes));
    EXPECT_EQ(bytes, "the old workbook");
    EXPECT_EQ(dir.List(), std::vector<std::string>{"locked"});
}

} // namespace
