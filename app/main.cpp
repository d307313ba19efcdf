// The workstation program. It lives in app/, the only folder where the
// subsystems meet: the session (TerminalSession.h) puts them together.

#include "acquisition/DataProcessManager.h"
#include "alerts/ui/AlertMonitorPictures.h"
#include "acquisition/DriverLibraryCheck.h"
#include "controls/ui/TextInputDlg.h"
#include "foundation/ini/GlobalObjects.h"
#include "foundation/util/DataCycle.h"
#include "platform/core/DataRoot.h"
#include "platform/gui/GuiMessageBox.h"
#include "platform/gui/QtTranslations.h"
#include "securities/SecuritiesList.h"
#include "shell/password/StartupPassword.h"
#include "shell/startup/ExitSignals.h"
#include "shell/startup/MoraineApp.h"
#include "shell/mainframe/MainFrame.h"
#include "shell/mainframe/ScriptedUser.h"
#include "shell/mainframe/SplashWnd.h"
#include "app/ScriptedConditions.h"
#include "app/SubsystemInstalls.h"
#include "app/TerminalSession.h"
#include "shell/ui/TipDlg.h"

#include <QApplication>
#include <QDialog>
#include <QTimer>
#include <QWidget>

#include <cstdlib>
#include <filesystem>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// The orderly end asked for by a signal or the run timer, at any moment of
// the program's life. Before the main window is open the start-up goes on
// under it: every box open or still to come answers what changes nothing at
// once, every dialog is rejected, and main ends the program in order once
// the step under way has returned. From then on it is the exit without the
// question.
struct SOrderlyEnd {
    CTerminalSession* session = nullptr; // once open
    bool requested = false;
    QTimer rejecting; // the start-up's dialogs, while the start goes on
};

void EndInOrder(SOrderlyEnd& end)
{
    end.requested = true;
    EndQuestions();
    if (end.session) {
        end.session->EndWithoutQuestion();
        return;
    }
    if (end.rejecting.isActive())
        return;
    QObject::connect(&end.rejecting, &QTimer::timeout, [] {
        if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
            dialog->reject();
    });
    end.rejecting.start(std::chrono::milliseconds(50));
    if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
        dialog->reject();
}

// The chart history (day, 5-minute and 1-minute bars, and today's minutes
// with them) of comma-separated full codes, asked of the open driver as a
// chart window that opens them asks. The driver drops requests made before
// its login and asks the server once per code and kind, so asking every
// second costs nothing once the data is in.
void AskForHistoryOf(const std::string& codes)
{
    if (!g_pDataProcessManager || !g_pDataProcessManager->DriverProcess().IsDriverOpen())
        return;
    SDataRequest request;
    request.mode = DATAREQ_HISTORY;
    for (size_t start = 0; start < codes.size();) {
        const size_t end = std::min(codes.find(',', start), codes.size());
        if (end > start)
            for (const uint16_t cycle : {CYCLE_DAY, CYCLE_MIN5, CYCLE_MIN1})
                request.entries.push_back({codes.substr(start, end - start), cycle, 0});
        start = end + 1;
    }
    g_pDataProcessManager->DriverProcess().RequestData(request);
}

// Tests that picture a chart: shows "code[,cycle]" in a chart as the quote
// list's Enter does, once the code is in the master list (it may come with
// the first quotes); true once shown.
bool ShowChartOf(CMainFrame* frame, const std::string& request)
{
    const size_t comma = request.find(',');
    CSecuritiesList* list = CSecuritiesList::GetGlobal();
    CSecurities* security = list ? list->FindSecurity(request.substr(0, comma)) : nullptr;
    if (!frame || !security)
        return false;
    const int cycle = comma == std::string::npos ? 0 : std::atoi(request.c_str() + comma + 1);
    return frame->ShowSecurityInChart(security, 0, cycle, "", -1) != nullptr;
}

} // namespace

int main(int argc, char** argv)
{
    std::vector<std::string> args(argv + 1, argv + argc);
    // The web engine draws its pages with the windows' own graphics contexts.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication qt(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false); // the main frame's end ends the program
    PinCNumericLocale();
    InstallGuiMessageBoxHandler();
    InstallQtChineseTranslations(); // the standard buttons read 确定 and 取消
    // Logging out, Ctrl+C and the run timer end the program in order from its
    // first moment: armed before anything can open a box or a dialog.
    SOrderlyEnd end;
    CExitSignals exitSignals;
    exitSignals.Install([&end](int) { EndInOrder(end); });
    // Tests and scripts that let the program run a while: the exit without
    // the question the seconds given after the main window opened, or after
    // the start for a start that a box holds up.
    QTimer runTimer;
    runTimer.setSingleShot(true);
    QObject::connect(&runTimer, &QTimer::timeout, [&end] { EndInOrder(end); });
    if (const char* run = std::getenv("MORAINE_RUN_SECONDS")) {
        const long seconds = std::strtol(run, nullptr, 10);
        if (seconds > 0 && seconds < 86400)
            runTimer.start(std::chrono::seconds(seconds));
    }

    // The splash is left out when the command line asks so.
    const auto noSplash = std::find(args.begin(), args.end(), "--no-splash");
    CSplashWnd::EnableSplashScreen(noSplash == args.end());
    if (noSplash != args.end())
        args.erase(noSplash);

    InstallStartServices();
    CMoraineApp app(args);
    // A start-up password set by the user is asked for, in the text input box,
    // before anything opens. A right entry over the old MD5 form stores the
    // salted form in generalparam.ini at once. An end asked for before it
    // counts as Cancel.
    app.SetPasswordPrompt([](std::string& typed) {
        if (AreQuestionsEnded())
            return false;
        // scripts/screenshot with a password set: a picture of the question, then the end.
        if (const char* shot = std::getenv("MORAINE_SCREENSHOT"))
            QTimer::singleShot(3000, [path = QString::fromLocal8Bit(shot)] {
                if (QWidget* box = QApplication::activeModalWidget(); box && box->grab().save(path, "PNG")) {
                    std::fflush(nullptr);
                    _exit(0);
                }
            });
        std::string& stored = g_generalCalcParam.m_others.m_strPassword;
        const std::string before = stored;
        const SStartupPasswordRules rules{startup_password::Matches, startup_password::IsLegacyForm,
                                          [](const std::string& p) { return startup_password::MakeStoredForm(p); }};
        const bool answered = CTextInputDlg::AskStartupPassword(stored, rules, typed);
        if (stored != before && !g_generalCalcParam.SaveOthers())
            g_generalCalcParam.NoteChanged();
        return answered;
    });
    if (!app.InitInstance()) {
        if (!app.Error().empty())
            std::fprintf(stderr, "terminal: %s\n", app.Error().c_str());
        if (app.EndsAtOnce()) {
            // Nothing was saved and nothing may be: end without the exit sequence.
            std::fflush(nullptr);
            _exit(app.ExitCode());
        }
        app.ExitInstance();
        return 1;
    }
    if (end.requested)
        return app.ExitInstance(); // ended during the start: the stores are saved as at every exit
    std::printf("Moraine data folder: %s\n", app.DataRoot().c_str());
    std::fflush(stdout);
    // The program runs on without its driver, but says so now rather than
    // when the receiver is first opened.
    std::string driverProblem;
    if (!CheckDriverLibrary(GetExecutableDirectory(), driverProblem))
        std::fprintf(stderr, "terminal: %s\n", driverProblem.c_str());

    CTerminalSession session(app);
    if (!session.Open()) {
        std::fprintf(stderr, "terminal: the main window could not be created\n");
        session.Close();
        app.ExitInstance();
        return 1;
    }
    end.session = &session;
    end.rejecting.stop();
    if (runTimer.isActive())
        runTimer.start(); // counted from here, as the window's time to run
    if (end.requested)
        QTimer::singleShot(0, [&session] { session.EndWithoutQuestion(); });
    // The tip of the day, when the program ships tips and the user still wants them.
    if (CTipDlg::ShowsAtStartup() && std::filesystem::is_regular_file(GetExecutableDirectory() + "/tips.txt"))
        QTimer::singleShot(0, [&session] {
            CTipDlg tip(session.Frame());
            tip.DoModal();
        });
    // scripts/screenshot: a picture of the whole main window once it has
    // settled, then the exit without the question.
    if (const char* shot = std::getenv("MORAINE_SCREENSHOT")) {
        const std::string path = shot;
        QTimer::singleShot(3000, [&session, path] {
            if (CMainFrame* frame = session.Frame()) {
                frame->GetWidget()->grab().save(QString::fromStdString(path), "PNG");
                session.EndWithoutQuestion();
            }
        });
    }
    // Tests that follow history from the server into the stores.
    if (const char* codes = std::getenv("MORAINE_REQUEST_HISTORY")) {
        auto* asking = new QTimer(&qt);
        QObject::connect(asking, &QTimer::timeout, [list = std::string(codes)] { AskForHistoryOf(list); });
        asking->start(std::chrono::seconds(1));
    }
    if (const char* chart = std::getenv("MORAINE_SHOW_CHART")) {
        auto* showing = new QTimer(&qt);
        QObject::connect(showing, &QTimer::timeout, [showing, &session, request = std::string(chart)] {
            if (ShowChartOf(session.Frame(), request))
                showing->stop();
        });
        showing->start(std::chrono::milliseconds(500));
    }
    // Tests and scripts that picture the alert monitor at work.
    if (const char* pictures = std::getenv("MORAINE_ALERT_PICTURES"))
        StartAlertMonitorPictures([&session](unsigned id) { return session.Frame() && session.Frame()->RouteCommand(id); },
                                  pictures, &qt);
    // Tests and scripts that act as a user: keys typed, what is seen logged.
    const char* keys = std::getenv("MORAINE_TYPE_KEYS");
    const char* seen = std::getenv("MORAINE_STATE_LOG");
    if (keys || seen) {
        RegisterSubsystemScriptedConditions();
        new CScriptedUser(keys ? keys : "", seen ? seen : "", &qt);
    }
    QApplication::exec();
    session.Close();
    return app.ExitInstance();
}
