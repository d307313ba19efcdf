#pragma once
// The extended-data value store estdata.dat: one entry per statistic item
// of the extended data, each a series of time and value pairs. The file
// itself belongs to the market-data layer, which opens it for the master
// list through the data-manager factory.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// The 8-byte time and value pair in which calculated series travel and
// statistic series are stored; a value equal to FLT_MIN means no value.
struct SExtValue {
    uint32_t time = 0;
    float value = 0;
};
static_assert(sizeof(SExtValue) == 8);

inline constexpr int16_t kEstDataFileKind = 532;
inline constexpr int kEstDataEntries = 500;
// Records an entry holds: 40 blocks of 1280.
inline constexpr uint32_t kEstDataEntryCapacity = 40 * 1280;

class IEstDataStore {
public:
    virtual ~IEstDataStore() = default;
    // The stored record count of entry 0..499 (0 for a damaged entry).
    virtual uint32_t Count(int entry) = 0;
    // Replaces the entry's records by n records (n 0: the entry empty); the
    // records written, 0 when refused.
    virtual uint32_t Write(int entry, const SExtValue* records, uint32_t n) = 0;
    // The entry's records into out; their number.
    virtual uint32_t Read(int entry, std::vector<SExtValue>& out) = 0;
};
