#pragma once
// What a window asks the data driver for when it lacks data: chart history,
// F10 texts, info-mine data, news. The request becomes request blocks
// (command 3000) for the program's own driver; the answers come back later
// as ordinary deliveries. A block holds at most kDriverRequestMaxEntries
// entries; a longer request is split over several blocks, in order.

#include "feedlink/interface/DriverInterface.h"

#include <cstdint>
#include <string>
#include <vector>

class CSecuritiesList;

// Request modes.
enum EDataRequestMode : uint32_t {
    DATAREQ_NONE = 1,         // nothing to ask (not sent)
    DATAREQ_HISTORY = 2,      // chart history; day entries also ask for ex-rights, base values, info-mine list
    DATAREQ_BASIC_CYCLES = 4, // chart history of the cycles 2, 3, 4 and 8 only
    DATAREQ_F10 = 6,
    DATAREQ_MINE_DATA = 7,
    DATAREQ_NEWS_LIST = 8,
    DATAREQ_NEWS_ITEM = 9,
};

// Request kinds of a block entry (the driver's meaning).
enum EDriverRequestKind : uint16_t {
    DRIVERREQ_DAY = 1,
    DRIVERREQ_MIN5 = 2,
    DRIVERREQ_MIN1 = 3,
    DRIVERREQ_TODAY_MINUTES = 4,
    DRIVERREQ_TICKS = 5,
    DRIVERREQ_EXRIGHTS = 7,
    DRIVERREQ_BASE_VALUES = 8,
    DRIVERREQ_F10 = 21,
    DRIVERREQ_NEWS_LIST = 22,
    DRIVERREQ_NEWS_ITEM = 23,
    DRIVERREQ_MINE_LIST = 24,
    DRIVERREQ_MINE_DATA = 25,
};

struct SDataRequest {
    struct SEntry {
        std::string code;        // full code with its market prefix ("SH600000")
        uint16_t cycle = 0;      // chart cycle 1..16
        uint16_t cycleParam = 0; // minutes, seconds or days of a multi-period cycle, else 0
    };
    uint32_t mode = DATAREQ_NONE;
    std::vector<SEntry> entries; // in the caller's order
};

// The request blocks for the entries, each in a buffer of
// kDriverRequestBufferSize bytes: every entry with its request kind and the
// range of that kind already held locally (0, 0 for unknown codes and kinds
// without a range); with extras, every day entry is followed at the end by
// its ex-rights, base-values and info-mine-list entries. No blocks when no
// entry is written.
std::vector<std::vector<uint8_t>> BuildDriverRequestBlocks(uint32_t mode, const std::vector<SDataRequest::SEntry>& entries,
                                                           bool withExtras, CSecuritiesList* securities);
