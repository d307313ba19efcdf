// The report grid over a fake list: which rows it asks for, what it repaints
// after a change, the change highlight, sorting, column moves, row drags in a
// self-selected list and opening a row.

#include "quotelists/ui/CellColors.h"
#include "foundation/util/ui/DrawUtil.h"
#include "platform/gui/TextMetrics.h"
#include "quotelists/ui/QVReportGridCtrl.h"
#include "tests/quotelists/ui/FakeGridData.h"
#include "tests/support/gui/GuiTestSupport.h"

#include <gtest/gtest.h>

#include <QApplication>

using quotelisttest::CFakeGridData;

namespace {

// Drives the report grid with synthetic mouse and key events and direct timer calls, then checks
// what reached the fake list behind it and what the grid now shows. The fixture makes an owner
// window, puts the grid in it and fills it once, so each test starts from a loaded grid. Input
// ends up in the fake's recorded requests, sorts, moves and opened securities; a test that changes
// data or order calls Fill before it reads cells. Grid row 0 is the header, so row n shows the
// security with index n - 1. Two derived fixtures change the list length, and the last tests need
// no grid.
class ReportGridTest : public ::testing::Test {
protected:
    // The grid takes the address of data, so data has to be declared, and thus constructed, before
    // it. Windows are made only in SetUp, after the application object is there.
    explicit ReportGridTest(int securities = 5000, uint16_t flags = BLOCK_FLAG_SELF) : data(securities, flags), grid(&data)
    {
        guitest::EnsureQApplication();
    }
    void SetUp() override
    {
        ASSERT_TRUE(owner.Create("owner", WS_POPUP | WS_VISIBLE, CRect(0, 0, 480, 300), nullptr));
        ASSERT_TRUE(grid.Create(CRect(0, 0, 480, 300), &owner, 300, WS_CHILD | WS_VISIBLE | WS_TABSTOP));
        SQuoteGridOptions options;
        options.highlightNewPrice = true;
        // Set before the first fill, so that the highlight is already on when a test sends its
        // first quote.
        grid.SetOptions(options);
        ASSERT_TRUE(grid.FillGrid());
    }
    QWidget* W() { return grid.GetWidget(); }
    QPoint Centre(int row, int col)
    {
        CRect rc;
        // EXPECT and not ASSERT, because a function that returns a value cannot use the fatal
        // form. After a failure the point is meaningless.
        EXPECT_TRUE(grid.GetCellRect(row, col, &rc));
        return QPoint((rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2);
    }
    void Press(QPoint p, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        guitest::SendMouse(W(), QEvent::MouseButtonPress, p, Qt::LeftButton, Qt::LeftButton, mods);
    }
    void Release(QPoint p, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        // A release names the button that went up but reports none as still held, unlike the press
        // above.
        guitest::SendMouse(W(), QEvent::MouseButtonRelease, p, Qt::LeftButton, Qt::NoButton, mods);
    }
    void Click(QPoint p, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        Press(p, mods);
        Release(p, mods);
    }
    // What the fill timer would do.
    void Fill() { grid.OnTimer(CQVReportGridCtrl::kFillTimer); }
    int VisibleRows()
    {
        const CellRange v = grid.GetVisibleNonFixedCellRange();
        // Both ends of the range are inclusive: rows 1 to 10 are ten rows.
        return v.maxRow - v.minRow + 1;
    }

    // The order of these members matters: the metrics are in place before the grid is constructed,
    // and the grid is destroyed before its owner window and its data.
    ScopedFixedTextMetrics metrics;
    CFakeGridData data;
    CWnd owner;
    CQVReportGridCtrl grid;
};

TEST_F(ReportGridTest, AsksOnlyForTheRowsOnScreenAndScrollsTheWholeList)
{
    ASSERT_FALSE(data.requests.empty());
    EXPECT_EQ(data.requests.back().first, 1);
    // A request covers two screenfuls from the first visible row. The bound below shows that it
    // does not grow with the 5000 securities.
    EXPECT_EQ(data.requests.back().count, 2 * VisibleRows());
    EXPECT_LT(data.requests.back().count, 60);
    // The grid still spans the whole list, for the scroll bar.
    EXPECT_EQ(grid.GetRowCount(), 5001);
    EXPECT_EQ(grid.GetItemText(1, 2), "证券0");

    grid.SelectRow(2500, FALSE, TRUE);
    Fill();
    // Row 2500 was off screen, so the grid scrolls until it is the second row shown. The top row,
    // and so the request, is 2499.
    EXPECT_EQ(data.requests.back().first, 2499);
    EXPECT_EQ(data.requests.back().count, 2 * VisibleRows());
    EXPECT_EQ(grid.GetItemText(2500, 1), data.At(2499)->GetCode());
    EXPECT_EQ(grid.GetRowSecurity(2500), data.At(2499));
    // Rows far from the screen are not loaded.
    EXPECT_EQ(grid.GetRowSecurity(10), nullptr);
}

TEST_F(ReportGridTest, ARealtimeChangeRepaintsOnlyTheChangedCells)
{
    // A fill with no change since SetUp gives the baseline: no cell is repainted.
    Fill();
    EXPECT_FALSE(grid.LastFill().fullRepaint);
    EXPECT_EQ(grid.LastFill().repaintedCells, 0);

    // Index 3 is grid row 4.
    data.Quote(data.At(3), 10.50);
    Fill();
    EXPECT_FALSE(grid.LastFill().fullRepaint);
    // Change and price of row 4 (text and highlight).
    EXPECT_EQ(grid.LastFill().repaintedCells, 3);
    EXPECT_EQ(grid.GetItemText(4, 4), "10.50");
}

TEST_F(ReportGridTest, AChangedValueIsHighlightedForFiveStepsThenRestored)
{
    data.Quote(data.At(0), 10.30);
    Fill();
    // One quote makes two cells flash.
    ASSERT_EQ(grid.FlashCount(), 2);
    COLORREF text = 0, back = 0;
    ASSERT_TRUE(grid.GetShownColors(1, 4, &text, &back));
    const COLORREF highlight = QuoteListColor(QLC_HIGHLIGHT_BACK);
    EXPECT_EQ(back, highlight);
    EXPECT_EQ(text, QuoteListColor(QLC_LIST_RISING));
    // Tick n shows the blend n + 1 of 5: the first tick gives 2/5 of the way from the highlight to
    // the background, the fourth 5/5. The tick after the loop puts the cell's own colours back.
    for (int step = 1; step < CQVReportGridCtrl::kFlashSteps; ++step) {
        grid.OnTimer(CQVReportGridCtrl::kFlashTimer);
        ASSERT_TRUE(grid.GetShownColors(1, 4, &text, &back));
        EXPECT_EQ(back, InterpolateColor(highlight, QuoteListColor(QLC_BACKGROUND), step + 1, 5)) << "step " << step;
    }
    grid.OnTimer(CQVReportGridCtrl::kFlashTimer);
    EXPECT_EQ(grid.FlashStep(), CQVReportGridCtrl::kFlashSteps);
    ASSERT_TRUE(grid.GetShownColors(1, 4, &text, &back));
    // The fade runs towards QLC_BACKGROUND but ends on QLC_LIST_BACK, the normal back of a list
    // cell.
    EXPECT_EQ(back, QuoteListColor(QLC_LIST_BACK));
    EXPECT_EQ(text, QuoteListColor(QLC_LIST_RISING));

    // Without the highlight setting nothing is recorded.
    SQuoteGridOptions off;
    off.highlightNewPrice = false;
    grid.SetOptions(off);
    Fill();
    EXPECT_EQ(grid.FlashCount(), 0);
}

TEST_F(ReportGridTest, HeaderClicksSortDescendingThenFlip)
{
    for (int i = 0; i < 3; ++i) {
        Click(Centre(0, 4));
        Fill();
    }
    // The sort column is the grid's own number, 4, counted with the row number column as 0. The
    // first click on a column sorts descending, and each further click on it turns the order
    // round.
    ASSERT_EQ(data.sorts.size(), 3u);
    EXPECT_EQ(data.sorts[0], std::make_pair(4, kSortDescending));
    EXPECT_EQ(data.sorts[1], std::make_pair(4, kSortAscending));
    EXPECT_EQ(data.sorts[2], std::make_pair(4, kSortDescending));
    // Sorted descending by price: the dearest first.
    EXPECT_EQ(grid.GetRowSecurity(1), data.At(4999));

    // Esc cancels the sort.
    guitest::SendKey(W(), Qt::Key_Escape);
    // The sort is checked only after the second Esc, so nothing here fixes what a single one does.
    // Column 0 means unsorted.
    guitest::SendKey(W(), Qt::Key_Escape);
    EXPECT_EQ(data.SortColumn(), 0);
}

TEST_F(ReportGridTest, HeaderDragsMoveColumnsButNotNumberCodeOrName)
{
    Press(Centre(0, 3));
    // No mouse move is sent in between: the column under the release decides the target.
    Release(Centre(0, 5));
    ASSERT_EQ(data.moves.size(), 1u);
    // Moves are counted without the row number column, so grid columns 3 and 5 arrive as 2 and 4.
    // Sorts keep the grid's number.
    EXPECT_EQ(data.moves[0], std::make_pair(2, 4));
    Fill();
    EXPECT_EQ(grid.GetItemText(0, 5), "涨幅");

    for (int from : {1, 2}) {
        Press(Centre(0, from));
        Release(Centre(0, 4));
    }
    // Still the one move from above. A press and release on different headers is no click either,
    // so nothing was sorted.
    EXPECT_EQ(data.moves.size(), 1u);
    EXPECT_TRUE(data.sorts.empty());
}

TEST_F(ReportGridTest, EnterAndDoubleClickOpenTheRowsSecurity)
{
    Click(Centre(3, 4));
    // Enter opens the row the click before it made current: row 3, index 2.
    guitest::SendKey(W(), Qt::Key_Return);
    ASSERT_EQ(data.opened.size(), 1u);
    EXPECT_EQ(data.opened[0], data.At(2));

    Click(Centre(5, 4));
    // Sent after a full click, as a real double click arrives. It must add one opening, not two.
    guitest::SendMouse(W(), QEvent::MouseButtonDblClick, Centre(5, 4), Qt::LeftButton, Qt::LeftButton);
    ASSERT_EQ(data.opened.size(), 2u);
    EXPECT_EQ(data.opened[1], data.At(4));
}

TEST_F(ReportGridTest, SelectRowKeepsAVisibleRowOrMakesItTheSecondShown)
{
    grid.SelectRow(3, TRUE, TRUE);
    // Row 3 was already on screen, so the top row stays where it was.
    EXPECT_EQ(grid.GetTopleftNonFixedCell(TRUE).row, 1);
    grid.SelectRow(40, FALSE, TRUE);
    // Row 40 was below the window. It becomes the second row shown, which puts row 39 on top.
    EXPECT_EQ(grid.GetTopleftNonFixedCell(TRUE).row, 39);
    EXPECT_EQ(grid.GetFocusCell().row, 40);
}

// Row drags in a list of eight with the default BLOCK_FLAG_SELF, the kind of block whose order the
// user may change.
class SelfSelectedDragTest : public ReportGridTest {
protected:
    SelfSelectedDragTest() : ReportGridTest(8) {}
    std::vector<std::string> Codes()
    {
        std::vector<std::string> out;
        // Read from the block and not from the grid, so the tests see that the stored order
        // changed. The first four characters are cut off: "600005" gives "05".
        for (CSecurities* s : data.block.Members())
            out.push_back(s->GetCode().substr(4));
        return out;
    }
    void Drag(int fromRow, int toRow, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        Press(Centre(fromRow, 4), mods);
        // A move has no button of its own, but the left one is reported as held; that makes it a
        // drag.
        guitest::SendMouse(W(), QEvent::MouseMove, Centre(toRow, 4), Qt::NoButton, Qt::LeftButton, mods);
        Release(Centre(toRow, 4), mods);
        Fill();
    }
};

TEST_F(SelfSelectedDragTest, ADraggedRowMovesInFrontOfTheDropRow)
{
    Drag(6, 2);
    // Row 6 is code 05 and row 2 is code 01, so 05 lands between 00 and 01.
    EXPECT_EQ(Codes(), (std::vector<std::string>{"00", "05", "01", "02", "03", "04", "06", "07"}));
    EXPECT_EQ(grid.GetItemText(2, 1), "600005");
}

TEST_F(SelfSelectedDragTest, SeveralSelectedRowsKeepTheirOrderInFrontOfTheTarget)
{
    Click(Centre(2, 4));
    Click(Centre(5, 4), Qt::ControlModifier);
    Click(Centre(7, 4), Qt::ControlModifier);
    // Starts with a plain press on a row that is already selected. That press must keep the other
    // selected rows, or only row 7 would move.
    Drag(7, 5);
    // Rows 2 and 7 go in front of row 5 (code 04), which stays.
    EXPECT_EQ(Codes(), (std::vector<std::string>{"00", "02", "03", "01", "06", "04", "05", "07"}));
}

TEST_F(SelfSelectedDragTest, DragsThatChangeNothing)
{
    const std::vector<std::string> before = Codes();
    Drag(3, 3);
    // With Ctrl held the rows stay, as Ctrl extends the selection.
    Drag(3, 6, Qt::ControlModifier);
    EXPECT_EQ(Codes(), before);
    // The same drag in a block flagged BLOCK_FLAG_USER leaves the order alone.
    data.block.m_wFlags = BLOCK_FLAG_USER;
    Drag(3, 6);
    EXPECT_EQ(Codes(), before);
}

// An idle list fills when asked and then rests: its fills neither show nor
// hide the scroll bar in a way that asks for the next fill. An empty list, a
// list shorter than the grid's first hundred rows and a list longer than the
// window (which needs the bar) each rest after their first fill.
class IdleReportGridTest : public ReportGridTest, public ::testing::WithParamInterface<int> {
protected:
    IdleReportGridTest() : ReportGridTest(GetParam()) {}
};

TEST_P(IdleReportGridTest, MakesNoFillAfterTheFirst)
{
    // What the window's creation asked for, however long a loaded machine
    // takes: until a while passes without a new fill (a list that never rests
    // fails below all the same).
    for (size_t before = SIZE_MAX, round = 0; before != data.requests.size() && round < 20; ++round) {
        // The count starts at SIZE_MAX, so at least one round runs. The loop ends when 300 ms
        // bring no new request, or after 20 rounds, about 6 seconds.
        before = data.requests.size();
        guitest::PumpFor(300);
    }
    const size_t settled = data.requests.size();
    guitest::PumpFor(800);
    EXPECT_EQ(data.requests.size(), settled);
    // The header counts as a row, so an empty list has one row.
    EXPECT_EQ(grid.GetRowCount(), GetParam() + 1);
    // A resize of the window still fills, once.
    W()->resize(400, 260);
    guitest::PumpFor(300);
    EXPECT_EQ(data.requests.size(), settled + 1);
}

INSTANTIATE_TEST_SUITE_P(ListLengths, IdleReportGridTest, ::testing::Values(0, 3, 40, 5000));

TEST(CellColorsTest, ColourStatesGiveTheListColours)
{
    SQuoteGridOptions plain;
    plain.highlightNewPrice = true;
    SQuoteGridOptions limits = plain;
    limits.highlightLimitPrices = true;
    const COLORREF back = QuoteListColor(QLC_LIST_BACK);
    const COLORREF highlight = QuoteListColor(QLC_HIGHLIGHT_BACK);
    // The restore colours are compared only for states that flash; the zeros in the other rows are
    // never read.
    struct Case {
        uint32_t state;
        const SQuoteGridOptions* options;
        COLORREF text, back;
        bool flash;
        COLORREF restoreText, restoreBack;
    };
    // With limit prices highlighted, a limit-up cell swaps its colours: list back as text on a
    // rising-coloured back. If it has also changed, it first flashes as rising text on the
    // highlight, and the swapped pair is what it is restored to.
    const Case cases[] = {
        {0, &plain, QuoteListColor(QLC_DATA_TEXT), back, false, 0, 0},
        {CCS_CODE, &plain, QuoteListColor(QLC_CODE), back, false, 0, 0},
        {CCS_NAME, &plain, QuoteListColor(QLC_NAME), back, false, 0, 0},
        {CCS_RISING, &plain, QuoteListColor(QLC_LIST_RISING), back, false, 0, 0},
        {CCS_FALLING, &plain, QuoteListColor(QLC_LIST_FALLING), back, false, 0, 0},
        {CCS_UNCHANGED, &plain, QuoteListColor(QLC_LIST_UNCHANGED), back, false, 0, 0},
        {CCS_RISING | CCS_LIMIT_UP, &limits, back, QuoteListColor(QLC_LIST_RISING), false, 0, 0},
        {CCS_RISING | CCS_LIMIT_UP | CCS_CHANGED, &limits, QuoteListColor(QLC_LIST_RISING), highlight, true, back,
         QuoteListColor(QLC_LIST_RISING)},
        {CCS_FALLING | CCS_LIMIT_DOWN | CCS_CHANGED, &limits, QuoteListColor(QLC_LIST_FALLING), highlight, true, back,
         QuoteListColor(QLC_LIST_FALLING)},
        {CCS_FALLING | CCS_CHANGED, &plain, QuoteListColor(QLC_LIST_FALLING), highlight, true,
         QuoteListColor(QLC_LIST_FALLING), back},
    };
    for (const Case& c : cases) {
        const SCellColors got = ResolveCellColors(c.state, *c.options);
        EXPECT_EQ(got.text, c.text) << std::hex << c.state;
        EXPECT_EQ(got.back, c.back) << std::hex << c.state;
        EXPECT_EQ(got.flash, c.flash) << std::hex << c.state;
        if (c.flash) {
            EXPECT_EQ(got.restoreText, c.restoreText) << std::hex << c.state;
            EXPECT_EQ(got.restoreBack, c.restoreBack) << std::hex << c.state;
        }
    }
}

TEST(RefreshThrottleTest, RealtimeFillsWaitForTheIntervalToEnd)
{
    CRefreshThrottle throttle(100);
    EXPECT_EQ(throttle.DelayFor(5000), 1u);
    throttle.OnFilled(5000);
    // After a fill at 5000 the wait is what is left of the 100: at 5030 it is 70. It never falls
    // below 1, and a time before the last fill, such as 4000, gives 1 and not a long wait.
    const std::pair<uint64_t, uint32_t> cases[] = {{5000, 100}, {5030, 70}, {5099, 1}, {5100, 1}, {9000, 1}, {4000, 1}};
    for (const auto& [now, delay] : cases)
        EXPECT_EQ(throttle.DelayFor(now), delay) << now;
}

} // namespace
