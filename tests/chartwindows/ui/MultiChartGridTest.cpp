// The grid of small charts over a market of twenty securities with stored
// days: the cells a page shows, paging, zoom, selection keys, the several-
// cycles arrangement, the request list of a page, the cell opened by a
// double click, and a picture of the grid.

#include "acquisition/DataRequest.h"
#include "chartcore/ui/ChartPaintContext.h"
#include "chartwindows/MultiChartRules.h"
#include "chartwindows/ui/MultiChartSingleWnd.h"
#include "chartwindows/ui/MultiChartWnd.h"
#include "formula/FormulaObject.h"
#include "formula/FormulaTree.h"
#include "foundation/profile/SettingIds.h"
#include "foundation/util/SettingMirror.h"
#include "platform/gui/Dc.h"
#include "platform/gui/Messages.h"
#include "securities/Securities.h"
#include "tests/support/gui/GuiTestSupport.h"
#include "tests/chartwindows/ui/MainChartFixture.h"
#include "tests/support/marketgen/TestMarket.h"

#include <QImage>

#include <gtest/gtest.h>

namespace {

// Drives the grid directly, with no view around it: a harness generates a market, writes the
// settings the grid reads, then hands it a host, a rectangle, the securities and an arrangement.
// The harness stops short of SetupGrid, so each test calls that first and then sends keys and
// clicks straight to the handlers. The results are read back from the cells, from a rendered
// image, or from this host, which records calls in place of the real view and passes a chosen
// security back to the grid.
struct FakeHost : IMultiChartHost {
    void OpenMultiChartCell(int index) override { opened.push_back(index); }
    void RepaintMultiChart() override { ++repaints; }
    void MultiChartPageLoaded(CSecurities*) override { ++pages; }
    // Plays the view's part in a change of security: it notes the security, then calls back into
    // the grid with the list index the grid holds at that moment, so the cells are already
    // reloaded when the key handler returns.
    void ShowMultiChartSecurity(CSecurities* security) override
    {
        shown.push_back(security);
        grid->ShowSecurity(security, grid->GridListIndex());
    }
    bool InMultiChartMode() const override { return true; }
    void ShowMultiChartMenu(int, int) override {}
    // Not owned. ShowMultiChartSecurity dereferences it untested, so the harness sets it before
    // giving the host to the grid.
    CMultiChartWnd* grid = nullptr;
    std::vector<int> opened;
    std::vector<CSecurities*> shown;
    int repaints = 0, pages = 0;
};

struct GridHarness {
    explicit GridHarness(int rows, uint32_t arrangement, int securities = 20)
        : market({.tradingDate = marketgen::ChinaDay(2011, 3, 1), .installBarStore = true, .securities = securities,
                  .dayBars = 200})
    {
        guitest::EnsureQApplication();
        // Cells per side, not a total: 3 gives nine cells and 4 gives sixteen. The settings are
        // written before the grid exists, and a later change of this one shows at the next
        // SetupGrid.
        SetMirrorSetting(SET_MULTICHART_ROWS, static_cast<float>(rows));
        SetMirrorSetting(SET_DEFAULT_BAR_COUNT, 100);
        SetMirrorSetting(SET_EQUAL_AXIS_DIVISIONS, 3);
        SetMirrorSetting(SET_DEFAULT_LINE_WIDTH, 1);
        grid = std::make_unique<CMultiChartWnd>();
        host.grid = grid.get();
        grid->SetHost(&host);
        const CRect rect(0, 0, 900, 600);
        grid->SetRect(&rect);
        grid->SetSecurityList(market.Generated());
        grid->SetArrangement(arrangement);
    }
    QImage Render()
    {
        // QImage leaves its pixels undefined here, so a pixel is worth testing only where Draw
        // paints it.
        QImage image(900, 600, QImage::Format_RGB32);
        CDC dc(&image);
        grid->Draw(&dc);
        return image;
    }
    // Declaration order matters: members are destroyed in reverse, so the grid goes first, while
    // the host and the securities it was given still exist.
    marketgen::CTestMarket market;
    FakeHost host;
    std::unique_ptr<CMultiChartWnd> grid;
};

std::vector<CSecurities*> CellSecurities(const CMultiChartWnd& grid)
{
    std::vector<CSecurities*> out;
    for (int i = 0; i < grid.CellCount(); ++i)
        out.push_back(grid.Cell(i)->Security());
    return out;
}

TEST(MultiChartGrid, PagesOfTwentySecuritiesOnThreeByThree)
{
    GridHarness h(3, MULTI_SECURITIES);
    CMultiChartWnd& g = *h.grid;
    const auto& list = h.market.Generated();
    // The first argument is the list index to start from; the null formula means no grid
    // indicator.
    ASSERT_TRUE(g.SetupGrid(0, nullptr));
    EXPECT_EQ(g.CellCount(), 9);
    EXPECT_EQ(g.UsedCells(), 9);
    EXPECT_EQ(g.PageStart(), 0);
    EXPECT_EQ(g.VisibleBars(), 50); // half the default bar count
    for (int i = 0; i < 9; ++i) {
        EXPECT_EQ(g.Cell(i)->Security(), list[size_t(i)]);
        ASSERT_TRUE(g.Cell(i)->GetDataList());
        EXPECT_EQ(g.Cell(i)->GetDataList()->GetCount(), static_cast<int>(h.market.bars.BarsOf(*list[size_t(i)], 1).size()));
    }
    // PageDown 0 -> 9 -> 18 (18, 19 and seven empty cells) -> 0; PageUp 0 -> 11.
    const struct {
        // PageDown may end on a partly filled page, but PageUp from the start goes to the last
        // full one: 20 securities less 9 cells is 11.
        UINT key;
        int start;
    } steps[] = {{VK_NEXT, 9}, {VK_NEXT, 18}, {VK_NEXT, 0}, {VK_PRIOR, 11}};
    for (const auto& s : steps) {
        g.OnKeyDown(s.key, 1, 0);
        EXPECT_EQ(g.PageStart(), s.start);
        // On the page at 18 only cells 0 and 1 hold securities (18 + 2 is already 20), so cells 2
        // to 8 must have dropped those of the page before.
        for (int i = 0; i < 9; ++i)
            EXPECT_EQ(g.Cell(i)->Security(), s.start + i < 20 ? list[size_t(s.start + i)] : nullptr)
                << s.start << " cell " << i;
    }
    // The key steps ended on the full page at 11, so the page with empty cells is loaded again for
    // the picture.
    g.LoadPage(18);
    const QImage last = h.Render();
    guitest::SaveTestImage(last, "multichart-grid-last-page");
    // The empty cells are background only (their frame aside).
    const SChartPaintContext& pc = BuiltinChartPaintContext();
    const CRect empty = g.Cell(5)->GetPaneRect();
    const COLORREF bg = pc.Colour(CHART_CLR_BACKGROUND);
    // A COLORREF keeps red in its low byte, while the pixel is compared with red on top:
    // 0x00332211 becomes 0x112233.
    const unsigned rgb = unsigned(GetRValue(bg)) << 16 | unsigned(GetGValue(bg)) << 8 | GetBValue(bg);
    EXPECT_EQ(guitest::PixelRgb(last, empty.CenterPoint().x, empty.CenterPoint().y), rgb);
}

TEST(MultiChartGrid, AShortListUsesOnlyItsCellsAndDoesNotPage)
{
    GridHarness h(3, MULTI_SECURITIES, 5);
    CMultiChartWnd& g = *h.grid;
    ASSERT_TRUE(g.SetupGrid(0, nullptr));
    EXPECT_EQ(g.UsedCells(), 5);
    g.OnKeyDown(VK_NEXT, 1, 0);
    EXPECT_EQ(g.PageStart(), 0);
    g.OnKeyDown(VK_PRIOR, 1, 0);
    EXPECT_EQ(g.PageStart(), 0);
    // The sixth cell still exists although only five are used; it just holds no security.
    EXPECT_EQ(g.Cell(5)->Security(), nullptr);
    // Without securities there is no grid.
    g.SetSecurityList({});
    EXPECT_FALSE(g.SetupGrid(0, nullptr));
}

TEST(MultiChartGrid, SelectionKeysStayInsideTheCurrentGrid)
{
    GridHarness h(3, MULTI_SECURITIES);
    CMultiChartWnd& g = *h.grid;
    // A 4 x 4 grid first leaves seven cells behind when the grid becomes 3 x 3.
    SetMirrorSetting(SET_MULTICHART_ROWS, 4);
    // The first setup uses 4 rows, as the setting was changed after the harness wrote 3.
    ASSERT_TRUE(g.SetupGrid(0, nullptr));
    ASSERT_EQ(g.Cells().size(), 16u);
    SetMirrorSetting(SET_MULTICHART_ROWS, 3);
    ASSERT_TRUE(g.SetupGrid(0, nullptr));
    const struct {
        int from;
        UINT key;
        // Right from cell 8 is the telling case: cell 9 still exists from the larger grid, so a
        // bound taken from the number of kept cells would move on to it.
        int to;
    } cases[] = {{0, VK_LEFT, 0}, {8, VK_RIGHT, 8}, {4, VK_LEFT, 3}, {4, VK_RIGHT, 5}};
    for (const auto& c : cases) {
        ASSERT_TRUE(g.SelectCell(c.from));
        g.OnKeyDown(c.key, 1, 0);
        EXPECT_EQ(g.SelectedCell(), c.to) << c.from;
        // Counts over all the kept cells, so a mark left on one outside the 3 x 3 grid would show
        // too.
        int selected = 0;
        for (const auto& cell : g.Cells())
            selected += cell->m_selected ? 1 : 0;
        EXPECT_EQ(selected, 1);
    }
    EXPECT_FALSE(g.SelectCell(9)); // a kept cell of the larger grid
    // A click selects the cell under it; outside the cells nothing changes.
    const CRect r = g.Cell(7)->GetPaneRect();
    // The last case left cell 5 selected, so 7 can only come from this click.
    g.OnLButtonDown(0, r.CenterPoint().x, r.CenterPoint().y);
    EXPECT_EQ(g.SelectedCell(), 7);
}

TEST(MultiChartGrid, ZoomChangesEveryKLineCellsBars)
{
    GridHarness h(2, MULTI_SECURITIES);
    CMultiChartWnd& g = *h.grid;
    ASSERT_TRUE(g.SetupGrid(0, nullptr));
    const struct {
        // Zooming out takes one and a half times the bars, rounded down, and zooming in takes
        // half: 50, 75, 112 (from 112.5), 56, 84, 42.
        UINT key;
        int bars;
    } steps[] = {{VK_DOWN, 75}, {VK_DOWN, 112}, {VK_UP, 56}, {VK_SUBTRACT, 84}, {VK_ADD, 42}};
    for (const auto& s : steps) {
        g.OnKeyDown(s.key, 1, 0);
        EXPECT_EQ(g.VisibleBars(), s.bars);
        const CMultiChartSingleWnd& cell = *g.Cell(0);
        const int n = cell.GetDataList()->GetCount();
        // The window stays anchored at the newest bar: with 200 bars and 75 visible it runs from
        // 125 to 199.
        EXPECT_EQ(cell.GetCandles()->m_nFirstVisible, n - s.bars);
        EXPECT_EQ(cell.GetCandles()->m_nLastVisible, n - 1);
    }
    // Fewer bars than asked: left-aligned, room to the right.
    ASSERT_TRUE(g.Cell(0)->SetVisibleBars(300));
    EXPECT_EQ(g.Cell(0)->GetCandles()->m_nFirstVisible, 0);
    // The axis spans the 300 bars asked for, indices 0 to 299, and not just those in the list.
    EXPECT_FLOAT_EQ(g.Cell(0)->GetTimeAxis()->GetMax(), 299);
}

TEST(MultiChartGrid, SeveralCyclesOnFourByFourFollowThePeriodTable)
{
    GridHarness h(4, MULTI_CYCLES);
    CMultiChartWnd& g = *h.grid;
    const auto& list = h.market.Generated();
    ASSERT_TRUE(g.SetupGrid(2, nullptr));
    ASSERT_EQ(g.UsedCells(), 16);
    // Here the index given to SetupGrid picks one security for the whole grid, and the cell number
    // picks the cycle.
    for (int i = 0; i < 16; ++i) {
        EXPECT_EQ(g.Cell(i)->PaneCycle(), kMultiChartCycles[i]);
        EXPECT_EQ(g.Cell(i)->Security(), list[2]);
    }
    EXPECT_EQ(g.Cell(15)->PaneCycle(), 0);
    // Double-clicking the fourth cell opens it (the view then shows the 5-minute chart).
    const CRect fourth = g.Cell(3)->GetPaneRect();
    g.OnLButtonDblClk(0, fourth.CenterPoint().x, fourth.CenterPoint().y);
    // Comparing the whole vector proves a single call, and the assertion guards the opened[0]
    // below.
    ASSERT_EQ(h.host.opened, std::vector<int>{3});
    EXPECT_EQ(kMultiChartCycles[h.host.opened[0]], 4);
    // Paging steps the security.
    g.OnKeyDown(VK_NEXT, 1, 0);
    // One page is one security in this arrangement, so the index goes from 2 to 3 and not on by
    // sixteen.
    EXPECT_EQ(g.GridListIndex(), 3);
    EXPECT_EQ(g.Cell(0)->Security(), list[3]);
    const QImage image = h.Render();
    guitest::SaveTestImage(image, "multichart-grid-cycles");
}

TEST(MultiChartGrid, OneRequestListPerPageWithTheCellsCodesAndCycles)
{
    GridHarness h(3, MULTI_SECURITIES);
    CMultiChartWnd& g = *h.grid;
    const auto& list = h.market.Generated();
    ASSERT_TRUE(g.SetupGrid(0, nullptr));
    g.LoadPage(18);
    SDataRequest request;
    // The return value is not the number of entries: it is 3 here, beside two entries for the two
    // used cells.
    EXPECT_EQ(g.BuildRequest(request), 3u);
    ASSERT_EQ(request.entries.size(), 2u);
    EXPECT_EQ(request.entries[0].code, list[18]->GetFullCode());
    EXPECT_EQ(request.entries[1].code, list[19]->GetFullCode());
    EXPECT_EQ(request.entries[1].cycle, 8);
    GridHarness c(2, MULTI_CYCLES);
    ASSERT_TRUE(c.grid->SetupGrid(0, nullptr));
    // The same request is filled again on purpose: four entries afterwards, not six, show that
    // BuildRequest replaces the old ones.
    EXPECT_EQ(c.grid->BuildRequest(request), 4u);
    ASSERT_EQ(request.entries.size(), 4u);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(request.entries[size_t(i)].cycle, kMultiChartCycles[i]);
}

} // namespace

namespace {

// A tree of its own whose formula the test may delete.
std::unique_ptr<CFormulaTree> TreeWithACopyOf(const char* name)
{
    auto tree = std::make_unique<CFormulaTree>();
    // An unknown name leaves the tree empty, which the caller notices when its own FindFormula
    // gives null.
    if (CFormulaObject* original = charttest::SystemFormulas().FindFormula(name, 0))
        tree->AddFormula(original, static_cast<int>(original->GetKind()), false, true);
    return tree;
}

TEST(MultiChartGrid, ADeletedGridIndicatorIsForgottenBeforeTheCellsRunOrPaintIt)
{
    GridHarness h(2, MULTI_SECURITIES);
    std::unique_ptr<CFormulaTree> tree = TreeWithACopyOf("MACD");
    CFormulaObject* macd = tree->FindFormula("MACD", 0);
    ASSERT_TRUE(macd);
    int told = 0;
    // Set before the formula is shared, so that the count covers every forgetting in the test.
    SharedMainPaneFormula::SetForgottenListener([&told] { ++told; });
    SharedMainPaneFormula::Set(macd);
    ASSERT_TRUE(h.grid->SetupGrid(0, macd));
    ASSERT_FALSE(h.grid->Cell(0)->Groups().empty()) << "the cells run the grid indicator";

    // Still in the tree: kept.
    EXPECT_FALSE(SharedMainPaneFormula::ForgetIfNotIn(tree.get()));
    EXPECT_EQ(SharedMainPaneFormula::Get(), macd);
    // Deleted by the user: forgotten, the listener told, the cells computed again without it.
    ASSERT_EQ(tree->RemoveFormula(macd, 0), 1);
    EXPECT_TRUE(SharedMainPaneFormula::ForgetIfNotIn(tree.get()));
    EXPECT_EQ(SharedMainPaneFormula::Get(), nullptr);
    // Exactly one call also shows that the earlier check, with the formula still in the tree, did
    // not notify.
    EXPECT_EQ(told, 1);
    h.grid->RecalcCellIndicators();
    for (int i = 0; i < h.grid->CellCount(); ++i)
        EXPECT_TRUE(h.grid->Cell(i)->Groups().empty()) << "cell " << i;
    const QImage picture = h.Render(); // paints no freed formula (the sanitizer build checks)
    EXPECT_FALSE(picture.isNull());
    EXPECT_FALSE(SharedMainPaneFormula::ForgetIfNotIn(tree.get())) << "nothing left to forget";
    // The listener is static state holding a reference to the local told, so it is cleared before
    // told goes out of scope.
    SharedMainPaneFormula::SetForgottenListener(nullptr);
}

} // namespace
