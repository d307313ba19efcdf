#pragma once
// Asks the processor for every cache line of a range ahead of its use, for
// writing, by address alone: nothing in the range is read here, so no load
// is waited for. A range past what is mapped faults on nothing.

#include <cstdint>

inline void PrefetchLines(const void* from, const void* end)
{
    constexpr uintptr_t kLine = 64;
    for (uintptr_t at = uintptr_t(from) & ~(kLine - 1); at < uintptr_t(end); at += kLine)
        __builtin_prefetch(reinterpret_cast<const void*>(at), 1);
}
