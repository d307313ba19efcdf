#pragma once
// The element table of an XML document: one record per element, pointing into
// the document text by byte offsets. Records live in blocks of 65,536 that never
// move once full, so an index stays valid while the table grows.

#include <cstdint>
#include <memory>
#include <vector>

struct XmlElemRecord {
    enum : uint32_t {
        FirstChild = 1, // first child of its parent
        NotEnded = 2,   // a start tag that no end tag closed: the element is only its start tag
        Deleted = 4,    // removed; the record stays unused until the next parse
        IllFormed = 8,  // on record 0 only: the document is not well-formed
    };

    uint32_t start = 0;          // offset of the element's '<'
    uint32_t length = 0;         // '<' to the end of the end tag (or of the start tag)
    uint32_t startTagLength = 0; // kept apart from the end-tag length, so no tag length is capped
    uint32_t endTagLength = 0;   // 0 for <a/> and for a start tag left without end tag
    uint32_t flags = 0;
    uint32_t parent = 0;
    uint32_t child = 0; // first child
    uint32_t next = 0;  // 0 on the last child
    uint32_t prev = 0;  // on a first child: its parent's last child, so appending needs no walk

    uint32_t ContentStart() const { return start + startTagLength; }
    uint32_t ContentEnd() const { return start + length - endTagLength; }
    bool IsEmptyElement() const { return endTagLength == 0 && !(flags & NotEnded); }
};

class XmlElemTable {
public:
    static constexpr uint32_t kBlockBits = 16;
    static constexpr uint32_t kBlockSize = 1u << kBlockBits;

    XmlElemRecord& operator[](uint32_t i) { return blocks_[i >> kBlockBits][i & (kBlockSize - 1)]; }
    const XmlElemRecord& operator[](uint32_t i) const { return blocks_[i >> kBlockBits][i & (kBlockSize - 1)]; }

    // Number of records the table holds room for.
    uint32_t Size() const { return size_; }
    // Next free index; records below it have been handed out since the last Restart.
    uint32_t Used() const { return next_; }

    // Starts a new parse: at least minSize records (the table never shrinks),
    // record 0 cleared, the next free index 1.
    void Restart(uint32_t minSize);
    // Hands out the next record, cleared. Growing may move the records of a
    // partly filled last block, so references taken before this call are stale.
    uint32_t Allocate();

private:
    void GrowTo(uint32_t newSize);

    std::vector<std::unique_ptr<XmlElemRecord[]>> blocks_;
    uint32_t size_ = 0;
    uint32_t next_ = 0;
};
