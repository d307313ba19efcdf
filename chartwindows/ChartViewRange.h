#pragma once
// Which bars a K-line chart shows: the visible range over the bars of its
// data list, kept in step with the chart's time axis (whose values are bar
// indexes, so future positions right of the last bar are just larger
// indexes). The main chart calls these for data growth, resizes, keys,
// rubber bands and mouse drags, then rescales and repaints as each says.

#include <cstdint>

class CCoordinateAxis;
class CTimeCoordinateAxis;

class CChartViewRange {
public:
    // Default, future and minimum bar counts from the chart settings: the
    // minimum is 10, or one more than the future room when that is larger.
    void SetOptions(int defaultBars, int futureBars);
    // The options from the chart settings before a load: the default count
    // (none set: 100) only the first time, since afterwards it is the count
    // of the last explicit range change; the future room every time (never
    // negative), so a changed option shows at the next reset.
    void ReadSettings(int defaultBarsSetting, int futureBarsSetting);

    // After a data change of barCount bars: the view keeps its range while
    // the bar count stays, else (or with fewer than 10 bars, or when asked
    // by resetView) it puts the newest bar at the right edge with the future
    // room after it. lockedRange, when given, turns the locked display period
    // into bar indexes (false when the period has no bars).
    using LockedRangeFn = bool (*)(void* context, int* first, int* last);
    void UpdateViewRange(int barCount, CCoordinateAxis& timeAxis, LockedRangeFn lockedRange = nullptr,
                         void* context = nullptr);

    // Moves the first visible bar by delta (kept within the bars).
    void Scroll(int delta, CCoordinateAxis& timeAxis);
    // Ctrl+Left/Right: one bar, or a fifth of the view when the previous
    // step came less than 200 ms before nowMs.
    int CtrlStepSize(uint64_t nowMs);
    // Ctrl+End: the scroll that shows the newest bars.
    int ScrollToEndDelta() const;

    enum ZoomResult { ZOOM_REFUSED, ZOOM_UNCHANGED, ZOOM_CHANGED };
    // Up/Down: fewer bars (in) or more (out) by the golden ratio, keeping
    // the right edge. compressAll lets a view that shows every bar grow on
    // by a sixth; forecastBars widens the room past the last bar.
    ZoomResult Zoom(bool out, CCoordinateAxis& timeAxis, bool compressAll, int forecastBars = 0);

    // The bars whose columns hold the two x of a rubber band into reqFirst..reqLast.
    void RangeFromPixels(int x1, int x2, int barCount, const CTimeCoordinateAxis& timeAxis, bool klineMode = true);
    // reqFirst..reqLast become the view.
    void ApplyViewRange(CCoordinateAxis& timeAxis);

    // A panning drag at x: the view scrolls by the bars the mouse moved past
    // the pan anchor (more than 3 pixels); true when it scrolled.
    bool DragPan(int x, CCoordinateAxis& timeAxis);
    // A zoom drag at x about anchor (the press point on the time axis):
    // true when the bar count changed.
    bool DragZoom(int x, int anchor, CCoordinateAxis& timeAxis);

    // Keyboard crosshair placement in K-line mode; crossX is the x of the
    // crosshair lines. True when the view scrolled to make room.
    bool CursorLeft(bool crosshairOn, int crossX, CCoordinateAxis& timeAxis);
    bool CursorRight(bool crosshairOn, int crossX, CCoordinateAxis& timeAxis);

    int visibleBars = 100;
    int defaultBars = 100;
    int futureBars = 3;
    int minBars = 10;
    int lastIndex = -1;
    int firstIndex = 0;
    int firstVisible = 0;
    int lastVisible = 0;
    int cursorIndex = 0;
    int reqFirst = 0;
    int reqLast = 0;
    int dragStartBars = 0;
    int panAnchorX = 0;
    int lastDragX = 0;
    bool resetView = false;
    bool keepRange = false;
    bool lockPeriod = false;
    uint64_t lastStepTick = 0;
    bool stepTickValid = false;
    bool defaultsRead = false;

private:
    void SetAxisRange(CCoordinateAxis& timeAxis, int first, int last) const;
};

// Intraday keyboard placement: the previous (left) or next record whose x
// differs from the cursor's, wrapping at the ends; with the crosshair off
// Left shows the last record and Right the first.
int StepIntradayCursor(int cursor, int count, bool crosshairOn, bool left, const CCoordinateAxis& timeAxis);
