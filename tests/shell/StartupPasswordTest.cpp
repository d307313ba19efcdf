#include "foundation/crypto/Md5.h"
#include "shell/password/StartupPassword.h"

#include <gtest/gtest.h>

using namespace startup_password;

TEST(StartupPassword, BothStoredFormsAreReadAndNewPasswordsAreSalted)
{
    const std::string legacy = Md5HexString("secret");
    EXPECT_TRUE(IsLegacyForm(legacy));
    EXPECT_TRUE(Matches("secret", legacy));
    EXPECT_FALSE(Matches("Secret", legacy));

    const std::string a = MakeStoredForm("secret", 1000), b = MakeStoredForm("secret", 1000);
    EXPECT_EQ(a.rfind("pbkdf2-sha256$1000$", 0), 0u) << a;
    EXPECT_NE(a, b) << "each password gets its own salt";
    EXPECT_FALSE(IsLegacyForm(a));
    EXPECT_TRUE(Matches("secret", a));
    EXPECT_TRUE(Matches("secret", b));
    EXPECT_FALSE(Matches("secreT", a));
    EXPECT_TRUE(Matches("密码", MakeStoredForm("密码", kMinIterations)));

    // Damaged stored forms match nothing, and an edited count of iterations
    // outside the range is not run at all (ten million would hold the start for minutes).
    const std::string key = a.substr(a.rfind('$'));
    const std::string salt = a.substr(a.find('$', 14), a.rfind('$') - a.find('$', 14));
    for (const std::string& stored : {std::string(), std::string("pbkdf2-sha256$"), a.substr(0, a.size() - 1),
                                      std::string("pbkdf2-sha256$0$00$") + std::string(64, '0'),
                                      std::string("pbkdf2-sha256$x$00$") + std::string(64, '0'),
                                      std::string(legacy).replace(0, 1, "G"),
                                      "pbkdf2-sha256$10000000" + salt + key, "pbkdf2-sha256$999" + salt + key})
        EXPECT_FALSE(Matches("secret", stored)) << stored;
    EXPECT_TRUE(Matches("secret", "pbkdf2-sha256$1000" + salt + key)) << "the pieces put back together match";
    // A count below the range asked of MakeStoredForm gives one that is in it.
    EXPECT_EQ(MakeStoredForm("x", 10).rfind("pbkdf2-sha256$1000$", 0), 0u);
    EXPECT_TRUE(ConstantTimeEquals("abc", "abc"));
    EXPECT_FALSE(ConstantTimeEquals("abc", "abd"));
    EXPECT_FALSE(ConstantTimeEquals("abc", "ab"));
}

TEST(StartupPassword, AChangeIsMadeOnlyWhenEveryCheckPasses)
{
    const std::string legacy = Md5HexString("旧的");
    struct Case {
        std::string stored; // before
        SChange change;
        std::string message;
        int flag;              // after
        std::string matches;   // a password the stored form matches after; empty: the form is empty
    };
    const Case cases[] = {
        // Refusals leave flag and form as they were.
        {"", {true, "", "", "新的"}, "请输入密码", 7, ""},
        {"", {true, "", "新的", ""}, "请确认密码", 7, ""},
        {"", {false, "", "新的", "新得"}, "密码输入不一致", 7, ""},
        {"", {false, "旧的", "新的", "新的"}, "密码与原密码不符", 7, ""},
        {legacy, {false, "", "新的", "新的"}, "密码与原密码不符", 7, "旧的"},
        {legacy, {false, "旧得", "新的", "新的"}, "密码与原密码不符", 7, "旧的"},
        // A first password, asked for at start or only for the lock window.
        {"", {true, "", "新的", "新的"}, "软件密码设置完成", 1, "新的"},
        {"", {false, "", "新的", "新的"}, "软件密码设置完成", 0, "新的"},
        // The old MD5 form gives way to the salted one.
        {legacy, {true, "旧的", "新的", "新的"}, "软件密码设置完成", 1, "新的"},
        // Clearing: the right old password and no new one.
        {legacy, {false, "旧的", "", ""}, "软件密码设置完成", 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message + " " + c.change.oldPassword + ">" + c.change.newPassword);
        int flag = 7;
        std::string stored = c.stored, message;
        EXPECT_EQ(ApplyChange(c.change, flag, stored, message, kMinIterations), c.message == "软件密码设置完成");
        EXPECT_EQ(message, c.message);
        EXPECT_EQ(flag, c.flag);
        const bool made = c.message == "软件密码设置完成";
        EXPECT_EQ(stored.empty(), c.matches.empty());
        EXPECT_EQ(Matches(c.matches, stored), !c.matches.empty());
        // A refusal keeps the stored form exactly; a new password is never stored the old way.
        EXPECT_EQ(stored == c.stored, !made);
        EXPECT_EQ(IsLegacyForm(stored), !made && c.stored == legacy);
    }
}
