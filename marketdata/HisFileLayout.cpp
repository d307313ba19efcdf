/*
 * Turns the header of a block file into its 24 bytes and back, and builds the starting bytes of a
 * new file. A preset fills in the sizes first, and NewBlockFileBytes then lays out header and
 * entry table from them. Encode and Decode must keep the same offsets, or existing files are
 * misread.
 */
#include "marketdata/HisFileLayout.h"

#include <cstring>

void SHisFileHeader::Encode(unsigned char out[kHisHeaderSize]) const
{
    PutU16(out + 0, uint16_t(fileType));
    PutU16(out + 2, version);
    PutU16(out + 4, slotsPerEntry);
    PutU16(out + 6, recordsPerBlock);
    PutU16(out + 8, entryCount);
    PutU16(out + kHisEntriesInUseOffset, entriesInUse);
    PutU16(out + 12, entrySize);
    PutU16(out + 14, recordSize);
    PutU32(out + 16, dataOffset);
    PutU32(out + 20, blocksAllocated);
}

void SHisFileHeader::Decode(const unsigned char in[kHisHeaderSize])
{
    fileType = int16_t(GetU16(in + 0));
    version = GetU16(in + 2);
    slotsPerEntry = GetU16(in + 4);
    recordsPerBlock = GetU16(in + 6);
    entryCount = GetU16(in + 8);
    entriesInUse = GetU16(in + kHisEntriesInUseOffset);
    entrySize = GetU16(in + 12);
    recordSize = GetU16(in + 14);
    dataOffset = GetU32(in + 16);
    blocksAllocated = GetU32(in + 20);
}

SHisFileHeader MakeHisFilePreset(uint16_t dataKind)
{
    SHisFileHeader h;
    h.fileType = int16_t(-int(dataKind));
    h.recordSize = dataKind == 10 ? 80 : 28;
    // 24 + 4096 * 94 = 385048: block 0 starts right behind the table.
    h.dataOffset = uint32_t(h.TableEnd());
    return h;
}

SHisFileHeader MakeRealFilePreset()
{
    SHisFileHeader h;
    h.fileType = -4;
    h.slotsPerEntry = 6;
    h.entrySize = 250;
    h.recordSize = 68;
    // Taken after entrySize is set: 24 + 4096 * 250 = 1024024, while the default 94 would put
    // block 0 inside the table.
    h.dataOffset = uint32_t(h.TableEnd());
    return h;
}

std::string NewBlockFileBytes(const SHisFileHeader& header)
{
    std::string bytes(size_t(header.TableEnd()), '\0');
    auto* p = reinterpret_cast<unsigned char*>(bytes.data());
    header.Encode(p);
    // Zeroed slots would not do, since 0 is a valid block number.
    for (uint32_t i = 0; i < header.entryCount; ++i) {
        unsigned char* e = p + header.EntryOffset(i);
        for (uint32_t s = 0; s < header.slotsPerEntry; ++s)
            PutU16(e + kEntryTableOffset + 2 * s, kNoBlock);
    }
    return bytes;
}

void EncodeEntryCode(const std::string& code, unsigned char out[kHisCodeBytes])
{
    std::memset(out, 0, kHisCodeBytes);
    std::memcpy(out, code.data(), code.size() < size_t(kHisCodeBytes) ? code.size() : size_t(kHisCodeBytes));
}

std::string DecodeEntryCode(const unsigned char in[kHisCodeBytes])
{
    size_t n = 0;
    // The length bound ends a full 10-character code, which has no zero behind it.
    while (n < size_t(kHisCodeBytes) && in[n])
        ++n;
    return std::string(reinterpret_cast<const char*>(in), n);
}
