// The write modes of the history files: which stored records survive a write,
// how new records are merged in by time at the file's period, and the
// per-security storage limit.

#include "marketdata/HisDataManager.h"

#include "marketdata/ExtDataRecord.h"
#include "marketdata/HisEntryIO.h"
#include "foundation/util/BarSearch.h"
#include "foundation/util/PeriodMath.h"
#include "foundation/util/SettingMirror.h"
#include "platform/core/Exceptions.h"
#include "platform/core/MessageBox.h"
#include "platform/text/Format.h"
#include "resources/StringTable.h"
#include "securities/SecMarket.h"
#include "securities/Securities.h"

#include <algorithm>
#include <cstring>
#include <mutex>
#include <numeric>

namespace {

enum : unsigned { IDS_DATA_TIME_ERROR = 62819 };

uint32_t TimeOf(const unsigned char* record)
{
    uint32_t t;
    std::memcpy(&t, record, 4);
    return t;
}

// Same bar at the cycle, days compared as whole days of seconds since 1970.
int CompareAt(uint32_t a, uint32_t b, DataCycle cycle)
{
    return CompareTimeByPeriod(int64_t(a), int64_t(b), cycle, true);
}

int CompareByDay(uint32_t a, uint32_t b)
{
    return CompareAt(a, b, CYCLE_DAY);
}

// Sorts n records of size rs ascending by their time read as a signed value.
void SortRecords(unsigned char* records, int n, size_t rs)
{
    if (n < 2)
        return;
    bool sorted = true;
    for (int i = 1; i < n && sorted; ++i)
        sorted = int32_t(TimeOf(records + (i - 1) * rs)) <= int32_t(TimeOf(records + i * rs));
    if (sorted)
        return;
    std::vector<int> order(static_cast<size_t>(n));
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        return int32_t(TimeOf(records + a * rs)) < int32_t(TimeOf(records + b * rs));
    });
    std::vector<unsigned char> copy(records, records + size_t(n) * rs);
    for (int i = 0; i < n; ++i)
        std::memcpy(records + size_t(i) * rs, copy.data() + size_t(order[i]) * rs, rs);
}

// Copies the written value columns of an extended record.
void CopyColumns(unsigned char* to, const unsigned char* from, int firstColumn, int columnCount)
{
    const int first = std::clamp(firstColumn, 0, kExtItemCount);
    const int last = std::clamp(firstColumn + std::max(columnCount, 0), 0, kExtItemCount);
    if (last > first)
        std::memcpy(to + 4 + 4 * first, from + 4 + 4 * first, size_t(last - first) * 4);
}

} // namespace

int CHisDataManager::GetStorageLimit() const
{
    const int capacity = int(m_header.EntryCapacity());
    int settingId = 0;
    switch (m_wDataKind) {
    case 1: settingId = 19; break;
    case 2: settingId = 18; break;
    case 3: settingId = 17; break;
    case 10: settingId = 106; break;
    default: return capacity;
    }
    const int64_t setting = int64_t(GetMirrorSetting(settingId));
    if (setting <= 0)
        return capacity;
    const int64_t minutes = m_pMarket ? int64_t(m_pMarket->GetTotalMinutes()) : 0;
    int64_t limit = setting;
    if (m_wDataKind == 2)
        limit = minutes / 5 * setting;
    else if (m_wDataKind == 3)
        limit = minutes * setting;
    if (limit <= 0) // a market without trading minutes keeps the capacity
        return capacity;
    return int(std::min<int64_t>(limit, capacity));
}

int CHisDataManager::WriteRecords(CSecurities& security, void* records, int n, uint16_t mode, int firstColumn,
                                  int columnCount, DataCycle extCycle)
{
    const bool ext = IsExtDataFile();
    if (!records || n < 0 || (n == 0 && !ext) || m_wDataKind == 4 || !m_file.IsOpen()) {
        m_eLastFailure = HisWriteFailure::refused;
        return 0;
    }
    auto* recs = static_cast<unsigned char*>(records);
    if (n > 0 && TimeOf(recs) < kMinRecordTime) {
        QVMessageBox(Format(LoadResString(IDS_DATA_TIME_ERROR).c_str(), security.GetName().c_str()), MB_OK);
        m_eLastFailure = HisWriteFailure::refused;
        return 0;
    }
    std::unique_lock lock(m_lock);
    m_eLastFailure = HisWriteFailure::none;
    return RunOperation([&] { return WriteRecordsLocked(security, recs, n, mode, firstColumn, columnCount, extCycle); });
}

int CHisDataManager::WriteRecordsLocked(CSecurities& security, unsigned char* recs, int n, uint16_t mode,
                                        int firstColumn, int columnCount, DataCycle extCycle)
{
    const bool ext = IsExtDataFile();
    const size_t rs = m_header.recordSize;
    const uint32_t entry = AddIndexEntryLocked(security.GetCode());
    if (!entry)
        return 0;
    if (IsDamagedEntry(entry)) {
        m_eLastFailure = HisWriteFailure::damaged;
        return 0;
    }
    SortRecords(recs, n, rs);

    SEntryTable table;
    table.Read(m_file, m_header, entry);
    // Never more than the entry and the file can hold (a sound entry always is).
    const int stored = int(std::min({table.count, m_header.EntryCapacity(), RecordsTheFileHolds()}));
    const int limit = GetStorageLimit();

    // Replace everything: the newest records up to the limit, over the entry's blocks.
    if ((mode == HISWRITE_REPLACE && !ext) || stored == 0) {
        const int skip = std::max(0, n - limit);
        return WriteEntry(entry, recs + size_t(skip) * rs, stored, 0, n - skip, n - skip, false);
    }

    const DataCycle fileCycle = ext ? DataCycle(0) : GetFileCycle();
    bool tail = false;
    if (n > 0 && (mode == HISWRITE_SUPPLEMENT || mode == HISWRITE_UPDATE)) {
        std::vector<unsigned char> newest(rs);
        if (ReadEntryBlocks(m_file, m_header, entry, newest.data(), stored, 1, -1) == 1) {
            const uint32_t last = TimeOf(newest.data());
            const int c = mode == HISWRITE_SUPPLEMENT ? CompareAt(last, TimeOf(recs), fileCycle)
                                                      : CompareByDay(last, TimeOf(recs));
            if (c <= 0) {
                if (mode == HISWRITE_SUPPLEMENT && c == 0) {
                    // The stored bar stays; only later bars are added.
                    recs += rs;
                    if (--n == 0)
                        return 0;
                }
                tail = true;
            }
        }
    } else if (n > 0 && mode == HISWRITE_REPLACE_FROM_DAY) {
        tail = true;
    }

    if (tail) {
        // Drop the stored records from the first new record's bar (or day) on.
        const uint32_t first = TimeOf(recs);
        const int chunk = std::max<int>(1, m_header.recordsPerBlock);
        std::vector<unsigned char> buf;
        int k = stored;
        bool stop = false;
        while (k > 0 && !stop) {
            const int want = std::min(chunk, k);
            buf.resize(size_t(want) * rs);
            const int got = ReadEntryBlocks(m_file, m_header, entry, buf.data(), stored, want, k - want);
            if (got < want)
                break; // a record that cannot be read ends the walk
            for (int i = want - 1; i >= 0; --i) {
                const unsigned char* r = buf.data() + size_t(i) * rs;
                const int c = mode == HISWRITE_SUPPLEMENT ? CompareAt(TimeOf(r), first, fileCycle)
                                                          : CompareByDay(TimeOf(r), first);
                if (c < 0) {
                    stop = true;
                    break;
                }
                if (ext && c == 0) {
                    // The other columns of the stored record survive in the new one.
                    std::vector<unsigned char> merged(r, r + rs);
                    CopyColumns(merged.data(), recs, firstColumn, columnCount);
                    std::memcpy(recs, merged.data(), rs);
                }
                --k;
            }
        }
        const int dropped = stored - k;

        // New records alone beyond the limit: the oldest of them are left out.
        if (n > limit) {
            recs += size_t(n - limit) * rs;
            n = limit;
        }
        if (k + n > limit) {
            const int rpb = m_header.recordsPerBlock;
            if (limit >= 5 * rpb && stored <= limit && k > rpb) {
                // Recycle whole blocks from the front by rotating the table.
                const int d = (n - dropped) / rpb + 1;
                const int b = (k - 1) / rpb + 1;
                if (d >= b) {
                    k = 0;
                } else {
                    SEntryTable t;
                    t.Read(m_file, m_header, entry);
                    std::rotate(t.blocks.begin(), t.blocks.begin() + d, t.blocks.begin() + b);
                    t.WriteBlocks(m_file, entry);
                    k -= d * rpb;
                    SEntryTable::WriteCount(m_file, entry, uint32_t(k));
                }
            } else {
                // Drop the oldest kept records: at least n, and at least what
                // brings an entry stored beyond a lowered limit back within it.
                const int drop = std::max(n, k + n - limit);
                if (k <= drop) {
                    k = 0;
                } else {
                    std::vector<unsigned char> keep(size_t(k - drop) * rs);
                    const int got = ReadEntryBlocks(m_file, m_header, entry, keep.data(), stored, k - drop, drop);
                    WriteEntry(entry, keep.data(), k, 0, got, got, false);
                    k = got;
                }
            }
        }
        const int written = WriteEntry(entry, recs, k, k, k + n, n, false);
        if (written == 0)
            return 0;
        return mode == HISWRITE_UPDATE ? n : n - dropped;
    }

    // Merge.
    std::vector<unsigned char> all(size_t(stored) * rs);
    const int got = ReadEntryBlocks(m_file, m_header, entry, all.data(), stored, stored, 0);
    std::vector<unsigned char> out;
    int outCount = 0, firstChanged = 0;
    bool written = false;
    const int taken = MergeRecords(recs, n, all.data(), got, out, outCount, firstChanged, mode, firstColumn,
                                   columnCount, extCycle, ext ? limit : int(m_header.EntryCapacity()), written);
    if (!written || (mode == HISWRITE_SUPPLEMENT && taken == 0))
        return 0;
    if (outCount - firstChanged > 0) {
        if (WriteEntry(entry, out.data() + size_t(firstChanged) * rs, stored, firstChanged, outCount,
                       outCount - firstChanged, false) == 0)
            return 0;
    } else if (outCount != stored) {
        // Only the end moved: the count alone changes (never an empty write,
        // which would clear the entry).
        SEntryTable::WriteCount(m_file, entry, uint32_t(outCount));
    }
    return n;
}

int CHisDataManager::MergeRecords(const unsigned char* newRecs, int n, const unsigned char* stored, int s,
                                  std::vector<unsigned char>& out, int& outCount, int& firstChanged, uint16_t mode,
                                  int firstColumn, int columnCount, DataCycle extCycle, int limit,
                                  bool& written) const
{
    const bool ext = IsExtDataFile();
    const size_t rs = m_header.recordSize;
    const DataCycle cycle = ext ? extCycle : GetFileCycle();
    const int L = limit > 0 ? limit : int(m_header.EntryCapacity());
    written = true;
    firstChanged = 0;
    out.clear();
    out.reserve(size_t(s + n) * rs);
    auto emit = [&](const unsigned char* r) { out.insert(out.end(), r, r + rs); };
    auto at = [&](const std::vector<unsigned char>& v, int i) { return v.data() + size_t(i) * rs; };
    int taken = 0;

    std::vector<unsigned char> S(stored, stored + size_t(s) * rs);
    if (ext && mode == HISWRITE_REPLACE && s > 0) {
        // Stored records out of order at their end: keep only those after the
        // last one later than the final record.
        const int32_t final = int32_t(TimeOf(at(S, s - 1)));
        int cut = -1;
        for (int i = s - 2; i >= 0; --i)
            if (int32_t(TimeOf(at(S, i))) > final) {
                cut = i;
                break;
            }
        if (cut >= 0) {
            S.erase(S.begin(), S.begin() + size_t(cut + 1) * rs);
            s -= cut + 1;
        }
        // The written column is cleared before it is written anew.
        const int col = std::clamp(firstColumn, 0, kExtItemCount - 1);
        for (int i = 0; i < s; ++i) {
            const uint32_t empty = kEmptyExtValueBits;
            std::memcpy(S.data() + size_t(i) * rs + 4 + 4 * col, &empty, 4);
        }
    }

    if (n == 0 || s == 0 || CompareAt(TimeOf(newRecs + size_t(n - 1) * rs), TimeOf(at(S, 0)), cycle) < 0) {
        // Everything new lies before the stored records (or nothing is new):
        // new then stored, the oldest new left out beyond the limit.
        const int skip = std::clamp(n + s - L, 0, n);
        for (int i = skip; i < n; ++i)
            emit(newRecs + size_t(i) * rs);
        taken = n - skip;
        out.insert(out.end(), S.begin(), S.end());
    } else {
        const int i0 = FindRecordByTime(cycle, S.data(), rs, s, TimeOf(newRecs), false, false);
        const int i1 = FindRecordByTime(cycle, S.data(), rs, s, TimeOf(newRecs + size_t(n - 1) * rs), false, true);
        if (i0 >= 0 && i1 < i0 - 1) {
            // The stored records are not in order: nothing is merged.
            written = false;
            outCount = s;
            return 0;
        }
        if (i0 == -1) {
            // Every new bar after the newest stored bar.
            if (s + n <= L) {
                out.insert(out.end(), S.begin(), S.end());
                firstChanged = s;
                for (int i = 0; i < n; ++i)
                    emit(newRecs + size_t(i) * rs);
            } else if (n > L) {
                for (int i = n - L; i < n; ++i)
                    emit(newRecs + size_t(i) * rs);
            } else {
                out.insert(out.end(), S.begin() + size_t(s - (L - n)) * rs, S.end());
                for (int i = 0; i < n; ++i)
                    emit(newRecs + size_t(i) * rs);
            }
            taken = n;
        } else {
            out.insert(out.end(), S.begin(), S.begin() + size_t(i0) * rs);
            if (mode == HISWRITE_SUPPLEMENT || ext) {
                int j = i0;
                std::vector<unsigned char> rec(rs);
                for (int ni = 0; ni < n;) {
                    const unsigned char* x = newRecs + size_t(ni) * rs;
                    if (j <= i1) {
                        const int c = CompareAt(TimeOf(x), TimeOf(at(S, j)), cycle);
                        if (c > 0) {
                            emit(at(S, j++));
                            continue;
                        }
                        if (c == 0) {
                            std::memcpy(rec.data(), at(S, j++), rs);
                            if (ext) {
                                CopyColumns(rec.data(), x, firstColumn, columnCount);
                                ++taken;
                            }
                            emit(rec.data());
                            ++ni;
                            continue;
                        }
                    }
                    const bool later = out.empty() ||
                                       int32_t(TimeOf(x)) > int32_t(TimeOf(out.data() + out.size() - rs));
                    if (later) {
                        emit(x);
                        ++taken;
                    }
                    ++ni;
                }
                for (; j <= i1; ++j)
                    emit(at(S, j));
            } else {
                for (int i = 0; i < n; ++i)
                    emit(newRecs + size_t(i) * rs);
                taken = n;
            }
            if (i1 + 1 < s)
                out.insert(out.end(), S.begin() + size_t(std::max(i1 + 1, 0)) * rs, S.end());
            firstChanged = (ext && mode == HISWRITE_REPLACE) ? 0 : i0;
        }
    }
    outCount = int(out.size() / rs);
    if (ext && mode == HISWRITE_REPLACE)
        firstChanged = 0; // the cleared column changed every stored record
    if (outCount > L) {
        out.erase(out.begin(), out.begin() + size_t(outCount - L) * rs);
        outCount = L;
        firstChanged = 0;
    }
    return taken;
}
