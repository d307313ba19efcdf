/*
 * Lists the star fields of a CStarFieldGroup by name and hands back the one picked. OnInitDialog
 * fills the list and stores in each row the index of its definition in the group; OnOK turns that
 * index back into a pointer through the same group. Both the group and the chosen definition are
 * held as plain pointers, so the group must outlive the dialog and the use of its result. The
 * program-wide group pointer is kept here too, behind a getter and a setter.
 */
#include "analysis/ui/StarFieldListDlg.h"

#include "analysis/StarFieldGroup.h"
#include "controls/gdi/SmallImageList.h"
#include "controls/ui/DialogControls.h"
#include "platform/core/MessageBox.h"
#include "platform/gui/DialogTemplate.h"
#include "platform/gui/ImageList.h"
#include "resources/StringTable.h"

#include <QListWidget>
#include <QPixmap>

namespace {

constexpr unsigned kStringChooseFile = 63190; // "请选择文件"

CStarFieldGroup*& HeldStarFieldGroup()
{
    static CStarFieldGroup* group = nullptr;
    return group;
}

UINT RegisterStarFieldListDlgTemplate()
{
    // Called while the base class is being constructed, so the template exists before its id is
    // used; the lookup keeps a second dialog from registering it again.
    if (!FindDialogTemplate(CStarFieldListDlg::IDD))
        RegisterDialogTemplate({CStarFieldListDlg::IDD, "星空图", 200, 160,
                                {{DlgCtl::List, CStarFieldListDlg::IDC_LIST, ""},
                                 {DlgCtl::DefButton, IDOK, "确定"},
                                 {DlgCtl::Button, IDCANCEL, "取消"}}});
    return CStarFieldListDlg::IDD;
}

} // namespace

CStarFieldGroup* GetStarFieldGroup()
{
    return HeldStarFieldGroup();
}

void SetStarFieldGroup(CStarFieldGroup* group)
{
    HeldStarFieldGroup() = group;
}

CStarFieldListDlg::CStarFieldListDlg(CStarFieldGroup* group, CWnd* parent)
    : CQVBaseDialog(RegisterStarFieldListDlgTemplate(), parent), m_pGroup(group)
{
}

CStarFieldListDlg::~CStarFieldListDlg() = default;

BOOL CStarFieldListDlg::OnInitDialog()
{
    CQVBaseDialog::OnInitDialog();
    BindDialogButton(*this, m_btnOK, IDOK);
    BindDialogButton(*this, m_btnCancel, IDCANCEL);
    auto* list = qobject_cast<QListWidget*>(GetDlgItemWidget(IDC_LIST));
    if (!list)
        return TRUE;
    // Small icons in columns, as the shared image list's first picture.
    list->setViewMode(QListView::ListMode);
    list->setFlow(QListView::TopToBottom);
    list->setWrapping(true);
    list->setResizeMode(QListView::Adjust);
    QIcon icon;
    if (CImageList* images = GetSmallImageList(); images && images->GetImageCount() > 0) {
        icon = QIcon(QPixmap::fromImage(images->GetImage(0)));
        list->setIconSize(QSize(images->GetImageSize().cx, images->GetImageSize().cy));
    }
    list->setUpdatesEnabled(false);
    list->clear();
    // Without a group the count is 0 and the list just stays empty.
    const int count = m_pGroup ? m_pGroup->GetCount() : 0;
    for (int i = 0; i < count; ++i)
        if (const CStarFieldObj* definition = m_pGroup->At(i)) {
            auto* item = new QListWidgetItem(icon, QString::fromStdString(definition->m_strName), list);
            // Null entries get no row, so row and group index can differ: with entry 1 null, the
            // second row carries index 2.
            item->setData(Qt::UserRole, i);
        }
    list->setUpdatesEnabled(true);
    return TRUE;
}

void CStarFieldListDlg::OnOK()
{
    auto* list = qobject_cast<QListWidget*>(GetDlgItemWidget(IDC_LIST));
    const QList<QListWidgetItem*> selected = list ? list->selectedItems() : QList<QListWidgetItem*>();
    CStarFieldObj* chosen = nullptr;
    if (!selected.isEmpty() && m_pGroup)
        chosen = m_pGroup->At(selected.front()->data(Qt::UserRole).toInt());
    if (!chosen) {
        QVMessageBox(LoadResString(kStringChooseFile));
        return;
    }
    // Set just before closing, so Chosen() stays null after a cancel or a refused OK.
    m_pChosen = chosen;
    EndDialog(IDOK);
}

BOOL CStarFieldListDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    // A double click goes through OnOK and so meets the same selection check.
    if (LOWORD(wParam) == IDC_LIST && HIWORD(wParam) == LBN_DBLCLK) {
        OnOK();
        return TRUE;
    }
    return CQVBaseDialog::OnCommand(wParam, lParam);
}
