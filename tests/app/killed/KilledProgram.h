#pragma once
// The real program in this test binary, for the tests that kill it right
// after a user's change: the binary starts itself again as a child with two
// environment variables set, the child starts the program with its main
// frame on the data folder given, makes the change of the named step as a
// user makes it, waits until the store's file holds a new write and nothing
// is left pending, and kills itself with SIGKILL. The test then starts the
// program again on the same folder and looks for the change.

#include "app/TerminalSession.h"
#include "shell/startup/MoraineApp.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class CLogicChildWindow;
class CMainChartWnd;
class CMainFrame;
class CSecChartView;
class QAction;
class QWidget;

namespace killedtest {

constexpr const char* kStepVariable = "MORAINE_KILLED_STEP";
constexpr const char* kHomeVariable = "MORAINE_KILLED_HOME";

class CProgram {
public:
    ~CProgram() { Stop(); }
    // The program on home (its --home); with frame, its main frame shown too.
    bool Start(const std::string& home, bool frame, std::string* error);
    // The exit without the question: every store saved.
    void Stop();

    CMoraineApp& App() { return *m_app; }
    CMainFrame& Frame() { return *m_session->Frame(); }
    std::string UserFolder();

    // The day chart of the code, opened as the quote list's Enter opens it,
    // once it shows its bars.
    CLogicChildWindow* OpenDayChart(const std::string& code);
    CSecChartView* ViewOf(CLogicChildWindow* chart);
    CMainChartWnd* ChartOf(CLogicChildWindow* chart);
    // The menu bar's item of that text.
    QAction* MenuItem(const char* text);

private:
    std::unique_ptr<CMoraineApp> m_app;
    std::unique_ptr<CTerminalSession> m_session;
};

// A change a user makes, run in the child: gives an error text, or "".
struct SStep {
    const char* name;
    // The file the change is written to.
    std::function<std::string(CProgram&)> file;
    std::function<std::string(CProgram&)> act;
};
const std::vector<SStep>& Steps();

// In the child: the named step, then the kill. Returns only on a failure
// (the exit status tells which).
int RunStepAndDie(const std::string& step, const std::string& home);

struct SChildEnd {
    bool killed = false; // ended by SIGKILL, as the step ends it once the write is there
    std::string output;
};
// Runs the step in a child on home and waits for its end.
SChildEnd RunStepInChild(const std::string& step, const std::string& home);

// Days of SH600000 delivered the way the driver delivers them.
void DeliverDays(const std::string& code);

} // namespace killedtest
