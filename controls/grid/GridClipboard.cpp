// Text changes from outside the editor: cut, copy and paste as plain text,
// each through the begin- and end-of-edit checks.
#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QMimeData>

#include "controls/grid/GridCtrl.h"
#include "platform/gui/Edit.h"
#include "platform/gui/Menu.h"
#include "platform/text/StringUtil.h"

// Changes one cell's text under the same checks as an edit. A negative answer from the parent to
// the begin notification refuses the change; without a parent the answer is 0, which allows it.
void CGridCtrl::ModifyCellText(int row, int col, const std::string& text)
{
    if (!IsCellEditable(row, col) || SendMessageToParent(row, col, LVN_BEGINLABELEDITA) < 0)
        return;
    // Looked up only after the parent has answered, since its handler may have replaced the cell.
    CGridCellBase* cell = GetCell(row, col);
    if (!cell)
        return;
    TryCellText(row, col, cell, text);
}

// Writes the selected range as fields separated by tabs and rows separated by CR LF. An unselected
// cell inside the range leaves an empty field so that the columns stay aligned: A and C selected
// around an unselected B give A, two tabs, C. Hidden rows and columns (size 0) are left out.
// Returns null if there is no valid range; otherwise the caller owns the result.
std::unique_ptr<QMimeData> CGridCtrl::CopyTextFromGrid()
{
    const CellRange range = GetSelectedCellRange();
    if (!IsValid(range))
        return nullptr;
    if (m_bVirtualMode)
        SendCacheHintToParent(range);
    std::string text;
    for (int r = range.minRow; r <= range.maxRow; ++r) {
        if (GetRowHeight(r) == 0)
            continue;
        for (int c = range.minCol; c <= range.maxCol; ++c) {
            if (GetColumnWidth(c) == 0)
                continue;
            if (IsCellSelected(r, c))
                if (const CGridCellBase* cell = GetCell(r, c))
                    text += cell->GetText();
            if (c != range.maxCol)
                text += '\t';
        }
        if (r != range.maxRow)
            text += "\r\n";
    }
    // The default range ends the announcement made before the loop.
    if (m_bVirtualMode)
        SendCacheHintToParent(CellRange());
    auto data = std::make_unique<QMimeData>();
    data->setText(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
    return data;
}

void CGridCtrl::CutSelectedText()
{
    if (!m_bEditable)
        return;
    // A copy, because handlers called through ModifyCellText can change the selection map while
    // the loop below runs.
    std::vector<CCellID> cells;
    cells.reserve(m_SelectedCellMap.size());
    for (const auto& [key, cell] : m_SelectedCellMap)
        cells.push_back(cell);
    for (const CCellID& cell : cells)
        ModifyCellText(cell.row, cell.col, std::string());
}

// Spreads the text from the target cell to the right and down, cut off at the grid's edges. Hidden
// rows and columns are skipped without using up text. The lines "1 tab 2" and "3" pasted at row 2,
// column 1 put 1, 2 and 3 into (2, 1), (2, 2) and (3, 1). An empty text still writes one empty
// field.
BOOL CGridCtrl::PasteTextToGrid(CCellID cell, const QMimeData* data, BOOL selectPastedCells)
{
    if (!IsValid(cell) || !IsCellEditable(cell) || !data || !data->hasText())
        return FALSE;
    const QByteArray utf8 = data->text().toUtf8();
    const std::string text(utf8.constData(), static_cast<size_t>(utf8.size()));

    CellRange pasted(cell.row, cell.col, cell.row, cell.col);
    int row = cell.row;
    size_t lineStart = 0;
    while (row < m_nRows) {
        while (row < m_nRows && GetRowHeight(row) == 0)
            ++row;
        // A line end at the very end starts no further line.
        if (row >= m_nRows || (lineStart > 0 && lineStart >= text.size()))
            break;
        // Only the line feed ends a line; the CR of a CR LF pair stays on the last field and goes
        // into Trim with it.
        const size_t lineEnd = text.find('\n', lineStart);
        const std::string line = text.substr(lineStart, lineEnd == std::string::npos ? std::string::npos : lineEnd - lineStart);
        int col = cell.col;
        size_t fieldStart = 0;
        while (col < m_nCols) {
            while (col < m_nCols && GetColumnWidth(col) == 0)
                ++col;
            if (col >= m_nCols)
                break;
            // A comma ends a field just as a tab does, so "a,b" fills two cells.
            const size_t fieldEnd = line.find_first_of("\t,", fieldStart);
            const std::string field =
                line.substr(fieldStart, fieldEnd == std::string::npos ? std::string::npos : fieldEnd - fieldStart);
            ModifyCellText(row, col, Trim(field));
            SetItemState(row, col, GetItemState(row, col) & ~CELLSTATE_SELECTED);
            // The range also grows over cells that refused the change, since ModifyCellText
            // reports nothing back.
            pasted.maxRow = std::max(pasted.maxRow, row);
            pasted.maxCol = std::max(pasted.maxCol, col);
            ++col;
            if (fieldEnd == std::string::npos)
                break;
            // After a trailing separator this equals the line's length, and substr then yields one
            // more empty field.
            fieldStart = fieldEnd + 1;
        }
        ++row;
        if (lineEnd == std::string::npos)
            break;
        lineStart = lineEnd + 1;
    }
    m_lastPasteRange = pasted;
    if (selectPastedCells) {
        SelectRange(pasted, TRUE, TRUE);
    } else {
        ResetSelectedRange();
        Refresh();
    }
    return TRUE;
}

void CGridCtrl::OnEditCopy()
{
    // The clipboard takes ownership of the data, hence release(). With nothing selected it keeps
    // its present contents.
    if (std::unique_ptr<QMimeData> data = CopyTextFromGrid())
        QApplication::clipboard()->setMimeData(data.release());
}

void CGridCtrl::OnEditCut()
{
    if (!m_bEditable)
        return;
    // The copy comes first, because CutSelectedText empties the cells the text is read from.
    std::unique_ptr<QMimeData> data = CopyTextFromGrid();
    if (!data)
        return;
    QApplication::clipboard()->setMimeData(data.release());
    CutSelectedText();
}

void CGridCtrl::OnEditPaste()
{
    if (!m_bEditable)
        return;
    CCellID target;
    const CellRange range = GetSelectedCellRange();
    if (IsValid(range))
        target = range.GetTopLeft();
    else if (IsValid(m_idCurrentCell))
        target = m_idCurrentCell;
    else
        target = GetTopleftNonFixedCell();
    if (!IsValid(target))
        return;
    // An open editor takes the text itself.
    if (CGridCellBase* cell = GetCell(target.row, target.col); cell && cell->IsEditing())
        if (auto* edit = dynamic_cast<CEdit*>(cell->GetEditWnd()))
            if (QLineEdit* line = edit->GetLineEdit()) {
                line->paste();
                return;
            }
    PasteTextToGrid(target, QApplication::clipboard()->mimeData(), TRUE);
}

void CGridCtrl::OnUpdateCmdUI(CCmdUI* cmdUI)
{
    if (!cmdUI)
        return;
    switch (cmdUI->m_nID) {
    case ID_EDIT_SELECT_ALL: cmdUI->Enable(m_bEnableSelection); break;
    case ID_EDIT_COPY: cmdUI->Enable(!m_SelectedCellMap.empty()); break;
    case ID_EDIT_CUT: cmdUI->Enable(m_bEditable && !m_SelectedCellMap.empty()); break;
    case ID_EDIT_PASTE: {
        const QMimeData* data = QApplication::clipboard()->mimeData();
        cmdUI->Enable(IsValid(m_idCurrentCell) && IsCellEditable(m_idCurrentCell) && data && data->hasText());
        break;
    }
    // Other commands keep the state they have.
    default: break;
    }
}
