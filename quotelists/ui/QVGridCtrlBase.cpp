/*
 * Gives the grid control its common look and row-based selection. ApplyListLook derives sizes and
 * colours from the options and the colour scheme, and runs again on creation, on new options and
 * when grid lines are toggled. GetCell then copies the colours into each cell it hands out, which
 * the cell's Draw relies on. SelectRow scrolls and passes the selection to SetFocusRow, which a
 * right click uses too. Scroll bars are tinted by an event filter owned by the grid widget.
 */
#include "quotelists/ui/QVGridCtrlBase.h"

#include "platform/gui/TextMetrics.h"

#include <QChildEvent>
#include <QPalette>
#include <QScrollBar>
#include <QWidget>

#include <algorithm>

namespace {

// The sample the row height and the default width are fitted to.
constexpr const char* kSizingSample = "上海A股";

// part of the way from the colour to its opposite end (white over a dark
// colour, black over a light one), as a Qt colour.
QColor Toward(COLORREF c, int part)
{
    const int r = GetRValue(c), g = GetGValue(c), b = GetBValue(c);
    // The weighted sum is the perceived brightness from 0 to 255. Black with part 8 moves towards
    // 255 and gives 20 per channel; white with part 25 moves towards 0 and gives 192.
    const int end = (r * 299 + g * 587 + b * 114) / 1000 < 128 ? 255 : 0;
    auto mix = [&](int v) { return v + (end - v) * part / 100; };
    return QColor(mix(r), mix(g), mix(b));
}

// The grid's scroll bars in the list's colours rather than the desktop's
// light ones: the groove a little off the list background, the handle and
// buttons further off it. The platform makes the bars when they are first
// needed and they do not take the grid's palette then, so each bar gets it
// as it arrives.
class CScrollBarTint : public QObject {
public:
    static constexpr const char* kName = "scrollBarTint";
    explicit CScrollBarTint(QWidget* grid) : QObject(grid)
    {
        // TintScrollBars finds the filter again by this name. As a child of the grid widget it is
        // destroyed along with it.
        setObjectName(kName);
        grid->installEventFilter(this);
    }
    void SetBack(COLORREF back)
    {
        m_palette = QPalette();
        m_palette.setColor(QPalette::Window, Toward(back, 8));
        m_palette.setColor(QPalette::Base, Toward(back, 8));
        m_palette.setColor(QPalette::Button, Toward(back, 25));
        m_palette.setColor(QPalette::Light, Toward(back, 35));
        m_palette.setColor(QPalette::Midlight, Toward(back, 30));
        m_palette.setColor(QPalette::Mid, Toward(back, 18));
        m_palette.setColor(QPalette::Dark, Toward(back, 12));
        m_palette.setColor(QPalette::Shadow, Toward(back, 4));
        m_palette.setColor(QPalette::ButtonText, Toward(back, 70));
        m_palette.setColor(QPalette::WindowText, Toward(back, 70));
        // Bars that exist already are recoloured here; later ones get the stored palette in
        // eventFilter.
        for (QScrollBar* bar : parent()->findChildren<QScrollBar*>(Qt::FindDirectChildrenOnly))
            bar->setPalette(m_palette);
    }
    bool eventFilter(QObject*, QEvent* event) override
    {
        // ChildPolished is awaited rather than ChildAdded, because a child may not be fully
        // constructed when it is added and the cast to QScrollBar would then fail.
        if (event->type() == QEvent::ChildPolished)
            if (auto* bar = qobject_cast<QScrollBar*>(static_cast<QChildEvent*>(event)->child()))
                bar->setPalette(m_palette);
        // False lets the event continue to the grid.
        return false;
    }

private:
    QPalette m_palette;
};

void TintScrollBars(QWidget* grid, COLORREF back)
{
    // The class has no Q_OBJECT macro, so the lookup goes by name and dynamic_cast. Reusing the
    // filter found keeps repeated calls from stacking up one filter per look change.
    auto* tint = dynamic_cast<CScrollBarTint*>(
        grid->findChild<QObject*>(CScrollBarTint::kName, Qt::FindDirectChildrenOnly));
    if (!tint)
        tint = new CScrollBarTint(grid);
    tint->SetBack(back);
}

} // namespace

CQVGridCtrlBase::CQVGridCtrlBase() : CGridCtrl(100, 30, 1, 1)
{
    // Cells of this type pass the cast in GetCell and are handed out directly, without the shared
    // copy.
    SetDefaultCellType(RUNTIME_CLASS(CQVGridCell));
    SetEditable(FALSE);
    SetListMode(TRUE);
    SetRowsSelectFromColumn0(true);
    SetFrameFocusCell(FALSE);
    EnableTitleTips(FALSE);
    // The shared cell needs its grid, since CQVGridCell::Draw refuses to paint without one.
    m_virtualQVCell.SetGrid(this);
}

CQVGridCtrlBase::~CQVGridCtrlBase() = default;

int CQVGridCtrlBase::OnCreate()
{
    if (CGridCtrl::OnCreate() == -1)
        return -1;
    ApplyListLook();
    return 0;
}

void CQVGridCtrlBase::SetOptions(const SQuoteGridOptions& options)
{
    m_options = options;
    ApplyListLook();
}

void CQVGridCtrlBase::ApplyListLook()
{
    m_bShowGridLines = m_options.showGridLines;
    m_crGridLine = QuoteListColor(QLC_LIST_GRID);
    m_nRowHeight = 22;
    m_nColumnWidth = 60;
    const CSize sample = TextMetricsProvider().TextExtent(QuoteListFont()->LogFont(), kSizingSample);
    // 22 is the least height: a sample 16 high stays at 22, while one 18 high gives 26. The width
    // works alike, so 60 stays 60 and 61 becomes 71.
    if (sample.cy + 5 > 22)
        m_nRowHeight = sample.cy + 8;
    if (sample.cx > 60)
        m_nColumnWidth = sample.cx + 10;

    const COLORREF back = QuoteListColor(QLC_LIST_BACK);
    // There are four default cells, one for each combination of fixed or scrolling row and column,
    // and all get the same look.
    for (int fixedRow = 0; fixedRow < 2; ++fixedRow)
        for (int fixedCol = 0; fixedCol < 2; ++fixedCol) {
            CGridDefaultCell* cell = GetDefaultCell(fixedRow, fixedCol);
            cell->SetHeight(m_nRowHeight);
            cell->SetWidth(m_nColumnWidth);
            cell->SetBackClr(back);
            cell->SetTextClr(QuoteListColor(QLC_DATA_TEXT));
            cell->SetFont(&QuoteListFont()->LogFont());
            cell->SetHeight(m_nRowHeight);
            cell->SetWidth(m_nColumnWidth);
        }
    // Rows that exist keep their heights in an array of their own, so changing the default cells
    // is not enough.
    SetAllRowHeights(m_nRowHeight);
    m_bWidthsFitted = 0;
    SetGridBkColor(back);
    SetGridLineColor(m_crGridLine);
    m_nGridLines = m_bShowGridLines ? GRIDLINES_BOTH : GRIDLINES_NONE;
    m_crCellColourA = QuoteListColor(QLC_LABEL_BACK);
    m_crCellColourB = m_crGridLine;
    // Selected cells are first filled with the plain list background; what marks them is the
    // underline or highlight that Draw adds on top.
    m_crSelectionBack = back;
    // Options may be set before the window exists. The values are kept then, and OnCreate applies
    // the look again with bars to tint.
    if (IsWindow()) {
        ResetScrollBars(); // makes the bars
        TintScrollBars(GetWidget(), back);
        Invalidate();
    }
}

void CQVGridCtrlBase::PushColours(CQVGridCell* cell) const
{
    cell->m_crColourA = m_crCellColourA;
    cell->m_crColourB = m_crCellColourB;
    cell->m_crSelectionBack = m_crSelectionBack;
    // With the flag at 0 the cell's selection text colour is not used when drawing, so it is not
    // pushed.
    cell->m_bSelectionText = 0;
}

CGridCellBase* CQVGridCtrlBase::GetCell(int row, int col) const
{
    CGridCellBase* cell = CGridCtrl::GetCell(row, col);
    if (!cell)
        return nullptr;
    auto* qv = dynamic_cast<CQVGridCell*>(cell);
    // A cell of another type is copied into the one shared member, so the returned pointer holds
    // that cell's values only until the next such call.
    if (!qv) {
        // The base grid's shared cell of virtual mode: its values move into ours.
        m_virtualQVCell.CopyFrom(*cell);
        // The cell's item data carries the colour state here, which CopyFrom cannot take from a
        // foreign cell type.
        m_virtualQVCell.SetColorState(static_cast<uint32_t>(cell->GetData()));
        qv = &m_virtualQVCell;
    }
    PushColours(qv);
    return qv;
}

void CQVGridCtrlBase::OnSize(UINT type, int cx, int cy)
{
    CGridCtrl::OnSize(type, cx, cy);
    for (int fixedRow = 0; fixedRow < 2; ++fixedRow)
        for (int fixedCol = 0; fixedCol < 2; ++fixedCol) {
            CGridDefaultCell* cell = GetDefaultCell(fixedRow, fixedCol);
            cell->SetHeight(m_nRowHeight);
            cell->SetWidth(60);
        }
}

void CQVGridCtrlBase::OnRButtonDown(UINT flags, CPoint point)
{
    // The right button moves the focus and the selection as the left does first.
    const CCellID cell = GetCellFromPt(point);
    // Only a scrolling row that is not yet selected moves the selection, so a right click inside a
    // selection of several rows leaves it intact.
    if (IsValid(cell) && cell.row >= GetFixedRowCount() && !IsCellSelected(cell))
        SetFocusRow(cell.row);
    CGridCtrl::OnRButtonDown(flags, point);
}

BOOL CQVGridCtrlBase::SelectRow(int row, BOOL keepWhenVisible, BOOL select)
{
    const CellRange visible = GetVisibleNonFixedCellRange();
    if (row < visible.minRow || row > visible.maxRow || !keepWhenVisible) {
        const CCellID topLeft = GetTopleftNonFixedCell();
        // Scrolling counts in steps of a single row's height, so it relies on the rows being
        // equally high.
        const int step = GetRowHeight(std::max(topLeft.row, GetFixedRowCount()));
        // The extra -1 leaves one row above the target. With row 10 on top, a step of 22 and
        // target row 50, the position grows by 39 * 22 = 858; the clamp below keeps it within the
        // scroll range near either end.
        const int pos = GetScrollPos32(SB_VERT) + (row - topLeft.row - 1) * step;
        SetScrollPos32(SB_VERT, std::clamp(pos, 0, std::max(0, GetVScrollMax())));
        if (IsWindow())
            Invalidate();
    }
    if (select)
        SetFocusRow(row);
    return TRUE;
}

void CQVGridCtrlBase::SetFocusRow(int row)
{
    const CCellID topLeft = GetTopleftNonFixedCell();
    const CCellID cell(row, topLeft.col);
    // The anchor for extending a selection is set before the validity check, so an invalid row
    // replaces it too.
    m_SelectionStartCell = cell;
    if (!IsValid(cell))
        return;
    if (IsWindow())
        SetFocus();
    // A header row is treated as a header click and leaves the selection alone.
    if (row < GetFixedRowCount()) {
        CCellID fixed = cell;
        OnFixedRowClick(fixed);
        return;
    }
    // Clearing the old selection also clears the focus: the focus comes after.
    ResetSelectedRange();
    // The column is raised to the first scrolling one so that the focus does not land in a fixed
    // column.
    SetFocusCell(row, std::max(cell.col, GetFixedColumnCount()));
    if (GetListMode())
        SelectRows(cell);
    else
        SelectCells(cell);
}

int CQVGridCtrlBase::RowsPerPage()
{
    // Whole rows only, over the full client height with the header included: 600 pixels at 22 give
    // 27. Without a window the answer is 0.
    const int height = GetDefaultCell(FALSE, FALSE)->GetHeight();
    if (!IsWindow() || height <= 0)
        return 0;
    return GetClientRect().Height() / height;
}

void CQVGridCtrlBase::SetAllRowHeights(int height)
{
    for (int row = 0; row < GetRowCount(); ++row)
        m_arRowHeights[static_cast<size_t>(row)] = height;
    // The remembered top-left cell was found with the old heights, so it is reset to be worked out
    // anew.
    m_idTopLeftCell = CCellID();
}

void CQVGridCtrlBase::ToggleGridLines()
{
    m_options.showGridLines = !m_options.showGridLines;
    // The owner hears of the new value before the look is applied and the grid repainted.
    OnGridLinesToggled(m_options.showGridLines);
    ApplyListLook();
}

std::string CQVGridCtrlBase::CopyTextFromGrid(BOOL selectedOnly)
{
    CellRange range(0, 0, GetRowCount() - 1, GetColumnCount() - 1);
    if (selectedOnly)
        range = GetSelectedCellRange();
    // A grid without rows or columns gives an end of -1 and stops here, as does an empty
    // selection.
    if (!IsValid(range))
        return {};
    // In virtual mode the owner is told the range before its cells are read, and the empty range
    // after the loop withdraws the hint.
    if (GetVirtualMode())
        SendCacheHintToParent(range);
    std::string text;
    for (int row = range.minRow; row <= range.maxRow; ++row) {
        if (GetRowHeight(row) <= 0)
            continue;
        // The tab goes before every shown column but the first, so a hidden column leaves no gap:
        // with A hidden, the row A, B, C becomes "B", tab, "C".
        bool first = true;
        for (int col = range.minCol; col <= range.maxCol; ++col) {
            if (GetColumnWidth(col) <= 0)
                continue;
            if (!first)
                text += '\t';
            first = false;
            // A missing cell adds no text but its tab is already written, which keeps later
            // columns in place.
            if (const CGridCellBase* cell = GetCell(row, col))
                text += cell->GetText();
        }
        text += "\r\n";
    }
    if (GetVirtualMode())
        SendCacheHintToParent(CellRange());
    return text;
}
