// The edit list and the column-picker list under synthetic mouse and keys.
#include <gtest/gtest.h>

#include "controls/grid/EditListCtrl.h"
#include "controls/grid/ListCtrlPicker.h"
#include "platform/gui/Menu.h"
#include "platform/gui/TextMetrics.h"
#include "tests/support/gui/GuiTestSupport.h"

namespace {

// Owns the editor as the self-defined data editor does: makes it on the begin
// notification, stores the text and deletes it on the end notification.
class ListOwner : public CWnd {
public:
    CEditListCtrl* list = nullptr;
    CListCtrlEdit* editor = nullptr;
    std::vector<std::pair<int, int>> begins;
    std::vector<std::string> ends; // "<null>" for a cancelled edit

protected:
    BOOL OnNotify(WPARAM, LPARAM lParam, LRESULT*) override
    {
        const auto* info = reinterpret_cast<const LV_DISPINFO*>(lParam);
        if (info->hdr.code == LVN_BEGINLABELEDIT) {
            begins.emplace_back(info->item.iItem, info->item.iSubItem);
            editor = new CListCtrlEdit(list, 100, info->item.iItem, info->item.iSubItem, info->item.pszText);
            list->EditSubItem(editor, info->item.iItem, info->item.iSubItem);
            editor->FitToText();
        } else if (info->hdr.code == LVN_ENDLABELEDIT) {
            ends.push_back(info->item.pszText ? info->item.pszText : "<null>");
            if (info->item.pszText)
                list->SetItemText(info->item.iItem, info->item.iSubItem, info->item.pszText);
            delete editor;
            editor = nullptr;
        }
        return TRUE;
    }
};

class ListControlsTest : public ::testing::Test {
protected:
    ListControlsTest() : app_(guitest::EnsureQApplication()) {}
    void SetUp() override
    {
        ASSERT_TRUE(owner.Create("owner", WS_POPUP | WS_CAPTION | WS_VISIBLE, CRect(60, 60, 460, 360), nullptr));
        owner.GetWidget()->activateWindow();
        QApplication::setActiveWindow(owner.GetWidget());
    }
    void Click(CWnd& wnd, CPoint p)
    {
        guitest::SendMouse(wnd.GetWidget(), QEvent::MouseButtonPress, QPoint(p.x, p.y), Qt::LeftButton, Qt::LeftButton);
        guitest::SendMouse(wnd.GetWidget(), QEvent::MouseButtonRelease, QPoint(p.x, p.y), Qt::LeftButton, Qt::NoButton);
    }
    void Key(QWidget* w, int key, const QString& text = {})
    {
        guitest::SendKey(w, key, Qt::NoModifier, text);
        guitest::SendKey(w, key, Qt::NoModifier, text, QEvent::KeyRelease);
    }
    CPoint CellCentre(CListCtrl& list, int row, int col)
    {
        CRect rc;
        EXPECT_TRUE(list.GetSubItemRect(row, col, LVIR_BOUNDS, &rc));
        return rc.CenterPoint();
    }

    QApplication* app_;
    ScopedFixedTextMetrics metrics;
    ListOwner owner;
};

TEST_F(ListControlsTest, ASecondClickOnTheCurrentCellEditsIt)
{
    CEditListCtrl list;
    owner.list = &list;
    ASSERT_TRUE(list.Create(WS_VISIBLE, CRect(0, 0, 300, 200), &owner, 50));
    for (int c = 0; c < 3; ++c)
        list.InsertColumn(c, "列" + std::to_string(c), LVCFMT_LEFT, 80);
    for (int r = 0; r < 4; ++r) {
        list.InsertItem(r, "r" + std::to_string(r));
        list.SetItemText(r, 1, "a" + std::to_string(r));
        list.SetItemText(r, 2, "b" + std::to_string(r));
    }
    // The first click only moves the focus row and the current column.
    Click(list, CellCentre(list, 1, 1));
    EXPECT_EQ(list.GetNextItem(-1, LVNI_FOCUSED), 1);
    EXPECT_EQ(list.GetCurrentColumn(), 1);
    EXPECT_TRUE(owner.begins.empty());
    Click(list, CellCentre(list, 1, 1));
    ASSERT_EQ(owner.begins.size(), 1u);
    EXPECT_EQ(owner.begins[0], std::make_pair(1, 1));
    ASSERT_NE(owner.editor, nullptr);
    // Placed 4 pixels inside the cell.
    CRect cell;
    list.GetSubItemRect(1, 1, LVIR_BOUNDS, &cell);
    EXPECT_EQ(owner.editor->GetWidget()->geometry().left(), cell.left + 4);
    EXPECT_EQ(owner.editor->GetWindowText(), "a1");
    guitest::SaveTestImage(guitest::RenderWindow(&list), "edit-list-editing");

    // Typing replaces the selected text; Enter stores it.
    Key(owner.editor->GetWidget(), Qt::Key_Z, "z");
    Key(owner.editor->GetWidget(), Qt::Key_Return, "\r");
    ASSERT_EQ(owner.ends.size(), 1u);
    EXPECT_EQ(owner.ends[0], "z");
    EXPECT_EQ(list.GetItemText(1, 1), "z");
    EXPECT_EQ(owner.editor, nullptr);

    // F2 edits the current cell; Escape cancels with a null text.
    Key(list.GetWidget(), Qt::Key_F2);
    ASSERT_NE(owner.editor, nullptr);
    Key(owner.editor->GetWidget(), Qt::Key_Q, "q");
    Key(owner.editor->GetWidget(), Qt::Key_Escape, QString(QChar(27)));
    ASSERT_EQ(owner.ends.size(), 2u);
    EXPECT_EQ(owner.ends[1], "<null>");
    EXPECT_EQ(list.GetItemText(1, 1), "z");
}

TEST_F(ListControlsTest, LeftAndRightMoveTheCurrentColumnWithinTheColumns)
{
    CEditListCtrl list;
    owner.list = &list;
    ASSERT_TRUE(list.Create(WS_VISIBLE, CRect(0, 0, 300, 200), &owner, 50));
    for (int c = 0; c < 3; ++c)
        list.InsertColumn(c, "c", LVCFMT_LEFT, 80);
    list.InsertItem(0, "x");
    Click(list, CellCentre(list, 0, 0));
    EXPECT_EQ(list.GetCurrentColumn(), 0);
    Key(list.GetWidget(), Qt::Key_Left);
    EXPECT_EQ(list.GetCurrentColumn(), -1);
    Key(list.GetWidget(), Qt::Key_Left);
    EXPECT_EQ(list.GetCurrentColumn(), -1);
    for (int i = 0; i < 5; ++i)
        Key(list.GetWidget(), Qt::Key_Right);
    EXPECT_EQ(list.GetCurrentColumn(), 2);
    // A column out of view scrolls to the left edge when edited (when there is room right of it).
    list.SetColumnWidth(1, 250);
    list.InsertColumn(3, "wide", LVCFMT_LEFT, 400);
    CListCtrlEdit* editor = new CListCtrlEdit(&list, 100, 0, 2, "x");
    ASSERT_TRUE(list.EditSubItem(editor, 0, 2));
    CRect cell;
    list.GetSubItemRect(0, 2, LVIR_BOUNDS, &cell);
    EXPECT_EQ(cell.left, 0);
    EXPECT_EQ(editor->GetWidget()->geometry().left(), 4);
    owner.editor = editor; // the owner deletes it when the edit ends
    list.SetFocus();
    EXPECT_EQ(owner.editor, nullptr);
    list.SetColumnWidth(1, 4);
    EXPECT_FALSE(list.EditSubItem(&owner, 0, 1)); // under 5 pixels: not edited
}

TEST_F(ListControlsTest, APickerColumnHiddenAndShownReturnsToItsPlaceAndWidth)
{
    CListCtrlPicker list;
    ASSERT_TRUE(list.Create(WS_VISIBLE, CRect(0, 0, 380, 200), &owner, 60));
    list.InsertColumn(0, "代码", LVCFMT_LEFT, 0); // 4 bytes of heading: 60 pixels
    EXPECT_EQ(list.GetColumnWidth(0), 60);
    list.InsertColumn(1, "name", LVCFMT_LEFT, 70);
    list.InsertColumn(2, "price", LVCFMT_LEFT, 80);
    list.InsertColumn(3, "volume", LVCFMT_LEFT, 90);
    list.InsertItem(0, "600000");

    list.ShowColumn(2, false);
    EXPECT_FALSE(list.IsColumnVisible(2));
    EXPECT_EQ(list.GetColumnWidth(2), 0);
    EXPECT_EQ(list.GetColumnOrderArray(), (std::vector<int>{2, 0, 1, 3}));
    EXPECT_FALSE(list.SetColumnWidth(2, 50)); // a hidden column keeps width 0
    list.ShowColumn(2, true);
    EXPECT_EQ(list.GetColumnOrderArray(), (std::vector<int>{0, 1, 2, 3}));
    EXPECT_EQ(list.GetColumnWidth(2), 80);

    // Hidden from the header menu; a visible column dragged in front of it lands right after it.
    list.ShowColumn(1, false);
    SetMenuTrackHandler([](const CMenu& menu, CPoint) {
        EXPECT_EQ(menu.GetMenuItemCount(), 4);
        EXPECT_EQ(menu.GetMenuState(CListCtrlPicker::CommandOfColumn(1), MF_BYCOMMAND) & MF_CHECKED, 0u);
        return CListCtrlPicker::CommandOfColumn(3);
    });
    CPoint header(100, 5);
    list.ClientToScreen(&header);
    list.SendMessage(WM_CONTEXTMENU, reinterpret_cast<WPARAM>(&list), MAKELPARAM(static_cast<unsigned>(header.x), static_cast<unsigned>(header.y)));
    SetMenuTrackHandler(nullptr);
    guitest::PumpFor(20); // the chosen command arrives posted
    EXPECT_FALSE(list.IsColumnVisible(3));
    EXPECT_EQ(list.GetColumnOrderArray(), (std::vector<int>{3, 1, 0, 2}));
    // Drag column 2 onto the front: it stops behind the hidden ones.
    CRect price;
    list.GetHeaderItemRect(2, &price);
    guitest::SendMouse(list.GetWidget(), QEvent::MouseButtonPress, QPoint(price.CenterPoint().x, 5), Qt::LeftButton, Qt::LeftButton);
    guitest::SendMouse(list.GetWidget(), QEvent::MouseButtonRelease, QPoint(2, 5), Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(list.GetColumnOrderArray(), (std::vector<int>{3, 1, 2, 0}));
    list.ShowColumn(3, true);
    EXPECT_EQ(list.GetColumnOrderArray()[3], 3);
    EXPECT_EQ(list.GetColumnWidth(3), 90);
    guitest::SaveTestImage(guitest::RenderWindow(&list), "column-picker");
}

} // namespace
