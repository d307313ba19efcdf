#pragma once
// The main frame's "新建窗口": the kind of window is asked ("新建窗口",
// dialog 370) and a window of that kind opens. A quote list first asks for
// its markets and blocks; the star field runs the frame's star-field command;
// a kind whose window does not exist yet says so.

#include <cstdint>
#include <functional>

class CWnd;

struct SNewWindowActions {
    // The quote list's markets and blocks for the next list (true on OK).
    std::function<bool(CWnd* parent)> chooseQuoteListMarkets;
    // A child window of the kind in the current workspace; false when none opened.
    std::function<bool(uint16_t kind)> openChildWindow;
    // A frame command carried out; false when nothing carries it out.
    std::function<bool(unsigned id)> runFrameCommand;
};

void RunNewWindowCommand(CWnd* parent, const SNewWindowActions& actions);
