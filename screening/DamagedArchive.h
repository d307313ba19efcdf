#pragma once

#include "platform/core/Archive.h"
#include "platform/core/Exceptions.h"

// A stored pattern that cannot be what it says: the archive is damaged.
[[noreturn]] inline void Damaged(const CArchive& ar)
{
    throw CArchiveException(CArchiveException::badIndex, ar.FileName());
}
