#pragma once
// A static that shows a time on an analogue clock: a white dial with twelve
// marks and the hour, minute and second hands in RGB(0,128,128), on a
// rounded window. The time is China time.

#include "controls/ui/PaintedStatic.h"

#include <cstdint>

class CWallClockST : public CPaintedStatic {
public:
    static constexpr COLORREF kHandColour = RGB(0, 128, 128);

    // Seconds since 1970 (UTC); shown as China time.
    void SetTime(int64_t utcSeconds);

    int Hour() const { return m_nHour; }     // 0..11
    int Minute() const { return m_nMinute; }
    int Second() const { return m_nSecond; }

    // Clockwise from 12 o'clock, in degrees.
    static double HourHandAngle(int hour, int minute) { return hour % 12 * 30 + minute / 2.0; }
    static double MinuteHandAngle(int minute) { return minute * 6; }
    static double SecondHandAngle(int second) { return second * 6; }

protected:
    void OnPaint() override;
    void OnSize(UINT type, int cx, int cy) override;

private:
    int64_t m_tTime = 0;
    int m_nHour = 0, m_nMinute = 0, m_nSecond = 0;
    int m_nLastHour = 0, m_nLastMinute = 0, m_nLastSecond = 0;
    COLORREF m_crDial = RGB(255, 255, 255);
    COLORREF m_crMark = RGB(0, 0, 0);
};
