// The choice of driver from the data-source setting and the receivers'
// registry key, and the bindings of the outside receivers over test libraries:
// a stockdrv-style receiver sending from a thread of its own, and an SC
// receiver sending during its start.

#include "DriverTestSupport.h"

#include "acquisition/BaseDriver.h"
#include "acquisition/DriverLibrary.h"
#include "acquisition/DriverMessages.h"
#include "acquisition/OutsideDriverInterface.h"
#include "foundation/profile/SettingIds.h"
#include "foundation/profile/SettingsManager.h"

namespace acqtest {
namespace {

// Drives CDriverDataProcess with outside receivers by writing their library names to the test's
// registry and setting the data source to 1. A test installs a library, registers it, makes a
// process and opens it; the setting and registry decide which binding is created. What the
// receiver sends ends up in the fixture's sink, and failures show as texts in the scripted boxes.
// Messages sent from a receiver's own thread arrive only once the test runs the event loop, while
// those sent on the host's thread arrive inside the call.
class OutsideDriverBindingTest : public DriverFolderTest {
protected:
    void SetUp() override
    {
        // Must come before any Register call, since it points the registry at a file in the test's
        // own folder.
        DriverFolderTest::SetUp();
        settings.SetInt(SET_DATA_SOURCE, 1);
    }
    // A failed assertion here leaves only this helper; the calling test records the failure and
    // carries on.
    void Register(const char* value, const std::string& name) { ASSERT_TRUE(RegSetString(kStockDriverKey, value, name)); }

    CSettingsManager settings;
};

TEST_F(OutsideDriverBindingTest, SettingAndRegistryChooseTheBinding)
{
    Install(TESTDRV_FEED, "libfeedlink.so");
    Install(TESTDRV_STOCK, "libteststock.so");
    Install(TESTDRV_SC, "libtestsc.so");
    struct Case {
        const char* name;
        int setting;
        const char* driver; // registry values; null: absent
        const char* scDriver;
        // This answer depends on the registry alone: it is 1 even when the setting picks the own
        // driver or the name is later refused, 2 when an SC value is present, and -1 when neither
        // value holds a name.
        int32_t outside;    // FindOutsideDriver
        DriverKind opened;  // DRIVER_KIND_NONE: nothing opens
        const char* box;    // the message shown, if any
    };
    const Case cases[] = {
        {"own driver", 0, "libteststock.so", nullptr, 1, DRIVER_KIND_FEEDLINK, nullptr},
        {"any value but 1 is the own driver", 2, "libteststock.so", nullptr, 1, DRIVER_KIND_FEEDLINK, nullptr},
        {"stockdrv", 1, "libteststock.so", nullptr, 1, DRIVER_KIND_STOCKDRV, nullptr},
        {"SC wins over stockdrv", 1, "libteststock.so", "libtestsc.so", 2, DRIVER_KIND_SC, nullptr},
        {"an empty value is absent", 1, "", nullptr, -1, DRIVER_KIND_NONE, kNoDataDriverText},
        {"nothing registered", 1, nullptr, nullptr, -1, DRIVER_KIND_NONE, kNoDataDriverText},
        {"a path is refused", 1, "../libteststock.so", nullptr, 1, DRIVER_KIND_NONE, kDriverInitFailedText},
        {"an absolute path is refused", 1, TESTDRV_STOCK, nullptr, 1, DRIVER_KIND_NONE, kDriverInitFailedText},
        {"registered but not installed", 1, "libabsent.so", nullptr, 1, DRIVER_KIND_NONE, kDriverInitFailedText},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The registry outlives each pass of the loop, so both values go first; otherwise the SC
        // name of one row would win in the rows after it.
        RegDeleteValue(kStockDriverKey, kStockDriverValue);
        RegDeleteValue(kStockDriverKey, kSCDriverValue);
        if (c.driver)
            Register(kStockDriverValue, c.driver);
        if (c.scDriver)
            Register(kSCDriverValue, c.scDriver);
        settings.SetInt(SET_DATA_SOURCE, c.setting);
        boxes.Clear();

        auto process = MakeProcess(&settings);
        EXPECT_EQ(process->Mode(), c.setting == 1 ? 1 : 0);
        EXPECT_EQ(CDriverDataProcess::FindOutsideDriver(), c.outside);
        process->OpenDriver();
        EXPECT_EQ(process->IsDriverOpen(), c.opened != DRIVER_KIND_NONE);
        EXPECT_EQ(process->Driver() ? process->Driver()->Kind() : DRIVER_KIND_NONE, c.opened);
        EXPECT_EQ(boxes.Texts(), c.box ? std::vector<std::string>{c.box} : std::vector<std::string>{});
        process->CloseDriver();
        // Lets deliveries still queued from the receiver's thread run out while the process
        // exists, then clears the sink so that the next row starts empty.
        nettest::Drain(20);
        sink.received.clear();
    }
}

TEST_F(OutsideDriverBindingTest, ChangedSettingTakesEffectAtTheNextOpen)
{
    Install(TESTDRV_FEED, "libfeedlink.so");
    Install(TESTDRV_STOCK, "libteststock.so");
    Register(kStockDriverValue, "libteststock.so");
    settings.SetInt(SET_DATA_SOURCE, 0);
    auto process = MakeProcess(&settings);
    process->OpenDriver();
    ASSERT_TRUE(process->IsDriverOpen());
    settings.SetInt(SET_DATA_SOURCE, 1);
    // Reading the setting again changes the mode for the next open only; the binding is chosen in
    // OpenDriver, which is why a close and a second open are needed below.
    EXPECT_EQ(process->ReadDriverMode(), 1);
    EXPECT_EQ(process->Driver()->Kind(), DRIVER_KIND_FEEDLINK); // the open driver stays
    process->CloseDriver();
    process->OpenDriver();
    ASSERT_TRUE(process->IsDriverOpen());
    EXPECT_EQ(process->Driver()->Kind(), DRIVER_KIND_STOCKDRV);
    process->CloseDriver();
}

float RecordFloat(const Received& r, size_t record, size_t offset)
{
    float v;
    // Records are 158 bytes apart behind the head, so record 1 at offset 66 starts 224 bytes after
    // it. The memcpy avoids reading a float at an address that may not be aligned.
    std::memcpy(&v, r.payload.data() + sizeof(RCV_DATA) + record * 158 + offset, 4);
    return v;
}

TEST_F(OutsideDriverBindingTest, StockReceiverSendsFromItsThreadToTheHostsThread)
{
    struct Case {
        const char* name;
        const char* built;
        float workMode;     // what the receiver accepted, echoed in the volume field
        int32_t show, reset; // results of Show(3) and Reset
    };
    // A receiver that refuses mode 4 must end up running in mode 2. The minimal library lacks the
    // optional calls, so Show and Reset answer 0 while the open still succeeds.
    const Case cases[] = {
        {"full", TESTDRV_STOCK, 4, 103, 7},
        {"refuses work mode 4", TESTDRV_STOCK_REFUSE4, 2, 103, 7},
        {"Stock_Init and Stock_Quit only", TESTDRV_STOCK_MINIMAL, 4, 0, 0},
    };
    Register(kStockDriverValue, "libteststock.so");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir folder;
        // The three builds share one registered name, so each is placed in a folder of its own.
        // The folder is declared before the process and therefore outlives it.
        const std::string path = folder.File("libteststock.so");
        std::filesystem::copy_file(c.built, path);
        sink.received.clear();
        auto process = MakeProcess(&settings);
        process->SetDriverFolder(folder.Path());
        process->OpenDriver();
        ASSERT_TRUE(process->IsDriverOpen());
        // The receiver sends from its own thread, so nothing reaches the sink until this loop runs
        // the host's events.
        ASSERT_TRUE(nettest::RunUntil([&] { return !sink.received.empty(); }));
        const Received& r = sink.received[0];
        EXPECT_TRUE(r.windowMessage);
        EXPECT_EQ(r.message, RCV_REPORT);
        EXPECT_EQ(r.thread, hostThread);
        ASSERT_EQ(r.payload.size(), sizeof(RCV_DATA) + 2 * 158);
        // The code starts 8 bytes into the record and its sixth character tells the second record
        // from others, which shows that both records were copied at the right spacing.
        EXPECT_EQ(r.payload[sizeof(RCV_DATA) + 158 + 8 + 5], '4'); // second code "600004"
        EXPECT_EQ(RecordFloat(r, 1, 66), 11.5f);
        EXPECT_EQ(RecordFloat(r, 0, 70), c.workMode);

        EXPECT_EQ(process->ShowDriverWindow(3), c.show);
        EXPECT_EQ(process->Driver()->Reset(0x4853), c.reset);
        // Answers 1 for all three libraries, even the one with nothing but start and quit, so this
        // result does not show that a receiver handled the request.
        EXPECT_EQ(process->Driver()->Request(kDriverRequestCommand, nullptr), 1);
        process->CloseDriver();
        EXPECT_FALSE(IsLoadedNow(path));
    }
}

TEST_F(OutsideDriverBindingTest, SCReceiverStartsQuitsAndIsAskedNothingElse)
{
    const std::string path = Install(TESTDRV_SC, "libtestsc.so");
    Register(kSCDriverValue, "libtestsc.so");
    // Held open by the test too, to read the receiver's counters after the
    // binding let it go.
    void* own = dlopen(path.c_str(), RTLD_NOW);
    ASSERT_NE(own, nullptr);
    auto quitCount = reinterpret_cast<int (*)()>(dlsym(own, "SCTestQuitCount"));
    auto askCount = reinterpret_cast<int (*)()>(dlsym(own, "SCTestAskCount"));
    ASSERT_NE(quitCount, nullptr);
    ASSERT_NE(askCount, nullptr);

    auto process = MakeProcess(&settings);
    process->OpenDriver();
    ASSERT_TRUE(process->IsDriverOpen());
    // SCInit sent a history head on this thread, which is handed on at once.
    ASSERT_EQ(sink.received.size(), 1u);
    EXPECT_EQ(sink.received[0].message, RCV_FILEDATA);
    EXPECT_EQ(sink.received[0].thread, hostThread);
    // These answers come from the binding itself; the ask counter read below must still be 0 after
    // all three calls.
    EXPECT_EQ(process->ShowDriverWindow(1), 0);
    EXPECT_EQ(process->Driver()->Reset(0), 0);
    EXPECT_EQ(process->Driver()->Request(kDriverRequestCommand, nullptr), 1);
    process->CloseDriver();
    // The counters live in the library, so they have to be read before the test gives up its own
    // handle.
    EXPECT_EQ(quitCount(), 1);
    EXPECT_EQ(askCount(), 0);
    // This handle alone would keep the library loaded, so it must go before the check that the
    // binding released its own.
    dlclose(own);
    EXPECT_FALSE(IsLoadedNow(path));
}

TEST_F(OutsideDriverBindingTest, SCReceiverWithoutStartOrLibraryFails)
{
    Register(kSCDriverValue, "libtestsc.so");
    auto process = MakeProcess(&settings);
    process->OpenDriver();
    EXPECT_FALSE(process->IsDriverOpen());
    // A library that cannot be loaded gives two messages in this order, the loader's with the file
    // name and then the general one; a library that loads but cannot start gives only the general
    // one.
    EXPECT_EQ(boxes.Texts(), (std::vector<std::string>{"cannot load library: libtestsc.so", kDriverInitFailedText}));

    boxes.Clear();
    const std::string path = Install(TESTDRV_SC_NO_INIT, "libtestsc.so");
    // The same process is opened again: a failed open must leave it able to try once more.
    process->OpenDriver();
    EXPECT_FALSE(process->IsDriverOpen());
    EXPECT_EQ(boxes.Texts(), std::vector<std::string>{kDriverInitFailedText});
    EXPECT_FALSE(IsLoadedNow(path));
}

TEST(DriverLibraryNames, OnlyPlainLibraryFileNames)
{
    struct Case {
        const char* name;
        bool plain;
    };
    const Case cases[] = {
        {"libstockdrv.so", true}, {"SC_Stock-2.0+x.so", true}, {"a.so", true},
        {"", false},              {".so", false},              {".hidden.so", false},
        {"lib.dll", false},       {"../lib.so", false},        {"/usr/lib/lib.so", false},
        {"dir/lib.so", false},    {"lib\\x.so", false},        {"lib x.so", false},
        {"中文.so", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(IsPlainLibraryFileName(c.name), c.plain) << c.name;
        // A refused name gives an empty path, so callers can test the path alone.
        EXPECT_EQ(DriverLibraryPath("/opt/moraine", c.name).empty(), !c.plain) << c.name;
    }
    // The limit is 128 characters with the extension: 126 + 3 is one too many, 125 + 3 just fits.
    EXPECT_FALSE(IsPlainLibraryFileName(std::string(126, 'a') + ".so"));
    EXPECT_TRUE(IsPlainLibraryFileName(std::string(125, 'a') + ".so"));
    EXPECT_EQ(DriverLibraryPath("/opt/moraine/", "libx.so"), "/opt/moraine/libx.so");
    // Without a folder the result is empty instead of the bare name, which dlopen would look up
    // along the system's search path.
    EXPECT_EQ(DriverLibraryPath("", "libx.so"), "");
}

} // namespace
} // namespace acqtest
