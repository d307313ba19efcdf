// The real message boxes: a box closed by anything but one of its buttons
// answers what changes nothing, and once the program ends without its user
// no box waits for an answer.

#include "platform/core/MessageBox.h"
#include "platform/gui/GuiMessageBox.h"
#include "tests/support/gui/GuiTestSupport.h"

#include <QAbstractButton>
#include <QMessageBox>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <thread>

namespace {

class GuiMessageBoxTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        guitest::EnsureQApplication();
        InstallGuiMessageBoxHandler();
    }
    void TearDown() override
    {
        EndQuestions(false);
        SetMessageBoxHandler({});
    }
    // Asks, and once the box is up does what close says to it; the answer.
    static int AskAndThen(unsigned type, const std::function<void(QMessageBox*)>& close)
    {
        QTimer::singleShot(0, [close] {
            ASSERT_TRUE(guitest::WaitUntil([] { return qobject_cast<QMessageBox*>(QApplication::activeModalWidget()); }));
            close(qobject_cast<QMessageBox*>(QApplication::activeModalWidget()));
        });
        return QVMessageBox("问题", type);
    }
};

struct SBoxCase {
    unsigned type;
    int unchanged; // the answer that changes nothing
};

// Every button set, with the second button as default too: the default is
// the user's to take, never the answer of a box the user did not answer.
const SBoxCase kBoxes[] = {
    {MB_YESNO | MB_ICONQUESTION, IDNO},
    {MB_YESNO | MB_DEFBUTTON2, IDNO},
    {MB_YESNOCANCEL | MB_ICONQUESTION, IDCANCEL},
    {MB_OKCANCEL, IDCANCEL},
    {MB_RETRYCANCEL, IDCANCEL},
    {MB_ABORTRETRYIGNORE, IDABORT},
    {MB_OK | MB_ICONWARNING, IDOK},
};

} // namespace

TEST_F(GuiMessageBoxTest, ABoxClosedWithoutAButtonAnswersWhatChangesNothing)
{
    for (const SBoxCase& c : kBoxes) {
        SCOPED_TRACE(c.type);
        EXPECT_EQ(NoChangeMessageBoxAnswer(c.type), c.unchanged);
        // Rejected as a dialog (what closing every modal window does) and closed as a window.
        EXPECT_EQ(AskAndThen(c.type, [](QMessageBox* box) { box->reject(); }), c.unchanged);
        EXPECT_EQ(AskAndThen(c.type, [](QMessageBox* box) { box->close(); }), c.unchanged);
    }
    // The user's own choice still counts.
    EXPECT_EQ(AskAndThen(MB_YESNO, [](QMessageBox* box) { box->button(QMessageBox::Yes)->click(); }), IDYES);
}

TEST_F(GuiMessageBoxTest, AtTheEndTheOpenBoxesCloseAndLaterOnesAreAnsweredAtOnce)
{
    for (const SBoxCase& c : kBoxes) {
        SCOPED_TRACE(c.type);
        EndQuestions(false);
        // A box inside a box (a question asked while another one waits): both close.
        int inner = 0;
        const int outer = AskAndThen(c.type, [&](QMessageBox*) {
            QTimer::singleShot(0, [] {
                ASSERT_TRUE(guitest::WaitUntil([] {
                    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
                    return box && box->text() == "里面";
                }));
                EndQuestions();
            });
            inner = QVMessageBox("里面", c.type);
        });
        EXPECT_EQ(inner, c.unchanged);
        EXPECT_EQ(outer, c.unchanged);
        EXPECT_TRUE(AreQuestionsEnded());
        // No box comes up any more, on this thread or from a worker (one
        // that did would be seen, and closed, by this timer).
        bool shown = false;
        QTimer::singleShot(0, [&] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                shown = true;
                box->button(QMessageBox::Yes) ? box->button(QMessageBox::Yes)->click() : box->reject();
            }
        });
        EXPECT_EQ(QVMessageBox("之后", c.type), c.unchanged);
        int fromWorker = 0;
        std::thread worker([&] { fromWorker = QVMessageBox("工作线程", c.type); });
        worker.join();
        EXPECT_EQ(fromWorker, c.unchanged);
        guitest::PumpFor(20);
        EXPECT_FALSE(shown);
    }
}
