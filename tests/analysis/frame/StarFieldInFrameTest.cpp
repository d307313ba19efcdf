// The star field window in the program's main frame: "新建星空图" opens it on
// a fresh definition, the points come from the worker, a dragged band shows
// its statistics and Esc takes it away, a band let go zooms and Esc undoes
// the zoom, a point under the pointer gives its tip and a double-click
// selects it; the pictures are saved for a person to look at.

#include "analysis/ui/StarFieldRegion.h"
#include "analysis/ui/StarFieldView.h"
#include "app/TerminalSession.h"
#include "chartwindows/LayoutCellGeometry.h"
#include "chartwindows/ui/ChartLogicView.h"
#include "chartwindows/ui/SecChartView.h"
#include "panels/ui/SheetRegionContainer.h"
#include "foundation/profile/SettingIds.h"
#include "foundation/profile/UserInfoManager.h"
#include "platform/core/MessageBox.h"
#include "securities/RealData.h"
#include "securities/SecBlock.h"
#include "securities/SecBlockManager.h"
#include "securities/Securities.h"
#include "securities/SecuritiesList.h"
#include "securities/SecurityTypes.h"
#include "shell/mainframe/MainFrame.h"
#include "shell/startup/GlobalManagers.h"
#include "shell/startup/MoraineApp.h"
#include "shell/ui/ViewFrame.h"
#include "shell/workspace/ChildWindowKinds.h"
#include "shell/workspace/LogicChildWindow.h"
#include "shell/workspace/LogicWorkSpace.h"
#include "tests/support/TempDir.h"
#include "tests/support/gui/GuiTestSupport.h"
#include "tests/support/marketgen/MarketGen.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <unistd.h>

namespace {

class StarFieldInFrameTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        guitest::EnsureQApplication();
        setenv("XDG_DATA_HOME", dir.File("xdg").c_str(), 1);
        app = std::make_unique<CMoraineApp>(std::vector<std::string>{"--home", dir.File("home")});
        ASSERT_TRUE(app->InitInstance()) << app->Error();
        app->Globals().profile->Settings().SetInt(SET_AUTO_START_RECEIVER, 0);
        securities = marketgen::PopulateSecurities(*app->Globals().securities, 7, 60);
        records.resize(securities.size());
        int i = 0;
        for (CSecurities* s : securities) {
            s->BindRealData(&records[size_t(i)]);
            // Price 5..27 across, rise -5..5 up: a scatter over the whole plot.
            s->SetRealFieldAt(REAL_LAST, 5.0f + float((i * 7) % 23));
            s->SetRealFieldAt(REAL_CHANGEPCT, float((i * 5) % 11) - 5.0f);
            s->SetRealFieldAt(int(41 - kFirstRealFieldId), float((i * 5) % 11) - 5.0f);
            ++i;
        }
        session = std::make_unique<CTerminalSession>(*app);
        ASSERT_TRUE(session->Open(true, false));
        CSecBlockManager* blocks = CSecBlockManager::GetGlobal();
        ASSERT_NE(blocks, nullptr);
        blocks->Rebuild();
        CSecBlock* shares = blocks->FindBlock("A股板块");
        ASSERT_NE(shares, nullptr);
        ASSERT_FALSE(shares->Members().empty());
        frame = session->Frame();
        frame->GetWidget()->resize(1000, 640);
        frame->ShowWindow(SW_SHOW);
        live = app->Globals().globalManagers->WorkSpaces().GetLiveWorkSpace();
        ASSERT_NE(live, nullptr);
    }
    void TearDown() override
    {
        if (session)
            session->Close();
        session.reset();
        for (CSecurities* s : securities)
            s->BindRealData(nullptr);
        if (app)
            app->ExitInstance();
        ASSERT_EQ(chdir("/"), 0);
    }

    TempDir dir;
    ScriptedMessageBoxes boxes;
    std::unique_ptr<CMoraineApp> app;
    std::unique_ptr<CTerminalSession> session;
    CMainFrame* frame = nullptr;
    CLogicWorkSpace* live = nullptr;
    std::vector<CSecurities*> securities;
    std::vector<SRealData> records;
};

TEST_F(StarFieldInFrameTest, NewStarFieldOpensTheWindowWhereTheUserZoomsAndPicksAPoint)
{
    ASSERT_TRUE(frame->RouteCommand(23371));
    CLogicChildWindow* window = live->FindFirstOfKind(CWK_STAR_FIELD);
    ASSERT_NE(window, nullptr);
    CViewFrame* child = frame->FrameOf(window);
    ASSERT_NE(child, nullptr);
    auto* view = dynamic_cast<CStarFieldView*>(child->GetActiveView());
    ASSERT_NE(view, nullptr);
    CStarFieldRegion* region = nullptr;
    ASSERT_TRUE(guitest::WaitUntil([&] { return (region = view->GetStarFieldLogic()->FindStarField()) != nullptr; }));
    ASSERT_TRUE(guitest::WaitUntil([&] { return region->ComputedRuns() > 0 && !region->IsComputing(); }, 10000));
    const size_t all = region->Definition().m_points.size();
    ASSERT_GT(all, 10u);
    EXPECT_EQ(region->Definition().GetAxisCaption(0), "最新价");
    EXPECT_FALSE(region->IsHostedInChart());
    EXPECT_TRUE(region->RefreshTimer().isActive()) << "auto refresh";
    guitest::PumpFor(200);
    guitest::SaveTestImage(guitest::RenderWidget(frame->GetWidget()), "star-field-window");

    QWidget* w = view->GetWidget();
    const SStarPlot& plot = region->Plot();
    const QPoint anchor(plot.left + (plot.right - plot.left) / 4, plot.top + (plot.bottom - plot.top) / 4);
    const QPoint end(plot.left + 3 * (plot.right - plot.left) / 4, plot.top + 3 * (plot.bottom - plot.top) / 4);
    // A band dragged and not let go: its statistics; Esc takes it away.
    guitest::SendMouse(w, QEvent::MouseButtonPress, anchor, Qt::LeftButton, Qt::LeftButton);
    guitest::SendMouse(w, QEvent::MouseMove, end, Qt::NoButton, Qt::LeftButton);
    ASSERT_TRUE(region->IsBandShown());
    EXPECT_GT(region->BandStatistics().count, 0);
    guitest::PumpFor(100);
    guitest::SaveTestImage(guitest::RenderWidget(frame->GetWidget()), "star-field-band");
    guitest::SendKey(w, Qt::Key_Escape);
    EXPECT_FALSE(region->IsBandShown());
    guitest::SendMouse(w, QEvent::MouseButtonRelease, end, Qt::LeftButton, Qt::NoButton);
    EXPECT_FALSE(region->IsZoomed()) << "a band taken away does not zoom";

    // Let go: the plot zooms to the band; Esc gives the whole range back.
    guitest::SendMouse(w, QEvent::MouseButtonPress, anchor, Qt::LeftButton, Qt::LeftButton);
    guitest::SendMouse(w, QEvent::MouseMove, end, Qt::NoButton, Qt::LeftButton);
    guitest::SendMouse(w, QEvent::MouseButtonRelease, end, Qt::LeftButton, Qt::NoButton);
    ASSERT_TRUE(region->IsZoomed());
    EXPECT_LT(region->Definition().m_points.size(), all);
    guitest::PumpFor(100);
    guitest::SaveTestImage(guitest::RenderWidget(frame->GetWidget()), "star-field-zoomed");
    const int runs = region->ComputedRuns();
    guitest::SendKey(w, Qt::Key_Escape);
    EXPECT_FALSE(region->IsZoomed());
    ASSERT_TRUE(guitest::WaitUntil([&] { return region->ComputedRuns() > runs && !region->IsComputing(); }, 10000));
    EXPECT_EQ(region->Definition().m_points.size(), all);

    // The point under the pointer gives its tip; a double-click selects it.
    const SStarPoint point = region->Definition().m_points[3];
    guitest::SendMouse(w, QEvent::MouseMove, QPoint(point.px, point.py), Qt::NoButton, Qt::NoButton);
    const int hit = HitTestStarPoints(region->Definition().m_points, point.px, point.py);
    ASSERT_GE(hit, 0);
    EXPECT_EQ(region->TipTitle(), region->Definition().m_points[size_t(hit)].security->GetName());
    EXPECT_NE(region->TipText().find("涨幅"), std::string::npos);
    guitest::SendMouse(w, QEvent::MouseButtonDblClick, QPoint(point.px, point.py), Qt::LeftButton, Qt::LeftButton);
    EXPECT_EQ(region->SelectedSecurity(), region->Definition().m_points[size_t(hit)].security);
    guitest::PumpFor(100);
    guitest::SaveTestImage(guitest::RenderWidget(frame->GetWidget()), "star-field-selected");
    EXPECT_TRUE(boxes.Texts().empty());

    // Asked again, the one window comes forward.
    ASSERT_TRUE(frame->RouteCommand(23371));
    int windows = 0;
    for (CLogicChildWindow* c : live->Children())
        windows += c->m_wKind == CWK_STAR_FIELD;
    EXPECT_EQ(windows, 1);
}

TEST_F(StarFieldInFrameTest, OpenAndDeleteWaitForTheListDialog)
{
    for (unsigned id : {23372u, 23373u}) {
        boxes.Clear();
        EXPECT_TRUE(frame->RouteCommand(id));
        ASSERT_EQ(boxes.Texts().size(), 1u);
        EXPECT_EQ(boxes.Texts()[0], "「星空图」尚未提供");
    }
}

// In a chart the star field is a side-panel region: a double-click on a
// point changes the chart to that security.
TEST_F(StarFieldInFrameTest, InAChartADoubleClickedPointChangesTheChartsSecurity)
{
    frame->ShowSecurityInChart(securities[0], 0, 8, "", -1);
    CLogicChildWindow* chart = live->FindFirstOfKind(CWK_CHART);
    ASSERT_NE(chart, nullptr);
    CSecChartView* view = nullptr;
    ASSERT_TRUE(guitest::WaitUntil([&] {
        CViewFrame* f = frame->FrameOf(chart);
        return f && (view = dynamic_cast<CSecChartView*>(f->GetActiveView())) != nullptr;
    }));
    CChartLogicView& logic = view->Logic();
    logic.SelectCell(logic.MainChart());
    logic.AddRegions(kCmdInsertRight, {CStarFieldRegion::kKind}, false);
    CStarFieldRegion* region = nullptr;
    for (CBaseChartRegion* r : logic.PageRegions())
        if (auto* container = dynamic_cast<CSheetRegionContainer*>(r))
            for (CSheetRegionBaseWnd* sheet : container->Regions())
                if (auto* star = dynamic_cast<CStarFieldRegion*>(sheet))
                    region = star;
    ASSERT_NE(region, nullptr);
    EXPECT_TRUE(region->IsHostedInChart());
    ASSERT_TRUE(guitest::WaitUntil([&] { return region->ComputedRuns() > 0 && !region->IsComputing(); }, 10000));
    guitest::PumpFor(200);
    guitest::SaveTestImage(guitest::RenderWidget(frame->GetWidget()), "star-field-in-chart");

    int other = -1;
    const auto& points = region->Definition().m_points;
    for (size_t i = 0; i < points.size() && other < 0; ++i)
        if (points[i].security != securities[0] && HitTestStarPoints(points, points[i].px, points[i].py) == int(i))
            other = int(i);
    ASSERT_GE(other, 0);
    CSecurities* picked = points[size_t(other)].security;
    guitest::SendMouse(view->GetWidget(), QEvent::MouseButtonDblClick, QPoint(points[size_t(other)].px, points[size_t(other)].py),
                       Qt::LeftButton, Qt::LeftButton);
    EXPECT_TRUE(guitest::WaitUntil([&] { return logic.GetCurrentSecurity() == picked; }));
}

} // namespace
