/*
 * Builds the region menu from the kind catalogue and turns a chosen command back into its kind.
 * Ids follow the catalogue position, not the place in the menu, so left-out main-area kinds leave
 * gaps in the ids and RegionMenuKind can index the catalogue directly.
 */
#include "panels/RegionMenuEntries.h"

#include "chartcore/BaseChartRegion.h"
#include "shell/layout/RegionKindCatalogue.h"

#include <algorithm>

std::vector<SRegionMenuEntry> RegionMenuEntries(const std::vector<uint16_t>& heldKinds)
{
    std::vector<SRegionMenuEntry> entries;
    for (int i = 0; i < kRegionKindCatalogueCount; ++i) {
        const SRegionKindEntry& e = RegionKindCatalogue[i];
        const auto kind = static_cast<uint16_t>(e.kind);
        if (IsMainAreaRegionKind(kind))
            continue;
        SRegionMenuEntry entry;
        entry.id = kRegionMenuFirstId + static_cast<unsigned>(i);
        entry.kind = kind;
        entry.text = e.description;
        entry.checked = std::find(heldKinds.begin(), heldKinds.end(), kind) != heldKinds.end();
        const int shown = static_cast<int>(entries.size());
        // Counts the entries shown so far, not catalogue rows: entries 0 to 16 fill the first
        // column and entry 17 starts the second.
        entry.columnBreak = shown > 0 && shown % kRegionMenuColumnLength == 0;
        // Only these group ends are ever shown: the others are main-area kinds.
        entry.separatorAfter = kind == 11 || kind == 17 || kind == 36;
        entries.push_back(std::move(entry));
    }
    // The vector K-line has no catalogue row: it comes last, after the catalogue's ids.
    SRegionMenuEntry vector;
    vector.id = kRegionMenuVectorCandleId;
    vector.kind = kRegionMenuVectorCandleKind;
    vector.text = "矢量K线";
    vector.checked = std::find(heldKinds.begin(), heldKinds.end(), vector.kind) != heldKinds.end();
    vector.columnBreak = !entries.empty() && entries.size() % kRegionMenuColumnLength == 0;
    entries.push_back(std::move(vector));
    return entries;
}

// Stops the build when the catalogue no longer has 31 rows, since the vector K-line's fixed id
// would then collide with a row's id or leave a gap.
static_assert(kRegionMenuVectorCandleId == kRegionMenuFirstId + kRegionKindCatalogueCount);

uint16_t RegionMenuKind(unsigned id)
{
    if (id == kRegionMenuVectorCandleId)
        return kRegionMenuVectorCandleKind;
    // The lower bound also keeps the unsigned subtraction below from wrapping round.
    if (id < kRegionMenuFirstId || id >= kRegionMenuFirstId + kRegionKindCatalogueCount)
        return 0;
    const auto kind = static_cast<uint16_t>(RegionKindCatalogue[id - kRegionMenuFirstId].kind);
    // A main-area kind has an id within the range but no menu entry, so its id counts as unknown.
    return IsMainAreaRegionKind(kind) ? 0 : kind;
}

std::string StatisticsClassLabel(const std::string& name)
{
    if (name == "创业板")
        return "创业";
    if (name == "中小企业")
        return "中小";
    return name;
}
