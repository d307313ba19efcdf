#pragma once
// The bars of one base cycle (1-minute, 5-minute or day) that a security keeps
// in memory, in each form readers asked for: as stored (key 0) and
// forward-adjusted by one set of ex-rights flags (the flags are the key).
//
// A form is built once, under the cache's mutex, and never changed after it
// is published. A reader gets a shared pointer to it (BarSnapshot) and may
// read it on any thread for as long as it holds that pointer: reloading,
// invalidating or trimming the cache only drops the cache's own reference.
// So readers asking for different adjustments at the same time never see each
// other's bars, and a snapshot is never torn.

#include "foundation/util/HisData.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

using BarSnapshot = std::shared_ptr<const std::vector<SHisData>>;

class CBaseBarCache {
public:
    // The form of key; when there is none, make(stored) builds it while the
    // cache's mutex is held, so a form is built once however many readers
    // ask. stored is the cached form of key 0, or null. A null result of
    // make() is returned and not kept.
    template <class Make>
    BarSnapshot GetOrMake(uint32_t key, Make&& make)
    {
        std::lock_guard<std::mutex> guard(m_mutex);
        BarSnapshot stored;
        for (const auto& [k, form] : m_forms) {
            if (k == key)
                return form;
            if (k == 0)
                stored = form;
        }
        BarSnapshot made = make(stored);
        if (made)
            m_forms.emplace_back(key, made);
        return made;
    }
    // The form of key; null when it is not cached.
    BarSnapshot Find(uint32_t key) const;
    // Any cached form (every form holds the same bar times); null when empty.
    BarSnapshot Any() const;
    // Drops every form (the stored bars changed, or the memory is wanted).
    void Clear();
    // Drops the adjusted forms and keeps the stored one (the ex-rights events changed).
    void DropAdjusted();
    bool IsEmpty() const;
    // Bytes the cached forms hold.
    size_t Bytes() const;

private:
    mutable std::mutex m_mutex;
    std::vector<std::pair<uint32_t, BarSnapshot>> m_forms;
};
