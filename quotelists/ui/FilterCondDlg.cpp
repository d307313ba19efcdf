/*
 * Ties the filter dialog to a column of a report grid and sends its modify button to one of two
 * pickers. SetColumn has to run first: it stores the grid, the column's field id and whether that
 * id lies in the formula range, and OnModify reads that state when OnCommand passes the button on.
 * With no column set, the button does nothing.
 */
#include "quotelists/ui/FilterCondDlg.h"

#include "quotelists/FieldCatalog.h"
#include "quotelists/ui/QVReportGridCtrl.h"
#include "securities/ui/SmallPickers.h"

namespace {

constexpr int kFormulaTreeMode = 8;

void RegisterFilterCondDlgTemplate()
{
    // The lambda runs when the static is first initialised, so the template is registered once
    // however many dialogs are built.
    static const bool done = [] {
        using D = CFilterCondDlg;
        RegisterDialogTemplate({D::IDD, "过滤条件", 200, 120,
                                {{DlgCtl::Static, D::IDC_FIELD_LABEL, "过滤指标"},
                                 {DlgCtl::Group, 0, "过滤条件"},
                                 {DlgCtl::Radio, D::IDC_EQUAL, "等于"},
                                 {DlgCtl::Edit, D::IDC_FIRST_EDIT, ""},
                                 {DlgCtl::Radio, D::IDC_ABOVE, "大于"},
                                 {DlgCtl::Edit, D::IDC_FIRST_EDIT + 1, ""},
                                 {DlgCtl::Radio, D::IDC_BELOW, "小于"},
                                 {DlgCtl::Edit, D::IDC_FIRST_EDIT + 2, ""},
                                 {DlgCtl::Radio, D::IDC_BETWEEN, "介于"},
                                 {DlgCtl::Edit, D::IDC_FIRST_EDIT + 3, ""},
                                 {DlgCtl::Edit, D::IDC_FIRST_EDIT + 4, ""},
                                 {DlgCtl::Edit, D::IDC_LAST_EDIT, ""},
                                 {DlgCtl::Button, D::IDC_MODIFY, "修改"},
                                 {DlgCtl::DefButton, IDOK, "确定"},
                                 {DlgCtl::Button, IDCANCEL, "取消"}}});
        return true;
    }();
    (void)done;
}

} // namespace

// The comma expression registers the template before the base constructor receives its id.
CFilterCondDlg::CFilterCondDlg(CWnd* parent) : CQVBaseDialog((RegisterFilterCondDlgTemplate(), IDD), parent) {}

void CFilterCondDlg::SetColumn(CQVReportGridCtrl* grid, int column)
{
    m_pGrid = grid;
    IReportGridData* data = grid ? grid->GetData() : nullptr;
    const std::vector<uint32_t> fields = data ? data->ColumnFields() : std::vector<uint32_t>();
    // A null grid or one without data gives an empty field list, so every column stops here and
    // the field and mode keep their earlier values; the grid pointer has already been replaced.
    if (column < 0 || static_cast<size_t>(column) >= fields.size())
        return;
    m_nFieldId = static_cast<int>(fields[static_cast<size_t>(column)]);
    m_bFormulaMode = fields[static_cast<size_t>(column)] >= kFirstFormulaFieldId &&
                     fields[static_cast<size_t>(column)] <= kLastFormulaFieldId;
}

void CFilterCondDlg::OnModify()
{
    // Formula mode is tested before the grid because the formula picker does not need one.
    if (m_bFormulaMode) {
        SFormulaChoice choice;
        choice.treeMode = kFormulaTreeMode;
        RunSelectFormula(choice, this);
        return;
    }
    CWnd* button = GetDlgItem(IDC_MODIFY);
    if (!m_pGrid || !button)
        return;
    // The button's rectangle is in screen coordinates; its left and bottom edges put the menu's
    // corner directly beneath it.
    CRect rc;
    button->GetWindowRect(&rc);
    // The pick comes back to this dialog, which keeps the column as it is.
    m_pGrid->BuildFieldMenu(this, rc.left, rc.bottom, FALSE, FALSE);
}

BOOL CFilterCondDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const UINT id = LOWORD(wParam);
    if (id == IDC_MODIFY) {
        OnModify();
        return TRUE;
    }
    // Ends a field pick as handled, so the base class does not see it and m_nFieldId stays
    // unchanged.
    if (id >= ID_FIELD_MENU_FIRST && id <= ID_FIELD_MENU_LAST)
        return TRUE;
    return CQVBaseDialog::OnCommand(wParam, lParam);
}
