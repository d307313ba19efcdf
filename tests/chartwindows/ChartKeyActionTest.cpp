// What each key over the main chart does, by the chart's state.

#include "chartwindows/ChartKeyAction.h"

#include <gtest/gtest.h>

namespace {

using A = EChartKeyAction;

// One row of the table. vk is a Windows virtual-key code, 13 for Enter or 37 to 40 for the arrows,
// and name is printed when the row fails.
struct KeyCase {
    const char* name;
    uint32_t vk;
    SChartKeyState state;
    A expected;
};

// Sets only these four flags. The others, such as toolArmed or bandActive, keep the defaults of
// SChartKeyState, so a row that needs one builds its state separately.
SChartKeyState State(bool ctrl, bool shift, bool intraday = false, bool lines = false)
{
    SChartKeyState s;
    s.ctrl = ctrl;
    s.shift = shift;
    s.intraday = intraday;
    s.crossLinesShown = lines;
    return s;
}

TEST(ChartKeyAction, EachKeyByTheChartsState)
{
    // The crosshair is on here too, so the armed tool alone turns Enter from ShowDayRecall into
    // None.
    SChartKeyState tool = State(false, false, false, true);
    tool.toolArmed = true;
    SChartKeyState enterPage = State(false, false);
    enterPage.enterSwitchesPage = true;
    // Copied so that only intraday differs: with enterSwitchesPage set, Enter goes back to the
    // list on a K-line chart but still switches the cycle intraday.
    SChartKeyState enterPageIntraday = enterPage;
    enterPageIntraday.intraday = true;
    // The recall and band states also show the crosshair. Their Esc rows therefore prove an order:
    // HideRecall and CancelBand each come before CrosshairOff, and BackToList is left for a chart
    // with none of them.
    SChartKeyState recall = State(false, false, false, true);
    recall.dayRecallShown = true;
    SChartKeyState band = State(false, false, false, true);
    band.bandActive = true;
    // Codes 9 and 192 lie just outside the lowest and highest handled keys, 13 and 191, while 'A'
    // lies between them and still gives None. Modifiers matter by chart kind: Ctrl+Right scrolls a
    // K-line chart but moves the cursor intraday.
    const KeyCase cases[] = {
        {"Enter on the crosshair", 13, State(false, false, false, true), A::ShowDayRecall},
        {"Enter on the crosshair with a tool armed", 13, tool, A::None},
        {"Enter", 13, State(false, false), A::SwitchCycle},
        {"Enter switching pages, K-line", 13, enterPage, A::BackToListKeepCycle},
        {"Enter switching pages, intraday", 13, enterPageIntraday, A::SwitchCycle},
        {"Esc with the day recall", 27, recall, A::HideRecall},
        {"Esc while a band is dragged", 27, band, A::CancelBand},
        {"Esc on the crosshair", 27, State(false, false, false, true), A::CrosshairOff},
        {"Esc", 27, State(false, false), A::BackToList},
        {"Space on the crosshair", 32, State(false, false, false, true), A::NextCursorPrice},
        {"Space without it", 32, State(false, false), A::None},
        {"Space intraday", 32, State(false, false, true, true), A::None},
        {"Ctrl+Home", 36, State(true, false), A::ScrollHome},
        {"Ctrl+End", 35, State(true, false), A::ScrollEnd},
        {"Ctrl+Left", 37, State(true, false), A::ScrollLeft},
        {"Ctrl+Right", 39, State(true, false), A::ScrollRight},
        {"Ctrl+Right intraday moves the cursor", 39, State(true, false, true), A::CursorRight},
        {"Home", 36, State(false, false), A::CursorHome},
        {"End", 35, State(false, false), A::CursorEnd},
        {"Left", 37, State(false, false), A::CursorLeft},
        {"Right", 39, State(false, false), A::CursorRight},
        {"Ctrl+Up", 38, State(true, false), A::SelectPaneUp},
        {"Ctrl+Shift+Down", 40, State(true, true), A::SelectPaneDown},
        {"Shift+Up", 38, State(false, true), A::PreviousIndicator},
        {"Shift+Down", 40, State(false, true), A::NextIndicator},
        {"Up", 38, State(false, false), A::ZoomIn},
        {"Down", 40, State(false, false), A::ZoomOut},
        {"Insert", 45, State(false, false), A::AddToFavourites},
        {"Delete", 46, State(false, false), A::Delete},
        {"pad *", 106, State(false, false), A::PreviousCommonIndicator},
        {"pad /", 111, State(false, false), A::NextCommonIndicator},
        {"slash", 191, State(false, false), A::NextCommonIndicator},
        {"slash intraday", 191, State(false, false, true), A::ToggleIndexOverlay},
        {"below Enter", 9, State(false, false), A::None},
        {"above the slash", 192, State(false, false), A::None},
        {"a letter", 'A', State(false, false), A::None},
    };
    for (const KeyCase& c : cases)
        EXPECT_EQ(ChartKeyAction(c.vk, c.state), c.expected) << c.name;
}

} // namespace
