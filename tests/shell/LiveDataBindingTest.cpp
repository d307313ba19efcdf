// The running program's formula binding reads the live stores: bars the data
// driver delivers reach a formula's bar loads as soon as they are written.

#include "acquisition/DriverDataDispatch.h"
#include "formula/interp/FormulaBinding.h"
#include "foundation/util/HisData.h"
#include "marketdata/BarList.h"
#include "platform/core/MessageBox.h"
#include "securities/SecuritiesList.h"
#include "shell/startup/MoraineApp.h"
#include "tests/shell/ShellTestSupport.h"
#include "tests/support/TempDir.h"
#include "tests/support/marketgen/MarketGen.h"

#include <gtest/gtest.h>
#include <unistd.h>

// Sends one block of day bars through the driver callback and loads them through the binding that
// the started program installed, with no reload in between.
TEST(LiveDataBinding, BarsFromTheDriverReachFormulas)
{
    shelltest::SHome home;
    ScriptedMessageBoxes boxes;
    CMoraineApp app(home.Args());
    ASSERT_TRUE(app.InitInstance()) << app.Error();
    CSecuritiesList* list = CSecuritiesList::GetGlobal();
    ASSERT_NE(list, nullptr);
    CSecurities* stock = list->AddSecurity("SH600000", "浦发银行");
    ASSERT_NE(stock, nullptr);
    IFormulaBinding* binding = GetFormulaBinding();
    ASSERT_NE(binding, nullptr);
    SHisDataList none;
    // The new security has no bars yet, which shows that the ones loaded later come from the
    // block.
    EXPECT_FALSE(binding->LoadBars(*stock, 8, false, none));

    std::vector<SHisData> bars;
    for (int i = 0; i < 3; ++i) {
        // Day bars are stamped 08:00 China time; the three days are 4, 5 and 6 March 2024.
        const uint32_t t = marketgen::ChinaTimeOf(2024, 3, 4 + i, 8, 0);
        bars.push_back(SHisData{t, 10.0f + i, 11.0f + i, 9.0f + i, 10.5f + i, 1000, 10500});
    }
    DriverDataBlock block{};
    std::strcpy(block.code, "SH600000");
    block.kind = DRIVER_DATA_DAY;
    block.count = uint32_t(bars.size());
    // The block only points into the vector, so bars must stay alive and must not grow until the
    // callback has returned.
    block.data = bars.data();
    CDriverDataDispatch dispatch(*list);
    dispatch.OnDriverCallback(DRIVER_MSG_DATA, &block);

    SHisDataList loaded;
    ASSERT_TRUE(binding->LoadBars(*stock, 8, false, loaded));
    ASSERT_EQ(loaded.GetCount(), 3);
    // Index 2 is the last bar sent: 10.5 + 2 = 12.5, which a float holds exactly.
    EXPECT_EQ(loaded.GetBar(2)->close, 12.5f);
    app.ExitInstance();
    // Starting the program changes the current folder, so leave it before home is destroyed.
    ASSERT_EQ(chdir("/"), 0);
}
