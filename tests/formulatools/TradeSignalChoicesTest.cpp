// The names the editor window offers for a trading system's signals and the
// price kinds a trade takes at them.

#include "formulatools/TradeSignalChoices.h"

#include "formula/core/BarPrice.h"

#include <gtest/gtest.h>

namespace {

TEST(TradeSignalChoicesTest, TheEntryPriceNamesNameThePriceKinds)
{
    // Kind 6 is the next bar's open, kind 3 this bar's low.
    SHisData today{};
    today.open = 10;
    today.low = 9;
    SHisData tomorrow{};
    tomorrow.open = 11;
    const std::vector<SHisData*> bars{&today, &tomorrow};
    const std::vector<std::string> names = TradeEntryPriceNames();
    ASSERT_EQ(names.size(), 10u);
    EXPECT_EQ(names[6], "次周期开盘价");
    EXPECT_DOUBLE_EQ(GetBarPriceOfKind(bars, 0, 6, 0), 11.0);
    EXPECT_EQ(names[3], "本周期最低价");
    EXPECT_DOUBLE_EQ(GetBarPriceOfKind(bars, 0, 3, 0), 9.0);
    EXPECT_EQ(TradeSignalNames(), (std::vector<std::string>{"多头买入", "多头卖出", "空头买入", "空头卖出"}));
}

} // namespace
