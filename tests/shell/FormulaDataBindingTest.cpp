/*
 * Joins a securities list and a formula tree in one process-wide binding and checks that both
 * getters return the same object, that it hands out the very pointers it was given, and that both
 * getters return null once it is unbound.
 */
#include "shell/formulabinding/FormulaDataBinding.h"

#include "formula/FormulaTree.h"
#include "formula/interp/PerformerServices.h"
#include "marketdata/BarList.h"
#include "securities/SecuritiesList.h"
#include "tests/support/marketgen/TestMarket.h"

#include <gtest/gtest.h>

TEST(FormulaDataBinding, OneObjectCarriesEverythingFormulasNeed)
{
    marketgen::CTestMarket market;
    CSecuritiesList& list = market.list;
    CSecurities* stock = market.Add("SH600000", "浦发银行");
    ASSERT_NE(stock, nullptr);
    CFormulaTree tree;
    // The last argument names a folder that does not exist; the binding must come up all the same.
    BindFormulaData(&list, &tree, "/nonexistent/ExtDll");
    IFormulaBinding* binding = GetFormulaBinding();
    ASSERT_NE(binding, nullptr);
    EXPECT_EQ(binding, GetProgramFormulaBinding());
    EXPECT_EQ(binding->Securities(), &list);
    EXPECT_EQ(binding->Formulas(), &tree);
    // No subsystem has handed its services over yet.
    EXPECT_EQ(binding->DataServices(), nullptr);
    IFormulaDataServices services;
    GetProgramFormulaBinding()->SetDataServices(&services);
    EXPECT_EQ(binding->DataServices(), &services);
    // A security without stores has no bars.
    SHisDataList bars;
    EXPECT_FALSE(binding->LoadBars(*stock, 8, true, bars));
    // The binding holds pointers to this test's locals, so it must be gone before they are
    // destroyed.
    UnbindFormulaData();
    EXPECT_EQ(GetFormulaBinding(), nullptr);
    EXPECT_EQ(GetProgramFormulaBinding(), nullptr);
}
