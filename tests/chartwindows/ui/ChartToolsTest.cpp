// The chart's quick tool bar, history replay, simulated K-lines and the
// formula and template commands, in a chart window as the user reaches them.

#include "tests/chartwindows/ui/ChartViewFixture.h"

#include "chartcore/panes/IndicatorRegion.h"
#include "chartwindows/HistoryReplay.h"
#include "chartwindows/ui/AnalogCandleMethodDlg.h"
#include "chartwindows/ui/ChartFormulaServices.h"
#include "chartwindows/ui/ChartToolBar.h"
#include "chartwindows/ui/SpaceChannelDlg.h"
#include "formula/FormulaObject.h"
#include "formula/FormulaTemplManager.h"
#include "formula/FormulaTree.h"
#include "formula/TemplBindGroup.h"
#include "platform/core/ChinaTime.h"
#include "platform/core/MessageBox.h"
#include "platform/gui/Menu.h"
#include "shell/accel/AccelToolGroup.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

namespace charttest {
namespace {

CPoint Centre(const CRect& r) { return r.CenterPoint(); }

// The bar as the program's settings show it (the fixture clears them).
void ShowBar(ChartViewHarness& h)
{
    // The order matters: the setting is written first, then the window is told that the options
    // changed, then the layout is redone so that the bar has the rectangles the tests click on.
    SetMirrorSetting(SET_SHOW_QUICK_TOOLBAR, 1);
    h.Logic().OnOptionsChanged();
    h.Logic().RelayoutClient();
}

// Acts on the next modal dialog once it shows, however late that is.
void OnNextModal(std::function<void(QDialog*)> act)
{
    // A modal dialog keeps its caller waiting, so the answer has to be arranged beforehand; the
    // timer still fires inside the dialog's own event loop. The timer ends only after it has found
    // a dialog, so a call must be followed by something that opens one, or it would act on a later
    // test's dialog.
    auto* poll = new QTimer;
    poll->setInterval(20);
    QObject::connect(poll, &QTimer::timeout, [poll, act] {
        if (auto* modal = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
            // Stopped before acting, since the action may run events of its own and would then be
            // called again. Deletion is put off because the timer is still sending its signal at
            // this point.
            poll->stop();
            poll->deleteLater();
            act(modal);
        }
    });
    poll->start();
}

// Ends replay and the replay window whatever a test left.
struct ReplayCleanup {
    // Runs even when an ASSERT leaves the test early. Tests declare this before the harness, so
    // the chart is destroyed first and the shared replay state is reset after it.
    ~ReplayCleanup()
    {
        CSpaceChannelDlg::DestroyInstance();
        ReplayState() = {};
    }
};

// Stand-ins for the later parts the formula commands call.
struct FormulaServicesScope {
    // Fills the global service table so that the commands get their formula without a dialog and
    // screen tests are merely counted. The second callback refers to this object, which therefore
    // has to stay where it is until the destructor puts the default services back.
    explicit FormulaServicesScope(CFormulaObject* picked)
    {
        ChartFormulaServices().pickFormula = [picked](CWnd*, uint16_t) { return picked; };
        ChartFormulaServices().showScreenTest = [this](CMainChartWnd&, const CComposeCondition*, int32_t, uint32_t,
                                                       float) { ++screenTests; };
    }
    ~FormulaServicesScope() { ChartFormulaServices() = SChartFormulaServices(); }
    int screenTests = 0;
};

} // namespace

TEST(ChartToolBar, StripAlongTheTopWithSevenItemsAndThreeSquares)
{
    ChartViewHarness h;
    ShowBar(h);
    ASSERT_TRUE(h.Logic().ShowsQuickToolBar());
    const CChartToolBar& bar = *h.Logic().QuickToolBar();
    EXPECT_EQ(bar.GetRect().Height(), kChartToolBarHeight);
    EXPECT_EQ(h.chart->GetRegionRect().top, bar.GetRect().bottom); // the chart starts below it
    // Asserted, because the seventh item is reached by its index below.
    ASSERT_EQ(bar.Items().size(), 7u);
    EXPECT_EQ(bar.Items()[0]->m_rect.Width(), 75);
    EXPECT_EQ(bar.Items()[6]->m_rect.Width(), 60);
    EXPECT_EQ(bar.m_closeRect.right, bar.GetRect().right);
    EXPECT_EQ(bar.TipAt(Centre(bar.m_settingsRect).x, Centre(bar.m_settingsRect).y), "设置快速工具栏");
    EXPECT_EQ(bar.TipAt(Centre(bar.m_closeRect).x, Centre(bar.m_closeRect).y), "显示/关闭快速工具栏");
}

TEST(ChartToolBar, UserToolsTakeASquarePerCharacter)
{
    CAccelToolGroup program;
    auto* text = new CAccelToolItem;
    text->m_strShortName = "平移画面测";
    text->m_strCaption = "平移画面";
    program.AddItem(text);
    auto* latin = new CAccelToolItem;
    latin->m_strShortName = "ABC";
    program.AddItem(latin);
    // The group is global, so the former one is kept and put back at the end. The inner block
    // destroys the window before that, so the bar lives wholly within the time this group is
    // installed.
    CAccelToolGroup* before = GetAccelToolGroup();
    SetAccelToolGroup(&program);
    {
        ChartViewHarness h;
        ShowBar(h);
        const CAccelToolGroup& tools = h.Logic().QuickToolBar()->UserTools();
        ASSERT_EQ(tools.GetCount(), 2);
        // Five Chinese characters take five squares although they are fifteen bytes in UTF-8, so
        // the width has to be counted in characters.
        EXPECT_EQ(tools.GetItem(0)->m_rect.Width(), 5 * kChartToolBarHeight);
        // Three Latin letters take two squares, which fits half a square for each letter, rounded
        // up.
        EXPECT_EQ(tools.GetItem(1)->m_rect.Width(), 2 * kChartToolBarHeight);
        EXPECT_EQ(tools.GetItem(1)->m_rect.right, h.Logic().QuickToolBar()->m_settingsRect.left);
        const CPoint p = Centre(tools.GetItem(0)->m_rect);
        EXPECT_EQ(h.Logic().QuickToolBar()->TipAt(p.x, p.y), "平移画面"); // no description: the caption
    }
    SetAccelToolGroup(before);
}

TEST(ChartToolBar, DrawingItemShowsTheDrawingMenuCheckedBySettings)
{
    ChartViewHarness h;
    ShowBar(h);
    // The two settings are given opposite values, so a menu that checked both items or neither
    // would fail.
    SetMirrorSetting(SET_LOCK_DRAWINGS, 1);
    SetMirrorSetting(SET_AUTO_HIDE_DRAWINGS, 0);
    std::vector<std::pair<UINT, UINT>> states;
    // The states are noted while the menu is open, and returning 0 picks nothing, so no drawing
    // command runs.
    MenuTrackHandler previous = SetMenuTrackHandler([&](const CMenu& menu, CPoint) -> UINT {
        for (UINT id : {22843u, 22911u, 22831u})
            states.push_back({id, menu.GetMenuState(id, MF_BYCOMMAND)});
        return 0;
    });
    const CRect item = h.Logic().QuickToolBar()->Items()[4]->m_rect;
    h.Logic().OnLButtonDown(0, item.left + 5, item.top + 5);
    SetMenuTrackHandler(previous);
    // Three entries mean that the menu opened exactly once. With none, the indexes below would be
    // out of range.
    ASSERT_EQ(states.size(), 3u);
    EXPECT_TRUE(states[0].second & MF_CHECKED);  // 锁定画线 by setting 91
    EXPECT_FALSE(states[1].second & MF_CHECKED); // 自动隐藏画线 by setting 54
    // All bits set is the answer for an id that the menu does not contain.
    EXPECT_NE(states[2].second, 0xFFFFFFFFu);    // 选择状态 is there
}

TEST(ChartToolBar, MenusNotBuiltSayTheyAreNotProvided)
{
    ChartViewHarness h;
    ShowBar(h);
    // Answers the message box with OK and keeps its text, so the click below returns without a
    // user. Comparing the whole list also shows that no second box came up.
    ScriptedMessageBoxes boxes({IDOK});
    const CRect item = h.Logic().QuickToolBar()->Items()[3]->m_rect; // 多图组合
    h.Logic().OnLButtonDown(0, item.left + 5, item.top + 5);
    EXPECT_EQ(boxes.Texts(), std::vector<std::string>{"「多图组合」尚未提供"});
}

TEST(ChartToolBar, SquaresSendTheirCommandsAndSettingsOpensTheToolsDialog)
{
    ChartViewHarness h;
    ShowBar(h);
    std::string caption;
    // Queued before the click because the click does not return while the dialog is open.
    // Rejecting the dialog lets it return, and if none opened the caption stays empty and the
    // check fails.
    QTimer::singleShot(0, [&] {
        if (auto* modal = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
            caption = modal->windowTitle().toStdString();
            modal->reject();
        }
    });
    CChartToolBar& bar = *h.Logic().QuickToolBar();
    h.Logic().OnLButtonDown(0, Centre(bar.m_settingsRect).x, Centre(bar.m_settingsRect).y);
    EXPECT_EQ(caption, "快速工具栏设置");

    h.Logic().OnLButtonDown(0, Centre(bar.m_infoRect).x, Centre(bar.m_infoRect).y);
    EXPECT_EQ(h.Logic().GetMaximizedRegion(), h.chart); // 23247

    // Written again so that the bar is switched on when its closing square is pressed, and the
    // check after it sees a change from on to off.
    SetMirrorSetting(SET_SHOW_QUICK_TOOLBAR, 1);
    h.Logic().OnLButtonDown(0, Centre(bar.m_closeRect).x, Centre(bar.m_closeRect).y);
    EXPECT_FALSE(h.Logic().ShowsQuickToolBar()); // 23275
}

TEST(HistoryReplayWindow, PlayingAtThirtyStepsAfterOneSecondThenEveryTwo)
{
    ReplayCleanup cleanup;
    ChartViewHarness h;
    h.Logic().ToggleHistoryReplay(0);
    CSpaceChannelDlg& dialog = CSpaceChannelDlg::Instance();
    ASSERT_TRUE(dialog.IsWindow());
    EXPECT_EQ(dialog.m_speed, 30);
    // The units are exchanged by hand, day off and minute on, so that one step is 60 seconds and
    // the positions below are easy to follow.
    dialog.CheckDlgButton(CSpaceChannelDlg::IDC_UNIT_DAY, 0);
    dialog.CheckDlgButton(CSpaceChannelDlg::IDC_UNIT_MINUTE, 1);
    const uint32_t start = dialog.m_position;

    dialog.TogglePlay();
    EXPECT_TRUE(dialog.m_playing);
    EXPECT_EQ(dialog.m_timerMs, 1000u);
    // The tick is called directly instead of being waited for. No events are processed in between,
    // so a real tick cannot add a step.
    dialog.OnTimer(CSpaceChannelDlg::kPlayTimer);
    EXPECT_EQ(dialog.m_position, start + 60); // one step of one minute
    // After the first tick the interval becomes 2000 ms, which fits a speed of 30 steps a minute:
    // 60000 / 30.
    EXPECT_EQ(dialog.m_timerMs, 2000u);
    dialog.OnTimer(CSpaceChannelDlg::kPlayTimer);
    EXPECT_EQ(dialog.m_position, start + 120);
    // The position must also reach the shared replay state and not just the dialog's own field.
    EXPECT_EQ(ReplayState().replayTime, start + 120);
    dialog.TogglePlay();
    EXPECT_EQ(dialog.m_timerMs, 0u);
}

TEST(HistoryReplayWindow, StepsBackTenBarsAndTheChartStopsThere)
{
    ReplayCleanup cleanup;
    ChartViewHarness h;
    h.Logic().RefreshRegions();
    const int all = h.chart->DataList().GetCount();
    // Enough bars that going ten days back still leaves some to show.
    ASSERT_GT(all, 20);
    const uint32_t last = h.chart->DataList().BarAt(all - 1).time;
    h.Logic().ToggleHistoryReplay(0);
    CSpaceChannelDlg& dialog = CSpaceChannelDlg::Instance();
    dialog.SetReplayTime(last);
    dialog.Step(-10); // 快退: ten days back
    // Lets the chart's posted work run before its bars are counted.
    QApplication::processEvents();
    // The dialog opens with the day as its unit, so ten steps back are 10 * 86400 = 864000
    // seconds.
    EXPECT_EQ(dialog.m_position, last - 10 * 86400);
    const int shown = h.chart->DataList().GetCount();
    // No exact number is expected, since ten calendar days need not hold ten bars. What must hold
    // is that fewer bars are shown and that the last of them is not later than the replay time.
    EXPECT_LT(shown, all);
    EXPECT_LE(h.chart->DataList().BarAt(shown - 1).time, last - 10 * 86400);

    // Closing the window ends the replay: the whole history again.
    h.Logic().ToggleHistoryReplay(0);
    QApplication::processEvents();
    EXPECT_EQ(h.chart->DataList().GetCount(), all);
}

TEST(HistoryReplayWindow, NewSimulatedBarsFromTheLatestBars)
{
    ReplayCleanup cleanup;
    ChartViewHarness h;
    h.Logic().ToggleHistoryReplay(0, true);
    CSpaceChannelDlg& dialog = CSpaceChannelDlg::Instance();
    EXPECT_EQ(dialog.IsDlgButtonChecked(CSpaceChannelDlg::IDC_SIMULATED), 1u);
    QApplication::processEvents();
    // Counted after the events have run, so that the opening of the replay is already reflected in
    // the number that the five new bars are added to.
    const int before = h.chart->DataList().GetCount();
    // Two questions follow each other: a message box, answered with yes here, and then a dialog
    // for the method, answered by the function below.
    ScriptedMessageBoxes yes({IDYES});
    bool asked = false;
    OnNextModal([&asked](QDialog* modal) {
        asked = modal->windowTitle() == QString::fromUtf8("添加到模拟K线方法");
        // The first edit field found takes the number of bars to make.
        if (auto* count = modal->findChild<QLineEdit*>())
            count->setText("5");
        for (QAbstractButton* button : modal->findChildren<QAbstractButton*>())
            if (button->text() == QString::fromUtf8("确定")) {
                button->click();
                return;
            }
        // Without an OK button the dialog is still closed, so the test goes on to its checks
        // instead of waiting forever.
        modal->reject();
    });
    dialog.OnAddBar();
    // The bars may come after the call has returned, so events are run until they appear. After 50
    // rounds the loop gives up and the checks below report the failure.
    for (int i = 0; i < 50 && SimulatedBarsOf(h.Shown()).empty(); ++i)
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    QApplication::processEvents();
    EXPECT_TRUE(asked);
    EXPECT_EQ(yes.Texts(), std::vector<std::string>{"该证券无模拟K线数据，是否将近期数据添加到模拟K线"});
    EXPECT_EQ(SimulatedBarsOf(h.Shown()).size(), 5u);
    EXPECT_EQ(h.chart->DataList().GetCount(), before + 5);
    dialog.OnDeleteBar();
    QApplication::processEvents();
    // One deletion takes one bar: five become four.
    EXPECT_EQ(SimulatedBarsOf(h.Shown()).size(), 4u);
    // The bars are kept by security and not by this harness. Left behind, they would keep a later
    // run from being told that the security has none.
    SimulatedBarsOf(h.Shown()).clear();
}

TEST(AnalogCandleMethodDlg, ACountBelowOneIsRefused)
{
    // This test has no chart window, so the application that the dialog and the timer depend on
    // must be set up here.
    guitest::EnsureQApplication();
    ScriptedMessageBoxes boxes({IDOK});
    CAnalogCandleMethodDlg dialog;
    bool stayed = false;
    QTimer::singleShot(0, [&] {
        auto* modal = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(modal, nullptr);
        dialog.SetDlgItemText(CAnalogCandleMethodDlg::IDC_COUNT, "0");
        dialog.OnOK();
        // Noted before the dialog is rejected. A refused count must leave it open, and the
        // rejection is then what makes DoModal return IDCANCEL.
        stayed = modal->isVisible();
        modal->reject();
    });
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    EXPECT_TRUE(stayed);
    EXPECT_EQ(boxes.Texts(), std::vector<std::string>{"请输入有效的数据数量"});
}

TEST(ChartFormulaCommands, ScreenTestsAreIgnoredOnIntradayCharts)
{
    ChartViewHarness h;
    FormulaServicesScope services(nullptr);
    // Any address that is not null serves, because the counting callback does not look at the
    // condition it is given.
    const auto* condition = reinterpret_cast<const CComposeCondition*>(&services);
    h.Logic().ShowScreenTest(condition, -1, 0, -1.0f);
    EXPECT_EQ(services.screenTests, 1);
    // A null condition on the day chart and a real one on the intraday chart must both be ignored,
    // so the count is still 1 after the two calls.
    h.Logic().ShowScreenTest(nullptr, -1, 0, -1.0f);
    h.Logic().SetChartCycle(1);
    h.Logic().ShowScreenTest(condition, -1, 0, -1.0f);
    EXPECT_EQ(services.screenTests, 1);
}

TEST(ChartFormulaCommands, AddingACommonIndicatorTwiceIsRefused)
{
    ChartViewHarness h;
    CFormulaObject* kdj = SystemFormulas().FindFormula("KDJ", 0);
    ASSERT_NE(kdj, nullptr);
    // The formula belongs to the system's shared tree, so its flag is put back at the end. The
    // checks in between are EXPECTs, which do not leave the test before that.
    const uint32_t was = kdj->m_bInDayList;
    kdj->m_bInDayList = 1;
    FormulaServicesScope services(kdj);
    ScriptedMessageBoxes boxes({IDOK});
    h.view->SendMessage(WM_COMMAND, 23271, 0);
    EXPECT_EQ(boxes.Texts(), std::vector<std::string>{"KDJ已经是K线图常用指标"});
    kdj->m_bInDayList = was;
}

// A formula tree of its own, so the lists the test changes are nobody else's.
struct OwnFormulaTree {
    // Names the system does not know are left out silently, so a test asserts the formulas it
    // needs. The harness is held by reference and has to outlive this object, so it is declared
    // first.
    OwnFormulaTree(ChartViewHarness& h, std::initializer_list<const char*> names) : harness(h)
    {
        for (const char* name : names)
            if (CFormulaObject* f = SystemFormulas().FindFormula(name, 0))
                tree.AddFormula(f, 0, false, true);
        manager.SetFormulaTree(&tree);
        ChartWindowServices().formulas = &tree;
        SetFormulaTemplManager(&manager);
    }
    ~OwnFormulaTree()
    {
        // The chart lets go of the manager before the global pointers are reset and the members
        // are destroyed. The manager is declared after the tree, so it goes before the tree it
        // points to.
        harness.chart->UseTemplateManager(nullptr);
        SetFormulaTemplManager(nullptr);
        ChartWindowServices().formulas = &SystemFormulas();
    }
    ChartViewHarness& harness;
    CFormulaTree tree;
    CFormulaTemplManager manager;
};

std::vector<std::string> CommonNames(const CCommonFmlGroup& group)
{
    std::vector<std::string> names;
    for (int i = 0; i < group.GetCount(); ++i)
        names.push_back(group.Entry(i)->m_strName);
    return names;
}

// The rows of the removal dialog once it shows; the rows named in check
// are checked and the dialog is closed with its OK button (or cancelled).
struct OftenDialogAnswer {
    // Made before the command is sent, because the command waits in the dialog. The function keeps
    // a pointer to this object, so it must still exist when the dialog shows.
    OftenDialogAnswer(std::vector<std::string> check, bool ok)
    {
        OnNextModal([this, check, ok](QDialog* modal) {
            caption = modal->windowTitle().toStdString();
            auto* list = modal->findChild<QListWidget*>();
            for (int i = 0; list && i < list->count(); ++i) {
                const std::string text = list->item(i)->text().toStdString();
                rows.push_back(text);
                // Rows read as the name, a space and the description. Including the space in the
                // comparison keeps RSI from also checking a longer name that begins with the same
                // letters.
                for (const std::string& name : check)
                    if (text.rfind(name + " ", 0) == 0)
                        list->item(i)->setCheckState(Qt::Checked);
            }
            for (QAbstractButton* b : modal->findChildren<QAbstractButton*>())
                if (b->text() == QString::fromUtf8(ok ? "确定" : "取消")) {
                    b->click();
                    // The click has closed the dialog, so the remaining buttons are not looked at.
                    return;
                }
            modal->reject();
        });
    }
    std::string caption;
    std::vector<std::string> rows;
};

TEST(ChartFormulaCommands, TheCommonIndicatorsCheckedInTheDialogLeaveTheChartKindsList)
{
    ChartViewHarness h;
    OwnFormulaTree own(h, {"MACD", "KDJ", "RSI", "VOL"});
    own.manager.LoadCommonFormulas(false);
    CFormulaObject* rsi = own.tree.FindFormula("RSI", 0);
    ASSERT_NE(rsi, nullptr);
    own.tree.SetCommonListMember(rsi, true, 0, true);
    // Loaded a second time so that the manager takes up RSI, which has just been put on the list.
    own.manager.LoadCommonFormulas(false);
    h.chart->UseTemplateManager(&own.manager);
    ASSERT_EQ(CommonNames(h.chart->CommonIndicators(false)), (std::vector<std::string>{"VOL", "MACD", "KDJ", "RSI"}));

    {
        // Rows 1 and 3 of VOL, MACD, KDJ, RSI are checked. Once MACD has gone, RSI moves from 3 to
        // 2, so a removal by stale row numbers would not leave VOL and KDJ.
        OftenDialogAnswer answer({"MACD", "RSI"}, true);
        h.view->SendMessage(WM_COMMAND, 23272, 0);
        EXPECT_EQ(answer.caption, "请选择需要删除的常用指标");
        ASSERT_EQ(answer.rows.size(), 4u);
        EXPECT_EQ(answer.rows[1], "MACD " + own.tree.FindFormula("MACD", 0)->m_strDescription);
    }
    EXPECT_EQ(CommonNames(h.chart->CommonIndicators(false)), (std::vector<std::string>{"VOL", "KDJ"}));
    // The list must be changed in the tree as well as in what the chart shows.
    EXPECT_EQ(own.tree.GetOftenList("day").find("MACD"), std::string::npos);
    EXPECT_EQ(own.tree.GetOftenList("day").find("RSI"), std::string::npos);
    EXPECT_FALSE(rsi->m_bInDayList);
    // The intraday list is another list: untouched.
    EXPECT_NE(own.tree.GetOftenList("real").find("MACD"), std::string::npos);

    // Cancelled, or OK with nothing checked: the list stays.
    {
        // KDJ is checked before cancelling, so the test shows that the checks are dropped. The two
        // rows show that the dialog did open, with the shortened list.
        OftenDialogAnswer answer({"KDJ"}, false);
        h.view->SendMessage(WM_COMMAND, 23272, 0);
        EXPECT_EQ(answer.rows.size(), 2u);
    }
    {
        OftenDialogAnswer answer({}, true);
        h.view->SendMessage(WM_COMMAND, 23272, 0);
    }
    EXPECT_EQ(CommonNames(h.chart->CommonIndicators(false)), (std::vector<std::string>{"VOL", "KDJ"}));

    // An intraday chart removes from the intraday list.
    h.Logic().SetChartCycle(1);
    ASSERT_TRUE(h.chart->IsRealMode());
    {
        OftenDialogAnswer answer({"KDJ"}, true);
        h.view->SendMessage(WM_COMMAND, 23272, 0);
    }
    EXPECT_EQ(own.tree.GetOftenList("real").find("KDJ"), std::string::npos);
    EXPECT_NE(own.tree.GetOftenList("real").find("MACD"), std::string::npos);
    // KDJ has left the intraday list but stays on this one, so the same name is handled separately
    // in the two lists.
    EXPECT_EQ(CommonNames(h.chart->CommonIndicators(false)), (std::vector<std::string>{"VOL", "KDJ"}));
}

TEST(ChartFormulaCommands, BindingTheSelectedTemplateAndUnbindingIt)
{
    ChartViewHarness h;
    CFormulaTemplManager manager;
    auto* item = new CFormulaTemplItem;
    item->m_strName = "趋势";
    manager.Templates(false).Add(item);
    CTemplBindGroup bindings;
    // The bindings keep looking names up in the harness's list and the manager's two template
    // groups, so those are declared earlier and are destroyed later.
    bindings.SetLookups(&h.list, &manager.Templates(false), &manager.Templates(true));
    SetFormulaTemplManager(&manager);
    SetTemplBindGroup(&bindings);
    // The chart is given a single tab, which makes its template the selected one for the commands
    // below.
    h.chart->SetTemplateTabs(manager.Templates(false), false);

    h.view->SendMessage(WM_COMMAND, 23210, 0);
    ASSERT_EQ(bindings.GetCount(), 1);
    EXPECT_TRUE(bindings.HasBinding(h.Shown(), 0, 0, "趋势"));
    h.view->SendMessage(WM_COMMAND, 23210, 0); // bound already: nothing more
    EXPECT_EQ(bindings.GetCount(), 1);
    h.view->SendMessage(WM_COMMAND, 23323, 0);
    EXPECT_EQ(bindings.GetCount(), 0);
    // The list is as empty as it was at the start, yet it has been changed on the way and must say
    // so.
    EXPECT_TRUE(bindings.IsModified());

    // Both global pointers refer to locals of this test and have to be cleared before those are
    // destroyed.
    SetTemplBindGroup(nullptr);
    SetFormulaTemplManager(nullptr);
}

} // namespace charttest
