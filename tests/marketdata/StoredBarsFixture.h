#pragma once
// The Shanghai market of the default markets in a temporary data folder with
// the real history files and the program's bar store, and day bars stored
// for a security the way the program writes them.

#include "marketdata/HisDataManager.h"
#include "marketdata/HisFileLayout.h"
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

#include <fstream>
#include <string>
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
    // The code's day entry made to claim more bars than an entry holds, so
    // that the file sees it damaged.
    void DamageDayEntry(const std::string& code)
    {
        auto& day = *dynamic_cast<CHisDataManager*>(m_market->GetDataManager(DATAKIND_DAY));
        const uint32_t entry = day.FindEntry(code);
        ASSERT_NE(entry, 0u);
        const std::string path = day.GetFilePath();
        day.Close();
        std::fstream f(path, std::ios::in | std::ios::out | std::ios::binary);
        unsigned char count[4];
        PutU32(count, 40 * 1280 + 1);
        f.seekp(entry + 10);
        f.write(reinterpret_cast<const char*>(count), 4);
        f.close();
        ASSERT_TRUE(day.Open());
        ASSERT_TRUE(day.IsDamagedEntry(entry));
    }
    // Nothing of the securities' day bars cached.
    static void DropDayCaches(const std::vector<CSecurities*>& securities)
    {
        for (CSecurities* s : securities) {
            s->GetBarCache(DATAKIND_DAY)->Clear();
            s->SetDataLoaded(DATAKIND_DAY, false);
        }
    }

    ScriptedMessageBoxes m_boxes;
    TempDir m_dir;
    CMarketDataFactory m_factory;
    CSecuritiesList m_list;
    CSecMarket* m_market = nullptr;
};
