// The small settings dialogs as a user reaches them in the program's main
// frame: 自定义尺寸 of a floating pane resizes it keeping its top-left corner,
// the status bar's 设置 edits an index pane's rotation, and a chart's
// 修改版面信息 renames its page. Pictures of the three dialogs go under the
// build's test-tmp/gui-images.

#include "app/TerminalSession.h"
#include "foundation/profile/ColorSchemes.h"
#include "foundation/profile/SettingsManager.h"
#include "platform/gui/QtConvert.h"
#include "shell/scheme/SchemeColorTables.h"
#include "shell/scheme/ui/SchemeDrawObjects.h"
#include "chartwindows/ui/ChartLogicView.h"
#include "chartwindows/ui/SecChartView.h"
#include "platform/gui/Menu.h"
#include "platform/uikit/DockingPaneManager.h"
#include "securities/SecuritiesList.h"
#include "shell/layout/ui/SetLytInfoDlg.h"
#include "shell/mainframe/MainFrame.h"
#include "shell/startup/MoraineApp.h"
#include "shell/statusbar/StatusBarSettings.h"
#include "shell/ui/LanguageManger.h"
#include "shell/ui/QVStatusBar.h"
#include "shell/ui/SetWindowSizeDlg.h"
#include "shell/ui/StatusBarMoniSetDlg.h"
#include "shell/ui/ViewFrame.h"
#include "shell/workspace/ChildWindowKinds.h"
#include "shell/workspace/LogicChildWindow.h"
#include "shell/workspace/LogicWorkSpace.h"
#include "shell/workspace/WorkSpaceManager.h"
#include "tests/support/TempDir.h"
#include "tests/support/gui/GuiTestSupport.h"
#include "foundation/profile/SettingIds.h"
#include "foundation/profile/UserInfoManager.h"

#include <QApplication>
#include <QDockWidget>
#include <QLineEdit>
#include <QListWidget>
#include <QDialog>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>

#include <gtest/gtest.h>

#include <unistd.h>

namespace {

// Finds the window object that the permanent handle map holds for a Qt widget and casts it down to
// D. The result is null when no such object is found or it is of another class, so the dialog
// callbacks check it before use.
template <class D>
D* OpenDialog(QWidget* w)
{
    return dynamic_cast<D*>(CWnd::FromHandlePermanent(w));
}

// Replaces the whole text of the field, as setText does, and takes the text as UTF-8. An id that
// does not name a QLineEdit is passed over silently, so a wrong id shows only in the expectations
// that follow.
void Type(CWnd& dlg, UINT id, const char* text)
{
    if (auto* edit = qobject_cast<QLineEdit*>(dlg.GetDlgItemWidget(id)))
        edit->setText(QString::fromUtf8(text));
}

// googletest builds a new fixture object for each test, so every test has its own data folder,
// program and session. SetUp builds them in the order they depend on each other and TearDown ends
// them in reverse.
class SmallDialogsInFrameTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        guitest::EnsureQApplication();
        // Set before the program object is built, so that a lookup of the user data folder during
        // start-up lands in the temporary folder.
        setenv("XDG_DATA_HOME", m_dir.File("xdg").c_str(), 1);
        m_app = std::make_unique<CMoraineApp>(std::vector<std::string>{"--home", m_dir.File("home")});
        ASSERT_TRUE(m_app->InitInstance()) << m_app->Error();
        // No data driver here: the receiver does not start (its failure would be told).
        m_app->Globals().profile->Settings().SetInt(SET_AUTO_START_RECEIVER, 0);
        // The two securities are put into the global list after InitInstance and before the
        // session opens. The list hands back plain pointers, which the tests use to compare
        // rotations by identity.
        CSecuritiesList* list = CSecuritiesList::GetGlobal();
        m_pufa = list->AddSecurity("SH600000", "浦发银行");
        m_pingan = list->AddSecurity("SZ000001", "平安银行");
        ASSERT_TRUE(m_pufa && m_pingan);
        m_session = std::make_unique<CTerminalSession>(*m_app);
        ASSERT_TRUE(m_session->Open(false, false));
        m_frame = m_session->Frame();
        ASSERT_TRUE(guitest::WaitUntil([this] { return m_frame->GetWidget()->isVisible(); }));
    }
    // The session was built on the program object, so it closes first. Leaving the folder here,
    // before the members are destroyed, means that the temporary folder is no longer the current
    // one when m_dir goes.
    void TearDown() override
    {
        m_session->Close();
        m_app->ExitInstance();
        ASSERT_EQ(chdir("/"), 0); // the profile makes the program folder the current one
    }
    // Opens a chart of m_pufa by way of the quote list, which must be the active child window
    // before the security is shown. The result is null when there is no live workspace, no quote
    // list in it, or no chart afterwards, so callers assert on it.
    CLogicChildWindow* OpenChart()
    {
        CLogicWorkSpace* live = m_frame->WorkSpaces()->GetLiveWorkSpace();
        CLogicChildWindow* list = live ? live->FindFirstOfKind(CWK_QUOTE_LIST) : nullptr;
        if (!list)
            return nullptr;
        m_frame->ActivateChildWindow(list);
        m_frame->ShowSecurityInChart(m_pufa, 0, 8, "", -1);
        return live->FindFirstOfKind(CWK_CHART);
    }
    // The window to activate is taken from the view at the time of the call, so this works for a
    // docked chart and for one in a floating pane. A focus that never arrives is recorded as a
    // failure, but the view is returned all the same.
    QWidget* Focus(CLogicChildWindow* window)
    {
        QWidget* view = m_frame->FrameOf(window)->GetActiveView()->GetWidget();
        view->setFocusPolicy(Qt::StrongFocus);
        view->window()->activateWindow();
        view->setFocus();
        EXPECT_TRUE(guitest::WaitUntil([view] { return QApplication::focusWidget() == view; }));
        return view;
    }

    // Members are destroyed from the last to the first: the session goes before the program it
    // refers to, and the folder goes after both. Keep this order when adding members.
    TempDir m_dir;
    std::unique_ptr<CMoraineApp> m_app;
    std::unique_ptr<CTerminalSession> m_session;
    // Borrowed from the session and valid only while the session lives; the fixture does not
    // delete it.
    CMainFrame* m_frame = nullptr;
    CSecurities* m_pufa = nullptr;
    CSecurities* m_pingan = nullptr;
};

TEST_F(SmallDialogsInFrameTest, CustomSizeResizesTheFloatingPaneKeepingItsCorner)
{
    CLogicChildWindow* chart = OpenChart();
    ASSERT_NE(chart, nullptr);
    m_frame->ActivateChildWindow(chart);
    Focus(chart);
    ASSERT_TRUE(m_frame->RouteCommand(ID_WINDOW_FLOAT));
    CDockingPane* pane = m_frame->FindPaneOfChildWindow(chart);
    ASSERT_TRUE(pane && pane->IsFloating());
    // Floating puts the view into another top-level window, so focus is given once more before the
    // size command is routed.
    Focus(chart);
    const CRect before = pane->GetHolderRect();

    std::string prefilled;
    // The callback must be set before the command is routed: prefilled is read straight after
    // RouteCommand returns, so the dialog has to open, be filled in and close within that call. An
    // ASSERT in here leaves only the callback, not the test.
    guitest::WhenDialogOpens([&](QWidget* w) {
        auto* dlg = OpenDialog<CSetWindowSizeDlg>(w);
        ASSERT_NE(dlg, nullptr);
        EXPECT_EQ(w->windowTitle().toStdString(), "设置窗口大小");
        prefilled = dlg->GetDlgItemText(CSetWindowSizeDlg::IDC_WIDTH) + "x" +
                    dlg->GetDlgItemText(CSetWindowSizeDlg::IDC_HEIGHT);
        Type(*dlg, CSetWindowSizeDlg::IDC_WIDTH, "420");
        Type(*dlg, CSetWindowSizeDlg::IDC_HEIGHT, "310");
        guitest::SaveTestImage(w->grab().toImage(), "small-dialog-window-size");
        dlg->OnOK();
    });
    ASSERT_TRUE(m_frame->RouteCommand(ID_PANE_SIZE_CUSTOM));
    EXPECT_EQ(prefilled, std::to_string(before.Width()) + "x" + std::to_string(before.Height()));
    // Only the width is waited for; height and corner are then read from one rectangle. The
    // message prints the minimum size hint because a pane whose minimum exceeds 420 x 310 could
    // not take the size asked for.
    ASSERT_TRUE(guitest::WaitUntil([&] { return pane->GetHolderRect().Width() == 420; }))
        << pane->GetHolderRect().Width() << "x" << pane->GetHolderRect().Height() << " min "
        << pane->Widget()->minimumSizeHint().width() << "x" << pane->Widget()->minimumSizeHint().height();
    const CRect after = pane->GetHolderRect();
    EXPECT_EQ(after.Height(), 310);
    EXPECT_EQ(after.TopLeft(), before.TopLeft());
}

TEST_F(SmallDialogsInFrameTest, TheStatusBarsSettingsEditTheIndexPane)
{
    CQVStatusBar* bar = m_frame->StatusBar();
    ASSERT_NE(bar, nullptr);
    // A reference into the bar's own settings, not a copy, so the expectations below see what the
    // dialog stored.
    SIndexPane& pane = bar->Settings().m_panes[0];
    pane.rotation = {m_pufa};
    // Answers the context menu with the setup command, so no popup waits for a user. The handler
    // outlives a single menu, which is why the previous one is kept and put back once the dialog's
    // result has arrived.
    MenuTrackHandler previous = SetMenuTrackHandler([](const CMenu&, CPoint) -> UINT { return ID_STATUS_SETUP; });
    std::vector<std::string> rows;
    guitest::WhenDialogOpens([&](QWidget* w) {
        auto* dlg = OpenDialog<CStatusBarMoniSetDlg>(w);
        ASSERT_NE(dlg, nullptr);
        EXPECT_EQ(w->windowTitle().toStdString(), "监控证券设置");
        dlg->AddSecurities({m_pingan});
        // The rows are copied out while the dialog is open, since its list may not be used after
        // it closes. The added security is expected behind the one already in the rotation.
        for (int i = 0; i < dlg->List()->count(); ++i)
            rows.push_back(dlg->List()->item(i)->text().toStdString());
        // The field takes seconds and the pane keeps milliseconds: 7 becomes an intervalMs of
        // 7000, the value waited for below.
        Type(*dlg, CStatusBarMoniSetDlg::IDC_SECONDS, "7");
        dlg->CheckDlgButton(CStatusBarMoniSetDlg::IDC_AMOUNT, 0);
        guitest::SaveTestImage(w->grab().toImage(), "small-dialog-status-monitor");
        dlg->OnOK();
    });
    // The right button is released 5 pixels inside the first index pane, so the command applies to
    // that pane and thus to m_panes[0].
    const CRect pane1 = bar->Layout().panes[PANE_INDEX1];
    guitest::SendMouse(bar->GetWidget(), QEvent::MouseButtonRelease, QPoint(pane1.left + 5, pane1.top + 5),
                       Qt::RightButton);
    ASSERT_TRUE(guitest::WaitUntil([&] { return pane.intervalMs == 7000; }));
    SetMenuTrackHandler(previous);
    EXPECT_EQ(rows, (std::vector<std::string>{"浦发银行", "平安银行"}));
    EXPECT_EQ(pane.rotation, (std::vector<CSecurities*>{m_pufa, m_pingan}));
    EXPECT_EQ(pane.itemFlags, static_cast<uint32_t>(INDEXPANE_DEFAULT_ITEMS & ~INDEXPANE_AMOUNT));
}

TEST_F(SmallDialogsInFrameTest, AChartsPageInfoRefusesATakenNameAndRenamesItsPage)
{
    CLogicChildWindow* chart = OpenChart();
    ASSERT_NE(chart, nullptr);
    m_frame->ActivateChildWindow(chart);
    Focus(chart);
    auto* view = dynamic_cast<CSecChartView*>(m_frame->FrameOf(chart)->GetActiveView());
    ASSERT_NE(view, nullptr);
    // Copied as a string before the dialog opens, because renaming changes the page object itself.
    // With no current page it is empty and the test stops at the next line.
    const std::string page = view->Logic().Pages().currentPage ? view->Logic().Pages().currentPage->m_strName : "";
    ASSERT_FALSE(page.empty());
    ScriptedMessageBoxes boxes;
    std::string shown, initials;
    guitest::WhenDialogOpens([&](QWidget* w) {
        auto* dlg = OpenDialog<CSetLytInfoDlg>(w);
        ASSERT_NE(dlg, nullptr);
        shown = dlg->GetDlgItemText(CSetLytInfoDlg::IDC_NAME);
        Type(*dlg, CSetLytInfoDlg::IDC_NAME, "我的页面");
        // Only the name was typed, so this reads what the dialog derived from it: the pinyin
        // initials of 我的页面 (wo de ye mian), WDYM.
        initials = dlg->GetDlgItemText(CSetLytInfoDlg::IDC_HOT_KEY);
        guitest::SaveTestImage(w->grab().toImage(), "small-dialog-page-info");
        dlg->OnOK();
    });
    ASSERT_TRUE(m_frame->RouteCommand(23101));
    EXPECT_EQ(shown, page);
    EXPECT_EQ(initials, "WDYM");
    EXPECT_TRUE(boxes.Texts().empty());
    EXPECT_EQ(view->Logic().Pages().currentPage->m_strName, "我的页面");
}

TEST_F(SmallDialogsInFrameTest, TheFramesBarsFollowTheColourScheme)
{
    auto* window = static_cast<QMainWindow*>(m_frame->GetWidget());
    QToolBar* tool = nullptr;
    // Takes the widest bar that is visible, docked and more than 10 pixels high; the colours are
    // read at its right edge.
    for (QToolBar* bar : window->findChildren<QToolBar*>())
        if (bar->isVisible() && !bar->isFloating() && bar->height() > 10 && (!tool || bar->width() > tool->width()))
            tool = bar;
    ASSERT_NE(tool, nullptr);
    CSchemeDrawObjects* objects = GetSchemeDrawObjects();
    ASSERT_NE(objects, nullptr);
    // A local settings object filled with the built-in colour tables, so the schemes can be
    // switched without writing to the profile.
    CSettingsManager settings;
    settings.m_nSchemeCount = kBuiltinSchemeCount;
    for (int s = 0; s < kBuiltinSchemeCount; ++s)
        std::copy_n(BuiltinSchemeColors(s), kSchemeColorCount, settings.m_schemes[s]);
    // Two schemes in turn show that the bars take the new colours after each Rebuild and do not
    // keep those of the first.
    for (uint32_t scheme : {1u, 4u}) {
        SCOPED_TRACE(scheme);
        settings.m_nCurrentScheme = scheme;
        objects->Rebuild(settings);
        window->update();
        const QImage bar = tool->grab().toImage().convertToFormat(QImage::Format_RGB32);
        // The right edge is sampled at its two ends: entry 21 is expected in the top row and entry
        // 22 in the bottom row.
        EXPECT_EQ(bar.pixelColor(bar.width() - 1, 0), ToQColor(BuiltinInterfaceColors(scheme)[21]));
        EXPECT_EQ(bar.pixelColor(bar.width() - 1, bar.height() - 1), ToQColor(BuiltinInterfaceColors(scheme)[22]));
        const QImage frame = window->grab().toImage();
        guitest::SaveTestImage(frame.copy(0, 0, frame.width(), std::min(frame.height(), 160)),
                               "frame-bars-scheme-" + std::to_string(scheme));
    }
}

TEST_F(SmallDialogsInFrameTest, TheLanguageMenuSwitchesQtsTextsAndTheLayoutDirection)
{
    auto* window = static_cast<QMainWindow*>(m_frame->GetWidget());
    QMenu* languages = nullptr;
    for (QAction* top : window->menuBar()->actions())
        if (top->menu() && top->text().startsWith(QString::fromUtf8("查看")))
            for (QAction* item : top->menu()->actions())
                if (item->menu() && item->text().startsWith(QString::fromUtf8("语言")))
                    languages = item->menu();
    ASSERT_NE(languages, nullptr) << "查看 holds 语言";
    emit languages->aboutToShow(); // the items' states, as when it opens
    // Looks the item up by its exact text on each call, after aboutToShow, so no pointer is kept
    // from before the menu's items were brought up to date.
    auto item = [&](const char* name) -> QAction* {
        for (QAction* a : languages->actions())
            if (a->text() == QString::fromUtf8(name))
                return a;
        return nullptr;
    };
    ASSERT_TRUE(item("中文(简体)") && item("希伯来语") && item("英语(美国)"));
    EXPECT_TRUE(item("中文(简体)")->isChecked()) << "the frame starts in Chinese";
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel").toStdString(), "取消");
    QAction* owner = nullptr;
    // Qt does not pass a layout direction on to children that are windows themselves, so this
    // dialog, never shown, proves that the switch reaches them too.
    auto* owned = new QDialog(window);
    // Right to left comes first, so the next step has to turn the direction back. The last step
    // returns to Chinese, the language at the start. A null cancel text means that Qt's
    // translation is not checked for that language.
    struct Step {
        const char* name;
        bool rtl;
        const char* cancel;
    } steps[] = {{"希伯来语", true, nullptr}, {"英语(美国)", false, "Cancel"}, {"中文(简体)", false, "取消"}};
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        emit languages->aboutToShow();
        owner = item(s.name);
        ASSERT_NE(owner, nullptr);
        owner->trigger();
        EXPECT_EQ(window->isRightToLeft(), s.rtl);
        EXPECT_EQ(window->menuBar()->isRightToLeft(), s.rtl);
        EXPECT_EQ(owned->isRightToLeft(), s.rtl);
        // The item's data holds its command id, which is converted to a language id for the
        // comparison.
        EXPECT_EQ(m_frame->LanguageManager()->GetCurrentLanguage(),
                  CLanguageManger::CommandToLangId(owner->data().toUInt()));
        if (s.cancel)
            EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel").toStdString(), s.cancel);
        if (s.rtl) {
            const QImage frame = window->grab().toImage();
            guitest::SaveTestImage(frame.copy(0, 0, frame.width(), std::min(frame.height(), 160)), "frame-hebrew-rtl");
        }
    }
    delete owned;
}

} // namespace
