// The report grid over the quote-list core: the list loads only the rows the
// grid shows, and a column moved in the grid moves in the list's page.

#include "quotelists/ReportListCtrlManager.h"
#include "quotelists/ui/QVReportGridCtrl.h"
#include "quotelists/ui/QuoteListSource.h"
#include "securities/SecBlock.h"
#include "tests/quotelists/core/QuoteListFixture.h"
#include "tests/support/gui/GuiTestSupport.h"

namespace {

class QuoteListSourceTest : public QuoteListFixture {
protected:
    void SetUp() override
    {
        QuoteListFixture::SetUp();
        guitest::EnsureQApplication();
        char code[16];
        for (int i = 0; i < 300; ++i) {
            std::snprintf(code, sizeof code, "SH%06d", 600000 + i);
            CSecurities* s = Add(code, "证券" + std::to_string(i));
            if (i == 0)
                StartDay(s);
            Quote(s, 10.0f, 10.0f + static_cast<float>(i % 21 - 10) * 0.05f, At(10, 0));
            block.AddSecurity(s, false);
        }
        CSecReportListInfoBase& info = source.Info();
        info.tabMode = 0;
        info.currentBlock = &block;
        info.columns = manager.FindStyle("行情")->columns;
        ASSERT_TRUE(owner.Create("owner", WS_POPUP | WS_VISIBLE, CRect(0, 0, 520, 300), nullptr));
        ASSERT_TRUE(grid.Create(CRect(0, 0, 520, 300), &owner, 300, WS_CHILD | WS_VISIBLE));
        ASSERT_TRUE(grid.FillGrid());
    }

    QApplication* app = guitest::EnsureQApplication(); // before any window object
    CReportListCtrlManager manager;
    CSecBlock block{"自选股", BLOCK_FLAG_SELF};
    CQuoteListSource source{&manager};
    CWnd owner;
    CQVReportGridCtrl grid{&source};
};

TEST_F(QuoteListSourceTest, TheCoreLoadsOnlyTheRowsOnScreen)
{
    const CellRange visible = grid.GetVisibleNonFixedCellRange();
    const CSecReportListInfoBase& info = source.Info();
    EXPECT_EQ(info.firstRow, 1u);
    EXPECT_EQ(info.rowsToLoad, static_cast<uint32_t>(2 * (visible.maxRow - visible.minRow + 1)));
    EXPECT_EQ(info.loadedRows.size(), info.rowsToLoad);
    EXPECT_EQ(grid.GetRowCount(), 301);
    EXPECT_EQ(grid.GetItemText(1, 1), "600000");

    grid.SelectRow(200, FALSE, TRUE);
    grid.OnTimer(CQVReportGridCtrl::kFillTimer);
    EXPECT_EQ(info.firstRow, 199u);
    EXPECT_EQ(grid.GetItemText(200, 1), "600199");
    guitest::SaveTestImage(guitest::RenderWindow(&grid), "quotelist_core_rows");
}

TEST_F(QuoteListSourceTest, ColumnMovesAndWidthsReachThePage)
{
    const uint16_t third = source.Info().columns[2].fieldId;
    source.MoveColumn(2, 4);
    EXPECT_EQ(source.Info().columns[4].fieldId, third);
    source.SetColumnWidth(4, 77);
    EXPECT_EQ(source.Info().columns[4].width, 77u);
    ASSERT_NE(source.Info().GetStyle(), nullptr);
    EXPECT_NE(source.Info().GetStyle()->modified, 0u);
}

TEST_F(QuoteListSourceTest, AFieldPickChangesOrAppendsAColumnAndABlockOutsideTheTabsShowsAlone)
{
    // Every security of the list, not only the loaded page.
    EXPECT_EQ(source.ListSecurities(), block.Members());
    const size_t columns = source.Info().columns.size();
    ASSERT_GT(columns, 3u);
    source.SetColumnField(2, 411);
    EXPECT_EQ(source.Info().columns[2].fieldId, 411u);
    // Right of the last column: a new column at the end.
    source.SetColumnField(static_cast<int>(source.Columns().size()), 451);
    ASSERT_EQ(source.Info().columns.size(), columns + 1);
    EXPECT_EQ(source.Info().columns.back().fieldId, 451u);
    EXPECT_EQ(source.Info().columns.back().width, 85u);
    // Beyond that, or without a field: nothing.
    source.SetColumnField(static_cast<int>(source.Columns().size()) + 3, 12);
    source.SetColumnField(0, 0);
    EXPECT_EQ(source.Info().columns.size(), columns + 1);
    EXPECT_EQ(source.ColumnFields().front(), source.Info().columns.front().fieldId);

    // A tab's block brings the tabs back; another block is shown on its own.
    CSecBlock tabbed{"上证A股", BLOCK_FLAG_GENERATED};
    CSecBlock other{"我的板块", BLOCK_FLAG_USER};
    source.Info().BuildTabsFrom({{&tabbed}});
    EXPECT_TRUE(source.ShowBlock(&tabbed));
    EXPECT_EQ(source.CurrentBlock(), &tabbed);
    EXPECT_TRUE(source.ShowBlock(&other));
    EXPECT_EQ(source.CurrentBlock(), &other);
    EXPECT_TRUE(source.ShowBlock(&tabbed));
    EXPECT_EQ(source.CurrentBlock(), &tabbed);
    EXPECT_FALSE(source.ShowBlock(nullptr));
}

} // namespace
