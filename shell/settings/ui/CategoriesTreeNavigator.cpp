/*
 * Keeps a two-branch tree in step with the pages of a settings sheet. Fill builds the nodes and
 * takes the callback; from then on a newly current node is looked up in m_pageNodes and its
 * position reported as the page index, while SelectPage goes from index to node.
 */
#include "shell/settings/ui/CategoriesTreeNavigator.h"

namespace {

constexpr int kPagesUnderFirstNode = 3;

} // namespace

CCategoriesTreeNavigator::CCategoriesTreeNavigator(QWidget* parent) : QTreeWidget(parent)
{
    setHeaderHidden(true);
    setColumnCount(1);
    setRootIsDecorated(true);
    connect(this, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* item) {
        for (size_t i = 0; i < m_pageNodes.size(); ++i)
            if (m_pageNodes[i] == item && m_show)
                m_show(static_cast<int>(i));
    });
}

void CCategoriesTreeNavigator::Fill(const std::vector<std::string>& pageCaptions, std::function<void(int)> show)
{
    // Emptied first so that changes of the current item during clear() and the filling reach no
    // page; it is set again once the tree is complete.
    m_show = nullptr;
    clear();
    m_pageNodes.clear();
    auto* common = new QTreeWidgetItem(this, QStringList(QStringLiteral("常用设置")));
    auto* face = new QTreeWidgetItem(this, QStringList(QStringLiteral("外观")));
    for (size_t i = 0; i < pageCaptions.size(); ++i) {
        QTreeWidgetItem* parent = static_cast<int>(i) < kPagesUnderFirstNode ? common : face;
        m_pageNodes.push_back(new QTreeWidgetItem(parent, QStringList(QString::fromStdString(pageCaptions[i]))));
    }
    expandAll();
    m_show = std::move(show);
}

void CCategoriesTreeNavigator::SelectPage(int index)
{
    // Setting the current item also runs m_show, so a node that is already current is left alone.
    if (QTreeWidgetItem* node = PageNode(index); node && currentItem() != node)
        setCurrentItem(node);
}

QTreeWidgetItem* CCategoriesTreeNavigator::PageNode(int index) const
{
    return index >= 0 && index < static_cast<int>(m_pageNodes.size()) ? m_pageNodes[static_cast<size_t>(index)]
                                                                       : nullptr;
}
