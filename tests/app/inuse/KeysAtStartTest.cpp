// The first code typed after the program starts: the keys come one after
// the other as the window system delivers them to the main window, and
// those that arrive while the keyboard wizard is being built are not lost
// when it shows over the window; Enter then opens the security's chart.

#include "tests/app/inuse/ProgramInUse.h"

#include "shell/mainframe/WorkSpaceFrameWnd.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QTimer>
#include <QWindow>

namespace {

class KeysAtStart : public ProgramInUse {
protected:
    // A key as the window system hands it to the main window: the window
    // gives it to the widget with the keyboard, or drops it while a modal
    // dialog is over it.
    void Deliver(int key, const QString& text)
    {
        QWindow* window = m_frame->GetWidget()->window()->windowHandle();
        ASSERT_NE(window, nullptr);
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
        QCoreApplication::sendEvent(window, &press);
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
        QCoreApplication::sendEvent(window, &release);
    }
};

TEST_F(KeysAtStart, KeysTypedWhileTheWizardOpensReachIt)
{
    m_frame->ActivateChildWindow(List());
    ASSERT_NE(ListGridWithFocusRow(), nullptr);
    std::string typed;
    guitest::WhenDialogOpens([&typed](QWidget* dialog) {
        QLineEdit* edit = dialog->findChild<QLineEdit*>();
        typed = edit ? edit->text().toStdString() : "no edit";
        guitest::SaveTestImage(guitest::RenderWidget(dialog), "inuse-wizard-first-keys");
        if (edit)
            guitest::SendKey(edit, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    });
    Deliver(Qt::Key_6, QStringLiteral("6"));
    // The rest of the code comes as soon as the program runs its events
    // again, which is while the wizard that the first key opens is built.
    QTimer::singleShot(0, [this] {
        for (int i = 0; i < 5; ++i)
            Deliver(Qt::Key_0, QStringLiteral("0"));
    });
    ASSERT_TRUE(guitest::WaitUntil([&typed] { return !typed.empty(); }));
    EXPECT_EQ(typed, "600000");
    ASSERT_TRUE(guitest::WaitUntil([this] { return MainChart() && MainChart()->GetSecurity() == m_pufa; }));
}

// The way back a newcomer finds: with the frame's tabs hidden, as a new
// program has them, Esc on the chart the wizard opened brings the quote
// list back.
TEST_F(KeysAtStart, EscOnTheChartTheWizardOpenedGoesBackToTheList)
{
    EXPECT_FALSE(m_frame->WorkSpaceFrame()->TabsShown());
    m_frame->ActivateChildWindow(List());
    ASSERT_NE(ListGridWithFocusRow(), nullptr);
    guitest::WhenDialogOpens([](QWidget* dialog) {
        if (QLineEdit* edit = dialog->findChild<QLineEdit*>())
            guitest::SendKey(edit, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    });
    for (const char* key : {"6", "0", "0", "0", "0", "0"})
        Deliver(Qt::Key_0 + (key[0] - '0'), QString::fromLatin1(key));
    ASSERT_TRUE(guitest::WaitUntil([this] { return m_frame->GetActiveChildWindow() == ChartWindow() && MainChart() &&
                                                   MainChart()->GetSecurity() == m_pufa; }));
    QWidget* view = ViewWidgetOf(ChartWindow());
    ASSERT_TRUE(guitest::WaitUntil([view] { return QApplication::focusWidget() == view; }));
    Deliver(Qt::Key_Escape, QStringLiteral("\x1b"));
    ASSERT_TRUE(guitest::WaitUntil([this] { return m_frame->GetActiveChildWindow() == List(); }));
    guitest::SaveTestImage(guitest::RenderWindow(m_frame), "inuse-esc-back-to-list");
}

} // namespace
