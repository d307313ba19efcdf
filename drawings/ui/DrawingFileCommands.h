#pragma once
// The drawing list's file commands as the chart windows run them: save,
// save as, open another file, back to line.dat, import a file's drawings,
// export the chart's drawings, and the lock flag.

#include <cstdint>

class CPaintObjList;
class CSecurities;
class CWnd;

// How a command ended, beyond whether the drawings changed.
struct SDrawingFileOutcome {
    // Another file or line.dat was refused while trend-line alerts run (the
    // user was told "画线预警正在运行中，请删除后重试").
    bool refused = false;
};

// True when the list's drawings changed. Opening another file (22913) and
// going back to line.dat (22916) first let the list's trend-line alerts go,
// and are refused while the alert monitor runs; the alert-switched trend
// lines of the drawings then read are registered again.
bool RunDrawingFileCommand(CPaintObjList& list, unsigned id, CWnd* parent, CSecurities* security,
                           uint16_t cycle, SDrawingFileOutcome* outcome = nullptr);
