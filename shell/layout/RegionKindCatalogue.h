#pragma once
// The window kinds a user can add to a chart window or a panel, in menu
// order, with their short titles and descriptions.

#include <cstdint>

struct SRegionKindEntry {
    uint32_t kind;
    const char* shortTitle;
    const char* description;
};

constexpr int kRegionKindCatalogueCount = 31;
extern const SRegionKindEntry RegionKindCatalogue[kRegionKindCatalogueCount];

// 1 for the kinds after which a menu of the catalogue shows a separator (3, 11, 17, 25, 36).
int IsRegionMenuGroupEnd(uint32_t kind);
