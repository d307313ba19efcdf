/*
 * Keeps the stick kind in the pen style and finds the stick under a point, between the value's row
 * and the zero row.
 */
#include "chartcore/series/StickLineObjArr.h"

#include "chartcore/axes/ChartPixels.h"
#include "chartcore/axes/CoordinateAxis.h"
#include "foundation/util/HitTest.h"

#include <cmath>

CStickLineObjArr::CStickLineObjArr(IChartSeriesOwner* owner, int stickKind) : CChartObjArr(owner)
{
    m_nPenStyle = stickKind;
}

int CStickLineObjArr::HitTest(int x, int y) const
{
    const int i = ValueIndexAt(x);
    if (i < 0)
        return -1;
    const int px = LinearX(i), py = FullY(m_pValues[i]);
    // The value's own pixel counts without the line test.
    if (x == px && y == py)
        return i;
    const int y0 = RoundPixel(m_pValueAxis->ValueToPixel(0));
    return HitTestLine(x, y, px, py, px, y0, kHitTolerance) ? i : -1;
}
