/*
 * Keeps numeric settings in arrays of atomics that any thread can read without a lock. Each id has
 * a current value, a mark for a change that must not be saved, and the value that change replaced.
 * An ordinary write clears the mark and may call the notice; a volatile write sets the mark and
 * calls nobody. Saving picks between the two values by the mark.
 */
#include "foundation/util/SettingMirror.h"

#include <atomic>

namespace {

std::atomic<double> g_mirror[kSettingMirrorSize];
// Entries changed for the running program only, with the value they replaced.
std::atomic<bool> g_volatile[kSettingMirrorSize];
// Holds a meaningful value only while the mark in g_volatile is set.
std::atomic<double> g_stored[kSettingMirrorSize];
std::atomic<void (*)()> g_notice{nullptr};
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
    if (!InRange(id))
        return;
    const bool wasVolatile = g_volatile[id].exchange(false, std::memory_order_relaxed);
    const double before = g_mirror[id].exchange(value, std::memory_order_relaxed);
    // A lifted mark counts as a change even when the value is equal: with 1 saved and 2 set as
    // volatile, an ordinary write of 2 changes what is saved from 1 to 2.
    if (before != value || wasVolatile) // what the settings store changed
        if (void (*notice)() = g_notice.load())
            notice();
}

void SetMirrorChangeNotice(void (*notice)())
{
    g_notice.store(notice);
}

void SetVolatileMirrorSetting(int id, double value)
{
    if (!InRange(id))
        return;
    // The first volatile change keeps the value the settings hold; later ones keep it still.
    if (!g_volatile[id].exchange(true, std::memory_order_relaxed))
        g_stored[id].store(g_mirror[id].load(std::memory_order_relaxed), std::memory_order_relaxed);
    g_mirror[id].store(value, std::memory_order_relaxed);
}

double GetMirrorSettingToStore(int id)
{
    if (!InRange(id))
        return 0.0;
    return g_volatile[id].load(std::memory_order_relaxed) ? g_stored[id].load(std::memory_order_relaxed)
                                                          : g_mirror[id].load(std::memory_order_relaxed);
}

void ClearMirrorSettings()
{
    // g_stored needs no reset, since it is not read while the marks are false.
    for (auto& v : g_mirror)
        v.store(0.0, std::memory_order_relaxed);
    for (auto& v : g_volatile)
        v.store(false, std::memory_order_relaxed);
}
