#pragma once
// The block list of the block tests, registered as the program's block
// manager, with the kind "行业" holding the block "银行" (浦发银行, 平安银行),
// for the securities' windows.

#include "tests/securities/BlockListFixture.h"
#include "tests/support/gui/GuiTestSupport.h"

class BlockWindowTest : public BlockListTest {
protected:
    void SetUp() override
    {
        guitest::EnsureQApplication();
        BlockListTest::SetUp();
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
        BlockListTest::TearDown();
    }
    CSecBlock* industry = nullptr;
    CSecBlock* bank = nullptr;
};
