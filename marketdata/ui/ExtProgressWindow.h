#pragma once
// The progress window of an extended or self-defined data update: the
// update's title, text and steps shown in a CProgressWnd, whose Cancel (or
// Escape) stops the update at its next step. The window pumps the message
// queue while it is asked; the updates themselves refuse to start again
// while one runs.

#include "marketdata/ExtDataCalculator.h"

#include <memory>

class CProgressWnd;
class CWnd;

class CExtProgressWindow : public IExtProgress {
public:
    explicit CExtProgressWindow(CWnd* parent);
    ~CExtProgressWindow() override;

    void SetTitle(const std::string& title) override;
    void SetRange(int range) override;
    void SetText(const std::string& text) override;
    void SetPos(int pos) override;
    bool Cancelled() override;
    void ResumeAfterCancel() override;

private:
    std::unique_ptr<CProgressWnd> m_pWnd;
};
