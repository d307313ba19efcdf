#pragma once
// The block-indexed layout shared by the history files (Day.Dat, Min5.Dat,
// Min1.Dat, Extdata.dat), the realtime file report.dat and the estimate file:
// a 24-byte header, a fixed table of index entries (code, record count, block
// numbers), then data blocks of records-per-block records each. Everything is
// little-endian and read and written field by field.

#include <cstddef>
#include <cstdint>
#include <string>

constexpr uint16_t kHisFileVersion = 0x0101;
constexpr uint16_t kNoBlock = 0xFFFF;       // an unused block slot
constexpr uint32_t kMaxBlockNumber = 0xFFFF; // the block counter stops here
constexpr uint32_t kHisHeaderSize = 24;
constexpr int kHisCodeBytes = 10;
constexpr uint32_t kEntryTableOffset = 14; // block numbers inside an entry
// Where the header keeps entriesInUse, which a store adding a code rewrites alone.
constexpr uint32_t kHisEntriesInUseOffset = 10;
constexpr uint32_t kMinRecordTime = 86400; // earlier times are not valid record times
// Index entries of every file of a market (history files and report.dat):
// the most securities one market's files hold.
constexpr uint16_t kMarketFileEntries = 4096;

struct SHisFileHeader {
    int16_t fileType = 0;           // minus the data kind
    uint16_t version = kHisFileVersion;
    uint16_t slotsPerEntry = 40;
    uint16_t recordsPerBlock = 1280;
    uint16_t entryCount = kMarketFileEntries;
    uint16_t entriesInUse = 0;
    uint16_t entrySize = 94;
    uint16_t recordSize = 28;
    uint32_t dataOffset = 0;
    uint32_t blocksAllocated = 0; // the next free block number

    void Encode(unsigned char out[kHisHeaderSize]) const;
    void Decode(const unsigned char in[kHisHeaderSize]);

    uint32_t EntryOffset(uint32_t i) const { return kHisHeaderSize + i * entrySize; }
    uint64_t BlockBytes() const { return uint64_t(recordsPerBlock) * recordSize; }
    uint64_t BlockOffset(uint32_t block) const { return dataOffset + uint64_t(block) * BlockBytes(); }
    // Records one entry can hold.
    uint32_t EntryCapacity() const { return uint32_t(slotsPerEntry) * recordsPerBlock; }
    // Header and entry table: the size of a file without blocks.
    uint64_t TableEnd() const { return kHisHeaderSize + uint64_t(entryCount) * entrySize; }
};

// The preset of a history file of a data kind (1, 2, 3, 10): 40 slots of
// 1280 records, 4096 entries of 94 bytes, 28-byte records (80 for kind 10).
SHisFileHeader MakeHisFilePreset(uint16_t dataKind);
// The realtime file: 6 slots, 4096 entries of 250 bytes, 68-byte ticks.
SHisFileHeader MakeRealFilePreset();

// The bytes of a new file: the header and every entry empty (block slots 0xFFFF).
std::string NewBlockFileBytes(const SHisFileHeader& header);

// The code bytes of an entry: up to 10 characters, zero-padded, with no
// terminator when 10 long.
void EncodeEntryCode(const std::string& code, unsigned char out[kHisCodeBytes]);
std::string DecodeEntryCode(const unsigned char in[kHisCodeBytes]);

// Little-endian field access inside byte buffers.
inline uint16_t GetU16(const unsigned char* p) { return uint16_t(p[0] | (p[1] << 8)); }
inline uint32_t GetU32(const unsigned char* p)
{
    return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}
inline void PutU16(unsigned char* p, uint16_t v)
{
    p[0] = uint8_t(v);
    p[1] = uint8_t(v >> 8);
}
inline void PutU32(unsigned char* p, uint32_t v)
{
    p[0] = uint8_t(v);
    p[1] = uint8_t(v >> 8);
    p[2] = uint8_t(v >> 16);
    p[3] = uint8_t(v >> 24);
}
