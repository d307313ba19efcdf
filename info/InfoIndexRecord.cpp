#include "info/InfoIndexRecord.h"

#include <cstring>

bool SInfoIndexRecord::CheckTextRange(uint64_t fileLength) const
{
    const uint64_t offset = Offset();
    const uint64_t length = Length();
    return length <= kInfoItemTextCapacity && offset <= fileLength && length <= fileLength - offset;
}

SInfoIndexRecord SInfoIndexRecord::FromBytes(const uint8_t* record)
{
    SInfoIndexRecord r;
    std::memcpy(r.bytes.data(), record, kInfoIndexRecordSize);
    return r;
}

uint32_t SInfoIndexRecord::Word(size_t at) const
{
    return uint32_t(bytes[at]) | uint32_t(bytes[at + 1]) << 8 | uint32_t(bytes[at + 2]) << 16 |
           uint32_t(bytes[at + 3]) << 24;
}

std::string SInfoIndexRecord::Field(size_t at, size_t size) const
{
    const char* p = reinterpret_cast<const char*>(bytes.data() + at);
    return std::string(p, strnlen(p, size));
}
