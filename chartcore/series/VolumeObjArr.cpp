/*
 * Gives bars that stand on the zero row their value range, zero row and hit test, on top of the
 * candle series' geometry.
 */
#include "chartcore/series/VolumeObjArr.h"

#include "chartcore/axes/ChartPixels.h"
#include "chartcore/axes/CoordinateAxis.h"
#include "chartcore/data/ChartDataList.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

CVolumeObjArr::CVolumeObjArr(IChartSeriesOwner* owner) : CCandleLineObjArr(owner) {}

BOOL CVolumeObjArr::SetDataList(SChartDataList* list, BOOL)
{
    if (!list)
        return FALSE;
    // Calls CChartObject's version directly; the second argument has no effect here.
    CChartObject::SetDataList(list);
    return TRUE;
}

BOOL CVolumeObjArr::GetValueRange(float* maximum, float* minimum)
{
    if (!CChartObjArr::GetValueRange(maximum, minimum))
        return FALSE;
    *minimum = 0;
    return TRUE;
}

int CVolumeObjArr::ZeroRow() const
{
    return TruncPixel(m_pValueAxis->ValueToPixel(0));
}

int CVolumeObjArr::HitTest(int x, int y) const
{
    const int i = ValueIndexAt(x);
    if (i < 0)
        return -1;
    const int px = LinearX(i);
    const int h = std::max(m_nHalfBody, 1);
    const int yv = OwnY(m_pValues[i]), yz = OwnY(0);
    // Min and max serve values on either side of zero; when both rows coincide, nothing can be
    // hit.
    if (std::abs(px - x) <= h && y > std::min(yv, yz) && y < std::max(yv, yz))
        return i;
    return -1;
}
