#pragma once
// A growable array of fixed-size records whose first field is a u32 time
// (extended-data records, self-defined data, the data browser's rows),
// searched by time at the granularity of a cycle.

#include "foundation/util/DataCycle.h"

#include <cstddef>
#include <cstdint>
#include <memory>

class CCharObjArr {
public:
    CCharObjArr() = default;
    // count zero-filled records of recordSize bytes (none for a count below 1).
    CCharObjArr(uint16_t recordSize, int count);
    virtual ~CCharObjArr() = default;
    CCharObjArr(const CCharObjArr&) = delete;
    CCharObjArr& operator=(const CCharObjArr&) = delete;

    // Grows the buffer to at least bytes (contents kept); the data pointer, null on failure.
    unsigned char* Reserve(size_t bytes);
    // n records (0 keeps the buffer and empties the array); new records are zero.
    void SetSize(int n);
    // Takes the other's cycle, record size, count and bytes.
    void CopyFrom(const CCharObjArr* other);
    // FindRecordByTime over the records at the array's cycle.
    int Search(uint32_t time, bool exact, int direction) const;
    // Record i, or null.
    unsigned char* GetAt(int i) const;
    // Inserts n records from source at i (i is clipped to 0..count); returns i.
    int InsertAt(int i, const void* source, int n);
    // Removes n records from i (clipped to the array); returns i.
    int RemoveAt(int i, int n);

    int GetCount() const { return m_nCount; }
    uint16_t GetRecordSize() const { return m_wRecordSize; }
    unsigned char* GetData() const { return m_pData.get(); }
    size_t GetByteSize() const { return m_dwByteSize; }

    uint16_t m_wTimeCycle = CYCLE_DAY;

private:
    bool Grow(size_t bytes);

    uint16_t m_wRecordSize = 8;
    int m_nCount = 0;
    size_t m_dwByteSize = 0;
    std::unique_ptr<unsigned char[]> m_pData;
};
