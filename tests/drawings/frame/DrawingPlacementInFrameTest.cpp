// Drawings placed with the mouse on a day chart in the real program: icons
// of both shared image lists from the symbol picker, the label every
// labelled kind shows while it is dragged out, and the range marks of a
// regression line being placed.

#include "acquisition/DataProcessManager.h"
#include "acquisition/DriverDataDispatch.h"
#include "app/TerminalSession.h"
#include "chartcore/axes/TimeCoordinateAxis.h"
#include "chartcore/panes/IndicatorRegion.h"
#include "chartwindows/ui/ChartLogicView.h"
#include "chartwindows/ui/MainChartWnd.h"
#include "chartwindows/ui/SecChartView.h"
#include "drawings/PaintObject.h"
#include "drawings/PaintObjectKinds.h"
#include "drawings/SymbolPickerGrid.h"
#include "drawings/ui/DrawingPanelWiring.h"
#include "drawings/ui/SpecialCharDlg.h"
#include "drawings/ui/SpecialIconDlg.h"
#include "foundation/profile/SettingIds.h"
#include "foundation/profile/UserInfoManager.h"
#include "foundation/util/ui/DrawUtil.h"
#include "platform/gui/ImageList.h"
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
#include "tests/support/frame/DriverDelivery.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <unistd.h>

namespace {

// Starts the whole program in a temporary home, opens the day chart of one security and places
// drawings on it with synthetic mouse events, then checks the chart's state and the rendered
// pixels. The steps of SetUp build on one another: program, security, session, bars, chart, and
// last a wait for a steady pane, because the tests work out their mouse points from the pane's
// rectangle. Drags are split into PressAndMove and Release, so that labels and range marks can be
// examined while the button is still down.
class DrawingPlacementInFrame : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Widgets need an existing QApplication, so this comes before the program is created.
        guitest::EnsureQApplication();
        // Set before the program starts, so that a lookup of the data folder through the
        // environment ends in the test's own directory.
        setenv("XDG_DATA_HOME", m_dir.File("xdg").c_str(), 1);
        m_app = std::make_unique<CMoraineApp>(std::vector<std::string>{"--home", m_dir.File("home")});
        ASSERT_TRUE(m_app->InitInstance()) << m_app->Error();
        // Switched off before the session opens; the bars of the chart are to come from the
        // delivery further down.
        m_app->Globals().profile->Settings().SetInt(SET_AUTO_START_RECEIVER, 0);
        // The security has to be in the global list before its bars are delivered and before
        // FindSecurity looks it up for the chart.
        ASSERT_TRUE(CSecuritiesList::GetGlobal()->AddSecurity("SH600000", "浦发银行"));
        m_session = std::make_unique<CTerminalSession>(*m_app);
        ASSERT_TRUE(m_session->Open(false, false));
        m_frame = m_session->Frame();
        ASSERT_TRUE(guitest::WaitUntil([this] { return m_frame->GetWidget()->isVisible(); }));
        // A fixed size keeps the points that the tests take as fractions of the pane in comparable
        // places.
        m_frame->GetWidget()->resize(1200, 800);
        DeliverBarsFromDriver("SH600000", DRIVER_DATA_DAY, m_bars);
        CLogicWorkSpace* live = m_frame->WorkSpaces()->GetLiveWorkSpace();
        // A missing workspace also ends as a null window, so one assertion covers both.
        CLogicChildWindow* listWindow = live ? live->FindFirstOfKind(CWK_QUOTE_LIST) : nullptr;
        ASSERT_TRUE(listWindow);
        m_frame->ActivateChildWindow(listWindow);
        m_frame->ShowSecurityInChart(CSecuritiesList::GetGlobal()->FindSecurity("SH600000"), 0, 8, "", -1);
        m_chart = live->FindFirstOfKind(CWK_CHART);
        ASSERT_TRUE(m_chart);
        // View() has to be tested first, because Chart() dereferences it without a check.
        ASSERT_TRUE(guitest::WaitUntil([this] { return View() && Chart().DataList().GetCount() > 100; }));
        // The frame takes its final size after it shows: wait until the
        // pane has kept one rectangle over many rounds of events.
        CRect last;
        int steady = 0;
        ASSERT_TRUE(guitest::WaitUntil(
            [&] {
                const CRect now = PriceArea();
                // One changed rectangle sets the count back to 0, so 50 equal rounds in a row are
                // needed. The width test keeps a pane that has no real size yet from passing as
                // steady.
                steady = now == last && now.Width() > 200 ? steady + 1 : 0;
                last = now;
                return steady >= 50;
            },
            8000));
    }
    // GoogleTest calls this even when an assertion ended SetUp early, hence the null tests. The
    // session was built on the application and has to be closed and destroyed before it.
    void TearDown() override
    {
        if (m_session)
            m_session->Close();
        m_session.reset();
        if (m_app)
            m_app->ExitInstance();
        m_app.reset();
        ASSERT_EQ(chdir("/"), 0); // the profile makes the program folder the current one
    }
    // Null as long as the chart window, its frame or a view of the right class is missing. The
    // wait in SetUp counts on getting null here instead of a crash.
    CSecChartView* View() const
    {
        CViewFrame* frame = m_chart ? m_frame->FrameOf(m_chart) : nullptr;
        return frame ? dynamic_cast<CSecChartView*>(frame->GetActiveView()) : nullptr;
    }
    // Valid only once View() is not null, which SetUp has waited for.
    CMainChartWnd& Chart() const { return *View()->Logic().MainChart(); }
    // Can be null when the pane has no set of drawings attached, so the tests check it before they
    // count.
    IPaneDrawingSet* PriceDrawings() const { return Chart().KLinePane(0)->AttachedDrawings(); }
    // Returns a copy: a rectangle kept by a test does not follow a later change of the layout.
    CRect PriceArea() const { return Chart().KLinePane(0)->m_rcArea; }

    std::vector<SHisData> m_bars = drawingframe::DayBars();
    // Members are destroyed in reverse order, so the folder outlives the session and the
    // application whose home lies in it.
    TempDir m_dir;
    std::unique_ptr<CMoraineApp> m_app;
    std::unique_ptr<CTerminalSession> m_session;
    // Borrowed from the session and of no use after it is closed; the same holds for the chart
    // window below.
    CMainFrame* m_frame = nullptr;
    CLogicChildWindow* m_chart = nullptr;
};

TEST_F(DrawingPlacementInFrame, AnIconOfEachSharedImageListIsPickedAndPlacedOnTheChart)
{
    const CImageList* first = m_app->Globals().iconLists[0].Get();
    const CImageList* second = m_app->Globals().iconLists[2].Get();
    ASSERT_TRUE(first && second);
    ASSERT_GT(first->GetImageCount(), 0);
    ASSERT_GT(second->GetImageCount(), 0);
    // The two lists share one numbering without a gap, the second continuing where the first ends.
    EXPECT_EQ(SharedImageCount(), first->GetImageCount() + second->GetImageCount());

    // The picker does not block: the command returns, and the test goes on clicking in the picker
    // and in the chart by turns.
    ASSERT_TRUE(m_frame->RouteCommand(22848));
    CSpecialCharDlg* picker = GetSymbolPicker();
    ASSERT_TRUE(guitest::WaitUntil([picker] { return picker && picker->IsWindowVisible(); }));
    CSpecialIconStatic& icons = picker->IconPage()->Icons();
    const SIconGrid grid = icons.Grid();
    guitest::SaveTestImage(guitest::RenderWindow(picker), "drawings-picker-icons");

    // Numbers below n0 belong to the first list and the rest to the second. Were n0 100, icon 120
    // would be image 20 of the second list.
    const int n0 = first->GetImageCount();
    struct {
        int icon;
        const CImageList* list;
        int inList;
    } picks[] = {{5, first, 5}, {n0 + 20, second, 20}};
    // Serves three purposes: the count before a placement, the index of the drawing to come, and
    // the step that moves the next click aside.
    int placed = PriceDrawings() ? PriceDrawings()->DrawingCount() : 0;
    for (const auto& pick : picks) {
        SCOPED_TRACE(::testing::Message() << "icon " << pick.icon);
        // The icon needs a cell in the visible grid, or the click below would land on nothing.
        ASSERT_LT(pick.icon, grid.columns * grid.rows);
        const CRect cell = IconCellRect(grid, pick.icon);
        drawingframe::Click(icons.GetWidget(), QPoint(cell.CenterPoint().x, cell.CenterPoint().y));
        ASSERT_EQ(icons.Selected(), pick.icon);
        const CRect area = PriceArea();
        // Moves 60 pixels to the right for each drawing already there, so the second icon does not
        // cover the first.
        const QPoint at(area.left + area.Width() / 4 + 60 * placed, area.top + area.Height() / 5);
        drawingframe::Click(View()->GetWidget(), at);
        ASSERT_TRUE(guitest::WaitUntil([&] { return PriceDrawings() && PriceDrawings()->DrawingCount() == placed + 1; }));
        auto* symbol = dynamic_cast<CPaintObject*>(PriceDrawings()->DrawingAt(placed));
        ASSERT_TRUE(symbol);
        EXPECT_EQ(symbol->m_nKind, PAINT_SYMBOL);
        EXPECT_EQ(symbol->m_fParam[0], 0.0f);
        // The drawing keeps the joint number, n0 + 20 for the second pick, not the position within
        // its own list.
        EXPECT_EQ(symbol->m_fParam[1], static_cast<float>(pick.icon));
        ++placed;

        // The chart shows the list's own image there, pixel for pixel where it is not clear.
        View()->GetWidget()->repaint();
        const QImage shot = guitest::RenderWidget(View()->GetWidget());
        const QImage& image = pick.list->GetImage(pick.inList);
        int opaque = 0, same = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                // A translucent pixel is blended with the chart behind it and has no fixed colour
                // on the screen, so only fully opaque ones are compared.
                if (qAlpha(image.pixel(x, y)) < 255)
                    continue;
                ++opaque;
                // The image is laid with its top left corner on the first anchor. The mask removes
                // the alpha byte, which PixelRgb's value is compared without.
                same += guitest::PixelRgb(shot, symbol->m_pt[0].x + x, symbol->m_pt[0].y + y) ==
                        (image.pixel(x, y) & 0xFFFFFF);
            }
        // Without this an image with no opaque pixels would pass the next check as 0 == 0.
        EXPECT_GT(opaque, 20);
        EXPECT_EQ(same, opaque);
    }
    guitest::SaveTestImage(guitest::RenderWindow(m_frame), "drawings-icons-placed");
}

} // namespace

namespace {

// Half a drag: the press and two moves, the button still down.
void PressAndMove(QWidget* view, QPoint from, QPoint to)
{
    guitest::SendMouse(view, QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
    // A move names no button as its cause, but carries the left one as still held; without that it
    // would be a mere hover.
    guitest::SendMouse(view, QEvent::MouseMove, (from + to) / 2, Qt::NoButton, Qt::LeftButton);
    guitest::SendMouse(view, QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton);
    guitest::PumpFor(20);
}

// Finishes what PressAndMove began, normally at the point where its last move ended.
void Release(QWidget* view, QPoint at)
{
    guitest::SendMouse(view, QEvent::MouseButtonRelease, at, Qt::LeftButton);
    guitest::PumpFor(20);
}

// Whether the box holds a pixel of the colour.
bool HasColour(const QImage& shot, const CRect& box, COLORREF colour)
{
    // A COLORREF keeps red in its lowest byte while the picture's value has it highest, so the
    // bytes are rearranged: RGB(255, 153, 0) becomes 0xFF9900.
    const unsigned want = (GetRValue(colour) << 16) | (GetGValue(colour) << 8) | GetBValue(colour);
    // The right and bottom edges are left out, and parts of the box beyond the picture are
    // skipped, so the box may stick out of it.
    for (int y = box.top; y < box.bottom; ++y)
        for (int x = box.left; x < box.right; ++x)
            if (x >= 0 && y >= 0 && x < shot.width() && y < shot.height() && guitest::PixelRgb(shot, x, y) == want)
                return true;
    return false;
}

TEST_F(DrawingPlacementInFrame, EveryLabelledKindShowsItsLabelWhileItIsDraggedOut)
{
    QWidget* view = View()->GetWidget();
    const CRect area = PriceArea();
    const QPoint from(area.left + area.Width() / 4, area.top + area.Height() * 2 / 3);
    const QPoint to(area.left + area.Width() / 2 + 7, area.top + area.Height() / 3);
    // The label's numbers for the bars under the two points, as the axis places them now.
    struct SExpected {
        int n, days, bottom;
    };
    // Called only after the drag has begun, so that the axis and the pane's bottom are read in the
    // state the label was made in.
    auto expected = [this, from, to] {
        CTimeCoordinateAxis& time = Chart().TimeAxis();
        const double t1 = time.LinearPixelToValue(static_cast<float>(from.x()));
        const double t2 = time.LinearPixelToValue(static_cast<float>(to.x()));
        // The days run between the two whole bars, while n truncates the difference of the
        // fractional positions. With t1 = 10.7 and t2 = 30.2, n is 19 although the days are
        // counted from bar 10 to bar 30. The times are widened before they are subtracted.
        const int64_t seconds = static_cast<int64_t>(time.GetTimeAt(static_cast<int>(t2))) -
                                static_cast<int64_t>(time.GetTimeAt(static_cast<int>(t1)));
        return SExpected{static_cast<int>(t2 - t1), static_cast<int>(seconds / 86400),
                         static_cast<int>(PriceArea().bottom)};
    };
    // The form is also the index into the array of wanted labels below, so the two must keep the
    // same order.
    struct {
        int kind;
        int form; // 0 slope, 1 |n|, 2 |n| + 1, 3 bars and days
        bool above; // the box stands above the pointer
    } cases[] = {
        {3, 0, true},  {12, 0, true},  {21, 1, false}, {22, 1, false}, {29, 2, false},
        {37, 0, true}, {39, 0, true},  {40, 0, true},  {52, 3, false}, {61, 2, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "kind " << c.kind);
        ASSERT_TRUE(Chart().SetDrawingTool(c.kind));
        PressAndMove(view, from, to);
        // With the button down the drawing is still the chart's own and not yet filed in the pane.
        ASSERT_NE(Chart().DrawingInPlacement(), nullptr);
        const SExpected e = expected();
        // The drag runs from left to right, so n is positive and the wanted texts can leave out
        // the absolute value.
        ASSERT_GT(e.n, 5);
        const std::string label = Chart().PlacementLabel();
        const std::string want[] = {"斜率:", std::to_string(e.n), std::to_string(e.n + 1),
                                    "周期：" + std::to_string(e.n) + ", 自然日：" + std::to_string(e.days)};
        EXPECT_EQ(c.form == 0 ? label.substr(0, want[0].size()) : label, want[c.form]) << label;
        // Asked for a text of 40 by 12, the box comes out 50 by 15: 10 wider and 3 higher, with
        // its left edge 3 pixels right of the pointer.
        const CRect box = Chart().PlacementLabelBox(CSize(40, 12));
        EXPECT_EQ(box.left, to.x() + 3);
        EXPECT_EQ(box.Width(), 50);
        EXPECT_EQ(box.Height(), 15);
        // Boxes above the pointer end 3 pixels short of it: the top is y - 15. Kind 21 is tied to
        // the pane instead and sits at its bottom, 13 pixels up, whatever the pointer's height.
        // The others hang 3 pixels below the pointer.
        const int wantTop = c.above ? to.y() - 12 - 3 : (c.kind == 21 ? e.bottom - 16 + 3 : to.y() + 3);
        EXPECT_EQ(box.top, wantTop);
        // Written in the default drawing colour on the background.
        View()->GetWidget()->repaint();
        const QImage shot = guitest::RenderWidget(view);
        // The real label can be wider than the 40 pixels assumed above, so a strip of 200 by 20 is
        // searched for its ink.
        EXPECT_TRUE(HasColour(shot, CRect(to.x() + 3, wantTop, to.x() + 3 + 200, wantTop + 20), RGB(255, 153, 0)));
        if (c.kind == 52)
            guitest::SaveTestImage(guitest::RenderWindow(m_frame), "drawings-time-ruler-dragged");
        // The drag has to be finished and the tool put away before the next kind is armed, or the
        // next press would arrive in the middle of this one.
        Release(view, to);
        Chart().SetDrawingTool(0);
    }
}

} // namespace

namespace {

TEST_F(DrawingPlacementInFrame, ARegressionChannelBeingDraggedMarksItsRangeAndSitsOnItsBars)
{
    QWidget* view = View()->GetWidget();
    const CRect area = PriceArea();
    // Right to left, from the later bar to the earlier.
    const QPoint from(area.left + area.Width() * 3 / 4, area.top + area.Height() / 2);
    const QPoint to(area.left + area.Width() / 3, area.top + area.Height() / 3);
    ASSERT_TRUE(Chart().SetDrawingTool(43));
    PressAndMove(view, from, to);
    auto* placing = dynamic_cast<const CPaintObject*>(Chart().DrawingInPlacement());
    // The channel is taken from the placement, since the pane's own set does not hold it before
    // the release.
    ASSERT_TRUE(placing);
    View()->GetWidget()->repaint();
    const QImage shot = guitest::RenderWidget(view);
    guitest::SaveTestImage(guitest::RenderWindow(m_frame), "drawings-regression-dragged");

    // The anchors sit on whole bars, the ones under the press and the pointer.
    CTimeCoordinateAxis& time = Chart().TimeAxis();
    // A position inside a bar is cut to the bar's number, so 41.8 means bar 41.
    const float startBar = std::trunc(time.LinearPixelToValue(static_cast<float>(from.x())));
    const float endBar = std::trunc(time.LinearPixelToValue(static_cast<float>(to.x())));
    // Anchor 0 stays with the press even though that is the later bar; a drag from right to left
    // is not reordered while it lasts.
    EXPECT_EQ(placing->m_fBarPos[0], startBar);
    EXPECT_EQ(placing->m_fBarPos[1], endBar);
    // Two lines of the drawing's colour from the pane's top to its bottom at those bars.
    const unsigned ink = (GetRValue(placing->m_crColour) << 16) | (GetGValue(placing->m_crColour) << 8) |
                         GetBValue(placing->m_crColour);
    for (float bar : {startBar, endBar}) {
        const int x = static_cast<int>(std::lround(time.LinearValueToPixel(bar)));
        int inked = 0;
        // The outermost row at the top and at the bottom is left out, which leaves height - 2
        // rows. The check below asks for height - 3, so a single row may differ.
        for (int y = area.top + 1; y < area.bottom - 1; ++y)
            inked += guitest::PixelRgb(shot, x, y) == ink;
        EXPECT_GE(inked, area.Height() - 3) << "bar " << bar << " at x " << x;
    }
    Release(view, to);
    // The fixture starts without drawings, so the channel must be the only one.
    ASSERT_TRUE(guitest::WaitUntil([this] { return PriceDrawings() && PriceDrawings()->DrawingCount() == 1; }));
    // Filed, the channel no longer marks its range.
    View()->GetWidget()->repaint();
    const QImage after = guitest::RenderWidget(view);
    const int x = static_cast<int>(std::lround(time.LinearValueToPixel(startBar)));
    int inked = 0;
    for (int y = area.top + 1; y < area.bottom - 1; ++y)
        inked += guitest::PixelRgb(after, x, y) == ink;
    // The filed channel's own lines may still cross this column, so a few inked pixels are
    // allowed, but not a full-height mark.
    EXPECT_LT(inked, area.Height() / 2);
    guitest::SaveTestImage(guitest::RenderWindow(m_frame), "drawings-regression-placed");
}

} // namespace

namespace {

TEST_F(DrawingPlacementInFrame, CarryingTheSecondPointOfALabelledDrawingShowsItsLabelAndARegressionItsRange)
{
    QWidget* view = View()->GetWidget();
    const CRect area = PriceArea();
    const QPoint from(area.left + area.Width() / 4, area.top + area.Height() * 2 / 3);
    const QPoint to(area.left + area.Width() / 2, area.top + area.Height() / 3);
    // One kind from each group: 29 shows a label while its point is carried, 42 marks its range.
    for (int kind : {29, 42}) {
        SCOPED_TRACE(::testing::Message() << "kind " << kind);
        // Also the index at which the new drawing will be found.
        const int before = PriceDrawings() ? PriceDrawings()->DrawingCount() : 0;
        ASSERT_TRUE(Chart().SetDrawingTool(kind));
        PressAndMove(view, from, to);
        Release(view, to);
        ASSERT_TRUE(guitest::WaitUntil([&] { return PriceDrawings() && PriceDrawings()->DrawingCount() == before + 1; }));
        auto* placed = dynamic_cast<CPaintObject*>(PriceDrawings()->DrawingAt(before));
        ASSERT_TRUE(placed);
        // The placed drawing has to be the chosen one, since the next press is meant to take hold
        // of its second handle.
        ASSERT_EQ(Chart().SelectedDrawing(), placed);
        // Painting comes before the handle is read from m_pt, because it can move the anchors of a
        // fitted drawing.
        View()->GetWidget()->repaint();

        // The second handle carried 60 pixels to the right, the button still down.
        const QPoint handle(placed->m_pt[1].x, placed->m_pt[1].y);
        const QPoint carried = handle + QPoint(60, 10);
        PressAndMove(view, handle, carried);
        CTimeCoordinateAxis& time = Chart().TimeAxis();
        // The label's count is rebuilt from the first anchor and the pointer: for t1 = 20.3 and t2
        // = 45.9 the difference is cut to 25 and the label reads 26, both end bars included.
        const double t1 = time.LinearPixelToValue(static_cast<float>(placed->m_pt[0].x));
        const double t2 = time.LinearPixelToValue(static_cast<float>(carried.x()));
        View()->GetWidget()->repaint();
        const QImage shot = guitest::RenderWidget(view);
        const unsigned ink = (GetRValue(placed->m_crColour) << 16) | (GetGValue(placed->m_crColour) << 8) |
                             GetBValue(placed->m_crColour);
        // Counts the drawing's colour in one column of the picture taken above, again without the
        // outermost rows.
        auto inkedAt = [&](int x) {
            int inked = 0;
            for (int y = area.top + 1; y < area.bottom - 1; ++y)
                inked += guitest::PixelRgb(shot, x, y) == ink;
            return inked;
        };
        // Taken from the anchor after the move, so the column belongs to the bar the handle was
        // carried to.
        const int markX = static_cast<int>(std::lround(time.LinearValueToPixel(placed->m_fBarPos[1])));
        // The rectangle: its bar count; the band: no label, its range marked.
        EXPECT_EQ(Chart().PlacementLabel(), kind == 29 ? std::to_string(std::abs(static_cast<int>(t2 - t1)) + 1) : "");
        // (the handles of the chosen drawing stand on the mark)
        EXPECT_EQ(inkedAt(markX) >= area.Height() - 20, kind == 42) << "mark at " << markX;
        if (kind == 42)
            guitest::SaveTestImage(guitest::RenderWindow(m_frame), "drawings-regression-handle-carried");
        // Ends the carrying before the tool is reset and the next kind begins with a press of its
        // own.
        Release(view, carried);
        Chart().SetDrawingTool(0);
    }
}

} // namespace
