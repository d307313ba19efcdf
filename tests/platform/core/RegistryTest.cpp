#include "platform/core/Registry.h"

#include "platform/core/PrivateProfile.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

namespace {

class RegistryTest : public ::testing::Test {
protected:
    void SetUp() override { SetRegistryFile(dir.File("registry.ini")); }
    void TearDown() override { SetRegistryFile({}); }
    TempDir dir;
};

TEST_F(RegistryTest, ValuesComeBackExactlyAndPersist)
{
    const std::string key = "HKCU\\Software\\Corvel";
    const char* values[] = {"{0A1B-2C3D}", "  blanks  ", "\"quoted\"", "'", "", "中文值", "a=b;c"};
    for (const char* v : values) {
        ASSERT_TRUE(RegSetString(key, "Guid", v));
        WritePrivateProfileString(nullptr, nullptr, nullptr, dir.File("registry.ini")); // drop the cache
        std::string read = "unset";
        ASSERT_TRUE(RegGetString("hkcu\\software\\corvel", "GUID", read));
        EXPECT_EQ(read, v);
    }
}

TEST_F(RegistryTest, MissingAndDeletedValues)
{
    std::string value = "kept";
    EXPECT_FALSE(RegGetString("HKCU\\Software\\Corvel", "Guid", value));
    EXPECT_EQ(value, "kept");
    EXPECT_FALSE(RegDeleteValue("HKCU\\Software\\Corvel", "Guid"));

    ASSERT_TRUE(RegSetString("HKCU\\Software\\Corvel", "Guid", "x"));
    ASSERT_TRUE(RegSetString("HKCU\\Software\\Corvel", "", "default"));
    EXPECT_TRUE(RegDeleteValue("HKCU\\Software\\Corvel", "Guid"));
    EXPECT_FALSE(RegGetString("HKCU\\Software\\Corvel", "Guid", value));
    ASSERT_TRUE(RegGetString("HKCU\\Software\\Corvel", "", value));
    EXPECT_EQ(value, "default");
}

TEST_F(RegistryTest, RefusesValuesTheStoreCannotHold)
{
    EXPECT_FALSE(RegSetString("HKCU\\Software\\Corvel", "Guid", "two\nlines"));
    EXPECT_FALSE(RegSetString("", "Guid", "x"));
}

} // namespace
