// The texts of the self-defined data dialogs: the value check of a typed
// number and the link text of an item with and without its indicator.

#include "analysis/SelfDataTexts.h"
#include "marketdata/SelfDefineData.h"

#include <gtest/gtest.h>

namespace {

// The cases mark the edges of the rule. One digit on either side of the point is enough, so ".5"
// and "5." pass, while "-" and "." fail because they hold no digit at all. Exponents, hex
// prefixes, inner blanks and a second sign are refused.
TEST(SelfDataTexts, ANumberIsAnOptionalSignDigitsAndAtMostOnePoint)
{
    const struct {
        const char* text;
        bool number;
    } cases[] = {
        {"", false},   {"1.2.3", false}, {"-0.5", true}, {"+3", true},  {"12", true},   {".5", true},
        {"5.", true},  {"-", false},     {".", false},   {"1e5", false}, {"1 2", false}, {"--1", false},
        {"0x10", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsSelfDataNumberText(c.text), c.number) << c.text;
}

TEST(SelfDataTexts, TheLinkTextNamesTheIndicatorItsValuesAndItsPeriod)
{
    // The same item is filled step by step, so each expected text depends on the assignments above
    // it. With no indicator name it reads 未设置, whatever else it holds.
    CSelfDefineData item;
    EXPECT_EQ(SelfDataLinkText(item), "未设置");
    item.m_strFormulaName = "MACD";
    item.m_wPeriod = 8;
    EXPECT_EQ(SelfDataLinkText(item), "MACD 日线");
    // The parameters are floats, yet whole values appear without decimals: 12, 26, 9 gives
    // "(12,26,9)".
    const float params[] = {12, 26, 9};
    item.SetParams(3, params);
    item.m_wPeriod = 16;
    EXPECT_EQ(SelfDataLinkText(item), "MACD(12,26,9) 多日线");
}

TEST(SelfDataTexts, TypeAndSourceNames)
{
    // The fifth entry is past the last type: index 4 must give an empty string and not a null
    // pointer, which EXPECT_STREQ would tell apart.
    const char* const types[] = {"单值数值", "单值字符串", "证券相关序列值", "证券无关序列值", ""};
    for (int t = 0; t < 5; ++t)
        EXPECT_STREQ(SelfDataTypeName(t), types[t]);
    EXPECT_STREQ(SelfDataLinkCaption(0), "与指标最新值关联");
    EXPECT_STREQ(SelfDataLinkCaption(2), "与指标相关联");
    EXPECT_STREQ(SelfDataLinkCaption(3), "与指标横向统计关联");
    EXPECT_STREQ(SelfDataSourceName(1), "指标横向统计");
    EXPECT_STREQ(SelfDataSourceName(7), "其它");
}

} // namespace
