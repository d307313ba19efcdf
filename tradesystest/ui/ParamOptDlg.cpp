/*
 * Lets the user choose which formula parameters a back-test optimises and over what ranges, in a
 * grid with one row per parameter. SyncWithModel(false) fills the grid from the model when the
 * dialog opens, and SyncWithModel(true) writes it back on OK; both go through TransferParams. In
 * between the grid is the working copy, which Rows reads afresh for the run count, the check on OK
 * and the save. The model has to be set before the dialog is shown, because the grid is loaded
 * during initialisation.
 */
#include "tradesystest/ui/ParamOptDlg.h"

#include "controls/grid/GridCellCheck.h"
#include "formula/FormulaObject.h"
#include "foundation/util/NumberFormat.h"
#include "platform/core/MessageBox.h"
#include "platform/gui/DialogTemplate.h"
#include "platform/gui/Messages.h"
#include "platform/text/Format.h"
#include "resources/StringTable.h"
#include "tradesystest/TradeSysBaseModel.h"

#include <QBoxLayout>
#include <QMetaObject>
#include <QWidget>

#include <algorithm>

namespace {

// Column 0 is the check box, 1 the parameter's name, and 2 to 4 the minimum, maximum and step.
constexpr int kColumns = 5;
constexpr UINT kCellFormat = DT_CENTER | DT_VCENTER | DT_SINGLELINE;
constexpr UINT kHintLabel = 1064, kRunsLabel = 1065;

void RegisterParamOptDlgTemplate()
{
    // The initialiser of a local static runs once, so the template is registered with the first
    // dialog and later calls do nothing.
    static const bool done = [] {
        using D = CParamOptDlg;
        RegisterDialogTemplate({D::IDD, "参数优化", 260, 190,
                                {{DlgCtl::Static, kHintLabel, "勾选需要优化的参数,然后双击修改参数"},
                                 {DlgCtl::Custom, D::IDC_GRID, ""},
                                 {DlgCtl::Static, kRunsLabel, "优化次数:"},
                                 {DlgCtl::Static, D::IDC_RUNS, "1"},
                                 {DlgCtl::DefButton, IDOK, "确定"},
                                 {DlgCtl::Button, IDCANCEL, "取消"}}});
        return true;
    }();
    (void)done;
}

// The leading number of a cell's text; 0 when it holds none.
float CellNumber(const std::string& text) { return float(ParseDouble(text)); }

} // namespace

// The comma expression registers the template before the base class is constructed with its id;
// the constructor's body would run too late for that.
CParamOptDlg::CParamOptDlg(CWnd* parent) : CQVBaseDialog((RegisterParamOptDlgTemplate(), IDD), parent) {}

void CParamOptDlg::BuildControls(const DialogTemplate& tmpl)
{
    CQVBaseDialog::BuildControls(tmpl);
    QWidget* area = GetCustomArea(IDC_GRID);
    if (!area)
        return;
    m_grid.Create(CRect(0, 0, 460, 220), CWnd::FromHandle(area), IDC_GRID);
    auto* l = new QVBoxLayout(area);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(m_grid.GetWidget());
    area->setMinimumSize(460, 220);
    QWidget* body = GetWidget();
    // Qt does not install a second layout on a widget that has one, so the old one must go first.
    // Deleting a layout leaves its widgets alive, so the same controls can be placed again below.
    delete body->layout();
    auto* main = new QVBoxLayout(body);
    main->addWidget(GetDlgItemWidget(kHintLabel));
    main->addWidget(area, 1);
    auto* row = new QHBoxLayout;
    row->addWidget(GetDlgItemWidget(kRunsLabel));
    GetDlgItemWidget(IDC_RUNS)->setMinimumWidth(80);
    row->addWidget(GetDlgItemWidget(IDC_RUNS));
    row->addStretch(1);
    row->addWidget(GetDlgItemWidget(IDOK));
    row->addWidget(GetDlgItemWidget(IDCANCEL));
    main->addLayout(row);
}

BOOL CParamOptDlg::OnInitDialog()
{
    CQVBaseDialog::OnInitDialog();
    m_grid.SetEditable(TRUE);
    m_grid.SetFixedColumnCount(0);
    // Room for the largest number of parameters; TransferParams cuts it down to the formula's own
    // count plus the header row.
    m_grid.SetRowCount(kTradeParamCount + 1);
    m_grid.SetColumnCount(kColumns);
    m_grid.SetFixedRowCount(1);
    // The widget may still be narrower than its final size here, so at least 460 is assumed: 460 /
    // 5 - 4 gives columns of 88.
    const int width = std::max(m_grid.GetWidget()->width(), 460) / kColumns - 4;
    for (int c = 0; c < kColumns; ++c) {
        m_grid.SetColumnWidth(c, width);
        SetCellText(0, c, LoadResString(62455 + unsigned(c)));
    }
    SyncWithModel(false);
    return TRUE;
}

void CParamOptDlg::SetCellText(int row, int col, const std::string& text)
{
    m_grid.SetItemText(row, col, text);
    m_grid.SetItemFormat(row, col, kCellFormat);
}

std::string CParamOptDlg::GetCellText(int row, int col) const { return m_grid.GetItemText(row, col); }

void CParamOptDlg::SetRowEditable(int row, bool editable)
{
    // Only the three range cells change, and only their read-only bit. The check box stays usable,
    // so a locked row can be unlocked again.
    for (int c = 2; c <= 4; ++c) {
        const UINT state = m_grid.GetItemState(row, c);
        m_grid.SetItemState(row, c, editable ? (state & ~UINT(CELLSTATE_READONLY)) : (state | CELLSTATE_READONLY));
    }
    m_grid.Invalidate();
}

bool CParamOptDlg::RowChecked(int row) const
{
    // A cell that is missing or not yet turned into a check cell gives null from the cast and
    // counts as unchecked.
    const auto* check = dynamic_cast<const CGridCellCheck*>(m_grid.GetCell(row, 0));
    return check && check->GetCheck();
}

void CParamOptDlg::SetRowChecked(int row, bool checked)
{
    if (auto* check = dynamic_cast<CGridCellCheck*>(m_grid.GetCell(row, 0)))
        check->SetCheck(checked ? TRUE : FALSE);
    // Takes the same path as a user's click, so the range cells and the run count follow the box.
    OnGridClick(row, 0);
}

std::vector<STradeRangeRow> CParamOptDlg::Rows() const
{
    // Row 0 is the header, so entry p of the result belongs to grid row p + 1 and to parameter p.
    // Text still in an open cell editor is not part of the cell yet, which is why saving ends the
    // editing first.
    std::vector<STradeRangeRow> rows;
    for (int r = 1; r < m_grid.GetRowCount(); ++r)
        rows.push_back({RowChecked(r), GetCellText(r, 1), CellNumber(GetCellText(r, 2)), CellNumber(GetCellText(r, 3)),
                        CellNumber(GetCellText(r, 4))});
    return rows;
}

void CParamOptDlg::TransferParams(bool load)
{
    if (!m_pModel || !m_pModel->GetFormula())
        return;
    const CFormulaObject& formula = *m_pModel->GetFormula();
    const int params = m_pModel->ParamCount();
    if (load) {
        m_grid.SetRowCount(params + 1);
        for (int p = 0; p < params; ++p) {
            const int row = p + 1;
            const STradeParamRange& range = m_pModel->m_paramRanges[p];
            // The cell type comes first because the check state set below needs a CGridCellCheck
            // in place.
            m_grid.SetCellType(row, 0, RUNTIME_CLASS(CGridCellCheck));
            m_strNames[p] = formula.m_strParamNames[p];
            SetCellText(row, 1, m_strNames[p]);
            m_grid.SetItemState(row, 1, m_grid.GetItemState(row, 1) | CELLSTATE_READONLY);
            const float values[3] = {range.minimum, range.maximum, range.step};
            for (int k = 0; k < 3; ++k) {
                // Each parameter has four slots, of which the first three are filled: the maximum
                // of parameter 2 goes to 2 * 4 + 1 = 9.
                m_strValues[p * 4 + k] = FormatValueAuto(values[k]);
                SetCellText(row, 2 + k, m_strValues[p * 4 + k]);
            }
            const bool checked = m_pModel->m_bOptimiseFlags[p] != 0;
            // The box is set directly and not through SetRowChecked, which would recount the runs
            // for each row while later rows are still unfilled. One count follows after the loop.
            if (auto* check = dynamic_cast<CGridCellCheck*>(m_grid.GetCell(row, 0)))
                check->SetCheck(checked ? TRUE : FALSE);
            SetRowEditable(row, checked);
        }
        UpdateRunCount();
        m_grid.Refresh();
        return;
    }
    m_grid.EndEditing();
    const std::vector<STradeRangeRow> rows = Rows();
    // Unchecked rows are saved too, so their ranges are there when the parameter is marked again.
    // The range's fixed value is left alone.
    for (int p = 0; p < params && p < int(rows.size()); ++p) {
        m_strNames[p] = rows[size_t(p)].name;
        STradeParamRange& range = m_pModel->m_paramRanges[p];
        range.minimum = rows[size_t(p)].minimum;
        range.maximum = rows[size_t(p)].maximum;
        range.step = rows[size_t(p)].step;
        m_pModel->m_bOptimiseFlags[p] = rows[size_t(p)].checked ? 1 : 0;
    }
}

void CParamOptDlg::UpdateRunCount()
{
    const std::vector<STradeRangeRow> rows = Rows();
    // SyncWithModel(true) decides from this number whether the model optimises at all, so a count
    // must follow the last change before a save.
    m_nMarked = int(std::count_if(rows.begin(), rows.end(), [](const STradeRangeRow& r) { return r.checked; }));
    m_nRunCount = TradeRangeRunCount(rows);
    m_strRunCount = Format("%d", m_nRunCount);
    if (IsWindow())
        SetDlgItemText(IDC_RUNS, m_strRunCount);
    if (m_pModel)
        m_pModel->m_nRunCount = m_nRunCount;
}

bool CParamOptDlg::SyncWithModel(bool save)
{
    if (save) {
        m_bOptimise = m_nMarked > 0 ? 1 : 0;
        if (m_pModel)
            m_pModel->m_bOptimise = m_bOptimise;
        if (!m_pModel || !m_pModel->GetFormula())
            return false;
        // The flags and ranges go into the model before BuildOptimizeIndex is called on it, so the
        // index is built with the new choice in place.
        TransferParams(false);
        if (m_bOptimise)
            m_pModel->BuildOptimizeIndex();
        return true;
    }
    if (!m_pModel || !m_pModel->GetFormula())
        return false;
    m_bOptimise = m_pModel->m_bOptimise;
    TransferParams(true);
    return true;
}

void CParamOptDlg::OnGridClick(int row, int col)
{
    // Clicks on the header or in other columns cannot change a check box. The row is also tested
    // against the present count because the call arrives through the event queue.
    if (col != 0 || row < 1 || row >= m_grid.GetRowCount())
        return;
    SetRowEditable(row, RowChecked(row));
    UpdateRunCount();
}

BOOL CParamOptDlg::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    const auto* notify = reinterpret_cast<const GridNotify*>(lParam);
    if (wParam == IDC_GRID && notify) {
        // Row and column are copied because the notification need not outlive this call, while the
        // queued functions run later. With the dialog's widget as context, Qt drops a pending call
        // if that widget is destroyed first.
        const int row = notify->iRow, col = notify->iColumn;
        // After the cell has taken the click or the edit.
        if (notify->hdr.code == NM_CLICK)
            QMetaObject::invokeMethod(GetWidget(), [this, row, col] { OnGridClick(row, col); }, Qt::QueuedConnection);
        else if (notify->hdr.code == LVN_ENDLABELEDITA)
            QMetaObject::invokeMethod(GetWidget(), [this] { UpdateRunCount(); }, Qt::QueuedConnection);
    }
    return CQVBaseDialog::OnNotify(wParam, lParam, result);
}

void CParamOptDlg::OnOK()
{
    // The order matters: ending the edit puts the last typed text into its cell, and the count
    // then brings the marked rows up to date for the save. A refusal returns before SyncWithModel,
    // so the dialog stays open and the model's ranges are unchanged.
    m_grid.EndEditing();
    UpdateRunCount();
    const std::string refusal = TradeRangeRefusal(Rows());
    if (!refusal.empty()) {
        QVMessageBox(refusal, MB_OK | MB_ICONWARNING);
        return;
    }
    SyncWithModel(true);
    CQVBaseDialog::OnOK();
}

bool EditOptimiseSettings(CTradeSysBaseModel& model, CWnd* parent)
{
    CParamOptDlg dlg(parent);
    // Must come before DoModal, whose initialisation loads the grid from the model.
    dlg.SetModel(&model);
    return dlg.DoModal() == IDOK;
}
