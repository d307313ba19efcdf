/*
 * Drives a ComboTree inside a real owner window with synthetic keys and mouse events, then
 * compares the notification codes the owner received, the edit text and the selected path. The
 * fixture builds the window, the combo and a small tree, and empties the owner's message list
 * last, so a test sees just what its own actions cause. Drop and WaitClosed pump events until the
 * list is really shown or hidden, since neither is taken to happen at once. The table tests build
 * a fresh fixture for each case, so no selection or code carries over to the next.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QCursor>
#include <QScreen>
#include <QTreeWidget>
#include <memory>

#include "controls/popups/PopupText.h"
#include "controls/ui/ComboTree.h"
#include "tests/controls/ui/UiTestSupport.h"

namespace {

constexpr UINT kId = 1132;

// An owner window at a screen place with a combo tree in it holding
// A/B, A/C and D; the codes the owner heard from the combo, in order.
class ComboTreeFixture {
public:
    explicit ComboTreeFixture(QPoint ownerAt = {100, 100}, QPoint comboAt = {20, 20})
    {
        // Qt needs its application object before a widget is made, so this comes before both
        // Create calls.
        guitest::EnsureQApplication();
        owner.Create("owner", WS_POPUP | WS_CAPTION | WS_VISIBLE,
                     CRect(ownerAt.x(), ownerAt.y(), ownerAt.x() + 300, ownerAt.y() + 120), nullptr);
        // The two 200s are the width and height of the dropped list; the placement test below
        // relies on them.
        combo.Create(CRect(comboAt.x(), comboAt.y(), comboAt.x() + 150, comboAt.y() + 22), 200, 200, &owner, kId);
        // FindItemByPath adds the parts of a path that are missing, so these three calls build the
        // tree: A with B and C, then D beside A.
        for (const char* path : {"A/B", "A/C", "D"})
            combo.FindItemByPath(path);
        // AddString selects an item that already exists. Tests therefore start at A/B with "B" in
        // the edit.
        combo.AddString("A/B");
        owner.GetWidget()->activateWindow();
        guitest::WaitUntil([&] { return owner.GetWidget()->isVisible(); });
        // Selecting an item notifies the owner, so what the setup caused is dropped here, after
        // the last step that can add to it.
        owner.messages.clear();
    }
    // A WM_COMMAND carries the control id in the low word of its first parameter and the
    // notification code in the high word. Other messages, and commands of other ids, are passed
    // over.
    std::vector<UINT> Codes() const
    {
        std::vector<UINT> codes;
        for (const auto& [msg, w, l] : owner.messages)
            if (msg == WM_COMMAND && LOWORD(w) == kId)
                codes.push_back(HIWORD(w));
        return codes;
    }
    QTreeWidget* Tree() const { return combo.GetDropList()->Tree(); }
    // A failed ASSERT_TRUE returns from this helper only, not from the test that called it, and it
    // compiles only in a function returning void.
    void Drop()
    {
        combo.DropDown();
        ASSERT_TRUE(guitest::WaitUntil([&] { return combo.GetDropList()->isVisible(); }));
    }
    void WaitClosed() { ASSERT_TRUE(guitest::WaitUntil([&] { return !combo.GetDropList()->isVisible(); })); }

    // The combo is declared after its owner, so it is destroyed first, while its parent still
    // exists.
    uitest::OwnerWnd owner;
    ComboTree combo;
};

QRect ScreenRect()
{
    // This runs before any fixture exists, and the primary screen is known only once there is an
    // application.
    guitest::EnsureQApplication();
    return QApplication::primaryScreen()->geometry();
}

TEST(ComboTree, DropsBelowOrAboveAndLeftOrRightAlignedByTheScreen)
{
    const QRect screen = ScreenRect();
    // The combo spans x 130 to 280 in its owner and the list is 200 wide, so left-aligned it ends
    // at 330. With the owner at screen.right() - 300 that is past the edge, which forces right
    // alignment. Likewise, an owner 100 above the bottom leaves too little room for 200 rows below
    // the combo.
    const struct {
        const char* where;
        QPoint owner;
        bool above, rightAligned;
    } cases[] = {
        {"top left", {40, 40}, false, false},
        {"near the bottom", {40, screen.bottom() - 100}, true, false},
        {"near the right edge", {screen.right() - 300, 40}, false, true},
        {"bottom right", {screen.right() - 300, screen.bottom() - 100}, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.where);
        ComboTreeFixture f(c.owner, {130, 20});
        f.Drop();
        const QWidget* frame = f.combo.GetWidget();
        const QRect comboRect(frame->mapToGlobal(QPoint(0, 0)), frame->size());
        const QRect list = f.combo.GetDropList()->geometry();
        EXPECT_EQ(list.size(), QSize(200, 200));
        // QRect::bottom() is the last row inside the rectangle, so the first row below the combo
        // is bottom() + 1. The right edges further down are both inclusive and compare directly.
        EXPECT_EQ(list.top(), c.above ? comboRect.top() - 200 : comboRect.bottom() + 1);
        EXPECT_EQ(c.rightAligned ? list.right() : list.left(), c.rightAligned ? comboRect.right() : comboRect.left());
        EXPECT_EQ(f.Codes(), std::vector<UINT>{ComboTree::CODE_DROPDOWN});
    }
}

// The keys of the closed and the dropped combo, and what the owner hears.
TEST(ComboTree, KeysDropAcceptAndCancelAsTheComboBoxDoes)
{
    const struct {
        const char* name;
        int key;
        Qt::KeyboardModifiers mods;
        bool dropFirst;
        std::vector<UINT> codes; // after the drop's 7 and the move's 1
        bool droppedAfter;
        const char* edit;
    } cases[] = {
        {"F4 drops", Qt::Key_F4, Qt::NoModifier, false, {ComboTree::CODE_DROPDOWN}, true, "B"},
        {"Alt+Down drops", Qt::Key_Down, Qt::AltModifier, false, {ComboTree::CODE_DROPDOWN}, true, "B"},
        {"Enter accepts", Qt::Key_Return, Qt::NoModifier, true, {ComboTree::CODE_SELENDOK}, false, "C"},
        {"F4 accepts", Qt::Key_F4, Qt::NoModifier, true, {ComboTree::CODE_SELENDOK}, false, "C"},
        {"Alt+Up accepts", Qt::Key_Up, Qt::AltModifier, true, {ComboTree::CODE_SELENDOK}, false, "C"},
        {"Tab accepts", Qt::Key_Tab, Qt::NoModifier, true, {ComboTree::CODE_SELENDOK}, false, "C"},
        {"Escape cancels", Qt::Key_Escape, Qt::NoModifier, true, {ComboTree::CODE_SELENDCANCEL}, false, "B"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ComboTreeFixture f;
        std::vector<UINT> want;
        if (c.dropFirst) {
            f.Drop();
            guitest::SendKey(f.Tree(), Qt::Key_Down); // A/B to A/C
            want = {ComboTree::CODE_DROPDOWN, ComboTree::CODE_SELCHANGE};
            // The selection moves with the arrow key while the list is still down; the key under
            // test then decides whether it stays.
            ASSERT_EQ(f.combo.GetSelectedPath(), "A/C");
            // While the list is down its tree gets the keys; while it is closed the edit does.
            guitest::SendKey(f.Tree(), c.key, c.mods);
        } else {
            guitest::SendKey(f.combo.GetEdit(), c.key, c.mods);
        }
        // For Escape the whole sequence is CODE_DROPDOWN, CODE_SELCHANGE, CODE_SELENDCANCEL: the
        // move is reported even though it is taken back.
        want.insert(want.end(), c.codes.begin(), c.codes.end());
        if (!c.droppedAfter)
            f.WaitClosed();
        EXPECT_EQ(f.combo.IsDropped(), c.droppedAfter);
        EXPECT_EQ(f.Codes(), want);
        EXPECT_EQ(f.combo.GetEditText(), c.edit);
        // The edit shows the last part of the path only, so "C" stands for A/C and "B" for A/B.
        EXPECT_EQ(f.combo.GetSelectedPath(), std::string(c.edit) == "C" ? "A/C" : "A/B");
    }
}

// Outside activity closes the list as a cancel: the focus lost, then the
// cancel, the item of the drop selected again.
TEST(ComboTree, OutsideActivityCancelsWithTheRememberedItem)
{
    const struct {
        const char* name;
        std::function<void(ComboTreeFixture&)> act;
    } cases[] = {
        {"a click outside",
         [](ComboTreeFixture& f) {
             // The point is relative to the list: 40 to its left and, at a height of 200, at y
             // 240. The event still goes to the list, because an open popup receives presses made
             // outside it.
             QWidget* list = f.combo.GetDropList();
             guitest::SendMouse(list, QEvent::MouseButtonPress, QPoint(-40, list->height() + 40), Qt::LeftButton,
                                Qt::LeftButton);
         }},
        {"a move of the parent", [](ComboTreeFixture& f) { f.owner.GetWidget()->move(f.owner.GetWidget()->pos() + QPoint(15, 9)); }},
        {"a resize of the parent", [](ComboTreeFixture& f) { f.owner.GetWidget()->resize(330, 150); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ComboTreeFixture f;
        f.Drop();
        guitest::SendKey(f.Tree(), Qt::Key_Down);
        ASSERT_EQ(f.combo.GetSelectedPath(), "A/C");
        c.act(f);
        f.WaitClosed();
        // A hidden list does not prove that the closing codes have arrived, so the four codes are
        // waited for before they are compared.
        ASSERT_TRUE(guitest::WaitUntil([&] { return f.Codes().size() >= 4; }));
        EXPECT_EQ(f.Codes(), (std::vector<UINT>{ComboTree::CODE_DROPDOWN, ComboTree::CODE_SELCHANGE,
                                                ComboTree::CODE_KILLFOCUS, ComboTree::CODE_SELENDCANCEL}));
        EXPECT_FALSE(f.combo.IsDropped());
        EXPECT_EQ(f.combo.GetSelectedPath(), "A/B");
        EXPECT_EQ(f.combo.GetEditText(), "B");
    }
}

// FindItemByPath creates what is missing but selects nothing, while AddString selects what exists
// but creates nothing. The steps share one tree, so their order matters: A/E/F must be added
// before AddString can select it.
TEST(ComboTree, PathsAreAddedFoundAndSelectedAndTypingChangesNothing)
{
    ComboTreeFixture f;
    EXPECT_EQ(f.combo.FindItemByPath(""), nullptr);
    EXPECT_EQ(f.Tree()->topLevelItemCount(), 2);
    QTreeWidgetItem* e = f.combo.FindItemByPath("A/E/F");
    ASSERT_TRUE(e);
    EXPECT_EQ(f.combo.GetItemPath(e), "A/E/F");
    EXPECT_EQ(f.Tree()->topLevelItem(0)->childCount(), 3) << "E appended after B and C";
    EXPECT_EQ(f.combo.FindItemByPath("A/E/F"), e) << "an existing path adds nothing";

    EXPECT_EQ(f.combo.AddString("A/X"), nullptr);
    EXPECT_EQ(f.combo.AddString("a/B"), nullptr) << "parts compare case-sensitively";
    // Neither the lookups, even those that added items, nor the two failed AddString calls notify
    // the owner.
    EXPECT_TRUE(f.Codes().empty());
    EXPECT_EQ(f.combo.GetSelectedPath(), "A/B");
    EXPECT_EQ(f.combo.GetEditText(), "B");
    EXPECT_EQ(f.combo.AddString("A/E/F"), e);
    EXPECT_EQ(f.combo.GetEditText(), "F");
    EXPECT_EQ(f.Codes(), std::vector<UINT>{ComboTree::CODE_SELCHANGE});

    f.combo.GetEdit()->setFocus();
    for (const char* typed : {"x", "7", "中"})
        guitest::SendKey(f.combo.GetEdit(), 0, Qt::NoModifier, QString::fromUtf8(typed));
    guitest::SendKey(f.combo.GetEdit(), Qt::Key_Backspace);
    EXPECT_EQ(f.combo.GetEditText(), "F");
    EXPECT_FALSE(f.combo.IsDropped());
}

// One drop with the mouse, a choice by key, the accept by a click on the
// button; a double click on a parent only opens it, on a leaf accepts.
TEST(ComboTree, OneDropChooseAndAcceptNotifiesInOrder)
{
    ComboTreeFixture f;
    QWidget* button = f.combo.GetButton();
    guitest::SendMouse(button, QEvent::MouseButtonPress, QPoint(3, 3), Qt::LeftButton, Qt::LeftButton);
    guitest::SendMouse(button, QEvent::MouseButtonRelease, QPoint(3, 3), Qt::LeftButton);
    ASSERT_TRUE(guitest::WaitUntil([&] { return f.combo.GetDropList()->isVisible(); }));
    uitest::Picture(f.owner, "combotree_closed_focus");
    guitest::SaveTestImage(f.combo.GetDropList()->grab().toImage(), "combotree_dropped");
    guitest::SendKey(f.Tree(), Qt::Key_Down);
    // The click on the button arrives at the popup, outside its rectangle.
    QWidget* list = f.combo.GetDropList();
    // The button's point goes through screen coordinates into those of the list, as the two are
    // separate windows.
    const QPoint onButton = list->mapFromGlobal(button->mapToGlobal(QPoint(3, 3)));
    guitest::SendMouse(list, QEvent::MouseButtonPress, onButton, Qt::LeftButton, Qt::LeftButton);
    f.WaitClosed();
    EXPECT_EQ(f.Codes(), (std::vector<UINT>{ComboTree::CODE_DROPDOWN, ComboTree::CODE_SELCHANGE,
                                            ComboTree::CODE_SELENDOK}));
    EXPECT_EQ(f.combo.GetEditText(), "C");

    f.owner.messages.clear();
    f.Drop();
    QTreeWidgetItem* d = f.Tree()->topLevelItem(1);
    QTreeWidgetItem* a = f.Tree()->topLevelItem(0);
    // The signal is emitted directly, without mouse events, so the current item does not change
    // and no CODE_SELCHANGE is expected for A.
    emit f.Tree()->itemDoubleClicked(a, 0);
    EXPECT_TRUE(f.combo.IsDropped()) << "a parent only opens or closes";
    // A real double click would have selected D first; here that is done by hand, and it accounts
    // for the CODE_SELCHANGE before CODE_DBLCLK.
    f.Tree()->setCurrentItem(d);
    emit f.Tree()->itemDoubleClicked(d, 0);
    f.WaitClosed();
    EXPECT_EQ(f.Codes(), (std::vector<UINT>{ComboTree::CODE_DROPDOWN, ComboTree::CODE_SELCHANGE,
                                            ComboTree::CODE_DBLCLK, ComboTree::CODE_SELENDOK}));
    EXPECT_EQ(f.combo.GetEditText(), "D");
}

// An item wider than the tree shows its whole text in the shared tip once
// the mouse rests on it; a press in the tree takes the tip away; a short
// item shows none.
TEST(ComboTree, AWideItemShowsItsTextInTheTipAndAPressCancelsIt)
{
    ComboTreeFixture f;
    QTreeWidgetItem* wide = f.combo.FindItemByPath("D/一个名字很长很长的自定义数据项目，比下拉树宽得多");
    f.Drop();
    // The wide item is a child of D and has no rectangle to point at until its parent is expanded
    // and the tree laid out.
    f.Tree()->expandAll();
    guitest::PumpFor(20);
    QWidget* viewport = f.Tree()->viewport();
    CPopupText& tip = ComboTree::SharedTip();
    const QPoint onShort = f.Tree()->visualItemRect(f.Tree()->topLevelItem(1)).center();
    guitest::SendMouse(viewport, QEvent::MouseMove, QPoint(20, onShort.y()), Qt::NoButton);
    const QPoint onWide = f.Tree()->visualItemRect(wide).center();
    // The real cursor is put where the sent event claims it is, so both sources give the same
    // position while the tip is pending.
    QCursor::setPos(viewport->mapToGlobal(QPoint(60, onWide.y())));
    guitest::SendMouse(viewport, QEvent::MouseMove, QPoint(60, onWide.y()), Qt::NoButton);
    // The tip's window must exist right after the move, but it may become visible later, hence the
    // wait that follows.
    ASSERT_TRUE(tip.IsWindow());
    ASSERT_TRUE(guitest::WaitUntil([&] { return tip.GetWidget()->isVisible(); }));
    EXPECT_GT(tip.GetWidget()->width(), viewport->width());
    guitest::SendMouse(viewport, QEvent::MouseButtonPress, QPoint(60, onWide.y()), Qt::LeftButton, Qt::LeftButton);
    EXPECT_TRUE(guitest::WaitUntil([&] { return !tip.GetWidget()->isVisible(); }));
    guitest::SendMouse(viewport, QEvent::MouseButtonRelease, QPoint(60, onWide.y()), Qt::LeftButton);
}

} // namespace
