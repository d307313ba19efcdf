/*
 * Checks that a choice made in a chart framework view has an effect only once an executor is
 * registered. The same item is executed twice on one view, before and after registration, and the
 * chart records the security it was given.
 */
#include "chartcore/ui/BaseLogicView.h"
#include "shell/keyboard/KeyboardDispatch.h"
#include "tests/shell/keyboard/KeyboardFixture.h"

#include <gtest/gtest.h>

namespace {

// A chart that only keeps the security it is asked to show.
class CSecurityChart : public IKeyboardChartView {
public:
    IKeyboardListView* BackToQuoteList() override { return nullptr; }
    void ChangeSecurity(CSecurities* s) override { shown = s; }
    void SetCycle(int) override {}
    void OnMultiChartCommand(unsigned) override {}
    void ToggleTickList() override {}
    void ShowSheetRegionOfKind(int) override {}
    void SwitchToNextCycle() override {}
    void ShowBaseInfoPage() override {}
    void ShowInfoMine() override {}
    void PostViewCommand(unsigned) override {}
    void RunLayoutItem(const std::string&, uintptr_t) override {}
    // Stays null until ChangeSecurity is called, which is how the test sees whether the dispatch
    // ran.
    CSecurities* shown = nullptr;
};

class CChartLogic : public CBaseLogicView {
public:
    CChartLogic() : CBaseLogicView(nullptr) {}
    IKeyboardChartView* GetKeyboardChartView() override { return &chart; }
    CSecurityChart chart;
};

// The chart framework's views reach the shell's dispatch only through the
// executor the shell registers.
TEST(KeyboardChoice, AViewsChoiceGoesThroughTheRegisteredExecutor)
{
    KeyboardMarket market;
    CSecurities* security = market.list.FindSecurity("SH600000");
    ASSERT_TRUE(security);
    const SKeyboardItem item(KEYBOARD_ITEM_SECURITY, "600000.SH  浦发银行", reinterpret_cast<uintptr_t>(security));
    CChartLogic logic;
    // No executor is registered yet, so this call must do nothing. That holds only if earlier
    // tests in the process left none behind.
    CBaseLogicView::ExecuteKeyboardItem(&logic, KEYBOARD_SOURCE_CHART, item);
    EXPECT_EQ(logic.chart.shown, nullptr);
    SetKeyboardItemExecutor(&ExecuteKeyboardChoice);
    CBaseLogicView::ExecuteKeyboardItem(&logic, KEYBOARD_SOURCE_CHART, item);
    // The registration belongs to no view and would outlast this test, so it is cleared again.
    SetKeyboardItemExecutor(nullptr);
    EXPECT_EQ(logic.chart.shown, security);
}

} // namespace
