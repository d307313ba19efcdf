// Drag and drop: moving text between cells, moving a row of the row order and
// moving a column by its header.
#include <QDrag>
#include <QDropEvent>
#include <QMimeData>

#include "controls/grid/GridCtrl.h"
#include "controls/grid/GridDropTarget.h"

// --- Drop target ----------------------------------------------------------------

namespace {

// Builds the MK_* word the grid's handlers read from Qt's modifiers. MK_LBUTTON is set
// unconditionally, as a drag runs with the button held; with Ctrl down the result is MK_LBUTTON |
// MK_CONTROL.
DWORD KeyState(Qt::KeyboardModifiers mods)
{
    DWORD state = MK_LBUTTON;
    if (mods & Qt::ControlModifier)
        state |= MK_CONTROL;
    if (mods & Qt::ShiftModifier)
        state |= MK_SHIFT;
    return state;
}

// Move is tested first, so an effect carrying both bits becomes a move.
Qt::DropAction ToAction(DROPEFFECT effect)
{
    if (effect & DROPEFFECT_MOVE)
        return Qt::MoveAction;
    if (effect & DROPEFFECT_COPY)
        return Qt::CopyAction;
    return Qt::IgnoreAction;
}

} // namespace

CGridDropTarget::~CGridDropTarget() { Revoke(); }

// Ties this object to one grid. A second call fails until Revoke has run, so the filter is not
// installed twice.
bool CGridDropTarget::Register(CGridCtrl* grid)
{
    if (m_bRegistered || !grid || !grid->GetWidget())
        return false;
    m_pGridCtrl = grid;
    m_widget = grid->GetWidget();
    m_widget->setAcceptDrops(true);
    m_widget->installEventFilter(this);
    m_bRegistered = true;
    return true;
}

// May be called repeatedly, since the flag guards the widget calls. The widget is held by plain
// pointer, so it must still exist when a registered target is revoked or destroyed.
void CGridDropTarget::Revoke()
{
    if (m_bRegistered && m_widget) {
        m_widget->removeEventFilter(this);
        m_widget->setAcceptDrops(false);
    }
    m_bRegistered = false;
    m_widget = nullptr;
}

// Returning true ends the event here; false lets the widget handle it as usual.
bool CGridDropTarget::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != m_widget || !m_pGridCtrl)
        return false;
    switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        // QDragEnterEvent derives from QDragMoveEvent, so one cast serves both events.
        auto* e = static_cast<QDragMoveEvent*>(event);
        const CPoint p(e->position().toPoint().x(), e->position().toPoint().y());
        const DWORD keys = KeyState(e->modifiers());
        const DROPEFFECT effect = event->type() == QEvent::DragEnter ? m_pGridCtrl->OnDragEnter(e->mimeData(), keys, p)
                                                                      : m_pGridCtrl->OnDragOver(e->mimeData(), keys, p);
        if (effect == DROPEFFECT_NONE) {
            e->ignore();
        } else {
            e->setDropAction(ToAction(effect));
            e->accept();
        }
        // The grid is not scrolled by the drag.
        return true;
    }
    case QEvent::DragLeave: m_pGridCtrl->OnDragLeave(); return true;
    case QEvent::Drop: {
        auto* e = static_cast<QDropEvent*>(event);
        const CPoint p(e->position().toPoint().x(), e->position().toPoint().y());
        // The effect comes from the keys held at the moment of the drop, not from the last
        // OnDragOver. OnDrop itself ignores it; it goes back to the drag source as the drop
        // action, where a move makes OnBeginDrag clear the source cells.
        const DROPEFFECT effect = CGridCtrl::CopyOrMoveFor(KeyState(e->modifiers()));
        if (m_pGridCtrl->OnDrop(e->mimeData(), effect, p)) {
            e->setDropAction(ToAction(effect));
            e->accept();
        } else {
            e->ignore();
        }
        return true;
    }
    default: return false;
    }
}

// --- Drag source ---------------------------------------------------------------------

namespace {

// exec runs until the drag is over, and the grid's own drop handlers can be called inside it. Move
// is the default action when no modifier picks another.
DROPEFFECT RunQtDrag(CGridCtrl* grid, QMimeData* data, DROPEFFECT)
{
    auto* drag = new QDrag(grid->GetWidget());
    drag->setMimeData(data);
    const Qt::DropAction done = drag->exec(Qt::CopyAction | Qt::MoveAction, Qt::MoveAction);
    if (done == Qt::MoveAction)
        return DROPEFFECT_MOVE;
    return done == Qt::CopyAction ? DROPEFFECT_COPY : DROPEFFECT_NONE;
}

CGridCtrl::DragRunner g_dragRunner = RunQtDrag;

} // namespace

// The runner is shared by the grids of the process. Null puts RunQtDrag back, and the old runner
// is returned so the caller can restore it.
CGridCtrl::DragRunner CGridCtrl::SetDragRunner(DragRunner runner)
{
    DragRunner old = g_dragRunner;
    g_dragRunner = runner ? runner : RunQtDrag;
    return old;
}

// Starts a drag of the selected text, or of a column when OnLButtonDown has put a header column in
// m_CurCol. A column drag goes ahead even with m_bAllowDragAndDrop off, and its data is empty
// because OnDrop reads the column from m_CurCol.
void CGridCtrl::OnBeginDrag()
{
    const bool columnDrag = m_CurCol >= 0;
    if (!m_bAllowDragAndDrop && !columnDrag)
        return;
    std::unique_ptr<QMimeData> data = columnDrag ? std::make_unique<QMimeData>() : CopyTextFromGrid();
    if (!data)
        return;
    const CellRange range = GetSelectedCellRange();
    SendMessageToParent(range.minRow, range.minCol, LVN_BEGINDRAG);
    m_MouseMode = GRIDMOUSE_DRAGGING;
    m_bLMouseButtonDown = FALSE;
    // The dragged cells, cut after a move unless the drop wrote over them.
    std::vector<CCellID> dragged;
    // Copied before the drag starts, because a drop on this grid can change the selection while
    // the runner is still working.
    for (const auto& [key, cell] : m_SelectedCellMap)
        dragged.push_back(cell);
    // Emptied so that the range of an earlier paste cannot spare cells from the clearing below.
    m_lastPasteRange = CellRange();
    // Qt's drag owns the data; a scripted runner gets it for the call only.
    QMimeData* raw = data.release();
    const bool qtOwns = g_dragRunner == RunQtDrag;
    const DROPEFFECT effect = g_dragRunner(this, raw, DROPEFFECT_COPY | DROPEFFECT_MOVE);
    if (!qtOwns)
        delete raw;
    // OnDrop may already have set the mode to idle, so it is reset here just for a drag that ended
    // elsewhere or was given up.
    if (m_MouseMode == GRIDMOUSE_DRAGGING)
        m_MouseMode = GRIDMOUSE_IDLE;
    // Clears the source cells of a move. With rows 2 to 3 of column 1 dragged and m_lastPasteRange
    // covering rows 3 to 4 of it, row 2 is emptied and row 3 keeps its new text.
    if (!columnDrag && (effect & DROPEFFECT_MOVE) && m_bEditable)
        for (const CCellID& cell : dragged)
            if (!m_lastPasteRange.InRange(cell))
                ModifyCellText(cell.row, cell.col, std::string());
}

// --- Drop side ---------------------------------------------------------------------------

void CGridCtrl::SetDropHighlight(const CCellID& cell, bool on)
{
    // Callers pass m_LastDragOverCell without testing it, so (-1, -1) has to be accepted quietly.
    if (!IsValid(cell))
        return;
    const UINT state = GetItemState(cell.row, cell.col);
    SetItemState(cell.row, cell.col, on ? (state | CELLSTATE_DROPHILITED) : (state & ~CELLSTATE_DROPHILITED));
    RedrawCell(cell);
}

DROPEFFECT CGridCtrl::OnDragEnter(const QMimeData* data, DWORD keyState, CPoint point)
{
    const bool columnDrag = m_CurCol >= 0;
    m_LastDragOverCell = GetCellFromPt(point, columnDrag);
    const DROPEFFECT effect = CopyOrMove(keyState);
    if (columnDrag) {
        // A column can be dropped on a header cell above the scrollable columns; the fixed columns
        // keep their places.
        if (m_LastDragOverCell.row >= 0 && m_LastDragOverCell.row < m_nFixedRows && m_LastDragOverCell.col >= m_nFixedCols) {
            SetDropHighlight(m_LastDragOverCell, true);
            return effect;
        }
        return DROPEFFECT_NONE;
    }
    if (!m_bAllowDragAndDrop || !data || !data->hasText() || !IsValid(m_LastDragOverCell) ||
        !IsCellEditable(m_LastDragOverCell))
        return DROPEFFECT_NONE;
    SetDropHighlight(m_LastDragOverCell, true);
    return effect;
}

// Judges the cell by the kind of drag: a header cell for a column, a scrollable cell in row mode,
// an editable cell for text.
DROPEFFECT CGridCtrl::OnDragOver(const QMimeData* data, DWORD keyState, CPoint point)
{
    const CCellID cell = GetCellFromPt(point, FALSE);
    bool valid;
    if (m_CurCol >= 0)
        valid = cell.col >= m_nFixedCols && cell.col < m_nCols && cell.row < m_nFixedRows;
    else if (m_bDragRowMode)
        valid = IsValid(cell) && cell.row >= m_nFixedRows && cell.col >= m_nFixedCols;
    else
        valid = m_bAllowDragAndDrop && m_bEditable && data && data->hasText() && IsValid(cell) && IsCellEditable(cell);
    if (!valid) {
        OnDragLeave();
        // Forgetting the cell makes a return to it count as a change, so it gets its highlight
        // again.
        m_LastDragOverCell = CCellID();
        return DROPEFFECT_NONE;
    }
    // Repaints on a change of cell; moves within one cell cost no redraw.
    if (cell != m_LastDragOverCell) {
        SetDropHighlight(m_LastDragOverCell, false);
        m_LastDragOverCell = cell;
        SetDropHighlight(cell, true);
    }
    return CopyOrMove(keyState);
}

void CGridCtrl::OnDragLeave() { SetDropHighlight(m_LastDragOverCell, false); }

// Drops on m_LastDragOverCell, the cell last highlighted, and ignores the point. So OnDragEnter or
// OnDragOver must have run first.
BOOL CGridCtrl::OnDrop(const QMimeData* data, DROPEFFECT, CPoint)
{
    m_MouseMode = GRIDMOUSE_IDLE;
    const bool columnDrag = m_CurCol >= 0;
    if (!columnDrag &&
        (!m_bAllowDragAndDrop || (!IsCellEditable(m_LastDragOverCell) && !m_bDragRowMode)))
        return FALSE;
    OnDragLeave();
    if (!columnDrag) {
        if (!m_bDragRowMode)
            return PasteTextToGrid(m_LastDragOverCell, data, FALSE);
        MoveRowAfter(m_CurRow, m_LastDragOverCell.row);
        Invalidate();
        return TRUE;
    }
    const int target = m_LastDragOverCell.col;
    if (target == m_CurCol || m_LastDragOverCell.row >= m_nFixedRows || target < m_nFixedCols || target >= m_nCols)
        return FALSE;
    // The dragged column ends at display position target in both directions. With order 0 1 2 3 4,
    // moving position 1 to 3 gives 0 2 3 1 4, and moving 3 to 1 gives 0 3 1 2 4.
    const int dragged = m_arColOrder[static_cast<size_t>(m_CurCol)];
    m_arColOrder.erase(m_arColOrder.begin() + m_CurCol);
    m_arColOrder.insert(m_arColOrder.begin() + target, dragged);
    // Ends the column drag; a value of 0 or more would make the next drag look like a column drag.
    m_CurCol = -1;
    Invalidate();
    return TRUE;
}

void CGridCtrl::MoveRowAfter(int dragged, int target)
{
    // Only the row order of virtual mode moves; without it there is nothing to move.
    const int size = static_cast<int>(m_arRowOrder.size());
    if (dragged < 0 || dragged >= size || target < 0 || target >= size)
        return;
    const int entry = m_arRowOrder[static_cast<size_t>(dragged)];
    m_arRowOrder.erase(m_arRowOrder.begin() + dragged);
    // Erasing a row above the target shifts the target up by one, so the slot after it is then
    // target itself. With order 0 1 2 3 4, dragging 1 to 3 gives 0 2 3 1 4, and dragging 3 to 1
    // gives 0 1 3 2 4.
    const int at = dragged >= target ? target + 1 : target;
    m_arRowOrder.insert(m_arRowOrder.begin() + std::min(at, size - 1), entry);
}

// Draws the focus cell into an image of its own size, with the hot spot at its bottom right
// corner. Returns a null image when the cell has no rectangle.
QImage CGridCtrl::CreateDragImage(CPoint* hotSpot)
{
    CRect rect;
    if (!GetCellRect(m_idCurrentCell, &rect))
        return QImage();
    if (hotSpot)
        *hotSpot = CPoint(rect.Width(), rect.Height());
    QImage image(rect.Width(), rect.Height(), QImage::Format_ARGB32);
    // A new QImage holds undefined pixels, so it is cleared before the cell draws on it.
    image.fill(Qt::transparent);
    CDC dc(&image);
    if (CGridCellBase* cell = GetCell(m_idCurrentCell.row, m_idCurrentCell.col))
        cell->Draw(&dc, m_idCurrentCell.row, m_idCurrentCell.col, CRect(0, 0, rect.Width(), rect.Height()), FALSE);
    return image;
}
