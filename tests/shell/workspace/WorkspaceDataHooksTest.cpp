// Stored-data changes reaching the live workspace's windows: a burst of
// changes reloads each window that shows one of them once, a window that
// shows none of them not at all, and a security that goes takes its charts
// and its waiting reloads with it. A realtime batch reaches the charts.

#include "securities/Securities.h"
#include "shell/workspace/ChartListLink.h"
#include "shell/workspace/ChildWindowHost.h"
#include "shell/workspace/ChildWindowKinds.h"
#include "shell/workspace/LogicChildWindow.h"
#include "shell/workspace/WorkspaceDataHooks.h"
#include "shell/workspace/WorkspaceQuoteRefresh.h"

#include <functional>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

#include <gtest/gtest.h>

namespace {

QCoreApplication& QtApp()
{
    static int argc = 1;
    static char name[] = "test_shell_workspace";
    static char* argv[] = {name, nullptr};
    static QCoreApplication* app = new QCoreApplication(argc, argv);
    return *app;
}

void PumpFor(int ms)
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QThread::msleep(1);
    }
}

class CountingHost : public IChildWindowHost {
public:
    bool FindDocTemplate(uint16_t kind, void** document, int* docTemplate) override
    {
        *document = this;
        *docTemplate = kind;
        return true;
    }
    CBaseFrameWnd* CreateChildFrame(CLogicChildWindow*, bool) override
    {
        return reinterpret_cast<CBaseFrameWnd*>(++frames);
    }
    bool CloseChildWindow(CLogicChildWindow* window) override
    {
        delete window;
        ++closed;
        return true;
    }
    void RearrangeNewWindow() override {}
    void ShowChildFrame(CLogicChildWindow*, bool) override {}
    uintptr_t frames = 0;
    int closed = 0;
};

// A chart's logic: one security on the day cycle's data.
class CountingChart : public IChildWindowRefresh {
public:
    explicit CountingChart(const CSecurities* shows) : m_shows(shows) {}
    void RefreshRegions() override { ++reloads; }
    bool ShowsDataOf(const CSecurities& security, uint16_t dataKind) const override
    {
        return &security == m_shows && (dataKind == 0 || dataKind == DATAKIND_DAY);
    }
    void TakeNewQuotes(const SRealtimeBatch& batch) override
    {
        ++quotes;
        lastBatchTime = batch.batchTime;
        if (onQuotes)
            onQuotes();
    }
    int reloads = 0;
    int quotes = 0;
    uint32_t lastBatchTime = 0;
    std::function<void()> onQuotes;

private:
    const CSecurities* m_shows;
};

// A workspace manager whose live workspace opens its windows through the
// counting host.
class LiveWorkspace : public ::testing::Test {
protected:
    void SetUp() override
    {
        QtApp();
        live.SetHost(&host);
    }
    // No window keeps a target of the test's once the test ends.
    void TearDown() override
    {
        for (CLogicChildWindow* child : live.Children())
            child->m_pRefreshTarget = nullptr;
    }

    CWorkSpaceManager manager;
    CountingHost host;
    CLogicWorkSpace& live = *manager.GetLiveWorkSpace();
};

using WorkspaceDataHooks = LiveWorkspace;
using WorkspaceQuoteRefresh = LiveWorkspace;

TEST_F(WorkspaceDataHooks, ABurstReloadsEachWindowThatShowsItOnce)
{
    ASSERT_TRUE(live.OpenChildWindow(CWK_CHART));
    ASSERT_TRUE(live.OpenChildWindow(CWK_CHART));
    CSecurities pufa(nullptr, "600000", "浦发银行"), pingan(nullptr, "000001", "平安银行");
    CountingChart showsPufa(&pufa), showsPingan(&pingan);
    CLogicChildWindow* first = live.Children()[0];
    CLogicChildWindow* second = live.Children()[1];
    first->m_pRefreshTarget = &showsPufa;
    first->m_pSecurity = &pufa;
    second->m_pRefreshTarget = &showsPingan;
    second->m_pSecurity = &pingan;

    CWorkspaceDataHooks hooks(manager, 20);
    // The day bars, ex-rights and 5-minute bars of one security, as a chart's request brings them.
    hooks.ReloadAllWindows(&pufa, DATAKIND_DAY);
    hooks.ReloadAllWindows(&pufa, 0);
    hooks.ReloadAllWindows(&pufa, DATAKIND_DAY);
    hooks.ReloadAllWindows(&pingan, DATAKIND_MIN5);
    EXPECT_EQ(hooks.Pending().size(), 3u);
    EXPECT_EQ(showsPufa.reloads, 0) << "nothing reloads while the burst lasts";
    PumpFor(80);
    EXPECT_EQ(showsPufa.reloads, 1);
    EXPECT_EQ(showsPingan.reloads, 0) << "its cycle is not made of 5-minute bars";
    EXPECT_TRUE(hooks.Pending().empty());

    // A security that goes: its waiting reloads go too, and its chart closes.
    hooks.ReloadAllWindows(&pingan, DATAKIND_DAY);
    hooks.CloseChartWindowsOf(pingan);
    EXPECT_TRUE(hooks.Pending().empty());
    EXPECT_EQ(host.closed, 1);
    ASSERT_EQ(live.Children().size(), 1u);
    EXPECT_EQ(live.Children()[0], first);
    PumpFor(60);
    EXPECT_EQ(showsPingan.reloads, 0);
}

} // namespace

TEST_F(WorkspaceQuoteRefresh, ABatchReachesEveryOpenChartAndNoOtherWindow)
{
    ASSERT_TRUE(live.OpenChildWindow(CWK_QUOTE_LIST));
    ASSERT_TRUE(live.OpenChildWindow(CWK_CHART));
    ASSERT_TRUE(live.OpenChildWindow(CWK_CHART));
    CSecurities pufa(nullptr, "600000", "浦发银行");
    CountingChart list(&pufa), closing(&pufa), closed(&pufa);
    live.Children()[0]->m_pRefreshTarget = &list;
    live.Children()[1]->m_pRefreshTarget = &closing;
    CLogicChildWindow* second = live.Children()[2];
    second->m_pRefreshTarget = &closed;

    CWorkspaceQuoteRefresh refresh(manager);
    SRealtimeBatch batch;
    batch.batchTime = 1234;
    refresh.OnRealtimeBatch(batch);
    EXPECT_EQ(list.quotes, 0) << "a quote list hears of batches itself";
    EXPECT_EQ(closing.quotes, 1);
    EXPECT_EQ(closing.lastBatchTime, 1234u);
    EXPECT_EQ(closed.quotes, 1);

    // A chart's refresh that closes a later chart: the closed one is not called.
    closing.onQuotes = [&] { live.DeleteChildWindow(second, true); };
    refresh.OnRealtimeBatch(batch);
    EXPECT_EQ(closing.quotes, 2);
    EXPECT_EQ(closed.quotes, 1);
    EXPECT_EQ(host.closed, 1);
}
