#pragma once
// Bar lists: every series of time-stamped records that the program computes
// on, draws or stores. SDataList is the period plus an ordered sequence of
// record pointers (each record begins with its u32 time) and does not own the
// records; SHisDataList owns its 28-byte SHisData bars and keeps pointer i at
// bar i. The pointer sequence lets the formula interpreter and the charts walk
// any kind of list the same way.

#include "foundation/util/DataCycle.h"
#include "foundation/util/HisData.h"

#include <cstdint>
#include <memory>
#include <vector>

class CArchive;

struct SDataCycle {
    uint16_t m_wCycle = 0;      // DataCycle
    uint16_t m_wCycleParam = 0; // base units of the multi-second, -minute and -day cycles
};

class SDataList : public SDataCycle {
public:
    SDataList() = default;
    virtual ~SDataList() = default;
    SDataList(const SDataList&) = delete;
    SDataList& operator=(const SDataList&) = delete;
    SDataList(SDataList&&) = default;
    SDataList& operator=(SDataList&&) = default;

    int GetCount() const { return static_cast<int>(m_arrRecords.size()); }
    // Record i, or null outside 0..count-1.
    void* GetAt(int i) const;
    uint32_t GetTimeAt(int i) const;

    // Adjustment flags 0 and no records; the cycle words stay.
    virtual void Clear();
    // Removes record i; nothing outside 0..count-1.
    virtual void RemoveAt(int i);
    // The plain list stores nothing.
    virtual void Serialize(CArchive& ar);
    // Clears the target, gives it this list's cycle words and adjustment
    // flags, then copies records from..to (put in order and clipped to the
    // list). Nothing is copied when the list is empty, from is negative or to
    // is not below the count. The plain list shares the records.
    virtual void CopyTo(SDataList& target, int from, int to) const;

    // The index of the record in the time's bar (at the list's cycle); when
    // there is none: -1 with exact, else with direction 1 the last record
    // before the time, with direction 0 the first one after it (-1 when there
    // is none on that side). -1 for an empty list.
    int FindTime(uint32_t time, bool exact, int direction) const;
    enum : int { kDirFollowing = 0, kDirPreceding = 1 }; // FindTime's directions
    // CopyTo of the records from the start time's bar (or the next) to the end
    // time's bar (or the one before); nothing when the list is empty or a time is 0.
    void CopyRangeByTime(SDataList& target, uint32_t startTime, uint32_t endTime) const;

    DataCycle GetCycle() const { return static_cast<DataCycle>(m_wCycle); }
    void SetCycle(uint16_t cycle, uint16_t param = 0)
    {
        m_wCycle = cycle;
        m_wCycleParam = param;
    }

    uint32_t m_dwAdjustFlags = 0; // ex-rights adjustment the records were built with
    std::vector<void*> m_arrRecords;
};

class SHisDataList : public SDataList {
public:
    SHisDataList() = default;
    ~SHisDataList() override = default;
    SHisDataList(SHisDataList&&) = default;
    SHisDataList& operator=(SHisDataList&&) = default;

    SHisData* GetBar(int i) { return static_cast<SHisData*>(GetAt(i)); }
    const SHisData* GetBar(int i) const { return static_cast<const SHisData*>(GetAt(i)); }
    const std::vector<SHisData>& Bars() const { return m_arrBars; }

    // Replaces the bars and points the records at them.
    void Assign(std::vector<SHisData> bars);
    // The bars, moved out; the list is left without records.
    std::vector<SHisData> TakeBars();
    void Append(const SHisData& bar);

    void Clear() override;
    void RemoveAt(int i) override;
    // u16 cycle, u16 cycle parameter, u32 adjustment flags, u32 n, n x 28-byte
    // bars. A count larger than what the archive still holds throws
    // CArchiveException(endOfFile) before anything is allocated.
    void Serialize(CArchive& ar) override;
    // Copies bars; the target must be an SHisDataList (others are only cleared
    // and given the cycle words).
    void CopyTo(SDataList& target, int from, int to) const override;

private:
    void RelinkRecords();
    std::vector<SHisData> m_arrBars;
};

// A bar list that reads a shared history in place: its records point into a
// vector nobody changes once it is shared (a bar cache's snapshot), which the
// list keeps alive, followed by bars of its own (today's, after the cached
// ones). So a worker reads a whole history without a copy of it, and an edit
// or reload of the cache on another thread replaces the cache's vector
// instead of changing this one.
class SSharedBarList : public SDataList {
public:
    using SharedBars = std::shared_ptr<const std::vector<SHisData>>;

    SSharedBarList() = default;
    ~SSharedBarList() override = default;
    SSharedBarList(SSharedBarList&&) = default;
    SSharedBarList& operator=(SSharedBarList&&) = default;

    // The shared bars (null: none) and then the list's own bars; the
    // records point at both in that order. The cycle words stay.
    void Share(SharedBars history, std::vector<SHisData> own = {});
    const SHisData* GetBar(int i) const { return static_cast<const SHisData*>(GetAt(i)); }

    void Clear() override;
    // Copies bars into an SHisDataList target; other targets get the cycle
    // words only, as from an SHisDataList.
    void CopyTo(SDataList& target, int from, int to) const override;

private:
    SharedBars m_history;
    std::vector<SHisData> m_own;
};
