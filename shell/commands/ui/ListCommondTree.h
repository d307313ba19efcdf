#pragma once
// The command catalogue as a two-level tree (groups, then their commands),
// without the commands already on the quick tool bar. Every item carries
// its catalogue record; the dialog that owns the tree tells a group from a
// command by its children.

#include <QTreeWidget>

class CAccelToolGroup;
struct SCommandTreeItem;

class CListCommondTree : public QTreeWidget {
public:
    explicit CListCommondTree(QWidget* parent = nullptr);

    // Rebuilds the whole tree, leaving out every command that one of the
    // tools sends (null: none left out).
    void FillCommands(const CAccelToolGroup* tools);

    // The record of an item (null for none).
    static const SCommandTreeItem* RecordOf(const QTreeWidgetItem* item);
};
