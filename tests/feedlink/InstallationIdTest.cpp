// The installation id of the login packet: made once, random, kept in the
// registry store and read back; a kept value that is no id is replaced.

#include "feedlink/core/InstallationId.h"
#include "platform/core/Registry.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(InstallationIdTest, MadeOnceAndKept)
{
    TempDir dir;
    SetRegistryFile(dir.File("registry.ini"));
    const uint32_t id = DriverInstallationId();
    EXPECT_NE(id, 0u);
    EXPECT_EQ(DriverInstallationId(), id);
    std::string kept;
    ASSERT_TRUE(RegGetString(kInstallationIdKey, kInstallationIdValue, kept));
    EXPECT_EQ(kept, std::to_string(id));

    for (const char* bad : {"", "0", "12abc", "99999999999"}) {
        SCOPED_TRACE(bad);
        ASSERT_TRUE(RegSetString(kInstallationIdKey, kInstallationIdValue, bad));
        const uint32_t fresh = DriverInstallationId();
        EXPECT_NE(fresh, 0u);
        EXPECT_EQ(DriverInstallationId(), fresh);
    }
    SetRegistryFile("");
}

TEST(InstallationIdTest, NoStoreGivesZero)
{
    TempDir dir;
    SetRegistryFile(dir.File("missing-folder/registry.ini"));
    EXPECT_EQ(DriverInstallationId(), 0u);
    SetRegistryFile("");
}

} // namespace
