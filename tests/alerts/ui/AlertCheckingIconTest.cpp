// The monitor's condition rows while a pass runs: the one the pass has come
// to shows the checking picture, the others the idle one, and all are idle
// once the pass is over. The pass's calls to the GUI thread are held in a
// queue and let through one by one, as the event loop would.

#include "alerts/AlertCondition.h"
#include "alerts/AlertScheduler.h"
#include "alerts/AlertSys.h"
#include "alerts/ui/AlertConditionIcons.h"
#include "alerts/ui/AlertSecuritiesDlg.h"
#include "tests/support/gui/GuiTestSupport.h"
#include "tests/support/marketgen/TestMarket.h"

#include <QIcon>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <deque>
#include <mutex>

namespace {

class CHeldTimer : public IAlertTimer {
public:
    void Arm(int) override {}
    void Disarm() override {}
};

// The calls the pass posts to the GUI thread, in their order.
struct SHeldCalls {
    std::mutex lock;
    std::deque<std::function<void()>> calls; // under the lock
    void Post(std::function<void()> call)
    {
        std::lock_guard<std::mutex> hold(lock);
        calls.push_back(std::move(call));
    }
    bool RunNext()
    {
        std::function<void()> call;
        {
            std::lock_guard<std::mutex> hold(lock);
            if (calls.empty())
                return false;
            call = std::move(calls.front());
            calls.pop_front();
        }
        call();
        return true;
    }
};

std::vector<bool> CheckingRows(const CAlertSecuritiesDlg& monitor)
{
    std::vector<bool> rows;
    QTreeWidget* list = monitor.ConditionList();
    for (int i = 0; i < list->topLevelItemCount(); ++i) {
        const qint64 key = list->topLevelItem(i)->icon(0).cacheKey();
        EXPECT_TRUE(key == CheckingConditionIcon().cacheKey() || key == IdleConditionIcon().cacheKey()) << i;
        rows.push_back(key == CheckingConditionIcon().cacheKey());
    }
    return rows;
}

TEST(AlertMonitorChecking, TheConditionThePassHasComeToShowsTheCheckingPicture)
{
    guitest::EnsureQApplication();
    marketgen::CTestMarket market;
    CSecurities* pufa = market.Add("SH600000", "浦发银行");
    CAlertSys alerts;
    for (const char* name : {"甲价格", "乙价格", "丙价格"}) {
        auto* c = new CAlertCondition;
        c->m_wKind = ALERT_KIND_PRICE;
        c->m_strName = name;
        c->AddSecurity(pufa);
        ASSERT_GE(alerts.AddCondition(c), 0);
    }
    SHeldCalls held;
    CHeldTimer timer;
    SAlertSchedulerHooks hooks;
    hooks.postToGui = [&held](std::function<void()> call) { held.Post(std::move(call)); };
    CAlertScheduler scheduler(alerts, timer, std::move(hooks));
    SAlertMonitorServices services;
    services.alerts = &alerts;
    services.scheduler = &scheduler;
    CAlertSecuritiesDlg monitor(std::move(services));
    ASSERT_TRUE(monitor.EnsureWindow());
    ASSERT_EQ(CheckingRows(monitor), (std::vector<bool>{false, false, false}));

    scheduler.SetMonitoring(true);
    scheduler.OnTimer();
    // The pass runs on its worker; its calls wait in the queue: one a
    // condition, then the report.
    ASSERT_TRUE(guitest::WaitUntil([&held] {
        std::lock_guard<std::mutex> hold(held.lock);
        return held.calls.size() == 4;
    }));
    ASSERT_TRUE(held.RunNext());
    EXPECT_EQ(CheckingRows(monitor), (std::vector<bool>{true, false, false}));
    EXPECT_EQ(monitor.CheckingCondition(), alerts.GetCondition(0));
    ASSERT_TRUE(held.RunNext());
    EXPECT_EQ(CheckingRows(monitor), (std::vector<bool>{false, true, false}));
    guitest::SaveTestImage(guitest::RenderWindow(&monitor), "alert-monitor-checking-icons");
    // A refill keeps the mark where the pass is.
    monitor.RefillConditions();
    EXPECT_EQ(CheckingRows(monitor), (std::vector<bool>{false, true, false}));
    ASSERT_TRUE(held.RunNext());
    EXPECT_EQ(CheckingRows(monitor), (std::vector<bool>{false, false, true}));
    ASSERT_TRUE(held.RunNext()); // the pass's report
    EXPECT_EQ(CheckingRows(monitor), (std::vector<bool>{false, false, false}));
    EXPECT_EQ(monitor.CheckingCondition(), nullptr);
    EXPECT_FALSE(held.RunNext());
    // The pictures changed no condition: nothing waits for the next pass.
    EXPECT_EQ(scheduler.Parked().EditOf(alerts.GetCondition(0)), nullptr);
    EXPECT_EQ(scheduler.Parked().EditOf(alerts.GetCondition(1)), nullptr);
    scheduler.SetMonitoring(false);
    monitor.DestroyWindow();
}

} // namespace
