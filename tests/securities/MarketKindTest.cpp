// Which kind a new code of the default markets gets, which codes are never
// admitted, and how the tie rules between several matching masks decide.

#include "securities/DefaultMarkets.h"
#include "securities/SecMarket.h"
#include "securities/SecuritiesList.h"
#include "tests/support/marketgen/MarketGen.h"

#include <gtest/gtest.h>

namespace {

class DefaultMarketsTest : public ::testing::Test {
protected:
    void SetUp() override { marketgen::AddDefaultMarkets(list); }
    CSecMarket* SH() { return list.FindMarket("SH"); }
    CSecMarket* SZ() { return list.FindMarket("SZ"); }
    CSecuritiesList list;
};

struct KindCase {
    const char* market;
    const char* code;
    const char* kindName; // "" = no security is created
    uint16_t kind;
};

TEST_F(DefaultMarketsTest, CodesMapToTheKindsOfTheDefaultTables)
{
    const KindCase cases[] = {
        {"SH", "000001", "上海指数", 1},  // 0000## beats 000### and 0#####
        {"SH", "000300", "上海指数", 1},  // 000### (3 digits) beats 0##### (1)
        {"SH", "1A0001", "上海指数", 1},  // only 1@#### takes a letter
        {"SH", "600000", "上海A股", 2},
        {"SH", "601398", "上海A股", 2},
        {"SH", "900901", "上海B股", 3},
        {"SH", "510050", "上海基金", 4},
        {"SH", "580001", "上海权证", 5},  // 58#### beats 5#####
        {"SH", "010107", "上海债券", 6},
        {"SH", "120001", "上海债券", 6},
        {"SZ", "399001", "深圳指数", 1},
        {"SZ", "000001", "深圳A股", 2},
        {"SZ", "002001", "中小企业", 2},  // 002### beats 00#### and ######
        {"SZ", "300001", "创业板", 2},
        {"SZ", "200002", "深圳B股", 3},   // tie of 20#### with the bonds: the earlier kind
        {"SZ", "150001", "深圳基金", 4},  // 15#### beats 1#####
        {"SZ", "160105", "深圳基金", 4},
        {"SZ", "111001", "深圳债券", 6},  // 1##### beats ######
        {"SZ", "131801", "深圳其它", 0},  // 13#### (2 digits) beats 1##### and ######
        {"SZ", "031001", "深圳权证", 5},
        {"SZ", "500001", "深圳其它", 0},  // only ######
    };
    for (const KindCase& c : cases) {
        SCOPED_TRACE(std::string(c.market) + c.code);
        CSecMarket* m = list.FindMarket(c.market);
        const SSecKindInfo* info = m->MatchKindByCode(c.code);
        ASSERT_NE(info, nullptr);
        EXPECT_EQ(info->name, c.kindName);
        EXPECT_EQ(info->kind, c.kind);
    }
}

TEST_F(DefaultMarketsTest, KindRecordsCarryTheKindBlockValues)
{
    ASSERT_EQ(SH()->GetKindInfos().size(), 7u);
    ASSERT_EQ(SZ()->GetKindInfos().size(), 9u);
    const SSecKindInfo* bond = SH()->FindKindInfo(4);
    ASSERT_NE(bond, nullptr);
    EXPECT_EQ(bond->lot, 1000);
    EXPECT_EQ(bond->decimals, 2);
    const SSecKindInfo* bshare = SH()->FindKindInfo(2);
    EXPECT_EQ(bshare->decimals, 3);
    EXPECT_FLOAT_EQ(bshare->limitUp, 10.0f);
    EXPECT_EQ(SH()->FindKindInfo(99), nullptr);
    // Masks in kind-block order, empty pieces kept, a trailing ';' adds none.
    ASSERT_EQ(SZ()->GetMaskList().size(), 13u);
    EXPECT_EQ(SZ()->GetMaskList().back().mask, "######");
    // The Shanghai blocked list ends with ';': the empty piece is skipped.
    EXPECT_EQ(SH()->GetBlockedMasks().size(), 10u);
}

TEST_F(DefaultMarketsTest, BlockedCodesAreNeverCreatedAndAreCached)
{
    EXPECT_EQ(list.AddSecurity("SH609001", "屏蔽"), nullptr);
    EXPECT_TRUE(SH()->IsBlockedCode("609001"));
    EXPECT_TRUE(SH()->IsBlockedCode("609001")); // from the cache
    // 75#### is blocked and also a mask of 上海其它: the blocked test wins.
    EXPECT_EQ(list.AddSecurity("SH750001", "其它"), nullptr);
    EXPECT_EQ(list.AddSecurity("SZ360001", "其它"), nullptr);
    EXPECT_FALSE(SH()->IsBlockedCode("600000"));
    EXPECT_EQ(SH()->GetSecurityCount(), 0);
}

TEST_F(DefaultMarketsTest, CreateDropsTheMarketPrefixAndReplacesTheMapEntry)
{
    CSecurities* a = SH()->CreateSecurity("SH600000", "浦发银行");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->GetCode(), "600000");
    EXPECT_EQ(a->GetFullCode(), "SH600000");
    CSecurities* b = SH()->CreateSecurity("600000", "浦发");
    EXPECT_EQ(SH()->FindSecurity("600000"), b);
    EXPECT_EQ(SH()->GetSecurityCount(), 1);
}

TEST(MarketKind, CodeWithoutMatchTakesKindZeroOrIsRefused)
{
    CSecuritiesList list;
    CMarketObj def;
    def.m_strCode = "FX";
    def.AddKindBlock(0, "期货", "@@####", 1, 8, 1, 0, 0);
    def.AddKindBlock(1, "其它", "", 1, 0, 2, 0, 0);
    CSecMarket* withOther = list.AddMarket(def);
    ASSERT_NE(withOther, nullptr);
    EXPECT_EQ(withOther->MatchKindByCode("123")->name, "其它");

    CMarketObj strict;
    strict.m_strCode = "FY";
    strict.AddKindBlock(0, "期货", "@@####", 1, 8, 1, 0, 0);
    CSecMarket* noOther = list.AddMarket(strict);
    EXPECT_EQ(noOther->MatchKindByCode("123"), nullptr);
    EXPECT_EQ(noOther->CreateSecurity("123", "x"), nullptr);
    EXPECT_NE(noOther->CreateSecurity("IF1006", "股指"), nullptr);
}

TEST(MarketKind, CatchAllMaskListedFirstYieldsToTheNextMatch)
{
    CSecuritiesList list;
    CMarketObj def;
    def.m_strCode = "XX";
    def.AddKindBlock(0, "全部", "******", 1, 0, 2, 0, 0);
    def.AddKindBlock(1, "字母", "@@@***", 1, 7, 2, 0, 0);
    def.AddKindBlock(2, "其它字母", "@*****", 1, 9, 2, 0, 0);
    CSecMarket* m = list.AddMarket(def);
    // No matching mask begins with a digit: the catch-all first gives way to the second.
    EXPECT_EQ(m->MatchKindByCode("ABC123")->name, "字母");
    // When the first match is not a catch-all, it wins.
    CMarketObj def2;
    def2.m_strCode = "XY";
    def2.AddKindBlock(0, "字母", "@@@***", 1, 7, 2, 0, 0);
    def2.AddKindBlock(1, "全部", "******", 1, 0, 2, 0, 0);
    EXPECT_EQ(list.AddMarket(def2)->MatchKindByCode("ABC123")->name, "字母");
}

TEST_F(DefaultMarketsTest, CodesThatCouldStepOutOfAFolderAreRefused)
{
    // "######" and "******" style masks would take these; they are never admitted.
    CMarketObj def;
    def.m_strCode = "ZZ";
    def.AddKindBlock(0, "全部", "**********", 1, 0, 2, 0, 0);
    CSecMarket* m = list.AddMarket(def);
    for (const char* bad : {"..", "../a", "a/b", "a\\b", "", "ab.cd", "12345678901", " 1"}) {
        SCOPED_TRACE(bad);
        EXPECT_EQ(m->CreateSecurity(bad, "坏"), nullptr);
    }
    EXPECT_NE(m->CreateSecurity("AB12", "好"), nullptr);
}

TEST(MarketList, MarketsNeedAFreshNonEmptyCode)
{
    CSecuritiesList list;
    auto defs = BuildDefaultMarketDefinitions();
    EXPECT_NE(list.AddMarket(*defs[0]), nullptr);
    EXPECT_EQ(list.AddMarket(*defs[0]), nullptr); // SH again
    CMarketObj empty;
    EXPECT_EQ(list.AddMarket(empty), nullptr);
    EXPECT_EQ(list.GetMarketCount(), 1);
    EXPECT_EQ(list.FindMarket("上海证券交易所", true), list.GetMarketAt(0));
    EXPECT_EQ(list.FindMarket("sh"), nullptr); // case matters
    EXPECT_EQ(list.FindMarket(""), nullptr);
}

} // namespace
