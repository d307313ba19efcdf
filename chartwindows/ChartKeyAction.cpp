/*
 * Translates a virtual key code and a snapshot of the chart's state into one action, without
 * carrying it out. ChartKeyAction sorts the keys into groups, and the helpers settle those whose
 * meaning depends on modifiers or on what is shown. Unlisted keys give None.
 */
#include "chartwindows/ChartKeyAction.h"

namespace {

enum : uint32_t {
    kEnter = 13, kEscape = 27, kSpace = 32, kEnd = 35, kHome = 36, kLeft = 37, kUp = 38, kRight = 39, kDown = 40,
    kInsert = 45, kDelete = 46, kMultiply = 106, kDivide = 111, kSlash = 191,
};

EChartKeyAction EnterAction(const SChartKeyState& s)
{
    // Cross lines decide Enter first: with a tool armed the key does nothing, and the page or
    // cycle switch is reached only when they are hidden.
    if (s.crossLinesShown)
        return s.toolArmed ? EChartKeyAction::None : EChartKeyAction::ShowDayRecall;
    if (s.enterSwitchesPage && !s.intraday)
        return EChartKeyAction::BackToListKeepCycle;
    return EChartKeyAction::SwitchCycle;
}

EChartKeyAction EscapeAction(const SChartKeyState& s)
{
    // The order decides what one Esc takes away: with a band, a day recall and cross lines all
    // present, only the band is cancelled. The list comes back only when none of them is left.
    if (s.bandActive)
        return EChartKeyAction::CancelBand;
    if (s.dayRecallShown)
        return EChartKeyAction::HideRecall;
    return s.crossLinesShown ? EChartKeyAction::CrosshairOff : EChartKeyAction::BackToList;
}

EChartKeyAction MoveAction(uint32_t vk, const SChartKeyState& s)
{
    // Ctrl scrolls the view of a K-line chart; the intraday day has nothing to scroll.
    const bool scroll = s.ctrl && !s.intraday;
    switch (vk) {
    case kHome: return scroll ? EChartKeyAction::ScrollHome : EChartKeyAction::CursorHome;
    case kEnd: return scroll ? EChartKeyAction::ScrollEnd : EChartKeyAction::CursorEnd;
    case kLeft: return scroll ? EChartKeyAction::ScrollLeft : EChartKeyAction::CursorLeft;
    // The default stands for kRight, so a further key routed here would move right too.
    default: return scroll ? EChartKeyAction::ScrollRight : EChartKeyAction::CursorRight;
    }
}

EChartKeyAction UpDownAction(bool up, const SChartKeyState& s)
{
    // Ctrl is tested before Shift, so Ctrl+Shift+Up selects a pane and does not change the
    // indicator.
    if (s.ctrl)
        return up ? EChartKeyAction::SelectPaneUp : EChartKeyAction::SelectPaneDown;
    if (s.shift)
        return up ? EChartKeyAction::PreviousIndicator : EChartKeyAction::NextIndicator;
    return up ? EChartKeyAction::ZoomIn : EChartKeyAction::ZoomOut;
}

} // namespace

EChartKeyAction ChartKeyAction(uint32_t vk, const SChartKeyState& s)
{
    switch (vk) {
    case kEnter: return EnterAction(s);
    case kEscape: return EscapeAction(s);
    case kSpace:
        return !s.intraday && s.crossLinesShown ? EChartKeyAction::NextCursorPrice : EChartKeyAction::None;
    case kHome:
    case kEnd:
    case kLeft:
    case kRight: return MoveAction(vk, s);
    case kUp:
    case kDown: return UpDownAction(vk == kUp, s);
    case kInsert: return EChartKeyAction::AddToFavourites;
    case kDelete: return EChartKeyAction::Delete;
    case kMultiply: return EChartKeyAction::PreviousCommonIndicator;
    // The number pad's divide key and the main slash key act alike. On the intraday chart they
    // toggle the index overlay, while multiply keeps its meaning on both charts.
    case kDivide:
    case kSlash: return s.intraday ? EChartKeyAction::ToggleIndexOverlay : EChartKeyAction::NextCommonIndicator;
    default: return EChartKeyAction::None;
    }
}
