// The start-up password asked in the text input box with the shell's salted
// password rules: an old MD5 digest is taken once and replaced; the real
// program asks through the box when a password is set.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "controls/ui/TextInputDlg.h"
#include "foundation/crypto/Md5.h"
#include "foundation/ini/GlobalObjects.h"
#include "platform/core/MessageBox.h"
#include "shell/startup/MoraineApp.h"
#include "shell/password/StartupPassword.h"
#include "tests/support/TempDir.h"
#include "tests/support/gui/GuiTestSupport.h"

namespace {

// The shell's rules, cheap enough for a test.
SStartupPasswordRules ShellRules()
{
    return {startup_password::Matches, startup_password::IsLegacyForm,
            [](const std::string& p) { return startup_password::MakeStoredForm(p, 1000); }};
}

// Answers the start-up box with each text in turn; the boxes it raised.
std::vector<std::string> Answer(std::string& stored, const std::vector<std::string>& attempts, bool& answered)
{
    ScriptedMessageBoxes boxes;
    QTimer::singleShot(0, [&] {
        guitest::WaitUntil([] { return QApplication::activeModalWidget() != nullptr; });
        QWidget* box = QApplication::activeModalWidget();
        QLineEdit* masked = nullptr;
        for (QLineEdit* e : box->findChildren<QLineEdit*>())
            if (e->echoMode() == QLineEdit::Password)
                masked = e;
        QPushButton* ok = nullptr;
        for (QPushButton* b : box->findChildren<QPushButton*>())
            if (b->text() == "确定")
                ok = b;
        ASSERT_TRUE(masked && ok);
        for (const std::string& text : attempts) {
            masked->setText(QString::fromStdString(text));
            ok->click();
        }
    });
    std::string typed;
    answered = CTextInputDlg::AskStartupPassword(stored, ShellRules(), typed);
    return boxes.Texts();
}

TEST(StartupPrompt, AnOldDigestIsAcceptedOnceAndReplacedByTheSaltedForm)
{
    guitest::EnsureQApplication();
    std::string stored = Md5HexString("密码Ab");
    bool answered = false;
    EXPECT_EQ(Answer(stored, {"密码ab", "密码Ab"}, answered), std::vector<std::string>{"启动密码错误"});
    EXPECT_TRUE(answered);
    EXPECT_FALSE(startup_password::IsLegacyForm(stored));
    EXPECT_EQ(stored.rfind(startup_password::kPrefix, 0), 0u);
    EXPECT_TRUE(startup_password::Matches("密码Ab", stored));

    // The salted form stays as it is on the next right entry; the old digest no longer opens.
    const std::string salted = stored;
    EXPECT_TRUE(Answer(stored, {"密码Ab"}, answered).empty());
    EXPECT_TRUE(answered);
    EXPECT_EQ(stored, salted);
    EXPECT_EQ(Answer(stored, {Md5HexString("密码Ab"), "密码Ab"}, answered), std::vector<std::string>{"启动密码错误"});
    EXPECT_EQ(stored, salted);
}

TEST(StartupPrompt, TheRealProgramAsksThroughTheTextInputBox)
{
    guitest::EnsureQApplication();
    TempDir dir;
    setenv("XDG_DATA_HOME", dir.File("xdg").c_str(), 1);
    const std::string home = dir.File("home");
    {
        CMoraineApp app({"--home", home});
        ASSERT_TRUE(app.InitInstance()) << app.Error();
        g_generalCalcParam.m_others.m_bAskPassword = 1;
        g_generalCalcParam.m_others.m_strPassword = Md5HexString("启动");
        g_generalCalcParam.m_bModified = true;
        app.ExitInstance();
    }
    ASSERT_EQ(chdir("/"), 0);
    const std::string shot = std::string(MORAINE_TEST_TMP) + "/gui-images/terminal-startup-password.png";
    std::filesystem::create_directories(std::filesystem::path(shot).parent_path());
    std::filesystem::remove(shot);
    const std::string command = "QT_QPA_PLATFORM=offscreen MORAINE_SCREENSHOT='" + shot + "' ASAN_OPTIONS=detect_leaks=0 '" +
                                TERMINAL_PATH + "' --no-splash --home '" + home + "' > /dev/null 2>&1";
    EXPECT_EQ(std::system(command.c_str()), 0);
    const QImage image(QString::fromStdString(shot));
    ASSERT_FALSE(image.isNull());
    // The box, not the main window: about the size of the 187 x 80 template.
    EXPECT_LT(image.width(), 500);
    EXPECT_LT(image.height(), 300);
    // Nothing was typed: the old digest is still what the folder keeps.
    std::string ini;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(home))
        if (entry.path().filename() == "generalparam.ini") {
            std::ifstream in(entry.path());
            ini.assign(std::istreambuf_iterator<char>(in), {});
        }
    EXPECT_NE(ini.find(Md5HexString("启动")), std::string::npos);
}

} // namespace
