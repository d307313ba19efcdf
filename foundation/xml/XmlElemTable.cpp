#include "foundation/xml/XmlElemTable.h"

#include <algorithm>

void XmlElemTable::Restart(uint32_t minSize)
{
    GrowTo(std::max<uint32_t>(minSize, 1));
    (*this)[0] = XmlElemRecord{};
    next_ = 1;
}

uint32_t XmlElemTable::Allocate()
{
    if (next_ >= size_) {
        // Grow by half of what is in use, but fill a partly filled last block
        // before starting another, and never begin more than one new block.
        uint64_t want = uint64_t(next_) * 3 / 2;
        uint64_t cap = (size_ % kBlockSize) ? (uint64_t(size_) / kBlockSize + 1) * kBlockSize
                                            : uint64_t(size_) + kBlockSize;
        want = std::min(want, cap);
        want = std::max<uint64_t>(want, uint64_t(next_) + 1);
        GrowTo(uint32_t(want));
    }
    uint32_t i = next_++;
    (*this)[i] = XmlElemRecord{};
    return i;
}

void XmlElemTable::GrowTo(uint32_t newSize)
{
    while (size_ < newSize) {
        uint32_t block = size_ >> kBlockBits;
        uint32_t have = size_ & (kBlockSize - 1);
        uint32_t count = std::min<uint64_t>(kBlockSize, uint64_t(newSize) - (uint64_t(block) << kBlockBits));
        std::unique_ptr<XmlElemRecord[]> fresh(new XmlElemRecord[count]());
        if (have) {
            // The partly filled last block is reallocated larger; full blocks never move.
            std::copy(blocks_[block].get(), blocks_[block].get() + have, fresh.get());
            blocks_[block] = std::move(fresh);
        } else {
            if (blocks_.capacity() <= block)
                blocks_.reserve(2 * size_t(block) + 4);
            blocks_.push_back(std::move(fresh));
        }
        size_ = (block << kBlockBits) + count;
    }
}
