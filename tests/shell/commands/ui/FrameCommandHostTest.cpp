/*
 * Drives the real main frame the way a user does, through routed command ids, tool bar and menu
 * actions, keystrokes and input method text. Commands go from the frame to its command host, while
 * typed characters open the keyboard wizard, which puts the chosen security into the active chart.
 * Results are read back from the settings, the widgets, the chart's security and the message
 * texts. The wizard and the password dialog are modal, so a test arranges what to do inside them
 * before it triggers them.
 */
#include "foundation/profile/SettingIds.h"
#include "foundation/profile/SettingsManager.h"
#include "platform/core/MessageBox.h"
#include "platform/gui/Menu.h"
#include "shell/mainframe/FrameCommandHost.h"
#include "platform/uikit/MdiTabClient.h"
#include "shell/keyboard/ui/KeyboardWizard.h"
#include "shell/mainframe/MainFrame.h"
#include "shell/workspace/ChildWindowKinds.h"
#include "shell/workspace/LogicChildWindow.h"
#include "shell/workspace/LogicWorkSpace.h"
#include "shell/workspace/WorkSpaceManager.h"
#include "tests/shell/keyboard/KeyboardFixture.h"
#include "tests/shell/keyboard/ui/WizardTestSupport.h"
#include "tests/support/TempDir.h"
#include "tests/support/gui/GuiTestSupport.h"

#include <QApplication>
#include <QAction>
#include <QDialog>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QKeySequence>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <gtest/gtest.h>

namespace {

// The main frame with its command host, as the program installs them, over
// a small master list; one chart window open in the live workspace.
class FrameCommandHostTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        guitest::EnsureQApplication();
        SMainFrameContext context;
        context.settings = &settings;
        context.securities = &market.list;
        context.workSpaces = &workSpaces;
        context.document = this;
        // A file in the temporary folder, so the test starts without a saved status bar and leaves
        // none behind.
        context.statusBarPath = dir.File("bar.dat");
        // A question at closing would wait for an answer that nobody gives.
        context.askOnExit = false;
        frame = std::make_unique<CMainFrame>(context);
        ASSERT_TRUE(frame->CreateFrame(true));
        frame->GetWidget()->resize(1000, 700);
        frame->GetWidget()->show();
        SFrameCommandSources sources;
        sources.settings = &settings;
        sources.securities = &market.list;
        host = std::make_unique<CFrameCommandHost>(*frame, sources);
        // The host has to be known in two places: the frame passes it commands, and the keyboard
        // code finds it through SetKeyboardFrame.
        frame->SetFrameCommandHandler(host.get());
        SetKeyboardFrame(host.get());
        wizard.SetSources(market.sources);
        SetKeyboardWizard(&wizard);
        ASSERT_TRUE(workSpaces.GetLiveWorkSpace()->OpenChildWindow(CWK_CHART));
        chart = workSpaces.GetLiveWorkSpace()->FindFirstOfKind(CWK_CHART);
        ASSERT_TRUE(chart);
        // Activation can come later, through the event loop. The tests count on the chart being
        // the active child, since that is where a security is shown.
        guitest::WaitUntil([&] { return frame->GetActiveChildWindow() == chart; });
    }
    void TearDown() override
    {
        // The wizard, the host and the handler are registered as plain pointers, so they are
        // withdrawn before the objects go. The host was built on the frame and therefore ends
        // before it.
        SetKeyboardWizard(nullptr);
        SetKeyboardFrame(nullptr);
        frame->SetFrameCommandHandler(nullptr);
        host.reset();
        frame.reset();
    }
    // Asks the frame for the menu state of one id, as a menu does before it opens. Gives 1 for
    // checked and 0 for unchecked, and -1 when nobody set a check mark, so an id without a handler
    // is not taken for unchecked.
    int Check(UINT id)
    {
        CCmdUI ui;
        ui.m_nID = id;
        frame->OnUpdateCmdUI(&ui);
        return ui.m_check.value_or(-1);
    }

    TempDir dir;
    KeyboardMarket market;
    CSettingsManager settings;
    CWorkSpaceManager workSpaces;
    CKeyboardWizard wizard;
    std::unique_ptr<CMainFrame> frame;
    std::unique_ptr<CFrameCommandHost> host;
    CLogicChildWindow* chart = nullptr;
};

TEST_F(FrameCommandHostTest, TheFramesRouteEndsInTheCommandTable)
{
    // A tool bar of the table: shown and hidden, and its menu item follows.
    const bool shown = frame->CommandBars().IsToolBarVisible(446);
    EXPECT_TRUE(frame->RouteCommand(23287));
    EXPECT_NE(frame->CommandBars().IsToolBarVisible(446), shown);
    // One press has turned the bar's state round, so the check mark must be the opposite of the
    // state at the start.
    EXPECT_EQ(Check(23287), shown ? 0 : 1);
    EXPECT_TRUE(frame->RouteCommand(23287));
    EXPECT_EQ(frame->CommandBars().IsToolBarVisible(446), shown);

    // The status bar's modes: two lines, then the same again hides it; kept in the settings.
    EXPECT_TRUE(frame->RouteCommand(23265));
    // Mode 0 is two lines, 1 is one line and 2 is hidden. Pressing 23265 twice gives 0 and then 2,
    // and 23266 brings the bar back with 1.
    EXPECT_EQ(settings.GetInt(SET_STATUS_BAR_MODE), 0);
    EXPECT_EQ(Check(23265), 1);
    EXPECT_TRUE(frame->RouteCommand(23265));
    EXPECT_EQ(settings.GetInt(SET_STATUS_BAR_MODE), 2);
    QStatusBar* statusBar = static_cast<QMainWindow*>(frame->GetWidget())->statusBar();
    // Asks whether the bar itself was hidden, which does not depend on the frame being visible on
    // the screen.
    EXPECT_TRUE(statusBar->isHidden());
    frame->RouteCommand(23266);
    EXPECT_EQ(settings.GetInt(SET_STATUS_BAR_MODE), 1);
    EXPECT_FALSE(statusBar->isHidden());

    // F4: the first market's index in the chart.
    EXPECT_TRUE(frame->RouteCommand(32910));
    ASSERT_TRUE(chart->m_pSecurity);
    EXPECT_TRUE(chart->m_pSecurity->IsIndex());

    // Ids nobody holds stay unhandled.
    EXPECT_FALSE(frame->RouteCommand(12345));
}

TEST_F(FrameCommandHostTest, ACommandOfAMissingSubsystemSaysSo)
{
    struct Case {
        UINT id;
        const char* text;
    } cases[] = {{32896, "「公式管理」尚未提供"}, {32830, "「条件选股」尚未提供"},
                   // The order key with no order program set goes to its settings.
                   {10014, "「交易委托设置」尚未提供"}};
    for (const Case& c : cases) {
        ScriptedMessageBoxes boxes;
        EXPECT_TRUE(frame->RouteCommand(c.id)) << c.id;
        EXPECT_EQ(boxes.Texts(), std::vector<std::string>{c.text}) << c.id;
    }
}

TEST_F(FrameCommandHostTest, TypingACodeIntoTheFrameOpensTheWizardAndEnterShowsTheSecurity)
{
    QString typed;
    QStringList rows;
    // These steps are handed over before the first key is sent, because they must run while the
    // modal wizard is open.
    wizardtest::WhenWizardOpens([&](QWidget* dlg) {
        auto* edit = dlg->findChild<QLineEdit*>();
        guitest::SendKey(edit, Qt::Key_0, Qt::NoModifier, "0");
        guitest::SendKey(edit, Qt::Key_0, Qt::NoModifier, "0");
        guitest::SendKey(edit, Qt::Key_0, Qt::NoModifier, "0");
        guitest::SendKey(edit, Qt::Key_3, Qt::NoModifier, "3");
        guitest::SendKey(edit, Qt::Key_6, Qt::NoModifier, "6");
        // Text and rows are read before Enter, as the dialog and its controls may be gone
        // afterwards.
        typed = edit->text();
        rows = wizardtest::Rows(dlg, 5);
        guitest::SaveTestImage(wizardtest::Picture(frame->GetWidget(), dlg), "frame-keyboard-wizard");
        guitest::SendKey(edit, Qt::Key_Return);
    });
    // Typed into whatever holds the focus in the frame: here its tab area.
    guitest::SendKey(frame->TabClient(), Qt::Key_6, Qt::NoModifier, "6");
    // Waits for two things: the steps have run, and the wizard has closed again. Only then has the
    // choice reached the chart.
    ASSERT_TRUE(guitest::WaitUntil([&] { return !typed.isEmpty() && !QApplication::activeModalWidget(); }));
    EXPECT_EQ(typed, "600036");
    EXPECT_EQ(rows, QStringList{"600036.SH  招商银行"});
    ASSERT_TRUE(chart->m_pSecurity);
    // The list writes the market after the code, 600036.SH, while the full code has it in front.
    EXPECT_EQ(chart->m_pSecurity->GetFullCode(), "SH600036");
}

TEST_F(FrameCommandHostTest, AnInputMethodCommitOpensOneWizardWithAllItsText)
{
    int opens = 0;
    QString typed;
    wizardtest::WhenWizardOpens([&](QWidget* dlg) {
        ++opens;
        // Nothing is typed in the wizard, so this is the text it opened with.
        typed = dlg->findChild<QLineEdit*>()->text();
        guitest::SendKey(dlg->findChild<QLineEdit*>(), Qt::Key_Return);
    });
    QInputMethodEvent commit;
    commit.setCommitString(QStringLiteral("浦发"));
    // Both characters arrive in a single event; handling them one at a time could open a second
    // wizard.
    QApplication::sendEvent(frame->GetWidget(), &commit);
    ASSERT_TRUE(guitest::WaitUntil([&] { return !typed.isEmpty() && !QApplication::activeModalWidget(); }));
    // Leaves time for a second wizard to appear, without which the count of 1 would prove little.
    guitest::PumpFor(50);
    EXPECT_EQ(opens, 1);
    EXPECT_EQ(typed, QStringLiteral("浦发"));
    ASSERT_TRUE(chart->m_pSecurity);
    EXPECT_EQ(chart->m_pSecurity->GetFullCode(), "SH600000");
}

TEST_F(FrameCommandHostTest, KeysWithCtrlAndKeysForTextFieldsAreLeftAlone)
{
    // A child of the frame, so its keys pass through the same window that watches for typed codes.
    QLineEdit field(frame->GetWidget());
    field.show();
    // The same digit goes once to a text field, which keeps it, and once with Ctrl to the tab
    // area; the third key is a space. None of them may start the wizard.
    guitest::SendKey(&field, Qt::Key_6, Qt::NoModifier, "6");
    guitest::SendKey(frame->TabClient(), Qt::Key_6, Qt::ControlModifier, "6");
    guitest::SendKey(frame->TabClient(), Qt::Key_Space, Qt::NoModifier, " ");
    // A wizard opened by mistake might come up late, so events run for a while before its absence
    // is checked.
    guitest::PumpFor(50);
    EXPECT_EQ(field.text(), "6");
    EXPECT_FALSE(QApplication::activeModalWidget());
    EXPECT_FALSE(chart->m_pSecurity);
}

} // namespace

TEST_F(FrameCommandHostTest, TheStartupPasswordCommandOpensItsDialog)
{
    std::string title;
    // RouteCommand does not return while the modal dialog is open. The timer fires inside the
    // dialog's own event loop, notes the title and rejects the dialog, which lets the command
    // finish. If no dialog opens, the title stays empty and the test fails.
    QTimer::singleShot(0, [&] {
        if (QWidget* modal = QApplication::activeModalWidget()) {
            title = modal->windowTitle().toStdString();
            static_cast<QDialog*>(modal)->reject();
        }
    });
    EXPECT_TRUE(frame->RouteCommand(23485));
    EXPECT_FALSE(title.empty());
}

namespace {

TEST_F(FrameCommandHostTest, AToolButtonNoOneCarriesOutYetSaysSo)
{
    // Buttons whose feature is missing say so rather than doing nothing; a
    // button that works says nothing.
    ScriptedMessageBoxes boxes({IDOK, IDOK});
    // Finds the button by the command id stored in its action and triggers it, as a click would.
    // An id that is not on this bar triggers nothing.
    auto click = [&](UINT bar, UINT id) {
        for (QAction* a : frame->CommandBars().FindToolBar(bar)->actions())
            if (a->data().toUInt() == id)
                a->trigger();
    };
    click(446, 32849); // 选择指标: no chart and no index to show in one: nothing to say
    click(501, 32860); // 一分钟: the chart takes no cycle from the bar yet
    // One text for two clicks: the first button stayed silent.
    EXPECT_EQ(boxes.Texts(), (std::vector<std::string>{"「一分钟」尚未提供"}));
    boxes.Clear();
    click(446, 23281); // 实时图: the chart shows the intraday cycle
    EXPECT_TRUE(boxes.Texts().empty());
}

TEST_F(FrameCommandHostTest, EveryItemOfTheSystemMenuHasItsMnemonic)
{
    // Alt+S opens the menu; the letter in brackets then chooses the item.
    QMenu* system = nullptr;
    // The menu is found by its Alt+S mnemonic and not by its caption, so this also checks that the
    // mnemonic exists.
    for (QAction* a : frame->CommandBars().MenuBar()->actions())
        if (a->menu() && QKeySequence::mnemonic(a->text()) == QKeySequence(Qt::ALT | Qt::Key_S))
            system = a->menu();
    ASSERT_NE(system, nullptr);
    for (QAction* item : system->actions()) {
        // Separators have no text and so no letter to check.
        if (item->isSeparator())
            continue;
        const std::string text = item->text().toStdString();
        // Qt takes the mnemonic from the letter after an ampersand and gives an empty sequence if
        // there is none.
        EXPECT_FALSE(QKeySequence::mnemonic(item->text()).isEmpty()) << text;
    }
}

} // namespace
