#include "analysis/ui/ReportProgressBar.h"

LRESULT CReportProgressBar::WindowProc(UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case WM_REPORT_PROGRESS_RANGE: SetRange(int(wParam), int(lParam)); return 1;
    case WM_REPORT_PROGRESS_POS: SetPos(int(wParam)); return 1;
    case WM_REPORT_PROGRESS_STEP: SetPos(GetPos() + int(wParam)); return 1;
    case WM_REPORT_WORKER_DONE:
        // The region takes the end itself: the bar belongs to it.
        if (onDone)
            onDone(wParam, lParam);
        return 1;
    default: return CMacProgressCtrl::WindowProc(msg, wParam, lParam);
    }
}
