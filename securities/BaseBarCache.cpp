/*
 * Looks up, measures and drops cached forms. Each method here locks the mutex, which is not
 * recursive, so none may be called on the same cache from the make callback of GetOrMake.
 */
#include "securities/BaseBarCache.h"

BarSnapshot CBaseBarCache::Find(uint32_t key) const
{
    std::lock_guard<std::mutex> guard(m_mutex);
    for (const auto& [k, form] : m_forms)
        if (k == key)
            return form;
    return nullptr;
}

BarSnapshot CBaseBarCache::Any() const
{
    std::lock_guard<std::mutex> guard(m_mutex);
    return m_forms.empty() ? nullptr : m_forms.front().second;
}

void CBaseBarCache::Clear()
{
    std::vector<std::pair<uint32_t, BarSnapshot>> dropped;
    {
        std::lock_guard<std::mutex> guard(m_mutex);
        dropped.swap(m_forms);
    }
    // The last references, if they are the last, are released outside the lock.
}

void CBaseBarCache::DropAdjusted()
{
    std::lock_guard<std::mutex> guard(m_mutex);
    std::erase_if(m_forms, [](const auto& form) { return form.first != 0; });
}

bool CBaseBarCache::IsEmpty() const
{
    std::lock_guard<std::mutex> guard(m_mutex);
    return m_forms.empty();
}

size_t CBaseBarCache::Bytes() const
{
    std::lock_guard<std::mutex> guard(m_mutex);
    size_t bytes = 0;
    // Counts reserved room too: a form with 600 bars and capacity 1000 counts as 1000. Dropped
    // forms that readers still hold are not included.
    for (const auto& [k, form] : m_forms)
        bytes += form->capacity() * sizeof(SHisData);
    return bytes;
}
