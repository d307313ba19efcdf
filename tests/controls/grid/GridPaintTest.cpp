// A quote-list sized grid painted into a PNG for a person to look at, with the
// scroll ranges it should have.
#include <QDir>

#include "tests/controls/grid/GridFixture.h"

namespace {

// A quote list: black ground, grey grid lines, a dim header, prices coloured by their change.
class QuoteOwner : public CWnd {
public:
    // Counts heading and body cells alike; the test zeroes it just before painting.
    int requests = 0;

protected:
    BOOL OnNotify(WPARAM, LPARAM lParam, LRESULT*) override
    {
        const auto* hdr = reinterpret_cast<const NMHDR*>(lParam);
        if (hdr->code != LVN_GETDISPINFOA)
            return TRUE;
        ++requests;
        // A reference, so the text, format and colour set below land in the structure the grid
        // passed in.
        auto& item = reinterpret_cast<GridDispInfo*>(lParam)->item;
        static const char* const kHeads[] = {"代码", "名称", "最新", "涨跌", "涨幅%", "买入", "卖出", "成交量",
                                             "成交额", "今开", "最高", "最低", "昨收", "换手%", "量比", "振幅%",
                                             "市盈率", "总股本", "流通股", "所属行业"};
        const int r = item.row;
        const int c = item.col;
        char text[64];
        // Headings return early and leave crFgClr as the grid supplied it.
        if (r == 0) {
            item.strText = kHeads[c % 20];
            item.nFormat = (c <= 1 ? DT_LEFT : DT_RIGHT) | DT_VCENTER | DT_SINGLELINE;
            return TRUE;
        }
        // Figures depend only on the row, so each run paints the same picture. The close lies
        // between 5.0 and 94.9; row 1 gives 5.0 + 37 / 10 = 8.70.
        const double close = 5.0 + (r * 37 % 900) / 10.0;
        // The remainder less 20 runs from -20 to 20, which keeps the change within 2% of the
        // close. Row 1 gives 12 - 20 = -8, so about -0.07 on 8.70, shown as -0.80% in the down
        // colour. Row 29 has remainder 20, so its change is exactly zero and it takes the flat
        // colour.
        const double change = ((r * 53 % 41) - 20) / 100.0 * close / 10.0;
        const COLORREF up = RGB(255, 82, 82), down = RGB(0, 230, 0), flat = RGB(220, 220, 220);
        const COLORREF tone = change > 0 ? up : change < 0 ? down : flat;
        item.nFormat = DT_RIGHT | DT_VCENTER | DT_SINGLELINE;
        switch (c) {
        case 0:
            std::snprintf(text, sizeof text, "%06d", 600000 + r);
            item.crFgClr = RGB(230, 230, 230);
            item.nFormat = DT_LEFT | DT_VCENTER | DT_SINGLELINE;
            break;
        case 1:
            std::snprintf(text, sizeof text, "股票%04d", r);
            item.crFgClr = RGB(255, 255, 0);
            item.nFormat = DT_LEFT | DT_VCENTER | DT_SINGLELINE;
            break;
        case 2: std::snprintf(text, sizeof text, "%.2f", close + change); item.crFgClr = tone; break;
        case 3: std::snprintf(text, sizeof text, "%+.2f", change); item.crFgClr = tone; break;
        case 4: std::snprintf(text, sizeof text, "%+.2f", change / close * 100); item.crFgClr = tone; break;
        // Both columns show the same figure, between 1000 and 900999; row 1 gives 8919. For the
        // test's 1000 quote rows the product stays far below the int limit.
        case 7:
        case 8: std::snprintf(text, sizeof text, "%d", (r * 7919) % 900000 + 1000); item.crFgClr = RGB(255, 255, 0); break;
        // Spreads the other prices around the close by column: column 5 is 0.10 below it, column
        // 19 is 0.18 above.
        default: std::snprintf(text, sizeof text, "%.2f", close + (c - 10) / 50.0); item.crFgClr = flat; break;
        }
        item.strText = text;
        return TRUE;
    }
};

} // namespace

// Row 0 holds the headings and rows 1 to 1000 the quotes. The checks cover the scroll ranges, the
// number of cells requested by one paint and the position after scrolling to the end; the two
// saved images are for viewing and are not compared.
TEST(GridPaint, AThousandRowQuoteGridPaintsWithTheRightScrollRanges)
{
    guitest::EnsureQApplication();
    QuoteOwner owner;
    ASSERT_TRUE(owner.Create("quotes", WS_POPUP | WS_CAPTION | WS_VISIBLE, CRect(40, 40, 1000, 640), nullptr));
    CGridCtrl grid;
    ASSERT_TRUE(grid.Create(CRect(0, 0, 960, 600), &owner, 300));
    grid.SetVirtualMode(TRUE);
    grid.SetRowCount(1001);
    grid.SetColumnCount(20);
    grid.SetFixedRowCount(1);
    grid.SetFixedColumnCount(2);
    grid.SetEditable(FALSE);
    grid.SetListMode(TRUE);
    grid.SetGridLines(GRIDLINES_NONE);
    grid.SetGridBkColor(RGB(0, 0, 0));
    grid.SetTrackFocusCell(FALSE);
    grid.SetFrameFocusCell(FALSE);
    LOGFONT font;
    font.lfHeight = -14;
    // Covers all four default cells. Colours depend on fixedRow alone, so the corner looks like
    // the heading row and the two fixed columns look like the body.
    for (BOOL fixedRow : {FALSE, TRUE})
        for (BOOL fixedCol : {FALSE, TRUE}) {
            CGridDefaultCell* def = grid.GetDefaultCell(fixedRow, fixedCol);
            def->SetFont(&font);
            def->SetBackClr(fixedRow ? RGB(24, 24, 40) : RGB(0, 0, 0));
            def->SetTextClr(fixedRow ? RGB(160, 160, 200) : RGB(220, 220, 220));
        }
    for (int r = 0; r < grid.GetRowCount(); ++r)
        grid.SetRowHeight(r, 24);
    const int widths[] = {72, 92};
    for (int c = 0; c < 20; ++c)
        grid.SetColumnWidth(c, c < 2 ? widths[c] : 76);
    // Set after the row count, because changing that count clears the sort mark.
    grid.SetSortColumn(4);
    grid.SetSortAscending(FALSE);
    grid.SetFocusCell(3, 2);
    grid.SelectRange(3, 2, 3, 19);

    // Scroll ranges: everything but the fixed part, one pixel short, paged by what is visible.
    const CRect client = grid.GetClientRect();
    SCROLLINFO v, h;
    ASSERT_TRUE(grid.GetScrollInfo(SB_VERT, &v));
    ASSERT_TRUE(grid.GetScrollInfo(SB_HORZ, &h));
    // 1000 scrollable rows of 24 pixels make 24000, so the last zero-based position is 23999.
    // Across, 18 columns of 76 end at 1367. Each page is the client size less the fixed part: 24
    // pixels down, 72 + 92 = 164 across.
    EXPECT_EQ(v.nMax, 1000 * 24 - 1);
    EXPECT_EQ(static_cast<int>(v.nPage), client.Height() - 24);
    EXPECT_EQ(h.nMax, 18 * 76 - 1);
    EXPECT_EQ(static_cast<int>(h.nPage), client.Width() - 72 - 92);
    EXPECT_EQ(grid.GetScrollBarState(), 3);

    // Drops requests made during setup, so that only this paint is counted.
    owner.requests = 0;
    const QImage top = guitest::RenderWindow(&grid);
    const CellRange visible = grid.GetVisibleNonFixedCellRange();
    // One is added because the range includes both ends, and one more for the fixed row; the
    // columns below add 3 because two of them are fixed.
    const int shownRows = visible.maxRow - visible.minRow + 2;
    const int shownCols = visible.maxCol - visible.minCol + 3;
    EXPECT_EQ(owner.requests, shownRows * shownCols);
    guitest::SaveTestImage(top, "grid-quotes-top");

    // Scrolled to the end: the last row and column show in full.
    grid.SendMessage(WM_VSCROLL, SB_BOTTOM, 0);
    grid.SendMessage(WM_HSCROLL, SB_RIGHT, 0);
    const QImage end = guitest::RenderWindow(&grid);
    guitest::SaveTestImage(end, "grid-quotes-end");
    const CellRange last = grid.GetVisibleNonFixedCellRange();
    EXPECT_EQ(last.maxRow, 1000);
    EXPECT_EQ(last.maxCol, 19);
    CRect lastCell;
    // The indexes alone don't tell whether the last cell is cut off, so its rectangle is also held
    // against the client area.
    ASSERT_TRUE(grid.GetCellRect(1000, 19, &lastCell));
    EXPECT_LE(lastCell.bottom, client.bottom);
    EXPECT_LE(lastCell.right, client.right);
}
