// Which securities a copied text names: codes and names among noise, split
// by spaces, full-width letters, names too short to count, and repeats.

#include "securities/ClipboardCodeFinder.h"
#include "securities/Securities.h"
#include "securities/SecuritiesList.h"
#include "tests/support/marketgen/MarketGen.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class ClipboardCodeFinderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        marketgen::AddDefaultMarkets(list);
        list.AddSecurity("SH600000", "浦发银行");
        list.AddSecurity("SZ000001", "平安银行");
        list.AddSecurity("SZ000002", "万科A");
        list.AddSecurity("SH000300", "沪深 300");
        list.AddSecurity("SZ300001", "特");     // 2 bytes: never found by name
        list.AddSecurity("SH50", "短码");       // code of 2: only the name counts
    }
    std::vector<std::string> Found(const std::string& text) const
    {
        std::vector<std::string> codes;
        for (const CSecurities* s : FindSecuritiesInText(list, text))
            codes.push_back(s->GetFullCode());
        return codes;
    }
    CSecuritiesList list;
};

struct SCase {
    const char* text;
    std::vector<std::string> expected;
};

TEST_F(ClipboardCodeFinderTest, FindsCodesAndNamesInCopiedText)
{
    const SCase cases[] = {
        {"", {}},
        {"今天天气不错，没有证券", {}},
        {"买入 600000 一手", {"SH600000"}},
        {"平安银行涨停", {"SZ000001"}},
        {"6 0 0 0 0 0", {"SH600000"}},               // spaces inside a code
        {"浦发　银行", {"SH600000"}},                 // full-width space inside a name
        {"沪深300指数", {"SH000300"}},               // a stored name with a space
        {"万科A和000002", {"SZ000002"}},             // code and name of one security: once
        {"特别提示", {}},                             // a one-character name is noise
        {"代码50", {}},                               // a two-character code is noise
        {"短码", {"SH50"}},
        {"600000,000001,000002", {"SH600000", "SZ000001", "SZ000002"}},
        // market by market in code order, not in the order of the text
        {"000002 平安银行 600000", {"SH600000", "SZ000001", "SZ000002"}},
    };
    for (const SCase& c : cases)
        EXPECT_EQ(Found(c.text), c.expected) << c.text;
}

TEST_F(ClipboardCodeFinderTest, FullWidthGIsReadAsG)
{
    list.AddSecurity("SHG12345", "测试证券");
    EXPECT_EQ(Found("\xEF\xBC\xA7" "12345"), std::vector<std::string>{"SHG12345"});
    EXPECT_EQ(NormaliseClipboardText("\xEF\xBC\xA7 1\xE3\x80\x80" "2 3"), "G123");
}

TEST_F(ClipboardCodeFinderTest, ATextAtTheLimitIsNotExamined)
{
    std::string text(kClipboardTextLimit - 6, 'x');
    EXPECT_EQ(Found(text + "600000"), std::vector<std::string>{});
    text.pop_back();
    EXPECT_EQ(Found(text + "600000"), std::vector<std::string>{"SH600000"});
}

} // namespace
