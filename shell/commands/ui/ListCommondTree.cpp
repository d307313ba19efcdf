/*
 * Fills a two-level tree from the command catalogue, after collecting the commands already on the
 * tool group so that the catalogue can leave them out. Items hold only a pointer to their record,
 * which must therefore outlive them.
 */
#include "shell/commands/ui/ListCommondTree.h"

#include <QHeaderView>

#include "platform/gui/ImageList.h"
#include "shell/accel/AccelToolGroup.h"
#include "shell/accel/ui/SharedImages.h"
#include "shell/commands/CommandTreeItems.h"

namespace {

constexpr int kCommandImage = 53;

QIcon CommandIcon()
{
    const CImageList* images = GetSharedImageList();
    // The index counts from zero, so image 53 needs a list of at least 54; with fewer the items
    // get an empty icon.
    if (!images || images->GetImageCount() <= kCommandImage)
        return {};
    return QIcon(QPixmap::fromImage(images->GetImage(kCommandImage)));
}

} // namespace

CListCommondTree::CListCommondTree(QWidget* parent) : QTreeWidget(parent)
{
    setHeaderHidden(true);
    setColumnCount(1);
    setRootIsDecorated(true);
}

const SCommandTreeItem* CListCommondTree::RecordOf(const QTreeWidgetItem* item)
{
    // The cast must mirror the const void* stored by FillCommands; another stored type would read
    // back as null.
    return item ? static_cast<const SCommandTreeItem*>(item->data(0, Qt::UserRole).value<const void*>()) : nullptr;
}

void CListCommondTree::FillCommands(const CAccelToolGroup* tools)
{
    setUpdatesEnabled(false);
    clear();
    std::vector<uint32_t> placed;
    for (int i = 0; tools && i < tools->GetCount(); ++i)
        if (const CAccelToolItem* tool = tools->GetItem(i))
            placed.push_back(tool->m_dwCommand);
    const QIcon icon = CommandIcon();
    const auto make = [&icon](const SCommandTreeItem* record) {
        auto* item = new QTreeWidgetItem(QStringList(QString::fromStdString(record->caption)));
        item->setIcon(0, icon);
        item->setData(0, Qt::UserRole, QVariant::fromValue(static_cast<const void*>(record)));
        return item;
    };
    for (const SCommandTreeNode& node : CommandTreeWithout(placed)) {
        QTreeWidgetItem* top = make(node.item);
        addTopLevelItem(top);
        for (const SCommandTreeItem* child : node.children)
            top->addChild(make(child));
        // The view keeps the expanded state, so this has no effect until the item has been added
        // to the tree.
        top->setExpanded(true);
    }
    setUpdatesEnabled(true);
}
