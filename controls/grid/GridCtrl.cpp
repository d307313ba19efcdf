// The grid's model: construction, counts and cell storage, items, sizes,
// modified marks, notifications and virtual mode.
#include "controls/grid/GridCtrl.h"

#include "controls/grid/GridDropTarget.h"
#include "controls/grid/GridPrint.h"
#include "controls/popups/TitleTip.h"
#include "platform/gui/GuiApp.h"

// The order matters. The default cells are prepared first, because new cells take their format
// from them and new rows and columns their sizes. SetRowCount makes rows without columns, which
// SetColumnCount then fills. The fixed counts come last and would make the grid grow if they
// exceeded its size. m_crGridBkColour is initialised from m_crShadow, so m_crShadow must be
// declared before it in the class.
CGridCtrl::CGridCtrl(int rows, int cols, int fixedRows, int fixedCols)
    : m_crWindowText(GetSysColor(COLOR_WINDOWTEXT)), m_crWindowColour(GetSysColor(COLOR_WINDOW)),
      m_cr3DFace(GetSysColor(COLOR_BTNFACE)), m_crShadow(GetSysColor(COLOR_BTNSHADOW)),
      m_crGridBkColour(m_crShadow), m_pRtcDefault(RUNTIME_CLASS(CGridCell))
{
    ApplyDefaultCellColours();
    SetRowCount(rows);
    SetColumnCount(cols);
    SetFixedRowCount(fixedRows);
    SetFixedColumnCount(fixedCols);
}

CGridCtrl::~CGridCtrl()
{
    // Keeps GetCell from asking the callback or the parent for virtual cells during teardown. The
    // window goes before the cells so that an edit ended by OnDestroy still finds its cell.
    m_bNoDisplayRequests = true;
    DestroyWindow();
    RemoveAllCells();
}

BOOL CGridCtrl::Create(const CRect& rect, CWnd* parent, UINT id, DWORD style)
{
    // The scroll bar styles are masked out here; the bars are left to ResetScrollBars below.
    if (!CWnd::Create(std::string(), style & ~(WS_HSCROLL | WS_VSCROLL), rect, parent, id))
        return FALSE;
    SetFont(m_cellDefault.GetFontObject(), FALSE);
    // Sizes set before Create are overwritten: rows and columns start again at the default cell's
    // size.
    m_arRowHeights.assign(static_cast<size_t>(m_nRows), m_cellDefault.GetHeight());
    m_arColWidths.assign(static_cast<size_t>(m_nCols), m_cellDefault.GetWidth());
    ResetScrollBars();
    return TRUE;
}

void CGridCtrl::OnDestroy()
{
    // The editor is closed first, while the other helpers of the window still exist.
    EndEditing();
    if (m_nTimerID)
        KillTimer(m_nTimerID);
    m_nTimerID = 0;
    m_pTitleTip.reset();
    m_pDropTarget.reset();
}

void CGridCtrl::ApplyDefaultCellColours()
{
    for (CGridDefaultCell* cell : {&m_cellDefault, &m_cellFixedColDef, &m_cellFixedRowDef, &m_cellFixedRowColDef})
        cell->SetGrid(this);
    m_cellDefault.SetTextClr(m_crWindowText);
    m_cellDefault.SetBackClr(m_crWindowColour);
    for (CGridDefaultCell* cell : {&m_cellFixedColDef, &m_cellFixedRowDef, &m_cellFixedRowColDef}) {
        cell->SetTextClr(m_crWindowText);
        cell->SetBackClr(m_cr3DFace);
    }
}

// A cell fixed both ways has a default of its own, so the corner is tested first. The pointer
// leads into the grid itself: it must not be deleted, and a change made through it alters the
// default, not one cell.
CGridDefaultCell* CGridCtrl::GetDefaultCell(BOOL fixedRow, BOOL fixedCol) const
{
    auto* self = const_cast<CGridCtrl*>(this);
    if (fixedRow && fixedCol)
        return &self->m_cellFixedRowColDef;
    if (fixedRow)
        return &self->m_cellFixedRowDef;
    if (fixedCol)
        return &self->m_cellFixedColDef;
    return &self->m_cellDefault;
}

// --- Counts and storage -------------------------------------------------------

BOOL CGridCtrl::SetRowCount(int rows)
{
    if (rows < 0)
        return FALSE;
    if (rows == m_nRows)
        return TRUE;
    // The remembered top-left cell is dropped, as the new count can make it invalid.
    m_idTopLeftCell = CCellID();
    if (rows < m_nFixedRows)
        m_nFixedRows = rows;
    // Cleared while the old count still holds, so that the cell losing the focus can still be
    // reached.
    if (m_idCurrentCell.row >= rows)
        SetFocusCell(-1, -1);
    const int old = m_nRows;
    if (rows < old) {
        if (!m_bVirtualMode) {
            // DestroyCell checks the row against m_nRows, so the count may drop only after this
            // loop.
            for (int r = rows; r < old; ++r) {
                for (int c = 0; c < m_nCols; ++c)
                    DestroyCell(r, c);
            }
            m_RowData.resize(static_cast<size_t>(rows));
        }
        // The selection may name cells that are gone.
        for (auto it = m_SelectedCellMap.begin(); it != m_SelectedCellMap.end();)
            it = it->second.row >= rows ? m_SelectedCellMap.erase(it) : std::next(it);
        m_nRows = rows;
    }
    // Rows that stay keep their heights; added rows get the default.
    m_arRowHeights.resize(static_cast<size_t>(rows), m_cellDefault.GetHeight());
    if (m_bVirtualMode) {
        m_nRows = rows;
        // Any sorted order of the rows is lost here.
        ResetRowOrder();
    } else if (rows > old) {
        m_RowData.reserve(static_cast<size_t>(rows));
        for (int r = old; r < rows; ++r) {
            m_RowData.emplace_back(static_cast<size_t>(m_nCols), nullptr);
            // Raised row by row, so that the row being filled is already valid and the later ones,
            // not yet stored, are not.
            m_nRows = r + 1;
            // Cells are stored by data column, not by shown position: with the column order 2, 0,
            // 1 the cell created for column 0 goes into slot 2.
            for (int c = 0; c < m_nCols; ++c)
                m_RowData.back()[static_cast<size_t>(m_arColOrder[static_cast<size_t>(c)])] = CreateCell(r, c);
        }
    }
    // With no cell given, this marks the whole grid and also takes away the sort mark.
    SetModified(TRUE);
    ResetScrollBars();
    Refresh();
    return TRUE;
}

// Unlike a change of the row count in normal mode, this puts the columns back into plain order,
// whatever order they had. In normal mode it also trims or widens the stored rows and creates
// cells for the added columns.
BOOL CGridCtrl::SetColumnCount(int cols)
{
    if (cols < 0)
        return FALSE;
    if (cols == m_nCols)
        return TRUE;
    m_idTopLeftCell = CCellID();
    if (cols < m_nFixedCols)
        m_nFixedCols = cols;
    if (m_idCurrentCell.col >= cols)
        SetFocusCell(-1, -1);
    const int old = m_nCols;
    // The cells keep their data columns; a count change lays the columns out in order again.
    if (!m_bVirtualMode && cols < old) {
        for (int r = 0; r < m_nRows; ++r)
            for (int c = cols; c < old; ++c) {
                // Destroy by data column so that every cell of the removed columns goes.
                CGridCellBase*& cell = m_RowData[static_cast<size_t>(r)][static_cast<size_t>(c)];
                delete cell;
                cell = nullptr;
            }
    }
    // The loop above deletes cells directly, not through DestroyCell, so the map still has their
    // entries.
    for (auto it = m_SelectedCellMap.begin(); it != m_SelectedCellMap.end();)
        it = it->second.col >= cols ? m_SelectedCellMap.erase(it) : std::next(it);
    m_arColWidths.resize(static_cast<size_t>(cols), m_cellFixedColDef.GetWidth());
    m_arColOrder.resize(static_cast<size_t>(cols));
    for (int c = 0; c < cols; ++c)
        m_arColOrder[static_cast<size_t>(c)] = c;
    if (!m_bVirtualMode) {
        for (int r = 0; r < m_nRows; ++r) {
            auto& row = m_RowData[static_cast<size_t>(r)];
            // Shrinking drops slots that were already deleted and set to null; growing adds null
            // slots for the loop below to fill.
            row.resize(static_cast<size_t>(cols), nullptr);
            m_nCols = cols;
            for (int c = old; c < cols; ++c)
                row[static_cast<size_t>(c)] = CreateCell(r, c);
        }
    }
    // Needed for virtual mode and for a grid without rows, where the loop above does not set the
    // count.
    m_nCols = cols;
    SetModified(TRUE);
    ResetScrollBars();
    Refresh();
    return TRUE;
}

// Sets or clears the fixed flags of the rows or columns from lo up to, but not including, hi.
// Going from 1 fixed row to 3 gives lo 1 and hi 3, so rows 1 and 2 change. Of the grid's fixed
// counts only the one for the other direction is read here.
void CGridCtrl::ChangeFixedStates(bool rows, int lo, int hi, bool becomeFixed)
{
    const UINT bit = rows ? CELLSTATE_FIXEDROW : CELLSTATE_FIXEDCOL;
    for (int r = rows ? lo : 0; r < (rows ? hi : m_nRows); ++r) {
        for (int c = rows ? 0 : lo; c < (rows ? m_nCols : hi); ++c) {
            CGridCellBase* cell = GetCell(r, c);
            if (!cell)
                continue;
            const UINT state = cell->GetState();
            // A cell fixed the other way too stays fixed and keeps its colours.
            const bool fixedOtherWay = rows ? c < m_nFixedCols : r < m_nFixedRows;
            if (becomeFixed) {
                cell->SetState(state | CELLSTATE_FIXED | bit);
            } else if (fixedOtherWay) {
                cell->SetState(state & ~bit);
                continue;
            } else {
                cell->SetState(state & ~(CELLSTATE_FIXED | bit));
            }
            // Colours set on the cell for its former role are given up for the defaults.
            cell->SetBackClr(CLR_DEFAULT);
            cell->SetTextClr(CLR_DEFAULT);
        }
    }
}

BOOL CGridCtrl::SetFixedRowCount(int rows)
{
    if (rows < 0)
        return FALSE;
    if (rows == m_nFixedRows)
        return TRUE;
    ResetSelectedRange();
    m_idTopLeftCell = CCellID();
    // More fixed rows than rows makes the grid grow: 3 fixed rows in a grid of 2 first add a third
    // row.
    if (rows > m_nRows && !SetRowCount(rows))
        return FALSE;
    // The focus may not stay on a cell that becomes fixed.
    if (m_idCurrentCell.row < rows)
        SetFocusCell(-1, -1);
    // Runs before m_nFixedRows changes, because the old and the new count together give the range
    // of affected rows. Virtual cells need no marking: GetCell works out their fixed flags from
    // the counts on each call.
    if (!m_bVirtualMode)
        ChangeFixedStates(true, std::min(rows, m_nFixedRows), std::max(rows, m_nFixedRows), rows > m_nFixedRows);
    m_nFixedRows = rows;
    // The scrollable part changed with the fixed one.
    ResetScrollBars();
    Refresh();
    return TRUE;
}

BOOL CGridCtrl::SetFixedColumnCount(int cols)
{
    if (cols < 0)
        return FALSE;
    if (cols == m_nFixedCols)
        return TRUE;
    // Growing goes through SetColumnCount and so also resets the column order; a fixed count
    // within the present columns leaves the order alone.
    if (cols > m_nCols && !SetColumnCount(cols))
        return FALSE;
    if (m_idCurrentCell.col < cols)
        SetFocusCell(-1, -1);
    ResetSelectedRange();
    m_idTopLeftCell = CCellID();
    if (!m_bVirtualMode)
        ChangeFixedStates(false, std::min(cols, m_nFixedCols), std::max(cols, m_nFixedCols), cols > m_nFixedCols);
    m_nFixedCols = cols;
    // The scrollable part changed with the fixed one.
    ResetScrollBars();
    Refresh();
    return TRUE;
}

// Empties the grid down to zero rows and columns, the fixed ones included, and frees the stored
// cells. Cell pointers obtained earlier in normal mode are invalid afterwards.
BOOL CGridCtrl::RemoveAllCells()
{
    ResetSelectedRange();
    m_arColWidths.clear();
    m_arRowHeights.clear();
    if (m_bVirtualMode) {
        m_arRowOrder.clear();
    } else {
        // Goes by the stored vectors, not by the counts; deleting a null slot does nothing.
        for (int r = 0; r < static_cast<int>(m_RowData.size()); ++r)
            for (int c = 0; c < static_cast<int>(m_RowData[static_cast<size_t>(r)].size()); ++c)
                delete m_RowData[static_cast<size_t>(r)][static_cast<size_t>(c)];
        m_RowData.clear();
    }
    m_SelectedCellMap.clear();
    m_idCurrentCell = CCellID();
    m_idTopLeftCell = CCellID();
    // The counts drop before ResetScrollBars and SetModified run, so neither works with rows whose
    // storage is gone.
    m_nRows = m_nFixedRows = m_nCols = m_nFixedCols = 0;
    m_arColOrder.clear();
    ResetScrollBars();
    SetModified(TRUE);
    return TRUE;
}

// Makes a cell of the default class for a shown position and hands it to the caller, who has to
// store it. The fixed flags come from the present fixed counts; cells that become fixed later are
// handled by ChangeFixedStates. Returns null if the class is not a cell class or creates no
// object.
CGridCellBase* CGridCtrl::CreateCell(int row, int col)
{
    if (!m_pRtcDefault || !m_pRtcDefault->IsDerivedFrom(RUNTIME_CLASS(CGridCellBase)))
        return nullptr;
    auto* cell = dynamic_cast<CGridCellBase*>(m_pRtcDefault->CreateObject());
    if (!cell)
        return nullptr;
    cell->SetGrid(this);
    cell->SetCoords(row, col);
    UINT state = cell->GetState();
    if (col < m_nFixedCols)
        state |= CELLSTATE_FIXED | CELLSTATE_FIXEDCOL;
    if (row < m_nFixedRows)
        state |= CELLSTATE_FIXED | CELLSTATE_FIXEDROW;
    cell->SetState(state);
    cell->SetFormat(cell->GetDefaultCell()->GetFormat());
    return cell;
}

// Leaves a null slot behind: the row keeps its length, and GetCell returns null for the position.
void CGridCtrl::DestroyCell(int row, int col)
{
    if (m_bVirtualMode || !IsValid(row, col))
        return;
    // Clearing the state first also takes the cell out of the selection map.
    SetItemState(row, col, 0);
    CGridCellBase*& cell = m_RowData[static_cast<size_t>(row)][static_cast<size_t>(m_arColOrder[static_cast<size_t>(col)])];
    delete cell;
    cell = nullptr;
}

// Normal mode returns the stored cell. Virtual mode has one shared cell that is filled anew on
// each call, so the pointer describes the requested cell only until the next GetCell call, and
// values written to it are then overwritten. Many methods of the grid call GetCell themselves, so
// finish with one cell before calling them.
CGridCellBase* CGridCtrl::GetCell(int row, int col) const
{
    if (!IsValid(row, col))
        return nullptr;
    if (!m_bVirtualMode) {
        const auto& cells = m_RowData[static_cast<size_t>(row)];
        const size_t dataCol = static_cast<size_t>(m_arColOrder[static_cast<size_t>(col)]);
        // A row can be shorter than the column order while SetColumnCount is still widening the
        // rows; such a cell counts as missing.
        return dataCol < cells.size() ? cells[dataCol] : nullptr;
    }

    if (!m_virtualCell)
        m_virtualCell = std::make_unique<CGridCell>();
    GridDispInfo& info = m_virtualInfo;
    GridItem& item = info.item;
    const bool fixedRow = row < m_nFixedRows;
    const bool fixedCol = col < m_nFixedCols;
    // The default cell supplies the starting values, so the callback or the parent need only
    // change what differs.
    const CGridDefaultCell* def = GetDefaultCell(fixedRow, fixedCol);
    item.row = row;
    item.col = col;
    item.mask = 0xFFFFFFFFu;
    item.nState = 0;
    item.nFormat = def->GetFormat();
    item.iImage = def->GetImage();
    item.crBkClr = def->GetBackClr();
    item.crFgClr = def->GetTextClr();
    item.lParam = def->GetData();
    item.lfFont = *def->GetFont();
    item.nMargin = def->GetMargin();
    item.strText.clear(); // keeps its capacity: no allocation per cell
    // No state is stored per virtual cell; it is put together from the selection map, the fixed
    // counts and the focus cell.
    if (IsCellSelected(row, col))
        item.nState |= CELLSTATE_SELECTED;
    if (fixedRow)
        item.nState |= CELLSTATE_FIXED | CELLSTATE_FIXEDROW;
    if (fixedCol)
        item.nState |= CELLSTATE_FIXED | CELLSTATE_FIXEDCOL;
    if (CCellID(row, col) == m_idCurrentCell)
        item.nState |= CELLSTATE_FOCUSED;

    if (!m_bNoDisplayRequests) {
        // The request names data rows and data columns, not shown positions. With the row order 2,
        // 0, 1 a call for shown row 0 asks for data row 2. A row beyond the end of the order list
        // is asked for under its own number.
        item.row = row < static_cast<int>(m_arRowOrder.size()) ? m_arRowOrder[static_cast<size_t>(row)] : row;
        item.col = m_arColOrder[static_cast<size_t>(col)];
        // A callback replaces the notification; the parent is asked only if none is set.
        if (m_pfnCallback)
            m_pfnCallback(&info, m_lParam);
        else
            SendDisplayRequestToParent(&info);
        // Back to the shown position, whatever the request left there.
        item.row = row;
        item.col = col;
    }

    CGridCell* cell = m_virtualCell.get();
    cell->SetState(item.nState);
    cell->SetFormat(item.nFormat);
    cell->SetImage(item.iImage);
    cell->SetBackClr(item.crBkClr);
    cell->SetTextClr(item.crFgClr);
    cell->SetData(item.lParam);
    // The default font stays the default: no font object per cell.
    if (item.lfFont == *def->GetFont())
        cell->SetFont(nullptr);
    else if (cell->IsDefaultFont() || !(*cell->GetFont() == item.lfFont))
        cell->SetFont(&item.lfFont);
    cell->SetMargin(item.nMargin);
    cell->SetText(item.strText);
    cell->SetGrid(const_cast<CGridCtrl*>(this));
    return cell;
}

// Affects only cells created from now on; a present cell changes its class through SetCellType.
BOOL CGridCtrl::SetDefaultCellType(const CRuntimeClass* cellClass)
{
    if (!cellClass || !cellClass->IsDerivedFrom(RUNTIME_CLASS(CGridCellBase)))
        return FALSE;
    m_pRtcDefault = cellClass;
    return TRUE;
}

// Replaces the object behind a cell, so pointers to the old one become invalid. The new object
// copies from the old one before that is deleted. Virtual mode has no slot to replace and is
// refused.
BOOL CGridCtrl::SetCellType(int row, int col, const CRuntimeClass* cellClass)
{
    if (m_bVirtualMode || !IsValid(row, col) || !cellClass || !cellClass->IsDerivedFrom(RUNTIME_CLASS(CGridCellBase)))
        return FALSE;
    auto* fresh = dynamic_cast<CGridCellBase*>(cellClass->CreateObject());
    if (!fresh)
        return FALSE;
    CGridCellBase*& slot = m_RowData[static_cast<size_t>(row)][static_cast<size_t>(m_arColOrder[static_cast<size_t>(col)])];
    if (slot)
        fresh->CopyFrom(*slot);
    else
        fresh->SetGrid(this);
    // Set after CopyFrom, so the new cell holds this position whatever was copied.
    fresh->SetCoords(row, col);
    delete slot;
    slot = fresh;
    return TRUE;
}

// --- Items ----------------------------------------------------------------------

BOOL CGridCtrl::SetItem(const GridItem* item)
{
    // Virtual cells have no storage; a write would only reach the shared cell.
    if (!item || m_bVirtualMode)
        return FALSE;
    CGridCellBase* cell = GetCell(item->row, item->col);
    if (!cell)
        return FALSE;
    SetModified(TRUE, item->row, item->col);
    // Only the fields named in mask are written; the others keep their values.
    if (item->mask & GRIDITEM_TEXT)
        cell->SetText(item->strText);
    if (item->mask & GRIDITEM_PARAM)
        cell->SetData(item->lParam);
    if (item->mask & GRIDITEM_IMAGE)
        cell->SetImage(item->iImage);
    // Goes through SetItemState, not through the cell, to keep the selection map in step.
    if (item->mask & GRIDITEM_STATE)
        SetItemState(item->row, item->col, item->nState);
    if (item->mask & GRIDITEM_FORMAT)
        cell->SetFormat(item->nFormat);
    if (item->mask & GRIDITEM_BKCLR)
        cell->SetBackClr(item->crBkClr);
    if (item->mask & GRIDITEM_FGCLR)
        cell->SetTextClr(item->crFgClr);
    if (item->mask & GRIDITEM_FONT)
        cell->SetFont(&item->lfFont);
    if (item->mask & GRIDITEM_MARGIN)
        cell->SetMargin(item->nMargin);
    return TRUE;
}

// The row, column and mask are input, and only the masked fields are filled. This works in virtual
// mode too, where GetCell first requests the values. On FALSE the item is left as it was.
BOOL CGridCtrl::GetItem(GridItem* item)
{
    if (!item)
        return FALSE;
    CGridCellBase* cell = GetCell(item->row, item->col);
    if (!cell)
        return FALSE;
    if (item->mask & GRIDITEM_TEXT)
        item->strText = cell->GetText();
    if (item->mask & GRIDITEM_PARAM)
        item->lParam = cell->GetData();
    if (item->mask & GRIDITEM_IMAGE)
        item->iImage = cell->GetImage();
    if (item->mask & GRIDITEM_STATE)
        item->nState = cell->GetState();
    if (item->mask & GRIDITEM_FORMAT)
        item->nFormat = cell->GetFormat();
    if (item->mask & GRIDITEM_BKCLR)
        item->crBkClr = cell->GetBackClr();
    if (item->mask & GRIDITEM_FGCLR)
        item->crFgClr = cell->GetTextClr();
    if (item->mask & GRIDITEM_FONT)
        if (const LOGFONT* lf = cell->GetFont())
            item->lfFont = *lf;
    if (item->mask & GRIDITEM_MARGIN)
        item->nMargin = cell->GetMargin();
    return TRUE;
}

BOOL CGridCtrl::SetItemText(int row, int col, const std::string& text)
{
    if (m_bVirtualMode)
        return FALSE;
    CGridCellBase* cell = GetCell(row, col);
    if (!cell)
        return FALSE;
    cell->SetText(text);
    SetModified(TRUE, row, col);
    return TRUE;
}

// An empty result does not tell an empty cell from a missing one or an invalid position.
std::string CGridCtrl::GetItemText(int row, int col) const
{
    const CGridCellBase* cell = GetCell(row, col);
    return cell ? cell->GetText() : std::string();
}

BOOL CGridCtrl::SetItemData(int row, int col, LPARAM data)
{
    // Testing the mode first also spares the display request that GetCell would make in virtual
    // mode.
    CGridCellBase* cell = m_bVirtualMode ? nullptr : GetCell(row, col);
    if (!cell)
        return FALSE;
    cell->SetData(data);
    SetModified(TRUE, row, col);
    return TRUE;
}

LPARAM CGridCtrl::GetItemData(int row, int col) const
{
    const CGridCellBase* cell = GetCell(row, col);
    return cell ? cell->GetData() : 0;
}

BOOL CGridCtrl::SetItemImage(int row, int col, int image)
{
    CGridCellBase* cell = m_bVirtualMode ? nullptr : GetCell(row, col);
    if (!cell)
        return FALSE;
    cell->SetImage(image);
    SetModified(TRUE, row, col);
    return TRUE;
}

int CGridCtrl::GetItemImage(int row, int col) const
{
    const CGridCellBase* cell = GetCell(row, col);
    return cell ? cell->GetImage() : -1;
}

// Replaces all flags, so a caller that wants to change one has to start from GetItemState, as the
// paste does when it deselects a cell. In virtual mode the result is FALSE even though the
// selection has been updated.
BOOL CGridCtrl::SetItemState(int row, int col, UINT state)
{
    // The selection map follows first, so it holds exactly the selected cells in virtual mode too.
    const bool selected = IsCellSelected(row, col) != 0;
    const std::uint64_t key = CellKey(row, col);
    if (!selected && (state & CELLSTATE_SELECTED))
        m_SelectedCellMap[key] = CCellID(row, col);
    else if (selected && !(state & CELLSTATE_SELECTED))
        m_SelectedCellMap.erase(key);
    if (m_bVirtualMode)
        return FALSE;
    CGridCellBase* cell = GetCell(row, col);
    if (!cell)
        return FALSE;
    cell->SetState(state);
    return TRUE;
}

UINT CGridCtrl::GetItemState(int row, int col) const
{
    const CGridCellBase* cell = GetCell(row, col);
    return cell ? cell->GetState() : 0;
}

// Unlike the setters for text, data and image, those for format, colours and font set no modified
// mark and leave the sort mark alone.
BOOL CGridCtrl::SetItemFormat(int row, int col, UINT format)
{
    CGridCellBase* cell = m_bVirtualMode ? nullptr : GetCell(row, col);
    if (!cell)
        return FALSE;
    cell->SetFormat(format);
    return TRUE;
}

UINT CGridCtrl::GetItemFormat(int row, int col) const
{
    const CGridCellBase* cell = GetCell(row, col);
    return cell ? cell->GetFormat() : 0;
}

BOOL CGridCtrl::SetItemBkColour(int row, int col, COLORREF colour)
{
    CGridCellBase* cell = m_bVirtualMode ? nullptr : GetCell(row, col);
    if (!cell)
        return FALSE;
    cell->SetBackClr(colour);
    return TRUE;
}

BOOL CGridCtrl::SetItemFgColour(int row, int col, COLORREF colour)
{
    CGridCellBase* cell = m_bVirtualMode ? nullptr : GetCell(row, col);
    if (!cell)
        return FALSE;
    cell->SetTextClr(colour);
    return TRUE;
}

BOOL CGridCtrl::SetItemFont(int row, int col, const LOGFONT* font)
{
    CGridCellBase* cell = m_bVirtualMode ? nullptr : GetCell(row, col);
    if (!cell)
        return FALSE;
    cell->SetFont(font);
    return TRUE;
}

BOOL CGridCtrl::IsItemEditing(int row, int col)
{
    CGridCellBase* cell = GetCell(row, col);
    return cell ? cell->IsEditing() : FALSE;
}

// --- Sizes ----------------------------------------------------------------------

int CGridCtrl::GetRowHeight(int row) const
{
    // -1 means no such row, which keeps it apart from 0, a hidden row. The size test covers
    // moments when heights and count differ, as in RemoveAllCells, where the heights go first.
    return row >= 0 && row < m_nRows && row < static_cast<int>(m_arRowHeights.size())
               ? m_arRowHeights[static_cast<size_t>(row)]
               : -1;
}

int CGridCtrl::GetColumnWidth(int col) const
{
    if (col < 0 || col >= m_nCols)
        return -1;
    // Widths belong to the data column and travel with it when the order changes. With the order
    // 2, 0, 1 and the widths 50, 60, 70, shown column 0 is 70 wide.
    const size_t dataCol = static_cast<size_t>(m_arColOrder[static_cast<size_t>(col)]);
    return dataCol < m_arColWidths.size() ? m_arColWidths[dataCol] : -1;
}

BOOL CGridCtrl::SetRowHeight(int row, int height)
{
    if (row < 0 || row >= m_nRows || height < 0 || row >= static_cast<int>(m_arRowHeights.size()))
        return FALSE;
    // A height of 0 hides the row without removing its cells.
    m_arRowHeights[static_cast<size_t>(row)] = height;
    ResetScrollBars();
    return TRUE;
}

BOOL CGridCtrl::SetColumnWidth(int col, int width)
{
    if (col < 0 || col >= m_nCols || width < 0)
        return FALSE;
    const size_t dataCol = static_cast<size_t>(m_arColOrder[static_cast<size_t>(col)]);
    if (dataCol >= m_arColWidths.size())
        return FALSE;
    m_arColWidths[dataCol] = width;
    ResetScrollBars();
    return TRUE;
}

int CGridCtrl::GetFixedRowHeight() const
{
    int h = 0;
    for (int r = 0; r < m_nFixedRows; ++r)
        h += GetRowHeight(r);
    return h;
}

int CGridCtrl::GetFixedColumnWidth() const
{
    int w = 0;
    for (int c = 0; c < m_nFixedCols; ++c)
        w += GetColumnWidth(c);
    return w;
}

// The fixed columns are included, and hidden ones add 0.
long CGridCtrl::GetVirtualWidth() const
{
    long w = 0;
    for (int c = 0; c < m_nCols; ++c)
        w += GetColumnWidth(c);
    return w;
}

long CGridCtrl::GetVirtualHeight() const
{
    long h = 0;
    for (int r = 0; r < m_nRows; ++r)
        h += GetRowHeight(r);
    return h;
}

BOOL CGridCtrl::AutoSizeColumn(int col, UINT autoSizeStyle, BOOL resetScroll)
{
    // A hidden column stays hidden, as nothing is measured below a width of 1.
    if (col < 0 || col >= m_nCols || GetColumnWidth(col) < 1)
        return FALSE;
    if (autoSizeStyle == AUTOSIZE_DEFAULT)
        autoSizeStyle = static_cast<UINT>(m_nAutoSizeColumnStyle);
    // The style chooses the rows to measure. With 10 rows, 1 of them fixed, the header alone is
    // row 0, the data alone rows 1 to 9, and both together rows 0 to 9.
    const int first = (autoSizeStyle & AUTOSIZE_HEADER) ? 0 : m_nFixedRows;
    const int end = (autoSizeStyle & AUTOSIZE_DATA) ? m_nRows : m_nFixedRows;
    // This hint and the one with the default range after the loop belong together; a new way out
    // between them would have to send the second one too.
    if (m_bVirtualMode)
        SendCacheHintToParent(CellRange(first, col, end - 1, col));
    // Used only to measure the cells; nothing is painted on it.
    CDC measure;
    int width = 0;
    for (int r = first; r < end; ++r)
        if (CGridCellBase* cell = GetCell(r, col))
            width = std::max(width, static_cast<int>(cell->GetCellExtent(&measure).cx));
    if (m_bVirtualMode)
        SendCacheHintToParent(CellRange());
    SetColumnWidth(col, width);
    if (resetScroll)
        ResetScrollBars();
    return TRUE;
}

BOOL CGridCtrl::AutoSizeRow(int row, BOOL resetScroll)
{
    if (row < 0 || row >= m_nRows || GetRowHeight(row) < 1)
        return FALSE;
    if (m_bVirtualMode)
        SendCacheHintToParent(CellRange(row, 0, row, m_nCols - 1));
    CDC measure;
    int height = 0;
    // Fixed columns count too, so a tall row header can set the height.
    for (int c = 0; c < m_nCols; ++c)
        if (CGridCellBase* cell = GetCell(row, c))
            height = std::max(height, static_cast<int>(cell->GetCellExtent(&measure).cy));
    if (m_bVirtualMode)
        SendCacheHintToParent(CellRange());
    SetRowHeight(row, height);
    if (resetScroll)
        ResetScrollBars();
    return TRUE;
}

void CGridCtrl::AutoSizeColumns(UINT autoSizeStyle)
{
    for (int c = 0; c < m_nCols; ++c)
        if (GetColumnWidth(c) > 0)
            AutoSizeColumn(c, autoSizeStyle, FALSE);
    ResetScrollBars();
}

// --- Modification and notification ------------------------------------------------

void CGridCtrl::SetModified(BOOL modified, int row, int col)
{
    // A change inside the sorted column, or of the whole grid, removes the sort mark.
    if (col < 0 || col == m_nSortColumn)
        SetSortColumn(-1);
    // A negative row or column means the whole grid. Marking one cell also marks the grid, but
    // clearing one cell leaves the grid's mark, since other cells may still be modified.
    if (row < 0 || col < 0) {
        m_bModified = modified;
    } else if (CGridCellBase* cell = m_bVirtualMode ? nullptr : GetCell(row, col)) {
        if (modified) {
            cell->SetState(cell->GetState() | CELLSTATE_MODIFIED);
            m_bModified = TRUE;
        } else {
            cell->SetState(cell->GetState() & ~CELLSTATE_MODIFIED);
        }
    }
    // Keeps the rule that an unmodified grid holds no modified cells.
    if (!m_bModified && !m_bVirtualMode)
        for (auto& cells : m_RowData)
            for (CGridCellBase* cell : cells)
                if (cell)
                    cell->SetState(cell->GetState() & ~CELLSTATE_MODIFIED);
}

BOOL CGridCtrl::GetModified(int row, int col)
{
    if (row < 0 || col < 0)
        return m_bModified;
    // A position without a cell counts as unmodified, as GetItemState gives 0 for it.
    return (GetItemState(row, col) & CELLSTATE_MODIFIED) != 0;
}

namespace {

// Null while the grid has no window or no parent. The senders below then return 0, which the check
// at the beginning of an edit takes as consent.
CWnd* NotifyTarget(const CWnd* grid)
{
    return grid->IsWindow() ? grid->GetParent() : nullptr;
}

} // namespace

LRESULT CGridCtrl::SendMessageToParent(int row, int col, UINT code) const
{
    CWnd* target = NotifyTarget(this);
    if (!target)
        return 0;
    // Lives on the stack, which is enough because SendMessage returns only after the handler has
    // run; the receiver must not keep the pointer.
    GridNotify notify;
    notify.hdr.hwndFrom = const_cast<CGridCtrl*>(this);
    notify.hdr.idFrom = GetDlgCtrlID();
    notify.hdr.code = code;
    notify.iRow = row;
    notify.iColumn = col;
    return target->SendMessage(WM_NOTIFY, GetDlgCtrlID(), reinterpret_cast<LPARAM>(&notify));
}

// The parent gets the caller's own structure and writes its answers into info->item, from which
// GetCell then fills the shared cell.
LRESULT CGridCtrl::SendDisplayRequestToParent(GridDispInfo* info) const
{
    CWnd* target = NotifyTarget(this);
    if (!target || !info)
        return 0;
    info->hdr.hwndFrom = const_cast<CGridCtrl*>(this);
    info->hdr.idFrom = GetDlgCtrlID();
    info->hdr.code = LVN_GETDISPINFOA;
    return target->SendMessage(WM_NOTIFY, GetDlgCtrlID(), reinterpret_cast<LPARAM>(info));
}

// A filled range announces the cells the grid is about to ask for; the default range says that it
// is done with them.
LRESULT CGridCtrl::SendCacheHintToParent(const CellRange& range) const
{
    CWnd* target = NotifyTarget(this);
    if (!target)
        return 0;
    GridCacheHint hint;
    hint.hdr.hwndFrom = const_cast<CGridCtrl*>(this);
    hint.hdr.idFrom = GetDlgCtrlID();
    hint.hdr.code = LVN_ODCACHEHINT;
    hint.range = range;
    return target->SendMessage(WM_NOTIFY, GetDlgCtrlID(), reinterpret_cast<LPARAM>(&hint));
}

// --- Virtual mode -------------------------------------------------------------------

void CGridCtrl::SetVirtualMode(BOOL virtualMode)
{
    // BOOL can hold any nonzero value, so both are compared as truth values: 1 and 2 are the same
    // mode.
    if ((virtualMode != 0) == (m_bVirtualMode != 0))
        return;
    // The storage of one mode means nothing in the other: start empty, keeping the counts.
    const int rows = m_nRows, cols = m_nCols, fixedRows = m_nFixedRows, fixedCols = m_nFixedCols;
    // Copies, because RemoveAllCells clears the sizes and sets the counts to 0.
    std::vector<int> heights = m_arRowHeights, widths = m_arColWidths;
    // Has to run under the old mode, since it deletes the stored cells only while m_bVirtualMode
    // is off.
    RemoveAllCells();
    m_bVirtualMode = virtualMode;
    // The same order of calls as in the constructor, now under the new mode. Contents, selection
    // and the order of rows and columns are not carried over.
    SetRowCount(rows);
    SetColumnCount(cols);
    SetFixedRowCount(fixedRows);
    SetFixedColumnCount(fixedCols);
    // The setters above filled in default sizes; the saved ones replace them if the number of
    // entries agrees.
    if (heights.size() == m_arRowHeights.size())
        m_arRowHeights = heights;
    if (widths.size() == m_arColWidths.size())
        m_arColWidths = widths;
    ResetScrollBars();
}

void CGridCtrl::UpdateRowOrder(int row, int delta)
{
    if (!m_bVirtualMode)
        return;
    // An inserted data row takes the number row, so the rows from it on move up one.
    for (int& entry : m_arRowOrder)
        if (entry > row || (delta >= 1 && entry == row))
            entry += delta;
    if (delta < 1) {
        if (row >= 0 && row < static_cast<int>(m_arRowOrder.size()))
            m_arRowOrder.erase(m_arRowOrder.begin() + row);
    } else if (row >= 0 && row <= static_cast<int>(m_arRowOrder.size())) {
        m_arRowOrder.insert(m_arRowOrder.begin() + row, row);
    }
}

void CGridCtrl::ResetRowOrder()
{
    // Relies on m_nRows having its new value; afterwards the shown row and the data row are the
    // same.
    m_arRowOrder.resize(static_cast<size_t>(m_nRows));
    for (int r = 0; r < m_nRows; ++r)
        m_arRowOrder[static_cast<size_t>(r)] = r;
}

// --- Sort mark ------------------------------------------------------------------------

void CGridCtrl::SetSortColumn(int col)
{
    // Two cells in row 0 need a redraw: the one that loses the mark and the one that gets it. A
    // column of -1 means that no column is marked.
    if (m_nSortColumn >= 0)
        InvalidateCellRect(0, m_nSortColumn);
    m_nSortColumn = col;
    if (col >= 0)
        InvalidateCellRect(0, col);
}

CTitleTip* CGridCtrl::TitleTip()
{
    // Made on first use, and only while the window exists. A failed Create leaves null and the
    // next call tries again, so callers have to expect null.
    if (!m_pTitleTip && IsWindow()) {
        m_pTitleTip = std::make_unique<CTitleTip>();
        if (!m_pTitleTip->Create(this))
            m_pTitleTip.reset();
    }
    return m_pTitleTip.get();
}

void CGridCtrl::HideTitleTip()
{
    // Uses the member, not TitleTip(), so that hiding does not create a tip first.
    if (m_pTitleTip && m_pTitleTip->IsWindow())
        m_pTitleTip->Hide();
}
