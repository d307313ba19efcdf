#pragma once
// One output series: a float per bar of the chart's data list, drawn against
// the pane's value axis and the chart's time axis. The plain series is a
// polyline; the kinds derived from it draw marks, candles, volume bars and
// sticks. Painting is chartcore/ui/SeriesPainter.h's, by SeriesKind().

#include "chartcore/series/ChartObject.h"
#include "chartcore/series/MarkObject.h"

#include <memory>
#include <string>
#include <vector>

class CDataObjArr;
class IChartSeriesOwner;

// The painter a series is drawn by.
enum class ChartSeriesKind {
    Line,
    Mark,
    Candle,
    Volume,
    Color3D,
    Stick3D,
    StickLine,
    DrawFunction,
    TradeMark,
    ScreenMark,
};

// A turning-point label of the candle series.
struct SChartLabel {
    int index = 0;
    float value = 0;
    int high = 0; // 1 high, 0 low
};
static_assert(sizeof(SChartLabel) == 12);

class CChartObjArr : public CIndicatorObject {
public:
    explicit CChartObjArr(IChartSeriesOwner* owner);
    ~CChartObjArr() override = default;

    virtual ChartSeriesKind SeriesKind() const { return ChartSeriesKind::Line; }

    void Reset();
    // Copies a formula result, shifted right by the leading offset. FALSE
    // (values left as they were) when it holds no valid value.
    BOOL SetValues(const CDataObjArr& result);
    // Takes a ready array of count values without copying.
    void AttachValues(std::unique_ptr<float[]> values, int count, int firstValid, int lastValid);
    void SetValidRange(int first, int last);
    void ClearValues();
    // The visible part of the valid range on the time axis; FALSE (and -1s) when none.
    BOOL CalcVisibleRange();

    void SetName(const std::string& name) { m_strName = name; }
    std::string GetName() const { return m_strName; }
    std::string FormatValue(int index) const;

    // Name, ":", the value and an arrow for the move from the bar before.
    virtual std::string GetValueText(int index) const;
    // The largest and smallest finite visible value; FALSE (outputs as they
    // were) without values, with a width below 1, or when none is finite.
    virtual BOOL GetValueRange(float* maximum, float* minimum);
    // Takes the range GetValueRange kept of the visible values before the
    // last bar from the series a run before made, whose values the caller
    // has found bit for bit the same as these everywhere but at bar
    // `changed`: a new tick then passes one value, not every visible one.
    void AdoptKeptRange(const CChartObjArr& before, int changed);
    // The bar index whose point or segment lies within 3 pixels, or -1.
    virtual int HitTest(int x, int y) const;

    bool HasValues() const { return m_pValues != nullptr && m_nCount > 0; }
    const float* Values() const { return m_pValues.get(); }
    float ValueAt(int i) const { return m_pValues[i]; }
    int GetCount() const { return m_nCount; }
    IChartSeriesOwner* GetOwner() const { return m_pOwner; }

    // Pixel conventions shared by every painter: x of a bar index by the time
    // axis's linear conversion, y of a value by the value axis's scaled one,
    // each rounded half away from zero and held within the screen limit (a
    // wild value lands far off screen, and a painter's offsets added to it
    // cannot overflow); the bar index under an x.
    int LinearX(float index) const;
    int OwnX(float index) const;
    int FullY(float value) const;
    int OwnY(float value) const;
    int BarIndexAt(int x) const;
    bool HasAxes() const { return m_pValueAxis && m_pTimeAxis; }
    // The visible bar under x that has a finite value, or -1 (also without axes or values).
    int ValueIndexAt(int x) const;
    // The first bar of first..last carrying a mark (a value above 0) whose x lies
    // within 7 pixels of x, or -1: the hit of the price pane's mark rows.
    int MarkedBarNearX(int first, int last, int x) const;
    // The stepped indexes of the selection squares, about 60 pixels apart.
    int SelectionStep() const;

    BOOL m_bSelected = FALSE;
    int m_nValidCount = 0;
    int m_nVisibleCount = 0;
    int m_nFirstValid = -1;
    int m_nLastValid = -1;
    int m_nFirstVisible = -1;
    int m_nLastVisible = -1;
    int m_nOutputIndex = 0;
    BOOL m_bExplains = FALSE;
    BOOL m_bNotOwned = FALSE;
    int m_nLeadingOffset = 0; // the formula's SHIFT
    int m_nDecimals = -1;     // -1 automatic
    CMarkObject m_mark;
    std::vector<SChartLabel> m_arrLabels;

protected:
    // The visible values the last bar's changes leave as they are (from..to,
    // before the last bar) and their range, as GetValueRange's pass found them.
    struct SKeptRange {
        const float* values = nullptr; // null: none kept
        int count = 0;
        int from = 0;
        int to = -1;
        float hi = 0;
        float lo = 0;
    };
    void ForgetKeptRange() { m_kept = SKeptRange(); }

    std::unique_ptr<float[]> m_pValues;
    int m_nCount = 0;
    SKeptRange m_kept;
    std::string m_strName;
    IChartSeriesOwner* m_pOwner = nullptr;
};

// The series that draws its glyph at every visible point.
class CMarkObjArr : public CChartObjArr {
public:
    explicit CMarkObjArr(IChartSeriesOwner* owner);
    ChartSeriesKind SeriesKind() const override { return ChartSeriesKind::Mark; }
};
