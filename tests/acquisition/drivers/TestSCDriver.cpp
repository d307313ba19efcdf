// An outside SC receiver built by the tests. SCInit checks the block it is
// given and sends one RCV_FILEDATA head of data type 2 (history files, which
// the program ignores) to the window named in it, on the caller's thread;
// SCQuit counts its calls, which the host reads through SCTestQuitCount
// after loading the library itself. Variant TEST_SC_NO_INIT exports no SCInit.

#include "acquisition/OutsideDriverInterface.h"

#include <cstring>

#define EXPORT extern "C" __attribute__((visibility("default")))

namespace {
int g_quitCount = 0;
int g_askCount = 0;
}

#ifndef TEST_SC_NO_INIT
EXPORT int32_t SCInit(SCInitBlock* block, uint32_t length)
{
    if (length != sizeof(SCInitBlock) || block->version != 1 || block->flags != 0x20 || block->tag != kSCInitTag ||
        block->message != WM_DRIVER_DATA || !block->window)
        return 0;
    RCV_DATA head;
    std::memset(&head, 0, sizeof head);
    head.dataType = 2;
    head.count = 3;
    block->window->SendMessage(block->window, block->message, RCV_FILEDATA, reinterpret_cast<intptr_t>(&head));
    return 1;
}
#endif

EXPORT void SCQuit() { ++g_quitCount; }
EXPORT int32_t SCAskData(void*, uint32_t) { return ++g_askCount; }
EXPORT int32_t SCGetInfo(void*, uint32_t) { return ++g_askCount; }
EXPORT int SCTestQuitCount() { return g_quitCount; }
EXPORT int SCTestAskCount() { return g_askCount; }
