#pragma once
// How many bytes a host may read behind a block's data pointer, by its kind:
// for quotes and minute/tick entries an RCV_DATA head comes first.

#include "feedlink/interface/DriverInterface.h"

#include <cstddef>

inline bool BlockHasDataHead(const DriverDataBlock& b)
{
    return b.kind == DRIVER_DATA_REPORT || b.kind == DRIVER_DATA_TICKS;
}

// The records' bytes, after the head when there is one.
inline size_t BlockRecordBytes(const DriverDataBlock& b)
{
    switch (b.kind) {
    case DRIVER_DATA_REPORT:
        return size_t{b.count} * sizeof(RCV_REPORT_STRUCTEx);
    case DRIVER_DATA_TICKS:
        return size_t{b.count} * sizeof(DriverTickEntry);
    case DRIVER_DATA_MIN1:
    case DRIVER_DATA_MIN5:
    case DRIVER_DATA_DAY:
        return size_t{b.count} * 28;
    case DRIVER_DATA_EXRIGHTS_SEC:
        return size_t{b.count} * 20;
    case DRIVER_DATA_BASE:
        return size_t{b.count} * 4;
    default:
        return b.byteLength;
    }
}
