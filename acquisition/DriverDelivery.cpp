/*
 * Copies what a driver passes by pointer into a single owned buffer, so that a delivery can be
 * handed on after the driver's call has returned. A payload takes the same path on both roads:
 * work out its size, refuse with null when that cannot be bounded, size the buffer once, copy,
 * then write the block back with its pointers aimed into the buffer. Those pointers hold only
 * while m_bytes keeps its storage, so nothing may resize it afterwards.
 */
#include "acquisition/DriverDelivery.h"

#include "acquisition/OutsideDriverInterface.h"
#include "foundation/util/HisData.h"

#include <cstring>

namespace {

// The payload of a copied block starts at this offset, so that the records in
// it are as aligned as in the driver's own buffer.
constexpr size_t kPayloadAlignment = 16;

// Rounds up to a multiple of 16: 17 becomes 32, while 16 stays 16.
constexpr size_t AlignUp(size_t n) { return (n + kPayloadAlignment - 1) / kPayloadAlignment * kPayloadAlignment; }

// count records of recordSize bytes behind an optional head, or -1 beyond the capacity.
int64_t Records(uint64_t count, uint64_t recordSize, uint64_t head = 0)
{
    // Dividing the capacity instead of multiplying the count keeps a huge count from wrapping past
    // the check. The head is not counted against the capacity.
    if (count > kDriverDeliveryCapacity / recordSize)
        return -1;
    return static_cast<int64_t>(head + count * recordSize);
}

// Copies an RCV_DATA head and `count` records of `recordSize` bytes into one
// buffer, the records right behind the head, which points at them.
void CopyHeadAndRecords(std::vector<uint8_t>& out, const RCV_DATA* head, const void* records, size_t count,
                        size_t recordSize, size_t at)
{
    out.resize(at + sizeof(RCV_DATA) + count * recordSize);
    std::memcpy(out.data() + at, head, sizeof(RCV_DATA));
    if (count)
        std::memcpy(out.data() + at + sizeof(RCV_DATA), records, count * recordSize);
    // Until this rewrite the copied head still carries the driver's own records pointer, which may
    // be stale once the call returns.
    RCV_DATA copy;
    std::memcpy(&copy, out.data() + at, sizeof copy);
    copy.records = out.data() + at + sizeof(RCV_DATA);
    std::memcpy(out.data() + at, &copy, sizeof copy);
}

} // namespace

// The result steers FromCallback three ways: -1 refuses the delivery, 0 sends the block on without
// data, and a positive size is copied.
int64_t CDriverDelivery::DataBlockPayloadSize(const DriverDataBlock& block)
{
    switch (block.kind) {
    case DRIVER_DATA_REPORT:
        // The head is part of the payload here, so a count of 0 still yields sizeof(RCV_DATA) and
        // the head is carried over; a day block with count 0 yields 0 and loses its data pointer.
        return Records(block.count, sizeof(RCV_REPORT_STRUCTEx), sizeof(RCV_DATA));
    case DRIVER_DATA_TICKS:
        return Records(block.count, sizeof(DriverTickEntry), sizeof(RCV_DATA));
    case DRIVER_DATA_MIN1:
    case DRIVER_DATA_MIN5:
    case DRIVER_DATA_DAY:
        return Records(block.count, sizeof(SHisData));
    case DRIVER_DATA_BASE:
        return Records(block.count, 4);
    case DRIVER_DATA_EXRIGHTS_SEC:
        return Records(block.count, 20);
    case DRIVER_DATA_FINANCE:
    case DRIVER_DATA_EXRIGHTS:
        return -1; // no length travels with these
    case DRIVER_DATA_F10:
    case DRIVER_DATA_BLOCK:
    case DRIVER_DATA_MINELIST:
    case DRIVER_DATA_MINEDATA:
    case DRIVER_DATA_NEWSLIST:
    case DRIVER_DATA_NEWS:
        return block.byteLength > kDriverDeliveryCapacity ? int64_t{-1} : int64_t{block.byteLength};
    default:
        return 0; // ignored kinds: the block alone
    }
}

// Null data still makes a delivery, with an empty buffer that Data() reports as null; only a null
// result means refusal.
std::unique_ptr<CDriverDelivery> CDriverDelivery::FromCallback(uint32_t message, const void* data)
{
    std::unique_ptr<CDriverDelivery> d(new CDriverDelivery(false, message));
    if (!data)
        return d;
    switch (message) {
    case DRIVER_MSG_LOGIN: {
        // At most 49 bytes and a zero.
        const char* name = static_cast<const char*>(data);
        // strnlen stops at 49 bytes, so a name without a terminator is not read further; an empty
        // name still leaves one zero byte, and Data() stays non-null.
        const size_t n = strnlen(name, 49);
        d->m_bytes.assign(name, name + n);
        d->m_bytes.push_back(0);
        return d;
    }
    case DRIVER_MSG_LINK: {
        DriverLinkBlock link;
        std::memcpy(&link, data, sizeof link);
        link.words[sizeof link.words - 1] = 0; // the words end inside the block
        d->m_bytes.resize(sizeof link);
        std::memcpy(d->m_bytes.data(), &link, sizeof link);
        return d;
    }
    case DRIVER_MSG_NOTICE: {
        DriverNoticeBlock notice;
        std::memcpy(&notice, data, sizeof notice);
        if (notice.textLength > kDriverDeliveryCapacity)
            return nullptr;
        const size_t at = AlignUp(sizeof notice);
        // The zero fill and the extra byte end the text even when the driver's has no terminator:
        // 5 bytes of text take 6.
        d->m_bytes.assign(at + notice.textLength + 1, 0);
        if (notice.text && notice.textLength)
            std::memcpy(d->m_bytes.data() + at, notice.text, notice.textLength);
        notice.text = notice.text ? reinterpret_cast<char*>(d->m_bytes.data() + at) : nullptr;
        std::memcpy(d->m_bytes.data(), &notice, sizeof notice);
        return d;
    }
    case DRIVER_MSG_DATA: {
        DriverDataBlock block;
        std::memcpy(&block, data, sizeof block);
        const int64_t payload = DataBlockPayloadSize(block);
        if (payload < 0)
            return nullptr;
        const size_t at = AlignUp(sizeof block);
        // The driver's pointer is cleared rather than carried along, but count stays as it came,
        // so a reader has to test data first.
        if (!block.data || payload == 0) {
            block.data = nullptr;
            d->m_bytes.resize(sizeof block);
        } else if (block.kind == DRIVER_DATA_REPORT || block.kind == DRIVER_DATA_TICKS) {
            // The records follow the driver's head directly.
            const size_t recordSize =
                block.kind == DRIVER_DATA_REPORT ? sizeof(RCV_REPORT_STRUCTEx) : sizeof(DriverTickEntry);
            const auto* head = static_cast<const RCV_DATA*>(block.data);
            CopyHeadAndRecords(d->m_bytes, head, head + 1, block.count, recordSize, at);
            block.data = d->m_bytes.data() + at;
        } else {
            d->m_bytes.resize(at + static_cast<size_t>(payload));
            std::memcpy(d->m_bytes.data() + at, block.data, static_cast<size_t>(payload));
            block.data = d->m_bytes.data() + at;
        }
        std::memcpy(d->m_bytes.data(), &block, sizeof block);
        return d;
    }
    default:
        return d; // no data the host reads
    }
}

std::unique_ptr<CDriverDelivery> CDriverDelivery::FromWindowMessage(uint32_t wParam, const RCV_DATA* head)
{
    std::unique_ptr<CDriverDelivery> d(new CDriverDelivery(true, wParam));
    if (!head)
        return d;
    RCV_DATA h;
    std::memcpy(&h, head, sizeof h);
    size_t recordSize = 0;
    if (wParam == RCV_REPORT)
        recordSize = sizeof(RCV_REPORT_STRUCTEx);
    else if (wParam == RCV_FILEDATA && h.dataType == kRcvFileDataTicks)
        recordSize = sizeof(DriverTickEntry);
    if (recordSize == 0) {
        // Nothing behind the head is read for these: the head alone goes on.
        h.records = nullptr;
        d->m_bytes.resize(sizeof h);
        std::memcpy(d->m_bytes.data(), &h, sizeof h);
        return d;
    }
    if (Records(h.count, recordSize) < 0)
        return nullptr;
    // The fallback starts from the driver's head, not from the local h, because only the original
    // has records behind it.
    const void* records = h.records ? h.records : static_cast<const void*>(head + 1);
    CopyHeadAndRecords(d->m_bytes, &h, records, h.count, recordSize, 0);
    return d;
}
