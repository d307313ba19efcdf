/*
 * Saves, loads and copies block sets, and clears their pointers when blocks or securities go away.
 * Constructor and destructor enter and remove each group in one static set, which the two Forget
 * functions walk. Tree blocks are saved by name and looked up again on loading, so the block tree
 * must be filled before a group is read.
 */
#include "securities/BlkSetGroup.h"

#include "platform/core/Archive.h"
#include "securities/SecBlockManager.h"

#include <unordered_set>

QV_IMPLEMENT_DYNCREATE(CBlkSetGroup, CQVObject)

namespace {

const char kNoBlock[] = "N/A";

// Every live group; groups are made and destroyed on the GUI thread.
std::unordered_set<CBlkSetGroup*>& LiveGroups()
{
    static std::unordered_set<CBlkSetGroup*> groups;
    return groups;
}

} // namespace

CBlkSetGroup::CBlkSetGroup()
{
    LiveGroups().insert(this);
}

CBlkSetGroup::~CBlkSetGroup()
{
    LiveGroups().erase(this);
}

void CBlkSetGroup::Assign(const CBlkSetGroup* other)
{
    if (!other || other == this)
        return;
    m_arrRecords = other->m_arrRecords; // items copy their blocks with CopyFrom
}

void CBlkSetGroup::Serialize(CArchive& ar)
{
    Serialize(ar, nullptr);
}

void CBlkSetGroup::Serialize(CArchive& ar, CSecBlockManager* manager)
{
    if (ar.IsStoring()) {
        ar << kMarker << static_cast<uint32_t>(m_arrRecords.size());
        for (const SBlockSetRecord& r : m_arrRecords) {
            ar << (r.block ? r.block->m_strName : std::string(kNoBlock));
            ar << r.value << static_cast<uint32_t>(r.items.size());
            for (const SBlockSetItem& item : r.items) {
                // The order w2, w3, w1, w4 is part of the stored format and must match the reading
                // loop below.
                ar << item.w2 << item.w3 << item.w1 << item.w4;
                ar << item.block.m_strName << item.block.m_wFlags
                   << static_cast<uint32_t>(item.block.Children().size());
            }
        }
        return;
    }

    // Clearing comes before the marker check, so a wrong marker leaves an empty group and not the
    // old records.
    m_arrRecords.clear();
    uint32_t marker = 0;
    ar >> marker;
    if (marker != kMarker)
        return;
    if (!manager)
        manager = CSecBlockManager::GetGlobal();
    uint32_t count = 0;
    ar >> count;
    for (uint32_t i = 0; i < count; ++i) {
        SBlockSetRecord record;
        const std::string name = ar.ReadString();
        if (name != kNoBlock && manager)
            record.block = manager->FindBlock(name);
        uint32_t items = 0;
        ar >> record.value >> items;
        for (uint32_t j = 0; j < items; ++j) {
            SBlockSetItem item;
            ar >> item.w2 >> item.w3 >> item.w1 >> item.w4;
            item.block.m_strName = ar.ReadString();
            ar >> item.block.m_wFlags;
            uint32_t children = 0;
            // The count is read only to move past it; without this the next item would start four
            // bytes too early.
            ar >> children;
            record.items.push_back(std::move(item));
        }
        m_arrRecords.push_back(std::move(record));
    }
}

// A record that refers to the block stays, with its items and value; only its pointer becomes
// null, and the next save writes "N/A" for it. The block is also taken out of the children of the
// item copies.
void CBlkSetGroup::ForgetBlockEverywhere(const CSecBlock* block)
{
    for (CBlkSetGroup* g : LiveGroups())
        for (SBlockSetRecord& r : g->m_arrRecords) {
            if (r.block == block)
                r.block = nullptr;
            for (SBlockSetItem& item : r.items)
                item.block.ForgetChild(block);
        }
}

// Only the item copies are handled here; the tree blocks that records point to are not touched.
void CBlkSetGroup::ForgetSecurityEverywhere(const CSecurities* security)
{
    for (CBlkSetGroup* g : LiveGroups())
        for (SBlockSetRecord& r : g->m_arrRecords)
            for (SBlockSetItem& item : r.items)
                item.block.ForgetSecurity(security);
}
