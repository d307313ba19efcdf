// Frames choose their own titles, tell their kind to the views inside, keep
// the news-frame pointer and the help menu; views hand their messages to
// their logic view, refresh with one synchronous paint and stay attached to
// the shared document while their window exists.

#include "platform/gui/Menu.h"
#include "resources/StringTable.h"
#include "securities/DefaultMarkets.h"
#include "securities/SecuritiesList.h"
#include "shell/document/DocTemplates.h"
#include "shell/document/MoraineDoc.h"
#include "shell/ui/BaseChildFrame.h"
#include "shell/ui/BaseDockingFrame.h"
#include "shell/ui/BaseView.h"
#include "shell/ui/MainFrameServices.h"
#include "shell/ui/ReportAnalView.h"
#include "shell/ui/TemplateMenus.h"
#include "tests/support/gui/GuiTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// What a frame asks its content when it picks a title. The subject matters for kind 4, where 0 and
// 1 have titles of their own.
struct Content : IFrameContent {
    uint16_t kind = 0;
    int subject = -1;
    uint16_t GetChildWindowKind() const override { return kind; }
    int GetStarFieldSubject() const override { return subject; }
};

// A logic view that counts what reaches it.
struct CountingLogic : IViewLogic, IChartCycle {
    // The value 2 marks the logic as a chart: AsChart then returns the object itself, and with
    // other values null.
    uint16_t kindWord = 0;
    int draws = 0, sizes = 0, downs = 0, keys = 0, destroys = 0, options = 0, frameKind = 0;
    std::vector<int> cycles;
    uint16_t GetLogicKind() const override { return kindWord; }
    IChartCycle* AsChart() override { return kindWord == 2 ? this : nullptr; }
    void SetCycle(int cycle) override { cycles.push_back(cycle); }
    void OnDraw(CDC* dc) override { ++draws; }
    void OnInitialUpdate(int kind) override { frameKind = kind; }
    void OnOptionsChanged() override { ++options; }
    void OnDestroy() override { ++destroys; }
    void OnSize(UINT, int, int) override { ++sizes; }
    void OnLButtonDown(UINT, int, int) override { ++downs; }
    void OnKeyDown(UINT, UINT, UINT) override { ++keys; }
};

// Puts the logic in place directly. Each test declares its logic before the view, so the view is
// gone before the logic it points to.
class TestView : public CBaseView {
public:
    explicit TestView(CountingLogic* logic) { m_pLogicView = logic; }
};

// Stands in for the main frame. It records which security is shown and returns its own chart, so a
// cycle set after showing a security ends up in chart.cycles.
struct MainFrameLog : IMainFrameServices {
    CountingLogic chart;
    std::vector<CSecurities*> shown;
    std::vector<CWnd*> activatedViews;
    IChartCycle* ShowSecurityInChart(CSecurities* s, int, int, const std::string&, int) override
    {
        shown.push_back(s);
        return &chart;
    }
    void OnChildFrameActivated(CWnd*, CWnd* view) override { activatedViews.push_back(view); }
};

class FrameAndViewTest : public ::testing::Test {
protected:
    // The frames and views need a parent with a real window, so the host is created before each
    // test and the test stops if that fails.
    void SetUp() override
    {
        guitest::EnsureQApplication();
        ASSERT_TRUE(host.Create("host", WS_POPUP | WS_VISIBLE, CRect(0, 0, 400, 300), nullptr));
    }
    // The services pointer is global and some tests aim it at a local MainFrameLog, so it must not
    // be carried over into the next test.
    void TearDown() override { SetMainFrameServices(nullptr); }
    template <typename Frame>
    void CreateFrame(Frame& frame)
    {
        // Every frame is created with a title it should not keep, so a frame that merely accepted
        // the caller's text would fail the title checks.
        ASSERT_TRUE(frame.Create("调用者的标题", WS_CHILD | WS_VISIBLE, CRect(0, 0, 300, 200), &host));
    }
    CWnd host;
};

TEST_F(FrameAndViewTest, FramesShowTheTitleOfWhatTheyShow)
{
    // 63038 is the fallback: it appears for no content, for kinds 2 and 8, and for kind 4 with a
    // subject other than 0 or 1. Kind 9 is the one row where the two frames differ: the child
    // frame shows 63634 and the docking frame falls back.
    struct Case {
        int kind; // -1: no child window
        int subject;
        unsigned childTitle;
        unsigned dockingTitle;
    } cases[] = {
        {-1, -1, 63038, 63038}, {1, -1, 63037, 63037}, {2, -1, 63038, 63038}, {3, -1, 63039, 63039},
        {4, 0, 63110, 63110}, {4, 1, 63111, 63111}, {4, -1, 63038, 63038}, {4, 7, 63038, 63038},
        {5, -1, 62912, 62912}, {6, -1, 62906, 62906}, {7, -1, 63120, 63120}, {9, -1, 63634, 63038},
        {8, -1, 63038, 63038},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        Content content;
        // For the row with -1 the cast wraps to 65535, but that value is not used, because the
        // frames get a null content pointer in that round.
        content.kind = static_cast<uint16_t>(c.kind);
        content.subject = c.subject;
        CChartChildFrm child;
        CBaseDockingFrame docking;
        for (CViewFrame* f : {static_cast<CViewFrame*>(&child), static_cast<CViewFrame*>(&docking)})
            f->m_pChildWindow = c.kind < 0 ? nullptr : &content;
        CreateFrame(child);
        CreateFrame(docking);
        // A foreign title is tried by both routes, the method on the child frame and the raw
        // message on the docking frame. Neither may displace the title chosen from the content.
        child.SetWindowText("别的标题");
        docking.SendMessage(WM_SETTEXT, 0, reinterpret_cast<LPARAM>("别的标题"));
        EXPECT_EQ(child.GetWindowText(), LoadResString(c.childTitle));
        EXPECT_EQ(docking.GetWindowText(), LoadResString(c.dockingTitle));
    }

    // A star field that switches to blocks shows it at its next title update.
    Content star;
    star.kind = 4;
    star.subject = 0;
    CStarFieldFrame frame;
    frame.m_pChildWindow = &star;
    CreateFrame(frame);
    EXPECT_EQ(frame.GetWindowText(), "证券星空图");
    // Changing the content does not notify the frame. The new title appears once UpdateFrameTitle
    // asks for the subject again.
    star.subject = 1;
    frame.UpdateFrameTitle();
    EXPECT_EQ(frame.GetWindowText(), "板块星空图");
}

TEST_F(FrameAndViewTest, TheNewsFramePointerLivesWithTheFrame)
{
    EXPECT_EQ(g_pNewsFrame, nullptr);
    {
        // The inner block ends the frame's life, so the check after it sees what the destructor
        // left in the pointer.
        CNewsFrame news;
        EXPECT_EQ(g_pNewsFrame, &news);
    }
    EXPECT_EQ(g_pNewsFrame, nullptr);
}

TEST_F(FrameAndViewTest, TheDockingFrameOffersTheTipOfTheDayOnce)
{
    CBaseDockingFrame docking;
    CreateFrame(docking);
    CMenu help;
    help.CreatePopupMenu();
    // One existing entry shows where the new ones go: the tip and a separator are placed above it.
    help.AppendMenu(MF_STRING, 57664, "关于");
    CMenu withHelp;
    withHelp.CreateMenu();
    withHelp.AppendMenu(MF_POPUP, &help, "帮助(&H)");
    // WM_INITMENU arrives every time a menu is about to open, so handling it must not add the tip
    // again. Two rounds on the same menu must give the same result as one.
    for (int round = 0; round < 2; ++round)
        docking.SendMessage(WM_INITMENU, reinterpret_cast<WPARAM>(&withHelp));
    CMenu* popup = withHelp.GetSubMenu(0);
    // Three entries are the tip, the separator and the original item. A second insertion would
    // make it five.
    ASSERT_EQ(popup->GetMenuItemCount(), 3);
    EXPECT_EQ(popup->GetMenuItemID(0), ID_TIP_OF_THE_DAY);
    EXPECT_EQ(popup->GetMenuString(0, MF_BYPOSITION), "每日提示(&P)...");
    EXPECT_EQ(popup->GetMenuItemID(1), 0u); // the separator
    EXPECT_EQ(popup->GetMenuItemID(2), 57664u);

    // A menu bar without a help drop-down gets one appended. It holds the tip alone, with no
    // separator as there is nothing to separate, and the second round must find it instead of
    // adding another.
    CMenu bare;
    bare.CreateMenu();
    bare.AppendMenu(MF_STRING, 1, "文件");
    for (int round = 0; round < 2; ++round)
        docking.SendMessage(WM_INITMENU, reinterpret_cast<WPARAM>(&bare));
    ASSERT_EQ(bare.GetMenuItemCount(), 2);
    EXPECT_EQ(bare.GetMenuString(1, MF_BYPOSITION), "帮助(&H)");
    ASSERT_NE(bare.GetSubMenu(1), nullptr);
    EXPECT_EQ(bare.GetSubMenu(1)->GetMenuItemCount(), 1);
}

TEST_F(FrameAndViewTest, AViewPassesItsFrameKindAndMessagesToItsLogic)
{
    // The view derives the number from its parent window. frameKind starts at 0, which is none of
    // the expected values, so a missing OnInitialUpdate cannot pass unnoticed.
    struct Case {
        int frame; // 0 child frame, 1 docking frame, 2 any other window
        int expected;
    } cases[] = {{0, 1}, {1, 2}, {2, -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.frame);
        // Both frames are built in every round, and c.frame just picks the one that becomes the
        // parent. The host stands for a window that is neither.
        CBaseChildFrame child;
        CBaseDockingFrame docking;
        CreateFrame(child);
        CreateFrame(docking);
        CWnd* parent = c.frame == 0 ? static_cast<CWnd*>(&child) : c.frame == 1 ? static_cast<CWnd*>(&docking) : &host;
        CountingLogic logic;
        TestView view(&logic);
        ASSERT_TRUE(view.Create("", WS_CHILD | WS_VISIBLE, CRect(0, 0, 100, 100), parent));
        // Creating the window does not stand in for this step: the test calls it itself, and the
        // frame kind reaches the logic through it.
        view.OnInitialUpdate();
        EXPECT_EQ(logic.frameKind, c.expected);
        // The window is destroyed explicitly so that the count is read while the view object still
        // exists. Exactly one OnDestroy may reach the logic.
        view.DestroyWindow();
        EXPECT_EQ(logic.destroys, 1);
    }

    CountingLogic logic;
    TestView view(&logic);
    ASSERT_TRUE(view.Create("", WS_CHILD | WS_VISIBLE, CRect(0, 0, 100, 100), &host));
    guitest::SendMouse(view.GetWidget(), QEvent::MouseButtonPress, QPoint(10, 10), Qt::LeftButton, Qt::LeftButton);
    guitest::SendKey(view.GetWidget(), Qt::Key_Down);
    EXPECT_EQ(logic.downs, 1);
    EXPECT_EQ(logic.keys, 1);

    // The refresh: settings, a layout and exactly one paint at once.
    guitest::PumpFor(50);
    const int draws = logic.draws;
    const int sizes = logic.sizes;
    // No events are pumped after this call, so the additional draw has to happen before
    // SendMessage returns. A paint that was merely queued would not be counted yet.
    view.SendMessage(WM_VIEW_REFRESH);
    EXPECT_EQ(logic.options, 1);
    EXPECT_EQ(logic.sizes, sizes + 1);
    EXPECT_EQ(logic.draws, draws + 1);
}

TEST_F(FrameAndViewTest, ViewsAreAttachedToTheDocumentWhileTheirWindowExists)
{
    // The document is never handed to the view. The view finds it when its window is created, so
    // the document has to exist by then.
    CMoraineDoc doc;
    CountingLogic logic;
    TestView view(&logic);
    // Constructing the view object is not enough to attach it; the registration comes with Create.
    EXPECT_EQ(doc.Views().GetCount(), 0);
    ASSERT_TRUE(view.Create("", WS_CHILD | WS_VISIBLE, CRect(0, 0, 100, 100), &host));
    EXPECT_TRUE(doc.Views().IsRegistered(&view));
    guitest::PumpFor(20);
    const int draws = logic.draws;
    // This too must paint before it returns, as the draw count is compared without pumping events.
    doc.NotifyAllViews(false, false);
    EXPECT_EQ(logic.draws, draws + 1);
    view.DestroyWindow();
    EXPECT_EQ(doc.Views().GetCount(), 0);
    doc.NotifyAllViews(false, false);
    // The single call comes from the first notification. The second was sent after the window was
    // destroyed and must not reach the logic, although the view object is still alive.
    EXPECT_EQ(logic.options, 1);
}

TEST_F(FrameAndViewTest, ChartCommandsFindTheirChart)
{
    MainFrameLog main;
    SetMainFrameServices(&main);
    // kindWord stays 0, so AsChart returns null and the list cannot take a chart command itself.
    // It has to ask the main frame for a chart.
    CountingLogic listLogic;
    TestView list(&listLogic);
    ASSERT_TRUE(list.Create("", WS_CHILD | WS_VISIBLE, CRect(0, 0, 100, 100), &host));

    // An empty securities list: nothing happens.
    CSecuritiesList securities;
    CSecuritiesList::SetGlobal(&securities);
    list.SendMessage(WM_COMMAND, ID_SHOW_INTRADAY);
    EXPECT_TRUE(main.shown.empty());

    for (auto& def : BuildDefaultMarketDefinitions(0, 0))
        securities.AddMarket(*def);
    CSecurities* index = securities.AddSecurity("SH000001", "上证指数");
    // A second security makes the expectation below meaningful: both commands must pick the index
    // and not this one.
    securities.AddSecurity("SH600000", "浦发银行");
    list.SendMessage(WM_COMMAND, ID_SHOW_INTRADAY);
    list.SendMessage(WM_COMMAND, ID_SELECT_INDICATOR);
    EXPECT_EQ(main.shown, (std::vector<CSecurities*>{index, index}));
    // Both commands show the index in the main frame's chart, but the intraday command alone sets
    // a cycle. That is why there are two shown entries and one cycle.
    EXPECT_EQ(main.chart.cycles, std::vector<int>{1});

    // A chart view switches itself.
    CountingLogic chartLogic;
    // With kind 2 the logic offers itself as a chart. The day command sets cycle 8 on it directly,
    // and the main frame's count of shown securities stays at two.
    chartLogic.kindWord = 2;
    TestView chart(&chartLogic);
    ASSERT_TRUE(chart.Create("", WS_CHILD | WS_VISIBLE, CRect(0, 0, 100, 100), &host));
    chart.SendMessage(WM_COMMAND, ID_SHOW_DAY);
    EXPECT_EQ(chartLogic.cycles, std::vector<int>{8});
    EXPECT_EQ(main.shown.size(), 2u);
    // The global pointer refers to a local list, so it is cleared before the list is destroyed at
    // the end of the test.
    CSecuritiesList::SetGlobal(nullptr);
}

TEST_F(FrameAndViewTest, ActivatingAChildFrameSwitchesTheMenuOfItsView)
{
    MainFrameLog main;
    SetMainFrameServices(&main);
    CChartChildFrm frame;
    CreateFrame(frame);
    CountingLogic logic;
    TestView view(&logic);
    ASSERT_TRUE(view.Create("", WS_CHILD | WS_VISIBLE, CRect(0, 0, 10, 10), &frame));
    // The view was created 10 by 10. Making it the active view stretches it over the frame's whole
    // client area.
    frame.SetActiveView(&view);
    EXPECT_EQ(view.GetClientRect(), frame.GetClientRect());
    // WM_MDIACTIVATE names the window losing activation in WPARAM and the one gaining it in
    // LPARAM. The first message activates this frame, the second deactivates it, and just the
    // first may be passed on to the main frame.
    frame.SendMessage(WM_MDIACTIVATE, 0, reinterpret_cast<LPARAM>(&frame));
    frame.SendMessage(WM_MDIACTIVATE, reinterpret_cast<WPARAM>(&frame), 0);
    EXPECT_EQ(main.activatedViews, std::vector<CWnd*>{&view});
}

TEST(DocTemplateTest, PairsFindTheirTemplate)
{
    // Stand-ins for view classes of later subsystems, found by class name.
    static const CRuntimeClass chartView = {"CSecChartView", nullptr, RUNTIME_CLASS(CBaseView)};
    // The third field is the base class. This class matches no template by its own name, so the
    // search has to climb to CSecChartView to find the chart template.
    static const CRuntimeClass ownChart = {"CMyChartView", nullptr, &chartView};
    static const CRuntimeClass newsDoc = {"CNewsDoc", nullptr, RUNTIME_CLASS(CObject)};
    static const CRuntimeClass newsView = {"CNewsView", nullptr, RUNTIME_CLASS(CObject)};
    EXPECT_EQ(FindDocTemplate(RUNTIME_CLASS(CMoraineDoc), &chartView), DOCTEMPLATE_CHART);
    EXPECT_EQ(FindDocTemplate(RUNTIME_CLASS(CMoraineDoc), &ownChart), DOCTEMPLATE_CHART);
    EXPECT_EQ(FindDocTemplate(RUNTIME_CLASS(CMoraineDoc), RUNTIME_CLASS(CReportAnalView)), DOCTEMPLATE_BLOCKANALYSIS);
    EXPECT_EQ(FindDocTemplate(&newsDoc, &newsView), DOCTEMPLATE_NEWS);
    // Document and view must match as a pair: the news document with a chart view finds nothing,
    // although each of them belongs to a template.
    EXPECT_EQ(FindDocTemplate(&newsDoc, &chartView), DOCTEMPLATE_NONE);
    // The climb goes towards the bases and not down. CBaseView is the base of the chart view, but
    // that does not make it one.
    EXPECT_EQ(FindDocTemplate(RUNTIME_CLASS(CMoraineDoc), RUNTIME_CLASS(CBaseView)), DOCTEMPLATE_NONE);
    EXPECT_EQ(FindDocTemplate(nullptr, &chartView), DOCTEMPLATE_NONE);
}

TEST(TemplateMenuTest, TemplateMenusGetTheTestItemAndLoseWhatIsNotOffered)
{
    // Builds a menu bar with the given number of drop-downs. Each pair holds the zero-based
    // position of a drop-down and the command to put in it, and positions that are not named stay
    // empty.
    auto make = [](int dropDowns, std::vector<std::pair<int, UINT>> items) {
        auto menu = std::make_unique<CMenu>();
        menu->CreateMenu();
        for (int d = 0; d < dropDowns; ++d) {
            CMenu popup;
            popup.CreatePopupMenu();
            for (auto& [at, id] : items)
                if (at == d)
                    popup.AppendMenu(MF_STRING, id, "x");
            menu->AppendMenu(MF_POPUP, &popup, "d");
        }
        return menu;
    };
    // Menu 239 needs at least five drop-downs, since the test item goes into the one at index 4.
    // That one starts empty, so the count there shows exactly what was added.
    auto chart = make(8, {{6, 23320}, {2, 23244}, {7, 23012}, {5, 23469}, {5, 23471}, {5, 23470}});
    // Adjusting the same menu twice must change nothing further: one TEST item remains, and
    // removing commands that are already gone does no harm.
    AdjustTemplateMenu(239, chart.get());
    AdjustTemplateMenu(239, chart.get());
    EXPECT_EQ(chart->GetSubMenu(4)->GetMenuItemCount(), 1);
    EXPECT_EQ(chart->GetSubMenu(4)->GetMenuString(0, MF_BYPOSITION), "TEST");
    EXPECT_EQ(chart->GetSubMenu(4)->GetMenuItemID(0), ID_TEST_COMMAND);
    // GetMenuState returns -1 for a command that is nowhere in the menu, and MF_BYCOMMAND searches
    // the drop-downs as well.
    for (UINT gone : {23320u, 23244u, 23012u, 23469u, 23471u})
        EXPECT_EQ(chart->GetMenuState(gone, MF_BYCOMMAND), static_cast<UINT>(-1)) << gone;
    // 23470 lies between two removed commands and stays, so the removal goes by single commands
    // and not by a range.
    EXPECT_NE(chart->GetMenuState(23470, MF_BYCOMMAND), static_cast<UINT>(-1));

    // Menu 129 takes its test item in the drop-down at index 3 rather than 4, and loses 23429.
    auto list = make(5, {{0, 23429}, {1, 23244}});
    AdjustTemplateMenu(129, list.get());
    EXPECT_EQ(list->GetSubMenu(3)->GetMenuItemID(0), ID_TEST_COMMAND);
    EXPECT_EQ(list->GetMenuState(23429, MF_BYCOMMAND), static_cast<UINT>(-1));

    // Menu 188 loses its sole command and gets no test item, so its drop-down ends up empty.
    auto context = make(1, {{0, 23359}});
    AdjustTemplateMenu(188, context.get());
    EXPECT_EQ(context->GetSubMenu(0)->GetMenuItemCount(), 0);
}

} // namespace
