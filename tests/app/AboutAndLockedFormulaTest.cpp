// The real program's main frame on a fresh data folder, with the services it
// installs before its stores load: the about box opened from its menu item,
// and a locked user formula that is saved enciphered, read back with its
// source at the next start, and opens for editing only after its password.
// Pictures of both go under the build's test-tmp/gui-images.

#include "app/SubsystemInstalls.h"
#include "app/TerminalSession.h"
#include "formula/FormulaLockServices.h"
#include "foundation/ini/GlobalObjects.h"
#include "formula/FormulaObject.h"
#include "formula/FormulaTree.h"
#include "platform/core/File.h"
#include "platform/core/MessageBox.h"
#include "shell/mainframe/MainFrame.h"
#include "shell/startup/GlobalObjectTable.h"
#include "shell/startup/MoraineApp.h"
#include "tests/support/TempDir.h"
#include "tests/support/gui/GuiTestSupport.h"

#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <unistd.h>

namespace {

constexpr const char* kFormulaName = "锁定均线";
constexpr const char* kSource = "MA5:MA(CLOSE,5);";
// These UTF-8 bytes go straight to the cipher when the lock is made, and through QString::fromUtf8
// into the dialog later; both ways must give the same bytes for the password to match.
constexpr const char* kPassword = "密码pw";

// Runs step on the modal window once one shows (polled from the event loop
// the modal window runs).
void WhenModalShows(std::function<void(QWidget*)> step)
{
    // On the heap because this function returns before the modal window opens; the lambda holds
    // its own copy of step and disposes of the timer after the first hit.
    auto* timer = new QTimer;
    timer->setInterval(20);
    QObject::connect(timer, &QTimer::timeout, [timer, step] {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || !modal->isVisible())
            return;
        // Stopped before step runs, since step may pump events itself and a further tick would run
        // it a second time. deleteLater, not delete, because the timer is still emitting the
        // signal that called this lambda.
        timer->stop();
        timer->deleteLater();
        step(modal);
    });
    timer->start();
}

QAction* FindMenuAction(QMainWindow* window, const QString& text)
{
    // Looks one level deep only, at the direct items of each top menu, and compares the whole text
    // with its mnemonic, such as "(&A)".
    for (QAction* top : window->menuBar()->actions())
        if (QMenu* menu = top->menu())
            for (QAction* item : menu->actions())
                if (item->text() == text)
                    return item;
    return nullptr;
}

QPushButton* ButtonWithText(QWidget* dialog, const QString& text)
{
    // text() returns a copy, so taking the spaces out leaves the button as it is; a caption drawn
    // as "确 定" matches "确定".
    for (QPushButton* b : dialog->findChildren<QPushButton*>())
        if (b->text().remove(' ') == text)
            return b;
    return nullptr;
}

class AboutAndLockedFormulaTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        guitest::EnsureQApplication();
        InstallStartServices();
    }
    void TearDown() override
    {
        // The program ends before its services are removed, the reverse of the order in which they
        // came up.
        Stop();
        RemoveStartServices();
        ASSERT_EQ(chdir("/"), 0); // the profile makes the program folder the current one
    }
    // Each call builds a new program on the same "home" folder, so a Start after a Stop reads what
    // the earlier run saved.
    void Start(bool withFrame)
    {
        m_app = std::make_unique<CMoraineApp>(std::vector<std::string>{"--home", m_dir.File("home")});
        ASSERT_TRUE(m_app->InitInstance()) << m_app->Error();
        if (!withFrame)
            return;
        m_session = std::make_unique<CTerminalSession>(*m_app);
        ASSERT_TRUE(m_session->Open(false, false));
        guitest::WaitUntil([this] { return m_session->Frame()->GetWidget()->isVisible(); });
    }
    void Stop()
    {
        // The session was built on *m_app, so it is closed and destroyed first. The null checks
        // let a test call Stop midway and TearDown call it again.
        if (m_session)
            m_session->Close();
        m_session.reset();
        if (m_app)
            m_app->ExitInstance();
        m_app.reset();
    }
    // Valid only while the current m_app lives; fetch it, and any formula found through it, again
    // after a restart.
    CFormulaTree& Formulas() { return *m_app->Globals().formulas; }

    // Declared first and so destroyed last: the folder outlasts the program and session that use
    // it.
    TempDir m_dir;
    std::unique_ptr<CMoraineApp> m_app;
    std::unique_ptr<CTerminalSession> m_session;
};

TEST_F(AboutAndLockedFormulaTest, TheAboutBoxOpensFromItsMenuItem)
{
    Start(true);
    auto* window = static_cast<QMainWindow*>(m_session->Frame()->GetWidget());
    QAction* about = FindMenuAction(window, QString::fromUtf8("关于(&A)"));
    ASSERT_NE(about, nullptr);
    QString caption;
    QString webLine;
    // Set up before the trigger, because a box that runs its own event loop keeps trigger() from
    // returning until something closes it.
    WhenModalShows([&](QWidget* box) {
        caption = box->windowTitle();
        for (QWidget* w : box->findChildren<QWidget*>())
            if (w->property("moraine_ctrl_id").toUInt() == 1315)
                if (CWnd* link = CWnd::FromHandlePermanent(w))
                    webLine = QString::fromStdString(link->GetWindowText());
        guitest::SaveTestImage(box->grab().toImage(), "terminal-about-box");
        if (QPushButton* ok = ButtonWithText(box, QString::fromUtf8("确定")))
            ok->click();
        else
            static_cast<QDialog*>(box)->reject();
    });
    about->trigger();
    // Covers a box that shows only after trigger() has returned.
    guitest::WaitUntil([&] { return !caption.isEmpty(); });
    EXPECT_EQ(caption.toStdString(), g_strProductTitle + g_strEditionName) << "the about box showed";
    EXPECT_TRUE(webLine.startsWith(QString::fromUtf8("网址:"))) << webLine.toStdString();
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr) << "and closed with OK";
}

TEST_F(AboutAndLockedFormulaTest, ALockedFormulaIsStoredEncipheredAndOpensAfterItsPassword)
{
    // A user locks a formula of their own; the program ends and saves it.
    Start(false);
    std::unique_ptr<CFormulaObject> formula(CFormulaObject::NewOfKind(0));
    formula->m_strName = kFormulaName;
    formula->m_strSource = kSource;
    formula->m_bLocked = 1;
    // The lock word is what the cipher makes with the password as key, so the formula is locked
    // here without any dialog.
    ASSERT_TRUE(GetFormulaTextCipher().encrypt(kPassword, std::string(), &formula->m_strLockWord));
    // release() gives up ownership, leaving formula null; from here on the formula is reached
    // through the tree.
    ASSERT_NE(Formulas().AddFormula(formula.release(), 0, false, false), nullptr);
    Formulas().SetModified(2);
    // Copied now, since Stop destroys the program that Formulas() goes through.
    const std::string userFile = Formulas().UserFilePath();
    Stop();
    std::string stored;
    ASSERT_TRUE(ReadWholeFile(userFile, stored));
    EXPECT_EQ(stored.find(kSource), std::string::npos) << "the source is not stored readable";

    // The next start reads the source back; opening it asks for the password.
    Start(true);
    CFormulaObject* locked = Formulas().FindFormula(kFormulaName, 0);
    ASSERT_NE(locked, nullptr);
    // The source is back in plain text before any password is typed: the lock holds back editing,
    // not loading.
    EXPECT_EQ(locked->m_strSource, kSource);
    struct Attempt {
        const char* typed;
        int access;
        const char* picture;
    } attempts[] = {{kPassword, 1, "terminal-locked-formula-password"}, {"wrong", 0, nullptr}};
    // The right password goes first, so the 0 for "wrong" also shows that an earlier success does
    // not keep the formula open.
    for (const Attempt& a : attempts) {
        SCOPED_TRACE(a.typed);
        std::string title;
        WhenModalShows([&](QWidget* box) {
            title = box->windowTitle().toStdString();
            for (QLineEdit* edit : box->findChildren<QLineEdit*>())
                if (edit->isVisible() && edit->echoMode() == QLineEdit::Password)
                    edit->setText(QString::fromUtf8(a.typed));
            if (a.picture)
                guitest::SaveTestImage(box->grab().toImage(), a.picture);
            if (QPushButton* ok = ButtonWithText(box, QString::fromUtf8("确定")))
                ok->click();
        });
        EXPECT_EQ(CFormulaObject::CheckEditAccess(*locked, true), a.access);
        // title starts empty in each round, so a match also proves that the question was asked
        // again.
        EXPECT_EQ(title, kFormulaName) << "the question carries the formula's name";
    }
    // With false nothing is set up to answer a dialog, so the call has to return by itself; -1
    // sets this apart from the 0 of a wrong password.
    EXPECT_EQ(CFormulaObject::CheckEditAccess(*locked, false), -1);
}

} // namespace
