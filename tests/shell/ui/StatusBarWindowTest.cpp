// The status bar window: its panes from a quote fixture (a picture for a
// person to look at), the radar pane, the pane menu, double-clicks, rotation
// and the settings written when it goes.

#include "acquisition/RadarDataProcess.h"
#include "foundation/ini/RadarParam.h"
#include "foundation/profile/SettingsManager.h"
#include "platform/core/File.h"
#include "platform/gui/Menu.h"
#include "platform/gui/TextMetrics.h"
#include "securities/DefaultMarkets.h"
#include "securities/SecMarket.h"
#include "securities/Securities.h"
#include "securities/SecuritiesList.h"
#include "shell/document/MoraineDoc.h"
#include "shell/ui/MainFrameServices.h"
#include "shell/ui/QVStatusBar.h"
#include "shell/scheme/ui/SchemeDrawObjects.h"
#include "shell/ui/ViewLogic.h"
#include "tests/shell/QuotedSecurities.h"
#include "tests/support/TempDir.h"
#include "tests/support/gui/GuiTestSupport.h"

#include <gtest/gtest.h>

#include <deque>
#include <vector>

namespace {

// Keeps the cycles set on the chart in call order, so a test can compare the whole sequence and
// catch a call made twice.
struct ChartLog : IChartCycle {
    std::vector<int> cycles;
    void SetCycle(int cycle) override { cycles.push_back(cycle); }
};

// Takes the main frame's place for the double-click test. ShowSecurityInChart hands back a real
// chart log instead of null, so the caller can go on to set a cycle on it. A test that registers
// one keeps it on its own stack.
struct MainFrameLog : IMainFrameServices {
    ChartLog chart;
    std::vector<CSecurities*> shown;
    int driverWindows = 0;
    IChartCycle* ShowSecurityInChart(CSecurities* s, int, int, const std::string&, int) override
    {
        shown.push_back(s);
        return &chart;
    }
    void ShowDriverWindow() override { ++driverWindows; }
};

// Each test gets fresh securities, schemes and a parent window. The bars are locals of the tests,
// so they are gone before the list, draw objects and parent they were given. Members are destroyed
// in reverse order, which takes main first and the settings after draw.
class StatusBarWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        guitest::EnsureQApplication();
        sh = Add("SH000001", "上证指数");
        sz = Add("SZ399001", "深证成指");
        Add("SZ399101", "中小板指");
        Add("SZ399006", "创业板指");
        pf = Add("SH600000", "浦发银行");
        // The figures agree with each other: 3030.55 - 3000 gives the change 30.55, and bids of
        // 45000 out of 60000 make the 75% that the picture test looks for. Shenzhen is the falling
        // counterpart, with 9876.5 - 10000 = -123.5 and 25% bids.
        Quote(sh, 3000.0f, 3030.55f, 1.2345e11f, 30.55f, 45000.0f, 15000.0f, 0xA5);
        Quote(sz, 10000.0f, 9876.5f, 9.87e10f, -123.5f, 10000.0f, 30000.0f, 0x0F);
        settings.SetSystemFolder(dir.Path() + "/");
        settings.LoadSchemes(); // no scheme.dat: the built-in schemes
        // Made only after LoadSchemes, since the draw objects are built from these settings and
        // the tests compare against their scheme colours.
        draw = std::make_unique<CSchemeDrawObjects>(settings);
        ASSERT_TRUE(main.Create("main", WS_POPUP | WS_VISIBLE, CRect(0, 0, 1024, 120), nullptr));
    }
    // The double-click test registers a frame on its stack, which no longer exists when this runs,
    // so the global pointer must be cleared before the next test.
    void TearDown() override { SetMainFrameServices(nullptr); }

    CSecurities* Add(const char* code, const char* name) { return quoted.Add(code, name); }
    // Slots: 1 previous close, 5 last, 7 amount, 30 change, 34/35 bid and ask totals, 47 directions.
    static void Quote(CSecurities* s, float prev, float last, float amount, float change, float bids, float asks,
                      int directions)
    {
        SRealData* r = s->GetRealData();
        r->Set(1, prev);
        r->Set(5, last);
        r->Set(7, amount);
        r->Set(30, change);
        r->Set(34, bids);
        r->Set(35, asks);
        // The slots hold floats. A small bit pattern such as this converts exactly, so no
        // direction bit is lost.
        r->Set(47, static_cast<float>(directions));
    }
    // Creates the bar as a child of main and gives it a width, so that its layout has pane
    // rectangles to aim at. The check is an EXPECT because a gtest ASSERT cannot be used in a
    // function that returns a value.
    std::unique_ptr<CQVStatusBar> MakeBar(const std::string& path)
    {
        auto bar = std::make_unique<CQVStatusBar>(&list, draw.get(), path);
        EXPECT_TRUE(bar->Create(&main, 59393));
        bar->MoveWindow(0, 0, 1024, 40);
        return bar;
    }

    TempDir dir;
    CQuotedSecurities quoted;
    // Refers into quoted, so it must stay declared after it.
    CSecuritiesList& list = quoted.list;
    CSecurities* sh = nullptr;
    CSecurities* sz = nullptr;
    CSecurities* pf = nullptr;
    CSettingsManager settings;
    std::unique_ptr<CSchemeDrawObjects> draw;
    CWnd main;
};

TEST_F(StatusBarWindowTest, PanesShowTheQuotesAndThePictureIsSaved)
{
    CMoraineDoc doc;
    doc.FlipQuoteHeartbeat();
    auto bar = MakeBar(dir.File("bar.dat"));
    bar->Settings().m_bSecondRow = 1;
    bar->Settings().m_nIndexPanes = 4;
    // The settings for the second row and the four index panes are changed first, then the row
    // count; the checks below read the layout that results, after the bar has also been widened to
    // 1600.
    bar->SetRowCount(2);
    bar->SetReceiveText("浦发银行");
    bar->SetPaneText(PANE_TEXT2, "欢迎使用");
    bar->MoveWindow(0, 0, 1600, 40);

    CRadarParam param;
    param.SetDefault();
    param.BuildFlagMask();
    CRadarDataProcess radar(param, nullptr);
    radar.SetRadarOn(true);
    // The radar reports straight into the bar. It is declared after the bar and so is destroyed
    // before it.
    radar.SetEventPane(bar.get());
    // The last price 10.12 is 1.2% above both the previous close and the previous snapshot, each
    // 10.00. That jump is what raises the rocket text expected below.
    pf->GetRealData()->Set(1, 10.0f);
    pf->GetRealData()->Set(5, 10.12f);
    pf->GetPrevSnapshot().Set(5, 10.0f);
    radar.ProcessChanged({pf}, 1765765800);
    EXPECT_EQ(bar->GetRadarText(), "↑浦发银行 火箭发射");
    EXPECT_EQ(bar->Settings().m_crRadar, draw->SchemeColor(9));

    const SStatusBarLayout& l = bar->Layout();
    EXPECT_EQ(l.rows, 2);
    EXPECT_TRUE(l.visible[PANE_INDEX1 + 3]);
    EXPECT_TRUE(l.visible[PANE_CLOCK]);
    EXPECT_EQ(bar->Settings().m_panes[0].market, list.FindMarket("SH"));

    const QImage img = guitest::RenderWindow(bar.get());
    guitest::SaveTestImage(img, "status_bar");
    // The bid bar of the Shanghai strength pane (75% bids) in the rising colour, left of its centre.
    const CRect strength = l.panes[PANE_STRENGTH_SH];
    // Twice the integer quarter, not half the width: a pane 103 wide has its centre 50 from the
    // left, not 51. The sampled pixel lies 5 to the left of it, inside the bid side.
    const int centre = strength.left + 2 * (strength.Width() / 4);
    // Two pixels, one above the other, must match, which shows a filled area and not a one-pixel
    // line.
    EXPECT_EQ(guitest::PixelRgb(img, centre - 5, strength.top + 4), guitest::PixelRgb(img, centre - 5, strength.top + 5));
    const COLORREF rise = draw->SchemeColor(9);
    // A COLORREF keeps red in its lowest byte, while the pixel value has red highest, so the
    // channels are put together again in that order.
    EXPECT_EQ(guitest::PixelRgb(img, centre - 5, strength.top + 4),
              (static_cast<unsigned>(GetRValue(rise)) << 16) | (GetGValue(rise) << 8) | GetBValue(rise));
}

TEST_F(StatusBarWindowTest, ThePaneMenuChangesTheShownPanesAndTheirSecurities)
{
    auto bar = MakeBar(dir.File("bar.dat"));
    // The third index pane must start hidden, or the wait below would prove nothing.
    EXPECT_FALSE(bar->Layout().visible[PANE_INDEX1 + 2]);
    std::vector<std::string> items;
    // Answers in place of a person at the popup menu: it notes each item, with a star on the
    // checked ones, and returns the command for three panes as if it had been picked.
    MenuTrackHandler previous = SetMenuTrackHandler([&](const CMenu& menu, CPoint) -> UINT {
        for (const MenuItem& it : menu.Items())
            items.push_back(it.text + ((it.flags & MF_CHECKED) ? "*" : ""));
        return ID_STATUS_SHOW3;
    });
    const CRect pane1 = bar->Layout().panes[PANE_INDEX1];
    guitest::SendMouse(bar->GetWidget(), QEvent::MouseButtonPress, QPoint(pane1.left + 5, pane1.top + 5), Qt::RightButton, Qt::RightButton);
    guitest::SendMouse(bar->GetWidget(), QEvent::MouseButtonRelease, QPoint(pane1.left + 5, pane1.top + 5), Qt::RightButton);
    // The effect of the command is waited for and not read straight after the release, so the test
    // does not depend on it being carried out within the mouse event.
    ASSERT_TRUE(guitest::WaitUntil([&] { return bar->Layout().visible[PANE_INDEX1 + 2]; }));
    SetMenuTrackHandler(previous);
    // The stars mark the state before the pick: two panes shown, and Shanghai as the market of the
    // clicked pane.
    EXPECT_EQ(items, (std::vector<std::string>{"显示2个品种*", "显示3个品种", "显示4个品种", "", "上海证券交易所*",
                                               "深圳证券交易所", "", "更换品种", "动态监控", "设置"}));
    EXPECT_EQ(bar->Settings().m_nIndexPanes, 3u);
    EXPECT_NE(bar->Settings().m_panes[2].security, nullptr);
    EXPECT_TRUE(bar->Settings().IsModified());

    // The settings go to bar.dat when the bar goes.
    bar->DestroyWindow();
    // A separate settings object reads the file, so the count of 3 can only come from what was
    // written, not from the bar's memory.
    CStatusBarSettings reread(&list);
    ASSERT_TRUE(reread.Load(dir.File("bar.dat")));
    EXPECT_EQ(reread.m_nIndexPanes, 3u);
}

TEST_F(StatusBarWindowTest, DoubleClicksOpenTheChartOrTheDriverWindow)
{
    MainFrameLog frame;
    // Registered before the click, because the bar reaches the chart and the driver window through
    // these services.
    SetMainFrameServices(&frame);
    auto bar = MakeBar("");
    const CRect pane1 = bar->Layout().panes[PANE_INDEX1];
    guitest::SendMouse(bar->GetWidget(), QEvent::MouseButtonDblClick, QPoint(pane1.left + 5, pane1.top + 5), Qt::LeftButton, Qt::LeftButton);
    // The first index pane shows the Shanghai index, so exactly that security is opened, once, and
    // its chart is set to cycle 1 once.
    EXPECT_EQ(frame.shown, std::vector<CSecurities*>{sh});
    EXPECT_EQ(frame.chart.cycles, std::vector<int>{1});

    bar->Settings().m_bSecondRow = 1;
    bar->SetRowCount(2);
    // The rectangle is read only after the change to two rows, so the click lands where the
    // receive pane now is.
    const CRect receive = bar->Layout().panes[PANE_RECEIVE];
    guitest::SendMouse(bar->GetWidget(), QEvent::MouseButtonDblClick, QPoint(receive.left + 5, receive.top + 5), Qt::LeftButton, Qt::LeftButton);
    EXPECT_EQ(frame.driverWindows, 1);
}

TEST_F(StatusBarWindowTest, ARotatingPaneStepsThroughItsList)
{
    auto bar = MakeBar("");
    // Index 1 is the second index pane, the one clicked below. Its list starts with pf, a stock
    // the pane does not get by default, so seeing pf there shows that a step was taken.
    bar->Settings().m_panes[1].rotation = {pf, sh};
    MenuTrackHandler previous = SetMenuTrackHandler([](const CMenu&, CPoint) -> UINT { return ID_STATUS_ROTATE; });
    const CRect pane2 = bar->Layout().panes[PANE_INDEX1 + 1];
    // The release alone is sent here, and it is enough to bring up the menu.
    guitest::SendMouse(bar->GetWidget(), QEvent::MouseButtonRelease, QPoint(pane2.left + 5, pane2.top + 5), Qt::RightButton);
    // The flag is waited for first, then the step itself with a longer limit, so a failure tells
    // whether the command or the rotation went wrong.
    ASSERT_TRUE(guitest::WaitUntil([&] { return bar->Settings().m_panes[1].rotationOn == 1; }));
    SetMenuTrackHandler(previous);
    EXPECT_TRUE(guitest::WaitUntil([&] { return bar->Settings().m_panes[1].security == pf; }, 5000));
}

TEST_F(StatusBarWindowTest, IndexesThatArriveAfterTheStartFillTheirPanes)
{
    CQuotedSecurities fresh; // a first start: the master list has no index yet
    fresh.Add("SH600000", "浦发银行");
    // This bar works on a list of its own, declared before it so that the list outlives the bar.
    CQVStatusBar bar(&fresh.list, draw.get(), "");
    ASSERT_TRUE(bar.Create(&main, 59393));
    ASSERT_EQ(bar.Settings().m_panes[0].security, nullptr);
    CSecurities* index = fresh.Add("SH000001", "上证指数");
    // Nothing tells the bar about the new index; it has to notice it by itself while the events
    // are pumped. The market is filled in along with the security.
    EXPECT_TRUE(guitest::WaitUntil([&] { return bar.Settings().m_panes[0].security == index; }, 10000));
    EXPECT_EQ(bar.Settings().m_panes[0].market, fresh.list.FindMarket("SH"));
}

} // namespace
