#include "marketdata/HisEntryBatchRead.h"

#include "marketdata/HisBlockFile.h"

#include <algorithm>
#include <climits>
#include <sys/uio.h>
#include <vector>

namespace {

// A run of one entry's records inside one block, and where it goes.
struct SPiece {
    uint64_t at;
    size_t bytes;
    unsigned char* to;
    bool viewed; // of an entry short enough to copy from the file's view
};

// An unused stretch this short between two pieces is read with them (into
// a scratch buffer): copying it costs less than another system call. Longer
// ones, such as the unused rest of a short history's only block, are skipped.
constexpr uint64_t kMergeGapBytes = 8 << 10;
// A read covers at most this much of the file (a piece longer than that is
// read alone).
constexpr uint64_t kSpanBytes = 1 << 20;

} // namespace

void ReadEntriesBlocks(const CHisBlockFile& file, const SHisFileHeader& header, std::span<SEntryBatchItem> items,
                       unsigned char* room)
{
    static thread_local std::vector<SPiece> pieces;
    static thread_local std::vector<iovec> parts;
    static thread_local std::vector<unsigned char> gap(kMergeGapBytes);
    pieces.clear();
    const uint64_t length = file.GetLength();
    const int rpb = header.recordsPerBlock;
    const size_t rs = header.recordSize;
    size_t first = 0;
    for (SEntryBatchItem& item : items) {
        item.first = first;
        item.got = 0;
        if (!item.table || item.total <= 0 || rpb == 0 || rs == 0)
            continue;
        const int total = int(std::min<uint32_t>(uint32_t(item.total), header.EntryCapacity()));
        const std::vector<uint16_t>& blocks = item.table->blocks;
        // An entry is copied from the view as its read alone would be.
        const bool viewed = size_t(total) * rs <= CHisBlockFile::kLongestViewRead;
        int pos = 0;
        for (size_t slot = 0; slot < blocks.size() && pos < total; ++slot) {
            const uint16_t block = blocks[slot];
            // A block number past the allocation counter names no block of this entry.
            if (block == kNoBlock || block >= header.blocksAllocated)
                break;
            const int take = std::min(rpb, total - pos);
            const uint64_t at = header.BlockOffset(block);
            // The file may end inside the block: the records it holds whole are read, none after them.
            int whole = take;
            if (at + uint64_t(take) * rs > length)
                whole = at < length ? int((length - at) / rs) : 0;
            if (whole > 0)
                pieces.push_back({at, size_t(whole) * rs, room + (first + size_t(pos)) * rs, viewed});
            pos += whole;
            if (whole < take)
                break;
        }
        item.got = pos;
        first += size_t(pos);
    }

    // The pieces the file's view holds are copied from it; the others go to the kernel.
    std::erase_if(pieces, [&](const SPiece& p) { return p.viewed && file.ReadAtFromView(p.at, p.to, p.bytes); });
    std::sort(pieces.begin(), pieces.end(), [](const SPiece& a, const SPiece& b) { return a.at < b.at; });
    // The spans' parts are kept by index while parts grows, then pointed at.
    static thread_local std::vector<size_t> spanFirst;
    static thread_local std::vector<CHisBlockFile::SReadSpan> spans;
    parts.clear();
    spans.clear();
    spanFirst.clear();
    for (size_t i = 0; i < pieces.size();) {
        const size_t firstPart = parts.size();
        const uint64_t spanAt = pieces[i].at;
        uint64_t end = spanAt;
        for (; i < pieces.size(); ++i) {
            const SPiece& p = pieces[i];
            const size_t inSpan = parts.size() - firstPart;
            if (inSpan > 0 && (p.at < end || p.at - end > kMergeGapBytes || p.at + p.bytes - spanAt > kSpanBytes ||
                               inSpan + 2 > size_t(IOV_MAX)))
                break;
            if (p.at > end)
                parts.push_back({gap.data(), size_t(p.at - end)});
            parts.push_back({p.to, p.bytes});
            end = p.at + p.bytes;
        }
        spans.push_back({spanAt, nullptr, int(parts.size() - firstPart)});
        spanFirst.push_back(firstPart);
    }
    // All the spans at once: the ring takes their reads in one call.
    for (size_t k = 0; k < spans.size(); ++k)
        spans[k].parts = parts.data() + spanFirst[k];
    file.ReadSpans(spans);
}
