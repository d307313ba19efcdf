#pragma once
// What regions and logic views need of the child window that holds a
// window's regions: the ordered list it owns, its kind and security, and the
// removal of a region that refused to be created.

#include <cstdint>
#include <vector>

class CBaseChartRegion;
class CBaseLogicView;
class CSecurities;

class IRegionChildWindow {
public:
    virtual ~IRegionChildWindow() = default;
    // The window's regions in paint order; owned by the child window.
    virtual std::vector<CBaseChartRegion*>& GetRegions() = 0;
    // The child window kind (2 is a chart window).
    virtual uint16_t GetChildWindowKind() const = 0;
    // The security the window shows; null for none.
    virtual CSecurities* GetSecurity() const = 0;
    // The logic view that now routes the window's messages (null when it goes).
    virtual void SetLogicView(CBaseLogicView* view) = 0;
    // Reloads the window's data (activation).
    virtual void Refresh() = 0;
    // Takes the region out of the list and deletes it (a refused region).
    virtual void DeleteRegion(CBaseChartRegion* region) = 0;
};
