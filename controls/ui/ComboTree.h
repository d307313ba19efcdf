#pragma once
// A control that looks and acts like a drop-down-list combo box whose
// drop-down is a tree. Items are addressed by paths ("group/sub/item"). The
// parent hears WM_COMMAND with the control's id: 1 selection changed,
// 2 double click, 4 focus lost to outside activity, 7 dropped down,
// 9 selection accepted, 10 selection cancelled.
//
// While dropped, an event filter on the parent dialog's widget cancels on
// its moves, resizes, presses and deactivation (Qt runs the newest filter
// first and drops it with its object); the drop-down is a Qt popup, whose
// close by a click outside or the application's deactivation also cancels.

#include <QFrame>
#include <QTreeWidget>
#include <QWidget>
#include <string>

#include "platform/gui/Wnd.h"

class ComboTree;
class QTreeWidgetItem;

// The display-only text field: typing changes nothing; F4 and Alt+Down drop.
class ComboTreeEdit : public QWidget {
public:
    ComboTreeEdit(ComboTree* combo, QWidget* parent);
    void SetText(const QString& text);
    QString Text() const { return m_text; }
    void MoveFocus(bool next) { focusNextPrevChild(next); }

protected:
    void paintEvent(QPaintEvent*) override;
    void keyPressEvent(QKeyEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent*) override {}
    void contextMenuEvent(QContextMenuEvent*) override {}
    void focusInEvent(QFocusEvent*) override { update(); }
    void focusOutEvent(QFocusEvent*) override { update(); }

private:
    ComboTree* m_combo;
    QString m_text;
};

// The drop button: the scroll bar's down arrow, pushed while pressed.
class ComboTreeButton : public QWidget {
public:
    ComboTreeButton(ComboTree* combo, QWidget* parent);

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent*) override;

private:
    ComboTree* m_combo;
    bool m_pushed = false;
};

// The tree that drops down, a popup window of its own.
class ComboTreeDropList : public QFrame {
public:
    explicit ComboTreeDropList(ComboTree* combo);
    ~ComboTreeDropList() override;
    QTreeWidget* Tree() const { return m_tree; }
    char m_separator = '/';

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void hideEvent(QHideEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void ShowTip(QPoint viewportPos);
    ComboTree* m_combo;
    QTreeWidget* m_tree;
    QTreeWidgetItem* m_tipItem = nullptr;
    // The drop-down as the tip's parent: the tip stays while the mouse is over it.
    CWnd m_tipOwner;
};

class ComboTree : public CWnd {
public:
    enum : UINT { IDC_BUTTON = 4317, IDC_EDIT = 4318, IDC_TREE = 4319 };
    enum : UINT { CODE_SELCHANGE = 1, CODE_DBLCLK = 2, CODE_KILLFOCUS = 4, CODE_DROPDOWN = 7, CODE_SELENDOK = 9,
                  CODE_SELENDCANCEL = 10 };

    ComboTree();
    ~ComboTree() override;

    BOOL Create(const CRect& rect, int dropWidth, int dropHeight, CWnd* parent, UINT id);
    // Takes the place, rectangle, id and z-order of the dialog's combo box,
    // its dropped size as the drop-down's; FALSE without such a control.
    BOOL ReplaceDlgItem(UINT id, CWnd* dialog);

    // Creates the missing items of the path under the root, the last one
    // given back; nothing for an empty path.
    QTreeWidgetItem* FindItemByPath(const std::string& path, bool add = true);
    // Selects the item with that path: its own text in the edit and code 1.
    // 0, changing nothing, when the path does not exist.
    QTreeWidgetItem* AddString(const std::string& path);
    std::string GetItemPath(QTreeWidgetItem* item) const;
    std::string GetSelectedPath() const;
    void SetWindowText(const std::string& text);
    std::string GetEditText() const;

    void DropDown();
    void Accept();
    void Cancel(bool outside);
    bool IsDropped() const { return m_bDropped; }
    ComboTreeDropList* GetDropList() const { return m_pDropList; }
    ComboTreeEdit* GetEdit() const { return m_pEdit; }
    ComboTreeButton* GetButton() const { return m_pButton; }
    int DropWidth() const { return m_nDropWidth; }
    int DropHeight() const { return m_nDropHeight; }
    // The tip all combo trees share for items wider than their tree.
    static class CPopupText& SharedTip();
    // Nonzero: a double click on an item with children accepts it too.
    BOOL m_bSelectParent = FALSE;

    // The key handling the combo's parts share (Qt key and modifiers).
    bool HandleKey(int key, Qt::KeyboardModifiers mods);
    void Notify(UINT code);
    bool HasFocusInside() const;
    void DoubleClicked(QTreeWidgetItem* item);
    void SelectionMoved();

protected:
    QWidget* CreateWidget(QWidget* parent, Qt::WindowFlags flags) override;

private:
    class ParentFilter;
    void Close();
    QTreeWidgetItem* FindPath(const std::string& path) const;

    ComboTreeDropList* m_pDropList = nullptr;
    ComboTreeEdit* m_pEdit = nullptr;
    ComboTreeButton* m_pButton = nullptr;
    std::string m_strRemembered;
    int m_nDropWidth = 200;
    int m_nDropHeight = 200;
    bool m_bDropped = false;
    bool m_bQuiet = false;
    ParentFilter* m_pFilter = nullptr;
};
