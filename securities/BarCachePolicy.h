#pragma once
// How much memory the securities' base bar caches may hold, by the memory
// mode setting (2, "内存使用模式"): 0 "最小模式" and 1 "正常模式" keep a budget
// and drop the caches used least recently once it is exceeded; 2 "最大模式"
// keeps every cache (a cache is then freed only when its data is reloaded).
//
// A dropped cache is simply read again on its next load. Readers hold
// snapshots of the forms they read, which outlive the drop; the trim runs on
// the GUI thread and takes each market's lock exclusively.

#include "foundation/profile/SettingIds.h"

#include <cstddef>
#include <cstdint>

class CSecurities;
class CSecuritiesList;

// Bytes of bars the caches may hold in a memory mode;
// SIZE_MAX for the mode that keeps everything.
size_t GetBarCacheBudget(int memoryMode);

// Records that a security's caches were just used (called by every base load).
void NoteBarCacheUse(const CSecurities& security);

struct SBarCacheTrimResult {
    size_t bytesBefore = 0;
    size_t bytesAfter = 0;
    int cachesDropped = 0;
};

// Drops least recently used caches, none used within minIdleMs, until the
// caches fit the budget of the memory mode (the setting when memoryMode < 0).
SBarCacheTrimResult TrimBarCaches(CSecuritiesList& list, int memoryMode = -1, uint64_t minIdleMs = 120000);
// The same with a budget in bytes.
SBarCacheTrimResult TrimBarCachesTo(CSecuritiesList& list, size_t budget, uint64_t minIdleMs);
