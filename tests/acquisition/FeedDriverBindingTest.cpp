// The program's own driver binding over test libraries of the same interface:
// loaded from the driver folder, opened with the host's descriptor, called,
// closed and unloaded; deliveries from the driver's own thread reach the host
// on the host's thread, synchronous ones at once.

#include "DriverTestSupport.h"

#include "acquisition/DriverLibraryCheck.h"
#include "acquisition/DriverMessages.h"
#include "acquisition/QvDriver.h"

namespace acqtest {
namespace {

class FeedDriverBindingTest : public DriverFolderTest {};

float BarField(const Received& r, size_t bar, size_t field)
{
    float v;
    std::memcpy(&v, r.payload.data() + bar * 28 + field * 4, 4);
    return v;
}
uint32_t BarTime(const Received& r, size_t bar)
{
    uint32_t v;
    std::memcpy(&v, r.payload.data() + bar * 28, 4);
    return v;
}

TEST_F(FeedDriverBindingTest, LoadedCalledClosedAndUnloaded)
{
    const std::string path = Install(TESTDRV_FEED, "libfeedlink.so");
    auto process = MakeProcess();
    process->OpenDriver();
    ASSERT_TRUE(process->IsDriverOpen());
    EXPECT_TRUE(boxes.Texts().empty());
    EXPECT_EQ(process->Driver()->Kind(), DRIVER_KIND_FEEDLINK);
    EXPECT_EQ(GetDriverVersionSeen(), 100120999u);
    EXPECT_TRUE(IsLoadedNow(path));
    // A second open leaves the open driver as it is.
    CBaseDriver* binding = process->Driver();
    process->OpenDriver();
    EXPECT_EQ(process->Driver(), binding);

    // The driver's thread logs in and delivers two day bars; both arrive here,
    // copied before the driver scribbled over its buffer.
    ASSERT_TRUE(nettest::RunUntil([&] { return sink.received.size() >= 2; }));
    ASSERT_EQ(sink.received.size(), 2u);
    EXPECT_EQ(sink.received[0].message, DRIVER_MSG_LOGIN);
    EXPECT_EQ(sink.received[0].text, "pusher");
    const Received& day = sink.received[1];
    EXPECT_EQ(day.message, DRIVER_MSG_DATA);
    EXPECT_STREQ(day.block.code, "SH600000");
    EXPECT_EQ(day.block.kind, DRIVER_DATA_DAY);
    EXPECT_EQ(day.block.count, 2u);
    EXPECT_EQ(day.block.typeCode, 10032u);
    ASSERT_EQ(day.payload.size(), 56u);
    EXPECT_EQ(BarTime(day, 1), 1700000000u + 86400u);
    EXPECT_EQ(BarField(day, 1, 4), 24.0f);
    for (const Received& r : sink.received)
        EXPECT_EQ(r.thread, hostThread);
    EXPECT_EQ(process->PendingDeliveries(), 0u);

    // A request is answered on this thread, inside the call.
    std::vector<uint8_t> buffer(DriverRequestBlockSize(1));
    auto* request = reinterpret_cast<DriverRequestBlock*>(buffer.data());
    request->count = 1;
    std::memcpy(request->entries[0].code, "SZ000001", 8);
    request->entries[0].kind = 3;
    request->entries[0].value1 = 1234;
    EXPECT_EQ(process->Driver()->Request(kDriverRequestCommand, request), 1);
    ASSERT_EQ(sink.received.size(), 3u);
    EXPECT_STREQ(sink.received[2].block.code, "SZ000001");
    EXPECT_EQ(sink.received[2].block.kind, DRIVER_DATA_MIN1);
    EXPECT_EQ(BarTime(sink.received[2], 0), 1234u);

    // Show and Reset pass their number on.
    EXPECT_EQ(process->ShowDriverWindow(2), 1);
    EXPECT_EQ(process->Driver()->Reset(0x5A53), 1);
    ASSERT_EQ(sink.received.size(), 5u);
    EXPECT_EQ(sink.received[3].text, "window 2");
    EXPECT_EQ(sink.received[4].text, "SZ");

    process->CloseDriver();
    EXPECT_FALSE(process->IsDriverOpen());
    EXPECT_EQ(process->Driver(), nullptr);
    EXPECT_FALSE(IsLoadedNow(path));
    EXPECT_EQ(GetDriverVersionSeen(), 100120999u); // kept after closing
    EXPECT_EQ(DriverDataCallback(DRIVER_MSG_LOGIN, nullptr), 0);

    // A later open starts afresh.
    process->OpenDriver();
    EXPECT_TRUE(process->IsDriverOpen());
    process->CloseDriver();
}

TEST_F(FeedDriverBindingTest, UnusableLibrariesFailTheOpenAndAreFreed)
{
    struct Case {
        const char* name;
        const char* built; // null: no library at all
    };
    const Case cases[] = {
        {"missing", nullptr},
        {"null entry", TESTDRV_FEED_NULL_ENTRY},
        {"other interface version", TESTDRV_FEED_OTHER_VERSION},
        {"refuses to open", TESTDRV_FEED_REFUSE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir folder;
        const std::string path = folder.File("libfeedlink.so");
        if (c.built)
            std::filesystem::copy_file(c.built, path);
        boxes.Clear();
        CDriverDataProcess process;
        process.SetDriverFolder(folder.Path());
        process.OpenDriver();
        EXPECT_FALSE(process.IsDriverOpen());
        EXPECT_EQ(process.Driver(), nullptr);
        EXPECT_EQ(boxes.Texts(), std::vector<std::string>{kDriverInitFailedText});
        EXPECT_FALSE(IsLoadedNow(path));
    }
}

TEST_F(FeedDriverBindingTest, StartUpCheckNamesWhatIsWrong)
{
    std::string problem;
    EXPECT_FALSE(CheckDriverLibrary(dir.Path(), problem));
    EXPECT_NE(problem.find("missing"), std::string::npos) << problem;

    Install(TESTDRV_FEED_OTHER_VERSION, "libfeedlink.so");
    EXPECT_FALSE(CheckDriverLibrary(dir.Path(), problem));
    EXPECT_NE(problem.find("interface version 7, expected 1"), std::string::npos) << problem;

    Install(TESTDRV_FEED_NULL_ENTRY, "libfeedlink.so");
    EXPECT_FALSE(CheckDriverLibrary(dir.Path(), problem));
    EXPECT_NE(problem.find("incomplete entry table"), std::string::npos) << problem;

    // Not a library at all.
    {
        std::FILE* f = std::fopen(dir.File("libfeedlink.so").c_str(), "wb");
        ASSERT_NE(f, nullptr);
        std::fputs("not an ELF file", f);
        std::fclose(f);
    }
    EXPECT_FALSE(CheckDriverLibrary(dir.Path(), problem));
    EXPECT_NE(problem.find("cannot be used"), std::string::npos) << problem;

    const std::string path = Install(TESTDRV_FEED, "libfeedlink.so");
    EXPECT_TRUE(CheckDriverLibrary(dir.Path(), problem)) << problem;
    EXPECT_TRUE(problem.empty());
    EXPECT_FALSE(IsLoadedNow(path)); // the check leaves nothing loaded and started
}

TEST_F(FeedDriverBindingTest, NothingIsTakenWhileClosingOrWithoutADriver)
{
    auto process = MakeProcess();
    DriverDataBlock block{};
    block.kind = DRIVER_DATA_DAY;
    EXPECT_EQ(DriverDataCallback(DRIVER_MSG_DATA, &block), 0);
    EXPECT_EQ(process->OnDriverMessage(0x3F001234, nullptr), 0);

    // Without a driver: the window request is answered with a message and
    // nothing else; closing does nothing.
    EXPECT_EQ(process->ShowDriverWindow(2), 0);
    EXPECT_EQ(boxes.Texts(), std::vector<std::string>{kOpenReceiverFirstText});
    process->CloseDriver();

    Install(TESTDRV_FEED, "libfeedlink.so");
    process->OpenDriver();
    ASSERT_TRUE(process->IsDriverOpen());
    // Closing begins before the driver's deliveries are handed on: they are
    // dropped, though the driver is still open.
    SetAppClosing(true);
    nettest::Drain();
    EXPECT_EQ(DriverDataCallback(DRIVER_MSG_DATA, &block), 0);
    EXPECT_EQ(process->OnDriverCallback(DRIVER_MSG_LOGIN, nullptr), 0);
    process->CloseDriver();
    nettest::Drain();
    EXPECT_TRUE(sink.received.empty());
    EXPECT_EQ(process->PendingDeliveries(), 0u);
}

// A close asked for while the driver's own open still runs (here from the
// driver's callback on the host's thread; in the program a command given in
// a loop the open waits in) follows once that open has returned: the
// library is not freed under its own code, and the driver ends closed and
// unloaded. A later open starts afresh.
TEST_F(FeedDriverBindingTest, ACloseAskedForDuringTheOpenFollowsIt)
{
    struct CClosingSink : RecordingSink {
        CDriverDataProcess* process = nullptr;
        bool stillBound = false;
        void OnDriverCallback(uint32_t message, void* data) override
        {
            RecordingSink::OnDriverCallback(message, data);
            if (message == DRIVER_MSG_LOGIN && received.back().text == "opening") {
                process->CloseDriver();
                stillBound = process->Driver() != nullptr;
            }
        }
    } closing;
    const std::string path = Install(TESTDRV_FEED_CALL_IN_OPEN, "libfeedlink.so");
    auto process = MakeProcess();
    process->SetDataSink(&closing);
    closing.process = process.get();
    SetDriverVersionSeen(0);

    process->OpenDriver();
    EXPECT_TRUE(closing.stillBound);
    EXPECT_EQ(GetDriverVersionSeen(), 100120998u); // the library's open ran to its end
    EXPECT_FALSE(process->IsDriverOpen());
    EXPECT_EQ(process->Driver(), nullptr);
    EXPECT_FALSE(IsLoadedNow(path));
    EXPECT_TRUE(boxes.Texts().empty()); // no failure told: the open succeeded
    ASSERT_FALSE(closing.received.empty());
    EXPECT_EQ(closing.received.front().text, "opening");

    closing.process = nullptr;
    process->SetDataSink(&sink);
    process->OpenDriver();
    EXPECT_TRUE(process->IsDriverOpen());
    process->CloseDriver();
    EXPECT_FALSE(IsLoadedNow(path));
}

TEST_F(FeedDriverBindingTest, UnsizableBlocksFromAnotherThreadAreDroppedAndCounted)
{
    Install(TESTDRV_FEED, "libfeedlink.so");
    auto process = MakeProcess();
    process->OpenDriver();
    ASSERT_TRUE(process->IsDriverOpen());
    ASSERT_TRUE(nettest::RunUntil([&] { return sink.received.size() >= 2; }));
    sink.received.clear();

    // A whole-market block carries no length, so off the host's thread it
    // cannot be copied; on the host's thread it is handed on as it is.
    uint8_t finance[64] = {};
    DriverDataBlock block{};
    block.kind = DRIVER_DATA_FINANCE;
    block.count = 1;
    block.data = finance;
    int32_t answer = -1;
    std::thread other([&] { answer = DriverDataCallback(DRIVER_MSG_DATA, &block); });
    other.join();
    EXPECT_EQ(answer, 1);
    EXPECT_EQ(process->DroppedDeliveries(), 1u);
    EXPECT_EQ(process->PendingDeliveries(), 0u);
    nettest::Drain(50);
    EXPECT_TRUE(sink.received.empty());

    EXPECT_EQ(DriverDataCallback(DRIVER_MSG_DATA, &block), 1);
    ASSERT_EQ(sink.received.size(), 1u);
    EXPECT_EQ(sink.received[0].block.kind, DRIVER_DATA_FINANCE);
    process->CloseDriver();
}

TEST_F(FeedDriverBindingTest, DeliveriesQueuedBeforeTheDriverClosedAreDropped)
{
    Install(TESTDRV_FEED, "libfeedlink.so");
    auto process = MakeProcess();
    process->OpenDriver();
    ASSERT_TRUE(process->IsDriverOpen());
    // Closing joins the driver's thread, so both its deliveries are queued
    // by then; none of them may reach the host afterwards.
    process->CloseDriver();
    EXPECT_EQ(process->PendingDeliveries(), 2u);
    nettest::Drain();
    EXPECT_TRUE(sink.received.empty());
    EXPECT_EQ(process->PendingDeliveries(), 0u);
}

} // namespace
} // namespace acqtest

namespace acqtest {
namespace {

TEST_F(FeedDriverBindingTest, RequestsReachTheOpenDriverAsRequestBlocks)
{
    Install(TESTDRV_FEED, "libfeedlink.so");
    auto process = MakeProcess();
    SDataRequest before;
    before.mode = DATAREQ_HISTORY;
    before.entries = {{"SH600000", 8, 0}};
    process->RequestData(before); // no driver open: nothing, and nothing breaks
    process->OpenDriver();
    ASSERT_TRUE(nettest::RunUntil([&] { return sink.received.size() >= 2; }));
    sink.received.clear();

    SDataRequest nothing;
    nothing.mode = DATAREQ_NONE;
    nothing.entries = {{"SH600000", 8, 0}};
    process->RequestData(nothing);
    EXPECT_TRUE(sink.received.empty());

    // The test driver answers a block with 1-minute bars of its first code.
    SDataRequest basic;
    basic.mode = DATAREQ_BASIC_CYCLES;
    basic.entries = {{"SH600001", 1, 0}, {"SH600002", 3, 0}, {"SH600003", 9, 0}};
    process->RequestData(basic);
    ASSERT_EQ(basic.entries.size(), 1u);
    EXPECT_EQ(basic.entries[0].code, "SH600002");
    ASSERT_EQ(sink.received.size(), 1u);
    EXPECT_STREQ(sink.received[0].block.code, "SH600002");
    EXPECT_EQ(sink.received[0].thread, hostThread);
    process->CloseDriver();
}

} // namespace
} // namespace acqtest
