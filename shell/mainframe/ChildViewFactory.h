#pragma once
// The views of workspace windows by child window kind. The chart, quote-list
// and other window subsystems register the maker of their view at start-up;
// a kind without one gets the region host view, which lays out and paints
// the window's regions (placeholders for regions not built yet).

#include <cstdint>
#include <functional>

class CBaseView;
class CLogicChildWindow;

using ChildViewMaker = std::function<CBaseView*(CLogicChildWindow* window)>;

// Null removes the maker.
void RegisterChildViewMaker(uint16_t kind, ChildViewMaker maker);
bool IsChildViewMakerRegistered(uint16_t kind);
// A new view for the window (the caller owns it).
CBaseView* MakeChildView(CLogicChildWindow* window);
