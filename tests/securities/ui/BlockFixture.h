#pragma once
// A small master list with its block tree, registered as the program's
// block manager, for the securities' windows.

#include "securities/SecBlockManager.h"
#include "securities/SecuritiesList.h"
#include "tests/support/TempDir.h"
#include "tests/support/gui/GuiTestSupport.h"
#include "tests/support/marketgen/MarketGen.h"

#include <gtest/gtest.h>

#include <memory>

class BlockWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        guitest::EnsureQApplication();
        marketgen::AddDefaultMarkets(list);
        pf = list.AddSecurity("SH600000", "浦发银行");
        pa = list.AddSecurity("SZ000001", "平安银行");
        vk = list.AddSecurity("SZ000002", "万科A");
        manager = std::make_unique<CSecBlockManager>(&list, dir.Path() + "/block/");
        list.SetBlockHooks(manager.get());
        manager->Init();
        CSecBlockManager::SetGlobal(manager.get());
        industry = manager->NewBlockKind("行业");
        bank = manager->GetOrCreateBlock({0, "银行"}, 1);
        bank->AddSecurity(pf, true);
        bank->AddSecurity(pa, true);
        industry->AddChild(bank, 1);
    }
    void TearDown() override
    {
        CSecBlockManager::SetGlobal(nullptr);
        list.SetBlockHooks(nullptr);
    }
    TempDir dir;
    CSecuritiesList list;
    std::unique_ptr<CSecBlockManager> manager;
    CSecurities *pf = nullptr, *pa = nullptr, *vk = nullptr;
    CSecBlock* industry = nullptr;
    CSecBlock* bank = nullptr;
};
