#pragma once
// The entries of the outside driver libraries as the program calls them: a
// stockdrv-style receiver (Stock_Init, Stock_Quit, SetupReceiver,
// ReInitStockInfo) and an SC receiver (SCInit, SCAskData, SCQuit, SCGetInfo).
// Both deliver their data as the window message WM_DRIVER_DATA to the window
// they were given. A Linux library has no window handle to send to: the
// handle it gets is a DriverWindowHandle, and sending the message is a call
// through it, allowed from any thread of the library.

#include "feedlink/interface/DriverInterface.h"

#include <cstddef>
#include <cstdint>

extern "C" {

// The data message and its two wParam values; lParam points to an RCV_DATA.
inline constexpr uint32_t WM_DRIVER_DATA = 0x7E9;
inline constexpr uint32_t RCV_REPORT = 0x3F001234;
inline constexpr uint32_t RCV_FILEDATA = 0x3F001235;
// The data type of an RCV_FILEDATA head that carries minute or tick entries.
inline constexpr uint32_t kRcvFileDataTicks = 0x53;

struct DriverWindowHandle;
// Sends (msg, wParam, lParam) to the window; the data behind lParam need only
// live until the call returns. The result is the window's answer.
typedef intptr_t (*DriverSendMessageFunction)(DriverWindowHandle* window, uint32_t msg, uintptr_t wParam,
                                              intptr_t lParam);

struct DriverWindowHandle {
    uint32_t size; // sizeof(DriverWindowHandle)
    DriverSendMessageFunction SendMessage;
    void* context; // the host's own
};

typedef int32_t (*StockInitFunction)(DriverWindowHandle* window, uint32_t message, int32_t workMode);
typedef int32_t (*StockQuitFunction)(DriverWindowHandle* window);
typedef int32_t (*SetupReceiverFunction)(uint32_t which);
typedef int32_t (*ReInitStockInfoFunction)(void);

// Work modes offered to Stock_Init, the first one first.
inline constexpr int32_t kStockWorkModePreferred = 4;
inline constexpr int32_t kStockWorkModeFallback = 2;

#pragma pack(push, 1)
// The block SCInit takes. 19 bytes with a 32-bit window handle.
struct SCInitBlock {
    uint8_t version;         // 1
    uint8_t flags;           // 0x20
    uint8_t reserved[5];
    uint32_t tag;            // kSCInitTag
    DriverWindowHandle* window;
    uint32_t message;        // WM_DRIVER_DATA
};
#pragma pack(pop)

inline constexpr uint32_t kSCInitTag = 0x12345678;

typedef int32_t (*SCInitFunction)(SCInitBlock* block, uint32_t length);
typedef void (*SCQuitFunction)(void);
typedef int32_t (*SCAskDataFunction)(void* request, uint32_t length);
typedef int32_t (*SCGetInfoFunction)(void* info, uint32_t length);

} // extern "C"

static_assert(sizeof(SCInitBlock) == 19 + kDriverPointerGrowth);
static_assert(offsetof(SCInitBlock, window) == 11);
