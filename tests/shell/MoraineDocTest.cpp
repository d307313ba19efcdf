// The shared document: broadcasts through the view notifier reach every
// attached view once and never one that has gone; closing, layout schemes,
// list blocks, owned objects and the quick-list table.

#include "platform/core/RuntimeClass.h"
#include "securities/DefaultMarkets.h"
#include "securities/SecBlockManager.h"
#include "securities/SecuritiesList.h"
#include "shell/document/MoraineDoc.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

// A view that writes what it was asked into a shared log.
class LogView : public IDocumentView {
public:
    LogView(std::string name, std::vector<std::string>* log, Kind kind = Kind::Other)
        : m_name(std::move(name)), m_log(log), m_kind(kind)
    {
    }
    Kind GetDocumentViewKind() const override { return m_kind; }
    void OnDocumentRefresh() override
    {
        m_log->push_back(m_name + ":refresh");
        // The hook runs after the log entry is written, so a view's own refresh stands in the log
        // ahead of whatever its hook causes.
        if (onRefresh)
            onRefresh();
    }
    void OnLightCharts() override { m_log->push_back(m_name + ":light"); }
    void RefreshChartRegions() override { m_log->push_back(m_name + ":regions"); }
    bool CanCloseView() override
    {
        m_log->push_back(m_name + ":close?");
        return canClose;
    }
    std::string GetSchemeName() const override { return scheme; }
    std::string GetPageName() const override { return page; }
    void ClearPendingScheme() override { m_log->push_back(m_name + ":clear"); }
    void ApplyScheme(const std::string& s, const std::string& p) override { m_log->push_back(m_name + ":apply " + s + "/" + p); }
    std::string GetListBlockName() const override { return blockName; }
    void SetListBlock(CSecBlock* block) override { shownBlock = block; }

    std::function<void()> onRefresh;
    bool canClose = true;
    std::string scheme;
    std::string page;
    std::string blockName;
    // Stays null until SetListBlock is called; that call writes no log line, so tests read this
    // field instead.
    CSecBlock* shownBlock = nullptr;

private:
    std::string m_name;
    std::vector<std::string>* m_log;
    Kind m_kind;
};

using Log = std::vector<std::string>;

TEST(MoraineDocTest, TheDocumentIsReachedThroughTheGlobalPointerWhileItLives)
{
    {
        CMoraineDoc doc;
        EXPECT_EQ(g_pMoraineDoc, &doc);
        // The heartbeat starts at -1, which neither flip yields: the first flip gives 1 and the
        // second 0.
        EXPECT_EQ(doc.GetQuoteHeartbeat(), -1);
        doc.FlipQuoteHeartbeat();
        EXPECT_EQ(doc.GetQuoteHeartbeat(), 1);
        doc.FlipQuoteHeartbeat();
        EXPECT_EQ(doc.GetQuoteHeartbeat(), 0);
        EXPECT_EQ(doc.m_dwQuoteBoardMarketMode, 1u);
    }
    EXPECT_EQ(g_pMoraineDoc, nullptr);
}

TEST(MoraineDocTest, EveryViewIsNotifiedOncePerBroadcastInAttachOrder)
{
    CMoraineDoc doc;
    Log log;
    doc.NotifyAllViews(true, false); // no view: nothing happens
    LogView list("list", &log, IDocumentView::Kind::QuoteList);
    LogView chart("chart", &log, IDocumentView::Kind::Chart);
    LogView star("star", &log);
    // The list view is passed a second time at the end; the count of 3 and its single entry per
    // broadcast show that the repeat is dropped and the first position kept. The casts give the
    // braced list one element type.
    for (IDocumentView* v : {static_cast<IDocumentView*>(&list), static_cast<IDocumentView*>(&chart),
                             static_cast<IDocumentView*>(&star), static_cast<IDocumentView*>(&list)})
        doc.Views().Register(v);
    EXPECT_EQ(doc.Views().GetCount(), 3);

    // Only the chart's calls depend on the flags: reload puts a regions call ahead of its refresh,
    // while light replaces both, so with both flags set the chart logs light alone.
    struct Case {
        bool reload;
        bool light;
        Log expected;
    } cases[] = {
        {false, false, {"list:refresh", "chart:refresh", "star:refresh"}},
        {true, false, {"list:refresh", "chart:regions", "chart:refresh", "star:refresh"}},
        {false, true, {"list:refresh", "chart:light", "star:refresh"}},
        {true, true, {"list:refresh", "chart:light", "star:refresh"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.reload << c.light);
        log.clear();
        doc.NotifyAllViews(c.reload, c.light);
        EXPECT_EQ(log, c.expected);
    }
}

TEST(MoraineDocTest, AViewThatGoesDuringABroadcastIsNotCalled)
{
    CMoraineDoc doc;
    Log log;
    auto first = std::make_unique<LogView>("first", &log);
    auto second = std::make_unique<LogView>("second", &log);
    auto third = std::make_unique<LogView>("third", &log);
    CViewRegistration r1, r2, r3;
    r1.Attach(&doc.Views(), first.get());
    r2.Attach(&doc.Views(), second.get());
    r3.Attach(&doc.Views(), third.get());

    // The first view's refresh closes the second view and opens a new one.
    std::unique_ptr<LogView> late;
    CViewRegistration rLate;
    first->onRefresh = [&] {
        // The registration goes before the view is deleted, so that the notifier is not left with
        // a pointer to a dead view while the broadcast that called this hook is still running.
        r2.Reset();
        second.reset();
        late = std::make_unique<LogView>("late", &log);
        rLate.Attach(&doc.Views(), late.get());
    };
    doc.NotifyAllViews(false, false);
    // The second view was gone before its turn, and the late one, attached during the broadcast,
    // has to wait for the next.
    EXPECT_EQ(log, (Log{"first:refresh", "third:refresh"}));

    // The view that came meanwhile is in the next broadcast; one destroyed with its registration is not.
    log.clear();
    // Left in place, the hook would run again and assign a new view to late, deleting the old one
    // while rLate is still attached to it.
    first->onRefresh = nullptr;
    r3.Reset();
    third.reset();
    doc.NotifyAllViews(false, false);
    EXPECT_EQ(log, (Log{"first:refresh", "late:refresh"}));
}

TEST(MoraineDocTest, AllViewsCanCloseStopsAtTheFirstRefusal)
{
    CMoraineDoc doc;
    Log log;
    EXPECT_TRUE(doc.AllViewsCanClose());
    LogView a("a", &log), b("b", &log), c("c", &log);
    for (LogView* v : {&a, &b, &c})
        doc.Views().Register(v);
    EXPECT_TRUE(doc.AllViewsCanClose());
    b.canClose = false;
    log.clear();
    EXPECT_FALSE(doc.AllViewsCanClose());
    EXPECT_EQ(log, (Log{"a:close?", "b:close?"}));
}

TEST(MoraineDocTest, ChartViewsApplyTheirSchemeOrTheFirst)
{
    CMoraineDoc doc;
    Log log;
    LogView kept("kept", &log, IDocumentView::Kind::Chart);
    kept.scheme = "短线";
    kept.page = "分时";
    LogView orphan("orphan", &log, IDocumentView::Kind::Chart);
    orphan.scheme = "已删除";
    orphan.page = "K线";
    LogView list("list", &log, IDocumentView::Kind::QuoteList);
    for (LogView* v : {&kept, &orphan, &list})
        doc.Views().Register(v);

    // Both charts drop their pending scheme first and then apply one. The orphan's scheme is
    // missing from this list, so it gets the first entry, 默认方案, but keeps its own page K线. The
    // quote list view logs nothing.
    doc.ReapplyLayoutSchemes({"默认方案", "短线"});
    EXPECT_EQ(log, (Log{"kept:clear", "kept:apply 短线/分时", "orphan:clear", "orphan:apply 默认方案/K线"}));
    log.clear();
    doc.ReapplyLayoutSchemes({});
    // An empty list has no first scheme to fall back on, so the pending schemes are cleared and
    // nothing is applied.
    EXPECT_EQ(log, (Log{"kept:clear", "orphan:clear"}));
}

TEST(MoraineDocTest, ListsOfAReplacedBlockSwitchToTheNewObject)
{
    CMoraineDoc doc;
    Log log;
    LogView same("same", &log, IDocumentView::Kind::QuoteList);
    same.blockName = "自选股";
    LogView other("other", &log, IDocumentView::Kind::QuoteList);
    // Begins with the replaced name but is longer, so a prefix match would wrongly reach this
    // view; the chart below has the exact name but the wrong kind.
    other.blockName = "自选股1";
    LogView chart("chart", &log, IDocumentView::Kind::Chart);
    chart.blockName = "自选股";
    for (LogView* v : {&same, &other, &chart})
        doc.Views().Register(v);
    CSecBlock block("自选股");
    doc.ReplaceListBlock("自选股", &block);
    EXPECT_EQ(same.shownBlock, &block);
    EXPECT_EQ(other.shownBlock, nullptr);
    EXPECT_EQ(chart.shownBlock, nullptr);
}

TEST(MoraineDocTest, OwnedObjectsAreHeldOnceAndDeletedWithTheDocument)
{
    struct Counted : CObject {
        explicit Counted(int* alive) : m_alive(alive) { ++*m_alive; }
        ~Counted() override { --*m_alive; }
        int* m_alive;
    };
    // Lives outside the document's scope, because the destructors of the owned objects still write
    // to it.
    int alive = 0;
    {
        CMoraineDoc doc;
        auto* a = new Counted(&alive);
        EXPECT_FALSE(doc.AddOwnedObject(nullptr));
        EXPECT_TRUE(doc.AddOwnedObject(a));
        // Adding the same object again reports success but does not store it twice, which would
        // delete it twice; the count is 2 after three successful calls.
        EXPECT_TRUE(doc.AddOwnedObject(a));
        EXPECT_TRUE(doc.AddOwnedObject(new Counted(&alive)));
        EXPECT_EQ(doc.GetOwnedObjectCount(), 2);
        EXPECT_EQ(alive, 2);
    }
    EXPECT_EQ(alive, 0);
}

TEST(MoraineDocTest, QuickListNumbersAndTheCurrentBlock)
{
    CSecuritiesList list;
    for (auto& def : BuildDefaultMarketDefinitions(0, 0))
        list.AddMarket(*def);
    CSecurities* pf = list.AddSecurity("SH600000", "浦发银行");
    CSecurities* pa = list.AddSecurity("SZ000001", "平安银行");
    TempDir dir;
    CSecBlockManager blocks(&list, dir.Path() + "/");
    CSecBlockManager::SetGlobal(&blocks);
    // The one block made here; the table below expects its pointer for 65 and 85 and null for the
    // other numbers that are found.
    CSecBlock* aShares = blocks.GetOrCreateBlock({0, "A股板块"}, 0);
    ASSERT_NE(aShares, nullptr);
    aShares->AddSecurity(pf, false);

    CMoraineDoc doc;
    // The rows probe the edges: 8 is found and 9 is not, 69 and 89 are found and 70 and 90 are
    // not. 61 and 81 give the same name and kind, while 1 gives that name with kind 1.
    struct Case {
        int number;
        bool found;
        const char* name;
        int kind;
    } cases[] = {
        {1, true, "上海A股", 1}, {5, true, "上海基金", 1}, {8, true, "B股板块", 1}, {9, false, "", 0},
        {61, true, "上海A股", 2}, {65, true, "A股板块", 2}, {69, true, "中小企业", 2}, {70, false, "", 0},
        {80, false, "", 0}, {81, true, "上海A股", 2}, {85, true, "A股板块", 2}, {89, true, "中小企业", 2},
        {90, false, "", 0}, {0, false, "", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.number);
        int kind = 0;
        EXPECT_EQ(CMoraineDoc::ListBlockName(c.number, &kind), c.name);
        EXPECT_EQ(kind, c.kind);
        // Outside the tables the outputs are left alone.
        CSecBlock untouched("untouched");
        CSecBlock* block = &untouched;
        // -1 is no kind in the table, so a write for an unknown number would show.
        kind = -1;
        EXPECT_EQ(doc.GetListBlock(c.number, &block, &kind), c.found);
        EXPECT_EQ(kind, c.found ? c.kind : -1);
        // Three outcomes: 9 is not found and leaves the pointer at untouched, 65 gives aShares,
        // and 1 is found but has no block, so the pointer becomes null.
        EXPECT_EQ(block, !c.found ? &untouched : std::string(c.name) == "A股板块" ? aShares : nullptr);
    }

    EXPECT_EQ(doc.IndexInCurrentBlock(pf), -1);
    doc.m_pCurrentBlock = aShares;
    EXPECT_EQ(doc.IndexInCurrentBlock(pf), 0);
    EXPECT_EQ(doc.IndexInCurrentBlock(pa), -1);
    // Clears the global pointer before blocks, a local object, is destroyed.
    CSecBlockManager::SetGlobal(nullptr);
}

} // namespace
