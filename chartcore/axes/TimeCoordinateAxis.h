#pragma once
// The chart's time axis under the price pane. Its values are bar indexes of
// the pane's chart data list: it turns indexes into times, also past the last
// bar (drawing objects and forecasts need future dates), and times back into
// indexes. The painter (chartcore/ui/AxisPainter.h) draws its date and time
// labels and records the separator marks the panes reuse for their vertical
// grid lines.

#include "chartcore/axes/CoordinateAxis.h"
#include "platform/core/GdiTypes.h"

#include <cstdint>
#include <string>
#include <vector>

class CSecurities;
class SChartDataList;

// The date of one time of the axis, China time.
struct STimeAxisDate {
    uint16_t year = 0;
    uint16_t month = 0;   // 1..12
    uint16_t day = 0;     // 1..31
    uint16_t weekday = 0; // 1 = Sunday
    uint16_t unused = 0;
};
static_assert(sizeof(STimeAxisDate) == 10);

// Everything the walk that finds the separator marks reads: the axis's bars
// and times, its range and pixels, its strip (labels that do not fit decide
// marks), the grid setting and the label font with the measurer of its
// widths. A walk with the same key finds the same marks.
struct STimeMarksKey {
    const void* list = nullptr;
    int records = 0;
    uint64_t timesVersion = 0;
    int cycle = 0;
    float min = 0;
    float max = 0;
    float valueSpan = 0;
    float scale = 0;
    int startPixel = 0;
    int endPixel = 0;
    int pixelSpan = 0;
    bool reverse = false;
    bool showGrid = false;
    CRect axis;
    LOGFONT font{};
    uint64_t metrics = 0;
    bool operator==(const STimeMarksKey&) const = default;
};

// One thing a walk over the axis draws, in the walk's order: a mark's line
// `height` down from the strip's top (with, when `grid`, the grid line above
// it where the grid is drawn), or a label's text.
struct STimeAxisStroke {
    int x = 0;
    int height = 0;
    bool grid = false;
    bool label = false;
    std::string text;
};

class CTimeCoordinateAxis : public CCoordinateAxis {
public:
    static constexpr int kMaxMarks = 1024;
    // Extrapolated times are made on demand, at most this many past the last bar.
    static constexpr int kMaxFutureTimes = 51200;
    // IndexOfTime steps at most this many periods past the last time.
    static constexpr int kMaxIndexSteps = 999;

    explicit CTimeCoordinateAxis(IValueAxisOwner* owner = nullptr);

    // The pane's bars and the security they belong to (its market steps the
    // extrapolated times); either may be null. Call RebuildTimes after a load.
    void SetSource(const SChartDataList* list, CSecurities* security);
    const SChartDataList* GetDataList() const { return m_pDataList; }
    CSecurities* GetSecurity() const { return m_pSecurity; }

    // The times of the pane's records (none when it has none: an emptied list
    // keeps no dates of the bars it held).
    void RebuildTimes();
    // Extends the times to count entries, each one period after the one before.
    void ExtendTimes(int count);
    // The time at a bar index (negative counts as 0), extended when needed;
    // the current time when the pane has no records, 0 past the extension limit.
    uint32_t GetTimeAt(int index);
    // The bar index of a time; past the last bar the last index, or with
    // extend the index it will have.
    int IndexOfTime(uint32_t time, BOOL extend);

    int GetTimeCount() const { return static_cast<int>(m_arrTimes.size()); }
    const std::vector<uint32_t>& Times() const { return m_arrTimes; }
    const std::vector<STimeAxisDate>& Dates() const { return m_arrDates; }
    int RecordCount() const;
    uint16_t GetDataCycle() const;

    // x of a bar index as the painters place it (linear, rounded).
    int BarX(float index) const;
    // The bar whose column holds pixel x: each bar owns the pixels nearer its
    // centre than any other's, so both halves of a candle give that candle.
    // May be negative or past the last bar; callers clamp to what they show.
    int BarAtX(int x) const;

    // Separator marks of the last paint (x positions), recorded while the
    // vertical grid is shown; the painter resets and fills them.
    void ClearMarks()
    {
        m_nMarkCount = 0;
        m_bMarksKept = false;
        m_strokes.clear();
    }
    void AddMark(int x)
    {
        if (m_nMarkCount < kMaxMarks)
            m_marks[m_nMarkCount++] = x;
    }
    // What the walk that found the marks draws, kept with them: a paint of
    // part of the axis with the same key draws these instead of walking
    // every bar again.
    void AddStroke(STimeAxisStroke stroke) { m_strokes.push_back(std::move(stroke)); }
    const std::vector<STimeAxisStroke>& Strokes() const { return m_strokes; }
    int MarkCount() const { return m_nMarkCount; }
    const int* Marks() const { return m_marks; }
    // The axis's part of the key of its marks (the painter adds the grid
    // setting and the font).
    STimeMarksKey MarksKey() const;
    // The marks recorded are those of a walk with this key: a paint that
    // cannot show the axis takes them instead of walking every bar again.
    void KeepMarks(const STimeMarksKey& key)
    {
        m_marksKey = key;
        m_bMarksKept = true;
    }
    bool MarksKeptFor(const STimeMarksKey& key) const { return m_bMarksKept && m_marksKey == key; }
    // Changes whenever the times change.
    uint64_t TimesVersion() const { return m_nTimesVersion; }

    bool m_bCalendarDays = false;    // extrapolate over calendar days (day cycles but multi-minute)
    bool m_bTunnelHighlight = false; // the space-time tunnel is on: the day axis gets the highlight background

private:
    bool CalendarStep() const;
    void AppendDates(size_t from);

    const SChartDataList* m_pDataList = nullptr;
    CSecurities* m_pSecurity = nullptr;
    std::vector<uint32_t> m_arrTimes;
    std::vector<STimeAxisDate> m_arrDates;
    uint64_t m_nTimesVersion = 0;
    int m_marks[kMaxMarks] = {};
    int m_nMarkCount = 0;
    STimeMarksKey m_marksKey;
    bool m_bMarksKept = false;
    std::vector<STimeAxisStroke> m_strokes;
};
