// The real program's session ended by SIGTERM (the desktop logging out) at
// a moment when one of its handlers waits in an event loop of its own, as
// the driver's start waits for the secret store or a question waits for its
// answer: the main frame stays until that handler has returned, then goes in
// order, and the start-up work that falls due meanwhile is left undone.

#include "app/TerminalSession.h"
#include "foundation/ini/GlobalObjects.h"
#include "foundation/profile/SettingIds.h"
#include "foundation/profile/UserInfoManager.h"
#include "platform/core/File.h"
#include "platform/core/MessageBox.h"
#include "platform/gui/GuiMessageBox.h"
#include "shell/mainframe/MainFrame.h"
#include "shell/startup/ExitSignals.h"
#include "shell/startup/MoraineApp.h"
#include "tests/support/TempDir.h"
#include "tests/support/gui/GuiTestSupport.h"

#include <QEventLoop>
#include <QTimer>

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

class EndBySignal : public ::testing::Test {
protected:
    void SetUp() override
    {
        guitest::EnsureQApplication();
        InstallGuiMessageBoxHandler();
        setenv("XDG_DATA_HOME", m_dir.File("xdg").c_str(), 1);
        m_app = std::make_unique<CMoraineApp>(std::vector<std::string>{"--home", m_dir.File("home")});
        ASSERT_TRUE(m_app->InitInstance()) << m_app->Error();
        // The receiver stays closed: the test binary has no driver beside it.
        m_app->Globals().profile->Settings().SetInt(SET_AUTO_START_RECEIVER, 0);
        m_session = std::make_unique<CTerminalSession>(*m_app);
        ASSERT_TRUE(m_session->Open(false, false));
        // As the program takes a signal: the questions end, then the exit without the question.
        ASSERT_TRUE(m_signals.Install([this](int) {
            EndQuestions();
            m_session->EndWithoutQuestion();
            m_signalTaken = true;
        }));
    }

    void TearDown() override
    {
        if (m_session)
            m_session->Close();
        if (m_app)
            m_app->ExitInstance();
        EndQuestions(false);
        SetMessageBoxHandler({});
        g_strCommandLineFile.clear();
        ASSERT_EQ(chdir("/"), 0); // the profile makes the program folder the current one
    }

    // Runs handler as a handler of the frame from a loop that stands for the
    // program's own, until the frame's window has gone (or a minute has
    // passed, so that a frame that never goes fails the test, not hangs it).
    void RunUntilTheFrameGoes(const std::function<void()>& handler)
    {
        CMainFrame* frame = m_session->Frame();
        bool handlerRan = false;
        QEventLoop mainLoop;
        QTimer::singleShot(0, frame->GetWidget(), [&] {
            handlerRan = true;
            handler();
        });
        QTimer watch;
        QObject::connect(&watch, &QTimer::timeout, [&] {
            if (handlerRan && !frame->IsWindow())
                mainLoop.quit();
        });
        watch.start(5);
        QTimer::singleShot(60000, &mainLoop, &QEventLoop::quit);
        mainLoop.exec();
    }

    TempDir m_dir;
    std::unique_ptr<CMoraineApp> m_app;
    std::unique_ptr<CTerminalSession> m_session;
    CExitSignals m_signals;
    bool m_signalTaken = false;
};

} // namespace

TEST_F(EndBySignal, TheFrameGoesOnlyOnceTheHandlerWaitingInItsOwnLoopHasReturned)
{
    CMainFrame* frame = m_session->Frame();
    // A formula file on the command line is the frame's start-up work, due a
    // while after it opened.
    const std::string fml = m_dir.File("x.fml");
    ASSERT_TRUE(WriteFileAtomically(fml, "formula"));
    g_strCommandLineFile = fml;
    std::vector<std::string> imported;
    frame->SetFormulaImporter([&](const std::string& file) { imported.push_back(file); });

    bool frameThereAfterTheWait = false;
    RunUntilTheFrameGoes([&] {
        // A handler of the frame that waits in a loop of its own, until the
        // signal has been taken and the frame's start-up time has come.
        QEventLoop wait;
        QTimer watch;
        QObject::connect(&watch, &QTimer::timeout, [&] {
            if ((m_signalTaken && frame->StartupWorkDone()) || !frame->IsWindow())
                wait.quit();
        });
        watch.start(5);
        QTimer::singleShot(60000, &wait, &QEventLoop::quit);
        std::raise(SIGTERM);
        wait.exec();
        // Back in the handler: the frame it runs on must still be there.
        frameThereAfterTheWait = frame->IsWindow();
    });

    EXPECT_TRUE(m_signalTaken);
    EXPECT_TRUE(frameThereAfterTheWait) << "the frame went while a handler still ran on it";
    EXPECT_FALSE(frame->IsWindow()) << "the program ended in order once the handler had returned";
    EXPECT_TRUE(imported.empty()) << "the start-up work began under a program that was ending";
}

TEST_F(EndBySignal, AQuestionOpenAtTheSignalIsAnsweredAsNotAnsweredAndTheFrameGoesAfterIt)
{
    CMainFrame* frame = m_session->Frame();
    std::vector<std::string> imported;
    m_app->SetFormulaImporter([&](const std::string& file) { imported.push_back(file); });
    const std::string fml = m_dir.File("y.fml");
    ASSERT_TRUE(WriteFileAtomically(fml, "formula"));

    bool frameThereAfterTheQuestion = false;
    RunUntilTheFrameGoes([&] {
        // A second start hands a formula file over: the import is asked.
        QTimer::singleShot(0, [] {
            ASSERT_TRUE(guitest::WaitUntil([] { return QApplication::activeModalWidget() != nullptr; }));
            std::raise(SIGTERM);
        });
        m_app->OnFileHandedOver(fml);
        frameThereAfterTheQuestion = frame->IsWindow();
    });

    EXPECT_TRUE(m_signalTaken);
    EXPECT_TRUE(frameThereAfterTheQuestion) << "the frame went while the question was still on the stack";
    EXPECT_TRUE(imported.empty()) << "the signal was taken for Yes";
    EXPECT_FALSE(frame->IsWindow()) << "the program ended in order once the question had returned";
}
