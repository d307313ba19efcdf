// The quote prompt over a chart window's main chart: the arrow keys turn the
// crosshair on and show it at the price pane's corner; while shown it stays
// where it was put; the K-line form only with setting 48 at 0; Esc takes it
// away with the crosshair.

#include "tests/panels/ui/PanelFixture.h"

#include "chartwindows/ui/ChartPopups.h"
#include "foundation/profile/SettingIds.h"
#include "foundation/util/SettingMirror.h"
#include "panels/ui/ChartPopupWindows.h"
#include "panels/ui/QuotePromptWnd.h"
#include "tests/support/gui/GuiTestSupport.h"

#include <gtest/gtest.h>

namespace {

using paneltest::PanelHarness;

CQuotePromptWnd* PromptOf(CMainChartWnd& chart)
{
    auto* popups = dynamic_cast<CChartPopupWindows*>(chart.Popups());
    return popups ? popups->Prompt() : nullptr;
}

TEST(QuotePromptWnd, ShownWithTheCrosshairAndPlacedOnce)
{
    PanelHarness h;
    CMainChartWnd& c = *h.chart.chart;
    SetMirrorSetting(SET_QUOTE_DETAIL_MODE, 0);
    c.OnKeyDown(VK_LEFT, 1, 0);
    CQuotePromptWnd* prompt = PromptOf(c);
    ASSERT_TRUE(prompt);
    ASSERT_TRUE(prompt->isVisible());
    EXPECT_TRUE(c.Popups()->PromptShown());
    EXPECT_EQ(prompt->Rows()[3].label, "数 值");
    guitest::SaveTestImage(prompt->grab().toImage(), "panels-quote-prompt-kline");
    const QRect placed = prompt->geometry();
    c.Popups()->ShowPrompt(CRect(300, 300, 400, 400));
    EXPECT_EQ(prompt->geometry(), placed) << "a second ShowAt does not move it";
    c.OnKeyDown(VK_LEFT, 1, 0);
    EXPECT_EQ(prompt->geometry(), placed);
    c.OnKeyDown(VK_ESCAPE, 1, 0);
    EXPECT_FALSE(prompt->isVisible());
    EXPECT_FALSE(c.Popups()->PromptShown());
}

TEST(QuotePromptWnd, TheKLineFormOnlyWithTheDetailsOverTheAxis)
{
    for (int mode : {1, 2}) {
        PanelHarness h;
        CMainChartWnd& c = *h.chart.chart;
        SetMirrorSetting(SET_QUOTE_DETAIL_MODE, mode);
        c.OnKeyDown(VK_LEFT, 1, 0);
        CQuotePromptWnd* prompt = PromptOf(c);
        ASSERT_TRUE(prompt) << mode;
        EXPECT_FALSE(prompt->isVisible()) << mode;
        EXPECT_TRUE(prompt->Rows().empty()) << mode;
    }
}

} // namespace
