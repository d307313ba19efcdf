// A driver library of the program's own interface, built by the tests in
// place of the real one. Opening it starts a thread of its own that logs in
// and delivers one block of day bars through the host's callback; a data
// request answers at once, on the caller's thread, with one block of
// 1-minute bars for the first requested code; CloseDriver waits for its thread.
//
// Variants (compile definitions): TEST_DRIVER_NULL_ENTRY leaves one entry of
// the table empty; TEST_DRIVER_INTERFACE_VERSION sets another version word;
// TEST_DRIVER_REFUSE_OPEN makes OpenDriver answer 0; TEST_DRIVER_CALL_IN_OPEN
// makes OpenDriver log in through the callback on the host's thread before it
// returns, as a driver whose start waits for the user does.

#include "feedlink/interface/DriverInterface.h"

#include <pthread.h>
#include <cstring>

#ifndef TEST_DRIVER_INTERFACE_VERSION
#define TEST_DRIVER_INTERFACE_VERSION kDriverInterfaceVersion
#endif

namespace {

DriverDescriptor g_descriptor;
pthread_t g_thread;
bool g_threadRunning = false;

void Deliver(uint32_t kind, const char* code, uint32_t firstTime, uint32_t count)
{
    float bars[3][7] = {};
    for (uint32_t i = 0; i < count && i < 3; ++i) {
        const uint32_t time = firstTime + i * 86400;
        std::memcpy(&bars[i][0], &time, 4);
        for (int f = 1; f < 7; ++f)
            bars[i][f] = static_cast<float>(10 * (i + 1) + f);
    }
    DriverDataBlock block;
    std::memset(&block, 0, sizeof block);
    std::strncpy(block.code, code, 9);
    block.kind = kind;
    block.count = count;
    block.typeCode = kind == DRIVER_DATA_DAY ? 10032 : 10012;
    block.data = bars;
    g_descriptor.callback(DRIVER_MSG_DATA, &block);
    // The driver's buffer is reused at once: a host that kept the pointer
    // instead of copying would see this.
    std::memset(bars, 0xEE, sizeof bars);
    std::memset(&block, 0xEE, sizeof block);
}

void* Push(void*)
{
    char name[] = "pusher";
    g_descriptor.callback(DRIVER_MSG_LOGIN, name);
    std::memset(name, 'x', sizeof name - 1);
    Deliver(DRIVER_DATA_DAY, "SH600000", 1700000000, 2);
    return nullptr;
}

int32_t OpenDriver(DriverDescriptor* descriptor)
{
#ifdef TEST_DRIVER_REFUSE_OPEN
    (void)descriptor;
    return 0;
#else
    if (!descriptor)
        return 1;
    descriptor->driverVersion = 100120999;
    std::memcpy(&g_descriptor, descriptor, sizeof g_descriptor);
#ifdef TEST_DRIVER_CALL_IN_OPEN
    char opening[] = "opening";
    if (g_descriptor.callback)
        g_descriptor.callback(DRIVER_MSG_LOGIN, opening);
    // Still running this library's code after the host's callback returned.
    descriptor->driverVersion = 100120998;
#endif
    if (g_descriptor.callback && !g_threadRunning)
        g_threadRunning = pthread_create(&g_thread, nullptr, Push, nullptr) == 0;
    return 1;
#endif
}

void CloseDriver()
{
    if (g_threadRunning)
        pthread_join(g_thread, nullptr);
    g_threadRunning = false;
    std::memset(&g_descriptor, 0, sizeof g_descriptor);
}

int32_t RequestData(uint32_t command, void* block)
{
    if (command != kDriverRequestCommand || !block || !g_descriptor.callback)
        return 1;
    const auto* request = static_cast<const DriverRequestBlock*>(block);
    if (request->count > 0) {
        char code[10] = {};
        std::memcpy(code, request->entries[0].code, 9);
        Deliver(DRIVER_DATA_MIN1, code, request->entries[0].value1, 1);
    }
    return 1;
}

void ResetSubscriptions(uint32_t market)
{
    // Tells the host which market it was asked about, as a login name.
    char text[16] = {};
    text[0] = static_cast<char>(market & 0xFF);
    text[1] = static_cast<char>((market >> 8) & 0xFF);
    if (g_descriptor.callback)
        g_descriptor.callback(DRIVER_MSG_LOGIN, text);
}

void ShowDriverWindow(uint32_t which)
{
    char text[16] = "window ";
    text[7] = static_cast<char>('0' + which % 10);
    if (g_descriptor.callback)
        g_descriptor.callback(DRIVER_MSG_LOGIN, text);
}

const DriverEntryTable kTable = {
    TEST_DRIVER_INTERFACE_VERSION,
    OpenDriver,
    CloseDriver,
    RequestData,
#ifdef TEST_DRIVER_NULL_ENTRY
    nullptr,
#else
    ResetSubscriptions,
#endif
    ShowDriverWindow,
};

} // namespace

extern "C" __attribute__((visibility("default"))) const DriverEntryTable* Initialize()
{
    return &kTable;
}
