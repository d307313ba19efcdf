// The workstation program.

#include "acquisition/DriverLibraryCheck.h"
#include "platform/core/DataRoot.h"
#include "platform/gui/GuiMessageBox.h"
#include "shell/ExitSignals.h"
#include "shell/MoraineApp.h"
#include "shell/mainframe/MainFrame.h"
#include "shell/mainframe/SplashWnd.h"
#include "shell/mainframe/TerminalSession.h"

#include <QApplication>
#include <QDialog>
#include <QTimer>
#include <QWidget>

#include <cstdlib>

#include <algorithm>
#include <cstdio>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// The exit without the question. A modal dialog or message box open at that
// moment runs its own loop on the stack with the main frame as its parent:
// it is dismissed first and the exit follows once its loop has returned, so
// the frame never deletes a window that lives on the stack.
void EndWithoutQuestion(CTerminalSession& session)
{
    if (QWidget* modal = QApplication::activeModalWidget()) {
        if (auto* dialog = qobject_cast<QDialog*>(modal))
            dialog->reject();
        else
            modal->close();
        QTimer::singleShot(0, [&session] { EndWithoutQuestion(session); });
        return;
    }
    if (CMainFrame* frame = session.Frame())
        frame->ExitWithoutQuestion();
    else
        QApplication::quit();
}

} // namespace

int main(int argc, char** argv)
{
    std::vector<std::string> args(argv + 1, argv + argc);
    QApplication qt(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false); // the main frame's end ends the program
    PinCNumericLocale();
    InstallGuiMessageBoxHandler();

    // The splash is left out when the command line asks so.
    const auto noSplash = std::find(args.begin(), args.end(), "--no-splash");
    CSplashWnd::EnableSplashScreen(noSplash == args.end());
    if (noSplash != args.end())
        args.erase(noSplash);

    CMoraineApp app(args);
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
    // Logging out or Ctrl+C: the exit without the question, stores saved.
    CExitSignals exitSignals;
    exitSignals.Install([&session](int) { EndWithoutQuestion(session); });
    // scripts/screenshot: a picture of the whole main window once it has
    // settled, then the exit without the question.
    if (const char* shot = std::getenv("MORAINE_SCREENSHOT")) {
        const std::string path = shot;
        QTimer::singleShot(3000, [&session, path] {
            if (CMainFrame* frame = session.Frame()) {
                frame->GetWidget()->grab().save(QString::fromStdString(path), "PNG");
                EndWithoutQuestion(session);
            }
        });
    }
    QApplication::exec();
    session.Close();
    return app.ExitInstance();
}
