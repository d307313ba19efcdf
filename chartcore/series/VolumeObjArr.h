#pragma once
// Bars that grow from the zero row of their pane: volume bars coloured by the
// move of their bar's close (VOLSTICK and the volume panes), two-colour 3-D
// bars around zero (COLOR3D) and one-colour 3-D bars (STICK3D). The 3-D kinds
// take only the candle series' half-body width.

#include "chartcore/series/CandleLineObjArr.h"

class CVolumeObjArr : public CCandleLineObjArr {
public:
    explicit CVolumeObjArr(IChartSeriesOwner* owner);
    ChartSeriesKind SeriesKind() const override { return ChartSeriesKind::Volume; }

    // Binds the bars whose closes decide the colours; FALSE without a list.
    BOOL SetDataList(SChartDataList* list, BOOL fill = FALSE);
    // As the plain series, with the minimum at 0: volume starts at zero.
    BOOL GetValueRange(float* maximum, float* minimum) override;
    // Within the bar's width and strictly between its value row and the zero row.
    int HitTest(int x, int y) const override;
    // Rises when the close before is below its close (the first bar rises).
    bool VolumeRises(int i) const { return i == 0 || Bar(i - 1).close < Bar(i).close; }
    // The zero row: y of 0 truncated without rounding.
    int ZeroRow() const;

    BOOL m_bBars = TRUE; // FALSE: lines of the series width even on wide bodies
};

class CColor3DObjArr : public CVolumeObjArr {
public:
    explicit CColor3DObjArr(IChartSeriesOwner* owner) : CVolumeObjArr(owner) {}
    ChartSeriesKind SeriesKind() const override { return ChartSeriesKind::Color3D; }
    // The plain series' range: the minimum is not forced to zero.
    BOOL GetValueRange(float* maximum, float* minimum) override { return CChartObjArr::GetValueRange(maximum, minimum); }
};

class CStick3DObjArr : public CColor3DObjArr {
public:
    explicit CStick3DObjArr(IChartSeriesOwner* owner) : CColor3DObjArr(owner) {}
    ChartSeriesKind SeriesKind() const override { return ChartSeriesKind::Stick3D; }
};
