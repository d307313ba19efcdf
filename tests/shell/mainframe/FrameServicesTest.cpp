// The main frame's services as a user meets them in the running frame: the
// tab groups from the tab menu, full screen in and out, locking behind the
// start-up password, the boss key and the idle watch.

#include "app/TerminalSession.h"
#include "foundation/ini/GlobalObjects.h"
#include "platform/core/MessageBox.h"
#include "platform/gui/Menu.h"
#include "platform/uikit/MdiTabGroup.h"
#include "shell/accel/AccelGroup.h"
#include "shell/mainframe/ChildViewFactory.h"
#include "shell/mainframe/FrameCommandHost.h"
#include "shell/mainframe/FrameMenus.h"
#include "shell/mainframe/MainFrame.h"
#include "shell/mainframe/WorkSpaceFrameWnd.h"
#include "shell/password/StartupPassword.h"
#include "shell/startup/MoraineApp.h"
#include "shell/ui/BaseView.h"
#include "shell/ui/PopupRecords.h"
#include "securities/SecuritiesList.h"
#include "shell/ui/ViewFrame.h"
#include "shell/workspace/ChildWindowKinds.h"
#include "shell/workspace/LogicChildWindow.h"
#include "shell/workspace/WorkSpaceManager.h"
#include "tests/support/TempDir.h"
#include "tests/support/gui/GuiTestSupport.h"
#include "foundation/profile/SettingIds.h"
#include "foundation/profile/UserInfoManager.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenuBar>
#include <QPushButton>
#include <QShortcut>
#include <QStatusBar>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// The last stop of the command route, noting what reaches it.
struct CRecordingTable : IFrameCommandHandler {
    // Notes the id and reports the command as taken, without doing any of the command's work.
    bool OnFrameCommand(UINT id) override
    {
        ids.push_back(id);
        return true;
    }
    // In order of arrival, with repeats kept, so a test can compare the whole sequence.
    std::vector<UINT> ids;
};

// Fixture that starts the program from a temporary home, opens a session and drives its main frame
// by window messages, clicks and keys. The parameters in g_generalCalcParam are global and outlive
// a test, so the two that tests change are saved in SetUp and put back in TearDown. Modal boxes
// block the call that opens them; a test therefore arranges the user's part with WhenModal first
// and sends the command afterwards.
class FrameServicesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        guitest::EnsureQApplication();
        m_app = std::make_unique<CMoraineApp>(std::vector<std::string>{"--home", m_dir.File("home")});
        ASSERT_TRUE(m_app->InitInstance()) << m_app->Error();
        // No data driver here: the receiver does not start (its failure would be told).
        m_app->Globals().profile->Settings().SetInt(SET_AUTO_START_RECEIVER, 0);
        m_session = std::make_unique<CTerminalSession>(*m_app);
        ASSERT_TRUE(m_session->Open(false, false));
        m_frame = m_session->Frame();
        // Gives the star field kind a plain view, so tests can open a second child window without
        // needing a real view's data. TearDown removes the maker again, as the registration is not
        // tied to the frame.
        RegisterChildViewMaker(CWK_STAR_FIELD, [](CLogicChildWindow*) { return new CBaseView; });
        ASSERT_TRUE(guitest::WaitUntil([this] { return Window()->isVisible(); }));
        m_savedAsk = g_generalCalcParam.m_confirmQuery.m_bAskFullScreen;
        m_savedPassword = g_generalCalcParam.m_others.m_strPassword;
    }

    void TearDown() override
    {
        g_generalCalcParam.m_confirmQuery.m_bAskFullScreen = m_savedAsk;
        g_generalCalcParam.m_others.m_strPassword = m_savedPassword;
        RegisterChildViewMaker(CWK_STAR_FIELD, nullptr);
        // The session was built on the application object, so it is closed before the application
        // exits.
        m_session->Close();
        m_app->ExitInstance();
        ASSERT_EQ(chdir("/"), 0); // the profile makes the program folder the current one
    }

    QMainWindow* Window() const { return static_cast<QMainWindow*>(m_frame->GetWidget()); }
    // Asked of the frame at each call, so a test does not hold on to a workspace that is no longer
    // the live one.
    CLogicWorkSpace* Live() const { return m_frame->WorkSpaces()->GetLiveWorkSpace(); }
    // A menu command as a click on its item sends it.
    void Command(UINT id) { m_frame->SendMessage(WM_COMMAND, id, 0); }
    // Runs what the user does in the modal box the next call opens.
    static void WhenModal(std::function<void(QWidget*)> user)
    {
        // The timer fires once an event loop runs, which is the loop of the box the following
        // command opens, so this has to be called before that command. The user function must end
        // by closing the box, or the command does not return. What it captures by reference has to
        // live until then.
        QTimer::singleShot(0, [user = std::move(user)] {
            ASSERT_TRUE(guitest::WaitUntil([] { return QApplication::activeModalWidget() != nullptr; }));
            user(QApplication::activeModalWidget());
        });
    }
    template <typename T>
    static T* Find(QWidget* box, const std::function<bool(T*)>& which)
    {
        // Searches children at every depth and gives the first match, or null when nothing fits.
        for (T* w : box->findChildren<T*>())
            if (which(w))
                return w;
        return nullptr;
    }
    static QPushButton* ButtonOf(QWidget* box, const char* text)
    {
        // The text is compared as UTF-8 and in full. Callers click the result without a check, so
        // the button has to exist.
        return Find<QPushButton>(box, [text](QPushButton* b) { return b->text().toStdString() == text; });
    }
    static void TypePassword(QWidget* box, const std::string& text)
    {
        // Found by its masked echo mode, so the test needs no name for the field. The click runs
        // the box's check before this returns; a refused password leaves the box open for another
        // try.
        QLineEdit* masked = Find<QLineEdit>(box, [](QLineEdit* e) { return e->echoMode() == QLineEdit::Password; });
        ASSERT_NE(masked, nullptr);
        masked->setText(QString::fromStdString(text));
        ButtonOf(box, "确定")->click();
    }
    // A floating tool window of the program, as the tool windows are.
    std::unique_ptr<QWidget> ToolWindow()
    {
        // Has the main window as its parent but is owned by the returned pointer: the test's local
        // lets go of it before TearDown closes the frame, and Qt then takes it off the parent's
        // list.
        auto tool = std::make_unique<QWidget>(Window(), Qt::Tool);
        tool->resize(200, 100);
        tool->show();
        return tool;
    }

    // Declared first and so destroyed last, after the session and the application that work in
    // this folder.
    TempDir m_dir;
    std::unique_ptr<CMoraineApp> m_app;
    std::unique_ptr<CTerminalSession> m_session;
    // Belongs to the session. The quitting test still calls IsWindow on it after the window has
    // gone, so the object must outlive its window until the session closes.
    CMainFrame* m_frame = nullptr;
    int m_savedAsk = 0;
    std::string m_savedPassword;
};

TEST_F(FrameServicesTest, TheTabMenuOffersTheGroupCommandsThatApplyAndTheyMoveTheTab)
{
    ASSERT_TRUE(Live()->OpenChildWindow(CWK_STAR_FIELD));
    CLogicChildWindow* star = Live()->Children().back();
    CWorkSpaceFrameWnd* area = m_frame->WorkSpaceFrame();
    // One window has to stay behind in the first group when the other moves to a new one, so two
    // are needed.
    ASSERT_GE(area->Windows().size(), 2u);
    QWidget* starFrame = m_frame->FrameOf(star)->GetWidget();
    ASSERT_EQ(area->ActiveWindow(), starFrame);

    // Through the frame's route, as the tab menu's item sends it.
    Command(CMdiTabClient::ID_WORKSPACE_NEW_VERTICAL);
    // Groups count from 0: the star field's tab is now in the second of two groups, and moving it
    // did not cost it the activation.
    EXPECT_EQ(area->GroupCount(), 2);
    EXPECT_EQ(area->GroupOf(starFrame), 1);
    EXPECT_EQ(m_frame->GetActiveChildWindow(), star);
    if (!area->TabsShown())
        Command(ID_TABS_TOGGLE); // "框架标签": the user shows the tabs
    ASSERT_TRUE(area->TabsShown());
    // Lets the new group be laid out before the picture is taken.
    guitest::PumpFor(50);
    guitest::SaveTestImage(guitest::RenderWidget(Window()), "main_frame_two_tab_groups");

    // What the tab menu lists for the tab now: back to the first group, no new group of its own.
    std::vector<UINT> offered;
    for (UINT id : kTabGroupCommands)
        if (area->CanRunWorkspaceCommand(id))
            offered.push_back(id);
    EXPECT_EQ(offered, std::vector<UINT>{CMdiTabClient::ID_WORKSPACE_MOVE_PREVIOUS});

    // The group's close button closes the window and the emptied group merges away.
    area->Group(1)->FindButton(CMdiTabClient::kButtonClose)->click();
    EXPECT_EQ(area->GroupCount(), 1);
    EXPECT_EQ(Live()->Children().size(), 1u);
}

TEST_F(FrameServicesTest, CtrlF4NeverClosesAChildWindow)
{
    ASSERT_TRUE(Live()->OpenChildWindow(CWK_STAR_FIELD));
    const size_t windows = Live()->Children().size();
    // Stands in for the frame's usual command handler, so a command sent by the key would be noted
    // here instead of being run.
    CRecordingTable recording;
    m_frame->SetFrameCommandHandler(&recording);
    QWidget* view = m_frame->FrameOf(Live()->Children().back())->GetActiveView()->GetWidget();
    view->setFocusPolicy(Qt::StrongFocus);
    view->setFocus();
    guitest::SendKey(view, Qt::Key_F4, Qt::ControlModifier);
    guitest::SendKey(view, Qt::Key_F4, Qt::ControlModifier, {}, QEvent::KeyRelease);
    guitest::PumpFor(30);
    EXPECT_EQ(Live()->Children().size(), windows);
    // The message calls front() only when the expectation fails, and then the list is not empty.
    EXPECT_TRUE(recording.ids.empty()) << recording.ids.front(); // not even the F4 shortcut's command
    // The recording table is a local, so the usual handler is put back before it goes out of
    // scope.
    m_frame->SetFrameCommandHandler(GetFrameCommandHost());
}

TEST_F(FrameServicesTest, FullScreenInAndOutKeepsThePlacementAndTheBars)
{
    const struct {
        const char* name;
        bool maximised;
    } cases[] = {{"a frame of its own size", false}, {"a maximised frame", true}};
    // With the notice on, the command would open a modal box and wait in it, as no user part is
    // arranged here.
    g_generalCalcParam.m_confirmQuery.m_bAskFullScreen = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QMainWindow* w = Window();
        if (c.maximised) {
            w->showMaximized();
        } else {
            w->showNormal();
            w->setGeometry(120, 90, 900, 640);
        }
        // Window changes arrive through the event loop; the geometry is read only after they have
        // settled, as it is compared exactly at the end.
        guitest::PumpFor(30);
        const QRect before = w->geometry();
        ASSERT_EQ(w->isMaximized(), c.maximised);

        Command(ID_FULL_SCREEN_TOGGLE);
        guitest::WaitUntil([w] { return w->isFullScreen(); });
        EXPECT_TRUE(m_frame->IsFullScreen());
        EXPECT_TRUE(w->isFullScreen());
        // isHidden tells whether the bar itself was hidden, whatever the state of its window.
        EXPECT_TRUE(w->menuBar()->isHidden());
        EXPECT_TRUE(w->statusBar()->isHidden());
        CCmdUI state;
        state.m_nID = ID_FULL_SCREEN_TOGGLE;
        m_frame->OnUpdateCmdUI(&state);
        // The check state may be unset, so it is tested for a value before its value is read: a
        // menu item never given a state fails here as an unchecked one does.
        EXPECT_TRUE(state.m_check && *state.m_check);

        Command(ID_FULL_SCREEN_TOGGLE);
        guitest::WaitUntil([w] { return !w->isFullScreen(); });
        guitest::PumpFor(30);
        EXPECT_FALSE(m_frame->IsFullScreen());
        // Leaving has to return to the state before full screen: the maximised frame maximised,
        // the other one at 900 by 640 where it stood.
        EXPECT_EQ(w->isMaximized(), c.maximised);
        EXPECT_EQ(w->geometry(), before);
        EXPECT_FALSE(w->menuBar()->isHidden());
        EXPECT_FALSE(w->statusBar()->isHidden());
    }
}

TEST_F(FrameServicesTest, TheFullScreenNoticeStopsAskingOnlyWhenTheUserSaysSo)
{
    g_generalCalcParam.m_confirmQuery.m_bAskFullScreen = 1;
    // Closed with Escape: nothing changes.
    WhenModal([](QWidget* box) {
        EXPECT_NE(box->findChild<QWidget*>(), nullptr);
        guitest::SendKey(box, Qt::Key_Escape);
    });
    // Returns only once the box has closed, so the state can be checked at once.
    Command(ID_FULL_SCREEN_TOGGLE);
    EXPECT_FALSE(m_frame->IsFullScreen());
    EXPECT_EQ(g_generalCalcParam.m_confirmQuery.m_bAskFullScreen, 1);
    // Confirmed with the box ticked: full screen, and no more notices.
    WhenModal([](QWidget* box) {
        // The predicate accepts anything, so this takes the first check box found. It is ticked
        // before the confirming click, which closes the box.
        QCheckBox* noMore = Find<QCheckBox>(box, [](QCheckBox*) { return true; });
        ASSERT_NE(noMore, nullptr);
        noMore->setChecked(true);
        ButtonOf(box, "确定")->click();
    });
    Command(ID_FULL_SCREEN_TOGGLE);
    EXPECT_TRUE(m_frame->IsFullScreen());
    EXPECT_EQ(g_generalCalcParam.m_confirmQuery.m_bAskFullScreen, 0);
    Command(ID_FULL_SCREEN_TOGGLE); // leaving asks nothing
    EXPECT_FALSE(m_frame->IsFullScreen());
}

TEST_F(FrameServicesTest, LockingWithoutAStartupPasswordOnlySaysSo)
{
    // An empty stored password means that none is set; locking then has nothing to unlock with and
    // must leave the window as it is.
    g_generalCalcParam.m_others.m_strPassword.clear();
    ScriptedMessageBoxes boxes;
    Command(ID_LOCK_MAIN_WINDOW);
    EXPECT_EQ(boxes.Texts(), std::vector<std::string>{"请先设置软件启动密码"});
    EXPECT_FALSE(m_frame->IsLocked());
    EXPECT_TRUE(Window()->isVisible());
}

TEST_F(FrameServicesTest, TheLockHidesEveryWindowUntilTheRightPassword)
{
    // The setting holds the form made by MakeStoredForm, not the password itself, so the test must
    // store it the same way for the typed text to match.
    g_generalCalcParam.m_others.m_strPassword = startup_password::MakeStoredForm("锁定Ab1", 1000);
    std::unique_ptr<QWidget> tool = ToolWindow();
    ScriptedMessageBoxes boxes;
    // Set inside the user part and checked at the end. A failed ASSERT in there leaves only that
    // function, so this shows that the steps up to the last password were reached.
    bool checked = false;
    WhenModal([&](QWidget* box) {
        EXPECT_EQ(box->windowTitle().toStdString(), "解除锁定");
        EXPECT_TRUE(m_frame->IsLocked());
        EXPECT_FALSE(Window()->isVisible());
        EXPECT_FALSE(tool->isVisible());
        guitest::SaveTestImage(box->grab().toImage(), "main_frame_locked");
        // Neither a second start nor the boss key gets past the lock.
        m_frame->BringToFront();
        m_frame->OnHotKey(0);
        EXPECT_FALSE(Window()->isVisible());
        // The boss key must not even change its own state under the lock; otherwise the frame
        // would count as hidden by it after unlocking.
        EXPECT_TRUE(m_frame->IsBossVisible());
        // Differs from the right password only in the case of one letter, so the comparison has to
        // be case-sensitive.
        TypePassword(box, "锁定ab1");
        EXPECT_TRUE(box->isVisible()); // refused, still asking
        checked = true;
        TypePassword(box, "锁定Ab1");
    });
    Command(ID_LOCK_MAIN_WINDOW);
    EXPECT_TRUE(checked);
    // Exactly one message: the wrong password is refused once and the right one passes without a
    // word.
    EXPECT_EQ(boxes.Texts(), std::vector<std::string>{"启动密码错误"});
    EXPECT_FALSE(m_frame->IsLocked());
    EXPECT_TRUE(Window()->isVisible());
    EXPECT_TRUE(Window()->isMaximized());
    EXPECT_TRUE(tool->isVisible());
}

TEST_F(FrameServicesTest, QuittingFromTheLockClosesTheProgramWithoutAskingTwice)
{
    g_generalCalcParam.m_others.m_strPassword = startup_password::MakeStoredForm("锁定Ab1", 1000);
    // The answers are used in order, the first question getting No and the second Yes.
    ScriptedMessageBoxes boxes({IDNO, IDYES});
    WhenModal([](QWidget* box) {
        ButtonOf(box, "取消")->click(); // "No": the lock stays
        EXPECT_TRUE(box->isVisible());
        ButtonOf(box, "取消")->click(); // "Yes": quit
    });
    Command(ID_LOCK_MAIN_WINDOW);
    // The window may go only after the command has returned, so its end is waited for.
    guitest::WaitUntil([this] { return !m_frame->IsWindow(); });
    EXPECT_FALSE(m_frame->IsWindow());
    // Two clicks, two questions: closing the frame after Yes must not ask a third time.
    EXPECT_EQ(boxes.Texts(), (std::vector<std::string>{"确定退出系统吗?", "确定退出系统吗?"}));
    // The idle watch went with the frame.
    EXPECT_FALSE(m_frame->IdleWatch().IsRunning());
}

TEST_F(FrameServicesTest, TheBossKeyRegistersWithTheHotKeysAndHidesAndShowsEveryWindow)
{
    CAccelGroup* group = GetAccelGroup();
    ASSERT_NE(group, nullptr);
    CAcceleratorItem* boss = nullptr;
    // The boss key is found by its hot-key context, not by its position. The loop runs to the end,
    // so with several such items the last would be taken.
    for (int i = 0; i < group->GetCount(); ++i)
        if (group->GetItem(i)->m_wContext == ACCEL_CONTEXT_HOTKEY)
            boss = group->GetItem(i);
    ASSERT_NE(boss, nullptr);
    EXPECT_EQ(boss->m_strCaption, "老板键");
    boss->m_wModifiers = MOD_CONTROL | MOD_ALT;
    boss->m_wKey = 'B';
    // Changing the item alone makes no shortcut; the frame has to build its accelerators again,
    // and the new shortcut is then looked up by its key sequence.
    m_frame->BuildAccelerators();
    QShortcut* key = Find<QShortcut>(Window(), [](QShortcut* s) {
        return s->key() == QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_B);
    });
    ASSERT_NE(key, nullptr);
    // An application shortcut also works while a tool window has the focus; one bound to the main
    // window would not always do so.
    EXPECT_EQ(key->context(), Qt::ApplicationShortcut);

    std::unique_ptr<QWidget> tool = ToolWindow();
    emit key->activated(); // the user pressing the key
    EXPECT_TRUE(guitest::WaitUntil([this] { return !Window()->isVisible(); }));
    EXPECT_FALSE(tool->isVisible());
    // The tray icon is there just as long as the windows are hidden: added with the first press,
    // gone after the second.
    EXPECT_TRUE(m_frame->TrayIcon().IsAdded());
    EXPECT_FALSE(m_frame->IsBossVisible());

    emit key->activated();
    EXPECT_TRUE(guitest::WaitUntil([this] { return Window()->isVisible(); }));
    EXPECT_TRUE(tool->isVisible());
    EXPECT_FALSE(m_frame->TrayIcon().IsAdded());

    // Other hot-key ids are not the boss key.
    m_frame->OnHotKey(7);
    EXPECT_TRUE(Window()->isVisible());
    // The group is reached through a global function, so the key is cleared and the accelerators
    // rebuilt to leave no Ctrl+Alt+B behind.
    boss->m_wModifiers = 0;
    boss->m_wKey = 0;
    m_frame->BuildAccelerators();
}

TEST_F(FrameServicesTest, ASecondStartBringsBackAFrameHiddenByTheBossKey)
{
    // Hot-key id 0 is the boss key. Bringing the frame to the front must undo all of its effects,
    // the tray icon included, not merely show the window.
    m_frame->OnHotKey(0);
    ASSERT_FALSE(Window()->isVisible());
    m_frame->BringToFront();
    EXPECT_TRUE(Window()->isVisible());
    EXPECT_TRUE(m_frame->IsBossVisible());
    EXPECT_FALSE(m_frame->TrayIcon().IsAdded());
}

TEST_F(FrameServicesTest, TheCaptionsCommandsStandAtTheEndOfTheMenuBar)
{
    QWidget* corner = Window()->menuBar()->cornerWidget(Qt::TopRightCorner);
    ASSERT_NE(corner, nullptr);
    CRecordingTable recording;
    m_frame->SetFrameCommandHandler(&recording);
    std::vector<std::string> texts;
    // Texts and ids are gathered in the same pass, so they match by index: the first button sends
    // 23317, the second 23343, the third 23482.
    for (QToolButton* button : corner->findChildren<QToolButton*>()) {
        texts.push_back(button->text().toStdString());
        button->click();
    }
    guitest::PumpFor(30);
    EXPECT_EQ(texts, (std::vector<std::string>{"进入论坛", "资讯中心", "意见反馈"}));
    EXPECT_EQ(recording.ids, (std::vector<UINT>{23317, 23343, 23482}));
    m_frame->SetFrameCommandHandler(GetFrameCommandHost());
}

TEST_F(FrameServicesTest, AChartIsFoundOrOpenedForWhoNeedsOne)
{
    CSecuritiesList* list = m_app->Globals().securities.get();
    // Uses the security already in the list when there is one, so it is not added twice.
    CSecurities* first = list->FindSecurity("SH600000");
    if (!first)
        first = list->AddSecurity("SH600000", "浦发银行");
    ASSERT_NE(first, nullptr);
    ASSERT_EQ(Live()->FindFirstOfKind(CWK_CHART), nullptr);
    // With false the frame only looks for a chart: none is open, so the answer is null and nothing
    // is opened.
    EXPECT_EQ(m_frame->GetOrOpenChartWindow(false), nullptr);
    CLogicChildWindow* chart = m_frame->GetOrOpenChartWindow(true);
    ASSERT_NE(chart, nullptr);
    EXPECT_EQ(chart->m_wKind, CWK_CHART);
    // The caller named no security; the chart is expected to open on this one by itself.
    EXPECT_EQ(chart->GetSecurity(), first);
    // Asked again, the same chart, and no other is opened.
    const size_t windows = Live()->Children().size();
    EXPECT_EQ(m_frame->GetOrOpenChartWindow(true), chart);
    EXPECT_EQ(Live()->Children().size(), windows);
}

// The popup window as the alerts build it: it keeps what it was asked to show.
class CFakePopup : public IPopupPresenter {
public:
    void ShowPopup(CWnd*, const std::string& title, const std::vector<SPopupRecord>& records,
                   std::function<void(const SPopupRecord&)> clicked) override
    {
        // Copies the title and the records, as they arrive by reference and may be gone when the
        // test looks at them. Showing returns at once, like a window that does not wait.
        shown.push_back({title, records});
        click = std::move(clicked);
    }
    std::vector<std::pair<std::string, std::vector<SPopupRecord>>> shown;
    std::function<void(const SPopupRecord&)> click;
};

TEST_F(FrameServicesTest, PopupMessagesShowOneItemPerLineAndNothingWithoutTitleOrLines)
{
    CFakePopup popup;
    // The earlier presenter is kept and put back at the end, because this one is a local of the
    // test.
    IPopupPresenter* previous = SetPopupPresenter(&popup);
    ShowPopupMessage("行情服务器", "连接成功\r\n开始接收数据", POPUP_DRIVER, 7);
    ShowPopupMessage("", "没有标题", POPUP_NOTICE, 0);
    ShowPopupMessage("没有内容", "", POPUP_NOTICE, 0);
    ASSERT_EQ(popup.shown.size(), 1u);
    EXPECT_EQ(popup.shown[0].first, "行情服务器");
    // The text is split at its line break into two records, and each carries the kind and data of
    // the whole message.
    ASSERT_EQ(popup.shown[0].second.size(), 2u);
    EXPECT_EQ(popup.shown[0].second[0].text2, "连接成功");
    EXPECT_EQ(popup.shown[0].second[1].text2, "开始接收数据");
    EXPECT_EQ(popup.shown[0].second[1].kind, POPUP_DRIVER);
    EXPECT_EQ(popup.shown[0].second[1].data, 7u);

    // One record handed over by the alert check: its first text is the title, and the frame keeps a copy.
    {
        SPopupRecord record{"预警", "浦发银行 突破", "", POPUP_ALERT, 0};
        EXPECT_EQ(m_frame->SendMessage(WM_POPUP_RECORD, 2, reinterpret_cast<LPARAM>(&record)), 1);
    }
    // A null record is answered with 0 and shows nothing: the count below is still two, one from
    // the driver's message and one from the alert.
    EXPECT_EQ(m_frame->SendMessage(WM_POPUP_RECORD, 2, 0), 0);
    ASSERT_EQ(popup.shown.size(), 2u);
    EXPECT_EQ(popup.shown[1].first, "预警");
    EXPECT_EQ(popup.shown[1].second[0].text2, "浦发银行 突破");
    SetPopupPresenter(previous);
}

TEST_F(FrameServicesTest, AClickedPopupItemActsByItsKind)
{
    CFakePopup popup;
    IPopupPresenter* previous = SetPopupPresenter(&popup);
    CSecuritiesList* list = m_app->Globals().securities.get();
    ASSERT_NE(list, nullptr);
    CSecurities* security = list->FindSecurity("SH600000");
    if (!security)
        security = list->AddSecurity("SH600000", "浦发银行");
    ASSERT_NE(security, nullptr);
    ScriptedMessageBoxes boxes;
    const struct {
        uint32_t kind;
        // What this means depends on the kind: for POPUP_SECURITY it is the address of a security,
        // and one that the list does not hold must be answered with 0.
        uintptr_t data;
        int result;
    } cases[] = {
        {POPUP_SECURITY, reinterpret_cast<uintptr_t>(security), 1},
        {POPUP_SECURITY, reinterpret_cast<uintptr_t>(&popup), 0}, // not a security of the list
        {POPUP_ALERT, 0, 1},
        {0x10000 | POPUP_ALERT, 0, 1}, // only the low 16 bits are the kind
        {POPUP_NOTICE, 0, 0},
        {POPUP_DRIVER, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        EXPECT_EQ(m_frame->OnPopupClick({"", "", "", c.kind, c.data}), c.result);
    }
    // The alert monitor opens through its command.
    EXPECT_TRUE(boxes.Texts().empty());
    // No pointer to the monitor is at hand, so it is looked for among the top-level windows by the
    // start of its title.
    bool monitorShown = false;
    for (QWidget* w : QApplication::topLevelWidgets())
        monitorShown |= w->isVisible() && w->windowTitle().startsWith(QStringLiteral("预警 - "));
    EXPECT_TRUE(monitorShown);
    SetPopupPresenter(previous);
}

TEST_F(FrameServicesTest, WithoutThePopupWindowTheLinesComeInAMessageThatDoesNotWait)
{
    IPopupPresenter* previous = SetPopupPresenter(nullptr);
    ScriptedMessageBoxes boxes;
    ShowPopupMessage("行情服务器", "连接成功\r\n开始接收数据", POPUP_DRIVER, 0);
    ASSERT_EQ(boxes.Shown().size(), 1u);
    // The fallback puts the title on the first line and the message's lines below it, with each CR
    // LF turned into a single line feed.
    EXPECT_EQ(boxes.Shown()[0].text, "行情服务器\n连接成功\n开始接收数据");
    EXPECT_TRUE(boxes.Shown()[0].type & MB_NOWAIT);
    SetPopupPresenter(previous);
}

// The idle watch alone, with a short limit.
class CNoticeTarget : public CWnd {
public:
    std::vector<WPARAM> notices;

protected:
    LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override
    {
        // Counts the notice and still passes it on, so the window's normal message handling stays
        // complete.
        if (msg == WM_IDLE_NOTICE)
            notices.push_back(wParam);
        return CWnd::WindowProc(msg, wParam, lParam);
    }
};

TEST(IdleWatch, NoticesOnceAnIdleSpellReachesTheLimitAndNotAfterStop)
{
    guitest::EnsureQApplication();
    CNoticeTarget target;
    ASSERT_TRUE(target.Create("idle", WS_POPUP, CRect(0, 0, 40, 40), nullptr));
    // A limit of 120 keeps the test short. The waits are measured against it: 400 is more than
    // three limits, 300 two and a half.
    CIdleWatch watch(120);
    watch.Start(target.GetHandle());
    EXPECT_TRUE(guitest::WaitUntil([&] { return target.notices.size() == 1; }));
    guitest::PumpFor(400); // one notice for the spell, however long it lasts
    EXPECT_EQ(target.notices.size(), 1u);

    // Input ends the spell; the next one is told again.
    guitest::SendKey(target.GetWidget(), Qt::Key_A, Qt::NoModifier, "a");
    EXPECT_TRUE(guitest::WaitUntil([&] { return target.notices.size() == 2; }));

    // Input keeps the watch quiet.
    guitest::SendKey(target.GetWidget(), Qt::Key_A, Qt::NoModifier, "a");
    // Six gaps of 40 add up to 240, twice the limit, yet none reaches it alone. Only a watch that
    // starts counting again at each key stays at two notices.
    for (int i = 0; i < 6; ++i) {
        guitest::PumpFor(40);
        guitest::SendKey(target.GetWidget(), Qt::Key_A, Qt::NoModifier, "a");
    }
    EXPECT_EQ(target.notices.size(), 2u);

    watch.Stop();
    EXPECT_FALSE(watch.IsRunning());
    guitest::PumpFor(300);
    EXPECT_EQ(target.notices.size(), 2u);
}

} // namespace
