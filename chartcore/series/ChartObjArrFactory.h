#pragma once
// The output series a formula output line's drawing style asks for (the low
// byte of its style keyword's id). Owned by the caller; null for a VOLSTICK
// line without a data list.

class CChartObjArr;
class IChartSeriesOwner;
class SChartDataList;

enum ChartLineStyle : int {
    LINE_STYLE_CIRCLEDOT = 2,
    LINE_STYLE_COLOR3D = 4,
    LINE_STYLE_COLORSTICK = 5,
    LINE_STYLE_CROSSDOT = 6,
    LINE_STYLE_LINEDASH = 8,
    LINE_STYLE_LINEDOT = 9,
    LINE_STYLE_LINEDASHDOT = 10,
    LINE_STYLE_LINESTICK = 11,
    LINE_STYLE_POINTDOT = 14,
    LINE_STYLE_STICK = 17,
    LINE_STYLE_STICK3D = 18,
    LINE_STYLE_DASHDOTDOT = 19,
    LINE_STYLE_VOLSTICK = 20,
};

CChartObjArr* CreateChartObjArr(int style, SChartDataList* list, IChartSeriesOwner* owner);
