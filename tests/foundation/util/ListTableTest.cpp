// The list export text: its tab-ended lines, the cut at 127 bytes, and cells
// with tabs, line breaks and quotes read back by Python's csv module.

#include "foundation/util/ListTable.h"
#include "platform/core/File.h"
#include "platform/text/Gbk.h"
#include "tests/support/PythonCheck.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

namespace {

TEST(ListTableText, EveryLineEndsWithATabBeforeItsLineEnd)
{
    SListTable table{{"代码", "名称"}, {{"600000", "浦发银行"}, {"000001", ""}}};
    EXPECT_EQ(ListTableToText(table), Utf8ToGbk("代码\t名称\t\r\n600000\t浦发银行\t\r\n000001\t\t\r\n"));
    SListTable noRows{{"A"}, {}};
    EXPECT_EQ(ListTableToText(noRows), "A\t\r\n");
}

TEST(ListTableText, TextsAreCutTo127BytesOnACharacterBoundary)
{
    const std::string ascii(200, 'x');
    std::string han;
    for (int i = 0; i < 70; ++i)
        han += "涨";
    SListTable table{{ascii}, {{"a" + han}}};
    const std::string text = ListTableToText(table);
    EXPECT_EQ(text.substr(0, 128), std::string(127, 'x') + "\t");
    // "a" and 63 two-byte characters fit in 127 bytes; the 64th would not.
    std::string cut = "a";
    for (int i = 0; i < 63; ++i)
        cut += "涨";
    EXPECT_EQ(text.substr(130), Utf8ToGbk(cut) + "\t\r\n");
}

TEST(ListTableText, CellsWithTabsLineBreaksAndQuotesStayOneCellForCsv)
{
    const std::vector<std::vector<std::string>> rows = {
        {"名称", "备注(说明)", "引号"},
        {"浦发银行", "甲\t乙", "it's"},
        {"两行", "第一行\r\n第二行", "\"开头"},
        {"中\"间", "only\nLF", "'"},
    };
    SListTable table{rows[0], {rows.begin() + 1, rows.end()}};
    const std::string text = ListTableToText(table);
    // Plain cells are written as they always were.
    EXPECT_NE(text.find(Utf8ToGbk("浦发银行\t\"甲\t乙\"\tit's\t\r\n")), std::string::npos);
    EXPECT_NE(text.find(Utf8ToGbk("中\"间\t")), std::string::npos);
    TempDir dir;
    const std::string path = dir.File("list.txt");
    ASSERT_TRUE(WriteFileAtomically(path, text));
    // csv gives the empty field after each line's last tab.
    std::vector<std::vector<std::string>> expected = rows;
    for (auto& row : expected)
        row.push_back("");
    const pycheck::Result check = pycheck::Run(
        std::string(MORAINE_SOURCE_DIR) + "/tests/foundation/util/check_list_text.py", path, pycheck::JsonRows(expected));
    EXPECT_EQ(check.exitCode, 0) << check.output;
}

} // namespace
