// The quote fields the chart panes read of a security: the realtime record's
// slots, and the previous close taken from the last stored day when the
// record has none.

#include "chartcore/data/SecurityQuoteValue.h"

#include "securities/HisDataAccess.h"
#include "securities/RealData.h"
#include "securities/Securities.h"
#include "securities/SecuritiesList.h"
#include "tests/support/marketgen/MarketGen.h"
#include "tests/support/marketgen/TestMarket.h"

#include <gtest/gtest.h>

#include <cfloat>

namespace {

struct QuoteValueTest : ::testing::Test {
    void SetUp() override
    {
        security = market.Add("SH600000", "浦发银行");
        ASSERT_NE(security, nullptr);
    }
    void Quote()
    {
        security->BindRealData(&record);
        security->SetRealFieldAt(1, 10.5f); // previous close
        security->SetRealFieldAt(5, 11.0f); // last price
    }

    marketgen::CTestMarket market{{.installBarStore = true}};
    CSecurities* security = nullptr;
    SRealData record{};
};

TEST_F(QuoteValueTest, FieldsOutsideTheQuoteOrWithoutASecurityAreZero)
{
    Quote();
    for (int field : {10, 67, 0, -1, 351})
        EXPECT_EQ(GetSecurityQuoteValue(field, security), 0.0f) << field;
    EXPECT_EQ(GetSecurityQuoteValue(16, nullptr), 0.0f);
    EXPECT_EQ(GetSecurityQuoteValue(12, security), 10.5f);
    EXPECT_EQ(GetSecurityQuoteValue(16, security), 11.0f);
}

TEST_F(QuoteValueTest, PreviousCloseFallsBackToTheLastStoredDay)
{
    market.bars.SetBars(1, {SHisData{marketgen::ChinaDay(2009, 3, 19), 9, 10, 8, 9.5f, 100, 950},
                            SHisData{marketgen::ChinaDay(2009, 3, 20), 9.5f, 10, 9, 9.8f, 100, 980}});
    EXPECT_EQ(GetSecurityQuoteValue(12, security), 9.8f); // no realtime record at all
    security->BindRealData(&record);
    EXPECT_EQ(GetSecurityQuoteValue(12, security), 9.8f); // a record without the previous close
    EXPECT_EQ(GetSecurityQuoteValue(16, security), 0.0f); // other fields do not fall back
}

TEST_F(QuoteValueTest, PreviousCloseWithoutQuoteOrDaysIsZero)
{
    EXPECT_EQ(GetSecurityQuoteValue(12, security), 0.0f);
}

} // namespace
