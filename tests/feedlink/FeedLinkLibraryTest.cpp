// The driver library as built: its one export, its entry table and version
// word, and what its entries do while it has no connection.

#include "feedlink/interface/DriverInterface.h"
#include "acquisition/DriverLibraryCheck.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <cstring>
#include <string>

namespace {

class FeedLinkLibraryTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The library finds its data root as the program does: never the user's own here.
        setenv("MORAINE_HOME", home.Path().c_str(), 1);
        library = dlopen(FEEDLINK_LIBRARY, RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(library, nullptr) << dlerror();
        auto init = reinterpret_cast<DriverInitializeFunction>(dlsym(library, kDriverInitializeExport));
        ASSERT_NE(init, nullptr);
        table = init();
        ASSERT_NE(table, nullptr);
        EXPECT_EQ(init(), table); // the same static table every time
    }
    void TearDown() override
    {
        if (library)
            dlclose(library);
    }

    TempDir home;
    void* library = nullptr;
    const DriverEntryTable* table = nullptr;
};

std::vector<std::pair<uint32_t, std::string>> g_calls;
int32_t Record(uint32_t message, void* data)
{
    g_calls.emplace_back(message, data ? static_cast<const char*>(data) : "");
    return 1;
}

TEST_F(FeedLinkLibraryTest, EntryTableAndVersionWord)
{
    EXPECT_EQ(table->interfaceVersion, kDriverInterfaceVersion);
    EXPECT_NE(table->OpenDriver, nullptr);
    EXPECT_NE(table->CloseDriver, nullptr);
    EXPECT_NE(table->RequestData, nullptr);
    EXPECT_NE(table->ResetSubscriptions, nullptr);
    EXPECT_NE(table->ShowDriverWindow, nullptr);
    // Initialize is the one export; nothing of the driver's own code leaks.
    EXPECT_EQ(dlsym(library, "_ZN14FeedLinkDriver8InstanceEv"), nullptr);
}

TEST_F(FeedLinkLibraryTest, OpenWritesTheDriverVersionAndDeliversNothingUnconnected)
{
    g_calls.clear();
    DriverDescriptor d{};
    d.size = sizeof d;
    d.hostKind = kDriverHostKind;
    d.hostVersion = kDriverHostVersion;
    d.callback = Record;
    EXPECT_EQ(table->OpenDriver(&d), 1);
    EXPECT_EQ(d.driverVersion, kDriverVersion);
    EXPECT_EQ(d.hostVersion, kDriverHostVersion); // nothing else written

    std::vector<uint8_t> buffer(DriverRequestBlockSize(1));
    auto* request = reinterpret_cast<DriverRequestBlock*>(buffer.data());
    request->count = 1;
    std::memcpy(request->entries[0].code, "SH600000", 8);
    request->entries[0].kind = 1;
    EXPECT_EQ(table->RequestData(kDriverRequestCommand, request), 1);
    EXPECT_EQ(table->RequestData(1234, nullptr), 1);
    table->ResetSubscriptions(0x4853);
    table->ResetSubscriptions(0);
    table->ShowDriverWindow(9);
    EXPECT_TRUE(g_calls.empty()); // not connected: no data, no replay

    // A second open takes a fresh copy; close, then open afresh.
    EXPECT_EQ(table->OpenDriver(&d), 1);
    table->CloseDriver();
    EXPECT_EQ(table->OpenDriver(nullptr), 1); // no host: nothing written, no callback
    table->CloseDriver();
}

TEST_F(FeedLinkLibraryTest, DescriptorOfAnotherSizeIsRefusedUntouched)
{
    for (uint32_t size : {0u, 88u, static_cast<uint32_t>(sizeof(DriverDescriptor)) + 4}) {
        SCOPED_TRACE(size);
        DriverDescriptor d{};
        d.size = size;
        d.callback = Record;
        EXPECT_EQ(table->OpenDriver(&d), 0);
        EXPECT_EQ(d.driverVersion, 0u);
    }
}

TEST(FeedLinkBuild, TerminalsStartUpCheckAcceptsTheBuiltDriver)
{
    std::string path = FEEDLINK_LIBRARY;
    std::string problem;
    EXPECT_TRUE(CheckDriverLibrary(path.substr(0, path.find_last_of('/')), problem)) << problem;
    // It sits beside terminal.
    EXPECT_EQ(path.substr(0, path.find_last_of('/')), std::string(TERMINAL_FOLDER));
}

} // namespace
