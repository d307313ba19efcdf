#pragma once
// Three securities of the two default markets with a block tree over a
// fresh block folder, as the block tests start from.

#include "securities/SecBlockManager.h"
#include "securities/SecuritiesList.h"
#include "tests/support/TempDir.h"
#include "tests/support/marketgen/MarketGen.h"

#include <gtest/gtest.h>

#include <memory>

class BlockListTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        marketgen::AddDefaultMarkets(list);
        pf = list.AddSecurity("SH600000", "浦发银行");
        pa = list.AddSecurity("SZ000001", "平安银行");
        vk = list.AddSecurity("SZ000002", "万科A");
        manager = std::make_unique<CSecBlockManager>(&list, dir.Path() + "/block/");
        list.SetBlockHooks(manager.get());
        manager->Init();
    }
    void TearDown() override { list.SetBlockHooks(nullptr); }
    TempDir dir;
    CSecuritiesList list;
    std::unique_ptr<CSecBlockManager> manager;
    CSecurities *pf = nullptr, *pa = nullptr, *vk = nullptr;
};
