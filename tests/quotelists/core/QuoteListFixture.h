/*
 * Opens a market in a temporary data folder and gives tests the steps to fill it. Add puts a
 * security into the market's list, StartDay sets the trading day and builds the session times of
 * that security's market, and Quote and SetField write values into its realtime record.
 */
#pragma once
// A small market with securities whose realtime records the tests set.

#include "platform/core/ChinaTime.h"
#include "securities/SecBlock.h"
#include "securities/SecMarket.h"
#include "securities/Securities.h"
#include "securities/SecuritiesList.h"
#include "tests/support/TempDir.h"
#include "tests/support/marketgen/MarketGen.h"
#include "tests/support/marketgen/TestMarket.h"

#include <gtest/gtest.h>

#include <string>

class QuoteListFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(market.Opened());
    }
    CSecurities* Add(const std::string& fullCode, const std::string& name)
    {
        CSecurities* s = list.AddSecurity(fullCode, name);
        EXPECT_TRUE(s && s->HasRealData());
        return s;
    }
    // Day of the quotes: 2024-03-15, first session opening 09:30 China time.
    static uint32_t At(int h, int m) { return static_cast<uint32_t>(FromChinaTime(2024, 3, 15, h, m)); }
    void StartDay(CSecurities* s)
    {
        CSecMarket* market = s->GetMarket();
        market->SetTradingDate(At(0, 0));
        market->BuildSessionTimes();
    }
    // A traded quote: time, previous close, open and last price.
    static void Quote(CSecurities* s, float prevClose, float last, uint32_t time)
    {
        s->GetRealData()->SetTime(time);
        s->SetRealFieldAt(REAL_PREVCLOSE, prevClose);
        s->SetRealFieldAt(REAL_OPEN, last);
        s->SetRealFieldAt(REAL_LAST, last);
    }
    // Field ids are shifted by 11 against record positions: field 11 is position 0, field 42 is
    // position 31.
    static void SetField(CSecurities* s, uint32_t fieldId, float v) { s->SetRealFieldAt(int(fieldId - 11), v); }

    TempDir data;
    // Declared after the folder whose path it takes, and before the reference below that binds to
    // its list.
    marketgen::CTestMarket market{{.dataFolder = data.Path() + "/", .open = true}};
    CSecuritiesList& list = market.list;
};
