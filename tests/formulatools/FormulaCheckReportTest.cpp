// The check report's lines for what a formula's code holds.

#include "formulatools/FormulaCheckReport.h"

#include <gtest/gtest.h>

#include <set>

namespace {

TEST(FormulaCheckReportTest, EachFindingHasItsLine)
{
    struct Case {
        std::set<int> kinds;
        const char* report;
    } cases[] = {
        {{}, "公式'X'\r\n不含未来函数、脚本及DLL调用\r\n"},
        {{1}, "公式'X'\r\n含有未来函数调用\r\n"},
        {{2}, "公式'X'\r\n需要DATA2数据\r\n"},
        {{3}, "公式'X'\r\n含有脚本调用\r\n"},
        // Extended data alone: its line and not the closing one.
        {{4}, "公式'X'\r\n使用扩展数据\r\n"},
        {{5}, "公式'X'\r\n使用扩展数据\r\n"},
        {{1, 3, 5}, "公式'X'\r\n含有未来函数调用\r\n含有脚本调用\r\n使用扩展数据\r\n"},
    };
    for (const Case& c : cases) {
        const std::string report = BuildFormulaCheckReport("X", [&](int kind) { return c.kinds.count(kind) > 0; });
        EXPECT_EQ(report, c.report);
    }
}

} // namespace
