#pragma once
// The drawings of one chart: one security, period and pane key. The set owns
// its drawing objects; the drawing list owns the sets.

#include "chartcore/panes/PaneDrawings.h"
#include "foundation/objmodel/QVObject.h"
#include "platform/core/GdiTypes.h"
#include "platform/core/WinTypes.h"

#include "platform/core/Archive.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class CPaintObject;
class CSecurities;
class CSecuritiesList;

class CChartPaintObj : public CQVArchiveObj, public IPaneDrawingSet {
    QV_DECLARE_DYNCREATE(CChartPaintObj)
public:
    CChartPaintObj();
    ~CChartPaintObj() override;
    CChartPaintObj(const CChartPaintObj&) = delete;
    CChartPaintObj& operator=(const CChartPaintObj&) = delete;

    // The chart record. Reading needs the securities to find the chart's
    // security by its code and whether the objects end with their flags word.
    void Serialize(CArchive& ar) override;
    void SerializeRecord(CArchive& ar, const CSecuritiesList* securities, bool flagsWord);

    // "full code-name-cycle-key"; "" without a security.
    std::string GetKeyText() const;
    // The kind and anchors of every drawing, one line each.
    std::string ExportText() const;
    BOOL ContainsObject(const CPaintObject* object) const;
    void DeleteAllObjects();
    // Copies of the source's objects that this set has no equal of; returns
    // how many were added. Temporary copies are never written.
    int MergeObjects(const CChartPaintObj* source, BOOL temporary);

    // IPaneDrawingSet
    int DrawingCount() const override { return static_cast<int>(m_arrObjects.size()); }
    IPaneDrawing* DrawingAt(int index) const override;
    void AppendDrawing(IPaneDrawing* drawing) override;
    bool DeleteDrawing(IPaneDrawing* drawing) override;

    uint16_t m_wPeriod = 0;
    std::string m_strKey;
    CSecurities* m_pSecurity = nullptr; // not owned
    std::vector<CPaintObject*> m_arrObjects; // owned
};

// The cycle names of the key text, by period 1 to 16; "" otherwise.
std::string DrawingCycleName(int period);

// The defaults of one drawing kind.
class CPaintObjParam : public CQVArchiveObj {
    QV_DECLARE_DYNCREATE(CPaintObjParam)
public:
    CPaintObjParam() = default;
    void Serialize(CArchive& ar) override;
    void SerializeRecord(CArchive& ar, bool flagsWord);

    uint32_t m_nKind = 0;
    COLORREF m_crColour = 0;
    uint32_t m_nPenWidth = 1;
    uint32_t m_nPenStyle = 0;
    uint32_t m_dwFlags = 0;
    int m_nValueCount = 0;
    float m_fValues[20] = {};
    int m_nExtraCount = 0;
    uint32_t m_extra[20] = {};
};

// A count just read, of items of at least itemBytes each: returned as it is,
// or an archive error when the rest of the file cannot hold that many.
uint32_t ReadBoundedCount(CArchive& ar, uint32_t count, uint32_t itemBytes);

// A u32 count and that many 4-byte values: the first N are kept, the rest
// read through and dropped, so what follows stays in place. Returns the
// number kept.
template <class T, size_t N>
int ReadCountedValues(CArchive& ar, T (&values)[N])
{
    static_assert(sizeof(T) == 4);
    uint32_t count = 0;
    ar >> count;
    ReadBoundedCount(ar, count, 4);
    for (uint32_t i = 0; i < count; ++i) {
        T v{};
        ar >> v;
        if (i < N)
            values[i] = v;
    }
    return static_cast<int>(count < N ? count : N);
}
