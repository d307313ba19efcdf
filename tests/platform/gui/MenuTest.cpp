// Menus and tool buttons: command ids, update-UI, delivery to the owner.
#include <gtest/gtest.h>

#include <QToolButton>

#include "platform/gui/Menu.h"
#include "platform/gui/ToolBar.h"
#include "tests/support/gui/GuiTestSupport.h"

namespace {

// Drives a menu and a tool bar against one recording owner window. The owner answers update-UI
// requests from its allowDelete flag and logs the command ids it gets, so a test sets the flag,
// has the menu or bar ask for states, then reads the log. A menu's choice comes from an installed
// track handler in place of a user's click. Its command reaches the log only after messages are
// pumped, while a button's click is logged at once.
constexpr UINT ID_A = 23070, ID_B = 23071, ID_C = 23074;

class CommandOwner : public CWnd {
public:
    std::vector<UINT> commands;
    bool allowDelete = false;
    BOOL OnCommand(WPARAM w, LPARAM) override
    {
        commands.push_back(LOWORD(w));
        return TRUE;
    }
    // Ids other than these two are left untouched, so they keep the state the menu or bar gave
    // them.
    void OnUpdateCmdUI(CCmdUI* ui) override
    {
        if (ui->m_nID == ID_C)
            ui->Enable(allowDelete);
        if (ui->m_nID == ID_B)
            ui->SetCheck(1);
    }
};

class MenuTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        guitest::EnsureQApplication();
        ASSERT_TRUE(owner.Create("o", WS_POPUP | WS_CAPTION | WS_VISIBLE, CRect(0, 0, 200, 100), nullptr));
    }
    // An empty handler replaces the test's lambda, which holds references to locals that are gone
    // once the test body ends.
    void TearDown() override { SetMenuTrackHandler({}); }
    CommandOwner owner;
};

TEST_F(MenuTest, TrackedMenuAsksUpdateUiAndPostsTheChosenCommand)
{
    // The first number is the nesting depth: the four entries at 1, separator included, become the
    // submenu of the entry at 0.
    RegisterMenuResource(367, {{0, MF_POPUP, 0, "单元"}, {1, MF_STRING, ID_A, "左插入"}, {1, MF_SEPARATOR, 0, ""},
                               {1, MF_STRING, ID_B, "右插入"}, {1, MF_STRING, ID_C, "删除单元"}});
    CMenu menu;
    ASSERT_TRUE(menu.LoadMenu(367));
    CMenu* popup = menu.GetSubMenu(0);
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->GetMenuItemCount(), 4);
    EXPECT_EQ(popup->GetMenuItemID(1), 0u);
    UINT stateOfDelete = 0, stateOfRight = 0;
    SetMenuTrackHandler([&](const CMenu& m, CPoint) {
        stateOfDelete = m.GetMenuState(ID_C, MF_BYCOMMAND);
        stateOfRight = m.GetMenuState(ID_B, MF_BYCOMMAND);
        return ID_A;
    });
    popup->TrackPopupMenu(TPM_RIGHTBUTTON, 10, 10, &owner);
    EXPECT_TRUE(stateOfDelete & MF_GRAYED);
    EXPECT_TRUE(stateOfRight & MF_CHECKED);
    EXPECT_TRUE(owner.commands.empty()); // posted
    ASSERT_TRUE(guitest::WaitUntil([&] { return owner.commands.size() == 1; }));
    EXPECT_EQ(owner.commands[0], ID_A);
    EXPECT_EQ(popup->TrackPopupMenu(TPM_RETURNCMD, 0, 0, &owner), ID_A);
    // With TPM_RETURNCMD the id is only returned; pumping gives a wrongly posted command time to
    // show up as a second entry.
    guitest::PumpFor(10);
    EXPECT_EQ(owner.commands.size(), 1u);
    // Editing by command and by position.
    CMenu sub;
    sub.CreatePopupMenu();
    sub.AppendMenu(MF_STRING, 7501, "K线图");
    EXPECT_TRUE(popup->RemoveMenu(ID_A, MF_BYCOMMAND));
    EXPECT_TRUE(popup->InsertMenu(0, MF_BYPOSITION | MF_POPUP, &sub, "设置单元类型"));
    EXPECT_EQ(popup->GetMenuString(0, MF_BYPOSITION), "设置单元类型");
    EXPECT_EQ(popup->GetSubMenu(0)->GetMenuItemID(0), 7501u);
    // An unknown id gives all bits set, so testing a single flag such as MF_GRAYED would read true
    // for an item that does not exist.
    EXPECT_EQ(popup->GetMenuState(99999, MF_BYCOMMAND), static_cast<UINT>(-1));
}

TEST_F(MenuTest, ToolButtonsSendCommandsAndFollowUpdateUi)
{
    CToolBar bar;
    ASSERT_TRUE(bar.Create(&owner, 100));
    bar.AddButton(ID_A, "左");
    bar.AddSeparator();
    bar.AddButton(ID_C, "删");
    bar.UpdateButtons();
    EXPECT_FALSE(bar.GetButton(ID_C)->isEnabled());
    owner.allowDelete = true;
    bar.UpdateButtons();
    EXPECT_TRUE(bar.GetButton(ID_C)->isEnabled());
    bar.GetButton(ID_A)->click();
    ASSERT_EQ(owner.commands.size(), 1u);
    EXPECT_EQ(owner.commands[0], ID_A);
}

} // namespace
