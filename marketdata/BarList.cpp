/*
 * Keeps series of bars as a vector of record pointers and adds two kinds of storage behind it:
 * bars the list owns, and a shared history followed by own bars. Lookup and time ranges work on
 * the pointers alone, so the base methods serve each kind. The derived lists must point the
 * records anew whenever their bar storage changes, since growing or erasing a vector can move its
 * elements. A range copy by time goes through FindTime and then the virtual CopyTo, which decides
 * whether pointers or bars are copied.
 */
#include "marketdata/BarList.h"

#include "foundation/util/BarSearch.h"
#include "platform/core/Archive.h"

#include <algorithm>
#include <cstring>
#include <iterator>

namespace {

// The addresses of consecutive bars, for assigning a list's records in one
// pass: resizing first would zero them all before they are written.
struct SBarAddresses {
    using iterator_category = std::forward_iterator_tag;
    using value_type = void*;
    using difference_type = std::ptrdiff_t;
    using pointer = void**;
    using reference = void*;

    SHisData* at = nullptr;

    // Gives the address by value instead of a reference to a stored pointer, because the sequence
    // of pointers exists nowhere until the vector is filled from it.
    void* operator*() const { return at; }
    SBarAddresses& operator++()
    {
        ++at;
        return *this;
    }
    SBarAddresses operator++(int)
    {
        SBarAddresses before = *this;
        ++at;
        return before;
    }
    friend bool operator==(SBarAddresses a, SBarAddresses b) { return a.at == b.at; }
    friend bool operator!=(SBarAddresses a, SBarAddresses b) { return a.at != b.at; }
};

} // namespace

void* SDataList::GetAt(int i) const
{
    return (i >= 0 && i < GetCount()) ? m_arrRecords[i] : nullptr;
}

uint32_t SDataList::GetTimeAt(int i) const
{
    // The time is the record's first four bytes. Copying them out works for any record type
    // without assuming its alignment, and 0 stands for an index outside the list.
    const void* r = GetAt(i);
    if (!r)
        return 0;
    uint32_t t;
    std::memcpy(&t, r, sizeof t);
    return t;
}

void SDataList::Clear()
{
    m_dwAdjustFlags = 0;
    m_arrRecords.clear();
}

void SDataList::RemoveAt(int i)
{
    if (i >= 0 && i < GetCount())
        m_arrRecords.erase(m_arrRecords.begin() + i);
}

void SDataList::Serialize(CArchive&) {}

namespace {

// The copy range of CopyTo in order and clipped; false when nothing is copied.
bool CopyBounds(int count, int from, int to, int& lower, int& upper)
{
    if (count <= 0 || from < 0 || to >= count)
        return false;
    // With 10 records, from 7 and to 2 give 2..7, and from 12 with to 4 gives 4..9.
    lower = std::max(0, std::min(from, to));
    upper = std::min(count - 1, std::max(from, to));
    return true;
}

} // namespace

void SDataList::CopyTo(SDataList& target, int from, int to) const
{
    // Clearing the target comes first below, so copying a list onto itself would empty it.
    if (&target == this)
        return;
    target.Clear();
    target.m_wCycle = m_wCycle;
    target.m_wCycleParam = m_wCycleParam;
    target.m_dwAdjustFlags = m_dwAdjustFlags;
    int lower, upper;
    if (!CopyBounds(GetCount(), from, to, lower, upper))
        return;
    // Only pointers are copied here, so the target is valid just as long as the owner of the
    // records keeps them in place.
    target.m_arrRecords.insert(target.m_arrRecords.end(), m_arrRecords.begin() + lower,
                               m_arrRecords.begin() + upper + 1);
}

int SDataList::FindTime(uint32_t time, bool exact, int direction) const
{
    // Any direction other than 0 counts as preceding.
    return FindRecordPtrByTime(GetCycle(), &m_arrRecords, time, exact, direction != 0);
}

void SDataList::CopyRangeByTime(SDataList& target, uint32_t startTime, uint32_t endTime) const
{
    // Returns before CopyTo, so the target keeps its old contents in these cases instead of being
    // cleared.
    if (m_arrRecords.empty() || startTime == 0 || endTime == 0)
        return;
    // The start looks forward and the end looks back, so gaps shrink the range: with day bars on
    // Monday, Wednesday and Friday, Tuesday to Thursday copies just Wednesday.
    int from = FindTime(startTime, false, 0);
    int to = FindTime(endTime, false, 1);
    CopyTo(target, from, to);
}

// ---- SHisDataList -------------------------------------------------------------

void SHisDataList::RelinkRecords()
{
    // Rewrites each pointer, not just the new ones, because the bars may sit in a new block of
    // memory after any change.
    m_arrRecords.resize(m_arrBars.size());
    for (size_t i = 0; i < m_arrBars.size(); ++i)
        m_arrRecords[i] = &m_arrBars[i];
}

void SHisDataList::Assign(std::vector<SHisData> bars)
{
    m_arrBars = std::move(bars);
    RelinkRecords();
}

std::vector<SHisData> SHisDataList::TakeBars()
{
    // The records go first, as they would otherwise point into bars that now belong to the caller.
    // The cycle words and adjustment flags stay.
    m_arrRecords.clear();
    return std::move(m_arrBars);
}

void SHisDataList::Append(const SHisData& bar)
{
    // Each call relinks the whole list, so a long series is cheaper to build as a vector and hand
    // to Assign.
    m_arrBars.push_back(bar);
    RelinkRecords();
}

void SHisDataList::Clear()
{
    SDataList::Clear();
    m_arrBars.clear();
}

void SHisDataList::RemoveAt(int i)
{
    if (i < 0 || i >= GetCount() || i >= static_cast<int>(m_arrBars.size()))
        return;
    // Later bars move down one place, so the base method's removal of a single pointer would not
    // be enough.
    m_arrBars.erase(m_arrBars.begin() + i);
    RelinkRecords();
}

void SHisDataList::Serialize(CArchive& ar)
{
    // Bars are stored as raw memory, which makes the struct's size part of the archive format.
    static_assert(sizeof(SHisData) == 28);
    if (ar.IsStoring()) {
        ar << m_wCycle << m_wCycleParam << m_dwAdjustFlags << static_cast<uint32_t>(m_arrBars.size());
        if (!m_arrBars.empty())
            ar.Write(m_arrBars.data(), m_arrBars.size() * sizeof(SHisData));
        return;
    }
    uint32_t n = 0;
    ar >> m_wCycle >> m_wCycleParam >> m_dwAdjustFlags >> n;
    // A damaged count must not make us allocate gigabytes: the bars have to be there.
    if (static_cast<uint64_t>(n) * sizeof(SHisData) > ar.RemainingBytes())
        throw CArchiveException(CArchiveException::endOfFile, ar.FileName());
    // Read into a local vector first, so that an exception from the read leaves the earlier bars
    // and their pointers intact.
    std::vector<SHisData> bars(n);
    if (n)
        ar.ReadExact(bars.data(), static_cast<size_t>(n) * sizeof(SHisData));
    m_arrBars = std::move(bars);
    RelinkRecords();
}

void SHisDataList::CopyTo(SDataList& target, int from, int to) const
{
    if (&target == this)
        return;
    auto* his = dynamic_cast<SHisDataList*>(&target);
    if (!his) {
        // Only the cycle words travel to a list that cannot own bars.
        target.Clear();
        target.m_wCycle = m_wCycle;
        target.m_wCycleParam = m_wCycleParam;
        target.m_dwAdjustFlags = m_dwAdjustFlags;
        return;
    }
    his->Clear();
    his->m_wCycle = m_wCycle;
    his->m_wCycleParam = m_wCycleParam;
    his->m_dwAdjustFlags = m_dwAdjustFlags;
    int lower, upper;
    if (!CopyBounds(GetCount(), from, to, lower, upper))
        return;
    // The bounds come from the record count but index the bars, which relies on both having the
    // same length.
    his->m_arrBars.assign(m_arrBars.begin() + lower, m_arrBars.begin() + upper + 1);
    his->RelinkRecords();
}

// ---- SSharedBarList -----------------------------------------------------------

void SSharedBarList::Share(SharedBars history, std::vector<SHisData> own)
{
    m_history = std::move(history);
    m_own = std::move(own);
    const size_t shared = m_history ? m_history->size() : 0;
    // The records only read the bars; the vector is never written through them.
    SHisData* from = shared ? const_cast<SHisData*>(m_history->data()) : nullptr;
    // Room for both parts is made up front, so the second insert need not move the first. With 3
    // shared and 2 own bars, records 0..2 point into the history and 3..4 into m_own.
    m_arrRecords.reserve(shared + m_own.size());
    m_arrRecords.assign(SBarAddresses{from}, SBarAddresses{from + shared});
    m_arrRecords.insert(m_arrRecords.end(), SBarAddresses{m_own.data()}, SBarAddresses{m_own.data() + m_own.size()});
}

void SSharedBarList::Clear()
{
    // Pointers are dropped before the history is released, which may free the bars they point at.
    SDataList::Clear();
    m_history.reset();
    m_own.clear();
}

void SSharedBarList::CopyTo(SDataList& target, int from, int to) const
{
    if (&target == this)
        return;
    auto* his = dynamic_cast<SHisDataList*>(&target);
    target.Clear();
    target.m_wCycle = m_wCycle;
    target.m_wCycleParam = m_wCycleParam;
    target.m_dwAdjustFlags = m_dwAdjustFlags;
    int lower, upper;
    if (!his || !CopyBounds(GetCount(), from, to, lower, upper))
        return;
    // The bars lie in two separate blocks, so they are gathered one by one through the records
    // instead of as one vector range.
    std::vector<SHisData> bars;
    bars.reserve(size_t(upper - lower + 1));
    for (int i = lower; i <= upper; ++i)
        bars.push_back(*GetBar(i));
    his->Assign(std::move(bars));
}
