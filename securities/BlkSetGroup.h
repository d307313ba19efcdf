#pragma once
// A persistent list of block sets kept by a window in its layout (the dynamic
// quote board and its layout record). Each set refers to one block of the
// block tree and carries its own items, each a private copy of a block with
// four 16-bit values whose meaning is the owner's.
//
// The referenced tree blocks are not owned. Every live group is known to the
// block tree, so deleting a block clears the records that refer to it, and
// destroying a security takes it out of the item copies: no group keeps a
// pointer to an object that is gone.

#include "foundation/objmodel/QVObject.h"
#include "securities/SecBlock.h"

#include <cstdint>
#include <vector>

class CArchive;
class CSecBlockManager;

struct SBlockSetItem {
    uint16_t w1 = 0, w2 = 0, w3 = 0, w4 = 0;
    CSecBlock block; // the item's own copy; the archive keeps its name and kind flags
};

struct SBlockSetRecord {
    std::vector<SBlockSetItem> items;
    CSecBlock* block = nullptr; // a block of the tree, or none; not owned
    uint32_t value = 0;
};

class CBlkSetGroup : public CQVObject {
    QV_DECLARE_DYNCREATE(CBlkSetGroup)
public:
    static constexpr uint32_t kMarker = 0x0000FFFF;

    CBlkSetGroup();
    ~CBlkSetGroup() override;
    CBlkSetGroup(const CBlkSetGroup&) = delete;
    CBlkSetGroup& operator=(const CBlkSetGroup&) = delete;

    // Nothing for none; otherwise the records become copies of other's (same
    // block pointers and values, full copies of the item blocks).
    void Assign(const CBlkSetGroup* other);
    // u32 marker 0xFFFF, u32 record count; per record the block's name ("N/A"
    // for none), u32 value, u32 item count; per item w2, w3, w1, w4 (u16), the
    // item block's name, u16 kind flags, u32 child count (not used when read).
    // Reading resolves record blocks by name in the block tree (the given
    // manager, else the global one); a wrong marker leaves the group empty.
    void Serialize(CArchive& ar) override;
    void Serialize(CArchive& ar, CSecBlockManager* manager);

    std::vector<SBlockSetRecord>& Records() { return m_arrRecords; }
    const std::vector<SBlockSetRecord>& Records() const { return m_arrRecords; }

    // Called by the block tree before it destroys a block or a security is destroyed.
    static void ForgetBlockEverywhere(const CSecBlock* block);
    static void ForgetSecurityEverywhere(const CSecurities* security);

private:
    std::vector<SBlockSetRecord> m_arrRecords;
};
