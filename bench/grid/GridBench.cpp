// Painting a screen of a 5,000-row virtual quote grid, and scrolling it by a
// page, on the offscreen platform; counts the display requests per paint to
// show that only the visible cells are asked for.

#include <benchmark/benchmark.h>

#include <QImage>
#include <cstdio>

#include "controls/grid/GridCtrl.h"
#include "tests/support/gui/GuiTestSupport.h"

namespace {

// Owner window of the virtual grid: it makes up each cell's text and colour from row and column
// when asked, and counts the requests.
class QuoteSource : public CWnd {
public:
    long long requests = 0;

protected:
    BOOL OnNotify(WPARAM, LPARAM lParam, LRESULT*) override
    {
        const auto* hdr = reinterpret_cast<const NMHDR*>(lParam);
        // Other notifications are accepted but not counted, so requests holds display requests
        // alone.
        if (hdr->code != LVN_GETDISPINFOA)
            return TRUE;
        ++requests;
        GridItem& item = reinterpret_cast<GridDispInfo*>(lParam)->item;
        char text[32];
        const int r = item.row;
        const int c = item.col;
        // Row 1 shows 600001 in column 0 and 5 + 59/100 = 5.59 in column 2. Prices stay within
        // 5.00 to 94.99.
        if (c == 0)
            std::snprintf(text, sizeof text, "%06d", 600000 + r);
        else
            std::snprintf(text, sizeof text, "%.2f", 5.0 + ((r * 37 + c * 11) % 9000) / 100.0);
        item.strText = text;
        // Neighbouring cells differ in colour, so the text colour changes from cell to cell along
        // a row.
        item.crFgClr = (r + c) % 3 == 0 ? RGB(255, 82, 82) : (r + c) % 3 == 1 ? RGB(0, 230, 0) : RGB(220, 220, 220);
        item.nFormat = DT_RIGHT | DT_VCENTER | DT_SINGLELINE;
        return TRUE;
    }
};

// Members are destroyed in reverse order, so the grid goes before the window that owns it.
struct QuoteGrid {
    // Before the grid, which measures its default cells with the application's fonts.
    QApplication* app = guitest::EnsureQApplication();
    QuoteSource owner;
    CGridCtrl grid;
    QImage image;
    QuoteGrid()
    {
        owner.Create("bench", WS_POPUP | WS_CAPTION | WS_VISIBLE, CRect(0, 0, 1280, 800), nullptr);
        grid.Create(CRect(0, 0, 1280, 800), &owner, 300);
        grid.SetVirtualMode(TRUE);
        // One fixed heading row and 5,000 data rows.
        grid.SetRowCount(5001);
        grid.SetColumnCount(30);
        grid.SetFixedRowCount(1);
        grid.SetFixedColumnCount(2);
        grid.SetGridLines(GRIDLINES_NONE);
        for (int r = 0; r < grid.GetRowCount(); ++r)
            grid.SetRowHeight(r, 22);
        for (int c = 0; c < grid.GetColumnCount(); ++c)
            grid.SetColumnWidth(c, 70);
        for (BOOL fr : {FALSE, TRUE})
            for (BOOL fc : {FALSE, TRUE})
                grid.GetDefaultCell(fr, fc)->SetBackClr(RGB(0, 0, 0));
        // Taken from the widget once it is created, so that render has room for the whole grid.
        image = QImage(grid.GetWidget()->size(), QImage::Format_RGB32);
    }
    void Paint() { grid.GetWidget()->render(&image); }
    // Adds the fixed cells to the scrolled range: data rows 1 to 35 and columns 2 to 17 give (34 +
    // 2) * (15 + 3) = 648, counting one fixed row and two fixed columns.
    long long VisibleCells()
    {
        const CellRange v = grid.GetVisibleNonFixedCellRange();
        return static_cast<long long>(v.maxRow - v.minRow + 2) * (v.maxCol - v.minCol + 3);
    }
};

// Both benchmarks share this grid and its scroll position, which is why each starts by scrolling
// to the top.
QuoteGrid& Grid()
{
    static QuoteGrid g;
    return g;
}

void PaintFullScreen(benchmark::State& state)
{
    QuoteGrid& g = Grid();
    g.grid.SendMessage(WM_VSCROLL, SB_TOP, 0);
    // One paint ahead of the count, so work done only at a first paint stays out of the time and
    // of requests.
    g.Paint();
    g.owner.requests = 0;
    for (auto _ : state)
        g.Paint();
    // Equal to visible_cells when a paint asks for each visible cell once; a figure near the row
    // count times the columns would mean the whole grid is asked for.
    state.counters["GetCell_per_paint"] =
        benchmark::Counter(static_cast<double>(g.owner.requests) / static_cast<double>(state.iterations()));
    state.counters["visible_cells"] = benchmark::Counter(static_cast<double>(g.VisibleCells()));
}
BENCHMARK(PaintFullScreen)->Unit(benchmark::kMillisecond);

void ScrollOnePageAndPaint(benchmark::State& state)
{
    QuoteGrid& g = Grid();
    g.grid.SendMessage(WM_VSCROLL, SB_TOP, 0);
    g.owner.requests = 0;
    long long maxRowAsked = 0;
    for (auto _ : state) {
        // Back to the top well before the end, since a page down at the last page would no longer
        // move and would repaint the same rows.
        if (g.grid.GetScrollPos32(SB_VERT) >= g.grid.GetVScrollMax() - 1000)
            g.grid.SendMessage(WM_VSCROLL, SB_TOP, 0);
        g.grid.SendMessage(WM_VSCROLL, SB_PAGEDOWN, 0);
        g.Paint();
        maxRowAsked = std::max<long long>(maxRowAsked, g.grid.GetVisibleNonFixedCellRange().maxRow);
    }
    state.counters["GetCell_per_page"] =
        benchmark::Counter(static_cast<double>(g.owner.requests) / static_cast<double>(state.iterations()));
    state.counters["visible_cells"] = benchmark::Counter(static_cast<double>(g.VisibleCells()));
}
BENCHMARK(ScrollOnePageAndPaint)->Unit(benchmark::kMillisecond);

} // namespace
