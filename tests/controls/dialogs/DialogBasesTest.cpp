// Dialog bases: modeless close protocol, pin icon, cooperative worker stop,
// dialogs built from control tables, and the GUI message box.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <atomic>
#include <thread>
#include <vector>

#include "controls/dialogs/QVThreadDlg.h"
#include "platform/core/MessageBox.h"
#include "platform/gui/GuiMessageBox.h"
#include "tests/support/gui/GuiTestSupport.h"

namespace {

// Runs dialogs built from one registered control table against a real owner window and checks how
// they close, what they report and how they stop a worker thread. A button click or close request
// reaches the dialog, which either posts the command id to the owner in WM_DLG_NOTIFY or destroys
// its own window, depending on the constructor used. Posted notes arrive only while events are
// pumped, so tests wait for them with WaitUntil. The thread dialogs add a worker that sends
// messages back to the dialog, which makes the order of stopping, waiting and destroying matter.
constexpr UINT kTemplate = 64001;
constexpr UINT IDC_NAME = 1001;
constexpr UINT IDC_START = 1002;
constexpr UINT WM_DLG_NOTIFY = WM_USER + 300;
constexpr UINT WM_WORK_STEP = WM_USER + 301;

void registerTemplate()
{
    // The size is in dialog units, not pixels. The ids here are the ones the tests use to find
    // controls, and the dialogs can only be created once this table is registered.
    RegisterDialogTemplate({kTemplate, "测试对话框", 200, 100,
                            {{DlgCtl::Static, 0, "名称:"},
                             {DlgCtl::Edit, IDC_NAME, ""},
                             {DlgCtl::Button, IDC_START, "开始"},
                             {DlgCtl::DefButton, IDOK, "确定"},
                             {DlgCtl::Button, IDCANCEL, "取消"}}});
}

class OwnerWnd : public CWnd {
public:
    // The command ids the dialog reported, in order of arrival: IDOK or IDCANCEL, or a number a
    // test posts itself.
    std::vector<WPARAM> notes;
    LRESULT WindowProc(UINT msg, WPARAM w, LPARAM l) override
    {
        if (msg == WM_DLG_NOTIFY) {
            notes.push_back(w);
            return 0;
        }
        return CWnd::WindowProc(msg, w, l);
    }
};

class NameDlg : public CQVModelessDlg {
public:
    using CQVModelessDlg::CQVModelessDlg;
    std::string name;
    int startClicks = 0;
    // Ties the edit control to name. Pressing OK copies the text over before the owner hears of
    // it.
    void DoDataExchange(CDataExchange* dx) override { DDX_Text(dx, IDC_NAME, name); }
    BOOL OnCommand(WPARAM w, LPARAM l) override
    {
        if (LOWORD(w) == IDC_START && HIWORD(w) == BN_CLICKED) {
            ++startClicks;
            return TRUE;
        }
        // OK and Cancel are handled in the base class, so commands not taken here must be passed
        // on or the dialog could no longer be closed.
        return CQVModelessDlg::OnCommand(w, l);
    }
};

class DialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The application object must exist before owner makes its window. This is done in SetUp
        // because ASSERT_TRUE returns from its function, which a constructor does not allow.
        guitest::EnsureQApplication();
        registerTemplate();
        ASSERT_TRUE(owner.Create("owner", WS_POPUP | WS_CAPTION | WS_VISIBLE, CRect(0, 0, 400, 300), nullptr));
    }
    OwnerWnd owner;
};

TEST_F(DialogTest, ModelessWithNotifyPostsAndStaysOpenUntilOwnerActs)
{
    NameDlg dlg(kTemplate, WM_DLG_NOTIFY, &owner);
    ASSERT_TRUE(dlg.Create(FALSE));
    dlg.ShowWindow(SW_SHOW);
    dlg.SetDlgItemText(IDC_NAME, "沪深300");
    static_cast<QPushButton*>(dlg.GetDlgItemWidget(IDOK))->click();
    EXPECT_TRUE(owner.notes.empty()); // posted, not sent
    ASSERT_TRUE(guitest::WaitUntil([&] { return owner.notes.size() == 1; }));
    EXPECT_EQ(owner.notes[0], WPARAM(IDOK));
    EXPECT_EQ(dlg.name, "沪深300");
    EXPECT_TRUE(dlg.IsWindowVisible());
    // Cancel, the close box and Escape each post one IDCANCEL, so with the earlier IDOK the owner
    // ends up with four notes. None of them closes the window.
    static_cast<QPushButton*>(dlg.GetDlgItemWidget(IDCANCEL))->click();
    dlg.GetWidget()->close(); // the caption's close box
    guitest::SendKey(dlg.GetWidget(), Qt::Key_Escape);
    ASSERT_TRUE(guitest::WaitUntil([&] { return owner.notes.size() == 4; }));
    EXPECT_EQ(owner.notes[1], WPARAM(IDCANCEL));
    EXPECT_EQ(owner.notes[2], WPARAM(IDCANCEL));
    EXPECT_EQ(owner.notes[3], WPARAM(IDCANCEL));
    EXPECT_TRUE(dlg.IsWindowVisible());
    EXPECT_TRUE(dlg.DestroyDialog()); // what the owner does
    EXPECT_FALSE(dlg.IsWindow());
    EXPECT_TRUE(dlg.DestroyDialog()); // no window: TRUE
}

TEST_F(DialogTest, ModelessWithoutNotifyDestroysItsWindowAndSurvives)
{
    // Without a notification message there is no owner to decide, so both closing and OK destroy
    // the window at once.
    NameDlg dlg(kTemplate, &owner);
    ASSERT_TRUE(dlg.Create(FALSE));
    dlg.ShowWindow(SW_SHOW);
    dlg.GetWidget()->close();
    EXPECT_FALSE(dlg.IsWindow());
    ASSERT_TRUE(dlg.Create(FALSE)); // the object can make its window again
    static_cast<QPushButton*>(dlg.GetDlgItemWidget(IDOK))->click();
    EXPECT_FALSE(dlg.IsWindow());
    // Gives a wrongly posted note time to arrive before the list is checked.
    guitest::PumpFor(10);
    EXPECT_TRUE(owner.notes.empty());
}

TEST_F(DialogTest, CaptionIconClickTogglesPinAndResetPinKeepsTheWindow)
{
    NameDlg dlg(kTemplate, WM_DLG_NOTIFY, &owner);
    ASSERT_TRUE(dlg.Create(FALSE));
    QWidget* first = dlg.GetWidget();
    EXPECT_EQ(dlg.PinIconId(), 235u);
    // Windows uses the low four bits of a WM_SYSCOMMAND wParam itself, so the dialog has to mask
    // them off before comparing. The 0x3 checks that.
    dlg.SendMessage(WM_SYSCOMMAND, SC_MOUSEMENU | 0x3, 0);
    EXPECT_TRUE(dlg.IsPinned());
    EXPECT_EQ(dlg.PinIconId(), 236u);
    dlg.SendMessage(WM_SYSCOMMAND, SC_DEFAULT, 0);
    EXPECT_FALSE(dlg.IsPinned());
    dlg.SendMessage(WM_SYSCOMMAND, SC_MOUSEMENU, 0);
    // Create on a dialog that already has a window returns TRUE and keeps the same widget; passing
    // TRUE also resets the pin, which the line before had switched on.
    EXPECT_TRUE(dlg.Create(TRUE));
    EXPECT_EQ(dlg.GetWidget(), first);
    EXPECT_EQ(dlg.PinIconId(), 235u);
}

TEST_F(DialogTest, ControlsFromTheTableKeepIdsAndReportCommands)
{
    NameDlg dlg(kTemplate, WM_DLG_NOTIFY, &owner);
    ASSERT_TRUE(dlg.Create(FALSE));
    EXPECT_EQ(dlg.GetWindowText(), "测试对话框");
    // qobject_cast gives null for a missing widget as well as for one of another type, so this
    // checks both.
    ASSERT_NE(qobject_cast<QLineEdit*>(dlg.GetDlgItemWidget(IDC_NAME)), nullptr);
    EXPECT_EQ(dlg.GetDlgItemText(IDC_START), "开始");
    static_cast<QPushButton*>(dlg.GetDlgItemWidget(IDC_START))->click();
    EXPECT_EQ(dlg.startClicks, 1);
    EXPECT_GE(dlg.GetWidget()->width(), DialogUnitsToPixelsX(200));
    CDialog missing(99999, &owner);
    EXPECT_FALSE(missing.Create(99999, &owner));
    // An unknown template gives -1, which cannot be mistaken for a button id.
    EXPECT_EQ(missing.DoModal(), -1);
}

TEST_F(DialogTest, ModalDialogReturnsTheButtonPressed)
{
    CQVBaseDialog dlg(kTemplate, &owner);
    // DoModal blocks until the dialog ends, so the click is queued beforehand and runs inside the
    // dialog's own event loop.
    QTimer::singleShot(0, [&] {
        guitest::WaitUntil([&] { return dlg.IsWindowVisible(); });
        static_cast<QPushButton*>(dlg.GetDlgItemWidget(IDOK))->click();
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_FALSE(dlg.IsWindow());
}

class CountingThreadDlg : public CQVThreadDlg {
public:
    using CQVThreadDlg::CQVThreadDlg;
    std::atomic<int> steps{0};
    std::atomic<bool> workerEnded{false};
    // Only WindowProc changes this, on the dialog's thread, so it needs no atomic, unlike the two
    // members the worker writes.
    int stepsSeen = 0;
    void StartWork() override
    {
        StartThread([this](const std::atomic<int>& running) {
            while (running.load()) {
                ++steps;
                // Both kinds of message a worker sends its dialog.
                PostMessage(WM_WORK_STEP, 0, 0);
                // SendMessage returns only after the dialog has handled the message. A dialog that
                // waited for its worker without answering sent messages would therefore deadlock.
                SendMessage(WM_WORK_STEP, 0, 0);
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
            // Set as the worker's last act, so finding it true after a stop shows that the dialog
            // waited for the end and did not just clear the flag.
            workerEnded = true;
        });
        CQVThreadDlg::StartWork();
    }
    LRESULT WindowProc(UINT msg, WPARAM w, LPARAM l) override
    {
        if (msg == WM_WORK_STEP) {
            ++stepsSeen;
            return 0;
        }
        return CQVThreadDlg::WindowProc(msg, w, l);
    }
};

TEST_F(DialogTest, ThreadDialogStopsItsWorkerCooperatively)
{
    CountingThreadDlg dlg(kTemplate, WM_DLG_NOTIFY, &owner);
    ASSERT_TRUE(dlg.Create(FALSE));
    dlg.StartWork();
    EXPECT_EQ(dlg.m_bRunning.load(), 1);
    // Each round sends two messages, so six means about three rounds of work.
    ASSERT_TRUE(guitest::WaitUntil([&] { return dlg.stepsSeen >= 6; }));
    dlg.OnCancel(); // the worker is in a SendMessage to us now and then
    EXPECT_TRUE(dlg.workerEnded.load());
    EXPECT_FALSE(dlg.IsWorkerRunning());
    EXPECT_EQ(dlg.m_bRunning.load(), 0);
    // The owner still gets its IDCANCEL, just as from a dialog without a worker.
    ASSERT_TRUE(guitest::WaitUntil([&] { return owner.notes.size() == 1; }));
    EXPECT_EQ(owner.notes[0], WPARAM(IDCANCEL));
    // Cancelling again with the worker gone waits for nothing.
    dlg.OnCancel();
}

TEST_F(DialogTest, CloseBoxLeavesTheWorkerAndDestroyStopsIt)
{
    CountingThreadDlg dlg(kTemplate, WM_DLG_NOTIFY, &owner);
    ASSERT_TRUE(dlg.Create(FALSE));
    dlg.StartWork();
    // The close box only posts IDCANCEL and leaves the worker running, unlike OnCancel, which
    // stops it first. The worker goes on until the owner destroys the dialog.
    dlg.GetWidget()->close();
    ASSERT_TRUE(guitest::WaitUntil([&] { return owner.notes.size() == 1; }));
    EXPECT_EQ(dlg.m_bRunning.load(), 1);
    EXPECT_TRUE(dlg.IsWorkerRunning());
    dlg.DestroyDialog();
    EXPECT_TRUE(dlg.workerEnded.load());
}

// A worker that, once told to stop, takes a moment before it ends.
class SlowStoppingDlg : public CQVThreadDlg {
public:
    using CQVThreadDlg::CQVThreadDlg;
    std::atomic<bool> workerEnded{false};
    void StartWork() override
    {
        StartThread([this](const std::atomic<int>& running) {
            while (running.load())
                SendMessage(WM_WORK_STEP, 0, 0);
            // Leaves a gap between seeing the stop and ending. A wait that returned as soon as the
            // flag was cleared would find workerEnded still false.
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            workerEnded = true;
        });
        CQVThreadDlg::StartWork();
    }
};

TEST_F(DialogTest, DestroyingTheWindowStopsTheWorkerWithoutRunningOtherEvents)
{
    SlowStoppingDlg dlg(kTemplate, WM_DLG_NOTIFY, &owner);
    ASSERT_TRUE(dlg.Create(FALSE));
    dlg.StartWork();
    // Queued for another window: waiting for the worker must not deliver it.
    owner.PostMessage(WM_DLG_NOTIFY, 77, 0);
    // While it waits, the dialog must answer the worker's sent messages but leave posted ones in
    // the queue. Running the whole event loop here would deliver 77 too early and could re-enter
    // other windows in the middle of destruction.
    dlg.DestroyDialog(); // the worker is in a SendMessage to the dialog now and then
    EXPECT_TRUE(dlg.workerEnded.load());
    EXPECT_FALSE(dlg.IsWorkerRunning());
    EXPECT_TRUE(owner.notes.empty());
    // The note was held back, not lost: it arrives once events are pumped again.
    ASSERT_TRUE(guitest::WaitUntil([&] { return owner.notes.size() == 1; }));
    EXPECT_EQ(owner.notes[0], WPARAM(77));
}

TEST_F(DialogTest, GuiMessageBoxShowsTextWithTheProductTitle)
{
    InstallGuiMessageBoxHandler();
    QString caption, text;
    // QVMessageBox blocks, so this is queued first and runs in the box's event loop. It copies the
    // texts before clicking, because the box is gone once the call returns.
    QTimer::singleShot(0, [&] {
        guitest::WaitUntil([&] { return qobject_cast<QMessageBox*>(QApplication::activeModalWidget()) != nullptr; });
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        caption = box->windowTitle();
        text = box->text();
        box->button(QMessageBox::No)->click();
    });
    EXPECT_EQ(QVMessageBox("确定退出系统吗?", MB_YESNO | MB_ICONQUESTION), IDNO);
    EXPECT_EQ(caption.toStdString(), ProductTitle());
    EXPECT_EQ(text.toStdString(), "确定退出系统吗?");
    // The handler is shared by the whole process, so it is removed to keep it from affecting later
    // tests.
    SetMessageBoxHandler({});
}

} // namespace
