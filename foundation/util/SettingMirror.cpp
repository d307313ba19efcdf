#include "foundation/util/SettingMirror.h"

#include <atomic>

namespace {

std::atomic<double> g_mirror[kSettingMirrorSize];
static_assert(std::atomic<double>::is_always_lock_free, "mirror reads must not lock");

bool InRange(int id) { return id >= 0 && id < kSettingMirrorSize; }

} // namespace

float GetMirrorSetting(int id)
{
    return static_cast<float>(GetMirrorSettingExact(id));
}

double GetMirrorSettingExact(int id)
{
    return InRange(id) ? g_mirror[id].load(std::memory_order_relaxed) : 0.0;
}

void SetMirrorSetting(int id, double value)
{
    if (InRange(id))
        g_mirror[id].store(value, std::memory_order_relaxed);
}

void ClearMirrorSettings()
{
    for (auto& v : g_mirror)
        v.store(0.0, std::memory_order_relaxed);
}
