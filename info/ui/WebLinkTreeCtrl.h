#pragma once
// The web links part of the information tree: "相关网站" with the link groups and their
// links ("(外)" after a link that opens in the system's browser, common links
// in bold and the highlight colour). A click opens a link (a double click
// when the "双击打开链接" option is on) for the active window's security; the
// context menu edits groups and links, and links are dragged onto another
// link or group to move them.

#include <QTreeWidget>

#include <functional>

class CWebUrlGroup;
class CWebUrlItem;
class CWebUrlTree;

class CWebLinkTreeCtrl : public QTreeWidget {
public:
    enum ItemKind { kindNone = 0, kindWebRoot = 2, kindGroup = 4, kindLink = 5 };
    using LinkOpener = std::function<void(CWebUrlItem*)>;

    CWebLinkTreeCtrl(CWebUrlTree* tree, LinkOpener opener, QWidget* parent = nullptr);

    // Deletes every item and fills the tree again.
    void Refill();
    // Kind of an item (of the selected one for none).
    int KindOf(const QTreeWidgetItem* item) const;
    CWebUrlGroup* GroupOf(const QTreeWidgetItem* item) const;
    CWebUrlItem* LinkOf(const QTreeWidgetItem* item) const;
    // The item of a link or a group; null when not shown.
    QTreeWidgetItem* ItemOfLink(const CWebUrlItem* link) const;
    QTreeWidgetItem* ItemOfGroup(const CWebUrlGroup* group) const;

    // The commands of the context menu (23392 to 23399, 23459) on the
    // selected item; false for a command of another kind of item.
    bool RunCommand(unsigned id);
    void OpenSelectedLink();
    static bool OpensOnDoubleClick();
    // Dropping a dragged link: onto another link it moves next to it, onto
    // another group to that group's end; then the tree is filled again.
    // False (nothing changed) for any other drop.
    bool DropLink(QTreeWidgetItem* dragged, QTreeWidgetItem* target);
    // Whether a link dropped there would move.
    bool AcceptsDrop(const QTreeWidgetItem* dragged, const QTreeWidgetItem* target) const;

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;
    // Only links are dragged; the tree, not Qt, moves them.
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    CWebUrlTree* m_pTree;
    LinkOpener m_opener;
};
