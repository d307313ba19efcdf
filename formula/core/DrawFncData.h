#pragma once
// The data of one call of a drawing function during a run: filled by the
// interpreter, painted by the chart regions.

#include "foundation/objmodel/QVObject.h"
#include "formula/core/DataObjArr.h"

#include <cstdint>
#include <string>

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
