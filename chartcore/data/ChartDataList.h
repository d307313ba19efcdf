#pragma once
// The bars a chart pane draws: one security in one data cycle, held in records
// the list owns, with the ordered record pointers of its SDataList base
// pointing into them (pointer i designates record i). Intraday lists (cycle 1)
// hold minute records with the running average price; every other cycle holds
// bar records.

#include "foundation/util/HisData.h"
#include "marketdata/BarList.h"

#include <cstdint>
#include <vector>

// Bit of SChartBarItem::flags: the first bar on or after an ex-rights date.
// The mark lives beside the time rather than in its low bits, so bars of
// every cycle (multi-second bars use those bits) keep their exact times.
constexpr uint32_t kChartBarExRights = 1;

// Both records begin with the 28 bytes of a bar; BarAt reads the prices of
// either kind of list.
struct SChartBarItem : SHisData {
    uint32_t flags = 0; // kChartBarExRights
};

struct SChartMinuteItem : SHisData {
    uint32_t reserved = 0;
    float average = 0; // volume-weighted average of the closes up to this minute
};

// Created empty and released with the list; nothing fills it yet.
struct SChartExtraItem {
    uint32_t words[4] = {};
};

static_assert(sizeof(SChartBarItem) == 32);
static_assert(sizeof(SChartMinuteItem) == 36);
static_assert(sizeof(SChartExtraItem) == 16);

class SChartDataList : public SDataList {
public:
    SChartDataList() = default;
    ~SChartDataList() override = default;
    // A moved list keeps its records where they are, so the pointers stay good.
    SChartDataList(SChartDataList&&) = default;
    SChartDataList& operator=(SChartDataList&&) = default;

    // Empties the pointers, bar records and minute records; the cycle words,
    // the adjustment word and the extra items stay.
    void Clear() override;
    // Clears the target, gives it the cycle words and the adjustment word and,
    // when from..to lies in the list (swapped when reversed), copies those
    // records into the target's own records. A target that is not a chart list
    // gets the words only.
    void CopyTo(SDataList& target, int from, int to) const override;
    // Removes record i with its pointer; nothing when i is not a record.
    void RemoveRecordAt(int i);

    bool IsIntraday() const { return m_wCycle == CYCLE_REALTIME; }
    const SChartBarItem* GetBarItem(int i) const
    {
        return (i >= 0 && i < GetCount() && !IsIntraday()) ? static_cast<const SChartBarItem*>(m_arrRecords[i])
                                                           : nullptr;
    }
    const SChartMinuteItem* GetMinuteItem(int i) const
    {
        return (i >= 0 && i < GetCount() && IsIntraday()) ? static_cast<const SChartMinuteItem*>(m_arrRecords[i])
                                                          : nullptr;
    }

    // The prices of record i, bar or minute record (i must be a record).
    const SHisData& BarAt(int i) const
    {
        if (IsIntraday())
            return *static_cast<const SChartMinuteItem*>(m_arrRecords[i]);
        return *static_cast<const SChartBarItem*>(m_arrRecords[i]);
    }

    // Replaces the bar records by copies of the bars (flags 0) and relinks.
    void AssignBars(const std::vector<SHisData>& bars);
    // Points the records at the vector the data cycle selects, in order.
    void RelinkRecords();

    std::vector<SChartBarItem> m_arrBarItems;
    std::vector<SChartMinuteItem> m_arrMinuteItems;
    std::vector<SChartExtraItem> m_arrExtraItems;
};
