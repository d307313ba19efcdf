#pragma once
// The box shown while a worker calculates (dialog 290): the current step, a
// progress bar and "取消". "取消" only clears the running flag (the owner
// closes the box when the worker reports done); the close box clears it and
// closes; Escape and Enter do nothing. The worker's done and item-done messages that
// reach the box are posted on to its parent unchanged.

#include <string>

#include "controls/common/QVButton.h"
#include "controls/dialogs/QVThreadDlg.h"

enum : UINT {
    IDD_CALCULATING = 290,
    IDC_CALC_STEP = 1066,
    IDC_CALC_PROGRESS = 1216,
    IDC_CALC_STOP = 1006,
    WM_WORKER_DONE = WM_USER + 104,
    WM_WORKER_ITEM_DONE = WM_USER + 109,
};

class CCalculatingDlg : public CQVThreadDlg {
public:
    CCalculatingDlg(UINT templateId = IDD_CALCULATING, UINT notifyMessage = 0, CWnd* parent = nullptr);

    // The step shown above the bar.
    void SetText(const std::string& text);
    // The bar (0 to 100 unless the range is set).
    void SetRange(int low, int high);
    void SetPos(int pos);

    BOOL OnInitDialog() override;
    BOOL PreTranslateMessage(MSG* msg) override;
    LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override;

    CQVButton m_btnStop;

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
};
