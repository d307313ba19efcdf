/*
 * Lets the user edit a composite condition: groups of conditions, where each group, and the set of
 * groups, is joined by "and" or "or". SetComposeCondition makes a working copy, the tree shows it,
 * the buttons change it, and OnOK checks it and writes it back to the given composite. Tree items
 * carry raw pointers to the copy's groups and conditions, so tree and copy have to change
 * together. SelectItem turns the current tree item into m_pGroup, m_pCondition and
 * m_bGroupSelected, and the button handlers act on these three.
 */
#include "screening/ui/CompCondSetDlg.h"
#include "screening/ui/SelectFormulaDlg.h"

#include "foundation/ini/GlobalObjects.h"
#include "platform/core/MessageBox.h"
#include "platform/gui/QtConvert.h"
#include "platform/text/StringUtil.h"
#include "screening/ConditionGroup.h"
#include "screening/ConditionTreeCtl.h"

#include <QBoxLayout>
#include <QFormLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>

#include <cstdlib>

namespace {

constexpr UINT IDC_CURRENT_BOX = 1299, IDC_GROUP_BOX = 1298, IDC_BEFORE = 1295, IDC_TO = 1296, IDC_BETWEEN = 1297;
// The item data under this role is the model pointer: a group for a top-level item, a condition
// for a child.
constexpr int kRoleData = Qt::UserRole;

void RegisterCompCondSetDlgTemplate()
{
    // The static runs the registration once, however many dialogs are made. The constructor calls
    // this function ahead of IDD in the base's argument, so the template exists before the base is
    // built.
    static const bool done = [] {
        using D = CCompCondSetDlg;
        RegisterDialogTemplate({D::IDD, "条件组合", 330, 260,
                                {{DlgCtl::Static, 0, "组合条件名称"},
                                 {DlgCtl::Edit, D::IDC_NAME, ""},
                                 {DlgCtl::Group, IDC_CURRENT_BOX, "当前组合条件"},
                                 {DlgCtl::Custom, D::IDC_TREE, ""},
                                 {DlgCtl::Button, D::IDC_GROUP_AND, "条件相与"},
                                 {DlgCtl::Button, D::IDC_GROUP_OR, "条件相或"},
                                 {DlgCtl::Button, D::IDC_EDIT_CONDITION, "修改条件"},
                                 {DlgCtl::Button, D::IDC_ADD_CONDITION, "新增条件"},
                                 {DlgCtl::Button, D::IDC_DELETE, "删除条件"},
                                 {DlgCtl::Button, D::IDC_ADVANCED, "高级设定 >>"},
                                 {DlgCtl::DefButton, IDOK, "确定"},
                                 {DlgCtl::Button, IDCANCEL, "取消"},
                                 {DlgCtl::Group, IDC_GROUP_BOX, "条件组设定"},
                                 {DlgCtl::Button, D::IDC_ADD_GROUP, "新增"},
                                 {DlgCtl::Button, D::IDC_RESET, "重设"},
                                 {DlgCtl::Static, IDC_BEFORE, "向前"},
                                 {DlgCtl::Edit, D::IDC_NEAR, "0"},
                                 {DlgCtl::Static, IDC_TO, "天至"},
                                 {DlgCtl::Edit, D::IDC_FAR, "0"},
                                 {DlgCtl::Static, IDC_BETWEEN, "天之间"},
                                 {DlgCtl::Radio, D::IDC_ALL_AND, "所有条件组相与"},
                                 {DlgCtl::Radio, D::IDC_ALL_OR, "所有条件组相或"}}});
        return true;
    }();
    (void)done;
}

// The type is lost in the void pointer, so the caller must cast back to the one stored, which the
// item's level in the tree tells.
void* ItemData(QTreeWidgetItem* item)
{
    return item ? item->data(0, kRoleData).value<void*>() : nullptr;
}

// A window bound typed into an edit: negative or unreadable text counts as 0.
uint32_t ReadBound(const std::string& text)
{
    // strtol stops at the first character that is not part of a number: "12x" gives 12, while "x"
    // and "-3" both end as 0.
    const long value = std::strtol(text.c_str(), nullptr, 10);
    return value > 0 ? static_cast<uint32_t>(value) : 0;
}

} // namespace

// ---------------------------------------------------------------- CCompCondTree

void CCompCondTree::Fill(const CComposeCondition& composite)
{
    if (!m_pTree)
        return;
    // This deletes the items only; the groups and conditions they point to belong to the
    // composite.
    m_pTree->clear();
    for (int g = 0; g < composite.GetCount(); ++g) {
        CConditionGroup* group = composite.GetGroup(g);
        QTreeWidgetItem* groupItem = InsertGroup(group);
        for (int c = 0; c < group->GetCount(); ++c)
            InsertCondition(group->GetCondition(c), groupItem);
        groupItem->setExpanded(true);
    }
    // Making the first group current raises currentItemChanged, through which the dialog learns
    // its selection.
    if (m_pTree->topLevelItemCount() > 0)
        m_pTree->setCurrentItem(m_pTree->topLevelItem(0));
}

QTreeWidgetItem* CCompCondTree::InsertGroup(CConditionGroup* group)
{
    auto* item = new QTreeWidgetItem(m_pTree);
    // Set before UpdateItemText, which gets the group back from the item to build the text.
    // InsertCondition keeps the same order.
    item->setData(0, kRoleData, QVariant::fromValue<void*>(group));
    QFont font = item->font(0);
    font.setBold(true);
    item->setFont(0, font);
    UpdateItemText(item, true);
    return item;
}

QTreeWidgetItem* CCompCondTree::InsertCondition(CCondition* condition, QTreeWidgetItem* groupItem)
{
    auto* item = new QTreeWidgetItem(groupItem);
    item->setData(0, kRoleData, QVariant::fromValue<void*>(condition));
    UpdateItemText(item, false);
    return item;
}

// The flag decides the cast, so it must match what the item holds. A null item is accepted,
// because a group may have no item yet.
void CCompCondTree::UpdateItemText(QTreeWidgetItem* item, bool isGroup)
{
    if (!item)
        return;
    std::string text;
    if (isGroup) {
        auto* group = static_cast<CConditionGroup*>(ItemData(item));
        group->GetDescription(text);
        // Red when every condition must hold, blue when one is enough.
        item->setForeground(0, group->m_bAllMustHold ? QColor(255, 0, 0) : QColor(0, 0, 255));
    } else {
        static_cast<CCondition*>(ItemData(item))->GetDescription(text, true, true);
    }
    item->setText(0, ToQString(text));
}

// ---------------------------------------------------------------- CCompCondSetDlg

CCompCondSetDlg::CCompCondSetDlg(CWnd* parent) : CQVBaseDialog((RegisterCompCondSetDlgTemplate(), IDD), parent)
{
    // AddCondition and EditCondition reach the picker only through this callable; a false result
    // makes them drop the change.
    m_pickCondition = [this](CCondition& condition) { return PickConditionInFormulaPicker(condition, this); };
}

CCompCondSetDlg::~CCompCondSetDlg() = default;

// Call this before the dialog opens, since the controls are filled from the copy made here. Both
// pointers are kept as they are, so the given composite and the store must live until OnOK has
// used them.
void CCompCondSetDlg::SetComposeCondition(CComposeCondition* given, const CConditionTreeCtl* store)
{
    m_pGiven = given;
    m_pStore = store;
    m_pCopy = std::make_unique<CComposeCondition>();
    m_pCopy->Copy(given);
}

void CCompCondSetDlg::BuildControls(const DialogTemplate& tmpl)
{
    // The base makes the widgets from the template; the rest only rearranges them and so has to
    // come after.
    CQVBaseDialog::BuildControls(tmpl);
    // The condition buttons go under the tree; the group box takes its two
    // buttons and the window "向前 N1 天至 N2 天之间" on one line each.
    auto row = [this](std::initializer_list<UINT> ids) {
        auto* line = new QHBoxLayout;
        for (UINT id : ids)
            if (QWidget* w = GetDlgItemWidget(id))
                line->addWidget(w);
        // The stretch takes up the spare width, so the widgets stay together at the left.
        line->addStretch(1);
        return line;
    };
    if (auto* box = qobject_cast<QGroupBox*>(GetDlgItemWidget(IDC_CURRENT_BOX)))
        if (auto* form = qobject_cast<QFormLayout*>(box->layout()))
            form->addRow(row({IDC_GROUP_AND, IDC_GROUP_OR, IDC_ADD_CONDITION, IDC_EDIT_CONDITION, IDC_DELETE}));
    if (auto* box = qobject_cast<QGroupBox*>(GetDlgItemWidget(IDC_GROUP_BOX)))
        if (auto* form = qobject_cast<QFormLayout*>(box->layout())) {
            // Inserted at rows 0 and 1, the two lines stand above the rows the box already has.
            form->insertRow(0, row({IDC_BEFORE, IDC_NEAR, IDC_TO, IDC_FAR, IDC_BETWEEN}));
            form->insertRow(1, row({IDC_ADD_GROUP, IDC_RESET}));
        }
    for (UINT id : {IDC_NEAR, IDC_FAR})
        if (QWidget* w = GetDlgItemWidget(id))
            w->setFixedWidth(60);
    auto* tree = new QTreeWidget(GetCustomArea(IDC_TREE));
    tree->setHeaderHidden(true);
    tree->setMinimumHeight(160);
    auto* layout = new QVBoxLayout(GetCustomArea(IDC_TREE));
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(tree);
    m_tree.Attach(tree);
    // Clicks and setCurrentItem calls alike arrive here. The item is null when the tree is left
    // without a current one, and SelectItem ignores that.
    QObject::connect(tree, &QTreeWidget::currentItemChanged, tree,
                     [this](QTreeWidgetItem* item, QTreeWidgetItem*) { SelectItem(item); });
}

BOOL CCompCondSetDlg::OnInitDialog()
{
    CQVBaseDialog::OnInitDialog();
    // Covers a dialog opened without SetComposeCondition; the later code uses m_pCopy without
    // testing it.
    if (!m_pCopy)
        m_pCopy = std::make_unique<CComposeCondition>();
    SetDlgItemText(IDC_NAME, m_pCopy->m_strName);
    CheckDlgButton(IDC_ALL_AND, m_pCopy->m_bAllGroupsMustHold ? 1 : 0);
    CheckDlgButton(IDC_ALL_OR, m_pCopy->m_bAllGroupsMustHold ? 0 : 1);
    // Filled before the empty group is added, so a composite without groups opens with an empty
    // tree while m_pGroup still has a group to point to.
    m_tree.Fill(*m_pCopy);
    // A composite without groups gets an empty one to take the first condition.
    if (m_pCopy->GetCount() == 0)
        m_pCopy->Add(new CConditionGroup());
    // These values hold when the tree has no current item, because SelectItem then returns without
    // changing them.
    m_pGroup = m_pCopy->GetGroup(0);
    m_pCondition = nullptr;
    m_bGroupSelected = true;
    SelectItem(m_tree.Tree() ? m_tree.Tree()->currentItem() : nullptr);
    ToggleSize();
    return TRUE;
}

BOOL CCompCondSetDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    switch (LOWORD(wParam)) {
    case IDC_ADD_GROUP: AddGroup(); return TRUE;
    case IDC_GROUP_AND: SetGroupAllMustHold(true); return TRUE;
    case IDC_GROUP_OR: SetGroupAllMustHold(false); return TRUE;
    case IDC_ADD_CONDITION: AddCondition(); return TRUE;
    case IDC_EDIT_CONDITION: EditCondition(); return TRUE;
    case IDC_DELETE: DeleteSelected(); return TRUE;
    case IDC_ADVANCED: ToggleSize(); return TRUE;
    case IDC_RESET: return TRUE;
    default: return CQVBaseDialog::OnCommand(wParam, lParam);
    }
}

// The tree has two levels, so an item without a parent is a group. For a condition the group is
// set as well, which lets the group buttons work on the group around it.
void CCompCondSetDlg::SelectItem(QTreeWidgetItem* item)
{
    if (!item)
        return;
    if (!item->parent()) {
        m_pGroup = static_cast<CConditionGroup*>(ItemData(item));
        m_pCondition = nullptr;
        m_bGroupSelected = true;
    } else {
        m_pGroup = static_cast<CConditionGroup*>(ItemData(item->parent()));
        m_pCondition = static_cast<CCondition*>(ItemData(item));
        m_bGroupSelected = false;
    }
}

// Finds the item by comparing the stored pointers; null when the group has no item.
QTreeWidgetItem* CCompCondSetDlg::GroupItemOf(const CConditionGroup* group) const
{
    QTreeWidget* tree = m_tree.Tree();
    for (int i = 0; tree && i < tree->topLevelItemCount(); ++i)
        if (ItemData(tree->topLevelItem(i)) == group)
            return tree->topLevelItem(i);
    return nullptr;
}

// Flips the group box between shown and hidden. With m_bCollapsed true the box is shown, the
// button text ends in "<<" and the flag becomes false, so after the call it again tells the state
// on screen. OnInitDialog calls this once, so the dialog opens in the opposite state to the flag's
// starting value.
void CCompCondSetDlg::ToggleSize()
{
    if (QWidget* box = GetDlgItemWidget(IDC_GROUP_BOX))
        box->setVisible(m_bCollapsed);
    SetDlgItemText(IDC_ADVANCED, m_bCollapsed ? "高级设定 <<" : "高级设定 >>");
    m_bCollapsed = !m_bCollapsed;
}

void CCompCondSetDlg::AddGroup()
{
    auto* group = new CConditionGroup();
    // The bounds go in before InsertGroup, which builds the item's text from the group. Edits
    // holding "2" and "5" give a near bound of 2 and a far bound of 5.
    group->m_dwNearBack = ReadBound(GetDlgItemText(IDC_NEAR));
    group->m_dwFarBack = ReadBound(GetDlgItemText(IDC_FAR));
    m_pCopy->Add(group);
    QTreeWidgetItem* item = m_tree.InsertGroup(group);
    // Through the tree's signal this makes the new group m_pGroup, so the next condition added
    // goes into it.
    m_tree.Tree()->setCurrentItem(item);
}

void CCompCondSetDlg::SetGroupAllMustHold(bool all)
{
    if (!m_pGroup)
        return;
    m_pGroup->m_bAllMustHold = all ? 1 : 0;
    // For a group without an item this does nothing; the flag is kept and the colour appears once
    // InsertGroup makes the item.
    m_tree.UpdateItemText(GroupItemOf(m_pGroup), true);
}

void CCompCondSetDlg::AddCondition()
{
    if (!m_pGroup)
        return;
    // Held by the unique_ptr until it is accepted, so a cancelled pick or a refused kind frees it
    // on return.
    auto condition = std::make_unique<CCondition>();
    if (!m_pickCondition || !m_pickCondition(*condition))
        return;
    if (condition->m_nKind == COND_KIND_FINANCE) {
        QVMessageBox("基本面条件尚未支持", MB_OK | MB_ICONINFORMATION);
        return;
    }
    // From here on the group owns the condition, and the tree item only points to it.
    CCondition* added = condition.release();
    m_pGroup->Add(added);
    QTreeWidgetItem* groupItem = GroupItemOf(m_pGroup);
    if (!groupItem) // the empty group added at opening has no item yet
        groupItem = m_tree.InsertGroup(m_pGroup);
    m_tree.InsertCondition(added, groupItem);
    groupItem->setExpanded(true);
}

void CCompCondSetDlg::EditCondition()
{
    if (!m_pCondition || !m_pickCondition)
        return;
    // The picker works on a copy, so a cancelled edit leaves the condition as it was. On success
    // Copy writes into the existing object, whose address the tree item and m_pCondition still
    // hold.
    CCondition edited(*m_pCondition);
    if (!m_pickCondition(edited))
        return;
    m_pCondition->Copy(edited);
    m_tree.UpdateItemText(m_tree.Tree()->currentItem(), false);
}

void CCompCondSetDlg::DeleteSelected()
{
    QTreeWidgetItem* item = m_tree.Tree() ? m_tree.Tree()->currentItem() : nullptr;
    if (m_bGroupSelected) {
        if (!m_pGroup)
            return;
        // The last group is never deleted, as the dialog needs one to take new conditions.
        if (m_pCopy->GetCount() <= 1) {
            QVMessageBox("不能删除基础条件", MB_OK | MB_ICONINFORMATION);
            return;
        }
        if (QVMessageBox("确定删除条件组及组内所有条件吗", MB_YESNO | MB_ICONQUESTION) != IDYES)
            return;
        delete GroupItemOf(m_pGroup);
        m_pCopy->RemoveAndDelete(m_pGroup);
        m_pGroup = m_pCopy->GetGroup(0);
        m_pCondition = nullptr;
        SelectItem(m_tree.Tree()->currentItem());
        return;
    }
    if (!m_pCondition || !m_pGroup)
        return;
    if (QVMessageBox("确定删除该条件吗", MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    // Deleting the current item makes the tree choose another, and its signal can set m_pCondition
    // anew; the local keeps hold of the condition to be deleted.
    CCondition* condition = m_pCondition;
    m_pCondition = nullptr;
    // The item goes before its condition, so no item is left pointing to a deleted object.
    delete item;
    m_pGroup->RemoveAndDelete(condition);
    SelectItem(m_tree.Tree()->currentItem());
}

void CCompCondSetDlg::OnOK()
{
    // Trimmed first, so a name of blanks counts as empty and the saved name has none around it.
    const std::string name = Trim(GetDlgItemText(IDC_NAME));
    auto focusName = [this] {
        if (QWidget* edit = GetDlgItemWidget(IDC_NAME))
            edit->setFocus();
    };
    if (name.empty()) {
        QVMessageBox("组合条件名称为空", MB_OK | MB_ICONINFORMATION);
        focusName();
        return;
    }
    const CConditionTreeCtl* store = m_pStore ? m_pStore : g_conditionTree.Get();
    // The composite being edited may keep its own name. That test compares addresses, so the given
    // pointer must be the store's own object and not a copy of it. Without a store the check is
    // skipped.
    if (const CComposeCondition* other = store ? store->FindByName(name) : nullptr; other && other != m_pGiven) {
        QVMessageBox("组合条件名称已经存在", MB_OK | MB_ICONINFORMATION);
        focusName();
        return;
    }
    // Each failed check returns without EndDialog, so the dialog stays open with the edits kept.
    for (int g = 0; g < m_pCopy->GetCount(); ++g)
        if (m_pCopy->GetGroup(g)->GetCount() == 0) {
            QVMessageBox("条件组内至少有一个条件", MB_OK | MB_ICONINFORMATION);
            return;
        }
    // Name and joining flag are taken over only after all checks have passed. The "or" button need
    // not be read, since OnInitDialog sets the two radio buttons as opposites.
    m_pCopy->m_strName = name;
    m_pCopy->m_bAllGroupsMustHold = IsDlgButtonChecked(IDC_ALL_AND) ? 1 : 0;
    // Without a given composite the result stays in m_pCopy.
    if (m_pGiven)
        m_pGiven->Copy(m_pCopy.get());
    EndDialog(IDOK);
}
