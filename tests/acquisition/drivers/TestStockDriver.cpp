// An outside stockdrv-style receiver built by the tests. Stock_Init starts a
// thread of its own that sends one batch of two quote records to the host's
// window as WM_DRIVER_DATA; Stock_Quit waits for it.
//
// Variants: TEST_STOCK_MINIMAL exports Stock_Init and Stock_Quit only;
// TEST_STOCK_REFUSE_MODE4 refuses the first work mode.

#include "acquisition/OutsideDriverInterface.h"

#include <pthread.h>
#include <cstring>

#define EXPORT extern "C" __attribute__((visibility("default")))

namespace {

DriverWindowHandle* g_window = nullptr;
uint32_t g_message = 0;
pthread_t g_thread;
bool g_threadRunning = false;
int32_t g_workMode = 0;

void* Push(void*)
{
    struct {
        RCV_DATA head;
        RCV_REPORT_STRUCTEx records[2];
    } batch;
    std::memset(&batch, 0, sizeof batch);
    batch.head.count = 2;
    batch.head.records = batch.records;
    for (int i = 0; i < 2; ++i) {
        RCV_REPORT_STRUCTEx& r = batch.records[i];
        r.size = sizeof r;
        r.time = 1700000000 + static_cast<uint32_t>(i);
        r.market = 0x4853;
        std::strcpy(r.code, i == 0 ? "600000" : "600004");
        r.newPrice = 10.5f + static_cast<float>(i);
        r.volume = static_cast<float>(g_workMode);
    }
    g_window->SendMessage(g_window, g_message, RCV_REPORT, reinterpret_cast<intptr_t>(&batch.head));
    std::memset(&batch, 0xEE, sizeof batch);
    return nullptr;
}

} // namespace

EXPORT int32_t Stock_Init(DriverWindowHandle* window, uint32_t message, int32_t workMode)
{
#ifdef TEST_STOCK_REFUSE_MODE4
    if (workMode == 4)
        return 0;
#endif
    g_window = window;
    g_message = message;
    g_workMode = workMode;
    if (window && !g_threadRunning)
        g_threadRunning = pthread_create(&g_thread, nullptr, Push, nullptr) == 0;
    return 1;
}

EXPORT int32_t Stock_Quit(DriverWindowHandle* window)
{
    (void)window;
    if (g_threadRunning)
        pthread_join(g_thread, nullptr);
    g_threadRunning = false;
    g_window = nullptr;
    return 1;
}

#ifndef TEST_STOCK_MINIMAL
EXPORT int32_t SetupReceiver(uint32_t which) { return static_cast<int32_t>(100 + which); }
EXPORT int32_t ReInitStockInfo() { return 7; }
#endif
