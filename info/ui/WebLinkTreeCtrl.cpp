/*
 * Mirrors the link tree model in a Qt tree and turns clicks, menu commands and drops into changes
 * of that model. Items carry raw pointers to the model's groups and links in data roles, and
 * KindOf, GroupOf and LinkOf read them back. An edit goes to the model first; Refill then deletes
 * the items and builds new ones, so no item pointer may be kept across a command or a drop. Most
 * steps act on the current item, which therefore has to be set before a command runs.
 */
#include "info/ui/WebLinkTreeCtrl.h"

#include "chartcore/ui/ChartPaintContext.h"
#include "chartcore/ui/ChartPaintTables.h"
#include "controls/ui/TextInputDlg.h"
#include "foundation/ini/GlobalObjects.h"
#include "info/WebUrl.h"
#include "info/ui/UrlSetDlg.h"
#include "platform/core/MessageBox.h"
#include "platform/gui/QtConvert.h"
#include "platform/gui/GuiApp.h"
#include "platform/gui/Wnd.h"
#include "platform/text/Format.h"

#include <QContextMenuEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QMenu>

#include <memory>

namespace {

// The quote lists' colours: their background, code colour for the root and
// groups, name colour for the links, rising colour for common links.
constexpr int kBackgroundColour = 8;
constexpr int kNodeColour = 13;
constexpr int kLeafColour = 14;
constexpr const char* kOptionSection = "InfoTree";
constexpr const char* kOptionDoubleClick = "DblClkOpenUrl";

// A group item carries the first role and a link item the second; the root carries neither, and
// KindOf tells the kinds apart by this.
enum : int { kGroupRole = Qt::UserRole + 1, kLinkRole };

CWnd* DialogParent()
{
    return AfxGetMainWnd();
}

// Writes name only when the dialog ends with OK. The text is handed on as typed, even when empty,
// so accepting it or not is left to the tree.
bool AskName(const std::string& value, std::string& name)
{
    CTextInputDlg input(DialogParent());
    input.m_strCaption = "请输入网站链接组名";
    input.m_strLabel = "网站链接组名";
    input.m_strValue = value;
    if (input.DoModal() != IDOK)
        return false;
    name = input.m_strValue;
    return true;
}

} // namespace

CWebLinkTreeCtrl::CWebLinkTreeCtrl(CWebUrlTree* tree, LinkOpener opener, QWidget* parent)
    : QTreeWidget(parent), m_pTree(tree), m_opener(std::move(opener))
{
    setHeaderHidden(true);
    setDragEnabled(true);
    setAcceptDrops(true);
    setDropIndicatorShown(true);
    setDragDropMode(QAbstractItemView::DragDrop);
    // Both handlers read the option at the time of the click, so switching it takes effect at once
    // without connecting anything again. Clicks on the root or a group open nothing.
    QObject::connect(this, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* item, int) {
        if (KindOf(item) == kindLink && !OpensOnDoubleClick())
            OpenSelectedLink();
    });
    QObject::connect(this, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* item, int) {
        if (KindOf(item) == kindLink && OpensOnDoubleClick())
            OpenSelectedLink();
    });
    Refill();
}

// Just the text "1" turns double click on; any other value means a single click opens the link.
bool CWebLinkTreeCtrl::OpensOnDoubleClick()
{
    return g_generalOption.GetString(kOptionSection, kOptionDoubleClick) == "1";
}

// The selection is remembered by model pointer because clear() deletes the items. After a delete
// command that pointer may refer to a link that is gone, so it is only compared with the pointers
// in the new items and must not be dereferenced here.
void CWebLinkTreeCtrl::Refill()
{
    // The selection stays on the same link or group when it is still there.
    const CWebUrlItem* selectedLink = LinkOf(currentItem());
    // GroupOf also answers for a link, with the group around it; the check of the kind limits this
    // to a selected group item.
    const CWebUrlGroup* selectedGroup = KindOf(nullptr) == kindGroup ? GroupOf(currentItem()) : nullptr;
    clear();
    QPalette colours = palette();
    colours.setColor(QPalette::Base, ToQColor(ChartColor(kBackgroundColour)));
    colours.setColor(QPalette::Text, ToQColor(ChartColor(kLeafColour)));
    setPalette(colours);
    auto* root = new QTreeWidgetItem({QStringLiteral("相关网站")});
    root->setForeground(0, ToQColor(ChartColor(kNodeColour)));
    addTopLevelItem(root);
    // Without a tree the loop does not run and the root stands alone.
    for (int g = 0; m_pTree && g < m_pTree->GetCount(); ++g) {
        CWebUrlGroup* group = m_pTree->Group(g);
        auto* groupItem = new QTreeWidgetItem(root, {ToQString(group->m_strName)});
        // Stored as an integer, which a QVariant holds without the pointer type being known to
        // Qt's type system. The item does not own the group, so a refill has to follow when the
        // model drops one.
        groupItem->setData(0, kGroupRole, QVariant::fromValue(reinterpret_cast<quintptr>(group)));
        QFont bold = groupItem->font(0);
        bold.setBold(true);
        groupItem->setFont(0, bold);
        for (int i = 0; i < group->GetCount(); ++i) {
            CWebUrlItem* link = group->Link(i);
            auto* linkItem =
                new QTreeWidgetItem(groupItem, {ToQString(link->m_strName + (link->OpensOutside() ? "(外)" : ""))});
            linkItem->setData(0, kLinkRole, QVariant::fromValue(reinterpret_cast<quintptr>(link)));
            const bool common = link->m_bCommon != 0;
            linkItem->setForeground(0, ToQColor(ChartColor(common ? CHART_CLR_LIST_RISE : kLeafColour)));
            if (common)
                linkItem->setFont(0, bold);
        }
        groupItem->setExpanded(true);
    }
    root->setExpanded(true);
    if (QTreeWidgetItem* again = selectedLink ? ItemOfLink(selectedLink) : ItemOfGroup(selectedGroup))
        setCurrentItem(again);
}

// Null stands for the current item here, while GroupOf and LinkOf answer null for null. Callers
// that may hold a null item must test it first, or they get the kind of the selection instead.
int CWebLinkTreeCtrl::KindOf(const QTreeWidgetItem* item) const
{
    if (!item)
        item = currentItem();
    if (!item)
        return kindNone;
    // The only item without a parent is the root, so this test needs no role.
    if (!item->parent())
        return kindWebRoot;
    if (item->data(0, kLinkRole).isValid())
        return kindLink;
    return item->data(0, kGroupRole).isValid() ? kindGroup : kindNone;
}

// For a link this is the group it lies in, found through the parent item; for the root it is null.
CWebUrlGroup* CWebLinkTreeCtrl::GroupOf(const QTreeWidgetItem* item) const
{
    if (!item)
        return nullptr;
    if (KindOf(item) == kindLink)
        item = item->parent();
    const QVariant v = item ? item->data(0, kGroupRole) : QVariant();
    return v.isValid() ? reinterpret_cast<CWebUrlGroup*>(v.value<quintptr>()) : nullptr;
}

CWebUrlItem* CWebLinkTreeCtrl::LinkOf(const QTreeWidgetItem* item) const
{
    const QVariant v = item ? item->data(0, kLinkRole) : QVariant();
    return v.isValid() ? reinterpret_cast<CWebUrlItem*>(v.value<quintptr>()) : nullptr;
}

QTreeWidgetItem* CWebLinkTreeCtrl::ItemOfLink(const CWebUrlItem* link) const
{
    QTreeWidgetItem* root = topLevelItem(0);
    for (int g = 0; root && g < root->childCount(); ++g)
        for (int i = 0; i < root->child(g)->childCount(); ++i)
            if (LinkOf(root->child(g)->child(i)) == link)
                return root->child(g)->child(i);
    return nullptr;
}

QTreeWidgetItem* CWebLinkTreeCtrl::ItemOfGroup(const CWebUrlGroup* group) const
{
    QTreeWidgetItem* root = topLevelItem(0);
    for (int g = 0; root && g < root->childCount(); ++g)
        if (GroupOf(root->child(g)) == group && KindOf(root->child(g)) == kindGroup)
            return root->child(g);
    return nullptr;
}

void CWebLinkTreeCtrl::OpenSelectedLink()
{
    if (CWebUrlItem* link = LinkOf(currentItem()); link && m_opener)
        m_opener(link);
}

// The result tells whether the command fits the selected item, not whether anything changed: a
// cancelled dialog or a change the tree refuses still gives true. The link and group are fetched
// once at the top; for a selected link, group is the one around it.
bool CWebLinkTreeCtrl::RunCommand(unsigned id)
{
    if (!m_pTree)
        return false;
    const int kind = KindOf(nullptr);
    CWebUrlItem* link = LinkOf(currentItem());
    CWebUrlGroup* group = GroupOf(currentItem());
    switch (id) {
    case 23398:
        if (kind != kindLink)
            return false;
        OpenSelectedLink();
        return true;
    // Needs just a group, so it also works with a link selected and then adds to that link's
    // group.
    case 23393: {
        if (!group)
            return false;
        auto added = std::make_unique<CWebUrlItem>();
        CUrlSetDlg dlg(m_pTree, DialogParent());
        dlg.SetLink(added.get(), TRUE);
        if (dlg.DoModal() == IDOK && m_pTree->AddLink(group, added.get(), TRUE)) {
            // The tree holds the link once AddLink has succeeded, so the unique_ptr lets go of it.
            // After a cancel or a refused add it still owns the link and frees it.
            added.release();
            Refill();
        }
        return true;
    }
    case 23395: {
        if (!link)
            return false;
        CUrlSetDlg dlg(m_pTree, DialogParent());
        dlg.SetLink(link, FALSE);
        if (dlg.DoModal() == IDOK) {
            // This edit goes through none of the tree's adding, removing or renaming methods, so
            // the change is flagged by hand.
            m_pTree->SetModified();
            Refill();
        }
        return true;
    }
    case 23396:
        if (!link)
            return false;
        if (QVMessageBox(Format("确定删除网站链接'%s'吗", link->m_strName.c_str()), MB_YESNO | MB_ICONQUESTION) == IDYES) {
            m_pTree->RemoveLink(link->m_strName);
            Refill();
        }
        return true;
    case 23397:
        if (!link)
            return false;
        m_pTree->SetCommon(link->m_strName, link->m_bCommon ? FALSE : TRUE);
        Refill();
        return true;
    case 23459:
        if (kind != kindLink)
            return false;
        g_generalOption.WriteString(kOptionSection, kOptionDoubleClick, OpensOnDoubleClick() ? "0" : "1");
        return true;
    case 23392: {
        if (kind != kindWebRoot && kind != kindGroup)
            return false;
        std::string name;
        if (AskName(std::string(), name) && m_pTree->AddGroup(name))
            Refill();
        return true;
    }
    case 23399: {
        if (kind != kindGroup)
            return false;
        std::string name;
        if (!AskName(group->m_strName, name))
            return true;
        // Finding the group itself is no clash: confirming the dialog with the old name passes
        // this test.
        if (CWebUrlGroup* same = m_pTree->FindGroup(name); same && same != group) {
            QVMessageBox(Format("组名'%s'已经存在，重命名失败", name.c_str()), MB_OK | MB_ICONWARNING);
            return true;
        }
        if (m_pTree->RenameGroup(group, name))
            Refill();
        return true;
    }
    case 23394: {
        if (kind != kindGroup)
            return false;
        // A copy, so that the name handed to DeleteGroup does not live inside the group being
        // deleted.
        const std::string name = group->m_strName;
        // This group is where the links of other deleted groups are moved, so its own links have
        // nowhere to go: the question is a plain yes or no, and yes deletes them with it.
        if (name == CWebUrlTree::kOtherGroup) {
            if (QVMessageBox("其它组是系统组，是否删除", MB_YESNO | MB_ICONQUESTION) == IDYES)
                m_pTree->DeleteGroup(name, TRUE);
        } else {
            // Three answers: yes deletes the group but moves its links to the other group (FALSE),
            // no deletes the links too (TRUE), and cancel leaves both as they are.
            const int answer =
                QVMessageBox(Format("确定删除删除网站链接组'%s'吗，是否将组中链接移至其它组", name.c_str()),
                             MB_YESNOCANCEL | MB_ICONQUESTION);
            if (answer == IDYES)
                m_pTree->DeleteGroup(name, FALSE);
            else if (answer == IDNO)
                m_pTree->DeleteGroup(name, TRUE);
        }
        Refill();
        return true;
    }
    default: return false;
    }
}

// The item under the mouse becomes the current one first, because RunCommand works on the current
// item. A click on the empty area keeps the earlier selection and shows the menu for that; with
// nothing selected no menu appears.
void CWebLinkTreeCtrl::contextMenuEvent(QContextMenuEvent* event)
{
    if (QTreeWidgetItem* item = itemAt(event->pos()))
        setCurrentItem(item);
    QMenu menu(this);
    auto add = [this, &menu](unsigned id, const char* text, bool checked = false) {
        QAction* action = menu.addAction(QString::fromUtf8(text));
        if (checked) {
            action->setCheckable(true);
            action->setChecked(true);
        }
        // The id is captured by value, since the lambda add has long returned when the action
        // fires.
        QObject::connect(action, &QAction::triggered, this, [this, id] { RunCommand(id); });
    };
    switch (KindOf(nullptr)) {
    case kindWebRoot: add(23392, "新建相关网站组"); break;
    case kindGroup:
        add(23392, "新建组");
        add(23394, "删除组");
        add(23399, "重命名组");
        add(23393, "新建链接");
        break;
    case kindLink: {
        const CWebUrlItem* link = LinkOf(currentItem());
        add(23398, "打开");
        add(23393, "新建链接");
        add(23395, "修改链接");
        add(23396, "删除连接");
        add(23397, link && link->m_bCommon ? "取消常用链接" : "设为常用链接");
        add(23459, "双击打开链接", OpensOnDoubleClick());
        break;
    }
    default: return;
    }
    // exec() returns only when the menu has closed, so the menu on the stack outlives the choice
    // made in it.
    menu.exec(event->globalPos());
}

// With a link in group A, group A itself is refused as a target, group B is accepted, and so is
// another link in A or B, which allows reordering within a group. A null dragged item ends at the
// first test, before KindOf could fall back to the selection.
bool CWebLinkTreeCtrl::AcceptsDrop(const QTreeWidgetItem* dragged, const QTreeWidgetItem* target) const
{
    CWebUrlItem* link = LinkOf(dragged);
    if (!link || !target || target == dragged)
        return false;
    if (KindOf(target) == kindLink)
        return true;
    return KindOf(target) == kindGroup && GroupOf(target) != GroupOf(dragged);
}

// Tests the drop again, because the items may have changed between the mouse release and this
// call. After a successful move the refill has deleted both items passed in, so the caller must
// not touch them.
bool CWebLinkTreeCtrl::DropLink(QTreeWidgetItem* dragged, QTreeWidgetItem* target)
{
    if (!m_pTree || !AcceptsDrop(dragged, target))
        return false;
    CWebUrlItem* link = LinkOf(dragged);
    const bool moved = KindOf(target) == kindLink ? m_pTree->MoveLinkNextTo(link, LinkOf(target)) != FALSE
                                                   : m_pTree->MoveLink(GroupOf(target), link) != FALSE;
    if (moved)
        Refill();
    return moved;
}

// The dragged item is taken to be the current one, which holds only for drags that start in this
// widget; drags from elsewhere are ignored.
void CWebLinkTreeCtrl::dragMoveEvent(QDragMoveEvent* event)
{
    if (event->source() == this && AcceptsDrop(currentItem(), itemAt(event->position().toPoint())))
        event->acceptProposedAction();
    else
        event->ignore();
}

void CWebLinkTreeCtrl::dropEvent(QDropEvent* event)
{
    QTreeWidgetItem* dragged = currentItem();
    QTreeWidgetItem* target = itemAt(event->position().toPoint());
    // The items go with the refill: the model moves after the drag has ended.
    event->setDropAction(Qt::IgnoreAction);
    // With no action reported back, Qt's item view does not remove the dragged row itself, as it
    // would after a move.
    event->accept();
    if (event->source() == this && AcceptsDrop(dragged, target)) {
        // The queued call captures model pointers rather than items, since a refill in between
        // would delete the items. It looks the items up again; one that is no longer shown comes
        // back null and DropLink refuses it.
        CWebUrlItem* link = LinkOf(dragged);
        const bool toLink = KindOf(target) == kindLink;
        CWebUrlItem* beside = LinkOf(target);
        CWebUrlGroup* group = GroupOf(target);
        QMetaObject::invokeMethod(this, [this, link, toLink, beside, group] {
            QTreeWidgetItem* from = ItemOfLink(link);
            QTreeWidgetItem* to = toLink ? ItemOfLink(beside) : ItemOfGroup(group);
            DropLink(from, to);
        }, Qt::QueuedConnection);
    }
}
