// The market and block tabs of the quote list in the program's main frame: a
// click on a tab shows its block, a right click or the drop-down mark opens
// the tab's block menu and its item shows that block, "类型切换" steps to the
// next tab, and the modern look puts the row above the grid.

#include "tests/quotelists/wiring/QuoteListFrameFixture.h"

#include "foundation/profile/SettingsManager.h"
#include "quotelists/QuoteListTabChoice.h"
#include "quotelists/ui/QuoteListSource.h"
#include "securities/SecBlock.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class QuoteListTabsTest : public QuoteListFrameTest {
protected:
    CSecReportListInfoBase& Info() { return dynamic_cast<CQuoteListSource*>(region->GetSource())->Info(); }
    const std::vector<SListTabItem>& Tabs() { return Info().tabsInUse ? *Info().tabsInUse : Info().tabs; }
    QPoint Centre(const CRect& r) const { return QPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2); }
    // The first drawn tab holding more than one block; -1 when none is drawn.
    int MultiBlockTab()
    {
        const auto drawn = region->MarketTabs();
        for (size_t i = 0; i < drawn.size(); ++i)
            if (drawn[i].tab >= 0 && Tabs()[static_cast<size_t>(drawn[i].tab)].blocks.size() > 1)
                return static_cast<int>(i);
        return -1;
    }
};

TEST_F(QuoteListTabsTest, ClicksAndTheBlockMenuChooseWhatTheListShows)
{
    auto drawn = region->MarketTabs();
    ASSERT_GE(drawn.size(), 2u);
    EXPECT_TRUE(drawn[0].current);
    const CRect row = region->TabRowRect();
    EXPECT_EQ(row.Height(), CSecReportListWnd::kTabRowHeight);
    EXPECT_EQ(drawn[0].rect.bottom, row.bottom); // classic: the row under the grid

    // A click on the second tab shows its block, and the rows follow.
    Click(Centre(drawn[1].rect), Qt::LeftButton);
    EXPECT_EQ(region->CurrentBlock(), Tabs()[static_cast<size_t>(drawn[1].tab)].currentBlock);
    EXPECT_TRUE(region->MarketTabs()[1].current);

    // "类型切换" (F8 in the list) steps on, wrapping after the last tab.
    const int before = Info().currentTab;
    guitest::SendKey(Grid()->GetWidget(), Qt::Key_F8);
    EXPECT_EQ(Info().currentTab, static_cast<size_t>(before + 1) < Tabs().size() ? before + 1 : 0);
    view->SendMessage(WM_COMMAND, ID_TAB_NEXT, 0);
    EXPECT_EQ(Info().currentTab, static_cast<size_t>(before + 2) < Tabs().size() ? before + 2 : 0);

    // A tab of several blocks carries the mark; its menu lists them, and the chosen one is shown.
    const int multi = MultiBlockTab();
    ASSERT_GE(multi, 0);
    drawn = region->MarketTabs();
    struct { int tab; } ref{drawn[static_cast<size_t>(multi)].tab};
    const SListTabItem& tab = Tabs()[static_cast<size_t>(ref.tab)];
    EXPECT_EQ(drawn[static_cast<size_t>(multi)].caption, MarketTabCaption(tab, false));
    EXPECT_NE(drawn[static_cast<size_t>(multi)].caption.find("▲"), std::string::npos);
    std::vector<std::string> offered;
    UINT chosen = 0;
    CSecBlock* wanted = nullptr;
    SetMenuTrackHandler([&](const CMenu& menu, CPoint) -> UINT {
        for (int i = 0; i < menu.GetMenuItemCount(); ++i) {
            offered.push_back(menu.GetMenuString(static_cast<UINT>(i), MF_BYPOSITION));
            const UINT id = menu.GetMenuItemID(i);
            if (id >= kFirstBlockMenuCommand && id <= kLastBlockMenuCommand && !wanted) {
                CSecBlock* block = Info().BlockOfMenuCommand(ref.tab, id);
                if (block && block != tab.currentBlock) {
                    chosen = id;
                    wanted = block;
                }
            }
        }
        return chosen;
    });
    // The drop-down mark: the right 35 pixels of a classic tab.
    const CRect r = drawn[static_cast<size_t>(multi)].rect;
    Click(QPoint(r.right - 5, (r.top + r.bottom) / 2), Qt::LeftButton);
    SetMenuTrackHandler({});
    ASSERT_NE(wanted, nullptr);
    EXPECT_EQ(offered.size(), tab.blocks.size());
    EXPECT_EQ(region->CurrentBlock(), wanted);
    EXPECT_EQ(Info().currentTab, ref.tab);
    guitest::PumpFor(50);
    guitest::SaveTestImage(guitest::RenderWindow(view), "quotelist_tabs_classic");
}

TEST_F(QuoteListTabsTest, SwitchingBlocksClearsTheSortUnlessTheSettingKeepsIt)
{
    auto drawn = region->MarketTabs();
    ASSERT_GE(drawn.size(), 3u);
    CSettingsManager& settings = app->Globals().profile->Settings();
    for (const bool keep : {false, true}) {
        SCOPED_TRACE(keep);
        settings.SetInt(SET_KEEP_SORT_ON_BLOCK_SWITCH, keep ? 1 : 0);
        region->OnOptionsChanged();
        region->SetSort(3, kSortDescending);
        Click(Centre(drawn[keep ? 2 : 1].rect), Qt::LeftButton);
        EXPECT_EQ(region->SortColumn(), keep ? 3 : 0);
    }
}

TEST_F(QuoteListTabsTest, QuickListCodesShowTheirBlockRankedOrAsItIs)
{
    // 63: 深圳A股 ranked by 涨幅; 1: 上海A股 as it is (the ranking goes with the switch).
    region->ShowKeyboardBlock(63);
    ASSERT_NE(region->CurrentBlock(), nullptr);
    EXPECT_EQ(region->CurrentBlock()->GetName(), "深圳A股");
    ASSERT_GT(region->SortColumn(), 0);
    EXPECT_EQ(region->Columns()[static_cast<size_t>(region->SortColumn() - 1)].fieldId, 42);
    EXPECT_EQ(region->SortOrder(), kSortDescending);
    Grid()->OnTimer(CQVReportGridCtrl::kFillTimer);
    guitest::SaveTestImage(guitest::RenderWindow(view), "quotelist_ranked_quick_list");
    region->ShowKeyboardBlock(1);
    ASSERT_NE(region->CurrentBlock(), nullptr);
    EXPECT_EQ(region->CurrentBlock()->GetName(), "上海A股");
    EXPECT_EQ(region->SortColumn(), 0);
    region->ShowKeyboardBlock(99); // no quick list: nothing changes
    EXPECT_EQ(region->CurrentBlock()->GetName(), "上海A股");
}

TEST_F(QuoteListTabsTest, TheModernLookPutsTheTabRowAboveTheGrid)
{
    app->Globals().profile->Settings().SetInt(SET_CLASSIC_STYLE, 0);
    region->OnOptionsChanged();
    guitest::PumpFor(50);
    const CRect row = region->TabRowRect();
    EXPECT_EQ(row.Height(), CSecReportListWnd::kModernTabRowHeight);
    const auto drawn = region->MarketTabs();
    ASSERT_FALSE(drawn.empty());
    EXPECT_EQ(drawn[0].rect.top, row.top);
    EXPECT_GE(Grid()->GetWidget()->geometry().top(), row.bottom);
    const int multi = MultiBlockTab();
    ASSERT_GE(multi, 0);
    EXPECT_NE(drawn[static_cast<size_t>(multi)].caption.find("|▼"), std::string::npos);
    guitest::SaveTestImage(guitest::RenderWindow(view), "quotelist_tabs_modern");
}

} // namespace
