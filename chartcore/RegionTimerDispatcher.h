#pragma once
// The timers of a view's regions: every region numbers its timers from its own
// ids, and the view has one timer space. The dispatcher gives each (region,
// id) pair a view timer id of its own from a range the view's own timers do
// not use, and tells which pair a view timer belongs to.

#include "platform/core/WinTypes.h"

#include <cstddef>
#include <map>
#include <utility>
#include <vector>

class CMessage;

class CRegionTimerDispatcher {
public:
    // View timer ids given to regions start here; a view's own ids stay below.
    static constexpr UINT_PTR kFirstViewId = 0x10000;

    struct Target {
        CMessage* region = nullptr;
        UINT_PTR id = 0;
    };

    // The view timer id of the pair: the one it already has, else a new one.
    UINT_PTR Add(CMessage* region, UINT_PTR id);
    // The view id the pair had (0 when none); the pair is forgotten.
    UINT_PTR Remove(CMessage* region, UINT_PTR id);
    // Every view id the region had; all are forgotten.
    std::vector<UINT_PTR> RemoveAll(CMessage* region);
    // The pair of a view timer id; a null region when the id is no region's.
    Target Find(UINT_PTR viewId) const;
    size_t Count() const { return m_byView.size(); }

private:
    std::map<UINT_PTR, Target> m_byView;
    std::map<std::pair<CMessage*, UINT_PTR>, UINT_PTR> m_byTarget;
    UINT_PTR m_next = kFirstViewId;
};
