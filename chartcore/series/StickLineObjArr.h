#pragma once
// Thin sticks from the zero row: STICK in the series colour, COLORSTICK in
// the rising colour above zero and the falling one at or below it, LINESTICK
// sticks joined by a line. The stick kind is kept in the pen-style field.

#include "chartcore/series/ChartObjArr.h"

enum StickKind : int { STICK_COLOR = 5, STICK_LINE = 11, STICK_PLAIN = 17 };

class CStickLineObjArr : public CChartObjArr {
public:
    CStickLineObjArr(IChartSeriesOwner* owner, int stickKind);
    ChartSeriesKind SeriesKind() const override { return ChartSeriesKind::StickLine; }
    int StickKind() const { return m_nPenStyle; }
    // On the point, or within 3 pixels of the stick down to the zero row.
    int HitTest(int x, int y) const override;
};
