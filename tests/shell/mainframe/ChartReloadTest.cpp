// A chart window in the program's main frame, opened from the quote list as
// the list's Enter and the keyboard wizard open it: it takes the keyboard,
// asks the driver once, reloads when the data it shows arrive, but not for
// data it does not show, and follows the quotes of its security that come
// after it opened.

#include "acquisition/DataProcessManager.h"
#include "acquisition/DataRequest.h"
#include "acquisition/DriverDataDispatch.h"
#include "chartwindows/ui/ChartLogicView.h"
#include "chartwindows/ui/ChartWindowServices.h"
#include "chartwindows/ui/MainChartWnd.h"
#include "chartwindows/ui/SecChartView.h"
#include "securities/SecuritiesList.h"
#include "shell/startup/MoraineApp.h"
#include "shell/mainframe/MainFrame.h"
#include "app/TerminalSession.h"
#include "shell/ui/ViewFrame.h"
#include "shell/workspace/ChildWindowKinds.h"
#include "shell/workspace/LogicChildWindow.h"
#include "shell/workspace/LogicWorkSpace.h"
#include "shell/workspace/WorkSpaceManager.h"
#include "tests/acquisition/dispatch/DispatchFixture.h"
#include "tests/support/TempDir.h"
#include "tests/support/gui/GuiTestSupport.h"
#include "tests/support/marketgen/MarketGen.h"

#include <gtest/gtest.h>

#include <cstring>
#include <unistd.h>
#include <vector>

namespace {

std::vector<SHisData> DayBars(uint64_t seed, int days)
{
    marketgen::SDayHistoryOptions options;
    options.firstDay = marketgen::ChinaDay(2008, 6, 2);
    options.tradingDays = days;
    options.exRightsChance = 0;
    return marketgen::MakeDayHistory(seed, options).bars;
}

class ChartReloadTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        guitest::EnsureQApplication();
        setenv("XDG_DATA_HOME", m_dir.File("xdg").c_str(), 1);
        m_app = std::make_unique<CMoraineApp>(std::vector<std::string>{"--home", m_dir.File("home")});
        ASSERT_TRUE(m_app->InitInstance()) << m_app->Error();
        CSecuritiesList* list = CSecuritiesList::GetGlobal();
        m_pufa = list->AddSecurity("SH600000", "浦发银行");
        m_pingan = list->AddSecurity("SZ000001", "平安银行");
        ASSERT_TRUE(m_pufa && m_pingan);
        m_session = std::make_unique<CTerminalSession>(*m_app);
        ASSERT_TRUE(m_session->Open(false, false));
        m_frame = m_session->Frame();
        ASSERT_TRUE(guitest::WaitUntil([this] { return m_frame->GetWidget()->isVisible(); }));
        m_frame->GetWidget()->activateWindow(); // the user's window: the keys go there
        ASSERT_TRUE(guitest::WaitUntil([this] { return m_frame->GetWidget()->isActiveWindow(); }));
        // The requests the charts make, instead of the driver's.
        ChartWindowServices().requestData = [this](SDataRequest& r) { m_requests.push_back(r); };
    }

    void TearDown() override
    {
        m_session->Close();
        m_app->ExitInstance();
        ASSERT_EQ(chdir("/"), 0); // the profile makes the program folder the current one
    }

    // The chart of the quote list, showing the security, as the list's Enter opens it.
    CLogicChildWindow* OpenChartFromList(CSecurities* security)
    {
        CLogicWorkSpace* live = m_frame->WorkSpaces()->GetLiveWorkSpace();
        CLogicChildWindow* list = live ? live->FindFirstOfKind(CWK_QUOTE_LIST) : nullptr;
        if (!list)
            return nullptr;
        m_frame->ActivateChildWindow(list);
        m_frame->ShowSecurityInChart(security, 0, 8, "", -1);
        return live->FindFirstOfKind(CWK_CHART);
    }

    CSecChartView* ViewOf(CLogicChildWindow* chart) const
    {
        CViewFrame* frame = m_frame->FrameOf(chart);
        return frame ? dynamic_cast<CSecChartView*>(frame->GetActiveView()) : nullptr;
    }
    int BarsShown(CLogicChildWindow* chart) const
    {
        CSecChartView* view = ViewOf(chart);
        return view ? view->Logic().MainChart()->DataList().GetCount() : -1;
    }

    // Bars written the way the driver's deliveries are; quiet: with no
    // window told, as if they had been there all along.
    void Deliver(uint32_t kind, const std::string& code, std::vector<SHisData> bars, bool quiet = false)
    {
        DriverDataBlock block{};
        std::strncpy(block.code, code.c_str(), sizeof block.code - 1);
        block.kind = kind;
        block.count = static_cast<uint32_t>(bars.size());
        block.data = bars.empty() ? nullptr : bars.data();
        CSecuritiesList* list = CSecuritiesList::GetGlobal();
        IWorkspaceHooks* hooks = list->GetWorkspaceHooks();
        if (quiet)
            list->SetWorkspaceHooks(nullptr);
        g_pDataProcessManager->Dispatch()->OnDriverCallback(DRIVER_MSG_DATA, &block);
        list->SetWorkspaceHooks(hooks);
    }

    // One realtime batch through the driver's window message, as a driver
    // of the message kind brings it: the security's quote at 10:mm today.
    void SendQuote(CSecurities* security, int minute, float last, float volume)
    {
        const std::string full = security->GetFullCode();
        std::vector<RCV_REPORT_STRUCTEx> records = {
            dispatchtest::Report(full.substr(0, 2).c_str(), full.substr(2), security->GetName(),
                                 marketgen::ChinaTimeOf(2026, 12, 15, 10, minute), last, volume)};
        RCV_DATA head{};
        head.count = 1;
        head.records = records.data();
        g_pDataProcessManager->Dispatch()->OnDriverWindowMessage(RCV_REPORT, &head);
    }
    const SHisData& LastBar(CLogicChildWindow* chart) const
    {
        const SChartDataList& bars = ViewOf(chart)->Logic().MainChart()->DataList();
        return bars.BarAt(bars.GetCount() - 1);
    }

    TempDir m_dir;
    std::unique_ptr<CMoraineApp> m_app;
    std::unique_ptr<CTerminalSession> m_session;
    CMainFrame* m_frame = nullptr;
    CSecurities* m_pufa = nullptr;
    CSecurities* m_pingan = nullptr;
    std::vector<SDataRequest> m_requests;
};

TEST_F(ChartReloadTest, AChartOpenedFromTheListTakesTheKeyboardAndAsksOnce)
{
    CLogicChildWindow* chart = OpenChartFromList(m_pufa);
    ASSERT_NE(chart, nullptr);
    CSecChartView* view = ViewOf(chart);
    ASSERT_NE(view, nullptr);
    QWidget* focus = QApplication::focusWidget();
    EXPECT_TRUE(focus == view->GetWidget() || view->GetWidget()->isAncestorOf(focus))
        << "the keyboard stays with " << (focus ? focus->metaObject()->className() : "nothing");
    EXPECT_EQ(m_frame->GetActiveChildWindow(), chart);
    guitest::PumpFor(50);
    ASSERT_EQ(m_requests.size(), 1u) << "one opening, one request";
    EXPECT_EQ(m_requests[0].entries.at(0).code, "SH600000");
    EXPECT_EQ(m_requests[0].entries.at(0).cycle, 8);
    // Showing another security from the list asks once more, for that one.
    m_frame->ActivateChildWindow(m_frame->WorkSpaces()->GetLiveWorkSpace()->FindFirstOfKind(CWK_QUOTE_LIST));
    m_frame->ShowSecurityInChart(m_pingan, 0, 8, "", -1);
    guitest::PumpFor(50);
    ASSERT_EQ(m_requests.size(), 2u);
    EXPECT_EQ(m_requests[1].entries.at(0).code, "SZ000001");
}

TEST_F(ChartReloadTest, AnOpenChartReloadsWhenItsBarsArrive)
{
    CLogicChildWindow* chart = OpenChartFromList(m_pufa);
    ASSERT_NE(chart, nullptr);
    EXPECT_LE(BarsShown(chart), 1); // nothing stored yet: at most today's bar from the quote
    const std::vector<SHisData> bars = DayBars(3, 150);
    Deliver(DRIVER_DATA_DAY, "SH600000", bars);
    ASSERT_TRUE(guitest::WaitUntil([&] { return BarsShown(chart) >= static_cast<int>(bars.size()); }))
        << BarsShown(chart) << " bars shown of " << bars.size();
    // The range rules of a data change: the newest bar at the right edge.
    const CChartViewRange& range = ViewOf(chart)->Logic().MainChart()->Range();
    EXPECT_EQ(range.lastVisible, BarsShown(chart) - 1);
    EXPECT_EQ(range.lastIndex, BarsShown(chart) - 1);
    guitest::SaveTestImage(guitest::RenderWindow(m_frame), "mainframe-chart-after-history");
}

TEST_F(ChartReloadTest, OnlyWindowsThatShowTheChangedDataReload)
{
    // The chart shows 浦发银行's day bars. Before each delivery, more day
    // bars are put quietly under it: a reload shows them, no reload keeps
    // the count it had.
    CLogicChildWindow* chart = OpenChartFromList(m_pufa);
    ASSERT_NE(chart, nullptr);
    const struct {
        const char* what;
        uint32_t kind;
        const char* code;
        bool reloads;
    } cases[] = {
        {"another security's day bars", DRIVER_DATA_DAY, "SZ000001", false},
        {"its own 5-minute bars, on the day cycle", DRIVER_DATA_MIN5, "SH600000", false},
        {"its own 1-minute bars, on the day cycle", DRIVER_DATA_MIN1, "SH600000", false},
        {"its own day bars", DRIVER_DATA_DAY, "SH600000", true},
        {"its own ex-rights", DRIVER_DATA_EXRIGHTS_SEC, "SH600000", true},
    };
    auto minuteBars = [](int minutesPerBar) {
        return marketgen::MakeMinuteBars(4, {{930, 1130}, {1300, 1500}}, marketgen::ChinaDay(2009, 6, 3), 10.0f,
                                         minutesPerBar);
    };
    int days = 20;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const int before = BarsShown(chart);
        days += 20;
        Deliver(DRIVER_DATA_DAY, "SH600000", DayBars(5, days), true);
        if (c.kind == DRIVER_DATA_DAY)
            Deliver(c.kind, c.code, DayBars(7, days));
        else if (c.kind == DRIVER_DATA_EXRIGHTS_SEC)
            Deliver(c.kind, c.code, {}); // an empty list of ex-rights replaces the stored one
        else
            Deliver(c.kind, c.code, minuteBars(c.kind == DRIVER_DATA_MIN5 ? 5 : 1));
        guitest::PumpFor(200); // well past the moment changes collect for
        if (c.reloads)
            EXPECT_GT(BarsShown(chart), before);
        else
            EXPECT_EQ(BarsShown(chart), before);
    }
}

} // namespace

TEST_F(ChartReloadTest, AnOpenChartFollowsTheQuotesOfItsSecurity)
{
    CLogicChildWindow* chart = OpenChartFromList(m_pufa);
    ASSERT_NE(chart, nullptr);
    const std::vector<SHisData> bars = DayBars(3, 150);
    Deliver(DRIVER_DATA_DAY, "SH600000", bars);
    ASSERT_TRUE(guitest::WaitUntil([&] { return BarsShown(chart) == static_cast<int>(bars.size()); }));
    CMainChartWnd* main = ViewOf(chart)->Logic().MainChart();

    // The day's first quote adds today's bar; later ones move it.
    SendQuote(m_pufa, 0, 10.5f, 5000);
    ASSERT_EQ(BarsShown(chart), static_cast<int>(bars.size()) + 1) << "today's bar at once, with no timer";
    EXPECT_EQ(LastBar(chart).close, 10.5f);
    const SChartDataList& shown = main->DataList();
    // The user's view of the chart stays as it is while quotes come.
    const CChartViewRange before = main->Range();
    SendQuote(m_pufa, 1, 10.8f, 7000);
    EXPECT_EQ(BarsShown(chart), static_cast<int>(bars.size()) + 1);
    EXPECT_EQ(LastBar(chart).close, 10.8f);
    EXPECT_EQ(LastBar(chart).high, 10.8f);
    EXPECT_EQ(LastBar(chart).open, 10.0f);
    EXPECT_EQ(main->Range().firstVisible, before.firstVisible);
    EXPECT_EQ(main->Range().lastVisible, before.lastVisible);
    for (int i = 0; i + 1 < shown.GetCount(); ++i)
        ASSERT_EQ(shown.BarAt(i).close, bars[i].close) << "bar " << i;
    guitest::PumpFor(50);
    guitest::SaveTestImage(guitest::RenderWindow(m_frame), "mainframe-chart-after-quotes");

    // Another security's quotes leave this chart as it is.
    SendQuote(m_pingan, 2, 9.1f, 9000);
    EXPECT_EQ(LastBar(chart).close, 10.8f);

    // On the intraday page the minutes reach the chart as they come.
    ViewOf(chart)->Logic().SetCycle(1);
    guitest::PumpFor(50);
    ASSERT_TRUE(main->IsRealMode());
    auto minutesAt = [main](float price) {
        const SChartDataList& minutes = main->DataList();
        int n = 0;
        for (int i = 0; i < minutes.GetCount(); ++i)
            n += minutes.BarAt(i).close == price;
        return n;
    };
    ASSERT_EQ(minutesAt(11.0f), 0);
    SendQuote(m_pufa, 6, 11.0f, 9000);
    EXPECT_GT(minutesAt(11.0f), 0) << "the minute of 10:06 at the new price";
    guitest::PumpFor(50);
    guitest::SaveTestImage(guitest::RenderWindow(m_frame), "mainframe-intraday-after-quotes");
}
