/*
 * Runs the whole application inside a test process, and runs that same executable again as a child
 * that makes one named change and dies by SIGKILL. The parent hands the step and the data folder
 * over in two environment variables. In the child, RunStepAndDie reads the target file before and
 * after the change to learn that the store has written it. CProgram holds the application and its
 * window session, so Start must succeed before its other calls are used. The child's end reaches
 * the parent as a wait status and a log file.
 */
#include "tests/app/killed/KilledProgram.h"

#include "acquisition/DataProcessManager.h"
#include "acquisition/DriverDataDispatch.h"
#include "app/SubsystemInstalls.h"
#include "chartwindows/ui/ChartLogicView.h"
#include "chartwindows/ui/MainChartWnd.h"
#include "chartwindows/ui/SecChartView.h"
#include "foundation/profile/UserInfoManager.h"
#include "platform/core/File.h"
#include "platform/save/PendingSave.h"
#include "securities/SecuritiesList.h"
#include "shell/mainframe/MainFrame.h"
#include "shell/ui/ViewFrame.h"
#include "shell/workspace/ChildWindowKinds.h"
#include "shell/workspace/LogicChildWindow.h"
#include "shell/workspace/LogicWorkSpace.h"
#include "shell/workspace/WorkSpaceManager.h"
#include "tests/support/gui/GuiTestSupport.h"
#include "tests/support/marketgen/MarketGen.h"
#include "tests/support/frame/DriverDelivery.h"

#include <QAction>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>

#include <climits>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace killedtest {

bool CProgram::Start(const std::string& home, bool frame, std::string* error)
{
    guitest::EnsureQApplication();
    // The folder lies beside home, not in it: /tmp/a gives /tmp/a-xdg. Both variables are set
    // before the application object is built, so its start already sees them.
    setenv("XDG_DATA_HOME", (home + "-xdg").c_str(), 1);
    // The built share folder: the system formulas the charts' panes show.
    setenv("MORAINE_SHARE_DIR", MORAINE_SHARE_FOLDER, 1);
    m_app = std::make_unique<CMoraineApp>(std::vector<std::string>{"--home", home});
    if (!m_app->InitInstance()) {
        *error = "the program did not start: " + m_app->Error();
        return false;
    }
    // Without a frame m_session stays null, so Frame() and the chart and menu helpers built on it
    // must not be used.
    if (!frame)
        return true;
    m_session = std::make_unique<CTerminalSession>(*m_app);
    if (!m_session->Open(false, false)) {
        *error = "the main frame did not open";
        return false;
    }
    if (!guitest::WaitUntil([this] { return m_session->Frame()->GetWidget()->isVisible(); }, 20000)) {
        *error = "the main frame was never shown";
        return false;
    }
    m_session->Frame()->GetWidget()->resize(1200, 800);
    return true;
}

// The session was built on *m_app, so it is closed and destroyed first. The null checks let the
// destructor call this again after an explicit Stop, and also after a Start that failed halfway.
void CProgram::Stop()
{
    if (m_session)
        m_session->Close();
    m_session.reset();
    if (m_app)
        m_app->ExitInstance();
    m_app.reset();
    if (chdir("/") != 0) // the profile makes the program folder the current one
        std::perror("chdir");
}

std::string CProgram::UserFolder()
{
    return m_app->Globals().profile->m_strUserFolder;
}

// Gives nullptr for a null chart, for one without a frame and for an active view of another class,
// so callers can poll it while a chart is still opening.
CSecChartView* CProgram::ViewOf(CLogicChildWindow* chart)
{
    CViewFrame* frame = chart ? Frame().FrameOf(chart) : nullptr;
    return frame ? dynamic_cast<CSecChartView*>(frame->GetActiveView()) : nullptr;
}

CMainChartWnd* CProgram::ChartOf(CLogicChildWindow* chart)
{
    CSecChartView* view = ViewOf(chart);
    return view ? view->Logic().MainChart() : nullptr;
}

CLogicChildWindow* CProgram::OpenDayChart(const std::string& code)
{
    CSecurities* security = CSecuritiesList::GetGlobal()->FindSecurity(code);
    CLogicWorkSpace* live = Frame().WorkSpaces()->GetLiveWorkSpace();
    CLogicChildWindow* list = live ? live->FindFirstOfKind(CWK_QUOTE_LIST) : nullptr;
    if (!security || !list)
        return nullptr;
    Frame().ActivateChildWindow(list);
    Frame().ShowSecurityInChart(security, 0, 8, "", -1);
    CLogicChildWindow* chart = live->FindFirstOfKind(CWK_CHART);
    // A null chart passes through ChartOf as null, so a chart that never opened ends in the same
    // timeout as one with too few bars. The 300 days of DeliverDays lie well above this limit of
    // 100.
    if (!guitest::WaitUntil([&] { return ChartOf(chart) && ChartOf(chart)->DataList().GetCount() > 100; }, 20000))
        return nullptr;
    return chart;
}

QAction* CProgram::MenuItem(const char* text)
{
    auto* window = qobject_cast<QMainWindow*>(Frame().GetWidget());
    // Searches one level below the menu bar and takes the first exact match. An item's text keeps
    // its mnemonic, so the "&" has to be in the text passed in.
    for (QAction* top : window->menuBar()->actions())
        if (QMenu* menu = top->menu())
            for (QAction* item : menu->actions())
                if (item->text() == QString::fromUtf8(text))
                    return item;
    return nullptr;
}

void DeliverDays(const std::string& code)
{
    marketgen::SDayHistoryOptions options;
    options.firstDay = marketgen::ChinaDay(2008, 6, 2);
    options.tradingDays = 300;
    options.exRightsChance = 0;
    std::vector<SHisData> bars = marketgen::MakeDayHistory(9, options).bars;
    DeliverBarsFromDriver(code, DRIVER_DATA_DAY, bars);
}

// The exit status separates the failures: 2 for an unknown step or a failed start, 4 for a change
// that reported an error, 3 for a change that never reached its file.
int RunStepAndDie(const std::string& name, const std::string& home)
{
    const SStep* step = nullptr;
    for (const SStep& s : Steps())
        if (name == s.name)
            step = &s;
    if (!step) {
        std::fprintf(stderr, "no step %s\n", name.c_str());
        return 2;
    }
    InstallStartServices();
    CProgram program;
    std::string error;
    if (!program.Start(home, true, &error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 2;
    }
    // What the start itself wrote is written before the change.
    guitest::WaitUntil([] { return CPendingSave::PendingCount() == 0; }, 20000);
    const std::string file = step->file(program);
    std::string before;
    // A file that was absent counts as written once it can be read; one that existed must also
    // differ. A step that writes the same bytes again would therefore end with status 3.
    const bool existed = ReadWholeFile(file, before);
    error = step->act(program);
    if (!error.empty()) {
        std::fprintf(stderr, "the step %s failed: %s\n", step->name, error.c_str());
        return 4;
    }
    // The store's write, as a state: a new file content, and no store of
    // the program still waiting for its write. The deadline only ends a
    // child whose store never writes.
    const bool written = guitest::WaitUntil(
        [&] {
            std::string now;
            return ReadWholeFile(file, now) && (!existed || now != before) && CPendingSave::PendingCount() == 0;
        },
        20000);
    if (!written) {
        std::fprintf(stderr, "the change was not written to %s while the program ran\n", file.c_str());
        return 3;
    }
    // SIGKILL runs no exit handlers and no destructors. Buffered output would be lost without this
    // flush, and CProgram's Stop never gets to save what the store had not yet written.
    std::fflush(nullptr);
    kill(getpid(), SIGKILL);
    return 5;
}

SChildEnd RunStepInChild(const std::string& step, const std::string& home)
{
    SChildEnd end;
    char self[PATH_MAX] = {};
    // readlink adds no terminating zero, so one byte of the buffer is held back for it.
    const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    if (n <= 0)
        return end;
    self[n] = 0;
    std::vector<std::string> env;
    // Inherited values of the two variables are left out, so the child finds just the ones
    // appended below.
    for (char** e = environ; *e; ++e)
        if (std::strncmp(*e, kStepVariable, std::strlen(kStepVariable)) != 0 &&
            std::strncmp(*e, kHomeVariable, std::strlen(kHomeVariable)) != 0)
            env.emplace_back(*e);
    env.push_back(std::string(kStepVariable) + "=" + step);
    env.push_back(std::string(kHomeVariable) + "=" + home);
    // These pointers reach into the strings of env, so env must be complete before this loop and
    // stay unchanged until the spawn.
    std::vector<char*> envp;
    for (std::string& e : env)
        envp.push_back(e.data());
    envp.push_back(nullptr);
    const std::string log = home + "-child.log";
    char* argv[] = {self, nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // Standard error becomes a duplicate of descriptor 1, which must be open on the log by then.
    // Both share one file offset, so neither stream overwrites the other.
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    pid_t pid = -1;
    const int spawned = posix_spawn(&pid, self, &actions, nullptr, argv, envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0)
        return end;
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    // Death by another signal, such as SIGSEGV, leaves killed false and adds no exit status to the
    // output.
    end.killed = WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
    ReadWholeFile(log, end.output);
    if (!end.killed && WIFEXITED(status))
        end.output += "\n(exit status " + std::to_string(WEXITSTATUS(status)) + ")";
    return end;
}

} // namespace killedtest
