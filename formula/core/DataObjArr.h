#pragma once
// The series of 32-bit floats in which formula values travel: one value per
// bar of a bar list and one first valid index (-1: no value at all). Values
// before the first valid index carry no meaning. The storage only grows, so
// a work series sized once per run is reused without reallocation.

#include <cstdint>

class CDataObjArr {
public:
    CDataObjArr() = default;
    CDataObjArr(int count, int firstValid);
    CDataObjArr(const CDataObjArr& other);
    CDataObjArr& operator=(const CDataObjArr& other);
    virtual ~CDataObjArr();

    // Drops the storage: no values, capacity 0, count 0, tag 0, first -1.
    void Reset();
    // Grows the storage to count floats when needed (values kept, new ones
    // undefined); the first valid index is kept only when it lies below count.
    // When no storage can be had the series ends up empty.
    void SetSize(int count, int firstValid);
    // Takes the other's tag, count and first valid index, and its values from
    // the first valid index on; the values before it stay as they were.
    void CopyFrom(const CDataObjArr& other);
    // Exchanges the storage, count and first valid index with other's (the
    // tags stay), without copying values.
    void SwapValues(CDataObjArr& other);
    // Every value becomes value; the first valid index becomes 0.
    void Fill(float value, uint32_t tag);
    // Smallest and largest value of from..to (both included). 0 (outputs left
    // alone) when the range is empty, reversed, starts before the first valid
    // index or reaches past the end.
    int GetMinMax(float* minimum, float* maximum, int from, int to) const;

    float* GetData() { return m_pValues; }
    const float* GetData() const { return m_pValues; }
    int GetCount() const { return m_nCount; }
    int GetCapacity() const { return m_nCapacity; }
    int GetFirstValid() const { return m_nFirstValid; }
    void SetFirstValid(int first) { m_nFirstValid = (first >= 0 && first < m_nCount) ? first : -1; }
    uint32_t GetTag() const { return m_dwTag; }
    void SetTag(uint32_t tag) { m_dwTag = tag; }

    float& operator[](int i) { return m_pValues[i]; }
    float operator[](int i) const { return m_pValues[i]; }

private:
    float* m_pValues = nullptr;
    int m_nCapacity = 0;
    int m_nCount = 0;
    uint32_t m_dwTag = 0;
    int m_nFirstValid = -1;
};
