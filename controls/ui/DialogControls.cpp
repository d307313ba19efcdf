/*
 * Fits widgets into a dialog that a template has already laid out, by swapping them in the
 * parent's layout so that the neighbours keep their places.
 */
#include "controls/ui/DialogControls.h"

#include <QBoxLayout>
#include <QLayout>
#include <QPushButton>

#include "controls/common/QVButton.h"

void PlaceBeside(QWidget* left, QWidget* right)
{
    QWidget* parent = right->parentWidget();
    QLayout* layout = parent ? parent->layout() : nullptr;
    if (!layout)
        return;
    auto* row = new QWidget(parent);
    auto* box = new QHBoxLayout(row);
    box->setContentsMargins(0, 0, 0, 0);
    // The layout hands back the old item, which now belongs to the caller; deleting it leaves the
    // widget alive.
    if (QLayoutItem* replaced = layout->replaceWidget(right, row))
        delete replaced;
    // left may have had its own place in the layout, which must be given up before it joins the
    // row.
    layout->removeWidget(left);
    left->setParent(row);
    right->setParent(row);
    box->addWidget(left, 0, Qt::AlignTop);
    box->addWidget(right, 1);
}

BOOL BindDialogButton(CWnd& dialog, CQVButton& button, UINT id)
{
    auto* push = qobject_cast<QPushButton*>(dialog.GetDlgItemWidget(id));
    return push && button.AttachButton(push);
}

BOOL ReplaceDialogControl(CWnd& dialog, UINT id, CWnd& control)
{
    QWidget* old = dialog.GetDlgItemWidget(id);
    QWidget* w = control.GetWidget();
    if (!old || !w || old == w)
        return FALSE;
    QWidget* parent = old->parentWidget();
    // setParent hides the widget, hence the setVisible at the end.
    w->setParent(parent);
    QLayout* layout = parent ? parent->layout() : nullptr;
    QLayoutItem* replaced = layout ? layout->replaceWidget(old, w) : nullptr;
    if (replaced)
        delete replaced;
    else
        w->setGeometry(old->geometry());
    // Read before the delete. A control that is hidden only because its dialog is not shown yet
    // counts as shown.
    const bool shown = !(old->testAttribute(Qt::WA_WState_ExplicitShowHide) && old->isHidden());
    // Gone at once, so that the id finds only the new control.
    delete old;
    control.SetDlgCtrlID(id);
    w->setVisible(shown);
    return TRUE;
}
