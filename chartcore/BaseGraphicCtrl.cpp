/*
 * Makes regions from a table of maker functions indexed by kind, with one placeholder maker for
 * empty slots. Registration and creation both check the kind with makesRegions first, so no kind
 * outside the table is used as an index.
 */
#include "chartcore/BaseGraphicCtrl.h"

#include "chartcore/BaseChartRegion.h"

#include <array>
#include <atomic>
#include <new>

namespace {

constexpr uint16_t kNoRegionKind = 28; // has a layout item but no region

// A static inside the function is ready at its first use, even when a kind is registered during
// another file's static initialisation.
std::array<std::atomic<RegionMaker>, CBaseGraphicCtrl::kLastKind + 1>& makers()
{
    static std::array<std::atomic<RegionMaker>, CBaseGraphicCtrl::kLastKind + 1> table{};
    return table;
}

std::atomic<RegionMaker>& placeholder()
{
    static std::atomic<RegionMaker> maker{nullptr};
    return maker;
}

bool makesRegions(uint16_t kind) { return kind >= 1 && kind <= CBaseGraphicCtrl::kLastKind && kind != kNoRegionKind; }

} // namespace

bool RegisterRegionKind(uint16_t kind, RegionMaker maker)
{
    if (!makesRegions(kind))
        return false;
    makers()[kind].store(maker);
    return true;
}

bool IsRegionKindRegistered(uint16_t kind) { return makesRegions(kind) && makers()[kind].load() != nullptr; }

void SetPlaceholderRegionMaker(RegionMaker maker) { placeholder().store(maker); }

CBaseChartRegion* CBaseGraphicCtrl::CreateRegion(uint16_t kind, uintptr_t owner)
{
    if (!makesRegions(kind))
        return nullptr;
    RegionMaker maker = makers()[kind].load();
    if (!maker)
        maker = placeholder().load();
    if (!maker)
        return nullptr;
    CBaseChartRegion* region = nullptr;
    try {
        region = maker(owner);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
    if (!region)
        return nullptr;
    // Stored after the constructors, which set a kind of their own, and before Initialize, so that
    // an override can read it.
    region->m_wRegionKind = kind;
    region->Initialize();
    return region;
}
