/*
 * Frees the series an object holds and binds its bars; extra series are deleted only when owned,
 * drawing-function series whatever their flag.
 */
#include "chartcore/series/ChartObject.h"

#include "chartcore/data/ChartDataList.h"
#include "chartcore/series/ChartObjArr.h"
#include "foundation/profile/SettingIds.h"
#include "foundation/util/SettingMirror.h"

#include <cmath>

int DefaultLineWidth()
{
    return static_cast<int>(std::lround(GetMirrorSetting(SET_DEFAULT_LINE_WIDTH)));
}

CChartObject::~CChartObject()
{
    ClearObjArrs();
    for (CChartObjArr* series : m_arrDrawFncObjArrs)
        delete series;
    m_arrDrawFncObjArrs.clear();
}

void CChartObject::ClearObjArrs()
{
    for (CChartObjArr* series : m_arrExtraObjArrs)
        if (series && !series->m_bNotOwned)
            delete series;
    m_arrExtraObjArrs.clear();
}

void CChartObject::SetDataList(SChartDataList* list)
{
    m_pDataList = list;
    // Points into the list itself, so the list must outlive this binding.
    m_pBarList = list ? &list->m_arrRecords : nullptr;
}

CIndicatorObject::CIndicatorObject() : m_nWidth(DefaultLineWidth()) {}
