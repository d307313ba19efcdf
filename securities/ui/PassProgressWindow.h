#pragma once
// The program's progress window for the passes that run on a worker (the
// new trading day's 5-day averages): a progress window that follows the
// pass on a timer, passes its cancel button on, and closes when the pass
// ends. The GUI thread is never held up.

#include "securities/BackgroundPass.h"

class CPassProgressWindow : public IPassProgressView {
public:
    void Show(const std::shared_ptr<SPassProgress>& pass, const std::string& title, const std::string& text) override;
};

// InstallSecuritiesWindows (SecuritiesCommands.h) registers the window as the
// progress view of every pass.
