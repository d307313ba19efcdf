// The tips of the day (file and dialog) and the dialog that sets the start-up password.

#include "foundation/crypto/Md5.h"
#include "foundation/ini/GlobalObjects.h"
#include "platform/core/File.h"
#include "platform/core/MessageBox.h"
#include "platform/core/Registry.h"
#include "platform/text/Gbk.h"
#include "shell/password/StartupPassword.h"
#include "shell/ui/RunPasswordSetDlg.h"
#include "shell/ui/TipDlg.h"
#include "tests/support/TempDir.h"
#include "tests/support/gui/GuiTestSupport.h"

#include <QLineEdit>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <vector>

namespace {

// Binary mode keeps line ends and GBK bytes exactly as given. The stream is a temporary that
// closes at the end of the statement, so the file is complete before anything reads it.
void Write(const std::string& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
}

// Every tip the reader gives from the start, up to count.
std::vector<std::string> Tips(CTipFile& file, int count)
{
    std::vector<std::string> tips;
    std::string tip;
    // The count is needed because the reader starts over after the last tip and would never run
    // out. Next gives false when the file has no tip, and then the result is empty.
    for (int i = 0; i < count && file.Next(tip); ++i)
        tips.push_back(tip);
    return tips;
}

TEST(TipFile, CommentsAreSkippedLongLinesComeInPiecesAndTheFirstFollowsTheLast)
{
    TempDir dir;
    struct Case {
        const char* name;
        std::string bytes;
        std::vector<std::string> tips; // the first five read
    };
    // 1500 characters come back as 999 and 501, so a piece holds at most 999 bytes.
    const std::string longLine(1500, 'x');
    // Runs of a CJK character: three bytes in UTF-8, two in GBK.
    const auto run = [](int n) {
        std::string text;
        for (int i = 0; i < n; ++i)
            text += "买";
        return text;
    };
    const Case cases[] = {
        {"comments", "; heading\n  indented\n\tTab\n\nfirst\r\nsecond\n", {"first", "second", "first", "second", "first"}},
        {"no end", "only", {"only", "only", "only", "only", "only"}},
        {"long", longLine + "\n", {std::string(999, 'x'), std::string(501, 'x'), std::string(999, 'x'),
                                   std::string(501, 'x'), std::string(999, 'x')}},
        {"gbk", Utf8ToGbk("买入信号\n"), {"买入信号", "买入信号", "买入信号", "买入信号", "买入信号"}},
        // A long line is cut between characters, never inside one.
        {"long utf-8", "a" + run(400) + "\n", {"a" + run(332), run(68), "a" + run(332), run(68), "a" + run(332)}},
        {"long gbk", Utf8ToGbk("ab" + run(600) + "\n"),
         {"ab" + run(498), run(102), "ab" + run(498), run(102), "ab" + run(498)}},
        {"no tip", "; a\n\n ; b\n", {}},
        {"empty", "", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Write(dir.File("tips.txt"), c.bytes);
        CTipFile file;
        ASSERT_TRUE(file.Open(dir.File("tips.txt")));
        EXPECT_EQ(Tips(file, 5), c.tips);
    }

    // Reading goes on from a kept position, also from the middle of the file.
    Write(dir.File("tips.txt"), "a\n;x\nb\nc\n");
    CTipFile file;
    ASSERT_TRUE(file.Open(dir.File("tips.txt")));
    // Offset 5 is the start of "b": "a" and its line end take 2 bytes and ";x" with its own takes
    // 3. Reading then runs to the end and goes on at "a".
    ASSERT_TRUE(file.Seek(5));
    EXPECT_EQ(Tips(file, 4), (std::vector<std::string>{"b", "c", "a", "b"}));
    // The file is 9 bytes long, so 10 lies beyond its end. Negative positions are refused too.
    EXPECT_FALSE(file.Seek(10));
    EXPECT_FALSE(file.Seek(-1));
    EXPECT_FALSE(CTipFile().Open(dir.File("missing.txt")));
    // One byte more than 1 MiB is too large to be opened.
    Write(dir.File("big.txt"), std::string((1 << 20) + 1, 'a'));
    EXPECT_FALSE(CTipFile().Open(dir.File("big.txt")));
}

// Points the registry at a file in the temporary folder, so a test starts with nothing stored and
// what one dialog keeps can be read by the next. TearDown resets the path before the folder goes
// away.
class StartupDialogs : public ::testing::Test {
protected:
    void SetUp() override
    {
        guitest::EnsureQApplication();
        SetRegistryFile(m_dir.File("registry.ini"));
    }
    void TearDown() override { SetRegistryFile({}); }
    std::string TipsFile() const { return m_dir.File("tips.txt"); }
    TempDir m_dir;
};

TEST_F(StartupDialogs, TheTipDialogGoesOnWhereItStoppedAndKeepsTheStartupChoice)
{
    Write(TipsFile(), "; tips\n按F5在分时图与K线图之间切换。\n在报价表中键入代码或拼音首字母即可找到股票。\n");
    // With nothing stored yet, the tips are shown at startup.
    EXPECT_TRUE(CTipDlg::ShowsAtStartup());
    {
        // This dialog lives in its own block so that it is gone before the next one is made. What
        // the second one knows can then only come from what was stored.
        CTipDlg dlg(nullptr, TipsFile());
        ASSERT_TRUE(dlg.Create(IDD_TIP));
        EXPECT_EQ(dlg.GetWindowText(), "每日提示");
        EXPECT_EQ(dlg.GetDlgItemText(IDC_TIP_TEXT), "按F5在分时图与K线图之间切换。");
        EXPECT_EQ(dlg.IsDlgButtonChecked(IDC_TIP_STARTUP), 1u);
        EXPECT_TRUE(dlg.GetDlgItem(IDC_TIP_NEXT)->IsWindowEnabled());
        dlg.ShowWindow(SW_SHOW);
        guitest::SaveTestImage(guitest::RenderWindow(&dlg), "tip_of_the_day");
        dlg.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_TIP_NEXT, BN_CLICKED), 0);
        EXPECT_EQ(dlg.GetDlgItemText(IDC_TIP_TEXT), "在报价表中键入代码或拼音首字母即可找到股票。");
        dlg.CheckDlgButton(IDC_TIP_STARTUP, 0);
        dlg.OnOK();
        dlg.DestroyWindow();
    }
    EXPECT_FALSE(CTipDlg::ShowsAtStartup());
    {
        // The next time begins after the last tip shown: the first again.
        CTipDlg dlg(nullptr, TipsFile());
        // The tip is there without Create, since the constructor already reads it. Both tips of
        // the file were shown before, so the reader has gone round to the first.
        EXPECT_EQ(dlg.m_strTip, "按F5在分时图与K线图之间切换。");
        EXPECT_EQ(dlg.m_bStartup, 0);
    }
    // A newer file starts at its first tip, wherever the old one stopped.
    Write(TipsFile(), "新的第一条\n新的第二条\n");
    // The time is moved ahead by ten seconds because two writes in quick succession could carry
    // the same file time, and the new file would then not look newer.
    std::filesystem::last_write_time(TipsFile(),
                                     std::filesystem::last_write_time(TipsFile()) + std::chrono::seconds(10));
    EXPECT_EQ(CTipDlg(nullptr, TipsFile()).m_strTip, "新的第一条");
}

TEST_F(StartupDialogs, WithoutATipsFileTheDialogSaysSoAndCannotGoOn)
{
    CTipDlg dlg(nullptr, m_dir.File("none.txt"));
    ASSERT_TRUE(dlg.Create(IDD_TIP));
    // The message takes the place of the tip, and the button for the next one is disabled because
    // there is nothing to read.
    EXPECT_EQ(dlg.GetDlgItemText(IDC_TIP_TEXT), "提示文本文件不存在");
    EXPECT_FALSE(dlg.GetDlgItem(IDC_TIP_NEXT)->IsWindowEnabled());
    dlg.DestroyWindow();
}

TEST_F(StartupDialogs, ThePasswordDialogStaysOpenOnAComplaintAndStoresOnlyTheSaltedForm)
{
    COtherParams& others = g_generalCalcParam.m_others;
    others.m_bAskPassword = 0;
    // The stored password is in the plain MD5 form, which the dialog has to accept as the old
    // password before it writes the new form.
    others.m_strPassword = Md5HexString("旧密码");
    g_generalCalcParam.m_bModified = false;
    CRunPassWordSetDlg dlg;
    dlg.m_nIterations = 10;
    ASSERT_TRUE(dlg.Create(IDD_RUN_PASSWORD_SET));
    EXPECT_EQ(dlg.GetWindowText(), "设置启动密码");
    for (UINT id : {IDC_PASSWORD_OLD, IDC_PASSWORD_NEW, IDC_PASSWORD_REPEAT}) {
        auto* edit = qobject_cast<QLineEdit*>(dlg.GetDlgItemWidget(id));
        ASSERT_NE(edit, nullptr);
        EXPECT_EQ(edit->echoMode(), QLineEdit::Password) << id;
    }
    dlg.CheckDlgButton(IDC_PASSWORD_REQUIRE, 1);
    // Only the last character differs from the real old password. The two new entries agree, so
    // the old one is the sole ground for the complaint.
    dlg.SetDlgItemText(IDC_PASSWORD_OLD, "旧密吗");
    dlg.SetDlgItemText(IDC_PASSWORD_NEW, "新密码");
    dlg.SetDlgItemText(IDC_PASSWORD_REPEAT, "新密码");
    dlg.ShowWindow(SW_SHOW);
    guitest::SaveTestImage(guitest::RenderWindow(&dlg), "startup_password_set");
    {
        ScriptedMessageBoxes boxes;
        dlg.OnOK();
        EXPECT_EQ(boxes.Texts(), std::vector<std::string>{"密码与原密码不符"});
        EXPECT_TRUE(dlg.IsWindowVisible()) << "the dialog stays open";
        // A refused OK changes neither the stored password nor the mark for changed settings.
        EXPECT_EQ(others.m_strPassword, Md5HexString("旧密码"));
        EXPECT_FALSE(g_generalCalcParam.m_bModified);
    }
    // Only the old password is entered again; the new ones and the tick are still in the open
    // dialog from before.
    dlg.SetDlgItemText(IDC_PASSWORD_OLD, "旧密码");
    {
        ScriptedMessageBoxes boxes;
        dlg.OnOK();
        EXPECT_EQ(boxes.Texts(), std::vector<std::string>{"软件密码设置完成"});
        EXPECT_FALSE(dlg.IsWindowVisible());
    }
    EXPECT_EQ(others.m_bAskPassword, 1);
    // The stored text is tested through Matches and not against a fixed string, because a salted
    // form cannot be worked out from the password alone.
    EXPECT_TRUE(startup_password::Matches("新密码", others.m_strPassword));
    EXPECT_FALSE(startup_password::IsLegacyForm(others.m_strPassword));
    EXPECT_TRUE(g_generalCalcParam.m_bModified);
    dlg.DestroyWindow();
    // The settings are global, so the password and the changed mark are cleared for the tests that
    // follow.
    others = COtherParams();
    g_generalCalcParam.m_bModified = false;
}

} // namespace
