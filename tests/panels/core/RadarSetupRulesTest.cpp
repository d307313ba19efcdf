// The radar settings dialog's rules: which controls the switches, radios and
// the block choice enable, and the name filter's stored and shown forms.

#include "panels/RadarSetupRules.h"

#include <gtest/gtest.h>

namespace {

using namespace radarctl;

TEST(RadarSetupEnabling, OnlyHighDiveWithTheSpeedTestEnablesTheSpeedEdit)
{
    SRadarSetupState state;
    state.switches[5] = true; // 高台跳水
    // The map is not const, so that operator[] can be used; it inserts false for a missing key. An
    // EXPECT_FALSE here therefore also passes when the rules leave a control out, which at() in
    // the later tests would report by throwing.
    std::map<unsigned, bool> e = RadarSetupEnabling(state);
    EXPECT_TRUE(e[kSpeedEdit]);
    EXPECT_FALSE(e[kRatioEdit]);
    EXPECT_TRUE(e[kSpeedBySpeed]);
    EXPECT_TRUE(e[kSpeedByRatio]);
    EXPECT_FALSE(e[kHugeEdit]);
    EXPECT_FALSE(e[kTradeHands]);
    EXPECT_FALSE(e[kOrderAlertHands]);
    // The ratio test moves the enabled edit from speed to ratio, while the switch itself stays on.
    state.speedTest = 1;
    e = RadarSetupEnabling(state);
    EXPECT_FALSE(e[kSpeedEdit]);
    EXPECT_TRUE(e[kRatioEdit]);
}

TEST(RadarSetupEnabling, TheBasisRadiosChooseOneThresholdEach)
{
    SRadarSetupState state;
    state.switches[6] = true; // 大笔主卖
    state.switches[2] = true; // 有大买盘
    // The two bases are independent and count from zero: 2 picks the float share for trades, 1
    // picks the amount for orders.
    state.bigTradeBy = 2;
    state.bigOrderBy = 1;
    const std::map<unsigned, bool> e = RadarSetupEnabling(state);
    EXPECT_FALSE(e.at(kTradeHands));
    EXPECT_FALSE(e.at(kTradeAmount));
    EXPECT_TRUE(e.at(kTradeFloat));
    EXPECT_FALSE(e.at(kOrderHands));
    EXPECT_TRUE(e.at(kOrderAmount));
    // The alert threshold is enabled whichever basis the orders use.
    EXPECT_TRUE(e.at(kOrderAlertHands));
}

TEST(RadarSetupEnabling, WatchingABlockSwapsTheKindsForTheCombo)
{
    SRadarSetupState state;
    EXPECT_FALSE(RadarSetupEnabling(state).at(kBlockCombo));
    EXPECT_TRUE(RadarSetupEnabling(state).at(kFirstKind + 9));
    state.watchBlock = true;
    EXPECT_TRUE(RadarSetupEnabling(state).at(kBlockCombo));
    for (unsigned i = 0; i < kKindCount; ++i)
        EXPECT_FALSE(RadarSetupEnabling(state).at(kFirstKind + i)) << i;
}

TEST(RadarNameFilter, FullWidthSemicolonsAndLineBreaksAreStoredAsOneList)
{
    // Outer blanks go, the full-width semicolon becomes a plain one, and the line break behind it
    // leaves no empty name.
    EXPECT_EQ(StoredRadarNameFilter("  平安银行；\r\n万科A  "), "平安银行;万科A");
    EXPECT_EQ(StoredRadarNameFilter("浦发银行;\r\n万科A；招商银行"), "浦发银行;万科A;招商银行");
    EXPECT_EQ(StoredRadarNameFilter("   "), "");
    EXPECT_EQ(ShownRadarNameFilter("平安银行;万科A"), "平安银行;\r\n万科A");
    // The shown form adds a line break after the semicolon and storing removes it, so opening and
    // saving the dialog leaves the list unchanged.
    EXPECT_EQ(StoredRadarNameFilter(ShownRadarNameFilter("平安银行;万科A")), "平安银行;万科A");
}

} // namespace
