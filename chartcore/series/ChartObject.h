#pragma once
// The base of a chart's drawable tree: an object with the chart's data list,
// a value axis and the shared time axis, and the series it owns; and the
// indicator object that adds the pen a series is drawn with.

#include "platform/core/GdiTypes.h"
#include "platform/gui/Geometry.h"

#include <vector>

class CChartObjArr;
class CCoordinateAxis;
class CTimeCoordinateAxis;
class SChartDataList;

class CChartObject {
public:
    CChartObject() = default;
    virtual ~CChartObject();
    CChartObject(const CChartObject&) = delete;
    CChartObject& operator=(const CChartObject&) = delete;

    virtual void RecalcLayout() {}

    // Deletes every extra series that is owned and empties the list.
    void ClearObjArrs();

    // Binds the chart's bars (the list's record pointers are the bar list).
    void SetDataList(SChartDataList* list);
    SChartDataList* GetDataList() const { return m_pDataList; }
    // The bar records in order, or null.
    const std::vector<void*>* GetBarList() const { return m_pBarList; }
    void SetAxes(CCoordinateAxis* valueAxis, CTimeCoordinateAxis* timeAxis)
    {
        m_pValueAxis = valueAxis;
        m_pTimeAxis = timeAxis;
    }
    CCoordinateAxis* GetValueAxis() const { return m_pValueAxis; }
    CTimeCoordinateAxis* GetTimeAxis() const { return m_pTimeAxis; }

    // Layout of the panes (they set and read these).
    CRect m_rcArea;
    CRect m_rcLayout1;
    CRect m_rcLayout2;
    CRect m_rcTitle;
    BOOL m_bLeftAxis = FALSE;
    BOOL m_bRightAxis = FALSE;
    BOOL m_bTimeAxisTop = FALSE;
    BOOL m_bTimeAxisBottom = FALSE;

    // Series the object builds itself; entries with the not-owned flag are
    // dropped from the list but not deleted.
    std::vector<CChartObjArr*> m_arrExtraObjArrs;
    // Reusable drawing-function series, owned.
    std::vector<CChartObjArr*> m_arrDrawFncObjArrs;

protected:
    SChartDataList* m_pDataList = nullptr;
    const std::vector<void*>* m_pBarList = nullptr;
    CCoordinateAxis* m_pValueAxis = nullptr;
    CTimeCoordinateAxis* m_pTimeAxis = nullptr;
};

class CIndicatorObject : public CChartObject {
public:
    CIndicatorObject();

    COLORREF m_crColour = 0;  // 0: not assigned yet (the pane gives an automatic colour)
    int m_nWidth = 1;         // negative hides a line; 0 draws one pixel but takes no part in ranges
    int m_nPenStyle = PS_SOLID;
    BOOL m_bAutoColour = TRUE;
};

// The default line width setting, rounded.
int DefaultLineWidth();
