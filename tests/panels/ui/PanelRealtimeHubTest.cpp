// The side panels do quote work only while they are on screen: a container
// whose window is hidden or minimised, or that is hidden in its shown view
// (the main chart maximised over it), is marked stale by a batch of its
// security and refreshes once it is shown again; a shown one refreshes with
// each batch of its security and not with others.

#include "tests/panels/ui/PanelFixture.h"

#include "chartwindows/ui/ChartLogicView.h"
#include "panels/ui/PanelRealtimeHub.h"
#include "securities/SecMarket.h"
#include "securities/Securities.h"

#include <QCoreApplication>
#include <QWidget>

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>

namespace {

using paneltest::PanelHarness;

// A container that counts its refreshes.
class CCountingContainer : public CSheetRegionContainer {
public:
    void Refresh() override
    {
        ++refreshes;
        CSheetRegionContainer::Refresh();
    }
    int refreshes = 0;
};

class PanelRealtimeHubTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        item.reset(CreateLayoutItem(27));
        container = std::make_unique<CCountingContainer>();
        container->SetLayoutItem(item.get());
        container->AttachChildWindow(h.chart.chartWindow);
        CRect rect(700, 0, 900, 400);
        container->Create(&rect, &h.chart.view->Logic(), CBaseChartRegion::kModeMdiChild);
        container->SetRect(&rect);
        container->RecalcLayout();
        security = container->GetSecurity();
        ASSERT_NE(security, nullptr);
        container->refreshes = 0;
    }
    void TearDown() override
    {
        if (security)
            security->GetMarket()->GetLastUpdateList().clear();
    }
    // A batch of the container's market that changed its security, or not.
    void Batch(bool changed)
    {
        SRealtimeBatch batch;
        batch.markets = {security->GetMarket()};
        std::vector<CSecurities*>& list = security->GetMarket()->GetLastUpdateList();
        list.clear();
        if (changed)
            list.push_back(security);
        PanelRealtimeHub().OnRealtimeBatch(batch);
    }
    // Runs the event loop until done() holds, for ten seconds at most.
    static void WaitUntil(const std::function<bool()>& done)
    {
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!done() && std::chrono::steady_clock::now() < until)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    void WaitForRefresh()
    {
        WaitUntil([this] { return container->refreshes > 0; });
    }
    QWidget* Window() { return h.chart.host.GetWidget(); }

    PanelHarness h;
    std::unique_ptr<CLayoutItemObj> item;
    std::unique_ptr<CCountingContainer> container; // before the view goes
    CSecurities* security = nullptr;
};

TEST_F(PanelRealtimeHubTest, AShownContainerRefreshesWithEachBatchOfItsSecurity)
{
    Batch(true);
    Batch(false);
    Batch(true);
    EXPECT_EQ(container->refreshes, 2);
    EXPECT_FALSE(PanelRealtimeHub().IsStale(container.get()));
}

TEST_F(PanelRealtimeHubTest, AHiddenOrMinimisedWindowsContainerRefreshesOnceWhenShownAgain)
{
    struct SCase {
        const char* name;
        std::function<void(QWidget*)> hide, show;
    };
    const SCase cases[] = {
        {"hidden", [](QWidget* w) { w->hide(); }, [](QWidget* w) { w->show(); }},
        {"minimised", [](QWidget* w) { w->showMinimized(); }, [](QWidget* w) { w->showNormal(); }},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        container->refreshes = 0;
        c.hide(Window());
        Batch(true);
        Batch(true);
        EXPECT_EQ(container->refreshes, 0);
        EXPECT_TRUE(PanelRealtimeHub().IsStale(container.get()));
        // Other work of the event loop refreshes nothing while it stays hidden.
        QCoreApplication::processEvents();
        EXPECT_EQ(container->refreshes, 0);
        c.show(Window());
        WaitForRefresh();
        EXPECT_EQ(container->refreshes, 1);
        EXPECT_FALSE(PanelRealtimeHub().IsStale(container.get()));
        Batch(true);
        EXPECT_EQ(container->refreshes, 2);
    }
}

TEST_F(PanelRealtimeHubTest, AContainerHiddenInItsShownViewRefreshesWhenItIsPaintedAgain)
{
    // The page's own side panel, which the view paints with its regions.
    CSheetRegionContainer* panel = h.Panel();
    ASSERT_NE(panel, nullptr);
    ASSERT_EQ(panel->GetSecurity(), security);
    CChartLogicView& logic = h.chart.Logic();
    struct SCase {
        const char* name;
        std::function<void()> hide, show;
    };
    const SCase cases[] = {
        {"the main chart maximised over it", [&] { logic.ToggleMaximizeMainChart(); },
         [&] { logic.ToggleMaximizeMainChart(); }},
        {"hidden in its view",
         [&] {
             panel->m_bVisible = 0;
             logic.InvalidateRegionRect(panel->GetRegionRect());
         },
         [&] {
             panel->m_bVisible = 1;
             logic.InvalidateRegionRect(panel->GetRegionRect());
         }},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        c.hide();
        Batch(true);
        EXPECT_TRUE(PanelRealtimeHub().IsStale(panel));
        // Painting the view while the panel is not in its picture leaves it stale.
        h.chart.Render();
        QCoreApplication::processEvents();
        EXPECT_TRUE(PanelRealtimeHub().IsStale(panel));
        c.show();
        h.chart.Render();
        WaitUntil([&] { return !PanelRealtimeHub().IsStale(panel); });
        EXPECT_FALSE(PanelRealtimeHub().IsStale(panel));
        Batch(true);
        EXPECT_FALSE(PanelRealtimeHub().IsStale(panel)) << "shown, it follows each batch again";
    }
}

} // namespace
