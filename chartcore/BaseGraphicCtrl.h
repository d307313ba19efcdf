#pragma once
// The one factory that turns a window kind (1-42) into a freshly made region.
// The regions belong to many subsystems built on top of this one, so each
// registers the makers of its kinds at start-up; a kind whose region is not
// built yet gets the placeholder region, which says so on screen.

#include <cstdint>

class CBaseChartRegion;

// Makes the region of one kind; owner is the hosting logic view or parent
// region as a pointer value (0 for none), passed on unchanged.
using RegionMaker = CBaseChartRegion* (*)(uintptr_t owner);

class CBaseGraphicCtrl {
public:
    static constexpr uint16_t kLastKind = 42;

    CBaseGraphicCtrl() = default;
    virtual ~CBaseGraphicCtrl() = default;

    // Null for kinds 0 and above 42, kind 28, and a kind with neither a
    // maker nor a placeholder. Otherwise the new region, its kind stored and
    // Initialize called once after that; the caller owns it.
    static CBaseChartRegion* CreateRegion(uint16_t kind, uintptr_t owner);
};

// Registers (or, with null, removes) the maker of a kind; FALSE for a kind
// the factory never makes (0, 28, above 42).
bool RegisterRegionKind(uint16_t kind, RegionMaker maker);
bool IsRegionKindRegistered(uint16_t kind);
// The region given for a kind that has no maker yet (null: such kinds give null).
void SetPlaceholderRegionMaker(RegionMaker maker);
