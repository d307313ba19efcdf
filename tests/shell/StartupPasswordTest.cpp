#include "foundation/crypto/Md5.h"
#include "shell/StartupPassword.h"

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
    EXPECT_TRUE(Matches("密码", MakeStoredForm("密码", 10)));

    // Damaged stored forms match nothing.
    for (const std::string& stored : {std::string(), std::string("pbkdf2-sha256$"), a.substr(0, a.size() - 1),
                                      std::string("pbkdf2-sha256$0$00$") + std::string(64, '0'),
                                      std::string("pbkdf2-sha256$x$00$") + std::string(64, '0'),
                                      std::string(legacy).replace(0, 1, "G")})
        EXPECT_FALSE(Matches("secret", stored)) << stored;
    EXPECT_TRUE(ConstantTimeEquals("abc", "abc"));
    EXPECT_FALSE(ConstantTimeEquals("abc", "abd"));
    EXPECT_FALSE(ConstantTimeEquals("abc", "ab"));
}
