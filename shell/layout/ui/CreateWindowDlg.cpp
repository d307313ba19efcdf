/*
 * Lets the user pick one of seven window kinds from a list without a header and keeps the choice
 * as a number. The constructor registers the template, BuildControls makes the list, OnInitDialog
 * fills it in the order of the caption table, and OnOK turns the selected row into the kind.
 */
#include "shell/layout/ui/CreateWindowDlg.h"

#include "platform/core/MessageBox.h"
#include "platform/gui/QtConvert.h"
#include "resources/StringTable.h"
#include "shell/layout/ui/LayoutDialogLists.h"

#include <QTreeWidget>

namespace {

// The rows' captions, in ChildWindowKind order from 1.
constexpr UINT kRowCaptionIds[CCreateWindowDlg::kRowCount] = {63051, 63052, 63053, 63054, 63055, 63056, 63057};

void RegisterCreateWindowDlgTemplate()
{
    static const bool done = [] {
        using D = CCreateWindowDlg;
        RegisterDialogTemplate({D::IDD, "新建窗口", 150, 150,
                                {{DlgCtl::Custom, D::IDC_KINDS, ""},
                                 {DlgCtl::DefButton, IDOK, "确定"},
                                 {DlgCtl::Button, IDCANCEL, "取消"}}});
        return true;
    }();
    (void)done;
}

} // namespace

// The comma expression registers the template before the base constructor receives its id.
CCreateWindowDlg::CCreateWindowDlg(CWnd* parent) : CQVBaseDialog((RegisterCreateWindowDlgTemplate(), IDD), parent) {}

std::string CCreateWindowDlg::RowCaption(int row)
{
    return row >= 0 && row < kRowCount ? LoadResString(kRowCaptionIds[row]) : std::string();
}

void CCreateWindowDlg::BuildControls(const DialogTemplate& tmpl)
{
    CQVBaseDialog::BuildControls(tmpl);
    m_pList = MakeLayoutList(GetCustomArea(IDC_KINDS), {"窗口类型"});
    m_pList->setHeaderHidden(true);
    QObject::connect(m_pList, &QTreeWidget::itemDoubleClicked, m_pList, [this] { OnOK(); });
}

BOOL CCreateWindowDlg::OnInitDialog()
{
    CQVBaseDialog::OnInitDialog();
    for (int row = 0; row < kRowCount; ++row)
        new QTreeWidgetItem(m_pList, {ToQString(RowCaption(row))});
    return TRUE;
}

// A double click ends here too, so the kind is read from the selection and not from the clicked
// item.
void CCreateWindowDlg::OnOK()
{
    const int row = SelectedLayoutRow(m_pList);
    if (row < 0) {
        QVMessageBox("请选择需要创建的窗口类型", MB_OK | MB_ICONINFORMATION);
        return;
    }
    // Rows count from 0 and kinds from 1: the third row is row 2 and gives kind 3, which leaves 0
    // to mean that nothing was chosen.
    m_nKind = row + 1;
    CQVBaseDialog::OnOK();
}
