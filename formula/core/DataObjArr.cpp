/*
 * Manages a growing float buffer together with its count and first valid index. The constructors
 * and CopyFrom size it through SetSize, which keeps the count within the capacity and the first
 * valid index at -1 or below the count. GetMinMax relies on that state to refuse ranges without
 * values.
 */
#include "formula/core/DataObjArr.h"

#include <cstdlib>
#include <cstring>
#include <utility>

CDataObjArr::CDataObjArr(int count, int firstValid)
{
    SetSize(count, firstValid);
}

CDataObjArr::CDataObjArr(const CDataObjArr& other)
{
    CopyFrom(other);
}

CDataObjArr& CDataObjArr::operator=(const CDataObjArr& other)
{
    if (this != &other)
        CopyFrom(other);
    return *this;
}

CDataObjArr::~CDataObjArr()
{
    std::free(m_pValues);
}

void CDataObjArr::Reset()
{
    std::free(m_pValues);
    m_pValues = nullptr;
    m_nCapacity = 0;
    m_nCount = 0;
    m_dwTag = 0;
    m_nFirstValid = -1;
}

void CDataObjArr::SetSize(int count, int firstValid)
{
    if (count < 0)
        count = 0;
    // Shrinking keeps the block: going from 100 to 40 and back to 100 allocates nothing.
    if (m_nCapacity < count) {
        // A failed realloc leaves the old block allocated, so the result is held apart and the old
        // block freed below.
        void* grown = std::realloc(m_pValues, static_cast<size_t>(count) * sizeof(float));
        if (!grown) {
            std::free(m_pValues);
            m_pValues = nullptr;
            m_nCapacity = 0;
            m_nCount = 0;
            m_nFirstValid = -1;
            return;
        }
        m_pValues = static_cast<float*>(grown);
        m_nCapacity = count;
    }
    m_nCount = count;
    // With a count of 5, first valid index 4 is kept and 5 becomes -1.
    m_nFirstValid = (firstValid < count) ? firstValid : -1;
    if (m_nFirstValid < -1)
        m_nFirstValid = -1;
}

void CDataObjArr::CopyFrom(const CDataObjArr& other)
{
    if (this == &other)
        return;
    m_dwTag = other.m_dwTag;
    SetSize(other.m_nCount, other.m_nFirstValid);
    // Read after SetSize, which sets it to -1 when storage runs out, so the copy is then skipped.
    int first = m_nFirstValid;
    if (first >= 0 && first < m_nCount && m_pValues && other.m_pValues)
        std::memcpy(m_pValues + first, other.m_pValues + first,
                    static_cast<size_t>(m_nCount - first) * sizeof(float));
}

void CDataObjArr::SwapValues(CDataObjArr& other)
{
    std::swap(m_pValues, other.m_pValues);
    std::swap(m_nCapacity, other.m_nCapacity);
    std::swap(m_nCount, other.m_nCount);
    std::swap(m_nFirstValid, other.m_nFirstValid);
}

void CDataObjArr::Fill(float value, uint32_t tag)
{
    m_dwTag = tag;
    m_nFirstValid = 0;
    for (int i = 0; i < m_nCount; ++i)
        m_pValues[i] = value;
    // An empty series has no valid index, so the 0 set above is taken back.
    if (m_nCount == 0)
        m_nFirstValid = -1;
}

int CDataObjArr::GetMinMax(float* minimum, float* maximum, int from, int to) const
{
    if (from < 0 || to < 0 || from > to || !m_pValues || from < m_nFirstValid || m_nFirstValid < 0
        || to >= m_nCount)
        return 0;
    // A NaN in first place stays the result, since comparisons with it are false; a later NaN is
    // passed over.
    float lo = m_pValues[from];
    float hi = lo;
    for (int i = from + 1; i <= to; ++i) {
        float v = m_pValues[i];
        if (v < lo)
            lo = v;
        if (v > hi)
            hi = v;
    }
    if (minimum)
        *minimum = lo;
    if (maximum)
        *maximum = hi;
    return 1;
}
