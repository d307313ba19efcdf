// The three test texts: golden summary, report and settings texts (GBK
// bytes, CR LF ends, data/*.txt) with their coloured ranges, money with
// thousands separators against Python's format(v, ",.2f"), and the lines
// that depend on the settings.

#include "TradeTestFixtures.h"

#include "platform/core/File.h"
#include "platform/text/Format.h"
#include "platform/text/Gbk.h"
#include "shell/scheme/SchemeColorTables.h"
#include "tests/support/TempDir.h"
#include "tradesystest/TradeStatTables.h"

#include <gtest/gtest.h>

#include <cstdio>

using namespace tradetest;

namespace {

// A file that cannot be opened gives an empty string, with no error here; the comparison in
// ExpectGolden then fails.
std::string ReadGolden(const std::string& name)
{
    std::ifstream file(std::string(MORAINE_SOURCE_DIR) + "/tests/tradesystest/data/" + name, std::ios::binary);
    std::stringstream bytes;
    bytes << file.rdbuf();
    return bytes.str();
}

// Statistics of a made-up test of one security.
void FillItem(CTradeSysEstItem& item)
{
    // Each figure follows from its index, so a text line that takes the wrong statistic shows up
    // in the golden comparison. The float ramp changes sign between index 16 (-248) and 17
    // (986.5), which gives figures of both signs.
    for (int i = 0; i < kTradeStatCount; ++i) {
        if (IsIntegerTradeStat(i))
            item.Int(i) = 3 * i + 1;
        else
            item.Float(i) = float(i) * 1234.5f - 20000.0f;
    }
    // These figures must agree with each other: 5 wins and 3 losses make 8 closes, a win share of
    // 62.50%, and 100 against 50 gives the ratio 2.00 that the report test expects.
    item.Int(TS_CLOSES) = 8;
    item.Int(TS_WINNING_CLOSES) = 5;
    item.Int(TS_LOSING_CLOSES) = 3;
    item.Float(TS_AVERAGE_GAIN) = 100;
    item.Float(TS_AVERAGE_LOSS) = -50;
    item.m_dwStartTime = kFirstDay;
    // 2020 is a leap year, so 365 days after its first day is 2020/12/31 and not the next new
    // year.
    item.m_dwEndTime = kFirstDay + 365 * kDay;
    item.Int(TS_TEST_DAYS) = 365;
}

// The model keeps pointers to the formula and the securities, so the tree and a, b, c are declared
// before it and destroyed after it.
struct STextFixture {
    std::unique_ptr<CFormulaTree> tree = SystemTradingSystems();
    CSecurities a{nullptr, "600000", "浦发银行"}, b{nullptr, "600001", "邯郸钢铁"}, c{nullptr, "000001", "平安银行"};
    CTradeSysBaseModel model;
    std::string text;
    // Starts at -1 so that a text call which leaves the count unset is noticed.
    int count = -1;
    TradeTextRanges ranges;

    STextFixture()
    {
        BindModel(model, *tree, "MACDSYS", 2);
        model.m_dwStartDate = kFirstDay;
        model.m_dwEndDate = kFirstDay + 365 * kDay;
        model.m_strBuyDescription = "交易系统:MACDSYS(12,26,9)[日线]";
    }
    // Ranges count characters while the string holds UTF-8 bytes, so wide maps each character's
    // index to its byte offset; it holds no code points. For "ab浦c" the offsets are 0, 1, 2, 5 and
    // the end 6, and range 2..3 takes the three bytes from 2.
    std::string Range(int r) const
    {
        // Characters first..end of the UTF-8 text.
        std::u32string wide;
        for (size_t i = 0; i < text.size();) {
            unsigned char c0 = static_cast<unsigned char>(text[i]);
            // The lead byte gives the length of the character. The text has to be valid UTF-8, or
            // the offsets drift.
            int n = c0 < 0x80 ? 1 : c0 < 0xE0 ? 2 : c0 < 0xF0 ? 3 : 4;
            wide.push_back(char32_t(i));
            i += size_t(n);
        }
        // One offset past the last character, so a range that ends with the text can be looked up
        // too.
        wide.push_back(char32_t(text.size()));
        const STradeTextRange& range = ranges[size_t(r)];
        return text.substr(wide[size_t(range.first)], wide[size_t(range.end)] - wide[size_t(range.first)]);
    }
};

// Compares as GBK bytes, since the golden files hold these. The ASSERT in the loop leaves this
// helper alone; the calling test goes on.
void ExpectGolden(const std::string& text, const std::string& name)
{
    const std::string gbk = Utf8ToGbk(text);
    const std::string golden = ReadGolden(name);
    if (gbk != golden) {
        const std::string out = "/tmp/" + name;
        if (FILE* f = std::fopen(out.c_str(), "wb")) {
            std::fwrite(gbk.data(), 1, gbk.size(), f);
            std::fclose(f);
        }
    }
    EXPECT_EQ(gbk, golden) << "the text made is in /tmp/" << name;
    // The first LF must be the second half of the first CR LF: in "ab\r\n" the pair is at 2 and
    // the LF at 3. A text without line ends gives npos on both sides.
    EXPECT_EQ(text.find('\n'), text.find("\r\n") == std::string::npos ? std::string::npos : text.find("\r\n") + 1);
    for (size_t i = 0; i < text.size(); ++i)
        if (text[i] == '\n')
            ASSERT_TRUE(i > 0 && text[i - 1] == '\r') << "a line end without CR at " << i;
}

TEST(TradeTexts, SummaryOfOneSecurity)
{
    STextFixture f;
    CTradeSysEstItem item;
    item.m_pSecurity = &f.a;
    FillItem(item);
    f.model.GetSummaryText(f.text, f.count, f.ranges, &item);
    ExpectGolden(f.text, "summary_security.txt");
    ASSERT_EQ(f.count, 12);
    EXPECT_EQ(f.Range(0), "     600000 浦发银行");
    EXPECT_EQ(f.Range(1), Format("%20s", Format("%.2f%%", double(item.Float(28))).c_str()));
    // 5 winning closes of 8.
    EXPECT_EQ(f.Range(11), "62.50%");
    // The four summary figures in the scheme's colours by their sign, the rest in the default colour.
    const CSchemeColorTables& colours = CurrentSchemeColors();
    // A figure of exactly zero takes colour 11, like a negative one.
    EXPECT_EQ(f.ranges[1].colour, colours.SchemeColor(item.Float(28) > 0 ? 9 : 11));
    EXPECT_EQ(f.ranges[2].colour, colours.SchemeColor(item.Float(6) > 0 ? 9 : 11));
    EXPECT_EQ(f.ranges[3].colour, colours.SchemeColor(item.Float(5) > 0 ? 9 : 11));
    EXPECT_EQ(f.ranges[4].colour, colours.SchemeColor(item.Float(44) > 0 ? 9 : 11));
    EXPECT_EQ(f.ranges[5].colour, STradeTextRange{}.colour);
}

TEST(TradeTexts, ReportOfTheTotalOfThreeSecurities)
{
    STextFixture f;
    f.model.m_arrSecurities = {&f.a, &f.b, &f.c};
    CTradeSysEstItem item;
    // No security is set on the item, so the text is that of the total and takes its count from
    // the model's list.
    FillItem(item);
    f.model.GetReportText(f.text, f.count, f.ranges, &item);
    ExpectGolden(f.text, "report_total.txt");
    ASSERT_EQ(f.count, 53);
    EXPECT_EQ(f.Range(0), Format("%18d", 3));
    EXPECT_NE(f.text.find("测试股票数:"), std::string::npos);
    EXPECT_EQ(f.text.find("600000"), std::string::npos);
    EXPECT_EQ(f.Range(8), "           5次/3次");
    EXPECT_EQ(f.Range(14), "              2.00");
    EXPECT_EQ(f.Range(36), "2020/01/01 -- 2020/12/31, 共 365 天");
}

TEST(TradeTexts, SettingsOfAnOptimisationWithStops)
{
    STextFixture f;
    f.model.m_arrSecurities = {&f.a, &f.b, &f.c};
    f.model.m_bOneDirection = 0;
    f.model.m_wMoneyMode = 1;
    f.model.m_wConsecutiveMode = 2;
    f.model.m_bIgnoreRepeats = 1;
    f.model.m_nStopFlags[TRADE_STOP_TARGET_PROFIT] = 1;
    f.model.m_nStopFlags[TRADE_STOP_DRAWDOWN] = 1;
    f.model.m_nPriceKinds[1] = 6;
    f.model.m_bOptimise = 1;
    f.model.m_bOptimiseFlags[0] = 1;
    f.model.m_paramRanges[0] = {12, 5, 20, 5};
    // Counted after the flag and the range are set, since it depends on both: 5 to 20 by 5 gives
    // four values.
    f.model.m_nRunCount = f.model.GetOptimizeRunCount();
    f.model.GetSettingsText(f.text, f.count, f.ranges);
    ExpectGolden(f.text, "settings_optimise.txt");
}

TEST(TradeTexts, SettingsLinesThatDependOnTheSettings)
{
    STextFixture f;
    f.model.m_arrSecurities = {&f.a};
    f.model.GetSettingsText(f.text, f.count, f.ranges);
    EXPECT_EQ(f.text.find("出现连续信号时"), std::string::npos);
    EXPECT_NE(f.text.find("\t未设置止损平仓条件\r\n"), std::string::npos);
    EXPECT_NE(f.text.find("交易系统-MACDSYS(12, 26, 9)\r\n"), std::string::npos) << f.text;
    // Not applied by the simulation, so not shown as applied.
    EXPECT_EQ(f.text.find("强制平仓"), std::string::npos);
    f.model.m_nFeeMode = 1;
    f.model.GetSettingsText(f.text, f.count, f.ranges);
    EXPECT_NE(f.text.find("\t买入:0.30%\t卖出:0.30%\r\n"), std::string::npos);

    // f.text still holds the last settings text here, so this also shows that an unbound model
    // clears its output.
    CTradeSysBaseModel unbound;
    unbound.GetSettingsText(f.text, f.count, f.ranges);
    EXPECT_EQ(f.text, "");
    EXPECT_EQ(f.count, 0);
}

TEST(TradeTexts, NoClosesGivesAZeroShare)
{
    STextFixture f;
    CTradeSysEstItem item;
    // All statistics are zero, so the share would be 0 divided by 0; the text must show 0.00%.
    item.m_pSecurity = &f.a;
    f.model.GetSummaryText(f.text, f.count, f.ranges, &item);
    const std::string end = "(占0.00%)";
    // Without this check a shorter text would make the subtraction below wrap round.
    ASSERT_GE(f.text.size(), end.size());
    EXPECT_EQ(f.text.substr(f.text.size() - end.size()), end);
    f.model.GetSummaryText(f.text, f.count, f.ranges, nullptr);
    EXPECT_EQ(f.text, "");
}

TEST(TradeTexts, MoneyAsPythonFormatsIt)
{
    const double values[] = {-1234.5, 0, 0.5, -0.004, 999.995, 1234567.891, -98765432.1, 1e9};
    TempDir dir;
    std::string script = "import sys\nvalues = [";
    std::string expected;
    for (double v : values) {
        // Seventeen digits carry a double over exactly. Both sides then narrow it to a float, so
        // 1234567.891 is formatted from 1234567.875 in each.
        script += Format("%.17g,", v);
        expected += FormatTradeMoney(float(v)) + "\n";
    }
    // The sign is taken from the value and not from the rounded text, so -0.004 must read -0.00元.
    script += "]\nimport numpy\nfor v in values:\n"
              "    f = float(numpy.float32(v))\n"
              "    t = format(abs(f), ',.2f')\n"
              "    print(('-' if f < 0 else '') + t + '元')\n";
    const std::string path = dir.Path() + "/money.py";
    ASSERT_TRUE(WriteFileAtomically(path, script));
    // Error output joins the pipe, so a Python failure is shown by the exit check below.
    FILE* p = popen((PythonCommand() + " '" + path + "' 2>&1").c_str(), "r");
    ASSERT_NE(p, nullptr);
    std::string out;
    char buffer[512];
    size_t n;
    // Read to the end before pclose, so that the script can write all it has and end by itself.
    while ((n = fread(buffer, 1, sizeof buffer, p)) > 0)
        out.append(buffer, n);
    ASSERT_EQ(pclose(p), 0) << out;
    EXPECT_EQ(out, expected);
    EXPECT_EQ(FormatTradeMoney(-1234.5), "-1,234.50元");
}

} // namespace
