#pragma once
// What a view of the view base hands its messages to: the logic of a
// chart-style view (the chart framework's logic view implements it), which
// passes them on to the region under the point and paints every region into
// one back buffer. A handler the logic does not need stays empty.

#include "platform/gui/Dc.h"
#include "platform/gui/Geometry.h"
#include "platform/gui/Messages.h"

#include <cstdint>
#include <string>

class CWnd;

// The chart logic view's cycle switch (1 intraday, 8 day).
class IChartCycle {
public:
    virtual ~IChartCycle() = default;
    virtual void SetCycle(int cycle) = 0;
    // Marks the bar of the time (or the first after it) with the note and
    // scrolls it into view; nothing in the intraday chart.
    virtual void LocateBar(uint32_t time, const std::string& note) {}
};

class IViewLogic {
public:
    virtual ~IViewLogic() = default;

    // The logic view's kind word: 2 for the chart logic view.
    virtual uint16_t GetLogicKind() const { return 0; }
    // The chart logic view answers with itself.
    virtual IChartCycle* AsChart() { return nullptr; }

    virtual void OnDraw(CDC* dc) {}
    // frameKind: 1 in a child frame, 2 in a docking frame, -1 in any other.
    virtual void OnInitialUpdate(int frameKind) {}
    // Non-zero when the message was consumed.
    virtual BOOL PreTranslateMessage(MSG* msg) { return FALSE; }
    virtual void OnOptionsChanged() {}
    virtual void OnDestroy() {}
    // Asked before the program closes.
    virtual bool CanClose() { return true; }

    virtual void OnSize(UINT type, int cx, int cy) {}
    virtual void OnLButtonDown(UINT flags, int x, int y) {}
    virtual void OnLButtonUp(UINT flags, int x, int y) {}
    virtual void OnLButtonDblClk(UINT flags, int x, int y) {}
    virtual void OnRButtonDown(UINT flags, int x, int y) {}
    virtual void OnRButtonUp(UINT flags, int x, int y) {}
    virtual void OnMouseMove(UINT flags, int x, int y) {}
    virtual void OnMouseLeave(WPARAM wParam, LPARAM lParam) {}
    virtual void OnKeyDown(UINT ch, UINT repeat, UINT flags) {}
    // Non-zero when it set the cursor.
    virtual BOOL OnSetCursor(CWnd* wnd, UINT hitTest, UINT message) { return FALSE; }
};
