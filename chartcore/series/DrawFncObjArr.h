#pragma once
// The output of one drawing-function call of an indicator formula (DRAWTEXT,
// STICKLINE, FILLRGN, KLINE, ...): it keeps a copy of the call's record and
// no value array of its own. It tells the pane the value range the drawing
// needs, works out the drawing as shapes (BuildPicture; chartcore/ui paints
// them) and gives the commentary functions' text for a bar. The pane keeps
// these series in a pool of its own and reuses them from run to run, so they
// carry the not-owned flag.

#include "chartcore/series/ChartObjArr.h"
#include "chartcore/series/DrawFncPicture.h"
#include "formula/core/DrawFncData.h"

#include <string>

class CDrawFncObjArr : public CChartObjArr {
public:
    explicit CDrawFncObjArr(IChartSeriesOwner* owner);

    ChartSeriesKind SeriesKind() const override { return ChartSeriesKind::DrawFunction; }

    // Takes a copy of an output line's call record and works out the bars it
    // can draw on; null changes nothing.
    void SetDrawData(const CDrawFncData* record);
    // Width 1, solid pen, colour 0, no shift, nothing valid or visible, no KLINE range.
    void ResetDrawState();
    const CDrawFncData& Record() const { return m_data; }

    // The range the call needs over the visible bars; FALSE (outputs left
    // alone) for calls that take no part in the scale. Fills the KLINE range
    // that BuildPicture maps a stretched K-line with.
    BOOL GetValueRange(float* maximum, float* minimum) override;
    // Never hit by a click: the series has no values to point at.
    int HitTest(int, int) const override { return -1; }
    // A drawing carries no number for the title.
    std::string GetValueText(int) const override { return std::string(); }

    // The drawing over the plot rectangle of the series' axes.
    void BuildPicture(const SDrawFncMetrics& metrics, SDrawFncPicture* picture);
    // The commentary text at a bar (EXPLAIN, EXPLAINEX, EXPLAINICON), with
    // its placement and icon number (-1 for the text functions; an
    // EXPLAINICON that names a user bitmap has icon -1 and the name as text).
    std::string GetTextAt(int bar, int* alignment, int* icon, COLORREF* colour) const;

    // The pixel where the segments of a and b between bar and bar + 1 cross
    // (with the series' shift); FALSE when the bars are too close or the
    // segments run parallel.
    BOOL CrossPoint(CPoint* out, const CDataObjArr& a, const CDataObjArr& b, int bar) const;
    // The range of values over from..to: it starts from the value at the
    // first bar k0 with both series valid, whether or not the condition
    // holds there, and the later bars where it holds widen it; FALSE when it
    // holds at none of the bars after k0.
    static BOOL RangeWhere(const CDataObjArr* values, const CDataObjArr* condition, int from, int to, float* maximum,
                           float* minimum);

    uint32_t m_dwCurrentId = 0;
    int m_nAlignment = 1;
    float m_fCachedMax = 0;
    float m_fCachedMin = 0;

private:
    struct SFrame;
    void BuildOncePerPaint(const SFrame& f, const SDrawFncMetrics& m, SDrawFncPicture* out);
    void BuildKLine(const SFrame& f, const SDrawFncMetrics& m, SDrawFncPicture* out);
    void BuildBarLoop(const SFrame& f, const SDrawFncMetrics& m, SDrawFncPicture* out);
    void BuildDrawLine(const SFrame& f, const SDrawFncMetrics& m, SDrawFncPicture* out);
    void BuildFillRegion(const SFrame& f, int rs, int re, int i, int rangeStart, SDrawFncPicture* out) const;
    void DrawTextLines(const SDrawFncMetrics& m, const std::string& text, int x, int y, SDrawFncPicture* out) const;

    CDrawFncData m_data;
};

// A drawing-function condition holds when its value truncated toward zero is not 0.
bool DrawFncConditionHolds(float c);

// 256 bands from the first colour to the second across the rectangle: left to
// right for direction 0, top to bottom otherwise.
void FillGradientBands(SDrawFncPicture* picture, COLORREF first, COLORREF second, int direction, int left, int top,
                       int right, int bottom);

// The text cut at every two-character "\n".
std::vector<std::string> SplitDrawFncLines(const std::string& text);
