/*
 * Exercises the registry calls on top of an INI file, first for plain values and then for files
 * whose first header line is damaged. The damage tests write the file before any registry call,
 * let InstallId read or create the id, and compare both the repaired file and the copy set aside
 * as .bad. What they protect is the installation id: a readable one must survive, and there must
 * never be two.
 */
#include "platform/core/Registry.h"

#include "platform/core/File.h"
#include "platform/core/PrivateProfile.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

namespace {

// The registry file is a process-wide setting, so each test points it into its own folder.
// TearDown resets it while that folder still exists, as the member is destroyed only afterwards.
class RegistryTest : public ::testing::Test {
protected:
    void SetUp() override { SetRegistryFile(dir.File("registry.ini")); }
    void TearDown() override { SetRegistryFile({}); }
    TempDir dir;
};

TEST_F(RegistryTest, ValuesComeBackExactlyAndPersist)
{
    const std::string key = "HKCU\\Software\\Corvel";
    // A plain INI read would trim the blanks and strip the matching quotes, so these values come
    // back unchanged only if the store protects them.
    const char* values[] = {"{0A1B-2C3D}", "  blanks  ", "\"quoted\"", "'", "", "中文值", "a=b;c"};
    for (const char* v : values) {
        ASSERT_TRUE(RegSetString(key, "Guid", v));
        WritePrivateProfileString(nullptr, nullptr, nullptr, dir.File("registry.ini")); // drop the cache
        // A marker that equals none of the values, so a read that leaves the string alone cannot
        // pass, not even for the empty value.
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
    // An empty name is a value in its own right and outlives the deletion of Guid.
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

// How the program keeps its installation id: read it, make one only when there is none.
std::string InstallId()
{
    std::string id;
    // Every failed read counts as no id, so a header damaged enough to hide the value would
    // replace the id for good.
    if (!RegGetString("HKCU\\Software\\Corvel", "Guid", id))
        RegSetString("HKCU\\Software\\Corvel", "Guid", id = "NEW-ID");
    return id;
}

size_t Count(const std::string& text, const std::string& what)
{
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++n;
    return n;
}

class DamagedFirstLine : public RegistryTest, public ::testing::WithParamInterface<std::string> {};

TEST_P(DamagedFirstLine, KeepsTheOneInstallationId)
{
    const std::string path = dir.File("registry.ini");
    const std::string damaged =
        GetParam() + "\r\nGuid=\"0A1B2C3D-0000-4000-8000-00000000ABCD\"\r\n[HKCU\\Other]\r\nX=\"1\"\r\n";
    ASSERT_TRUE(WriteFileAtomically(path, damaged));
    EXPECT_EQ(InstallId(), "0A1B2C3D-0000-4000-8000-00000000ABCD");
    EXPECT_EQ(InstallId(), "0A1B2C3D-0000-4000-8000-00000000ABCD");
    std::string value;
    ASSERT_TRUE(RegGetString("HKCU\\Other", "X", value));
    EXPECT_EQ(value, "1");
    // A write after the repair makes sure that saving neither brings the damage back nor adds a
    // second section.
    ASSERT_TRUE(RegSetString("HKCU\\Other", "Y", "2"));

    std::string now;
    ASSERT_TRUE(ReadWholeFile(path, now));
    EXPECT_EQ(Count(now, "Guid="), 1u) << now;
    EXPECT_EQ(Count(now, "[HKCU\\Software\\Corvel]\r\n"), 1u) << now;
    std::string aside;
    ASSERT_TRUE(ReadWholeFile(path + ".bad", aside));
    EXPECT_EQ(aside, damaged);
}

// The second text holds zero bytes, so its length is given: 4 control bytes, 7 of garbage and 22
// of header make 33.
INSTANTIATE_TEST_SUITE_P(Damage, DamagedFirstLine,
                         ::testing::Values(std::string("\xEF\xBB\xBF[HKCU\\Software\\Corvel]"),
                                           std::string("\0\0\x13\x7f" "garbage[HKCU\\Software\\Corvel]", 33),
                                           std::string("a=b\x01[HKCU\\Software\\Corvel]")));

TEST_F(RegistryTest, HeaderBeyondRepairLeavesOneIdAndKeepsTheFileAside)
{
    const std::string path = dir.File("registry.ini");
    // The header breaks off without its closing bracket, so the key it named cannot be told and
    // OLD-ID lives on only in the copy. The length is 3 zero bytes plus 10 characters.
    const std::string damaged = std::string("\0\0\0[HKCU\\Soft", 13) + "\r\nGuid=\"OLD-ID\"\r\n";
    ASSERT_TRUE(WriteFileAtomically(path, damaged));
    EXPECT_EQ(InstallId(), "NEW-ID");
    std::string now;
    ASSERT_TRUE(ReadWholeFile(path, now));
    EXPECT_EQ(now, "[HKCU\\Software\\Corvel]\r\nGuid=\"NEW-ID\"\r\n");
    std::string aside;
    ASSERT_TRUE(ReadWholeFile(path + ".bad", aside));
    EXPECT_EQ(aside, damaged);
}

TEST_F(RegistryTest, SoundFileIsLeftAlone)
{
    const std::string path = dir.File("registry.ini");
    // The control byte sits inside a value, not in a header, and must not set off a repair.
    const std::string sound = "; kept\r\n[HKCU\\Software\\Corvel]\r\nGuid=\"ID\"\r\n\r\n[HKCU\\Other]\r\nX=\"\x01\"\r\n";
    ASSERT_TRUE(WriteFileAtomically(path, sound));
    EXPECT_EQ(InstallId(), "ID");
    std::string now;
    ASSERT_TRUE(ReadWholeFile(path, now));
    EXPECT_EQ(now, sound);
    EXPECT_EQ(dir.List(), std::vector<std::string>{"registry.ini"});
}

} // namespace
