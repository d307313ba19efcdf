/*
 * Keeps fixed-size records back to back in one owned byte buffer, with the record count and the
 * recorded byte size tracked separately. SetSize reuses the buffer or has Grow replace it, and
 * InsertAt and CopyFrom build on SetSize. A pointer from GetAt, GetData or Reserve is valid only
 * until a growth replaces the buffer. Records stay where the caller puts them; nothing here sorts
 * by time.
 */
#include "marketdata/CharObjArr.h"

#include "foundation/util/BarSearch.h"

#include <algorithm>
#include <cstring>
#include <new>

CCharObjArr::CCharObjArr(uint16_t recordSize, int count) : m_wRecordSize(recordSize ? recordSize : 8)
{
    if (count > 0)
        SetSize(count);
}

// The new buffer is complete before the old one is released, so a failed allocation changes
// nothing and the caller decides what to drop.
bool CCharObjArr::Grow(size_t bytes)
{
    std::unique_ptr<unsigned char[]> buf(new (std::nothrow) unsigned char[bytes]);
    if (!buf)
        return false;
    size_t keep = std::min(bytes, m_dwByteSize);
    if (keep && m_pData)
        std::memcpy(buf.get(), m_pData.get(), keep);
    std::memset(buf.get() + keep, 0, bytes - keep);
    m_pData = std::move(buf);
    m_dwByteSize = bytes;
    return true;
}

unsigned char* CCharObjArr::Reserve(size_t bytes)
{
    if (bytes > m_dwByteSize && !Grow(bytes)) {
        m_pData.reset();
        m_dwByteSize = 0;
    }
    return m_pData.get();
}

void CCharObjArr::SetSize(int n)
{
    if (n <= 0) {
        // The buffer stays allocated; the next growth replaces it.
        m_nCount = 0;
        // A recorded size of 0 sends the next positive SetSize through Grow with nothing to keep,
        // so old records cannot reappear.
        m_dwByteSize = 0;
        return;
    }
    const size_t bytes = static_cast<size_t>(n) * m_wRecordSize;
    if (bytes > m_dwByteSize) {
        if (!Grow(bytes)) {
            m_pData.reset();
            m_dwByteSize = 0;
            m_nCount = 0;
            return;
        }
    } else if (n > m_nCount) {
        // A reused buffer may still hold removed records. Going from 2 to 5 records of 8 bytes
        // clears 24 bytes from offset 16.
        std::memset(m_pData.get() + static_cast<size_t>(m_nCount) * m_wRecordSize, 0,
                    static_cast<size_t>(n - m_nCount) * m_wRecordSize);
    }
    m_nCount = n;
}

void CCharObjArr::CopyFrom(const CCharObjArr* other)
{
    if (!other || other == this)
        return;
    m_wTimeCycle = other->m_wTimeCycle;
    m_wRecordSize = other->m_wRecordSize;
    // The old count was in units of the old record size, so it must not steer the clearing in
    // SetSize.
    m_nCount = 0;
    SetSize(other->m_nCount);
    if (m_nCount && other->m_pData)
        std::memcpy(m_pData.get(), other->m_pData.get(), static_cast<size_t>(m_nCount) * m_wRecordSize);
}

int CCharObjArr::Search(uint32_t time, bool exact, int direction) const
{
    if (!m_pData)
        return -1;
    return FindRecordByTime(static_cast<DataCycle>(m_wTimeCycle), m_pData.get(), m_wRecordSize, m_nCount, time, exact,
                            direction != 0);
}

unsigned char* CCharObjArr::GetAt(int i) const
{
    if (!m_pData || i < 0 || i >= m_nCount)
        return nullptr;
    return m_pData.get() + static_cast<size_t>(i) * m_wRecordSize;
}

int CCharObjArr::InsertAt(int i, const void* source, int n)
{
    if (n <= 0)
        return i;
    i = std::clamp(i, 0, m_nCount);
    const int old = m_nCount;
    // source must not point into this array: growth frees the old buffer before the copy below.
    SetSize(old + n);
    if (m_nCount != old + n)
        return i;
    const size_t rs = m_wRecordSize;
    // With 4 records, inserting 2 at index 1 moves 3 records from slot 1 to slot 3. The ranges can
    // overlap, hence memmove.
    std::memmove(m_pData.get() + (i + n) * rs, m_pData.get() + i * rs, (old - i) * rs);
    if (source)
        std::memcpy(m_pData.get() + i * rs, source, n * rs);
    else
        std::memset(m_pData.get() + i * rs, 0, n * rs);
    return i;
}

int CCharObjArr::RemoveAt(int i, int n)
{
    if (i < 0 || i >= m_nCount || n <= 0)
        return i;
    // With 5 records, removing 10 from index 3 becomes removing 2.
    n = std::min(n, m_nCount - i);
    const size_t rs = m_wRecordSize;
    std::memmove(m_pData.get() + i * rs, m_pData.get() + (i + n) * rs, (m_nCount - i - n) * rs);
    m_nCount -= n;
    return i;
}
