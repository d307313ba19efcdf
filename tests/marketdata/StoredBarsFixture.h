#pragma once
// The Shanghai market of the default markets in a temporary data folder with
// the real history files and the program's bar store, and day bars stored
// for a security the way the program writes them.

#include "marketdata/HisDataManager.h"
#include "marketdata/MarketDataFactory.h"
#include "platform/core/MessageBox.h"
#include "securities/SecMarket.h"
#include "securities/Securities.h"
#include "securities/SecuritiesList.h"
#include "securities/SecurityTypes.h"
#include "securities/history/HisFileBarStore.h"
#include "tests/support/TempDir.h"
#include "tests/support/marketgen/MarketGen.h"

#include <gtest/gtest.h>

#include <vector>

class StoredBarsFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        RegisterHisFileBarStore();
        m_list.SetDataFolder(m_dir.Path() + "/Data/");
        m_list.SetDataManagerFactory(&m_factory);
        marketgen::AddDefaultMarkets(m_list);
        m_market = m_list.FindMarket("SH");
        ASSERT_TRUE(m_market->Init());
    }
    void TearDown() override { SetHisBarStore(nullptr); }
    void StoreDays(CSecurities& security, std::vector<SHisData> bars)
    {
        auto* day = dynamic_cast<CHisDataManager*>(m_market->GetDataManager(DATAKIND_DAY));
        ASSERT_NE(day, nullptr);
        ASSERT_EQ(day->WriteRecords(security, bars.data(), int(bars.size()), HISWRITE_REPLACE), int(bars.size()));
    }

    ScriptedMessageBoxes m_boxes;
    TempDir m_dir;
    CMarketDataFactory m_factory;
    CSecuritiesList m_list;
    CSecMarket* m_market = nullptr;
};
