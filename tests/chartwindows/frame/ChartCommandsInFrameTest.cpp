// The chart window's commands as a user gives them in the program's main
// frame: every button of the period tool bar and of the standard tool bar
// is clicked, and "K" and "BAR" are typed into the keyboard wizard over the
// chart. After each step the chart's cycle or style is checked and a picture
// of the frame is saved.

#include "acquisition/DataProcessManager.h"
#include "analysis/ui/AreaStatDlg.h"
#include "chartcore/panes/PaneBarBands.h"
#include "acquisition/DriverDataDispatch.h"
#include "chartcore/panes/CandleChartRegion.h"
#include "chartcore/panes/IndicatorRegion.h"
#include "chartcore/panes/ScreenMarkRun.h"
#include "chartcore/series/ObjArrGroup.h"
#include "formula/FormulaTree.h"
#include "screening/Condition.h"
#include "screening/ui/SelectFormulaDlg.h"
#include "foundation/util/PeriodMath.h"
#include "foundation/util/TextHelpers.h"
#include "marketdata/ui/EditHisDataDlg.h"
#include "chartwindows/HistoryReplay.h"
#include "chartwindows/ui/ChartLogicView.h"
#include "chartwindows/ui/IndiTemplSaveDlg.h"
#include "chartwindows/ui/ChartToolBar.h"
#include "chartwindows/ui/ChartToolStrip.h"
#include "formula/TemplBindGroup.h"
#include "chartwindows/ui/SpaceChannelDlg.h"
#include "chartwindows/ui/MainChartWnd.h"
#include "chartwindows/ui/SecChartView.h"
#include "formula/FormulaTemplManager.h"
#include "foundation/profile/SettingIds.h"
#include "foundation/util/SettingMirror.h"
#include "foundation/profile/UserInfoManager.h"
#include "shell/startup/GlobalObjectTable.h"
#include "platform/core/MessageBox.h"
#include "platform/gui/Menu.h"
#include "platform/uikit/CommandBars.h"
#include "securities/SecBlock.h"
#include "securities/SecBlockManager.h"
#include "securities/SecuritiesList.h"
#include "platform/core/ChinaTime.h"
#include "shell/mainframe/MainFrame.h"
#include "shell/startup/MoraineApp.h"
#include "app/TerminalSession.h"
#include "shell/ui/ViewFrame.h"
#include "shell/layout/WindowKinds.h"
#include "shell/layout/ui/DesignLayoutDlg.h"
#include "chartwindows/SheetContainerLink.h"
#include "shell/workspace/ChildWindowKinds.h"
#include "shell/workspace/LogicChildWindow.h"
#include "shell/workspace/LogicWorkSpace.h"
#include "shell/workspace/WorkSpaceManager.h"
#include "tests/support/TempDir.h"
#include "tests/support/gui/GuiTestSupport.h"
#include "tests/support/marketgen/MarketGen.h"
#include "tests/shell/keyboard/ui/WizardTestSupport.h"

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QCheckBox>
#include <QApplication>
#include <QDateEdit>
#include <QDialog>
#include <QListWidget>
#include <QPushButton>
#include <QTreeWidget>
#include <QLineEdit>
#include <QListView>
#include <QStatusBar>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPushButton>
#include <QTreeWidget>
#include <QTimer>
#include <QToolBar>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <unistd.h>

namespace {

// Ids under which the frame's command bars keep these two tool bars. Button and Buttons hand them
// to FindToolBar and use the result without a null check, so an id that names no bar would crash
// the tests instead of failing them.
constexpr UINT kStandardBar = 446, kCycleBar = 501;

// Runs the whole program for one test: the application on a temporary home folder, a session with
// its main frame, 400 generated days for SH600000 and a chart window showing them. GoogleTest
// builds a new fixture object for each test, so the folder, the application and the chart are new
// each time. The later fixtures build on this one, and tests reach the chart through View and
// Chart.
class ChartCommandsInFrame : public ::testing::Test {
protected:
    // The steps depend on each other: the environment and the Qt application come before the
    // program object, the program before the session, and the visible, active frame before the
    // chart. A failed ASSERT returns from here at that point, and GoogleTest then skips the test
    // body.
    void SetUp() override
    {
        guitest::EnsureQApplication();
        // Set before the program object is built, so that whatever looks up the user data folder
        // from then on finds the temporary one.
        setenv("XDG_DATA_HOME", m_dir.File("xdg").c_str(), 1);
        m_app = std::make_unique<CMoraineApp>(std::vector<std::string>{"--home", m_dir.File("home")});
        ASSERT_TRUE(m_app->InitInstance()) << m_app->Error();
        // No data driver is installed here: the frame is not to start one.
        m_app->Globals().profile->Settings().SetInt(SET_AUTO_START_RECEIVER, 0);
        // The data block that DeliverDays builds names its security by code alone, so the security
        // is put in the list before its days arrive.
        CSecuritiesList* list = CSecuritiesList::GetGlobal();
        m_pufa = list->AddSecurity("SH600000", "浦发银行");
        ASSERT_TRUE(m_pufa);
        m_session = std::make_unique<CTerminalSession>(*m_app);
        ASSERT_TRUE(m_session->Open(false, false));
        m_frame = m_session->Frame();
        // The window has to be visible before it can be activated, and activation is waited for as
        // well: QApplication::focusWidget returns null while no window of the application is
        // active, and the wizard test types into that widget.
        ASSERT_TRUE(guitest::WaitUntil([this] { return m_frame->GetWidget()->isVisible(); }));
        m_frame->GetWidget()->resize(1200, 800);
        m_frame->GetWidget()->activateWindow();
        ASSERT_TRUE(guitest::WaitUntil([this] { return m_frame->GetWidget()->isActiveWindow(); }));
        // The days go in before the chart is opened on the security. The wait at the end of SetUp
        // then checks that they have reached the chart.
        DeliverDays();
        // The chart of the list, as the list's Enter opens it.
        CLogicWorkSpace* live = m_frame->WorkSpaces()->GetLiveWorkSpace();
        CLogicChildWindow* listWindow = live ? live->FindFirstOfKind(CWK_QUOTE_LIST) : nullptr;
        ASSERT_TRUE(listWindow);
        m_frame->ActivateChildWindow(listWindow);
        // The 8 asks for the day cycle, the same value that EveryStandardButtonAnswers sets and
        // that GetRegionCycle is later expected to return for days.
        m_frame->ShowSecurityInChart(m_pufa, 0, 8, "", -1);
        // The live work space can be used without a check here, because a null one would have left
        // listWindow null and ended SetUp at the ASSERT above.
        m_chart = live->FindFirstOfKind(CWK_CHART);
        ASSERT_TRUE(m_chart);
        // View() is tested first because Chart() dereferences it. The data list counts as filled
        // once it holds more than 100 bars, well below the 400 days delivered, so the wait ends on
        // real history and not on an empty chart.
        ASSERT_TRUE(guitest::WaitUntil([this] { return View() && Chart().DataList().GetCount() > 100; }));
        guitest::PumpFor(100);
    }

    void TearDown() override
    {
        // The session was built on the application and is closed before it. The objects themselves
        // are destroyed later, with the fixture's members.
        m_session->Close();
        m_app->ExitInstance();
        ASSERT_EQ(chdir("/"), 0); // the profile makes the program folder the current one
    }

    // Feeds generated day bars through the same callback a data driver would use, so they take the
    // program's normal path into storage. The seed fixes the series: the same seed, start price
    // and first day give the same 400 bars on each run. Tests that need several securities pass
    // other seeds and price levels.
    void DeliverDays(const char* code = "SH600000", uint64_t seed = 9, float startPrice = 10.0f)
    {
        marketgen::SDayHistoryOptions options;
        options.firstDay = marketgen::ChinaDay(2008, 6, 2);
        options.tradingDays = 400;
        options.exRightsChance = 0;
        options.startPrice = startPrice;
        std::vector<SHisData> bars = marketgen::MakeDayHistory(seed, options).bars;
        DriverDataBlock block{};
        // A plain copy with no length check, so the code must fit the block's fixed array together
        // with its terminating zero. The block was zero-initialised, which leaves the fields not
        // set here at zero.
        std::strcpy(block.code, code);
        block.kind = DRIVER_DATA_DAY;
        block.count = static_cast<uint32_t>(bars.size());
        // The block points into the local vector and does not own the bars. The vector lives until
        // this function returns, so the pointer is valid for the whole callback.
        block.data = bars.data();
        g_pDataProcessManager->Dispatch()->OnDriverCallback(DRIVER_MSG_DATA, &block);
    }

    // Looks the view up again on each call instead of keeping a pointer. The result is null when
    // no chart window is known, when it has no frame, or when the frame's active view is of
    // another class. During SetUp this null is what the wait loop polls on.
    CSecChartView* View() const
    {
        CViewFrame* frame = m_chart ? m_frame->FrameOf(m_chart) : nullptr;
        return frame ? dynamic_cast<CSecChartView*>(frame->GetActiveView()) : nullptr;
    }
    // Requires that View() is not null and that its layout has a main chart. SetUp waits for the
    // view before the tests use this.
    CMainChartWnd& Chart() const { return *View()->Logic().MainChart(); }

    // Matches on the command id stored in the action's data, not on the text or the position.
    // Separators are passed over, and an id that is not on the bar gives null.
    QAction* Button(UINT bar, UINT id) const
    {
        for (QAction* a : m_frame->CommandBars().FindToolBar(bar)->actions())
            if (!a->isSeparator() && a->data().toUInt() == id)
                return a;
        return nullptr;
    }
    // The command ids in the order the bar shows them, separators left out. Tests loop over this
    // list, so a button added to the bar later is covered without a change here.
    std::vector<UINT> Buttons(UINT bar) const
    {
        std::vector<UINT> ids;
        for (QAction* a : m_frame->CommandBars().FindToolBar(bar)->actions())
            if (!a->isSeparator())
                ids.push_back(a->data().toUInt());
        return ids;
    }
    // The frame without its status bar, whose clock and quotes change on their own.
    QImage Picture() const
    {
        // The cut is made at the status bar's top edge: with the status bar starting at y = 776,
        // rows 0 to 775 are kept. EveryStandardButtonAnswers compares two such pictures, and a
        // ticking clock in them would pass for the button's own effect.
        QImage image = guitest::RenderWindow(m_frame);
        const QStatusBar* status = static_cast<QMainWindow*>(m_frame->GetWidget())->statusBar();
        return status && status->isVisible() ? image.copy(0, 0, image.width(), status->geometry().top()) : image;
    }
    void Save(const std::string& name) const { guitest::SaveTestImage(guitest::RenderWindow(m_frame), name); }

    // Members are destroyed in reverse order of declaration, so the session goes first, then the
    // application, and the folder they worked in goes last. Moving this member below them would
    // remove the folder while they still exist.
    TempDir m_dir;
    std::unique_ptr<CMoraineApp> m_app;
    std::unique_ptr<CTerminalSession> m_session;
    CMainFrame* m_frame = nullptr;
    CSecurities* m_pufa = nullptr;
    CLogicChildWindow* m_chart = nullptr;
};

TEST_F(ChartCommandsInFrame, ThePeriodBarSwitchesTheChartAndShowsItsPeriod)
{
    ASSERT_TRUE(m_frame->RouteCommand(23360)); // 查看: the period bar
    ASSERT_TRUE(m_frame->CommandBars().IsToolBarVisible(kCycleBar));
    // Pairs each command id with the cycle the chart must report afterwards. The cycles do not
    // follow the ids: 32871 gives 16, while 32868 gives 12 and 32870 gives 11.
    const struct {
        UINT id;
        uint16_t cycle;
    } cases[] = {{32860, 3}, {32861, 4}, {32862, 5},  {32863, 6},  {32864, 7},  {32865, 8},
                 {32866, 9}, {32867, 10}, {32871, 16}, {32868, 12}, {32870, 11}};
    // Ties the table to the bar in both directions. A button added to the bar without a row here
    // fails this count, and a row without its button fails the null check in the loop.
    ASSERT_EQ(Buttons(kCycleBar).size(), std::size(cases));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        QAction* button = Button(kCycleBar, c.id);
        ASSERT_NE(button, nullptr);
        ScriptedMessageBoxes boxes;
        // The trigger runs the command as a click would, with the message boxes caught by the
        // object above so that none of them can block the test.
        button->trigger();
        guitest::PumpFor(30);
        // GoogleTest evaluates the streamed part after a failure alone, so front() is called just
        // when the list holds at least one text.
        EXPECT_TRUE(boxes.Texts().empty()) << boxes.Texts().front();
        EXPECT_EQ(Chart().GetRegionCycle(), c.cycle);
        // The bar shows the chart's period: this button checked, no other.
        m_frame->CommandBars().UpdateButtons();
        // Goes over the whole bar after each switch: 11 buttons in 11 rounds, with exactly one
        // checked per round. The check marks are refreshed by UpdateButtons first, since they need
        // not follow the chart by themselves.
        for (UINT other : Buttons(kCycleBar))
            EXPECT_EQ(Button(kCycleBar, other)->isChecked(), other == c.id) << other;
        Save("chartcommands-period-" + std::to_string(c.id));
    }
}

// Counts the application's visible top-level windows that have a title. Untitled ones, such as
// popups without a caption, are left out, so a rise in this number means that a window of its own
// has come up.
int VisibleWindows()
{
    int n = 0;
    for (QWidget* w : QApplication::topLevelWidgets())
        n += w->isVisible() && !w->windowTitle().isEmpty();
    return n;
}

// A button passes if it gives one of three signs: a message box, a new window or dialog, or a
// changed picture of the frame. The bar itself supplies the list of buttons, and just two of them
// have their exact effect checked as well.
TEST_F(ChartCommandsInFrame, EveryStandardButtonAnswers)
{
    constexpr UINT kHelpButton = 23264;
    ASSERT_TRUE(m_frame->CommandBars().IsToolBarVisible(kStandardBar));
    // Whatever a button opens is closed again, after it is noted.
    std::vector<std::string> opened;
    // A modal dialog runs its own event loop inside trigger(), which does not return until the
    // dialog closes. This timer fires from that inner loop, notes the title and rejects the
    // dialog, so the button loop can go on.
    QTimer closer;
    QObject::connect(&closer, &QTimer::timeout, [&] {
        if (auto* modal = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
            opened.push_back(modal->windowTitle().toStdString());
            modal->reject();
        }
    });
    closer.start(20);
    for (UINT id : Buttons(kStandardBar)) {
        if (id == kHelpButton)
            continue; // greyed: checked below
        SCOPED_TRACE(id);
        // Each button starts from the chart in front, on the day cycle
        // ("日线图" from the intraday chart).
        m_frame->ActivateChildWindow(m_chart);
        // Button 23282 must end on cycle 8, so it starts from 1 to make the switch visible. The
        // others start from 8, which gives 23281 a real change as well when it goes to cycle 1.
        View()->Logic().SetChartCycle(id == 23282 ? 1 : 8);
        guitest::PumpFor(50);
        // Taken after the pump, so that repainting left over from the activation and the cycle
        // change above is already in the picture and is not counted as the button's doing.
        const QImage before = Picture();
        const size_t openedBefore = opened.size();
        // A tool window (条件选股, the alert monitor) opens beside the frame, not over it.
        const int windowsBefore = VisibleWindows();
        ScriptedMessageBoxes boxes;
        Button(kStandardBar, id)->trigger();
        guitest::PumpFor(150);
        const bool said = !boxes.Texts().empty();
        // A modal dialog, or a tool window of its own.
        const bool dialog = opened.size() > openedBefore || VisibleWindows() > windowsBefore;
        // The list of opened dialogs grows over the whole loop, so it is compared with its size
        // before the click: 3 before and 4 after means that this button opened one. The picture
        // covers buttons that change the frame without opening anything.
        const bool changed = !guitest::SamePixels(before, Picture());
        EXPECT_TRUE(said || dialog || changed) << "the button shows nothing";
        Save("chartcommands-standard-" + std::to_string(id));
        if (id == 23281)
            EXPECT_EQ(Chart().GetRegionCycle(), 1);
        if (id == 23282)
            EXPECT_EQ(Chart().GetRegionCycle(), 8);
    }
    // "帮助" has nothing behind it: the bar shows it greyed.
    m_frame->CommandBars().UpdateButtons();
    EXPECT_FALSE(Button(kStandardBar, kHelpButton)->isEnabled());
}

TEST_F(ChartCommandsInFrame, TheWizardsChartStylesReachTheChart)
{
    // BAR runs first and leaves the chart in style 3, so the K case has to bring about a real
    // change to reach style 1.
    const struct {
        const char* typed;
        const char* firstRow;
        int style;
    } cases[] = {{"BAR", "BAR  美国线", 3}, {"K", "K  蜡烛图(空心)", 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        m_frame->ActivateChildWindow(m_chart);
        View()->GetWidget()->setFocus();
        guitest::PumpFor(30);
        QStringList rows;
        bool chosen = false;
        const std::string typed = c.typed;
        // Started before the first key is sent, because that key opens the wizard and its modal
        // loop can hold the sender. The timer is on the heap and removed with deleteLater, since
        // the code that disposes of it runs inside the timer's own signal.
        QTimer* watch = new QTimer;
        QObject::connect(watch, &QTimer::timeout, watch, [&, watch, typed] {
            QWidget* dlg = QApplication::activeModalWidget();
            if (!dlg || !dlg->isVisible())
                return;
            watch->stop();
            watch->deleteLater();
            auto* edit = dlg->findChild<QLineEdit*>();
            // Starts at 1 because the first letter was typed on the chart and is what opened the
            // wizard. For "BAR" this loop sends A and R, and for "K" it sends nothing. The key
            // code is counted from Key_A, as in 'R' - 'A' = 17, so the typed names must be capital
            // letters.
            for (size_t i = 1; i < typed.size(); ++i)
                guitest::SendKey(edit, Qt::Key_A + (typed[i] - 'A'), Qt::NoModifier, QString(QChar(typed[i])));
            guitest::PumpFor(30);
            auto* list = dlg->findChild<QListView*>();
            // Reads at most three rows, and none when the dialog has no list view. The test then
            // fails on the empty row list instead of on a null pointer.
            for (int r = 0; list && r < list->model()->rowCount() && r < 3; ++r)
                rows << list->model()->index(r, 0).data().toString();
            guitest::SaveTestImage(wizardtest::Picture(m_frame->GetWidget(), dlg),
                                   std::string("chartcommands-wizard-") + typed);
            // Return takes the wizard's first row, whose text is compared below. The flag is set
            // after the key has been handled, so the wait outside ends when both the choice is
            // made and the modal window is gone.
            guitest::SendKey(edit, Qt::Key_Return);
            chosen = true;
        });
        watch->start(5);
        QWidget* focus = QApplication::focusWidget();
        ASSERT_NE(focus, nullptr);
        // The key goes to whatever widget holds the focus, as a real keystroke would, and not to
        // the chart directly. This way the route from the focused view to the wizard is tested
        // too.
        guitest::SendKey(focus, Qt::Key_A + (c.typed[0] - 'A'), Qt::NoModifier, QString(QChar(c.typed[0])));
        ASSERT_TRUE(guitest::WaitUntil([&] { return chosen && !QApplication::activeModalWidget(); }));
        ASSERT_FALSE(rows.isEmpty());
        EXPECT_EQ(rows.front().toStdString(), c.firstRow);
        ASSERT_TRUE(guitest::WaitUntil([&] { return Chart().CandleStyle() == c.style; }))
            << Chart().CandleStyle();
        guitest::PumpFor(50);
        Save(std::string("chartcommands-style-") + c.typed);
    }
}

} // namespace

namespace {

// Finds a submenu by a part of its title, so mnemonics or additions around the title do not
// matter. The parent must be a menu bar or a menu, because whatever is not a menu bar is cast to
// QMenu without a check. Null means that no such submenu exists, which some tests expect.
QMenu* SubMenu(QWidget* parent, const QString& title)
{
    const QList<QAction*> actions =
        qobject_cast<QMenuBar*>(parent) ? parent->actions() : static_cast<QMenu*>(parent)->actions();
    for (QAction* a : actions)
        if (a->menu() && a->text().contains(title))
            return a->menu();
    return nullptr;
}

// Compares the beginning of the text, so an ending such as dots or a shortcut does no harm, and
// returns the first match. Entries that open submenus are skipped, as those are for SubMenu to
// find.
QAction* Item(QMenu* menu, const QString& text)
{
    for (QAction* a : menu->actions())
        if (!a->menu() && a->text().startsWith(text))
            return a;
    return nullptr;
}

TEST_F(ChartCommandsInFrame, TheMenuBarCarriesTheChartMenuWhileAChartIsInFront)
{
    QMenuBar* bar = m_frame->CommandBars().MenuBar();
    QMenu* chartMenu = SubMenu(bar, "画面");
    ASSERT_NE(chartMenu, nullptr);
    // Qt emits this signal when a menu is about to pop up. The menu is not shown at this point, so
    // the signal is sent by hand to let the connected code bring the items up to date before they
    // are looked up.
    emit chartMenu->aboutToShow();
    QMenu* periods = SubMenu(chartMenu, "分析周期");
    ASSERT_NE(periods, nullptr);
    emit periods->aboutToShow();
    ASSERT_NE(Item(periods, "周线图"), nullptr);
    Item(periods, "周线图")->trigger();
    guitest::PumpFor(30);
    EXPECT_EQ(Chart().GetRegionCycle(), 9);
    // Opened again, the menu checks the chart's period.
    periods = SubMenu(chartMenu, "分析周期");
    // Sent a second time because the check marks reflect the chart at the moment of opening. The
    // period was changed to weeks after the first opening.
    emit periods->aboutToShow();
    EXPECT_TRUE(Item(periods, "周线图")->isChecked());
    EXPECT_FALSE(Item(periods, "日线图")->isChecked());
    QAction* title = nullptr;
    // The menu bar knows the position of its actions and not of their menus, so the action that
    // owns the chart menu is searched for to place the popup below its title.
    for (QAction* a : bar->actions())
        if (a->menu() == chartMenu)
            title = a;
    ASSERT_NE(title, nullptr);
    chartMenu->popup(bar->mapToGlobal(bar->actionGeometry(title).bottomLeft()));
    guitest::PumpFor(30);
    periods->popup(chartMenu->mapToGlobal(QPoint(chartMenu->width(), 0)));
    guitest::PumpFor(50);
    QImage picture = wizardtest::Picture(m_frame->GetWidget(), chartMenu);
    {
        // The helper draws a single window over the frame, so the second popup is painted in by
        // hand. Its global position is converted to the frame's coordinates first. The painter
        // sits in its own block so that it has finished with the image before the image is saved.
        QPainter p(&picture);
        p.drawImage(m_frame->GetWidget()->mapFromGlobal(periods->mapToGlobal(QPoint(0, 0))),
                    guitest::RenderWidget(periods));
    }
    guitest::SaveTestImage(picture, "chartcommands-menu-periods");
    periods->close();
    chartMenu->close();
    // A quote list in front: the frame's own menu, without the chart's.
    m_frame->ActivateChildWindow(m_frame->WorkSpaces()->GetLiveWorkSpace()->FindFirstOfKind(CWK_QUOTE_LIST));
    guitest::PumpFor(30);
    // Searched for by title again, not through the pointer found earlier, because the menu bar's
    // content changes with the window in front.
    EXPECT_EQ(SubMenu(bar, "画面"), nullptr);
    m_frame->ActivateChildWindow(m_chart);
    guitest::PumpFor(30);
    EXPECT_NE(SubMenu(bar, "画面"), nullptr);
}

} // namespace

namespace {

// What a right click on the chart opened, as the user saw it.
struct SOpenedMenu {
    // Stays false when no popup appeared before the time limit, and the lists are then empty.
    // Tests assert this first, since an empty list would satisfy a check that something is not in
    // the menu.
    bool opened = false;
    QStringList items;
    QStringList greyed;
    // Texts of the items checked when the menu opened, before any pick is triggered. A test that
    // picks a switch therefore sees the old state here and reads the new one from the chart or the
    // setting.
    QStringList checked;
};

// Adds a real right click with a scripted choice to the running frame. The menu's lists tell what
// was offered, and the chart is asked afterwards what the choice did.
class ChartContextMenusInFrame : public ChartCommandsInFrame {
protected:
    // Right-clicks the chart's window at p, saves a picture of the menu that
    // opens over the frame and picks the item path ("常用指标/KDJ": an item of
    // a submenu); an empty pick closes the menu.
    SOpenedMenu RightClick(CPoint p, const QStringList& pick, const std::string& picture)
    {
        SOpenedMenu seen;
        // The popup may run its own event loop inside the mouse event, so the work on it is done
        // from a timer started beforehand. The flag in the result makes later ticks do nothing, so
        // one call handles one menu.
        QTimer timer;
        timer.setInterval(20);
        QObject::connect(&timer, &QTimer::timeout, [&] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (!menu || seen.opened)
                return;
            seen.opened = true;
            for (QAction* a : menu->actions()) {
                if (a->isSeparator())
                    continue;
                seen.items << a->text();
                if (!a->isEnabled())
                    seen.greyed << a->text();
                if (a->isChecked())
                    seen.checked << a->text();
            }
            guitest::SaveTestImage(wizardtest::Picture(m_frame->GetWidget(), menu), picture);
            QMenu* from = menu;
            // Walks down all parts of the path but the last. For "常用指标", "新增常用指标" it enters the
            // first as a submenu and the second is triggered as an item; a single-part path enters
            // nothing. If a submenu is not found, nothing is triggered and the menu closes.
            for (int i = 0; i + 1 < pick.size() && from; ++i)
                from = SubMenu(from, pick[i]);
            if (QAction* a = from && !pick.isEmpty() ? Item(from, pick.back()) : nullptr)
                a->trigger();
            menu->close();
        });
        timer.start();
        QWidget* widget = View()->GetWidget();
        guitest::SendMouse(widget, QEvent::MouseButtonPress, QPoint(p.x, p.y), Qt::RightButton, Qt::RightButton);
        guitest::SendMouse(widget, QEvent::MouseButtonRelease, QPoint(p.x, p.y), Qt::RightButton);
        // The result of the wait is not used: after two seconds without a menu the function
        // returns with opened still false, and the caller's ASSERT reports it.
        guitest::WaitUntil([&] { return seen.opened && !QApplication::activePopupWidget(); }, 2000);
        timer.stop();
        guitest::PumpFor(50);
        return seen;
    }
};

TEST_F(ChartContextMenusInFrame, TheKLineChartMenuTurnsOnPanMode)
{
    const SOpenedMenu m = RightClick(Chart().PaneRects().at(0).CenterPoint(), {"平移画面"}, "chartmenus-kline");
    ASSERT_TRUE(m.opened);
    EXPECT_TRUE(m.items.contains("分析周期"));
    EXPECT_FALSE(m.checked.contains("平移画面"));
    EXPECT_TRUE(Chart().PanMode());
}

TEST_F(ChartContextMenusInFrame, TheIntradayVolumeMenuFlipsTheVolumeRatioOverlay)
{
    View()->SendMessage(WM_COMMAND, 32858, 0);
    guitest::PumpFor(100);
    ASSERT_TRUE(Chart().IsRealMode());
    // The test does not assume how the setting starts. It remembers the value, expects the menu's
    // check mark to agree with it and expects the opposite after the pick.
    const bool before = GetMirrorSetting(SET_INTRADAY_VOLUME_RATIO_OVERLAY) != 0;
    const SOpenedMenu m = RightClick(Chart().RealVolumeRect().CenterPoint(), {"叠加量比曲线"}, "chartmenus-volume");
    ASSERT_TRUE(m.opened);
    EXPECT_EQ(m.items, (QStringList{"叠加量比曲线", "分色显示成交量", "分色显示走势"}));
    EXPECT_EQ(m.checked.contains("叠加量比曲线"), before);
    EXPECT_EQ(GetMirrorSetting(SET_INTRADAY_VOLUME_RATIO_OVERLAY) != 0, !before);
}

TEST_F(ChartContextMenusInFrame, TheAxisMenusChangeTheAxes)
{
    SOpenedMenu m = RightClick(Chart().ValueAxisRect(0).CenterPoint(), {"对数坐标"}, "chartmenus-price-axis");
    ASSERT_TRUE(m.opened);
    // The lists describe the menu before the pick, so the ordinary axis is still the checked one
    // here, although the chart already reports axis type 1 on the next check.
    EXPECT_TRUE(m.checked.contains("普通坐标"));
    EXPECT_EQ(Chart().MainAxisType(), 1);
    const bool grid = GetMirrorSetting(SET_SHOW_VERT_GRID) != 0;
    m = RightClick(Chart().KLineTimeAxisRect().CenterPoint(), {"显示横坐标线"}, "chartmenus-time-axis");
    ASSERT_TRUE(m.opened);
    EXPECT_TRUE(m.items.contains("显示滚动滑块"));
    EXPECT_EQ(GetMirrorSetting(SET_SHOW_VERT_GRID) != 0, !grid);
}

TEST_F(ChartContextMenusInFrame, TheIntradayChartMenuGreysPanAndTurnsOnMeasuring)
{
    View()->SendMessage(WM_COMMAND, 32858, 0);
    guitest::PumpFor(100);
    ASSERT_TRUE(Chart().IsRealMode());
    const SOpenedMenu m = RightClick(Chart().RealPriceRect().CenterPoint(), {"测量距离"}, "chartmenus-intraday");
    ASSERT_TRUE(m.opened);
    EXPECT_TRUE(m.greyed.contains("平移画面"));
    EXPECT_TRUE(Chart().MeasureMode());
}

// Layout design as a user does it: the chart menu's "重新设计版面", the
// design menu's "右插入" on the main chart, a tick list added beside it from
// the designer, "保存", and the page opened again from its tab.
TEST_F(ChartContextMenusInFrame, APageDesignedInTheChartIsSavedAndComesBack)
{
    CChartLogicView& v = View()->Logic();
    ScriptedMessageBoxes boxes;
    ASSERT_TRUE(RightClick(Chart().PaneRects().at(0).CenterPoint(), {"重新设计版面"}, "layoutdesign-menu").opened);
    ASSERT_TRUE(v.DesignMode());
    CDesignLayoutDlg* designer = v.DesignDialog();
    ASSERT_TRUE(designer && designer->IsWindowVisible());
    // The starting number of cells, whatever the layout has. The insertion from the menu adds one
    // and the designer adds another, so a page of 3 cells has 4 and then 5, and 5 again after it
    // is reopened.
    const size_t cells = v.PageRegions().size();
    const SOpenedMenu design = RightClick(Chart().PaneRects().at(0).CenterPoint(), {"右插入"}, "layoutdesign-cellmenu");
    ASSERT_TRUE(design.opened);
    EXPECT_TRUE(design.items.contains("删除单元"));
    ASSERT_EQ(v.PageRegions().size(), cells + 1);

    // The designer adds a tick list to the right of the main chart.
    v.SelectCell(v.MainChart());
    QTreeWidget* kinds = designer->Kinds();
    // The same kind number, 7, is looked for with FindSheetOfKind after the page has been
    // reopened.
    kinds->setCurrentItem(kinds->topLevelItem(CDesignLayoutDlg::RowOfKind(7)));
    qobject_cast<QPushButton*>(designer->GetDlgItemWidget(CDesignLayoutDlg::IDC_ADD_RIGHT))->click();
    guitest::PumpFor(50);
    ASSERT_EQ(v.PageRegions().size(), cells + 2);
    // The asterisk in the designer's title marks a page with unsaved changes. PageModified must be
    // false once the save button has been pressed.
    EXPECT_NE(designer->GetWindowText().find(" *"), std::string::npos);
    qobject_cast<QPushButton*>(designer->GetDlgItemWidget(CDesignLayoutDlg::IDC_SAVE))->click();
    EXPECT_FALSE(v.PageModified());
    EXPECT_TRUE(boxes.Texts().empty()) << boxes.Texts().front();

    // The designer closed, another page, then this one again from its tab:
    // the design is what was saved.
    designer->OnCancel();
    EXPECT_FALSE(v.DesignMode());
    const int tab = v.PageTabs().GetCurSel();
    // Any other tab will do, as the point is to leave the page: from tab 0 it goes to tab 1, and
    // from any other tab to tab 0. Coming back shows the page as it was stored.
    v.OnPageTab(tab == 0 ? 1 : 0);
    v.OnPageTab(tab);
    ASSERT_EQ(v.PageRegions().size(), cells + 2);
    bool ticks = false, empty = false;
    // Looks for both additions in the reopened page: a sheet container holding a sheet of kind 7,
    // and a cell that is still a null region. The flags gather over all cells, so the order of the
    // cells does not matter.
    for (CBaseChartRegion* r : v.PageRegions()) {
        if (auto* link = dynamic_cast<ISheetContainerLink*>(r); link && r->m_wRegionKind == WK_SHEET_CONTAINER)
            ticks = ticks || link->FindSheetOfKind(7) >= 0;
        empty = empty || r->m_wRegionKind == WK_NULL_REGION;
    }
    EXPECT_TRUE(ticks);
    EXPECT_TRUE(empty);

    // The designer over the page it made.
    m_frame->RouteCommand(23237);
    // The dialog pointer taken at the start is used again after OnCancel, so the view has to keep
    // the designer object when the designer is closed.
    ASSERT_TRUE(v.DesignMode());
    QWidget* dlg = designer->GetWidget();
    // Puts the designer's right edge 230 pixels left of the frame's right edge. In a frame 1200
    // wide, a dialog of 300 starts at x = 670.
    dlg->move(m_frame->GetWidget()->mapToGlobal(QPoint(m_frame->GetWidget()->width() - dlg->width() - 230, 120)));
    guitest::PumpFor(100);
    guitest::SaveTestImage(wizardtest::Picture(m_frame->GetWidget(), designer->GetWidget()), "layoutdesign-designer");
    EXPECT_TRUE(boxes.Texts().empty()) << boxes.Texts().front();
}

// The same frame with the program's formulas installed, so that the chart
// has its indicator panes and MACD can be screened.
class ChartMenusWithFormulasInFrame : public ChartContextMenusInFrame {
protected:
    void SetUp() override
    {
        // Set before the base SetUp, which creates and starts the program, so the formula folder
        // is known from the beginning of that start.
        setenv("MORAINE_SHARE_DIR", MORAINE_SHARE_FOLDER, 1);
        ChartContextMenusInFrame::SetUp();
    }
    void TearDown() override
    {
        // Undone in reverse order: the program ends first and the variable goes afterwards, so
        // that a later test with a plain fixture does not start with the formulas.
        ChartContextMenusInFrame::TearDown();
        unsetenv("MORAINE_SHARE_DIR");
    }
};

// "图表选项" from the indicator pane's menu: the dialog as the user sees it
// over the frame, closed with 取消.
TEST_F(ChartMenusWithFormulasInFrame, TheChartOptionsOpenFromThePaneMenu)
{
    View()->SendMessage(WM_COMMAND, 32902, 0); // three panes
    guitest::PumpFor(100);
    // The right click below goes to the pane at index 1, the first one under the prices, so at
    // least two panes must exist.
    ASSERT_GE(Chart().PaneRects().size(), 2u);
    std::string caption;
    QTimer dialogWatch;
    dialogWatch.setInterval(20);
    QObject::connect(&dialogWatch, &QTimer::timeout, [&] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        // The caption doubles as the mark that the dialog has been handled. It is empty until the
        // dialog appears, and once it is filled later ticks return here.
        if (!dialog || !caption.empty())
            return;
        caption = dialog->windowTitle().toStdString();
        guitest::PumpFor(50);
        guitest::SaveTestImage(wizardtest::Picture(m_frame->GetWidget(), dialog), "chartmenus-chart-options");
        for (QPushButton* b : dialog->findChildren<QPushButton*>())
            if (b->text() == QStringLiteral("取消"))
                b->click();
    });
    // Has to run before the right click, because picking the item opens a modal dialog and control
    // may come back after that dialog has been closed.
    dialogWatch.start();
    const SOpenedMenu m = RightClick(Chart().PaneRects().at(1).CenterPoint(), {"图表选项..."}, "chartmenus-pane-options");
    guitest::WaitUntil([&] { return !caption.empty() && !QApplication::activeModalWidget(); }, 3000);
    dialogWatch.stop();
    ASSERT_TRUE(m.opened);
    EXPECT_TRUE(m.items.contains("指标横向分布"));
    EXPECT_EQ(caption, "图表选项");
}

// Screening marks of MACD (its first line above 0) run by the screening
// subsystem over the chart's bars; the title's screening icon opens the
// group's menu, whose 删除系统指示 takes the marks away.
TEST_F(ChartMenusWithFormulasInFrame, ScreeningMarksShowOnTheChartAndTheirIconMenuRemovesThem)
{
    SScreenMarkRequest request;
    CFormulaTree* formulas = GetConditionFormulaTree();
    ASSERT_NE(formulas, nullptr);
    request.formula = formulas->FindFormula("MACD", 0);
    ASSERT_NE(request.formula, nullptr);
    request.cycle = Chart().GetRegionCycle();
    std::unique_ptr<IScreenMarkRun> run = MakeScreenMarkRun(request);
    ASSERT_NE(run, nullptr);
    // The run is handed over to the chart with std::move, so the local pointer is empty from here
    // on and the result has to be read from the price pane's screen group.
    ASSERT_TRUE(Chart().ShowScreenMarks(std::move(run)));
    CCandleChartRegion* price = Chart().PricePane();
    ASSERT_TRUE(price && price->GetScreenGroup() && !price->GetScreenGroup()->m_arrObjArrs.empty());
    // A reference into the chart's screen group. The menu choice at the end removes that group, so
    // the values are counted before it and must not be read after it.
    const CChartObjArr& marks = *price->GetScreenGroup()->m_arrObjArrs.front();
    int marked = 0;
    for (int i = 0; i < marks.GetCount(); ++i)
        marked += marks.ValueAt(i) != 0 ? 1 : 0;
    // Together with the next check this shows that the condition was really applied to the bars:
    // with 400 bars, a count of 0 or of 400 would fail, and 180 passes.
    EXPECT_GT(marked, 0);
    EXPECT_LT(marked, marks.GetCount());
    guitest::PumpFor(100);
    Save("chart-screen-marks");
    const CPoint icon = price->GetScreenGroup()->m_rcTitleName.CenterPoint();
    // A rectangle left at zero has its centre at (0, 0), and a click there would miss the icon.
    // The pump and the saved picture before this give the chart the time to lay out its title.
    ASSERT_NE(icon, CPoint(0, 0));
    const SOpenedMenu m = RightClick(icon, {"删除系统指示"}, "chartmenus-screening-icon");
    ASSERT_TRUE(m.opened);
    EXPECT_TRUE(m.items.contains("调整成功率标准"));
    EXPECT_TRUE(m.items.contains("调整指标参数")); // a formula's marks have its parameters
    EXPECT_FALSE(m.items.contains("分析周期"));
    EXPECT_EQ(price->GetScreenGroup(), nullptr);
}

// A formula tested on the chart, as "系统指示" does with the formula the
// user picks, reaches the screening subsystem and marks the price pane.
TEST_F(ChartMenusWithFormulasInFrame, AFormulaTestedOnTheChartMarksItsBars)
{
    CFormulaTree* formulas = GetConditionFormulaTree();
    ASSERT_NE(formulas, nullptr);
    CFormulaObject* macd = formulas->FindFormula("MACD", 0);
    ASSERT_NE(macd, nullptr);
    View()->Logic().TestFormulaOnChart(macd, nullptr, nullptr);
    CCandleChartRegion* price = Chart().PricePane();
    ASSERT_TRUE(price && price->GetScreenGroup());
    ASSERT_FALSE(price->GetScreenGroup()->m_arrObjArrs.empty());
    const CChartObjArr& marks = *price->GetScreenGroup()->m_arrObjArrs.front();
    int marked = 0;
    for (int i = 0; i < marks.GetCount(); ++i)
        marked += marks.ValueAt(i) != 0 ? 1 : 0;
    // Unlike the test before, this one lets the chart's own command build the request, so marks on
    // the bars show that the formula got through from the view to the price pane.
    EXPECT_GT(marked, 0);
}

} // namespace

// The user overlays the market index ("叠加对应大盘") and a stock from the
// securities picker ("叠加指定品种", the stock filed under "自选股"), turns the
// gap marks on and locates a date through "定位K线".
TEST_F(ChartCommandsInFrame, OverlaysGapsAndLocatingABar)
{
    CSecuritiesList* list = CSecuritiesList::GetGlobal();
    ASSERT_TRUE(list->AddSecurity("SH000001", "上证指数"));
    CSecurities* stock = list->AddSecurity("SH600004", "白云机场");
    ASSERT_TRUE(stock);
    // The index and the stock get their own seeds and price levels, 2800 and 8 against the chart's
    // 10. The dates are the same for all three, which lets the overlays line up with the chart's
    // bars.
    DeliverDays("SH000001", 31, 2800.0f);
    DeliverDays("SH600004", 17, 8.0f);
    CSecBlockManager* blocks = CSecBlockManager::GetGlobal();
    CSecBlock* favourites = blocks ? blocks->FindBlock("自选股") : nullptr;
    ASSERT_TRUE(favourites);
    favourites->AddSecurity(stock, true);
    m_frame->ActivateChildWindow(m_chart);
    guitest::PumpFor(50);
    {
        // The answer is scripted for this block alone. The overlay from the picker comes after it,
        // so an unexpected question there is not answered by this script.
        ScriptedMessageBoxes boxes({IDYES}); // the percentage scale for the first overlay
        ASSERT_TRUE(m_frame->RouteCommand(22974));
        guitest::PumpFor(50);
        EXPECT_EQ(boxes.Texts(), std::vector<std::string>{"是否将主图坐标设为百分比坐标"});
    }
    EXPECT_TRUE(Chart().IndexOverlaid());
    EXPECT_EQ(Chart().MainScaleType(), 4);
    // The picker: "自选股" in the tree, its first row, OK.
    std::string picked;
    QTimer picker;
    // Works inside the picker's modal loop and stops itself at once, so it answers one dialog. The
    // chosen row's text is kept outside, because the dialog may be gone by the time it is checked.
    QObject::connect(&picker, &QTimer::timeout, [&] {
        auto* modal = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!modal || !modal->isVisible())
            return;
        picker.stop();
        if (auto* tree = modal->findChild<QTreeWidget*>()) {
            std::vector<QTreeWidgetItem*> todo;
            for (int i = 0; i < tree->topLevelItemCount(); ++i)
                todo.push_back(tree->topLevelItem(i));
            // Goes through the tree with a list of items still to visit in place of recursion, so
            // the block is found at any depth below the top-level items.
            while (!todo.empty()) {
                QTreeWidgetItem* item = todo.back();
                todo.pop_back();
                if (item->text(0) == QString::fromUtf8("自选股"))
                    tree->setCurrentItem(item);
                for (int i = 0; i < item->childCount(); ++i)
                    todo.push_back(item->child(i));
            }
        }
        guitest::PumpFor(30);
        if (auto* rows = modal->findChild<QListWidget*>(); rows && rows->count() > 0) {
            rows->setCurrentRow(0);
            picked = rows->item(0)->text().toStdString();
        }
        guitest::SaveTestImage(wizardtest::Picture(m_frame->GetWidget(), modal), "overlays-picker");
        for (QPushButton* b : modal->findChildren<QPushButton*>())
            if (b->text() == QString::fromUtf8("确定"))
                b->click();
    });
    picker.start(20);
    ASSERT_TRUE(m_frame->RouteCommand(22973));
    guitest::PumpFor(50);
    // The row shows the code without its market letters, followed by a space and the name. This
    // also proves that the stock filed under the block above is its first row.
    EXPECT_EQ(picked, "600004 白云机场");
    ASSERT_EQ(Chart().OverlayCount(), 2);
    CCandleChartRegion* price = Chart().PricePane();
    ASSERT_TRUE(price);
    // Overlays keep the order in which they were added: index 0 is the market index and index 1
    // the stock from the picker.
    EXPECT_EQ(price->Overlays()[1]->m_pSecurity, stock);
    EXPECT_GE(price->Overlays()[1]->FirstValid(), 0) << "the stock's bars line up with the chart's";
    // Gaps: every gap marked.
    ASSERT_TRUE(m_frame->RouteCommand(23334));
    guitest::PumpFor(80);
    EXPECT_EQ(GetMirrorSetting(SET_SHOW_GAPS), 2.0f);
    Save("overlays-index-stock-gaps");
    // "定位K线": a date a hundred bars back, then OK.
    const SChartDataList& bars = Chart().DataList();
    // With all 400 delivered days in the list this is index 250, far enough back that finding it
    // is more than showing the latest bars.
    const int target = bars.GetCount() - 150;
    // The dialog takes a calendar date, so the bar's time is converted to China time first. The
    // day in another time zone could differ from the trading day.
    const ChinaDateTime day = ToChinaTime(bars.GetTimeAt(target));
    QTimer locate;
    std::string caption;
    QObject::connect(&locate, &QTimer::timeout, [&] {
        auto* modal = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!modal || !modal->isVisible())
            return;
        locate.stop();
        caption = modal->windowTitle().toStdString();
        if (auto* date = modal->findChild<QDateEdit*>())
            date->setDate(QDate(day.year, day.month, day.day));
        guitest::PumpFor(50);
        guitest::SaveTestImage(wizardtest::Picture(m_frame->GetWidget(), modal), "overlays-locate-dialog");
        for (QPushButton* b : modal->findChildren<QPushButton*>())
            if (b->text() == QString::fromUtf8("确定"))
                b->click();
    });
    locate.start(20);
    ASSERT_TRUE(m_frame->RouteCommand(23331));
    guitest::PumpFor(80);
    EXPECT_EQ(caption, "定位K线");
    EXPECT_EQ(price->m_marks.located, 1u);
    // The date has to lead back to the bar it was taken from, and the two checks that follow
    // require that bar to lie within the visible range, both ends included.
    EXPECT_EQ(price->m_marks.firstMarked, target);
    EXPECT_LE(Chart().Range().firstVisible, target);
    EXPECT_GE(Chart().Range().lastVisible, target);
    Save("overlays-located");
}

namespace {

// "保存指标模板" over the chart, answered once it is open: the name typed, the
// type picked, then OK (a refused name leaves it open for the next answer).
void AnswerTemplateSave(std::vector<std::pair<std::string, UINT>> answers, int* seen)
{
    // Queued with no delay, so it runs when an event loop next turns, which is the dialog's own
    // loop once the caller opens it. The answers are copied into the lambda because this function
    // has returned by then. The counter is held by pointer, so the caller's variable must outlive
    // the dialog.
    QTimer::singleShot(0, [answers, seen] {
        for (const auto& [name, type] : answers) {
            guitest::WaitUntil([] {
                return dynamic_cast<CIndiTemplSaveDlg*>(CWnd::FromHandle(QApplication::activeModalWidget())) != nullptr;
            });
            auto* dlg = dynamic_cast<CIndiTemplSaveDlg*>(CWnd::FromHandle(QApplication::activeModalWidget()));
            if (!dlg)
                return;
            // Counts the dialogs answered, and the number also goes into the picture's name. The
            // caller uses it to tell that a refused name was followed by a second answer.
            ++*seen;
            dlg->SetDlgItemText(CIndiTemplSaveDlg::IDC_NAME, name);
            // Sets the wanted type and clears the other two, so that one button remains checked,
            // whatever the dialog had chosen when it opened.
            for (UINT id : {CIndiTemplSaveDlg::IDC_GENERAL, CIndiTemplSaveDlg::IDC_KIND, CIndiTemplSaveDlg::IDC_SECURITY})
                dlg->CheckDlgButton(id, id == type ? 1 : 0);
            guitest::SaveTestImage(guitest::RenderWidget(dlg->GetWidget()), "chart_template_save_" + std::to_string(*seen));
            dlg->SendMessage(WM_COMMAND, IDOK, 0);
            guitest::PumpFor(30);
        }
        // Closes a dialog that is still open after the last answer, for example when the final
        // name was refused. Without this the caller's SaveAsTemplate would stay in the modal loop.
        if (QWidget* w = QApplication::activeModalWidget())
            if (dynamic_cast<CIndiTemplSaveDlg*>(CWnd::FromHandle(w)))
                w->close();
    });
}

} // namespace

TEST_F(ChartCommandsInFrame, TheChartsPanesAreSavedAsATemplateNamedInItsDialog)
{
    CFormulaTemplManager* manager = GetFormulaTemplManager();
    ASSERT_NE(manager, nullptr);
    const int before = manager->Templates(false).GetCount();
    ScriptedMessageBoxes boxes;
    int seen = 0;
    // A name of blanks only is refused; then the template for this security alone.
    AnswerTemplateSave({{"   ", CIndiTemplSaveDlg::IDC_GENERAL}, {" 我的模板 ", CIndiTemplSaveDlg::IDC_SECURITY}}, &seen);
    // Returns once the dialog has closed. The first answer is refused with a message and leaves it
    // open, and the second one is accepted, hence two dialogs seen and one message.
    EXPECT_TRUE(Chart().SaveAsTemplate());
    EXPECT_EQ(seen, 2);
    EXPECT_EQ(boxes.Texts(), std::vector<std::string>{"请输入名称"});
    ASSERT_EQ(manager->Templates(false).GetCount(), before + 1);
    // The name was typed with a blank on either side and is found without them, so the dialog
    // trims it before saving.
    const CFormulaTemplItem* saved = manager->Templates(false).FindByName("我的模板");
    ASSERT_NE(saved, nullptr);
    EXPECT_EQ(saved->m_dwScope, 2u);
    EXPECT_EQ(saved->m_strScopeKey, "SH600000");
    EXPECT_GE(saved->m_dwPaneCount, 1u);
    // A template for one security lies in a subfolder named after the security's code, and the
    // file takes the template's name.
    EXPECT_EQ(saved->GetFilePath(), manager->Folder() + "/SH600000/我的模板.itl");
    EXPECT_TRUE(std::filesystem::exists(saved->GetFilePath()));
    EXPECT_NE(Chart().TemplateTabs(false).FindByName("我的模板"), nullptr);

    // The same name again: the question; No keeps the old template whole.
    ScriptedMessageBoxes no({IDNO});
    seen = 0;
    AnswerTemplateSave({{"我的模板", CIndiTemplSaveDlg::IDC_SECURITY}}, &seen);
    // No at the question leaves the dialog open without a saved template. The helper then closes
    // it, and so the result is false.
    EXPECT_FALSE(Chart().SaveAsTemplate());
    EXPECT_EQ(no.Texts(), std::vector<std::string>{"模板\"我的模板\"已经存在，是否覆盖"});
    EXPECT_EQ(manager->Templates(false).GetCount(), before + 1);
    // A name that cannot be a file name in the template folder is refused.
    ScriptedMessageBoxes bad;
    AnswerTemplateSave({{"../x", CIndiTemplSaveDlg::IDC_GENERAL}}, &seen);
    EXPECT_FALSE(Chart().SaveAsTemplate());
    EXPECT_EQ(bad.Texts().size(), 1u);
    // The name would lead to a file one level above the template folder, so that place is checked
    // as well as the message.
    EXPECT_FALSE(std::filesystem::exists(manager->Folder() + "/../x.itl"));
}
// Layout management and new windows as a user reaches them: "版面管理" from
// the chart's menu (a page chosen in it shows at once in the chart) and
// "新建窗口" from the frame's menu (a chart window, then a quote list after
// its markets are chosen).
namespace {

// Acts on the modal dialog once it shows, from a timer of its loop.
class WhenModal {
public:
    // Answers one dialog: the first visible modal one that a tick finds. Create it before the
    // action that opens the dialog. The lambda holds the object's address, so the object must stay
    // alive until the dialog has been dealt with; the QTimer member also makes the class
    // impossible to copy.
    explicit WhenModal(std::function<void(QDialog*)> act)
    {
        QObject::connect(&m_timer, &QTimer::timeout, [this, act] {
            auto* modal = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            if (!modal || !modal->isVisible() || m_done)
                return;
            // Set before the action is run, so later ticks leave alone this dialog and any that
            // follow. A test with two dialogs in a row needs a second object or a timer of its
            // own.
            m_done = true;
            m_caption = modal->windowTitle().toStdString();
            act(modal);
        });
        m_timer.start(20);
    }
    // Empty until a dialog has been found, so tests also use it to wait for the dialog to have
    // appeared.
    const std::string& Caption() const { return m_caption; }

private:
    QTimer m_timer;
    bool m_done = false;
    std::string m_caption;
};

// Takes the first button whose whole text matches. Without a match nothing happens, and the dialog
// stays open.
void ClickButton(QDialog* dialog, const char* text)
{
    for (QPushButton* b : dialog->findChildren<QPushButton*>())
        if (b->text() == QString::fromUtf8(text)) {
            b->click();
            // Leaves the loop straight after the click, since the click may close the dialog and
            // the remaining buttons need not be looked at.
            return;
        }
}

TEST_F(ChartCommandsInFrame, LayoutManagementFromTheChartMenuPreviewsThePageChosen)
{
    QMenuBar* bar = m_frame->CommandBars().MenuBar();
    QMenu* chartMenu = SubMenu(bar, "画面");
    ASSERT_NE(chartMenu, nullptr);
    emit chartMenu->aboutToShow();
    QMenu* layouts = SubMenu(chartMenu, "版面设计");
    ASSERT_NE(layouts, nullptr);
    emit layouts->aboutToShow();
    QAction* manager = Item(layouts, "版面管理");
    ASSERT_NE(manager, nullptr);
    CChartLogicView& v = View()->Logic();
    ASSERT_EQ(v.Pages().pageName, "技术分析");
    std::vector<std::string> rows;
    WhenModal modal([&](QDialog* dialog) {
        guitest::PumpFor(50);
        auto* list = dialog->findChild<QTreeWidget*>();
        ASSERT_NE(list, nullptr);
        for (int i = 0; i < list->topLevelItemCount(); ++i)
            rows.push_back(list->topLevelItem(i)->text(0).toStdString());
        // "全屏" chosen: the chart behind shows it at once.
        for (int i = 0; i < list->topLevelItemCount(); ++i)
            if (list->topLevelItem(i)->text(0) == QString::fromUtf8("全屏"))
                list->setCurrentItem(list->topLevelItem(i));
        // Gives the chart behind the dialog time to build the chosen page before the picture is
        // taken.
        guitest::PumpFor(100);
        dialog->move(m_frame->GetWidget()->mapToGlobal(QPoint(180, 140)));
        guitest::PumpFor(50);
        guitest::SaveTestImage(wizardtest::Picture(m_frame->GetWidget(), dialog), "layoutschemes-manager");
        ClickButton(dialog, "关闭");
    });
    manager->trigger();
    guitest::PumpFor(50);
    EXPECT_EQ(modal.Caption(), "版面管理");
    EXPECT_EQ(rows, (std::vector<std::string>{"分时走势", "技术分析", "全屏", "基本资料"}));
    // The page chosen in the list stays after the dialog is closed with "关闭": the choice is more
    // than a passing preview.
    EXPECT_EQ(v.Pages().pageName, "全屏");
    guitest::SaveTestImage(wizardtest::Picture(m_frame->GetWidget(), m_frame->GetWidget()), "layoutschemes-fullpage");
}

TEST_F(ChartCommandsInFrame, NewWindowFromTheFrameMenuOpensTheKindChosen)
{
    QMenuBar* bar = m_frame->CommandBars().MenuBar();
    QMenu* system = SubMenu(bar, "系统");
    ASSERT_NE(system, nullptr);
    emit system->aboutToShow();
    QAction* newWindow = Item(system, "新建窗口");
    ASSERT_NE(newWindow, nullptr);
    CLogicWorkSpace* live = m_frame->WorkSpaces()->GetLiveWorkSpace();
    // Counts the live work space's windows of one kind. The tests compare with the count from
    // before, so windows that were already open do not matter.
    const auto count = [live](uint16_t kind) {
        return std::count_if(live->Children().begin(), live->Children().end(),
                             [kind](const CLogicChildWindow* w) { return w->m_wKind == kind; });
    };
    const auto charts = count(CWK_CHART), lists = count(CWK_QUOTE_LIST);
    // A chart window: "图形分析窗口", OK.
    std::vector<std::string> kinds;
    {
        WhenModal modal([&](QDialog* dialog) {
            auto* list = dialog->findChild<QTreeWidget*>();
            ASSERT_NE(list, nullptr);
            for (int i = 0; i < list->topLevelItemCount(); ++i)
                kinds.push_back(list->topLevelItem(i)->text(0).toStdString());
            // Row 1 is "图形分析窗口", which the list of kinds checked after the block confirms. The
            // rows are chosen by number here and further down, so a change in their order shows up
            // in that check first.
            list->setCurrentItem(list->topLevelItem(1));
            guitest::PumpFor(50);
            dialog->move(m_frame->GetWidget()->mapToGlobal(QPoint(480, 200)));
            guitest::PumpFor(50);
            guitest::SaveTestImage(wizardtest::Picture(m_frame->GetWidget(), dialog), "layoutschemes-newwindow");
            ClickButton(dialog, "确定");
        });
        newWindow->trigger();
        guitest::PumpFor(100);
        EXPECT_EQ(modal.Caption(), "新建窗口");
    }
    EXPECT_EQ(kinds, (std::vector<std::string>{"动态显示牌窗口", "图形分析窗口", "报表分析窗口", "星空图窗口",
                                                "基本资料窗口", "综合排名窗口", "股票池窗口"}));
    EXPECT_EQ(count(CWK_CHART), charts + 1);
    // A quote list: its markets and blocks are chosen first ("全部市场" kept).
    std::string marketsCaption;
    QTimer markets;
    // Two dialogs follow each other here, so the timer goes on after the first. The kind dialog is
    // recognised by its title, gets row 0 and OK, and the next visible dialog is taken as the
    // choice of markets and stops the timer.
    QObject::connect(&markets, &QTimer::timeout, [&] {
        auto* modal = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!modal || !modal->isVisible())
            return;
        if (modal->windowTitle() == QString::fromUtf8("新建窗口")) {
            auto* list = modal->findChild<QTreeWidget*>();
            list->setCurrentItem(list->topLevelItem(0));
            ClickButton(modal, "确定");
            return;
        }
        markets.stop();
        marketsCaption = modal->windowTitle().toStdString();
        guitest::PumpFor(50);
        guitest::SaveTestImage(wizardtest::Picture(m_frame->GetWidget(), modal), "layoutschemes-newlist-markets");
        // Clicks the first check box when it is off and leaves it alone when it is on, so the list
        // is opened for all markets in both cases.
        if (auto* all = modal->findChild<QCheckBox*>(); all && !all->isChecked())
            all->click();
        ClickButton(modal, "确定");
    });
    markets.start(20);
    newWindow->trigger();
    guitest::PumpFor(100);
    markets.stop();
    EXPECT_FALSE(marketsCaption.empty());
    EXPECT_EQ(count(CWK_QUOTE_LIST), lists + 1);
    // The star field opens its window once its settings are taken.
    ScriptedMessageBoxes boxes;
    {
        QTimer settings;
        // Runs side by side with the object that answers the kind dialog. It waits for its own
        // title and ignores the kind dialog, which is on the screen first.
        QObject::connect(&settings, &QTimer::timeout, [&] {
            auto* modal = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            if (modal && modal->isVisible() && modal->windowTitle() == QString::fromUtf8("星空图设置")) {
                settings.stop();
                ClickButton(modal, "确定");
            }
        });
        settings.start(20);
        WhenModal modal([&](QDialog* dialog) {
            auto* list = dialog->findChild<QTreeWidget*>();
            list->setCurrentItem(list->topLevelItem(3));
            ClickButton(dialog, "确定");
        });
        newWindow->trigger();
        guitest::PumpFor(50);
        settings.stop();
    }
    EXPECT_TRUE(boxes.Texts().empty());
    EXPECT_EQ(count(CWK_STAR_FIELD), 1);
}

} // namespace
// ---- the chart's quick tool bar and history replay in the main frame

TEST_F(ChartContextMenusInFrame, TheQuickToolBarDrawingMenuSettingsAndHistoryReplay)
{
    CChartLogicView& logic = View()->Logic();
    ASSERT_TRUE(logic.ShowsQuickToolBar());
    const CChartToolBar& bar = *logic.QuickToolBar();
    EXPECT_EQ(bar.GetRect().Height(), 22);
    EXPECT_GE(Chart().GetRegionRect().top, bar.GetRect().bottom);
    Save("charttools-bar");

    // "画线": the drawing menu at the click, its lock item checked by setting 91.
    SetMirrorSetting(SET_LOCK_DRAWINGS, 1);
    SOpenedMenu drawing;
    {
        QTimer timer;
        // RightClick is of no use here because this menu opens with the left button, so the same
        // steps are repeated without a pick: note the items, save a picture and close.
        QObject::connect(&timer, &QTimer::timeout, [&] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (!menu || drawing.opened)
                return;
            drawing.opened = true;
            for (QAction* a : menu->actions())
                if (!a->isSeparator()) {
                    drawing.items << a->text();
                    if (a->isChecked())
                        drawing.checked << a->text();
                }
            guitest::SaveTestImage(wizardtest::Picture(m_frame->GetWidget(), menu), "charttools-drawing-menu");
            menu->close();
        });
        timer.start(20);
        // Index 4 is the position of "画线" on the bar. A change in the order of the bar's items
        // would send the click to another button.
        const CPoint p = bar.Items()[4]->m_rect.CenterPoint();
        QWidget* widget = View()->GetWidget();
        guitest::SendMouse(widget, QEvent::MouseButtonPress, QPoint(p.x, p.y), Qt::LeftButton, Qt::LeftButton);
        guitest::SendMouse(widget, QEvent::MouseButtonRelease, QPoint(p.x, p.y), Qt::LeftButton);
        guitest::WaitUntil([&] { return drawing.opened && !QApplication::activePopupWidget(); }, 2000);
    }
    ASSERT_TRUE(drawing.opened);
    EXPECT_TRUE(drawing.items.contains(QString::fromUtf8("锁定画线")));
    EXPECT_TRUE(drawing.checked.contains(QString::fromUtf8("锁定画线")));
    EXPECT_FALSE(drawing.checked.contains(QString::fromUtf8("自动隐藏画线")));

    // "设": the quick tool settings.
    std::string caption;
    {
        QTimer closer;
        QObject::connect(&closer, &QTimer::timeout, [&] {
            auto* modal = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            if (!modal || !modal->isVisible() || !caption.empty())
                return;
            caption = modal->windowTitle().toStdString();
            guitest::PumpFor(50);
            guitest::SaveTestImage(wizardtest::Picture(m_frame->GetWidget(), modal), "charttools-settings");
            modal->reject();
        });
        closer.start(20);
        const CPoint p = bar.m_settingsRect.CenterPoint();
        QWidget* widget = View()->GetWidget();
        guitest::SendMouse(widget, QEvent::MouseButtonPress, QPoint(p.x, p.y), Qt::LeftButton, Qt::LeftButton);
        guitest::SendMouse(widget, QEvent::MouseButtonRelease, QPoint(p.x, p.y), Qt::LeftButton);
        guitest::WaitUntil([&] { return !caption.empty() && !QApplication::activeModalWidget(); }, 3000);
    }
    EXPECT_EQ(caption, "快速工具栏设置");

    // The drawing tool bar's lock button reaches the chart.
    const float locked = GetMirrorSetting(SET_LOCK_DRAWINGS);
    ASSERT_TRUE(m_frame->RouteCommand(22843));
    EXPECT_NE(GetMirrorSetting(SET_LOCK_DRAWINGS), locked);

    // "时空隧道" from the frame: the window opens; ten days back from the last bar.
    const int all = Chart().DataList().GetCount();
    const uint32_t last = Chart().DataList().BarAt(all - 1).time;
    ASSERT_TRUE(m_frame->RouteCommand(23170));
    guitest::PumpFor(50);
    ASSERT_TRUE(CSpaceChannelDlg::Exists());
    CSpaceChannelDlg& replay = CSpaceChannelDlg::Instance();
    ASSERT_TRUE(replay.IsWindow());
    // Replaying up to the time of the last bar hides nothing, so the full count is expected first.
    // That makes the drop after the next step the work of the back button alone.
    replay.SetReplayTime(last);
    guitest::PumpFor(50);
    EXPECT_EQ(Chart().DataList().GetCount(), all);
    replay.SendMessage(WM_COMMAND, MAKEWPARAM(CSpaceChannelDlg::IDC_FAST_BACK, BN_CLICKED), 0);
    guitest::PumpFor(100);
    const int shown = Chart().DataList().GetCount();
    EXPECT_LT(shown, all);
    // Bar times are in seconds, so ten days are 10 * 86400 = 864000. The days are calendar days:
    // the cut may fall on a day without trading, so the last bar shown may be older than that,
    // hence less or equal.
    EXPECT_LE(Chart().DataList().BarAt(shown - 1).time, last - 10 * 86400);
    Save("charttools-replay-back");
    guitest::SaveTestImage(guitest::RenderWindow(&replay), "charttools-replay-window");

    // Off again: every bar comes back.
    ASSERT_TRUE(m_frame->RouteCommand(23170));
    guitest::PumpFor(100);
    // The same command that opened the window closes it. The reference stays usable, as it belongs
    // to the single instance, and just the window behind it is gone.
    EXPECT_FALSE(replay.IsWindow());
    EXPECT_EQ(Chart().DataList().GetCount(), all);
}

// ---- the chart kind's common indicators from the indicator pane's menu

namespace {

// Copies the names in the group's order, so a test can compare the list before and after a dialog
// has changed the group.
std::vector<std::string> CommonNames(const CCommonFmlGroup& group)
{
    std::vector<std::string> names;
    for (int i = 0; i < group.GetCount(); ++i)
        names.push_back(group.Entry(i)->m_strName);
    return names;
}

bool Holds(const std::vector<std::string>& names, const std::string& name)
{
    return std::find(names.begin(), names.end(), name) != names.end();
}

} // namespace

// RSI and BIAS are added through "新增常用指标" (the formula picker), then
// RSI is checked in "删除常用指标" and leaves the K-line list.
TEST_F(ChartMenusWithFormulasInFrame, CommonIndicatorsAddedFromThePaneMenuAndOneRemovedThroughItsDialog)
{
    View()->SendMessage(WM_COMMAND, 32902, 0); // three panes
    guitest::PumpFor(100);
    ASSERT_GE(Chart().PaneRects().size(), 2u);
    CFormulaTree* formulas = GetConditionFormulaTree();
    ASSERT_NE(formulas, nullptr);
    ScriptedMessageBoxes boxes;
    for (const char* name : {"RSI", "BIAS"}) {
        SCOPED_TRACE(name);
        CFormulaObject* formula = formulas->FindFormula(name, 0);
        ASSERT_NE(formula, nullptr);
        // The name must be absent at first, otherwise finding it after the dialog would prove
        // nothing.
        ASSERT_FALSE(Holds(CommonNames(Chart().CommonIndicators(false)), name));
        // Created inside the loop because such an object answers one dialog and each name opens
        // the picker again.
        WhenModal picker([&](QDialog* dialog) {
            auto* page = dynamic_cast<CSelectFormulaDlg*>(CWnd::FromHandle(dialog));
            // Any other dialog is rejected so that the test goes on and fails at the check of the
            // names, and does not wait in a dialog nobody answers.
            if (!page) {
                dialog->reject();
                return;
            }
            page->Tree().SelectFormula(formula);
            guitest::PumpFor(30);
            ClickButton(dialog, "确定");
        });
        ASSERT_TRUE(RightClick(Chart().PaneRects().at(1).CenterPoint(), {"常用指标", "新增常用指标"},
                               std::string("commonfml-add-menu-") + name)
                        .opened);
        guitest::WaitUntil([&] { return !picker.Caption().empty() && !QApplication::activeModalWidget(); }, 3000);
        EXPECT_TRUE(Holds(CommonNames(Chart().CommonIndicators(false)), name));
    }

    std::vector<std::string> rows;
    WhenModal remover([&](QDialog* dialog) {
        auto* list = dialog->findChild<QListWidget*>();
        for (int i = 0; list && i < list->count(); ++i) {
            rows.push_back(list->item(i)->text().toStdString());
            // The blank after the name keeps other indicators whose names merely begin with RSI
            // from being checked as well. The rows show the name followed by more text.
            if (list->item(i)->text().startsWith("RSI "))
                list->item(i)->setCheckState(Qt::Checked);
        }
        guitest::PumpFor(30);
        guitest::SaveTestImage(wizardtest::Picture(m_frame->GetWidget(), dialog), "commonfml-remove-dialog");
        ClickButton(dialog, "确定");
    });
    ASSERT_TRUE(
        RightClick(Chart().PaneRects().at(1).CenterPoint(), {"常用指标", "删除常用指标"}, "commonfml-remove-menu")
            .opened);
    guitest::WaitUntil([&] { return !remover.Caption().empty() && !QApplication::activeModalWidget(); }, 3000);
    EXPECT_TRUE(boxes.Texts().empty()) << boxes.Texts().front();
    ASSERT_FALSE(rows.empty());
    // rfind with position 0 can match at the start alone, so this asks whether a row begins with
    // "BIAS ".
    EXPECT_TRUE(std::any_of(rows.begin(), rows.end(), [](const std::string& r) { return r.rfind("BIAS ", 0) == 0; }));

    const std::vector<std::string> now = CommonNames(Chart().CommonIndicators(false));
    EXPECT_FALSE(Holds(now, "RSI"));
    EXPECT_TRUE(Holds(now, "BIAS"));
    // The rows were read before the removal: with 8 rows in the dialog the group must now hold 7
    // names, so nothing but RSI has gone.
    EXPECT_EQ(now.size() + 1, rows.size());
    std::vector<std::string> stored;
    // The change has to show in three places that must agree: the chart's group above, the stored
    // day list, which is one string separated by semicolons, and the formula's own flag.
    SplitString(formulas->GetOftenList("day"), stored, ";");
    EXPECT_FALSE(Holds(stored, "RSI"));
    EXPECT_TRUE(Holds(stored, "BIAS"));
    EXPECT_FALSE(formulas->FindFormula("RSI", 0)->m_bInDayList);
}

// ---- a simulated K-line typed in the history editor from the replay window

// "时空隧道", "模拟K线" checked, "新增K线": the security has no simulated
// K-lines and the user declines to make them from recent bars, so the
// history editor opens in its add mode after the chart's last bar; its OK
// with two groups puts two bars after the last real one.
TEST_F(ChartContextMenusInFrame, ANewSimulatedBarTypedInTheEditorFollowsTheChartsBars)
{
    // The expected date further down is worked out for the day cycle, so the chart has to be on
    // it.
    ASSERT_EQ(Chart().GetRegionCycle(), CYCLE_DAY);
    const int all = Chart().DataList().GetCount();
    // A copy and not a reference, because the chart's list changes when the simulated bars are
    // added.
    const SHisData last = Chart().DataList().BarAt(all - 1);
    ASSERT_TRUE(m_frame->RouteCommand(23170));
    guitest::PumpFor(50);
    ASSERT_TRUE(CSpaceChannelDlg::Exists());
    CSpaceChannelDlg& replay = CSpaceChannelDlg::Instance();
    ASSERT_TRUE(replay.IsWindow());
    auto* simulated = qobject_cast<QAbstractButton*>(replay.GetDlgItemWidget(CSpaceChannelDlg::IDC_SIMULATED));
    ASSERT_NE(simulated, nullptr);
    simulated->click();
    guitest::PumpFor(50);
    ASSERT_TRUE(ReplayState().simulatedBarsOn);
    auto* add = qobject_cast<QAbstractButton*>(replay.GetDlgItemWidget(CSpaceChannelDlg::IDC_ADD_BAR));
    ASSERT_TRUE(add && add->isVisible());

    // Answers the question whether to make simulated bars from recent ones with No. The question
    // is caught by this object, so the first dialog the editor's timer finds is the editor.
    ScriptedMessageBoxes boxes({IDNO});
    std::string caption, date;
    WhenModal editor([&](QDialog* dialog) {
        caption = dialog->windowTitle().toStdString();
        auto* dlg = dynamic_cast<CEditHisDataDlg*>(CWnd::FromHandle(dialog));
        if (!dlg) {
            dialog->reject();
            return;
        }
        // Read before anything is typed, so it is the date the editor proposes by itself.
        date = dialog->findChild<QDateEdit*>()->date().toString("yyyy-MM-dd").toStdString();
        // The four prices agree with each other: the low of 12.00 is the smallest, the high of
        // 12.50 the largest, and the open of 12.10 and the close of 12.34 lie between them.
        dlg->SetDlgItemText(CEditHisDataDlg::IDC_OPEN, "12.10");
        dlg->SetDlgItemText(CEditHisDataDlg::IDC_HIGH, "12.50");
        dlg->SetDlgItemText(CEditHisDataDlg::IDC_LOW, "12.00");
        dlg->SetDlgItemText(CEditHisDataDlg::IDC_CLOSE, "12.34");
        dlg->SetDlgItemText(CEditHisDataDlg::IDC_GROUPS, "2");
        guitest::SaveTestImage(wizardtest::Picture(m_frame->GetWidget(), dialog), "charttools-simulated-editor");
        ClickButton(dialog, "确定");
        guitest::PumpFor(100);
        Save("charttools-simulated-bars");
        // In this mode OK adds the bars and leaves the editor open for more, so it is closed with
        // "取消", which keeps what has been added.
        ClickButton(dialog, "取消");
    });
    add->click();
    guitest::WaitUntil([&] { return !editor.Caption().empty() && !QApplication::activeModalWidget(); }, 5000);
    guitest::PumpFor(100);

    EXPECT_EQ(boxes.Texts(), std::vector<std::string>{"该证券无模拟K线数据，是否将近期数据添加到模拟K线"});
    EXPECT_EQ(caption, "新增模拟K线");
    // One period after the last real bar, computed with the program's own calendar step and not
    // with a fixed number of hours.
    const ChinaDateTime next = ToChinaTime(AddPeriodsToTime(last.time, CYCLE_DAY, nullptr, 1, false));
    char expected[16];
    std::snprintf(expected, sizeof expected, "%04d-%02d-%02d", next.year, next.month, next.day);
    EXPECT_EQ(date, expected);
    const std::vector<SHisData>& made = SimulatedBarsOf(m_pufa);
    ASSERT_EQ(made.size(), 2u);
    EXPECT_GT(made[0].time, last.time);
    EXPECT_GT(made[1].time, made[0].time);
    // Both simulated bars follow the real ones: with 400 real bars they are at indexes 400 and
    // 401, and the one compared below is the second.
    ASSERT_EQ(Chart().DataList().GetCount(), all + 2);
    const SHisData shown = Chart().DataList().BarAt(all + 1);
    EXPECT_EQ(shown.time, made[1].time);
    EXPECT_FLOAT_EQ(shown.close, 12.34f);
    EXPECT_FLOAT_EQ(shown.high, 12.5f);

    // Replay off: the chart shows its real bars again.
    ASSERT_TRUE(m_frame->RouteCommand(23170));
    guitest::PumpFor(100);
    EXPECT_EQ(Chart().DataList().GetCount(), all);
    // The simulated bars are held outside the fixture's members, and turning the replay off only
    // hides them. They are emptied so that they do not stay behind after the test.
    SimulatedBarsOf(m_pufa).clear();
}

// ---- area statistics from the quick tool bar's "分析工具"

namespace {

// Clicks the quick tool bar's item and picks the entry of the menu it opens.
bool PickFromQuickBar(CSecChartView& view, int item, const QString& entry)
{
    // The return value tells that the menu opened. Whether the entry was found is left to the
    // caller, which checks its effect. The entry must match the whole text, including the mnemonic
    // in brackets, unlike in Item.
    bool picked = false;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu || picked)
            return;
        picked = true;
        for (QAction* a : menu->actions())
            if (a->text() == entry) {
                a->trigger();
                break;
            }
        menu->close();
    });
    timer.start(20);
    const CPoint p = view.Logic().QuickToolBar()->Items()[size_t(item)]->m_rect.CenterPoint();
    QWidget* widget = view.GetWidget();
    guitest::SendMouse(widget, QEvent::MouseButtonPress, QPoint(p.x, p.y), Qt::LeftButton, Qt::LeftButton);
    guitest::SendMouse(widget, QEvent::MouseButtonRelease, QPoint(p.x, p.y), Qt::LeftButton);
    guitest::WaitUntil([&] { return picked && !QApplication::activePopupWidget(); }, 3000);
    return picked;
}

int CheckOf(CSecChartView& view, UINT id)
{
    // Asks the view for a command's state the way a menu or tool bar does. The result is 1 for
    // checked and 0 for unchecked, and -1 when the update handler set no check state at all.
    CCmdUI ui;
    ui.m_nID = id;
    view.OnUpdateCmdUI(&ui);
    return ui.m_check.value_or(-1);
}

} // namespace

// "区间状态" with MACD's DIF above 0, on every pane in the highlight colour:
// the bands cover the bars where DIF is above 0; the command again takes
// them away.
TEST_F(ChartMenusWithFormulasInFrame, AreaStatisticsShadeTheBarsWhereTheConditionHeld)
{
    View()->SendMessage(WM_COMMAND, 32902, 0); // three panes
    guitest::PumpFor(100);
    CFormulaTree* formulas = GetConditionFormulaTree();
    ASSERT_NE(formulas, nullptr);
    CFormulaObject* macd = formulas->FindFormula("MACD", 0);
    ASSERT_NE(macd, nullptr);
    ASSERT_TRUE(View()->Logic().ShowsQuickToolBar());
    ScriptedMessageBoxes boxes;
    std::string caption;
    WhenModal settings([&](QDialog* dialog) {
        caption = dialog->windowTitle().toStdString();
        auto* page = dynamic_cast<CAreaStatDlg*>(CWnd::FromHandle(dialog));
        if (!page) {
            dialog->reject();
            return;
        }
        page->Tree().SelectFormula(macd);
        guitest::PumpFor(30);
        auto* value = page->Combo(CFormulaTreeDlg::IDC_VALUE1);
        // The selection is cleared first, so that the typed 0 stands as a value of its own and not
        // as one of the offered lines.
        value->setCurrentIndex(-1);
        value->setEditText("0");
        // Both boxes are switched by a click, and the bands checked later must be on all panes and
        // solid to match.
        qobject_cast<QAbstractButton*>(page->GetDlgItemWidget(CAreaStatDlg::IDC_ON_ALL_PANES))->click();
        qobject_cast<QAbstractButton*>(page->GetDlgItemWidget(CAreaStatDlg::IDC_HIGHLIGHT))->click();
        guitest::PumpFor(30);
        guitest::SaveTestImage(wizardtest::Picture(m_frame->GetWidget(), dialog), "areastat-dialog");
        ClickButton(dialog, "确定");
    });
    ASSERT_TRUE(PickFromQuickBar(*View(), 5, QString::fromUtf8("区间状态(&J)")));
    guitest::WaitUntil([&] { return !settings.Caption().empty() && !QApplication::activeModalWidget(); }, 5000);
    guitest::PumpFor(100);
    EXPECT_TRUE(boxes.Texts().empty()) << boxes.Texts().front();
    EXPECT_EQ(caption, "区间状态指示");
    ASSERT_TRUE(Chart().ShowsAreaStat());
    EXPECT_EQ(CheckOf(*View(), 23051), 1);
    const SPaneBarBands* bands = Chart().GetBarBands();
    ASSERT_NE(bands, nullptr);
    ASSERT_FALSE(bands->ranges.empty());
    EXPECT_TRUE(bands->allPanes);
    EXPECT_TRUE(bands->solid);
    int covered = 0;
    for (const auto& [first, last] : bands->ranges) {
        EXPECT_LE(first, last);
        EXPECT_GE(first, 0);
        EXPECT_LT(last, Chart().DataList().GetCount());
        // Both ends of a range belong to it, so a range from 5 to 9 covers 5 bars. The sum has to
        // stay below the number of bars, since the condition cannot have held throughout.
        covered += last - first + 1;
    }
    EXPECT_LT(covered, Chart().DataList().GetCount());
    Save("areastat-chart");

    // Off again.
    ASSERT_TRUE(PickFromQuickBar(*View(), 5, QString::fromUtf8("区间状态(&J)")));
    guitest::PumpFor(50);
    EXPECT_FALSE(Chart().ShowsAreaStat());
    EXPECT_EQ(Chart().GetBarBands(), nullptr);
    EXPECT_EQ(CheckOf(*View(), 23051), 0);
}

// The tool strip under the chart as the user meets it in the frame: a
// common-indicator tab puts its indicator into the active pane, "模板"
// shows the templates, "存为模板" opens "保存指标模板" and the template saved
// gets its tab, whose right click opens the binding menu.
TEST_F(ChartMenusWithFormulasInFrame, TheToolStripPutsIndicatorsAndSavesATemplate)
{
    ASSERT_NE(GetMirrorSetting(SET_SHOW_INDICATOR_TOOLBAR), 0.0f); // on in a new program
    View()->SendMessage(WM_COMMAND, 32902, 0);                       // three panes
    guitest::PumpFor(100);
    CMainChartWnd& chart = Chart();
    CChartToolStrip& strip = chart.ToolStrip();
    ASSERT_TRUE(strip.IsShown());
    // The strip takes 16 pixels at the foot of the chart, so the last pane ends that much above
    // the chart's own bottom edge.
    EXPECT_EQ(chart.PaneRects().back().bottom, chart.GetRegionRect().bottom - 16);
    QWidget* widget = View()->GetWidget();
    auto click = [&](CPoint p) {
        guitest::SendMouse(widget, QEvent::MouseButtonPress, QPoint(p.x, p.y), Qt::LeftButton, Qt::LeftButton);
        guitest::SendMouse(widget, QEvent::MouseButtonRelease, QPoint(p.x, p.y), Qt::LeftButton);
        guitest::PumpFor(100);
    };

    // A common indicator other than the active pane's.
    const CQVTabRegion& common = strip.Tabs(false, false);
    ASSERT_NE(chart.ActivePane(), nullptr);
    const std::string before = chart.ActivePane()->GetFormulaName();
    // Indicators of their own panes (MA would go over the prices).
    const QStringList paneIndicators = {"KDJ", "RSI", "MACD", "CCI", "OBV", "WR"};
    int tab = -1;
    // Stops at the first tab that differs from the active pane's indicator and is one of the
    // listed names. Choosing the current indicator again would change nothing, and the check after
    // the click would pass without proving anything.
    for (int i = 0; i < common.GetTabCount() && tab < 0; ++i)
        if (common.GetTabText(i) != before && paneIndicators.contains(QString::fromStdString(common.GetTabText(i))))
            tab = i;
    ASSERT_GE(tab, 0);
    click(common.Tabs()[size_t(tab)].rect.CenterPoint());
    EXPECT_EQ(chart.ActivePane()->GetFormulaName(), common.GetTabText(tab));
    Save("toolstrip-frame-common");

    click(strip.TemplateButtonRect().CenterPoint());
    ASSERT_TRUE(strip.ShowsTemplates(false));
    Save("toolstrip-frame-templates");
    const CQVTabRegion& templates = strip.Tabs(false, true);
    ASSERT_GE(templates.GetTabCount(), 1);
    EXPECT_EQ(templates.GetTabText(templates.GetTabCount() - 1), "存为模板");
    int seen = 0;
    // Prepared before the click, because the click opens the dialog and does not return until it
    // has been answered.
    AnswerTemplateSave({{"三图", CIndiTemplSaveDlg::IDC_GENERAL}}, &seen);
    click(templates.Tabs().back().rect.CenterPoint());
    EXPECT_EQ(seen, 1);
    guitest::PumpFor(100);
    ASSERT_GE(templates.GetTabCount(), 2);
    // "存为模板" keeps the last place and the new template goes in before it: with 4 tabs, the
    // template is at index 2 and the button at index 3.
    EXPECT_EQ(templates.GetTabText(templates.GetTabCount() - 2), "三图");
    EXPECT_EQ(templates.GetTabText(templates.GetTabCount() - 1), "存为模板");
    Save("toolstrip-frame-template-saved");

    // Its menu binds it to the security.
    const SOpenedMenu m = RightClick(templates.Tabs()[size_t(templates.GetTabCount() - 2)].rect.CenterPoint(),
                                     {"浦发银行个股绑定到\"三图\"模板"}, "toolstrip-frame-template-menu");
    ASSERT_TRUE(m.opened);
    EXPECT_TRUE(m.items.contains("删除模板"));
    EXPECT_TRUE(m.checked.contains("允许证券绑定模板"));
    guitest::PumpFor(50);
    CTemplBindGroup* bindings = GetTemplBindGroup();
    ASSERT_NE(bindings, nullptr);
    // The binding is checked in the store itself and not just by the menu, for the chart's
    // security and under the name the template was saved with.
    EXPECT_TRUE(bindings->HasBinding(m_pufa, CTemplBindObject::BIND_SECURITY, 0, "三图"));
}
