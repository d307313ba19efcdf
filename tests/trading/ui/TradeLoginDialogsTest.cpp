// The login, account, user-group and password dialogs as the user works
// them: every refusal with its message, the multi-account login, the check
// boxes' coupling and the options stored on closing.

#include "platform/core/MessageBox.h"
#include "tests/trading/ui/TradeDialogTestSupport.h"
#include "trading/TradeQuoteProcess.h"
#include "trading/ui/EditTradeUserDlg.h"
#include "trading/ui/EditTradeUserGroupDlg.h"
#include "trading/ui/ModifyPassWordDlg.h"
#include "trading/ui/TradeAccountLoginDlg.h"
#include "trading/ui/TradeUserGroupDlg.h"

#include <QAbstractButton>

#include <gtest/gtest.h>

namespace {

// Each test gets its own fixture, so the accounts, options and connections it changes don't reach
// the next test. Within one test the table loops share process and boxes, which is why cases clear
// the recorded texts before acting. process is a plain member and is built before SetUp, so its
// constructor may run before there is a QApplication; the dialogs are created after SetUp, when
// there is one.
struct TradeLoginTest : ::testing::Test {
    void SetUp() override
    {
        guitest::EnsureQApplication();
        tradetest::Seed(process.ServerData());
    }

    // The login dialog, shown modeless, with the multi-account box as asked.
    std::unique_ptr<CTradeAccountLoginDlg> OpenLogin(bool multi)
    {
        // The dialog works on the fixture's process, so what it logs in or stores is still there
        // after the dialog is gone. Don't keep a returned dialog beyond the test body.
        auto dlg = std::make_unique<CTradeAccountLoginDlg>(process);
        EXPECT_TRUE(dlg->Create(CTradeAccountLoginDlg::IDD));
        // The box is clicked only when its state differs from the one asked for, since a click
        // toggles it. A click, not a set state, is used so that the dialog's own reaction runs
        // too: the server group box and the user label follow this box.
        if ((dlg->IsDlgButtonChecked(CTradeAccountLoginDlg::IDC_MULTI) != 0) != multi)
            Click(*dlg, CTradeAccountLoginDlg::IDC_MULTI);
        return dlg;
    }
    // Works the control as a user's click does. An id that is missing or no button is passed over
    // without a failure, and Qt ignores a click on a greyed button, so a test must check the
    // resulting state itself.
    static void Click(CWnd& dlg, UINT id)
    {
        if (auto* button = qobject_cast<QAbstractButton*>(dlg.GetDlgItemWidget(id)))
            button->click();
    }
    // Lists the users in the order of the process's connections, so comparing it with an expected
    // list checks the login order as well as the names.
    std::vector<std::string> LoggedInUsers() const
    {
        std::vector<std::string> users;
        for (int i = 0; i < process.GetConnectionCount(); ++i)
            users.push_back(process.GetConnection(i)->m_strUserId);
        return users;
    }

    CTradeQuoteProcess process;
    ScriptedMessageBoxes boxes;
};

} // namespace

// Each case builds its own process instead of using the fixture's, because removed brokers and
// made connections would carry over to the next case. The user group and its password are right in
// each case; what differs is how many of the two accounts still find their server group.
TEST_F(TradeLoginTest, AGroupLoginTakesTheAccountsWhoseServerGroupIsStillThere)
{
    const struct {
        const char* what;
        // Indexes are applied one after the other to the list as it then stands. {0, 0} removes
        // both brokers: after the first removal the second broker has moved to index 0.
        std::vector<int> removedBrokers;
        std::vector<std::string> users;
    } cases[] = {
        {"both there", {}, {"u1", "u2"}},
        // Removing a broker takes its accounts: here the accounts stay and name a group that is gone.
        {"the first's group gone", {0}, {"u2"}},
        {"none left: the dialog still closes", {0, 0}, {}},
    };
    for (const auto& c : cases) {
        CTradeQuoteProcess fresh;
        tradetest::Seed(fresh.ServerData());
        for (int index : c.removedBrokers) {
            CTradeUserManager keep; // the accounts stay where they were
            // With the first broker gone, u1 still names 甲期货(1)-一, which no longer resolves, so
            // the group login is expected to pass over u1 and connect u2 alone.
            fresh.ServerData().Brokers().RemoveBroker(index, keep);
        }
        CTradeAccountLoginDlg dlg(fresh);
        ASSERT_TRUE(dlg.Create(CTradeAccountLoginDlg::IDD));
        // Shown here so that the visibility check after OnOK tells of a dialog that closed, not of
        // one that had not been shown yet.
        dlg.GetWidget()->show();
        if (!dlg.IsDlgButtonChecked(CTradeAccountLoginDlg::IDC_MULTI))
            Click(dlg, CTradeAccountLoginDlg::IDC_MULTI);
        dlg.SetDlgItemText(CTradeAccountLoginDlg::IDC_USER, "g");
        dlg.SetDlgItemText(CTradeAccountLoginDlg::IDC_PASSWORD, "pw");
        boxes.Clear();
        dlg.OnOK();
        std::vector<std::string> users;
        for (int i = 0; i < fresh.GetConnectionCount(); ++i)
            users.push_back(fresh.GetConnection(i)->m_strUserId);
        EXPECT_EQ(users, c.users) << c.what;
        // An account without its server group is left out silently: no message appears, even when
        // nobody could be logged in.
        EXPECT_TRUE(boxes.Texts().empty()) << c.what;
        // Closing may hide the window or take the widget away altogether; both count as closed, so
        // the pointer is tested before it is used.
        EXPECT_FALSE(dlg.GetWidget() && dlg.GetWidget()->isVisible()) << c.what;
    }
}

// Each row has one thing wrong, so the message can be tied to that check. Blanks count as empty
// for both the user and the password. The multi-account box decides which name is asked for: a
// blank one gives 请输入用户名称 without it and 请输入用户组名称 with it.
TEST_F(TradeLoginTest, ALoginIsRefusedWithItsMessage)
{
    const struct {
        bool multi;
        const char* user;
        const char* password;
        const char* message;
    } cases[] = {
        {false, " ", "x", "请输入用户名称"}, {true, "", "x", "请输入用户组名称"}, {false, "u", "  ", "请输入密码"},
        {true, "nobody", "pw", "没有这个用户组"}, {true, "g", "wrong", "用户组密码错误"},
    };
    for (const auto& c : cases) {
        auto dlg = OpenLogin(c.multi);
        dlg->SetDlgItemText(CTradeAccountLoginDlg::IDC_USER, c.user);
        dlg->SetDlgItemText(CTradeAccountLoginDlg::IDC_PASSWORD, c.password);
        boxes.Clear();
        dlg->OnOK();
        // Comparing the whole list also proves that a refusal shows one box, not a second one for
        // a later check.
        EXPECT_EQ(boxes.Texts(), std::vector<std::string>{c.message}) << c.user;
        // The cases share one process, so a login let through by mistake would also fail the cases
        // after it.
        EXPECT_EQ(process.GetConnectionCount(), 0) << c.user;
    }
}

TEST_F(TradeLoginTest, TheSaveBoxesGoTogetherAndTheGroupBoxFollowsTheMultiAccountBox)
{
    auto dlg = OpenLogin(false);
    using D = CTradeAccountLoginDlg;
    // The clicks toggle, so this sequence relies on both save boxes starting off, as they do while
    // no options are stored. Setting options before opening the dialog would turn its meaning
    // round.
    Click(*dlg, D::IDC_SAVE_PASSWORD); // on: the account is kept too
    EXPECT_EQ(dlg->IsDlgButtonChecked(D::IDC_SAVE_ACCOUNT), 1u);
    Click(*dlg, D::IDC_SAVE_ACCOUNT); // off: the password goes too
    EXPECT_EQ(dlg->IsDlgButtonChecked(D::IDC_SAVE_PASSWORD), 0u);
    // The group box and the label are checked before and after the multi-account click, so a box
    // that is greyed from the start would not pass.
    EXPECT_TRUE(dlg->GetDlgItemWidget(D::IDC_SERVER_GROUP)->isEnabled());
    EXPECT_EQ(dlg->GetDlgItemText(D::IDC_USER_LABEL), "用户帐户");
    Click(*dlg, D::IDC_MULTI);
    EXPECT_FALSE(dlg->GetDlgItemWidget(D::IDC_SERVER_GROUP)->isEnabled());
    EXPECT_EQ(dlg->GetDlgItemText(D::IDC_USER_LABEL), "用户帐户组");
    // Nothing reads these two: they are shown greyed.
    EXPECT_FALSE(dlg->GetDlgItemWidget(D::IDC_AUTO_CONNECT)->isEnabled());
    EXPECT_FALSE(dlg->GetDlgItemWidget(D::IDC_PROTECT)->isEnabled());
}

// The cases run on one stored option set, and their order matters. The first two leave u9 behind,
// so the empty user and the unticked boxes have to wipe what was kept, not merely refrain from
// storing.
TEST_F(TradeLoginTest, TheOptionsAreStoredOnClosing)
{
    using D = CTradeAccountLoginDlg;
    const struct {
        const char* what;
        const char* user;
        // What the user ticks, followed by what is stored. The two differ for a blank user: both
        // boxes are ticked, yet both flags are stored as 0 and no server group is kept.
        bool saveAccount, savePassword;
        uint32_t storedAccount, storedPassword;
        const char* storedUser;
        const char* storedPasswordText;
        // No case picks a server group, so the one kept is the first seeded group.
        const char* lastGroup;
    } cases[] = {
        {"both kept", " u9 ", true, true, 1, 1, "u9", "pw9", "甲期货(1)-一"},
        {"the account only", "u9", true, false, 1, 0, "u9", "", "甲期货(1)-一"},
        {"an empty user keeps nothing", "  ", true, true, 0, 0, "", "", ""},
        {"nothing asked", "u9", false, false, 0, 0, "", "", ""},
    };
    for (const auto& c : cases) {
        auto dlg = OpenLogin(false);
        // Both boxes are set outright, since a click would toggle from whatever state the dialog
        // opened in.
        dlg->CheckDlgButton(D::IDC_SAVE_ACCOUNT, c.saveAccount);
        dlg->CheckDlgButton(D::IDC_SAVE_PASSWORD, c.savePassword);
        dlg->SetDlgItemText(D::IDC_USER, c.user);
        // The same password is typed in each case, so an empty stored one comes from the options
        // and not from an empty field.
        dlg->SetDlgItemText(D::IDC_PASSWORD, "pw9");
        // Closing by Cancel stores the options too; no login is needed for it.
        dlg->OnCancel();
        const CTradeLoginOption& o = process.ServerData().Users().m_loginOption;
        EXPECT_EQ(o.m_bSaveAccount, c.storedAccount) << c.what;
        EXPECT_EQ(o.m_bSavePassword, c.storedPassword) << c.what;
        EXPECT_EQ(o.GetUserId(), c.storedUser) << c.what;
        EXPECT_EQ(o.GetPassword(), c.storedPasswordText) << c.what;
        EXPECT_EQ(o.m_strLastServerGroup, c.lastGroup) << c.what;
    }
    // The next opening shows what was kept.
    auto* option = &process.ServerData().Users().m_loginOption;
    // The last case left the options empty, so they are filled by hand here. Both flags are set
    // because the texts are kept under them.
    option->m_bSaveAccount = option->m_bSavePassword = 1;
    option->SetUserId("u9");
    option->SetPassword("pw9");
    auto dlg = OpenLogin(false);
    EXPECT_EQ(dlg->GetDlgItemText(D::IDC_USER), "u9");
    EXPECT_EQ(dlg->GetDlgItemText(D::IDC_PASSWORD), "pw9");
}

TEST_F(TradeLoginTest, ARenamedGroupLogsInWithItsOldPassword)
{
    CTradeUserGroupDlg groups(process.ServerData().Users());
    ASSERT_TRUE(groups.Create(CTradeUserGroupDlg::IDD));
    // Row 0 is the seeded group "g", the only one there is.
    groups.m_list.SelectRow(0);
    // The answer has to be armed before ModifyGroup, which opens the editor modally and returns
    // after it has closed. The timer fires inside that modal loop; armed afterwards, nothing would
    // close the editor.
    tradetest::OnNext<CEditTradeUserGroupDlg>([](CEditTradeUserGroupDlg& edit) {
        // In modify mode only the name is asked.
        EXPECT_FALSE(edit.GetDlgItemWidget(CEditTradeUserGroupDlg::IDC_PASSWORD)->isVisible());
        edit.SetDlgItemText(CEditTradeUserGroupDlg::IDC_NAME, "renamed");
        edit.OnOK();
    });
    groups.ModifyGroup(0);
    // Accounts name their group by a text key, seeded as "g". A rename that left the keys alone
    // would find no accounts under the new name, and the group login below would connect nobody.
    EXPECT_EQ(process.ServerData().Users().AccountsOfGroup("renamed").size(), 2u);
    auto dlg = OpenLogin(true);
    dlg->SetDlgItemText(CTradeAccountLoginDlg::IDC_USER, "renamed");
    // The editor did not ask for a password, so the group must have kept the one it was seeded
    // with.
    dlg->SetDlgItemText(CTradeAccountLoginDlg::IDC_PASSWORD, "pw");
    dlg->OnOK();
    EXPECT_EQ(LoggedInUsers(), (std::vector<std::string>{"u1", "u2"}));
    EXPECT_TRUE(boxes.Texts().empty());
}

TEST_F(TradeLoginTest, AnAccountCannotBeEditedIntoAnothersValues)
{
    CTradeServerData& data = process.ServerData();
    // A second account in the first server group.
    auto* other = new CTradeUserAccount;
    other->SetUserId("u3");
    other->SetPassword("p3");
    // The same server group as u1's, so changing u1's user to u3 gives a pair that already exists.
    other->m_strServerGroup = "甲期货(1)-一";
    other->m_strGroupKey = "g";
    data.Users().m_accounts.Add(other);
    const struct {
        const char* what;
        const char* user;
        std::vector<std::string> texts;
        bool accepted;
    } cases[] = {
        {"into u3's values", "u3", {"该用户帐户已经存在"}, false},
        {"unchanged", "u1", {}, true},
        {"empty user", " ", {"请输入用户名称"}, false},
    };
    for (const auto& c : cases) {
        CEditTradeUserDlg dlg(data);
        // Set before Create, this puts the dialog into editing an existing account, here u1.
        // Without it the dialog adds a new one, as the second half of the test does.
        dlg.m_pAccount = data.Users().m_accounts.GetAccount(0);
        ASSERT_TRUE(dlg.Create(CEditTradeUserDlg::IDD));
        // Only the user is typed. The unchanged case is accepted, which shows that the remaining
        // values come from the account, and that an account does not count as a duplicate of
        // itself.
        dlg.SetDlgItemText(CEditTradeUserDlg::IDC_USER, c.user);
        boxes.Clear();
        dlg.OnOK();
        EXPECT_EQ(boxes.Texts(), c.texts) << c.what;
        // m_strUser carries the result out of the dialog. After a refusal it must not hold "u1",
        // so it tells an accepted edit from a refused one.
        EXPECT_EQ(dlg.m_strUser == "u1", c.accepted) << c.what;
    }
    // Adding one that exists is refused too.
    CEditTradeUserDlg add(data);
    ASSERT_TRUE(add.Create(CEditTradeUserDlg::IDD));
    EXPECT_EQ(add.GetWindowText(), "新增用户资料");
    add.SetDlgItemText(CEditTradeUserDlg::IDC_USER, "u1");
    // A password is filled in so that the refusal can only be about the existing account.
    add.SetDlgItemText(CEditTradeUserDlg::IDC_PASSWORD, "x");
    boxes.Clear();
    add.OnOK();
    EXPECT_EQ(boxes.Texts(), std::vector<std::string>{"该用户帐户已经存在"});
}

TEST_F(TradeLoginTest, AnAccountNeedsAUserGroupAndAServerGroupFirst)
{
    const struct {
        // One of the two is missing in each case; which message would come first with both missing
        // is not settled here.
        bool groups, serverGroups;
        const char* message;
    } cases[] = {{false, true, "请先添加用户组"}, {true, false, "请先添加营业部"}};
    for (const auto& c : cases) {
        CTradeServerData data;
        if (c.serverGroups) {
            data.Brokers().AddBroker("甲期货", "1");
            data.Brokers().GetAt(0)->AddServerGroup("一");
        }
        if (c.groups) {
            auto* group = new CTradeUserAccountGroup;
            group->SetName("g");
            data.Users().m_groups.Add(group);
        }
        CEditTradeUserDlg dlg(data);
        ASSERT_TRUE(dlg.Create(CEditTradeUserDlg::IDD));
        boxes.Clear();
        // The user field is still empty, yet the message is about the missing group, so this check
        // comes before those on the fields.
        dlg.OnOK();
        EXPECT_EQ(boxes.Texts(), std::vector<std::string>{c.message});
    }
}

// The dialog gets a function that checks the old password and hands the new one back in
// m_strNewPassword. It does not change the group itself, so "old" stays right for all the cases,
// and storing the result is up to the caller.
TEST(TradePasswordDialog, EachWrongEntryHasItsMessage)
{
    guitest::EnsureQApplication();
    CTradeUserAccountGroup group;
    group.SetName("g");
    group.SetPassword("old");
    const struct {
        // The rows follow the order of the fields: empty ones first, then a wrong old password,
        // then a confirmation that differs ("n" against "m"). The last row is the one that is
        // accepted.
        const char *old, *fresh, *confirm;
        const char* message; // empty: accepted
    } cases[] = {
        {"", "n", "n", "请输入密码"},         {"old", "", "n", "请输入密码"},
        {"old", "n", "", "请确认密码"},       {"bad", "n", "n", "密码与原密码不符"},
        {"old", "n", "m", "密码输入不一致"}, {"old", "n", "n", ""},
    };
    for (const auto& c : cases) {
        ScriptedMessageBoxes boxes;
        CModifyPassWordDlg dlg([&group](const std::string& text) { return group.CheckPassword(text); });
        ASSERT_TRUE(dlg.Create(CModifyPassWordDlg::IDD));
        dlg.SetDlgItemText(CModifyPassWordDlg::IDC_OLD, c.old);
        dlg.SetDlgItemText(CModifyPassWordDlg::IDC_NEW, c.fresh);
        dlg.SetDlgItemText(CModifyPassWordDlg::IDC_CONFIRM, c.confirm);
        dlg.OnOK();
        EXPECT_EQ(boxes.Texts(), *c.message ? std::vector<std::string>{c.message} : std::vector<std::string>{})
            << c.old << "/" << c.fresh << "/" << c.confirm;
        // A refused entry leaves the result empty, so a caller cannot pick up a password that
        // failed a check.
        EXPECT_EQ(dlg.m_strNewPassword, *c.message ? "" : "n");
    }
}
