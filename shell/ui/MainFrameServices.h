#pragma once
// What the frame and view bases and the status bar ask of the main frame,
// which registers itself here while it exists.

#include <cstdint>
#include <string>

class CSecurities;
class CWnd;
class IChartCycle;

class IMainFrameServices {
public:
    virtual ~IMainFrameServices() = default;
    // Shows the security in the main frame's chart window; the chart, or null.
    // cycle 0: the chart keeps its cycle.
    virtual IChartCycle* ShowSecurityInChart(CSecurities* security, int flag, int cycle, const std::string& text,
                                             int index) = 0;
    // A child frame became the active one: the menu bar of its view's class.
    virtual void OnChildFrameActivated(CWnd* frame, CWnd* activeView) {}
    // Status bar pane double-clicks that open windows.
    virtual void ShowAlertWindows() {}
    virtual void ShowCommInfoWindow() {}
    virtual void ShowDriverWindow() {}
    // Popup messages (PopupRecords.h): each line of the text one item under the title.
    virtual void ShowPopupMessage(const std::string& title, const std::string& text, uint32_t kind, uintptr_t data)
    {
    }
};

// Null while there is no main frame.
IMainFrameServices* GetMainFrameServices();
void SetMainFrameServices(IMainFrameServices* services);
