/*
 * Keeps each registered timer in two maps, one from the (region, id) pair to its view timer id and
 * one back. Add writes both and the removals erase from both, so Find answers for a timer message
 * only while its pair is registered. No window timer is started or stopped here; the removals hand
 * back the view ids for the caller to act on.
 */
#include "chartcore/RegionTimerDispatcher.h"

UINT_PTR CRegionTimerDispatcher::Add(CMessage* region, UINT_PTR id)
{
    const auto key = std::make_pair(region, id);
    if (auto it = m_byTarget.find(key); it != m_byTarget.end())
        return it->second;
    // Ids are not given again soon after they are freed, so a timer message
    // already queued for a stopped timer finds nobody rather than a newcomer.
    while (m_byView.count(m_next) || m_next < kFirstViewId)
        m_next = m_next < kFirstViewId ? kFirstViewId : m_next + 1;
    // The first pair gets 65536 and the next 65537; the first, removed and added again, gets
    // 65538.
    const UINT_PTR viewId = m_next++;
    m_byView[viewId] = {region, id};
    m_byTarget[key] = viewId;
    return viewId;
}

UINT_PTR CRegionTimerDispatcher::Remove(CMessage* region, UINT_PTR id)
{
    auto it = m_byTarget.find(std::make_pair(region, id));
    if (it == m_byTarget.end())
        return 0;
    const UINT_PTR viewId = it->second;
    m_byView.erase(viewId);
    m_byTarget.erase(it);
    return viewId;
}

std::vector<UINT_PTR> CRegionTimerDispatcher::RemoveAll(CMessage* region)
{
    std::vector<UINT_PTR> ids;
    for (auto it = m_byTarget.begin(); it != m_byTarget.end();) {
        if (it->first.first == region) {
            ids.push_back(it->second);
            m_byView.erase(it->second);
            it = m_byTarget.erase(it);
        } else {
            ++it;
        }
    }
    return ids;
}

CRegionTimerDispatcher::Target CRegionTimerDispatcher::Find(UINT_PTR viewId) const
{
    auto it = m_byView.find(viewId);
    return it == m_byView.end() ? Target{} : it->second;
}
