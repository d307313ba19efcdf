#pragma once
// While one lives, a window destroyed on this thread is hidden at once and
// its widget deleted from the event loop, as inside the window layer's own
// widget events (Wnd.cpp): for commands run from inside a Qt widget's event
// that the layer does not see, such as a menu bar's menu choosing a command
// that closes the main window, whose handler goes on working on the menu
// once the command is done.

class CWidgetEventScope {
public:
    CWidgetEventScope();
    ~CWidgetEventScope();
    CWidgetEventScope(const CWidgetEventScope&) = delete;
    CWidgetEventScope& operator=(const CWidgetEventScope&) = delete;
};
