// Printing the grid: pages of rows (and, printing what is seen, of columns)
// under a header with the window's title and over a footer with the page
// number and the time.
#include "controls/grid/GridPrint.h"

#include <QPainter>
#include <QPicture>
#include <QPrinter>
#include <ctime>

#include "controls/grid/GridCtrl.h"

namespace {

// A page recorded as a picture through the drawing context, then played onto
// the printer scaled from the logical page to the paper.
class CPageDC : public CDC {
public:
    explicit CPageDC(QPicture* picture)
    {
        BeginOn(picture, nullptr);
        SetPrinting(TRUE);
    }
    // Ends the recording. PrintTo calls it before it plays the picture, since a QPicture is
    // complete only once painting on it has ended.
    void End() { EndPainting(); }
};

// First index of each band: the sizes summed from first on, a new band
// starting with the size that makes the sum exceed the limit. The last entry is end.
std::vector<int> Bands(int first, int end, int limit, int (*size)(const CGridCtrl*, int), const CGridCtrl* grid)
{
    std::vector<int> starts{first};
    int sum = 0;
    for (int i = first; i < end; ++i) {
        const int s = size(grid, i);
        sum += s;
        // With sizes 40, 40, 40 from index 0 and a limit of 100, the sum reaches 120 at index 2,
        // so the result is {0, 2, 3}. The sum restarts at s, not 0, because the row or column that
        // opens a band also takes up room in it.
        if (sum > limit) {
            starts.push_back(i);
            sum = s;
        }
    }
    // The closing end lets band k be read as starts[k] up to, but not including, starts[k + 1].
    // There is one band fewer than there are entries, and an empty range still gives one empty
    // band.
    starts.push_back(end);
    return starts;
}

int RowSize(const CGridCtrl* g, int r) { return g->GetRowHeight(r); }
int ColSize(const CGridCtrl* g, int c) { return g->GetColumnWidth(c); }

} // namespace

// Header, footer and gap are counted in character heights, left and right in character widths;
// OnBeginPrinting measures the character that turns them into logical units. A negative argument
// keeps the present value, so one setting can be changed alone.
void CGridCtrl::SetPrintMargins(int header, int footer, int left, int right, int top, int bottom, int gap)
{
    auto set = [](int& field, int value) {
        if (value >= 0)
            field = value;
    };
    set(m_nHeaderHeight, header);
    set(m_nFooterHeight, footer);
    set(m_nLeftMargin, left);
    set(m_nRightMargin, right);
    set(m_nTopMargin, top);
    set(m_nBottomMargin, bottom);
    set(m_nGap, gap);
}

// Runs the whole print job: OnBeginPrinting fixes the page count, then OnPrint records one picture
// per page, which is scaled onto the paper. Returns FALSE if the painter cannot start on the
// printer or cannot finish.
BOOL CGridCtrl::PrintTo(QPrinter& printer)
{
    // The pictures are recorded at the screen's resolution and must be played at it.
    printer.setResolution(96);
    QPainter painter;
    if (!painter.begin(&printer))
        return FALSE;
    // Read after setResolution, because the size in pixels depends on the resolution.
    const QRect paper = printer.pageLayout().paintRectPixels(printer.resolution());
    CPrintInfo info;
    info.m_paperPixels = CSize(paper.width(), paper.height());
    info.m_printerPixelsPerInch = CSize(printer.resolution(), printer.resolution());
    CDC measure;
    OnBeginPrinting(&measure, &info);
    for (UINT page = info.m_nMinPage; page <= info.GetMaxPage(); ++page) {
        info.m_nCurPage = page;
        QPicture picture;
        {
            CPageDC dc(&picture);
            OnPrint(&dc, &info);
            dc.End();
        }
        painter.save();
        // OnPrint fills in both extents, and the test keeps a zero window extent out of the
        // division. A logical page 576 wide on paper 768 wide is enlarged by 4/3. The save and
        // restore around it keep one page's scale from multiplying into the next.
        if (info.m_windowExt.cx > 0 && info.m_windowExt.cy > 0)
            painter.scale(double(info.m_viewportExt.cx) / info.m_windowExt.cx,
                          double(info.m_viewportExt.cy) / info.m_windowExt.cy);
        painter.drawPicture(0, 0, picture);
        painter.restore();
        // Asked for only between pages, as a call after the last one would add a blank sheet.
        if (page < info.GetMaxPage())
            printer.newPage();
    }
    OnEndPrinting(&measure, &info);
    return painter.end();
}

// Prepares what OnPrint relies on: the font, the character size, the logical page and the row and
// column bands. It has to run before the first page and again after a change to the margins, the
// rows or the columns.
void CGridCtrl::OnBeginPrinting(CDC* dc, CPrintInfo* info)
{
    if (!dc || !info)
        return;
    LOGFONT lf{};
    lf.lfHeight = -10;
    lf.lfWeight = FW_NORMAL;
    lf.lfCharSet = DEFAULT_CHARSET;
    lf.lfFaceName = "Arial";
    m_PrinterFont = std::make_unique<CFont>();
    m_PrinterFont->CreateFontIndirect(&lf);
    CFont* old = dc->SelectObject(m_PrinterFont.get());
    const CSize letters = dc->GetTextExtent("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSATUVWXYZ");
    dc->SelectObject(old);
    m_CharSize = CSize(letters.cx / 52, letters.cy);

    m_PaperSize = info->m_paperPixels;
    // The paper width is a divisor below, so an empty paper stops the layout here.
    if (m_PaperSize.cx <= 0 || m_PaperSize.cy <= 0)
        return;
    const int margins = (m_nLeftMargin + m_nRightMargin) * m_CharSize.cx;
    // WYSIWYG turns printer pixels into 96 per inch and keeps three quarters: 2400 pixels at 300
    // per inch give 768, then 576. Columns that do not fit go to further pages.
    if (m_bWysiwygPrinting) {
        const int screen = 96;
        m_LogicalPageSize.cx = m_PaperSize.cx * screen / std::max(1L, static_cast<long>(info->m_printerPixelsPerInch.cx)) * 3 / 4;
        m_LogicalPageSize.cy = m_PaperSize.cy * screen / std::max(1L, static_cast<long>(info->m_printerPixelsPerInch.cy)) * 3 / 4;
    } else {
        // Otherwise the logical page is as wide as the whole grid with its margins, so all columns
        // share one page, and the height follows the paper's proportions. A width of 1000 on paper
        // of 800 by 1100 gives a height of 1375. The product is made in long long so that it does
        // not overflow an int.
        m_LogicalPageSize.cx = GetVirtualWidth() + margins;
        m_LogicalPageSize.cy = static_cast<int>(static_cast<long long>(m_LogicalPageSize.cx) * m_PaperSize.cy / m_PaperSize.cx);
    }
    // Height left for the scrolling rows. The fixed rows are taken off because they are repeated
    // on the pages, and the gap counts twice, below the header and above the footer.
    m_nPageHeight = m_LogicalPageSize.cy - (m_nHeaderHeight + m_nFooterHeight + 2 * m_nGap) * m_CharSize.cy -
                    GetFixedRowHeight();
    m_pageRowStarts = Bands(m_nFixedRows, m_nRows, m_nPageHeight, RowSize, this);
    m_nNumPages = static_cast<int>(m_pageRowStarts.size()) - 1;
    m_nPageWidth = m_LogicalPageSize.cx - GetFixedColumnWidth() - margins;
    m_nPageMultiplier = 1;
    if (m_bWysiwygPrinting) {
        m_pageColStarts = Bands(m_nFixedCols, m_nCols, m_nPageWidth, ColSize, this);
        m_nPageMultiplier = std::max(1, static_cast<int>(m_pageColStarts.size()) - 1);
        // Each band of rows is printed once per band of columns: 3 row bands and 2 column bands
        // make 6 pages.
        m_nNumPages *= m_nPageMultiplier;
    } else {
        m_pageColStarts = {m_nFixedCols, m_nCols};
    }
    info->SetMaxPage(static_cast<UINT>(std::max(1, m_nNumPages)));
    info->m_nCurPage = 1;
}

// Without the font OnPrint returns at once, so no page can be drawn until OnBeginPrinting has run
// again.
void CGridCtrl::OnEndPrinting(CDC*, CPrintInfo*) { m_PrinterFont.reset(); }

// Draws the cell, then its bottom and right lines as m_nGridLines allows. The top and left lines
// are drawn only on request, since a neighbour above or to the left has already drawn that edge.
void CGridCtrl::PrintCellWithLines(CDC* dc, int row, int col, const CRect& rect, bool topLine, bool leftLine)
{
    if (CGridCellBase* cell = GetCell(row, col))
        cell->PrintCell(dc, row, col, rect);
    CPen pen(PS_SOLID, 0, RGB(0, 0, 0));
    CPen* old = dc->SelectObject(&pen);
    if (m_nGridLines == GRIDLINES_HORZ || m_nGridLines == GRIDLINES_BOTH) {
        dc->MoveTo(rect.left, rect.bottom);
        // The rectangle's right and bottom are its last pixels and LineTo leaves out its end
        // point, as in GDI, hence the + 1.
        dc->LineTo(rect.right + 1, rect.bottom);
        if (topLine) {
            dc->MoveTo(rect.left, rect.top);
            dc->LineTo(rect.right + 1, rect.top);
        }
    }
    if (m_nGridLines == GRIDLINES_VERT || m_nGridLines == GRIDLINES_BOTH) {
        dc->MoveTo(rect.right, rect.top);
        dc->LineTo(rect.right, rect.bottom + 1);
        if (leftLine) {
            dc->MoveTo(rect.left, rect.top);
            dc->LineTo(rect.left, rect.bottom + 1);
        }
    }
    // The local pen must be out of the context before it is destroyed.
    dc->SelectObject(old);
}

// Draws the page named by m_nCurPage, moving the window origin so that header, cells and footer
// each draw from their own zero point. It also hands the two extents back through info, from which
// PrintTo takes its scale.
void CGridCtrl::OnPrint(CDC* dc, CPrintInfo* info)
{
    if (!dc || !info || !m_PrinterFont || m_pageRowStarts.size() < 2)
        return;
    const int saved = dc->SaveDC();
    info->m_windowExt = m_LogicalPageSize;
    info->m_viewportExt = m_PaperSize;
    dc->SelectObject(m_PrinterFont.get());
    const int left = m_nLeftMargin * m_CharSize.cx;
    dc->SetWindowOrg(-left, 0);

    // The header band, then everything below it.
    const int header = m_nHeaderHeight * m_CharSize.cy;
    PrintHeader(dc, info);
    const int top = header + m_nGap * m_CharSize.cy + GetFixedRowHeight();
    // From here y = 0 is the top of the first scrolling row, and the fixed rows lie above it at
    // negative y, where PrintColumnHeadings draws them.
    dc->SetWindowOrg(-left, -top);

    const int page = static_cast<int>(info->m_nCurPage) - 1;
    // Pages run across the columns first, then down the rows. With two column bands, page 4 has
    // index 3 and so shows row band 1 and column band 1.
    const int rowBand = page / m_nPageMultiplier;
    const int colBand = page % m_nPageMultiplier;
    if (rowBand + 1 >= static_cast<int>(m_pageRowStarts.size()) || colBand + 1 >= static_cast<int>(m_pageColStarts.size())) {
        dc->RestoreDC(saved);
        return;
    }
    // Both members must be set before the two calls below: PrintRowButtons starts at
    // m_nCurrPrintRow and PrintColumnHeadings at m_nPrintColumn.
    m_nCurrPrintRow = m_pageRowStarts[static_cast<size_t>(rowBand)];
    m_nPrintColumn = m_pageColStarts[static_cast<size_t>(colBand)];
    const int rowEnd = m_pageRowStarts[static_cast<size_t>(rowBand) + 1];
    const int colEnd = m_pageColStarts[static_cast<size_t>(colBand) + 1];

    PrintRowButtons(dc, info);
    PrintColumnHeadings(dc, info);

    bool printed = false;
    int y = 0;
    for (int r = m_nCurrPrintRow; r < rowEnd; ++r) {
        const int h = GetRowHeight(r);
        if (h <= 0)
            continue;
        int x = GetFixedColumnWidth();
        for (int c = m_nPrintColumn; c < colEnd; ++c) {
            const int w = GetColumnWidth(c);
            if (w <= 0)
                continue;
            // Edges are inclusive: a cell at x = 0 of width 50 ends at 49 and the next starts at
            // 50. The top line goes to the first visible row only, and c == 0 can hold here only
            // when there are no fixed columns.
            PrintCellWithLines(dc, r, c, CRect(x, y, x + w - 1, y + h - 1), !printed, c == 0);
            x += w;
        }
        y += h;
        printed = true;
    }
    // A page on which no row was visible gets no footer. Otherwise the origin moves so that y = 0
    // is the top of the footer band at the foot of the logical page.
    if (printed) {
        dc->SetWindowOrg(-left, -(m_LogicalPageSize.cy - m_nFooterHeight * m_CharSize.cy));
        PrintFooter(dc, info);
    }
    dc->RestoreDC(saved);
}

// Prints the visible cells of one row from firstCol up to endCol. On return rect.left stands just
// after the last cell, so a second call carries on from there, and firstLine has been cleared.
void CGridCtrl::PrintFixedRowCells(int firstCol, int endCol, int& row, CRect& rect, CDC* dc, BOOL& firstLine)
{
    for (int c = firstCol; c < endCol; ++c) {
        const int w = GetColumnWidth(c);
        if (w <= 0)
            continue;
        rect.right = rect.left + w - 1;
        PrintCellWithLines(dc, row, c, rect, firstLine != 0, c == 0);
        rect.left = rect.right + 1;
    }
    firstLine = FALSE;
}

void CGridCtrl::PrintColumnHeadings(CDC* dc, CPrintInfo* info)
{
    if (!dc || !info)
        return;
    const int colBand = (static_cast<int>(info->m_nCurPage) - 1) % m_nPageMultiplier;
    const int colEnd = m_pageColStarts[static_cast<size_t>(colBand) + 1];
    bool first = true;
    int y = -GetFixedRowHeight();
    for (int r = 0; r < m_nFixedRows; ++r) {
        const int h = GetRowHeight(r);
        if (h <= 0)
            continue;
        CRect rect(0, y, 0, y + h - 1);
        BOOL topLine = first;
        PrintFixedRowCells(0, m_nFixedCols, r, rect, dc, topLine);
        // The first call cleared topLine, even if there are no fixed columns, so it is set again
        // for the scrolling columns of the same row.
        topLine = first;
        PrintFixedRowCells(m_nPrintColumn, colEnd, r, rect, dc, topLine);
        first = false;
        y += h;
    }
}

// Prints the fixed columns beside the rows of this page. It skips rows without height and adds up
// y just as OnPrint does, which keeps both halves of a row level.
void CGridCtrl::PrintRowButtons(CDC* dc, CPrintInfo* info)
{
    if (!dc || !info)
        return;
    const int rowBand = (static_cast<int>(info->m_nCurPage) - 1) / m_nPageMultiplier;
    const int rowEnd = m_pageRowStarts[static_cast<size_t>(rowBand) + 1];
    int y = 0;
    for (int r = m_nCurrPrintRow; r < rowEnd; ++r) {
        const int h = GetRowHeight(r);
        if (h <= 0)
            continue;
        int x = 0;
        for (int c = 0; c < m_nFixedCols; ++c) {
            const int w = GetColumnWidth(c);
            if (w <= 0)
                continue;
            PrintCellWithLines(dc, r, c, CRect(x, y, x + w - 1, y + h - 1), false, c == 0);
            x += w;
        }
        y += h;
    }
}

namespace {

// A bold copy of the printer font, selected while it lives.
class BoldFont {
public:
    BoldFont(CDC* dc, const CFont* font) : m_dc(dc)
    {
        LOGFONT lf = font->LogFont();
        lf.lfWeight = FW_BOLD;
        m_font.CreateFontIndirect(&lf);
        m_old = dc->SelectObject(&m_font);
    }
    // Runs before m_font is destroyed, so the context never holds a dead font.
    ~BoldFont() { m_dc->SelectObject(m_old); }

private:
    CDC* m_dc;
    CFont m_font;
    CFont* m_old;
};

} // namespace

void CGridCtrl::PrintHeader(CDC* dc, CPrintInfo*)
{
    if (!dc || !m_PrinterFont)
        return;
    const int width = m_LogicalPageSize.cx - (m_nLeftMargin + m_nRightMargin) * m_CharSize.cx;
    const CRect band(0, 0, width, m_nHeaderHeight * m_CharSize.cy);
    std::string title;
    // Climbs the parents until one has a non-empty text; if none has, the title stays empty and
    // only the line below the header shows.
    for (CWnd* w = GetParent(); w && title.empty(); w = w->GetParent())
        title = w->GetWindowText();
    {
        BoldFont bold(dc, m_PrinterFont.get());
        dc->SetBkMode(TRANSPARENT);
        dc->SetTextColor(RGB(0, 0, 0));
        // DT_NOPREFIX prints an ampersand in the title as it is instead of underlining the next
        // letter.
        dc->DrawText(title, band, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    }
    CPen pen(PS_SOLID, 0, RGB(0, 0, 0));
    CPen* old = dc->SelectObject(&pen);
    dc->MoveTo(band.left, band.bottom);
    dc->LineTo(band.right, band.bottom);
    dc->SelectObject(old);
}

void CGridCtrl::PrintFooter(CDC* dc, CPrintInfo* info)
{
    if (!dc || !info || !m_PrinterFont)
        return;
    const int width = m_LogicalPageSize.cx - (m_nLeftMargin + m_nRightMargin) * m_CharSize.cx;
    const CRect band(0, 0, width, m_nFooterHeight * m_CharSize.cy);
    CPen pen(PS_SOLID, 0, RGB(0, 0, 0));
    CPen* old = dc->SelectObject(&pen);
    dc->MoveTo(band.left, band.top);
    dc->LineTo(band.right, band.top);
    dc->SelectObject(old);

    char page[64];
    std::snprintf(page, sizeof page, "Page %u of %d", info->m_nCurPage, m_nNumPages);
    // Starts empty, so a failing localtime_r leaves the time out and the page number still prints.
    char when[128] = "";
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    if (localtime_r(&now, &local))
        std::strftime(when, sizeof when, "%c", &local);
    BoldFont bold(dc, m_PrinterFont.get());
    dc->SetBkMode(TRANSPARENT);
    dc->SetTextColor(RGB(0, 0, 0));
    // Both texts share one band, the page number at its left edge and the time at its right.
    dc->DrawText(page, band, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    dc->DrawText(when, band, DT_RIGHT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
}
