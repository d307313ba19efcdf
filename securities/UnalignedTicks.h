#pragma once

#include "securities/TickData.h"

#include <cstdint>
#include <cstring>

// Ticks lie in the realtime store's mapping, not necessarily aligned: they are
// read and changed through copies.
inline STickData ReadTick(const STickData* p)
{
    STickData t;
    std::memcpy(&t, p, sizeof t);
    return t;
}

inline void SetTickOuter(STickData* p, bool outer)
{
    uint32_t flags;
    std::memcpy(&flags, &p->flags, sizeof flags);
    flags = outer ? (flags | TICKFLAG_OUTER) : (flags & ~uint32_t(TICKFLAG_OUTER));
    std::memcpy(&p->flags, &flags, sizeof flags);
}
