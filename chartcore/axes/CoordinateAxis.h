#pragma once
// A chart pane's value axis: maps values to pixels and back along one side of
// the pane (linear or logarithmic, either way up), and chooses the tick values
// for the pane's range by its scale kind. Painting the labels and grid lines
// is the painter's (chartcore/ui/AxisPainter.h); this class holds no drawing
// state beyond what the painter records on it.

#include "platform/core/GdiTypes.h"
#include "platform/gui/Geometry.h"

#include <cstdint>
#include <string>
#include <vector>

// Scale kinds of the axis menu.
enum AxisScaleKind : int {
    AXIS_SCALE_RATIO = 0,      // 等比坐标: steps of a percentage of the base value
    AXIS_SCALE_ARITHMETIC = 1, // 等差坐标
    AXIS_SCALE_EQUAL = 2,      // 等分坐标, the default
    AXIS_SCALE_GOLDEN = 3,     // 黄金分割坐标
    AXIS_SCALE_PERCENT = 4,    // 百分比坐标, percent of the base value
    AXIS_SCALE_VECTOR = 5,     // 矢量坐标
    AXIS_SCALE_OTHER = 6,      // ticks as the arithmetic kind
};

// Placements of the axis strip.
enum AxisPlacement : int { AXIS_BOTTOM = 0, AXIS_LEFT = 1, AXIS_RIGHT = 2, AXIS_TOP = 3 };

// What an axis asks of the pane that owns it: the prices the ratio and percent
// kinds take their base value from (the price pane's candles give the close of
// the last visible bar and the open of the first); false when it has none.
class IValueAxisOwner {
public:
    virtual ~IValueAxisOwner() = default;
    virtual bool GetAxisBasePrices(float* lastClose, float* firstOpen) const = 0;
};

class CCoordinateAxis {
public:
    CCoordinateAxis();
    explicit CCoordinateAxis(IValueAxisOwner* owner);
    virtual ~CCoordinateAxis() = default;
    CCoordinateAxis(const CCoordinateAxis&) = delete;
    CCoordinateAxis& operator=(const CCoordinateAxis&) = delete;

    // Light grid lines take the axis colour faded toward the background.
    void SetLightGridLines(BOOL light) { m_bLightGrid = light != 0; }
    void SetAxisRect(int left, int top, int right, int bottom);
    void SetAxisRect(const CRect& rc) { SetAxisRect(rc.left, rc.top, rc.right, rc.bottom); }
    BOOL SetPixelRange(int start, int end);
    void SetPlacement(int placement);
    void SetScaleType(int kind, int logarithmic);
    void UpdateBaseValue(int kind);
    // Stores the range (swapped when reversed); a flat range is widened. With
    // computeTicks, new ticks when they are automatic; with recalcLayout, the
    // pixel range of a vertical axis anew. FALSE when either fails or a bound
    // is not a finite number (the range is left as it was then).
    BOOL SetValueRange(float maximum, float minimum, BOOL computeTicks, BOOL recalcLayout);
    BOOL RecalcPixelRange();
    BOOL ComputeTicks(BOOL force);
    void SetTicks(const std::vector<float>& values);
    BOOL ShiftRange(int pixels, BOOL bothEnds, BOOL moveBase);

    double ValueToPixel(float v) const;
    double PixelToValue(float p) const;
    double LinearValueToPixel(float v) const;
    double LinearPixelToValue(float p) const;
    // The axis's own conversion: the scaled one on a vertical axis, else the linear one.
    double ToPixel(float v) const { return m_bVertical ? ValueToPixel(v) : LinearValueToPixel(v); }
    double FromPixel(float p) const { return m_bVertical ? PixelToValue(p) : LinearPixelToValue(p); }

    // Tick label: with a unit exponent e > 0 "%.0f" of value / 10^e, else by
    // the decimals field or automatically by the magnitude.
    std::string FormatTickLabel(float value, float magnitude, int unitExponent) const;

    // Reference levels of the indicator on this axis (its REFLINE values).
    void SetRefValues(std::vector<float> values) { m_arrRefValues = std::move(values); }
    const std::vector<float>& RefValues() const { return m_arrRefValues; }

    float GetMax() const { return m_fMax; }
    float GetMin() const { return m_fMin; }
    float GetValueSpan() const { return m_fValueSpan; }
    float GetScale() const { return m_fScale; }
    int GetPixelSpan() const { return m_nPixelSpan; }
    int GetStartPixel() const { return m_nStartPixel; }
    int GetEndPixel() const { return m_nEndPixel; }
    bool IsVertical() const { return m_bVertical; }
    bool IsLogarithmic() const { return m_bLog; }
    int GetScaleKind() const { return m_nScaleKind; }
    int GetPlacement() const { return m_nPlacement; }
    const std::vector<float>& Ticks() const { return m_arrTicks; }

    // Layout and flags the owner sets directly.
    CRect m_rcPlot;              // the axis line runs from its top to its bottom
    CRect m_rcGrid;              // grid lines span its left..right; ticks only within its top..bottom
    CRect m_rcAxis;              // the strip the labels are drawn in
    int m_nStartMargin = 0;
    int m_nEndMargin = 0;
    bool m_bReverse = false;     // linear conversions: pixels fall from the end pixel
    bool m_bUpsideDown = false;  // scaled conversions: pixels grow from the start pixel
    bool m_bDashedGrid = false;
    bool m_bLightGrid = false;
    bool m_bBottomLabels = true; // false: the two lowest labels are left out, the unit caption moves left
    bool m_bShowGrid = false;
    bool m_bSuppressGrid = false;
    bool m_bFixedMargins = false;
    bool m_bSwapped = false;
    bool m_bAutoTicks = true;
    bool m_bFixedStep = false;
    bool m_bFixedMinorStep = false;
    float m_fStep = 0;
    float m_fMinorStep = 0;
    float m_fBase = 10;
    int m_nDecimals = -1;        // tick label decimals; -1 automatic
    int m_nUnitExponent = 0;     // set by the painter: the power of ten labels are divided by
    int m_nTickLength = 5;
    int m_nTickCount = 10;
    IValueAxisOwner* m_pOwner = nullptr;

protected:
    void RecalcLogBounds();

    int m_nScaleKind = AXIS_SCALE_EQUAL;
    int m_nPlacement = AXIS_RIGHT;
    bool m_bVertical = true;
    bool m_bHorizontal = false;
    bool m_bLog = false;
    float m_fMax = 10;
    float m_fMin = 0;
    float m_fLogMin = 0;
    float m_fLogMax = 0;
    float m_fValueSpan = 10;
    float m_fLogSpan = 0;
    int m_nStartPixel = 0;
    int m_nEndPixel = 0;
    int m_nPixelSpan = 0;
    float m_fScale = 0;
    std::vector<float> m_arrTicks; // descending
    std::vector<float> m_arrRefValues;
};

// Read-out text: "%d" of the truncated value from the first threshold up,
// "%.1f" from the second, else "%.2f".
std::string FormatValueByMagnitude(float value, float first, float second);
