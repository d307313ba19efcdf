#pragma once
// The small progress bar a report region shows while its worker runs. The
// worker reaches it only by posting through its window handle (range,
// position, steps and the end of the run), so a run whose region has gone
// finds no window and its messages are dropped.

#include "controls/ui/MacProgressCtrl.h"

#include <functional>

enum : UINT {
    WM_REPORT_PROGRESS_RANGE = WM_USER + 110, // wParam low, lParam high
    WM_REPORT_PROGRESS_POS = WM_USER + 111,   // wParam position
    WM_REPORT_PROGRESS_STEP = WM_USER + 112,  // wParam delta
    WM_REPORT_WORKER_DONE = WM_PROGRESS_STEP, // 0x468: wParam the region's kind, lParam 1 when computed
};

class CReportProgressBar : public CMacProgressCtrl {
public:
    // Called on the GUI thread when the worker's end arrives.
    std::function<void(WPARAM kind, LPARAM computed)> onDone;

protected:
    LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override;
};
