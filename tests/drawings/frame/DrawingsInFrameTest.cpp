// The user's drawings in the real program: a line.dat holding a trend line,
// a text and a five-wave line of SH600000's day chart is in the user folder
// when the program starts; the chart shows them (a picture is saved), a
// click on the trend line chooses it, "删除画线" deletes it, and after the
// program ends line.dat holds the other two.

#include "acquisition/DataProcessManager.h"
#include "acquisition/DriverDataDispatch.h"
#include "app/TerminalSession.h"
#include "chartcore/panes/IndicatorRegion.h"
#include "chartwindows/ChartContextMenu.h"
#include "chartwindows/ui/ChartLogicView.h"
#include "chartwindows/ui/MainChartWnd.h"
#include "chartwindows/ui/SecChartView.h"
#include "drawings/ChartPaintObj.h"
#include "drawings/PaintObjList.h"
#include "drawings/PaintObject.h"
#include "drawings/PaintObjectKinds.h"
#include "drawings/RegressionFit.h"
#include "controls/ui/ColorPicker.h"
#include "drawings/ui/PaintObjExImDlg.h"
#include "drawings/ui/PaintObjSetDlg.h"
#include "alerts/AlertCondition.h"
#include "alerts/AlertSys.h"
#include "controls/ui/ShowTextDlg.h"
#include "platform/gui/FileDialog.h"
#include "foundation/profile/SettingIds.h"
#include "foundation/profile/UserInfoManager.h"
#include "foundation/util/SettingMirror.h"
#include "platform/core/MessageBox.h"
#include "securities/SecuritiesList.h"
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

#include <QAbstractButton>
#include <QAction>
#include <QTimer>
#include <QColorDialog>
#include <QPlainTextEdit>
#include <QApplication>
#include <QPushButton>
#include <QTabWidget>
#include <QToolBar>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <unistd.h>

namespace {

// Runs the whole program on a home folder whose line.dat already holds three drawings, and works
// on them through command numbers, mouse events and dialogs answered by the tests. SetUp writes
// the file before the session opens, so the chart shows its contents from the start. New drawings
// go to the end of the pane's set, so the tests count on from three and look for a new one at the
// last index. Where the stored result matters, Stop ends the program first, and a separate list
// with its own small market reads the file.
void Anchor(CPaintObject* o, int i, const std::vector<SHisData>& bars, int bar, float value)
{
    o->m_fBarPos[i] = static_cast<float>(bar);
    // The bar is used as an index without a check and has to lie within the vector. No screen
    // point is set here; the tests read m_pt only once the chart has shown the drawing.
    o->m_dwTime[i] = bars[bar].time;
    o->m_fValue[i] = value;
}

// The three drawings on the chart's last bars, written by the program's own
// writer for a market that knows the code.
void WriteLineDat(const std::string& path, const std::vector<SHisData>& bars)
{
    // Declared before the list and so destroyed after it, as the chart entry is made from a
    // security of this market.
    marketgen::CTestMarket market;
    CPaintObjList list;
    // The security's code and the 8 must agree with what SetUp passes when it opens the chart;
    // otherwise these drawings would belong to another one.
    CChartPaintObj* chart = list.AddChart(market.Add("SH600000", "浦发银行"), 8, "MAIN");
    const int n = static_cast<int>(bars.size());
    auto* trend = new CPaintObject(PAINT_TREND);
    // Positions are counted back from the last bar. The earliest used is n - 60 and the latest n -
    // 5, so the series needs at least 60 bars.
    Anchor(trend, 0, bars, n - 60, bars[n - 60].low);
    Anchor(trend, 1, bars, n - 20, bars[n - 20].high);
    auto* text = new CPaintObject(PAINT_TEXT);
    text->m_strText = "主力建仓\r\n注意风险";
    Anchor(text, 0, bars, n - 50, bars[n - 50].high * 1.02f);
    Anchor(text, 1, bars, n - 40, bars[n - 50].high);
    auto* wave = new CPaintObject(PAINT_FIVE_WAVES);
    wave->m_extra[0] = 1;
    // Six anchors, six bars apart, take a low and a high by turns, which makes the zigzag. The
    // last, i = 5, lands on bar n - 5 and on its high.
    for (int i = 0; i < 6; ++i)
        Anchor(wave, i, bars, n - 35 + 6 * i, i % 2 ? bars[n - 35 + 6 * i].high : bars[n - 35 + 6 * i].low);
    chart->m_arrObjects = {trend, text, wave};
    ASSERT_TRUE(list.SaveAsPath(path));
}

// A program started afresh for each test, with the drawings on disk before its session opens. A
// test may end the program early with Stop; TearDown then finds nothing left to close.
class DrawingsInFrame : public ::testing::Test {
protected:
    void SetUp() override
    {
        guitest::EnsureQApplication();
        setenv("XDG_DATA_HOME", m_dir.File("xdg").c_str(), 1);
        m_app = std::make_unique<CMoraineApp>(std::vector<std::string>{"--home", m_dir.File("home")});
        ASSERT_TRUE(m_app->InitInstance()) << m_app->Error();
        // Set before the session opens; the bars shown are the ones delivered below.
        m_app->Globals().profile->Settings().SetInt(SET_AUTO_START_RECEIVER, 0);
        // The user folder is known only after InitInstance, and the file has to be there before
        // the session opens its chart. That leaves this as the place to write it.
        m_lineDat = m_app->Globals().profile->m_strUserFolder + "line.dat";
        WriteLineDat(m_lineDat, m_bars);
        ASSERT_TRUE(CSecuritiesList::GetGlobal()->AddSecurity("SH600000", "浦发银行"));
        m_session = std::make_unique<CTerminalSession>(*m_app);
        ASSERT_TRUE(m_session->Open(false, false));
        m_frame = m_session->Frame();
        ASSERT_TRUE(guitest::WaitUntil([this] { return m_frame->GetWidget()->isVisible(); }));
        m_frame->GetWidget()->resize(1200, 800);
        DeliverDays();
        // Looked up in the global list, so the security must have been added to it above.
        CSecurities* pufa = CSecuritiesList::GetGlobal()->FindSecurity("SH600000");
        CLogicWorkSpace* live = m_frame->WorkSpaces()->GetLiveWorkSpace();
        CLogicChildWindow* listWindow = live ? live->FindFirstOfKind(CWK_QUOTE_LIST) : nullptr;
        ASSERT_TRUE(listWindow);
        m_frame->ActivateChildWindow(listWindow);
        m_frame->ShowSecurityInChart(pufa, 0, 8, "", -1);
        m_chart = live->FindFirstOfKind(CWK_CHART);
        ASSERT_TRUE(m_chart);
        // The order in the condition matters: Chart() would dereference a null view.
        ASSERT_TRUE(guitest::WaitUntil([this] { return View() && Chart().DataList().GetCount() > 100; }));
        // Gives the chart time to paint, so that the drawings have screen points when a test reads
        // m_pt.
        guitest::PumpFor(200);
    }
    // A test that has already called Stop comes through here a second time.
    void TearDown() override
    {
        Stop();
        ASSERT_EQ(chdir("/"), 0); // the profile makes the program folder the current one
    }
    // Closes the session before the application it was built on. Both pointers are reset, so a
    // second call does nothing. Afterwards the frame, the chart window and pointers to drawings
    // are no longer usable, and View() and Chart() must not be called.
    void Stop()
    {
        if (m_session)
            m_session->Close();
        m_session.reset();
        if (m_app)
            m_app->ExitInstance();
        m_app.reset();
    }
    void DeliverDays()
    {
        DeliverBarsFromDriver("SH600000", DRIVER_DATA_DAY, m_bars);
    }
    // Null while the chart has no frame or its active view is of another class, which the wait in
    // SetUp depends on.
    CSecChartView* View() const
    {
        CViewFrame* frame = m_chart ? m_frame->FrameOf(m_chart) : nullptr;
        return frame ? dynamic_cast<CSecChartView*>(frame->GetActiveView()) : nullptr;
    }
    CMainChartWnd& Chart() const { return *View()->Logic().MainChart(); }
    // Null, not an empty set, after the last drawing of the pane has been deleted.
    IPaneDrawingSet* PriceDrawings() const { return Chart().KLinePane(0)->AttachedDrawings(); }

    std::vector<SHisData> m_bars = drawingframe::DayBars();
    // Declared before the application and the session, so the folder is destroyed after them.
    TempDir m_dir;
    std::unique_ptr<CMoraineApp> m_app;
    std::unique_ptr<CTerminalSession> m_session;
    // Points into the session, like the chart window below, and is not owned here.
    CMainFrame* m_frame = nullptr;
    CLogicChildWindow* m_chart = nullptr;
    // Kept as a string of its own, because the tests still need the path after the profile is
    // gone.
    std::string m_lineDat;
};

TEST_F(DrawingsInFrame, StoredDrawingsShowAndTheChosenOneIsDeletedByItsCommand)
{
    ASSERT_NE(PriceDrawings(), nullptr);
    ASSERT_EQ(PriceDrawings()->DrawingCount(), 3);
    // Index 0 is the trend line because WriteLineDat stores it first.
    auto* trend = static_cast<CPaintObject*>(PriceDrawings()->DrawingAt(0));
    ASSERT_EQ(trend->m_nKind, PAINT_TREND);
    const CRect area = Chart().KLinePane(0)->m_rcArea;
    // The click below aims at this anchor, so it has to be on the visible part of the pane.
    ASSERT_TRUE(area.PtInRect(trend->m_pt[0])) << trend->m_pt[0].x << "," << trend->m_pt[0].y;
    guitest::SaveTestImage(guitest::RenderWindow(m_frame), "drawings-in-chart");

    // A click on the line chooses it; the right button's menu is the drawing's.
    QWidget* view = View()->GetWidget();
    const QPoint on(trend->m_pt[0].x, trend->m_pt[0].y);
    guitest::SendMouse(view, QEvent::MouseButtonPress, on, Qt::LeftButton, Qt::LeftButton);
    guitest::SendMouse(view, QEvent::MouseButtonRelease, on, Qt::LeftButton);
    guitest::PumpFor(50);
    ASSERT_EQ(Chart().SelectedDrawing(), trend);
    EXPECT_EQ(ChooseChartMenu(Chart().PointFacts(on.x(), on.y())), (SChartMenuChoice{kDrawingMenuId, kDrawingPopup}));
    guitest::SaveTestImage(guitest::RenderWindow(m_frame), "drawings-trend-chosen");

    // Catches message boxes so that the test can tell, further down, that this deletion asks no
    // question.
    ScriptedMessageBoxes boxes;
    ASSERT_TRUE(m_frame->RouteCommand(22842));
    guitest::PumpFor(50);
    EXPECT_TRUE(boxes.Texts().empty());
    ASSERT_NE(PriceDrawings(), nullptr);
    // Only the chosen line goes, and with it the selection, which would otherwise point to a
    // deleted drawing.
    EXPECT_EQ(PriceDrawings()->DrawingCount(), 2);
    EXPECT_EQ(Chart().SelectedDrawing(), nullptr);
    guitest::SaveTestImage(guitest::RenderWindow(m_frame), "drawings-trend-deleted");

    // The program has to end before its file is read. The pointer to the trend line was already
    // dead after the deletion.
    Stop();
    marketgen::CTestMarket market;
    // The reader needs a market that knows the code to connect the stored chart with its security.
    market.Add("SH600000", "浦发银行");
    CPaintObjList after;
    after.SetSecurities(&market.list);
    after.SetPath(m_lineDat);
    ASSERT_TRUE(after.Load());
    ASSERT_EQ(after.Charts().size(), 1u);
    ASSERT_EQ(after.Charts()[0]->m_arrObjects.size(), 2u);
    // The two that remain have kept their order and moved up one place.
    EXPECT_EQ(after.Charts()[0]->m_arrObjects[0]->m_nKind, PAINT_TEXT);
    EXPECT_EQ(after.Charts()[0]->m_arrObjects[1]->m_nKind, PAINT_FIVE_WAVES);
    EXPECT_EQ(after.Charts()[0]->m_arrObjects[0]->m_strText, "主力建仓\r\n注意风险");
}

TEST_F(DrawingsInFrame, DeletingAllDrawingsAsksFirstAndNoKeepsThem)
{
    ASSERT_NE(PriceDrawings(), nullptr);
    {
        // Answers the question with No. The inner block ends this script before the second one,
        // with Yes, is set up.
        ScriptedMessageBoxes boxes({IDNO});
        ASSERT_TRUE(m_frame->RouteCommand(22918));
        ASSERT_EQ(boxes.Texts().size(), 1u);
        EXPECT_EQ(boxes.Texts()[0], "确定删除该证券所有画线?");
        // Reading the count through the pointer also shows that the set is still attached after a
        // No.
        EXPECT_EQ(PriceDrawings()->DrawingCount(), 3);
    }
    ScriptedMessageBoxes boxes({IDYES});
    ASSERT_TRUE(m_frame->RouteCommand(22918));
    guitest::PumpFor(50);
    // With its last drawing gone the pane has no set at all, so callers must not expect an empty
    // one.
    EXPECT_EQ(PriceDrawings(), nullptr);
    guitest::SaveTestImage(guitest::RenderWindow(m_frame), "drawings-all-deleted");
}

// "设置颜色" on the drawing tool bar: the colour dialog opens with the colour
// new drawings take; OK with another colour makes it theirs, a dialog
// cancelled keeps it.
TEST_F(DrawingsInFrame, TheColourButtonSetsTheColourNewDrawingsTake)
{
    // Kept so that the default can be put back at the end, whatever the rounds below have set.
    const COLORREF before = GetDefaultDrawingColour();
    for (const bool accept : {false, true}) {
        QString title;
        // The command stays inside the modal dialog until it is closed, so the dialog has to be
        // answered from a timer running in its event loop.
        QTimer answer;
        answer.setInterval(50);
        QObject::connect(&answer, &QTimer::timeout, [&] {
            auto* dialog = qobject_cast<QColorDialog*>(QApplication::activeModalWidget());
            if (!dialog)
                return; // asked again until the dialog is up
            // Stopped before the rest, so that the dialog is answered only once even if events are
            // handled meanwhile.
            answer.stop();
            title = dialog->windowTitle();
            guitest::SaveTestImage(guitest::RenderWidget(dialog), "drawings-colour-dialog");
            // The colour is changed in both rounds; the cancelled one thereby shows that a choice
            // already made in the dialog is dropped.
            dialog->setCurrentColor(QColor(18, 52, 86));
            if (accept)
                dialog->accept();
            else
                dialog->reject();
        });
        answer.start();
        ASSERT_TRUE(m_frame->RouteCommand(22844));
        // Ends the timer also in the case that no dialog came up to stop it.
        answer.stop();
        EXPECT_EQ(title, QStringLiteral("预设画线颜色"));
        // The cancelled round runs first, so the old colour is still the one to compare with.
        EXPECT_EQ(GetDefaultDrawingColour(), accept ? RGB(18, 52, 86) : before) << accept;
    }
    SetDefaultDrawingColour(before);
}

// A left drag in the view, in steps, as a user's hand would make it.
void Drag(QWidget* view, QPoint from, QPoint to, Qt::KeyboardModifiers mods = Qt::NoModifier)
{
    guitest::SendMouse(view, QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton, mods);
    // The fourth step lands exactly on the end point: from x = 100 to 140 the moves go to 110,
    // 120, 130 and 140. If both points are the same nothing moves, and the tests use that as a
    // click.
    for (int step = 1; step <= 4; ++step) {
        const QPoint p = from + (to - from) * step / 4;
        guitest::SendMouse(view, QEvent::MouseMove, p, Qt::NoButton, Qt::LeftButton, mods);
        guitest::PumpFor(10);
    }
    guitest::SendMouse(view, QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton, mods);
    guitest::PumpFor(50);
}

TEST_F(DrawingsInFrame, ATrendLineIsPlacedMovedAndCopiedWithTheMouseAndKept)
{
    ASSERT_NE(PriceDrawings(), nullptr);
    ASSERT_EQ(PriceDrawings()->DrawingCount(), 3);
    QWidget* view = View()->GetWidget();
    const CRect area = Chart().KLinePane(0)->m_rcArea;
    const QPoint from(area.left + area.Width() / 5, area.top + area.Height() * 3 / 4);
    const QPoint to(area.left + area.Width() / 2, area.top + area.Height() / 3);

    // "直线" arms the trend line; the drag places it and the tool ends.
    ASSERT_TRUE(m_frame->RouteCommand(22858));
    EXPECT_EQ(Chart().CurrentDrawingTool(), PAINT_TREND);
    // The drag is written out here instead of calling Drag, so that the drawing can be examined
    // halfway.
    guitest::SendMouse(view, QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
    guitest::SendMouse(view, QEvent::MouseMove, (from + to) / 2, Qt::NoButton, Qt::LeftButton);
    guitest::PumpFor(50);
    ASSERT_NE(Chart().DrawingInPlacement(), nullptr);
    EXPECT_EQ(PriceDrawings()->DrawingCount(), 3); // not the pane's until the release
    // A find that may only match at position 0, so this asks whether the label begins with the
    // words.
    EXPECT_EQ(Chart().PlacementLabel().rfind("斜率:", 0), 0u) << Chart().PlacementLabel();
    guitest::SaveTestImage(guitest::RenderWindow(m_frame), "drawings-trend-placing");
    guitest::SendMouse(view, QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton);
    guitest::SendMouse(view, QEvent::MouseButtonRelease, to, Qt::LeftButton);
    guitest::PumpFor(50);
    ASSERT_EQ(PriceDrawings()->DrawingCount(), 4);
    EXPECT_EQ(Chart().DrawingInPlacement(), nullptr);
    EXPECT_EQ(Chart().CurrentDrawingTool(), 0);
    // The three stored drawings hold the indices 0 to 2, so the new one is at 3.
    auto* placed = static_cast<CPaintObject*>(PriceDrawings()->DrawingAt(3));
    EXPECT_EQ(placed->m_nKind, PAINT_TREND);
    EXPECT_EQ(Chart().SelectedDrawing(), placed);
    // Copied now, because the drag further down changes the object in place.
    const float placedValue = placed->m_fValue[0];
    const float placedBar = placed->m_fBarPos[0];
    EXPECT_GT(placed->m_fValue[1], placed->m_fValue[0]); // the line rises toward the later point
    guitest::SaveTestImage(guitest::RenderWindow(m_frame), "drawings-trend-placed");

    // A drag on the chosen line moves it: later bars, lower prices.
    const QPoint middle = (from + to) / 2;
    // The middle of the line is away from both end handles, so the press takes hold of the whole
    // line. Going 40 to the right means later bars, going 30 down means lower prices.
    Drag(view, middle, middle + QPoint(40, 30));
    ASSERT_EQ(PriceDrawings()->DrawingCount(), 4);
    EXPECT_GT(placed->m_fBarPos[0], placedBar);
    EXPECT_LT(placed->m_fValue[0], placedValue);
    guitest::SaveTestImage(guitest::RenderWindow(m_frame), "drawings-trend-moved");

    // A drag on the line's end moves that end alone.
    const CPoint end = placed->m_pt[1];
    // The first anchor's price is the one that must not change while the other end is carried.
    const float otherValue = placed->m_fValue[0];
    // Straight down, so the end stays on its bar and x can be compared exactly.
    Drag(view, QPoint(end.x, end.y), QPoint(end.x, end.y + 40));
    EXPECT_FLOAT_EQ(placed->m_fValue[0], otherValue);
    EXPECT_EQ(placed->m_pt[1].y, end.y + 40);
    EXPECT_EQ(placed->m_pt[1].x, end.x);

    // With Ctrl held the drag leaves the line and files a copy.
    const QPoint movedMiddle((placed->m_pt[0].x + placed->m_pt[1].x) / 2, (placed->m_pt[0].y + placed->m_pt[1].y) / 2);
    // The modifier goes with the press, the moves and the release alike. The copy lies 60 pixels
    // higher on the same bars, so its price is greater and its bar position equal.
    Drag(view, movedMiddle, movedMiddle + QPoint(0, -60), Qt::ControlModifier);
    ASSERT_EQ(PriceDrawings()->DrawingCount(), 5);
    auto* copy = static_cast<CPaintObject*>(PriceDrawings()->DrawingAt(4));
    EXPECT_EQ(copy->m_nKind, PAINT_TREND);
    EXPECT_GT(copy->m_fValue[0], placed->m_fValue[0]);
    EXPECT_FLOAT_EQ(copy->m_fBarPos[0], placed->m_fBarPos[0]);
    guitest::SaveTestImage(guitest::RenderWindow(m_frame), "drawings-trend-copied");

    // The placed line must be destroyed only after the comparisons above, which still read it. The
    // file then holds the three old drawings, the placed line and the copy, in that order.
    Stop();
    marketgen::CTestMarket market;
    market.Add("SH600000", "浦发银行");
    CPaintObjList after;
    after.SetSecurities(&market.list);
    after.SetPath(m_lineDat);
    ASSERT_TRUE(after.Load());
    ASSERT_EQ(after.Charts().size(), 1u);
    ASSERT_EQ(after.Charts()[0]->m_arrObjects.size(), 5u);
    EXPECT_EQ(after.Charts()[0]->m_arrObjects[3]->m_nKind, PAINT_TREND);
    EXPECT_EQ(after.Charts()[0]->m_arrObjects[4]->m_nKind, PAINT_TREND);
}

TEST_F(DrawingsInFrame, AClickPlacesNoLineButAHorizontalLineAndTheToolStaysOnlyWithKeepDrawing)
{
    QWidget* view = View()->GetWidget();
    const CRect area = Chart().KLinePane(0)->m_rcArea;
    const QPoint at(area.left + area.Width() / 3, area.top + area.Height() / 2);
    // The drawings column is the total after the click, not an increase: the two segment rows
    // leave it at the three stored ones, and the horizontal line makes four.
    struct Case {
        unsigned tool;
        bool keep;
        int drawings, armedAfter;
    } cases[] = {
        {22849, false, 3, 0},             // "线段": a click is no line
        {22849, true, 3, PAINT_SEGMENT},  // with "连续画线" the tool stays
        {22851, false, 4, 0},             // "水平线": placed by the click
    };
    for (const Case& c : cases) {
        // The command flips the mode, so it is sent only if the mode differs from the wanted one.
        // It is switched on for the second row and off again for the third.
        if ((GetMirrorSetting(SET_KEEP_DRAWING_MODE) != 0) != c.keep)
            ASSERT_TRUE(m_frame->RouteCommand(22909));
        ASSERT_TRUE(m_frame->RouteCommand(c.tool));
        // Start and end are the same point, which makes this a click.
        Drag(view, at, at);
        EXPECT_EQ(PriceDrawings()->DrawingCount(), c.drawings) << c.tool;
        EXPECT_EQ(Chart().DrawingInPlacement(), nullptr);
        EXPECT_EQ(Chart().CurrentDrawingTool(), c.armedAfter) << c.tool;
        // A tool kept armed by the second row would otherwise still be active when the next row
        // starts.
        ASSERT_TRUE(m_frame->RouteCommand(22831)); // "选择状态" ends placement
        EXPECT_EQ(Chart().CurrentDrawingTool(), 0);
    }
}

TEST_F(DrawingsInFrame, AToolNotBuiltYetSaysSoAndArmsNothing)
{
    ScriptedMessageBoxes boxes;
    ASSERT_TRUE(m_frame->RouteCommand(22859)); // kind 13, the parallel line, which no menu offers
    ASSERT_EQ(boxes.Texts().size(), 1u);
    // Looks for part of the message only, so the rest of its wording may change.
    EXPECT_NE(boxes.Texts()[0].find("尚未提供"), std::string::npos);
    EXPECT_EQ(Chart().CurrentDrawingTool(), 0);
}

// The wave and pattern polylines take their first leg from the drag and
// build the rest from it; the arrows stand where the click is; the
// triangle and the parallelogram take a third point with a click.
TEST_F(DrawingsInFrame, PolylinesArrowsAndThreePointShapesArePlacedWithTheMouse)
{
    QWidget* view = View()->GetWidget();
    const CRect area = Chart().KLinePane(0)->m_rcArea;
    const QPoint from(area.left + area.Width() / 6, area.top + area.Height() / 2);
    // The first leg is 20 pixels wide and rises 30; the later points of the polylines are measured
    // against this width.
    const QPoint to = from + QPoint(20, -30);
    const QPoint third = from + QPoint(60, 40);
    // For the polylines the anchors are more than the two the mouse gives; the drawing adds the
    // others itself.
    struct Case {
        unsigned tool;
        int kind;
        int anchors;
        bool click;      // placed by a click at from
        bool thirdPoint; // a click at third after the drag
    } cases[] = {
        {22854, 8, 4, false, false},  {22855, PAINT_FIVE_WAVES, 6, false, false}, {22856, 10, 9, false, false},
        {22861, 15, 5, false, false}, {22862, 16, 7, false, false},               {22873, 27, 2, true, false},
        {22874, 28, 2, true, false},  {22853, 7, 3, false, true},                 {22876, 30, 3, false, true},
    };
    // Starts from what the pane already holds and grows by one with each row.
    int count = PriceDrawings()->DrawingCount();
    for (const Case& c : cases) {
        ASSERT_TRUE(m_frame->RouteCommand(c.tool));
        ASSERT_EQ(Chart().CurrentDrawingTool(), c.kind) << c.tool;
        // All the shapes begin at the same point. An armed tool makes the press start a new
        // drawing even where earlier ones lie.
        Drag(view, from, c.click ? from : to);
        if (c.thirdPoint)
            Drag(view, third, third);
        // Raised before the comparison, so count - 1 below is the index of the drawing just
        // placed.
        ASSERT_EQ(PriceDrawings()->DrawingCount(), ++count) << c.tool;
        auto* placed = static_cast<CPaintObject*>(PriceDrawings()->DrawingAt(count - 1));
        EXPECT_EQ(placed->m_nKind, c.kind);
        ASSERT_EQ(placed->m_nAnchorCount, c.anchors);
        EXPECT_EQ(placed->m_pt[0], CPoint(from.x(), from.y())) << c.tool;
        // The arrows have two anchors but only the first is given by the mouse, so nothing further
        // is compared.
        if (c.click)
            continue;
        // Holds for polylines and three-point shapes alike, as the drag gives their second point
        // directly.
        EXPECT_EQ(placed->m_pt[1], CPoint(to.x(), to.y())) << c.tool;
        if (c.thirdPoint)
            EXPECT_EQ(placed->m_pt[2], CPoint(third.x(), third.y())) << c.tool;
        else // each leg a step of the first's width further on
            EXPECT_EQ(placed->m_pt[c.anchors - 1].x, from.x() + 20 * (c.anchors - 1)) << c.tool;
    }
    guitest::PumpFor(50);
    guitest::SaveTestImage(guitest::RenderWindow(m_frame), "drawings-polylines-arrows-shapes");
}

TEST_F(DrawingsInFrame, MeasuringShowsTheBarsChangeAndRangeBetweenTwoClosesUntilTheRelease)
{
    QWidget* view = View()->GetWidget();
    CIndicatorRegion* price = Chart().KLinePane(0);
    CTimeCoordinateAxis& time = Chart().TimeAxis();
    const int n = Chart().DataList().GetCount();
    // Four bars apart, which is the distance the expected text names.
    const int a = n - 30, b = n - 26;
    const float closeA = Chart().DataList().BarAt(a).close, closeB = Chart().DataList().BarAt(b).close;
    // Turns a bar and a price into the pixel under them, so the pointer stands on the closes
    // themselves.
    auto at = [&](int bar, float value) {
        return QPoint(static_cast<int>(std::lround(time.LinearValueToPixel(static_cast<float>(bar)))),
                      static_cast<int>(std::lround(price->GetValueAxis()->ValueToPixel(value))));
    };
    ASSERT_TRUE(m_frame->RouteCommand(32852)); // "测量距离"
    ASSERT_TRUE(Chart().MeasureMode());
    guitest::SendMouse(view, QEvent::MouseButtonPress, at(a, closeA), Qt::LeftButton, Qt::LeftButton);
    guitest::SendMouse(view, QEvent::MouseMove, at(b, closeB), Qt::NoButton, Qt::LeftButton);
    guitest::PumpFor(50);
    // The same indices are used for the chart's list and for the delivered bars, so the two must
    // run in step. The day count is calendar time, 86400 seconds a day, and can exceed the four
    // bars.
    const int days = static_cast<int>((static_cast<int64_t>(m_bars[b].time) - m_bars[a].time) / 86400);
    const double change = static_cast<double>(closeB) - closeA;
    char expected[160];
    // The change is in price and the range in percent of the first close. A rise from 10 to 10.5
    // would read 0.50 and 5.00%. The doubled percent sign prints a single one.
    std::snprintf(expected, sizeof expected, "距离:4 (%d天), 涨跌:%.2f, 幅度:%.2f%%", days, change, change / closeA * 100);
    EXPECT_EQ(Chart().MeasureBoxText(), expected);
    guitest::SaveTestImage(guitest::RenderWindow(m_frame), "drawings-measuring");
    guitest::SendMouse(view, QEvent::MouseButtonRelease, at(b, closeB), Qt::LeftButton);
    guitest::PumpFor(50);
    // The text belongs to the drag and must be gone with the release.
    EXPECT_EQ(Chart().MeasureBoxText(), "");
    EXPECT_EQ(PriceDrawings()->DrawingCount(), 3); // measuring draws nothing that stays
}

TEST_F(DrawingsInFrame, TheQuickCommandShowsTheDrawingBarWhoseButtonsArmTheTools)
{
    // Found by its title among the tool bars of the top window, and null if there is none. It is
    // looked up anew at each use.
    auto bar = [this]() -> QToolBar* {
        for (QToolBar* b : m_frame->GetWidget()->window()->findChildren<QToolBar*>())
            if (b->windowTitle() == QString::fromUtf8("画线工具"))
                return b;
        return nullptr;
    };
    ASSERT_NE(bar(), nullptr);
    // Hidden at first, so that its appearance can only be due to the command.
    ASSERT_FALSE(bar()->isVisible());
    ASSERT_TRUE(m_frame->RouteCommand(10008));
    guitest::PumpFor(50);
    ASSERT_TRUE(bar()->isVisible());
    QAction* trend = nullptr;
    // The button is identified by its caption; triggering its action must arm the same tool as the
    // routed command does.
    for (QAction* a : bar()->actions())
        if (a->text() == QString::fromUtf8("直线"))
            trend = a;
    ASSERT_NE(trend, nullptr);
    trend->trigger();
    guitest::PumpFor(50);
    EXPECT_EQ(Chart().CurrentDrawingTool(), PAINT_TREND);
    guitest::SaveTestImage(guitest::RenderWindow(m_frame), "drawings-tool-bar");
}

TEST_F(DrawingsInFrame, RegressionChannelsAreFittedToTheClosesAndANarrowOneIsDiscarded)
{
    QWidget* view = View()->GetWidget();
    CTimeCoordinateAxis& time = Chart().TimeAxis();
    const CRect area = Chart().KLinePane(0)->m_rcArea;
    const int n = Chart().DataList().GetCount();
    // The pixel column of a bar, rounded to the nearest whole pixel.
    auto barX = [&](double bar) { return static_cast<int>(std::lround(time.LinearValueToPixel(static_cast<float>(bar)))); };
    const int y = area.top + area.Height() / 2;
    // The axis is linear here, so the distance between bars 0 and 1 holds for any neighbouring
    // pair.
    const double barWidth = time.LinearValueToPixel(1.0f) - time.LinearValueToPixel(0.0f);
    ASSERT_GT(barWidth, 2.0); // a drag within 0.9 bar needs a few pixels

    // Released within 0.9 bar of the press: discarded.
    ASSERT_TRUE(m_frame->RouteCommand(22889)); // "回归通道"
    // Six tenths of a bar, cut to whole pixels: for a bar 8 pixels wide the drag is 4 pixels long,
    // well under the limit.
    Drag(view, QPoint(barX(n - 40), y), QPoint(barX(n - 40) + static_cast<int>(barWidth * 0.6), y));
    EXPECT_EQ(PriceDrawings()->DrawingCount(), 3);

    // The channel's command appears again, since the short drag above placed nothing.
    struct Case {
        unsigned tool;
        int kind;
        const char* image;
    } cases[] = {{22889, 43, "drawings-regression-channel"}, {22890, PAINT_STDDEV_CHANNEL, "drawings-stddev-channel"}};
    for (const Case& c : cases) {
        ASSERT_TRUE(m_frame->RouteCommand(c.tool));
        // Thirty bars are spanned. The pointer's height at either end does not decide the price,
        // because the anchors are moved to the fitted line.
        Drag(view, QPoint(barX(n - 45), y), QPoint(barX(n - 15), y - 50));
        // The first row brings the three stored drawings to four, the second to five.
        ASSERT_EQ(PriceDrawings()->DrawingCount(), c.kind == 43 ? 4 : 5);
        auto* channel = static_cast<CPaintObject*>(PriceDrawings()->DrawingAt(PriceDrawings()->DrawingCount() - 1));
        EXPECT_EQ(channel->m_nKind, c.kind);
        guitest::PumpFor(50);
        guitest::SaveTestImage(guitest::RenderWindow(m_frame), c.image);
        // Painting put the anchors on the fitted line: its ends follow the closes' fit.
        std::vector<float> closes;
        // The whole series is copied, because the fit takes bar positions counted from its start.
        for (int i = 0; i < n; ++i)
            closes.push_back(Chart().DataList().BarAt(i).close);
        // Fitted between the bars the channel has kept, not the pixels of the drag, so rounding
        // during the drag does not matter.
        const SRegressionFit fit = FitCloses(closes, channel->m_fBarPos[0], channel->m_fBarPos[1]);
        ASSERT_TRUE(fit.valid);
        CCoordinateAxis* axis = Chart().KLinePane(0)->GetValueAxis();
        // The anchors are whole pixels while the axis gives fractions, hence the tolerance of one
        // pixel.
        EXPECT_NEAR(channel->m_pt[0].y, axis->ValueToPixel(static_cast<float>(fit.startValue)), 1.0);
        EXPECT_NEAR(channel->m_pt[1].y, axis->ValueToPixel(static_cast<float>(fit.endValue)), 1.0);
    }
}

// Compares the caption exactly and gives the first match. Null if the dialog has no such button,
// which the callers test before they click.
QPushButton* DialogButton(QWidget* dialog, const QString& text)
{
    for (QPushButton* b : dialog->findChildren<QPushButton*>())
        if (b->text() == text)
            return b;
    return nullptr;
}

TEST_F(DrawingsInFrame, AnEllipseATimeRulerAndASpiralArePlacedRecolouredAndExported)
{
    QWidget* view = View()->GetWidget();
    const CRect area = Chart().KLinePane(0)->m_rcArea;
    // A point given as fractions of the pane, measured from its top left corner.
    auto at = [&](double fx, double fy) {
        return QPoint(area.left + static_cast<int>(area.Width() * fx), area.top + static_cast<int>(area.Height() * fy));
    };
    // The ellipse comes last on purpose for what follows: the drawing placed last is the chosen
    // one, and the settings command works on it.
    struct {
        unsigned tool;
        int kind;
        QPoint from, to;
    } placing[] = {
        {22898, PAINT_TIME_RULER, at(0.62, 0.25), at(0.85, 0.55)}, // "时间尺"
        {22865, PAINT_SPIRAL, at(0.25, 0.5), at(0.25, 0.5) + QPoint(12, 0)}, // "对数螺旋线"
        {22877, 31, at(0.45, 0.15), at(0.55, 0.35)}, // "椭圆"
    };
    ScriptedMessageBoxes boxes;
    for (const auto& p : placing) {
        ASSERT_TRUE(m_frame->RouteCommand(p.tool));
        ASSERT_EQ(Chart().CurrentDrawingTool(), p.kind) << p.tool;
        Drag(view, p.from, p.to);
        // The row's index is found from its address, which works because p is a reference into the
        // array. The totals asked for are 4, 5 and 6.
        ASSERT_EQ(PriceDrawings()->DrawingCount(), 4 + static_cast<int>(&p - placing)) << p.tool;
    }
    EXPECT_TRUE(boxes.Texts().empty());
    // Three stored drawings, the ruler and the spiral come before it, which makes its index 5.
    auto* ellipse = static_cast<CPaintObject*>(PriceDrawings()->DrawingAt(5));
    ASSERT_EQ(ellipse->m_nKind, 31);
    EXPECT_EQ(Chart().SelectedDrawing(), ellipse);
    guitest::SaveTestImage(guitest::RenderWindow(m_frame), "drawings-ellipse-ruler-spiral");

    // "设置画线": the ellipse's settings; a new colour and OK.
    const COLORREF chosen = RGB(0, 160, 255);
    QStringList tabs;
    QString caption;
    // Set up before the command is routed, since the command does not return until the dialog is
    // closed. The locals captured by reference are therefore still alive when this runs.
    guitest::WhenDialogOpens([&](QWidget* dialog) {
        caption = dialog->windowTitle();
        if (auto* tab = dialog->findChild<QTabWidget*>())
            for (int i = 0; i < tab->count(); ++i)
                tabs << tab->tabText(i);
        // Null if some other dialog opened; the colour is then not set and the checks below fail
        // instead of the program crashing.
        auto* dlg = dynamic_cast<CPaintObjSetDlg*>(CWnd::FromHandle(dialog));
        if (dlg && dlg->ColourPicker())
            dlg->ColourPicker()->ApplyColour(chosen);
        guitest::PumpFor(20);
        guitest::SaveTestImage(guitest::RenderWidget(dialog), "drawings-settings-dialog");
        // Closing the dialog is what lets the routed command return.
        if (QPushButton* ok = DialogButton(dialog, QStringLiteral("确定")))
            ok->click();
    });
    ASSERT_TRUE(m_frame->RouteCommand(22921));
    guitest::PumpFor(50);
    EXPECT_EQ(caption.toStdString(), "画线设置-椭圆");
    EXPECT_EQ(tabs, (QStringList{"线型", "定位点"}));
    // The pointer taken before is still good: the dialog changes the drawing in place and does not
    // replace it.
    EXPECT_EQ(ellipse->m_crColour, chosen);
    // Makes sure that no dialog is left open to swallow the input of the next steps.
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    guitest::SaveTestImage(guitest::RenderWindow(m_frame), "drawings-ellipse-recoloured");

    // "导出画线": the chart's set ticked; the file written where the user says.
    ScriptedFileDialogs files;
    // The answer is laid down in advance, because the file dialog appears while the command is
    // running.
    files.Answer(m_dir.File("exported.lne"));
    // Stays -1 if no tree was found, which tells that case apart from a tree with nothing ticked.
    int ticked = -1;
    guitest::WhenDialogOpens([&](QWidget* dialog) {
        if (auto* tree = dialog->findChild<QTreeWidget*>()) {
            QTreeWidgetItem* root = tree->topLevelItem(0);
            ticked = 0;
            // The condition tests root as well, so a tree without a first entry counts as zero
            // ticks.
            for (int i = 0; root && i < root->childCount(); ++i)
                ticked += root->child(i)->checkState(0) == Qt::Checked ? 1 : 0;
            if (root && root->childCount() > 0)
                tree->setCurrentItem(root->child(0));
        }
        guitest::PumpFor(20);
        guitest::SaveTestImage(guitest::RenderWidget(dialog), "drawings-export-dialog");
        if (QPushButton* ok = DialogButton(dialog, QStringLiteral("确定")))
            ok->click();
    });
    ASSERT_TRUE(m_frame->RouteCommand(22915));
    guitest::PumpFor(50);
    EXPECT_EQ(ticked, 1);
    ASSERT_EQ(files.Shown().size(), 1u);
    EXPECT_NE(files.Shown()[0].initialPath.find("SH600000-浦发银行-日线-MAIN"), std::string::npos);
    // back() on an empty vector is undefined, so this has to stop the test first.
    ASSERT_FALSE(boxes.Texts().empty());
    EXPECT_EQ(boxes.Texts().back(), "导出画线文件成功");
    marketgen::CTestMarket market;
    market.Add("SH600000", "浦发银行");
    CPaintObjList exported;
    exported.SetSecurities(&market.list);
    // Read while the program is still running; the export is a file of its own and does not depend
    // on the program's end.
    ASSERT_TRUE(exported.ReadUserFile(m_dir.File("exported.lne")));
    ASSERT_EQ(exported.Charts().size(), 1u);
    // The whole set of the chart is exported, the three stored drawings and the three new ones.
    // The ellipse is again at 5 and carries the new colour.
    ASSERT_EQ(exported.Charts()[0]->m_arrObjects.size(), 6u);
    EXPECT_EQ(exported.Charts()[0]->m_arrObjects[5]->m_crColour, chosen);
}

TEST_F(DrawingsInFrame, AThreePointParabolaTakesItsThirdPointWithAClickAfterTheDrag)
{
    QWidget* view = View()->GetWidget();
    const CRect area = Chart().KLinePane(0)->m_rcArea;
    // The three points go from left to right, so the bar positions checked at the end must
    // increase.
    const QPoint a(area.left + area.Width() / 5, area.top + area.Height() * 2 / 3);
    const QPoint b(area.left + area.Width() * 2 / 5, area.top + area.Height() / 4);
    const QPoint c(area.left + area.Width() * 3 / 5, area.top + area.Height() * 3 / 5);
    ASSERT_TRUE(m_frame->RouteCommand(22882)); // "三点曲线"
    Drag(view, a, b);
    // the first two points stand; the drawing waits for the third
    ASSERT_NE(Chart().DrawingInPlacement(), nullptr);
    // A drawing waiting for its third point is not counted among the pane's.
    EXPECT_EQ(PriceDrawings()->DrawingCount(), 3);
    // No button is held: between the drag and the last click the open point follows a plain hover.
    guitest::SendMouse(view, QEvent::MouseMove, c, Qt::NoButton, Qt::NoButton);
    guitest::PumpFor(30);
    guitest::SaveTestImage(guitest::RenderWindow(m_frame), "drawings-parabola-third-point");
    // A drag without distance is the click that fixes the third point and files the drawing.
    Drag(view, c, c);
    EXPECT_EQ(Chart().DrawingInPlacement(), nullptr);
    ASSERT_EQ(PriceDrawings()->DrawingCount(), 4);
    auto* parabola = static_cast<CPaintObject*>(PriceDrawings()->DrawingAt(3));
    EXPECT_EQ(parabola->m_nKind, 36);
    EXPECT_LT(parabola->m_fBarPos[0], parabola->m_fBarPos[1]);
    EXPECT_LT(parabola->m_fBarPos[1], parabola->m_fBarPos[2]);
    // The second point is a quarter of the way down the pane and the third three fifths, so the
    // second has the higher price.
    EXPECT_GT(parabola->m_fValue[1], parabola->m_fValue[2]);
    guitest::SaveTestImage(guitest::RenderWindow(m_frame), "drawings-parabola-placed");
}

// 恢复默认 (and 打开画线) replace the drawing list, whose drawings being
// placed go with it: the parabola waiting for its third point is let go by
// the chart first, and the mouse moving on reaches no freed drawing.
TEST_F(DrawingsInFrame, RestoringTheDefaultDrawingsDuringAThreePointPlacementEndsThePlacement)
{
    QWidget* view = View()->GetWidget();
    const CRect area = Chart().KLinePane(0)->m_rcArea;
    const QPoint a(area.left + area.Width() / 5, area.top + area.Height() * 2 / 3);
    const QPoint b(area.left + area.Width() * 2 / 5, area.top + area.Height() / 4);
    const QPoint c(area.left + area.Width() * 3 / 5, area.top + area.Height() * 3 / 5);
    ASSERT_TRUE(m_frame->RouteCommand(22882)); // "三点曲线"
    // The release does not finish this kind, so the chart keeps a pointer to the unfinished
    // drawing. That is the state the test needs.
    Drag(view, a, b);
    ASSERT_NE(Chart().DrawingInPlacement(), nullptr) << "waiting for the third point";
    {
        // Catches any message box of the command, which would otherwise wait for a user.
        ScriptedMessageBoxes boxes;
        ASSERT_TRUE(m_frame->RouteCommand(22916)); // "恢复默认"
    }
    EXPECT_EQ(Chart().DrawingInPlacement(), nullptr) << "the chart let the drawing go before it was freed";
    // A hover is what moves the open third point, so these moves would reach the old drawing if
    // the chart still held it.
    guitest::SendMouse(view, QEvent::MouseMove, c, Qt::NoButton, Qt::NoButton);
    guitest::SendMouse(view, QEvent::MouseMove, (b + c) / 2, Qt::NoButton, Qt::NoButton);
    EXPECT_EQ(Chart().DrawingInPlacement(), nullptr);
    guitest::SaveTestImage(guitest::RenderWindow(m_frame), "drawings-default-restored-mid-placement");
}

// The top-level window whose caption begins so, or null.
QWidget* ShownWindow(const QString& captionStart)
{
    // Hidden windows are passed over, so one that exists but is not on the screen does not count.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && w->windowTitle().startsWith(captionStart))
            return w;
    return nullptr;
}

TEST_F(DrawingsInFrame, ATextAPitchforkAndTheLevelToolsArePlacedAndATrendLineGetsItsAlert)
{
    QWidget* view = View()->GetWidget();
    const CRect area = Chart().KLinePane(0)->m_rcArea;
    // Fractions of the pane again, so the positions below can be read as places on the chart.
    auto at = [&area](double fx, double fy) {
        return QPoint(area.left + static_cast<int>(area.Width() * fx), area.top + static_cast<int>(area.Height() * fy));
    };

    // "趋势线预警" from the chosen line's menu makes its condition in the monitor.
    auto* trend = static_cast<CPaintObject*>(PriceDrawings()->DrawingAt(0));
    ASSERT_EQ(trend->m_nKind, PAINT_TREND);
    const QPoint on(trend->m_pt[0].x, trend->m_pt[0].y);
    guitest::SendMouse(view, QEvent::MouseButtonPress, on, Qt::LeftButton, Qt::LeftButton);
    guitest::SendMouse(view, QEvent::MouseButtonRelease, on, Qt::LeftButton);
    guitest::PumpFor(50);
    ASSERT_EQ(Chart().SelectedDrawing(), trend);
    EXPECT_EQ(ChooseChartMenu(Chart().PointFacts(on.x(), on.y())), (SChartMenuChoice{kDrawingMenuId, kDrawingPopup}));
    // Lives until the end of the test and collects the messages: none after the first command,
    // exactly one after the second.
    ScriptedMessageBoxes boxes;
    ASSERT_TRUE(m_frame->RouteCommand(22930));
    guitest::PumpFor(50);
    EXPECT_TRUE(boxes.Texts().empty());
    // The drawing carries its alert as a switch of its own, besides the condition in the monitor.
    EXPECT_EQ(trend->m_fParam[0], 1.0f);
    CAlertSys& alerts = *m_app->Globals().alerts.Get();
    const CAlertCondition* condition = nullptr;
    // The search runs to the end, so if there were several conditions of this kind the last would
    // be taken.
    for (int i = 0; i < alerts.GetCount(); ++i)
        if (alerts.GetCondition(i)->m_wKind == ALERT_KIND_TREND_LINE)
            condition = alerts.GetCondition(i);
    ASSERT_NE(condition, nullptr);
    EXPECT_EQ(condition->m_strName, "趋势线-(浦发银行:日线)");
    ASSERT_TRUE(m_frame->RouteCommand(22930)); // a second time: told, nothing made
    guitest::PumpFor(50);
    EXPECT_EQ(boxes.Texts(), std::vector<std::string>{"趋势线预警已经加入预警列表"});
    ASSERT_TRUE(m_frame->RouteCommand(32881)); // "预警系统"
    guitest::PumpFor(100);
    QWidget* monitor = ShownWindow(QStringLiteral("预警 - "));
    ASSERT_NE(monitor, nullptr);
    auto* rows = monitor->findChild<QTreeWidget*>();
    ASSERT_NE(rows, nullptr);
    // Checked before the first row is read, as topLevelItem gives null beyond the end.
    ASSERT_GE(rows->topLevelItemCount(), 1);
    EXPECT_EQ(rows->topLevelItem(0)->text(0), QStringLiteral("趋势线-(浦发银行:日线)"));
    guitest::SaveTestImage(guitest::RenderWidget(monitor), "drawings-trend-line-alert-monitor");
    monitor->close();
    guitest::PumpFor(50);
    // Leaves no drawing chosen, so the presses that follow do not start out with the trend line
    // selected.
    Chart().ClearDrawingSelection();

    // "文字": the press asks for the words; OK places them there.
    ASSERT_TRUE(m_frame->RouteCommand(22847));
    // Prepared before the press, because the press opens the dialog and does not come back until
    // it is closed.
    guitest::WhenDialogOpens([](QWidget* dialog) {
        auto* dlg = dynamic_cast<CShowTextDlg*>(CWnd::FromHandlePermanent(dialog));
        ASSERT_NE(dlg, nullptr);
        EXPECT_EQ(dialog->windowTitle(), QStringLiteral("请输入文字"));
        qobject_cast<QPlainTextEdit*>(dlg->GetDlgItemWidget(IDC_SHOWTEXT_EDIT))->setPlainText("压力位");
        qobject_cast<QAbstractButton*>(dlg->GetDlgItemWidget(IDOK))->click();
    });
    const QPoint textAt = at(0.08, 0.12);
    guitest::SendMouse(view, QEvent::MouseButtonPress, textAt, Qt::LeftButton, Qt::LeftButton);
    // Comes after the dialog has gone; the text must stay where the press was.
    guitest::SendMouse(view, QEvent::MouseButtonRelease, textAt, Qt::LeftButton);
    guitest::PumpFor(50);
    ASSERT_EQ(PriceDrawings()->DrawingCount(), 4);
    auto* text = static_cast<CPaintObject*>(PriceDrawings()->DrawingAt(3));
    EXPECT_EQ(text->m_nKind, PAINT_TEXT);
    EXPECT_EQ(text->m_strText, "压力位");
    EXPECT_EQ(text->m_pt[0], CPoint(textAt.x(), textAt.y()));
    EXPECT_EQ(Chart().CurrentDrawingTool(), 0);

    // "安德鲁音叉线": a drag places two points, a click the third.
    ASSERT_TRUE(m_frame->RouteCommand(22895));
    // Gives the first two points and leaves the pitchfork waiting, as the next line checks.
    Drag(view, at(0.10, 0.55), at(0.25, 0.30));
    ASSERT_NE(Chart().DrawingInPlacement(), nullptr);
    // Moves the open third point without a button, straight below the second one.
    guitest::SendMouse(view, QEvent::MouseMove, at(0.25, 0.80), Qt::NoButton, Qt::NoButton);
    guitest::PumpFor(30);
    guitest::SaveTestImage(guitest::RenderWindow(m_frame), "drawings-pitchfork-third-point");
    Drag(view, at(0.25, 0.80), at(0.25, 0.80));
    EXPECT_EQ(Chart().DrawingInPlacement(), nullptr);
    ASSERT_EQ(PriceDrawings()->DrawingCount(), 5);
    auto* fork = static_cast<CPaintObject*>(PriceDrawings()->DrawingAt(4));
    EXPECT_EQ(fork->m_nKind, 49);
    EXPECT_LT(fork->m_fBarPos[0], fork->m_fBarPos[1]);
    // The second point is 0.30 down the pane and the third 0.80, so the second has the higher
    // price.
    EXPECT_GT(fork->m_fValue[1], fork->m_fValue[2]);

    // A rising channel, a golden section, a Gann fan and a box line by a drag each.
    const struct {
        // The last entry runs from right to left and downward, which the checks on the box line
        // below need.
        UINT command;
        int kind;
        double x0, y0, x1, y1;
    } drags[] = {
        {22891, 45, 0.35, 0.70, 0.55, 0.55},
        {22870, PAINT_GOLDEN, 0.30, 0.90, 0.45, 0.20},
        {22883, 37, 0.05, 0.95, 0.20, 0.75},
        {22907, PAINT_BOX_LINE, 0.60, 0.50, 0.50, 0.60},
    };
    for (const auto& d : drags) {
        SCOPED_TRACE(d.kind);
        ASSERT_TRUE(m_frame->RouteCommand(d.command));
        // Read anew in each round, so it is also the index of the drawing about to be placed.
        const int before = PriceDrawings()->DrawingCount();
        Drag(view, at(d.x0, d.y0), at(d.x1, d.y1));
        ASSERT_EQ(PriceDrawings()->DrawingCount(), before + 1);
        EXPECT_EQ(static_cast<CPaintObject*>(PriceDrawings()->DrawingAt(before))->m_nKind, d.kind);
    }
    auto* box = static_cast<CPaintObject*>(PriceDrawings()->DrawingAt(PriceDrawings()->DrawingCount() - 1));
    EXPECT_EQ(box->m_strText.rfind("周期:", 0), 0u) << box->m_strText;
    EXPECT_LT(box->m_fBarPos[0], box->m_fBarPos[1]); // dragged right to left, ordered
    // The drag began at the later bar and the higher price. Swapping the two points whole would
    // put the lower price first; the earlier bar together with the higher price shows that bars
    // and prices are ordered separately.
    EXPECT_GT(box->m_fValue[0], box->m_fValue[1]);
    // Copied before Stop, since the object goes with the program.
    const float boxWeighted = box->m_fParam[0];
    Chart().ClearDrawingSelection();
    Chart().Invalidate();
    guitest::PumpFor(50);
    guitest::SaveTestImage(guitest::RenderWindow(m_frame), "drawings-text-pitchfork-levels-placed");

    Stop();
    marketgen::CTestMarket market;
    market.Add("SH600000", "浦发银行");
    CPaintObjList after;
    after.SetSecurities(&market.list);
    after.SetPath(m_lineDat);
    ASSERT_TRUE(after.Load());
    ASSERT_EQ(after.Charts().size(), 1u);
    const auto& stored = after.Charts()[0]->m_arrObjects;
    // Three stored drawings, the text, the pitchfork and the four drags make nine, filed in the
    // order of placement, so the box line is at 8.
    ASSERT_EQ(stored.size(), 9u);
    EXPECT_EQ(stored[0]->m_fParam[0], 1.0f); // the trend line keeps its alert switch
    EXPECT_EQ(stored[3]->m_strText, "压力位");
    EXPECT_EQ(stored[4]->m_nKind, 49);
    EXPECT_EQ(stored[4]->m_nAnchorCount, 3);
    EXPECT_EQ(stored[8]->m_nKind, PAINT_BOX_LINE);
    // its text is not in the file; the figures' lines are
    EXPECT_FLOAT_EQ(stored[8]->m_fParam[0], boxWeighted);
}

} // namespace
