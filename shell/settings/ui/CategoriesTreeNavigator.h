#pragma once
// The tree on the left of the settings sheet that picks its pages: the
// nodes "常用设置" and "外观", the first three pages under the first and
// every later page under the second. Choosing a page node shows that page.

#include <QTreeWidget>

#include <functional>
#include <string>
#include <vector>

class CCategoriesTreeNavigator : public QTreeWidget {
public:
    explicit CCategoriesTreeNavigator(QWidget* parent = nullptr);

    // One node per page caption, in page order; choosing one calls show(index).
    void Fill(const std::vector<std::string>& pageCaptions, std::function<void(int)> show);
    // Marks the node of a page shown by other means.
    void SelectPage(int index);
    // The node of a page (null for none).
    QTreeWidgetItem* PageNode(int index) const;

private:
    std::vector<QTreeWidgetItem*> m_pageNodes;
    std::function<void(int)> m_show;
};
