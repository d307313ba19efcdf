// The management panel in the real program: "管理面板" (32795) opens it at
// the frame's left edge and closes it again; a picture of each of its five
// tabs is saved; ShowTab(3) opens the closed panel on "资讯"; HideAll and
// ShowAll keep its docked place. A double click on a drawing set of the
// "画线" tab opens that set's chart, and "符号" (22848) shows the symbol
// picker, whose chosen character the next click places on the chart.

#include "acquisition/DataProcessManager.h"
#include "acquisition/DriverDataDispatch.h"
#include "app/TerminalSession.h"
#include "chartcore/panes/IndicatorRegion.h"
#include "chartwindows/ui/ChartLogicView.h"
#include "chartwindows/ui/MainChartWnd.h"
#include "chartwindows/ui/SecChartView.h"
#include "drawings/ChartPaintObj.h"
#include "drawings/PaintObjList.h"
#include "drawings/PaintObject.h"
#include "drawings/PaintObjectKinds.h"
#include "drawings/SpecialCharTable.h"
#include "drawings/ui/DrawingPanelWiring.h"
#include "drawings/ui/PaintObjTreeCtrl.h"
#include "drawings/ui/SpecialCharDlg.h"
#include "drawings/ui/SpecialWordDlg.h"
#include "foundation/profile/SettingIds.h"
#include "foundation/profile/UserInfoManager.h"
#include "platform/uikit/DockingPaneManager.h"
#include "securities/SecuritiesList.h"
#include "shell/mainframe/CenterPanel.h"
#include "shell/mainframe/MainFrame.h"
#include "shell/startup/GlobalObjectTable.h"
#include "shell/startup/MoraineApp.h"
#include "shell/ui/ViewFrame.h"
#include "shell/workspace/ChildWindowKinds.h"
#include "shell/workspace/LogicChildWindow.h"
#include "shell/workspace/LogicWorkSpace.h"
#include "shell/workspace/WorkSpaceManager.h"
#include "tests/support/TempDir.h"
#include "tests/drawings/frame/FrameTestInput.h"
#include "tests/support/gui/GuiTestSupport.h"
#include "tests/support/marketgen/MarketGen.h"
#include "tests/support/marketgen/TestMarket.h"
#include "tests/support/frame/DriverDelivery.h"

#include <QDockWidget>
#include <QMainWindow>
#include <QTabWidget>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <unistd.h>

namespace {

// Starts the whole program for each test, works it through routed commands and real mouse events,
// and reads the result back from the panel, the chart and the profile. The fixture puts a drawing
// file in the user folder before the session opens and delivers day bars once the frame is
// visible, so a chart opened later has both its drawings and its data. One test follows the
// panel's shown state, its dock area and its stored setting; the other follows a drawing set from
// the tree to its chart and then a character from the picker to the pane.
std::vector<SHisData> PanelDayBars()
{
    marketgen::SDayHistoryOptions options;
    options.firstDay = marketgen::ChinaDay(2009, 3, 2);
    options.tradingDays = 300;
    options.exRightsChance = 0;
    return marketgen::MakeDayHistory(5, options).bars;
}

// line.dat with one segment on SH600000's day chart.
void WritePanelLineDat(const std::string& path, const std::vector<SHisData>& bars)
{
    // Declared before the list, so it is destroyed after it: the list's set was created with a
    // security that this market handed out.
    marketgen::CTestMarket market;
    CPaintObjList list;
    CChartPaintObj* set = list.AddChart(market.Add("SH600000", "浦发银行"), 8, "MAIN");
    auto* segment = new CPaintObject(PAINT_SEGMENT);
    const int n = static_cast<int>(bars.size());
    for (int i = 0; i < 2; ++i) {
        // With the fixture's 300 bars the two ends fall on bars 260 and 285. The sum needs at
        // least 40 bars, or the first index would be negative.
        const int bar = n - 40 + 25 * i;
        // Index, time and value of an end all come from the same bar, so the three fields agree
        // with each other.
        segment->m_fBarPos[i] = static_cast<float>(bar);
        segment->m_dwTime[i] = bars[static_cast<size_t>(bar)].time;
        segment->m_fValue[i] = bars[static_cast<size_t>(bar)].close;
    }
    set->m_arrObjects = {segment};
    // gtest allows ASSERT macros only in functions that return void, which is why this helper
    // reports through the assertion and not through a result.
    ASSERT_TRUE(list.SaveAsPath(path));
}

// Qt reports the second press of a double click as MouseButtonDblClick, not as another
// MouseButtonPress, hence the four events in this order. Unlike the shared Click it adds no
// pumping of its own; the caller waits for the outcome.
void DoubleClick(QWidget* w, QPoint at)
{
    guitest::SendMouse(w, QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton);
    guitest::SendMouse(w, QEvent::MouseButtonRelease, at, Qt::LeftButton);
    guitest::SendMouse(w, QEvent::MouseButtonDblClick, at, Qt::LeftButton, Qt::LeftButton);
    guitest::SendMouse(w, QEvent::MouseButtonRelease, at, Qt::LeftButton);
}

// Owns one running program per test. The session is built on the app and the frame pointer is
// borrowed from the session, so setting up goes app, session, frame and taking down goes the other
// way.
class ManagementPanelInFrame : public ::testing::Test {
protected:
    void SetUp() override
    {
        guitest::EnsureQApplication();
        // Has to be set before the app is constructed, so that user data goes below the temporary
        // folder. The last argument 1 replaces a value already in the environment, including the
        // one left by the previous test.
        setenv("XDG_DATA_HOME", m_dir.File("xdg").c_str(), 1);
        m_app = std::make_unique<CMoraineApp>(std::vector<std::string>{"--home", m_dir.File("home")});
        ASSERT_TRUE(m_app->InitInstance()) << m_app->Error();
        m_app->Globals().profile->Settings().SetInt(SET_AUTO_START_RECEIVER, 0);
        // Written before the session opens the frame: the first test relies on the panel being
        // closed until its first command.
        m_app->Globals().profile->Settings().SetInt(SET_OPEN_MANAGER_PANEL, 0);
        // The folder is known only after InitInstance has set up the profile, and the file must
        // exist before the session opens, because the drawing tree is expected to list its set.
        WritePanelLineDat(m_app->Globals().profile->m_strUserFolder + "line.dat", m_bars);
        // The file was written against a market of its own. The program's global list needs the
        // same code, or the stored set would have no security to refer to here.
        ASSERT_TRUE(CSecuritiesList::GetGlobal()->AddSecurity("SH600000", "浦发银行"));
        m_session = std::make_unique<CTerminalSession>(*m_app);
        ASSERT_TRUE(m_session->Open(false, false));
        m_frame = m_session->Frame();
        ASSERT_TRUE(guitest::WaitUntil([this] { return m_frame->GetWidget()->isVisible(); }));
        m_frame->GetWidget()->resize(1200, 800);
        // The same bars that anchor the stored segment are delivered, so the times in line.dat
        // match bars of the chart.
        DeliverBarsFromDriver("SH600000", DRIVER_DATA_DAY, m_bars);
        guitest::PumpFor(100);
    }
    // gtest calls this even when an ASSERT in SetUp stopped early, so either pointer may still be
    // null.
    void TearDown() override
    {
        if (m_session)
            m_session->Close();
        // Gone before the app exits, since the session was built on the app.
        m_session.reset();
        if (m_app)
            m_app->ExitInstance();
        m_app.reset();
        ASSERT_EQ(chdir("/"), 0); // the profile makes the program folder the current one
    }
    // Dereferences the global pointer without a check, so it may be used only while the session
    // has a panel; the first test asserts that before its first use.
    CCenterPanel& Panel() const { return *GetCenterPanel(); }
    // The static cast holds only because the frame's widget is a QMainWindow. Qt answers
    // NoDockWidgetArea for a dock that was never added to it.
    Qt::DockWidgetArea PanelArea() const
    {
        auto* main = static_cast<QMainWindow*>(m_frame->GetWidget());
        return main->dockWidgetArea(Panel().Pane()->Widget());
    }
    int PanelSetting() const { return m_app->Globals().profile->Settings().GetInt(SET_OPEN_MANAGER_PANEL); }
    // Goes from the live workspace to its first chart child, to that child's view frame and to the
    // active view. A missing link gives null, so it can be polled before a chart exists.
    CSecChartView* ChartView() const
    {
        CLogicWorkSpace* live = m_frame->WorkSpaces()->GetLiveWorkSpace();
        CLogicChildWindow* chart = live ? live->FindFirstOfKind(CWK_CHART) : nullptr;
        CViewFrame* frame = chart ? m_frame->FrameOf(chart) : nullptr;
        return frame ? dynamic_cast<CSecChartView*>(frame->GetActiveView()) : nullptr;
    }

    std::vector<SHisData> m_bars = PanelDayBars();
    TempDir m_dir;
    std::unique_ptr<CMoraineApp> m_app;
    std::unique_ptr<CTerminalSession> m_session;
    CMainFrame* m_frame = nullptr;
};

} // namespace

// Checks after each step both what is visible and the stored setting: 1 when the panel was opened
// by command or by ShowTab, 0 when the command closed it.
TEST_F(ManagementPanelInFrame, TheCommandTogglesThePanelAtTheLeftWithItsFiveTabs)
{
    ASSERT_NE(GetCenterPanel(), nullptr);
    EXPECT_FALSE(Panel().IsShown());
    ASSERT_TRUE(m_frame->RouteCommand(32795));
    guitest::PumpFor(100);
    ASSERT_TRUE(Panel().IsShown());
    EXPECT_EQ(PanelSetting(), 1);
    EXPECT_EQ(PanelArea(), Qt::LeftDockWidgetArea);
    EXPECT_EQ(Panel().Pane()->GetTitle(), "管理面板");
    QTabWidget* tabs = Panel().Tab()->Tabs();
    ASSERT_EQ(tabs->count(), 5);
    std::vector<std::string> captions;
    for (int i = 0; i < tabs->count(); ++i)
        captions.push_back(tabs->tabText(i).toStdString());
    EXPECT_EQ(captions, (std::vector<std::string>{"公式", "板块", "画线", "资讯", "工具"}));
    EXPECT_EQ(Panel().Tab()->GetCurSel(), 0);
    EXPECT_TRUE(dynamic_cast<CPaintObjTreeCtrl*>(Panel().Tree(CENTER_TAB_DRAWINGS)));
    for (int i = 0; i < tabs->count(); ++i) {
        Panel().Tab()->SetCurSel(i);
        // Gives the page just selected time to lay out and paint before its picture is taken; the
        // files end in tab0 to tab4.
        guitest::PumpFor(60);
        guitest::SaveTestImage(guitest::RenderWindow(m_frame), "management-panel-tab" + std::to_string(i));
    }

    ASSERT_TRUE(m_frame->RouteCommand(32795));
    guitest::PumpFor(50);
    EXPECT_FALSE(Panel().IsShown());
    EXPECT_EQ(PanelSetting(), 0);

    // Opened on the information tab while closed.
    Panel().ShowTab(CENTER_TAB_INFO);
    guitest::PumpFor(50);
    EXPECT_TRUE(Panel().IsShown());
    EXPECT_EQ(Panel().Tab()->GetCurSel(), CENTER_TAB_INFO);
    EXPECT_EQ(PanelSetting(), 1);

    // Closed and shown again, it stands where it was docked.
    Panel().HideAll();
    guitest::PumpFor(30);
    EXPECT_FALSE(Panel().IsShown());
    Panel().ShowAll();
    guitest::PumpFor(30);
    EXPECT_TRUE(Panel().IsShown());
    EXPECT_EQ(PanelArea(), Qt::LeftDockWidgetArea);
    EXPECT_FALSE(Panel().Pane()->IsFloating());
}

// Runs in two halves that depend on each other: the chart opened from the tree is the one that
// receives the symbol, and its stored segment is the first of the two drawings counted at the end.
TEST_F(ManagementPanelInFrame, ADrawingSetOpensItsChartAndAPickedSymbolIsPlacedByTheNextClick)
{
    ASSERT_TRUE(m_frame->RouteCommand(32795));
    Panel().Tab()->SetCurSel(CENTER_TAB_DRAWINGS);
    guitest::PumpFor(100);
    auto* tree = dynamic_cast<CPaintObjTreeCtrl*>(Panel().Tree(CENTER_TAB_DRAWINGS));
    ASSERT_TRUE(tree);
    ASSERT_EQ(tree->Root()->childCount(), 1);
    HTREEITEM set = tree->Root()->child(0);
    EXPECT_EQ(tree->GetItemText(set), "SH600000-浦发银行-日线-MAIN");
    // No chart may be open yet, otherwise the one found below would not prove that the double
    // click opened it.
    ASSERT_EQ(ChartView(), nullptr);

    QTreeWidget* items = tree->GetTree();
    // visualItemRect is in viewport coordinates, and the viewport is the widget that receives an
    // item view's mouse events.
    DoubleClick(items->viewport(), items->visualItemRect(set).center());
    // The chart and its bars arrive while events are processed. The null test comes first, so
    // polling is harmless until the view exists; more than 100 of the 300 bars count as loaded.
    ASSERT_TRUE(guitest::WaitUntil([this] {
        return ChartView() && ChartView()->Logic().MainChart()->DataList().GetCount() > 100;
    }));
    CMainChartWnd& chart = *ChartView()->Logic().MainChart();
    EXPECT_EQ(chart.GetSecurity()->GetFullCode(), "SH600000");
    EXPECT_EQ(chart.GetRegionCycle(), 8);
    guitest::PumpFor(200);
    ASSERT_NE(chart.KLinePane(0)->AttachedDrawings(), nullptr);
    EXPECT_EQ(chart.KLinePane(0)->AttachedDrawings()->DrawingCount(), 1);
    guitest::SaveTestImage(guitest::RenderWindow(m_frame), "management-panel-set-opened");

    // "符号" shows the picker; a star from its character page goes where the user clicks.
    ASSERT_TRUE(m_frame->RouteCommand(22848));
    guitest::PumpFor(100);
    CSpecialCharDlg* picker = GetSymbolPicker();
    ASSERT_TRUE(picker && picker->IsWindowVisible());
    ASSERT_TRUE(picker->Tabs().SelectTabWindow(1));
    guitest::PumpFor(30);
    const auto& table = SpecialCharTable();
    // The star is looked up by its text, so the test does not depend on its place in the table.
    const auto star = std::find_if(table.begin(), table.end(), [](const SSpecialChar& c) { return c.text == "★"; });
    ASSERT_NE(star, table.end());
    const int index = static_cast<int>(star - table.begin());
    CSpecialStatic& characters = picker->WordPage()->Characters();
    const SCharGrid grid = characters.Grid();
    const int perPage = kCharColumns * grid.visibleRows;
    // ScrollTo takes a page, not a row. If there were 10 columns and 4 visible rows, index 57
    // would be on page 57 / 40 = 1 as cell 17, that is column 7, row 1.
    characters.ScrollTo(index / perPage);
    const int cell = index % perPage;
    drawingframe::Click(characters.GetWidget(),
          QPoint((cell % kCharColumns) * grid.cell + grid.cell / 2, (cell / kCharColumns) * grid.cell + grid.cell / 2));
    ASSERT_EQ(characters.Selected(), index);
    guitest::SaveTestImage(guitest::RenderWindow(picker), "management-panel-picker");

    const CRect area = chart.KLinePane(0)->m_rcArea;
    // A third across and a quarter down the pane, in coordinates of the chart view's widget, so
    // the same point can be compared with the symbol's anchor below.
    const QPoint at(area.left + area.Width() / 3, area.top + area.Height() / 4);
    drawingframe::Click(ChartView()->GetWidget(), at);
    guitest::PumpFor(100);
    IPaneDrawingSet* drawings = chart.KLinePane(0)->AttachedDrawings();
    ASSERT_NE(drawings, nullptr);
    ASSERT_EQ(drawings->DrawingCount(), 2);
    // The segment from line.dat is drawing 0; the new symbol is appended behind it.
    auto* symbol = dynamic_cast<CPaintObject*>(drawings->DrawingAt(1));
    ASSERT_TRUE(symbol);
    EXPECT_EQ(symbol->m_nKind, PAINT_SYMBOL);
    EXPECT_EQ(symbol->m_fParam[0], 1.0f);
    EXPECT_EQ(symbol->m_strText, "★");
    EXPECT_EQ(symbol->m_pt[0], CPoint(at.x(), at.y()));
    EXPECT_FALSE(picker->HasSelection()); // cleared, the picker stays for the next one
    EXPECT_TRUE(picker->IsWindowVisible());
    guitest::SaveTestImage(guitest::RenderWindow(m_frame), "management-panel-symbol-placed");
}
