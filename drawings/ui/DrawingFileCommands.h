#pragma once
// The drawing list's file commands as the chart windows run them: save,
// save as, open another file, back to line.dat, import a file's drawings,
// export the chart's drawings, and the lock flag.

#include <cstdint>

class CPaintObjList;
class CSecurities;
class CWnd;

// True when the list's drawings changed.
bool RunDrawingFileCommand(CPaintObjList& list, unsigned id, CWnd* parent, CSecurities* security,
                           uint16_t cycle);
