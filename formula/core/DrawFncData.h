#pragma once
// The data of one call of a drawing function during a run: filled by the
// interpreter, painted by the chart regions.

#include "foundation/objmodel/QVObject.h"
#include "formula/core/DataObjArr.h"

#include <cstdint>
#include <string>

// Function ids of the drawing and commentary calls (the function table's).
enum DrawFunctionId : uint32_t {
    ID_DRAWBKBMP = 0x40C01, ID_DRAWGBK = 0x40C03, ID_DRAWGBKLAST = 0x40C04, ID_DRAWICON = 0x40C05,
    ID_DRAWLINE = 0x40C06, ID_DRAWNUMBER = 0x40C08, ID_DRAWRECTABS = 0x40C09, ID_DRAWRECTREL = 0x40C0A,
    ID_DRAWSL = 0x40C0B, ID_DRAWTEXT = 0x40C0C, ID_FILLRGN = 0x40C0E, ID_KLINE = 0x40C11,
    ID_PARTLINE = 0x40C12, ID_POLYLINE = 0x40C14, ID_STICKLINE = 0x40C15, ID_STRIP = 0x40C16,
    ID_VERTLINE = 0x40C18, ID_DRAWTEXTEX = 0x40C19,
    ID_EXPLAIN = 0x40E02, ID_EXPLAINEX = 0x40E03, ID_EXPLAINICON = 0x40E04,
    ID_PLAYSOUND = 0x4160A,
};

class CDrawFncData : public CQVArchiveObj {
    QV_DECLARE_DYNCREATE(CDrawFncData)
public:
    static constexpr int kSeriesCount = 5;

    CDrawFncData();
    ~CDrawFncData() override = default;

    void CopyFrom(const CDrawFncData& other);
    // First valid index of every series -1, numbers 1.0, text empty, id 0, first bar -1.
    void Reset();

    CDataObjArr m_arrSeries[kSeriesCount];
    CDataObjArr* m_pSeries[kSeriesCount]; // the same series in order
    float m_fNumbers[kSeriesCount];
    std::string m_strText;
    uint32_t m_dwFunctionId = 0;
    int32_t m_nFirstBar = -1;
};

// The drawing-call records of one interpreter; owns them.
class CDrawFncDataGroup : public CQVObjGroup {
    QV_DECLARE_DYNCREATE(CDrawFncDataGroup)
public:
    CDrawFncDataGroup() = default;
    ~CDrawFncDataGroup() override { DeleteAll(); }
    CDrawFncData* GetData(int index) const { return GetAtAs<CDrawFncData>(index); }
};
