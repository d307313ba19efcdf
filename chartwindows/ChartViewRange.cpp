/*
 * Keeps the window of visible bars and the time axis in step through resets, scrolling, zooming,
 * dragging and cursor moves. The axis may run past the last bar to leave future room, while
 * lastVisible is normally cut back to a real bar; zooms therefore take the right edge from the
 * axis. Zooming and applying a range also store the width in defaultBars, which the next reset
 * uses. RangeFromPixels only records a request, and ApplyViewRange makes it the view.
 */
#include "chartwindows/ChartViewRange.h"

#include "chartcore/axes/TimeCoordinateAxis.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

constexpr double kZoomOutFactor = 1.6181229773462784;
constexpr double kZoomInFactor = 0.618;
constexpr uint64_t kQuickStepMs = 200;
constexpr int kDefaultBarCount = 100;

// Whole pixels, so that bars can be compared with the crosshair and with each other as drawn.
int RoundedX(const CCoordinateAxis& axis, int index)
{
    return static_cast<int>(std::lround(axis.LinearValueToPixel(static_cast<float>(index))));
}

} // namespace

void CChartViewRange::SetOptions(int defaults, int future)
{
    defaultBars = defaults;
    futureBars = future;
    // One more than the future room, so that even the narrowest view can hold a real bar: 15
    // future bars give 16.
    minBars = std::max(10, futureBars + 1);
}

void CChartViewRange::ReadSettings(int defaultBarsSetting, int futureBarsSetting)
{
    // Taken only once, since zooming writes defaultBars and a later read would undo the user's
    // width. The future room is refreshed on every call.
    if (!defaultsRead) {
        defaultBars = defaultBarsSetting > 0 ? defaultBarsSetting : kDefaultBarCount;
        defaultsRead = true;
    }
    SetOptions(defaultBars, std::max(futureBarsSetting, 0));
}

void CChartViewRange::SetAxisRange(CCoordinateAxis& timeAxis, int first, int last) const
{
    timeAxis.SetValueRange(static_cast<float>(last), static_cast<float>(first), FALSE, FALSE);
}

void CChartViewRange::UpdateViewRange(int barCount, CCoordinateAxis& timeAxis, LockedRangeFn lockedRange,
                                      void* context)
{
    if (barCount < 1)
        return;
    if (!resetView) {
        // A changed bar count forces a reset; otherwise the view stays and only its last bar is
        // worked out again.
        if (lastIndex != barCount - 1) {
            resetView = true;
        } else {
            lastVisible = std::min(firstVisible + visibleBars - 1, lastIndex);
            if (keepRange)
                SetAxisRange(timeAxis, firstVisible, lastVisible);
        }
    }
    if (barCount < 10)
        resetView = true;
    lastIndex = barCount - 1;
    if (!resetView)
        return;
    lastVisible = cursorIndex = barCount - 1;
    visibleBars = defaultBars;
    resetView = false;
    if (lockPeriod && lockedRange) {
        int first = 0, last = 0;
        // A locked range is used only when longer than minBars; otherwise the usual reset below
        // runs.
        if (lockedRange(context, &first, &last) && last - first + 1 > minBars) {
            reqFirst = first;
            reqLast = last;
            ApplyViewRange(timeAxis);
            return;
        }
    }
    visibleBars = std::max(std::min(visibleBars, barCount + futureBars), minBars);
    // With 500 bars, 100 visible and 10 future, first is 499 + 1 + 10 - 100 = 410 and the axis
    // covers 410..509, leaving ten free positions.
    firstVisible = lastVisible + 1 + futureBars - visibleBars;
    if (firstVisible < 0 || firstVisible > lastVisible)
        firstVisible = 0;
    SetAxisRange(timeAxis, firstVisible, firstVisible + visibleBars - 1);
}

void CChartViewRange::Scroll(int delta, CCoordinateAxis& timeAxis)
{
    firstVisible = std::clamp(firstVisible + delta, 0, std::max(lastIndex, 0));
    lastVisible = std::min(firstVisible + visibleBars - 1, lastIndex);
    // The axis keeps the full width even where lastVisible was cut at the last bar, so scrolling
    // does not change the scale.
    SetAxisRange(timeAxis, firstVisible, firstVisible + visibleBars - 1);
}

int CChartViewRange::CtrlStepSize(uint64_t nowMs)
{
    // A step within 200 ms of the previous one moves a fifth of the view, 20 bars of 100. The flag
    // keeps the very first step at one bar.
    const bool quick = stepTickValid && nowMs - lastStepTick < kQuickStepMs;
    lastStepTick = nowMs;
    stepTickValid = true;
    return quick ? std::max(visibleBars / 5, 1) : 1;
}

int CChartViewRange::ScrollToEndDelta() const
{
    // A distance for Scroll, not a position. With lastIndex 499, 100 visible, minBars 11 and first
    // 300 it is 410 - 300 = 110.
    return std::max(0, lastIndex - visibleBars + minBars) - firstVisible;
}

CChartViewRange::ZoomResult CChartViewRange::Zoom(bool out, CCoordinateAxis& timeAxis, bool compressAll,
                                                  int forecastBars)
{
    // room is the width that holds all bars, the future room and the forecast; cap is twice the
    // bar count.
    const int room = lastIndex + futureBars + 1 + std::max(forecastBars, 0);
    const int cap = 2 * lastIndex + 2;
    const int v = visibleBars;
    const int axisMax = static_cast<int>(timeAxis.GetMax());
    if (out) {
        if (v >= cap && v >= room)
            return ZOOM_REFUSED;
        // Everything is already in view, so only compressAll may squeeze further, by a sixth each
        // time: 510 becomes 595, up to cap.
        if (v < cap && v >= room && firstVisible == 0) {
            if (!compressAll)
                return ZOOM_REFUSED;
            visibleBars = std::min(v + v / 6, cap);
        } else {
            const int n = static_cast<int>(v * kZoomOutFactor);
            if (n > room && n > minBars) {
                visibleBars = room;
                firstVisible = 0;
            } else {
                visibleBars = n;
                // The right edge stays put: from 100 bars with axisMax 509, zooming out gives 161
                // bars from 349, zooming in 61 bars from 449.
                firstVisible = static_cast<int>(axisMax - n + 1.0);
            }
        }
    } else {
        if (v <= minBars)
            return ZOOM_UNCHANGED;
        // A view squeezed beyond room first returns to showing exactly everything.
        if (firstVisible == 0 && v > room) {
            visibleBars = room;
        } else {
            const int n = std::max(static_cast<int>(v * kZoomInFactor), minBars);
            visibleBars = n;
            firstVisible = static_cast<int>(axisMax - n + 1.0);
        }
    }
    firstVisible = std::clamp(firstVisible, 0, std::max(lastVisible, 0));
    lastVisible = firstVisible + visibleBars - 1;
    SetAxisRange(timeAxis, firstVisible, lastVisible);
    // Cut only after the axis was set, so that the axis keeps its future room.
    lastVisible = std::min(lastVisible, lastIndex);
    defaultBars = visibleBars;
    return ZOOM_CHANGED;
}

void CChartViewRange::RangeFromPixels(int x1, int x2, int barCount, const CTimeCoordinateAxis& timeAxis,
                                      bool klineMode)
{
    int a = timeAxis.BarAtX(std::min(x1, x2));
    const int b = timeAxis.BarAtX(std::max(x1, x2));
    a = std::max(a, 0);
    // On a K-line chart the range cannot begin left of the view. This may lift a above b, hence
    // the ordering below.
    if (klineMode)
        a = std::max(a, firstVisible);
    reqFirst = std::min(a, b);
    reqLast = std::max(a, b);
    if (barCount > 0) {
        reqLast = std::min(reqLast, barCount - 1);
        reqFirst = std::max(reqFirst, 0);
    }
}

void CChartViewRange::ApplyViewRange(CCoordinateAxis& timeAxis)
{
    lastVisible = reqLast;
    firstVisible = reqFirst;
    // The chosen width also becomes the default for later resets.
    visibleBars = defaultBars = reqLast - reqFirst + 1;
    SetAxisRange(timeAxis, firstVisible, lastVisible);
}

bool CChartViewRange::DragPan(int x, CCoordinateAxis& timeAxis)
{
    const int d = x - panAnchorX;
    // Moves of up to 3 pixels are ignored, as are drags right at the first bar and drags left with
    // only one bar visible.
    if (!((d > 3 && firstVisible > 0) || (d < -3 && firstVisible < lastVisible)))
        return false;
    const float span = timeAxis.GetValueSpan();
    const int pixels = timeAxis.GetPixelSpan();
    if (span <= 0 || pixels <= 0)
        return false;
    // Dragging right shows earlier bars: at 8 pixels a bar, d = 20 gives -2.
    const int bars = static_cast<int>(-d / (pixels / span));
    if (bars == 0)
        return false;
    // The anchor moves only when bars scroll, so slow movements add up until they make a whole
    // bar.
    panAnchorX = x;
    Scroll(bars, timeAxis);
    return true;
}

bool CChartViewRange::DragZoom(int x, int anchor, CCoordinateAxis& timeAxis)
{
    const int d = x - lastDragX;
    if (d >= -3 && d <= 3)
        return false;
    if (firstVisible == 0 && d > 0)
        return false;
    if (visibleBars <= minBars && d < 0)
        return false;
    // Counted from the width at the start of the drag, so coming back to the anchor restores it.
    int count = dragStartBars;
    if (x != anchor) {
        const int dist = std::abs(x - anchor);
        const bool right = x > anchor;
        int room = right ? lastVisible - dragStartBars : dragStartBars - minBars;
        const int px = right ? timeAxis.m_rcAxis.right - anchor : anchor - timeAxis.m_rcAxis.left;
        if (room <= 0)
            return false;
        // The pixels beside the anchor are split into as many steps as room can be halved: room
        // 400 takes 9 halvings, so 450 pixels give steps of 50.
        int halvings = 0;
        while (room > 0) {
            room /= 2;
            ++halvings;
        }
        const int step = px / halvings;
        if (step <= 0)
            return false;
        // dist never passes the axis much, so the power stays within an int.
        const int power = std::min(dist / step, 30);
        int m = 1 << power;
        // Each step doubles m, and this smooths the jumps between: at dist 175 with step 50, m is
        // 8 plus half of 4, so 10 bars.
        if (m > 5 && step > 3)
            m += static_cast<int>(static_cast<double>(dist % step) / step * (m / 2));
        count = right ? dragStartBars + m : dragStartBars - m;
    }
    if (count == visibleBars)
        return false;
    visibleBars = std::max(count, minBars);
    const int last = static_cast<int>(timeAxis.GetMax());
    firstVisible = last - visibleBars + 1;
    firstVisible = std::max(0, std::min(firstVisible, last - minBars));
    firstVisible = std::min(firstVisible, lastIndex);
    // Recounted because the limits above may have moved firstVisible.
    visibleBars = last - firstVisible + 1;
    SetAxisRange(timeAxis, firstVisible, last);
    lastVisible = std::min(last, lastIndex);
    defaultBars = visibleBars;
    return true;
}

bool CChartViewRange::CursorLeft(bool crosshairOn, int crossX, CCoordinateAxis& timeAxis)
{
    // With the crosshair off the cursor is only put on the last visible bar. The result tells
    // whether the view scrolled, not whether the cursor moved.
    if (!crosshairOn) {
        cursorIndex = lastVisible;
        return false;
    }
    if (cursorIndex <= 0) {
        cursorIndex = 0;
        return false;
    }
    if (cursorIndex <= firstVisible) {
        const bool scroll = firstVisible > firstIndex;
        if (scroll)
            Scroll(-1, timeAxis);
        // Scroll has already moved firstVisible, so the cursor lands on the newly shown bar.
        cursorIndex = firstVisible;
        return scroll;
    }
    // A crosshair in the free room past the last bar comes back to that bar first.
    if (crossX > RoundedX(timeAxis, lastVisible))
        cursorIndex = lastVisible;
    else
        --cursorIndex;
    return false;
}

bool CChartViewRange::CursorRight(bool crosshairOn, int crossX, CCoordinateAxis& timeAxis)
{
    if (!crosshairOn) {
        cursorIndex = firstVisible;
        return false;
    }
    if (cursorIndex >= lastIndex) {
        cursorIndex = lastIndex;
        return false;
    }
    if (cursorIndex >= lastVisible) {
        const bool scroll = timeAxis.GetMax() - futureBars < lastVisible;
        if (scroll)
            Scroll(1, timeAxis);
        cursorIndex = lastVisible;
        return scroll;
    }
    // Mirrors CursorLeft: a crosshair left of the first visible bar returns to it.
    if (crossX < RoundedX(timeAxis, firstVisible))
        cursorIndex = firstVisible;
    else
        ++cursorIndex;
    return false;
}

int StepIntradayCursor(int cursor, int count, bool crosshairOn, bool left, const CCoordinateAxis& timeAxis)
{
    if (count < 1)
        return 0;
    if (!crosshairOn)
        return left ? count - 1 : 0;
    cursor = std::clamp(cursor, 0, count - 1);
    const int x = RoundedX(timeAxis, cursor);
    int i = cursor + (left ? -1 : 1);
    // Several points can share one pixel, so points are skipped until the crosshair would visibly
    // move. Running off either end wraps to the other.
    while (i >= 0 && i < count && RoundedX(timeAxis, i) == x)
        i += left ? -1 : 1;
    if (i < 0)
        return count - 1;
    if (i >= count)
        return 0;
    return i;
}
