#pragma once
// The binary interface between the program and its data driver library: the
// one export, the entry table it hands back, the descriptor carrying the host's
// callback, and the blocks that cross in either direction. Both deliverables
// include this header; nothing of either side's string or container library
// crosses, only these plain records.
//
// The records are packed to one byte. Pointers keep their place in the field
// order with the native width, so on a 64-bit build every field after a
// pointer sits 4 bytes further on than in a 32-bit build and the record is 4
// bytes longer; the sizes are asserted below. Records without pointers keep
// their exact layout.
//
// Calling convention: the platform's C convention for every entry and callback.

#include <cstddef>
#include <cstdint>

extern "C" {

// Raised whenever any record or entry below changes shape. The host refuses a
// library whose table carries another value.
inline constexpr uint32_t kDriverInterfaceVersion = 1;

// Host and driver identities written into the descriptor.
inline constexpr uint32_t kDriverHostKind = 2;
inline constexpr uint32_t kDriverHostVersion = 200120505;
inline constexpr uint32_t kDriverVersion = 100120326;

// The library's only export: `Initialize`, returning the same static table
// every time and doing nothing else.
inline constexpr const char kDriverInitializeExport[] = "Initialize";
// The library's file name in the program's folder.
inline constexpr const char kDriverLibraryFileName[] = "libfeedlink.so";

// Callback messages.
enum : uint32_t {
    DRIVER_MSG_UPGRADE = 0x10000, // login refused with result 2 (driver too old); no data
    DRIVER_MSG_LOGIN = 0x10001,   // login succeeded; the user name, NUL-terminated, at most 49 bytes
    DRIVER_MSG_NOTICE = 0x10002,  // a server notice: DriverNoticeBlock
    DRIVER_MSG_LINK = 0x10003,    // the link's state changed: DriverLinkBlock
    DRIVER_MSG_DATA = 0x20000,    // data: DriverDataBlock
};

// Data kinds of a DriverDataBlock.
enum : uint32_t {
    DRIVER_DATA_REPORT = 1,
    DRIVER_DATA_TICKS = 2,
    DRIVER_DATA_MIN1 = 3,
    DRIVER_DATA_MIN5 = 4,
    DRIVER_DATA_DAY = 5,
    DRIVER_DATA_BASE = 6,
    DRIVER_DATA_EXRIGHTS_SEC = 7,
    DRIVER_DATA_FINANCE = 8,
    DRIVER_DATA_EXRIGHTS = 9,
    DRIVER_DATA_F10 = 10,
    DRIVER_DATA_BLOCK = 11,
    DRIVER_DATA_MINELIST = 13,
    DRIVER_DATA_MINEDATA = 14,
    DRIVER_DATA_NEWSLIST = 15,
    DRIVER_DATA_NEWS = 16,
};

// The command of RequestData that carries a DriverRequestBlock.
inline constexpr uint32_t kDriverRequestCommand = 3000;
// The host builds a request block in a buffer of this size, which bounds its entries.
inline constexpr uint32_t kDriverRequestBufferSize = 30720;

// The driver hands its blocks out of one buffer of this size; no delivery is larger.
inline constexpr uint32_t kDriverDeliveryCapacity = 5242880;

// Answers 1 for every message while the host takes data, 0 while it is closing
// or has no driver open. The driver ignores the result.
typedef int32_t (*DriverCallback)(uint32_t message, void* data);

#pragma pack(push, 1)

// Owned by the host, which zeroes it first. 88 bytes with a 32-bit callback.
struct DriverDescriptor {
    uint32_t size;          // sizeof(DriverDescriptor)
    uint32_t hostKind;      // kDriverHostKind
    uint32_t hostVersion;   // kDriverHostVersion
    DriverCallback callback;
    uint8_t reserved[68];   // zero
    uint32_t driverVersion; // written by the driver: kDriverVersion
};

// Built by the driver, zero-filled first; valid only during the callback.
// 32 bytes with a 32-bit data pointer.
struct DriverDataBlock {
    char code[12];       // full code with market prefix ("SH600000"), 9 bytes used; empty for kinds 1 and 2
    uint32_t kind;       // DRIVER_DATA_*
    uint32_t count;
    uint32_t typeCode;   // the packet's wire type code; 0 in a replayed quote block
    uint32_t byteLength; // set for kinds 10, 11, 13, 14, 15 and 16 only
    void* data;
};

// The data head in front of quote records and of minute and tick entries.
// 288 bytes with a 32-bit record pointer; the records follow the head directly.
struct RCV_DATA {
    uint32_t dataType;   // 0 quotes, 0x53 minute or tick entries
    uint32_t count;      // records, or entries including the head entry
    uint8_t fileHead[272];
    uint32_t diskFlag;
    void* records;       // left 0 by the driver; the host sets it to the byte after the head
};

// One quote record; floats are IEEE single. Exactly 158 bytes.
struct RCV_REPORT_STRUCTEx {
    uint16_t size;       // 158
    uint32_t time;       // seconds since 1970
    uint16_t market;     // two ASCII letters, the first in the low byte ("SH" = 0x4853)
    char code[10];       // 6 characters, NUL-terminated
    char name[32];       // 8 GBK bytes, NUL-terminated
    float lastClose;
    float open;
    float high;
    float low;
    float newPrice;
    float volume;
    float amount;
    float buyPrice[3];
    float buyVolume[3];
    float sellPrice[3];
    float sellVolume[3];
    float buyPrice4;
    float buyVolume4;
    float sellPrice4;
    float sellVolume4;
    float buyPrice5;
    float buyVolume5;
    float sellPrice5;
    float sellVolume5;
};

// One minute or tick entry behind an RCV_DATA head of type 0x53. Entry 0 is the
// head entry: 0xFFFFFFFF, then the code with its market prefix from byte 4.
struct DriverTickEntry {
    uint32_t time;
    float price;
    float volume; // cumulative
    float amount; // cumulative
    uint8_t orderBook[36];
};

// Passed with DRIVER_MSG_NOTICE. 24 bytes with a 32-bit text pointer.
struct DriverNoticeBlock {
    uint16_t kind;       // the host shows kind 0
    uint16_t subKind;
    uint32_t reserved1;
    uint32_t reserved2;
    uint32_t packed;     // non-zero when the entry came LZMA-packed
    uint32_t textLength; // bytes after unpacking
    char* text;          // title in the first 100 bytes, body from byte 100, then a zero byte
};

// Passed with DRIVER_MSG_LINK: how the link to the server stands and the
// words the driver's own window shows for it. 260 bytes, no pointers.
enum : uint32_t {
    DRIVER_LINK_CONNECTING = 0, // connecting or logging in
    DRIVER_LINK_UP = 1,         // logged in: data flows
    DRIVER_LINK_DOWN = 2,       // lost, refused or stopped (reconnecting when the words say so)
};
struct DriverLinkBlock {
    uint32_t state;
    char words[256]; // GBK, NUL-terminated
};

// One entry of a request block: exactly 20 bytes.
struct DriverRequestEntry {
    char code[10];       // code with its two-letter market prefix, at most 9 characters
    uint16_t kind;       // request kind
    uint32_t value1;     // passed through unchanged into the wire request
    uint32_t value2;
};

// Command 3000: the head of a request block (8 bytes); entries follow.
struct DriverRequestBlock {
    uint32_t mode;       // 2 also asks for minutes (and, for kind 4, ticks)
    uint16_t count;
    uint16_t unused;
    DriverRequestEntry entries[1]; // `count` entries
};

#pragma pack(pop)

// The table `Initialize` returns: the interface version word, then the five
// entries in their fixed order.
struct DriverEntryTable {
    uint32_t interfaceVersion; // kDriverInterfaceVersion
    int32_t (*OpenDriver)(DriverDescriptor* descriptor);
    void (*CloseDriver)(void);
    int32_t (*RequestData)(uint32_t command, void* block);
    void (*ResetSubscriptions)(uint32_t market);
    void (*ShowDriverWindow)(uint32_t which);
};

typedef const DriverEntryTable* (*DriverInitializeFunction)(void);

} // extern "C"

inline constexpr size_t kDriverPointerGrowth = sizeof(void*) - 4;
static_assert(sizeof(DriverDescriptor) == 88 + kDriverPointerGrowth);
static_assert(offsetof(DriverDescriptor, callback) == 12);
static_assert(offsetof(DriverDescriptor, driverVersion) == 84 + kDriverPointerGrowth);
static_assert(sizeof(DriverDataBlock) == 32 + kDriverPointerGrowth);
static_assert(offsetof(DriverDataBlock, data) == 28);
static_assert(sizeof(RCV_DATA) == 288 + kDriverPointerGrowth);
static_assert(offsetof(RCV_DATA, records) == 284);
static_assert(sizeof(RCV_REPORT_STRUCTEx) == 158);
static_assert(offsetof(RCV_REPORT_STRUCTEx, sellVolume5) == 154);
static_assert(sizeof(DriverTickEntry) == 52);
static_assert(sizeof(DriverNoticeBlock) == 24 + kDriverPointerGrowth);
static_assert(offsetof(DriverNoticeBlock, text) == 20);
static_assert(sizeof(DriverRequestEntry) == 20);
static_assert(offsetof(DriverRequestBlock, entries) == 8);

// Bytes of a request block holding `count` entries.
inline constexpr size_t DriverRequestBlockSize(size_t count)
{
    return offsetof(DriverRequestBlock, entries) + count * sizeof(DriverRequestEntry);
}
// The most entries a request buffer holds.
inline constexpr size_t kDriverRequestMaxEntries =
    (kDriverRequestBufferSize - offsetof(DriverRequestBlock, entries)) / sizeof(DriverRequestEntry);
static_assert(kDriverRequestMaxEntries == 1535);
