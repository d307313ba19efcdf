#include "controls/ui/WallClockST.h"

#include "platform/core/ChinaTime.h"
#include "platform/gui/Dc.h"
#include "platform/gui/GdiObjects.h"

#include <QPainterPath>
#include <QRegion>
#include <QWidget>

#include <cmath>

namespace {

constexpr double kPi = 3.14159265358979323846;

// The dial is a logical square of 1000 by 1000, its origin at the centre and
// y growing upwards, fitted into the client area as large as it goes.
struct DialMap {
    double scale;
    double cx;
    double cy;
    CPoint operator()(double x, double y) const
    {
        return CPoint(static_cast<int>(std::lround(cx + x * scale)), static_cast<int>(std::lround(cy - y * scale)));
    }
    int Length(double v) const { return static_cast<int>(std::lround(v * scale)); }
};

// The point at radius r and the clockwise angle from 12 o'clock.
CPoint AtAngle(const DialMap& map, double degrees, double r)
{
    const double a = degrees * kPi / 180.0;
    return map(std::sin(a) * r, std::cos(a) * r);
}

void Disc(CDC& dc, const DialMap& map, int radius)
{
    const CPoint c = map(0, 0);
    const int r = map.Length(radius);
    dc.Ellipse(c.x - r, c.y - r, c.x + r + 1, c.y + r + 1);
}

// A filled hand: the tip at length, the sides at a perpendicular offset, the
// back point opposite the tip at that offset.
void FilledHand(CDC& dc, const DialMap& map, double degrees, double length, double offset)
{
    const CPoint points[4] = {AtAngle(map, degrees, length), AtAngle(map, degrees + 90, offset),
                              AtAngle(map, degrees + 180, offset), AtAngle(map, degrees - 90, offset)};
    dc.Polygon(points, 4);
}

} // namespace

void CWallClockST::SetTime(int64_t utcSeconds)
{
    m_tTime = utcSeconds;
    const ChinaDateTime t = ToChinaTime(utcSeconds);
    m_nHour = m_nLastHour = t.hour % 12;
    m_nMinute = m_nLastMinute = t.minute;
    m_nSecond = m_nLastSecond = t.second;
    if (IsWindow())
        Invalidate();
}

void CWallClockST::OnSize(UINT type, int cx, int cy)
{
    CPaintedStatic::OnSize(type, cx, cy);
    if (cx > 0 && cy > 0) {
        QPainterPath shape;
        shape.addRoundedRect(QRectF(0, 0, cx, cy), 50, 50);
        GetWidget()->setMask(QRegion(shape.toFillPolygon().toPolygon()));
    }
}

void CWallClockST::OnPaint()
{
    CPaintDC dc(this);
    const CRect rc = GetClientRect();
    if (rc.Width() <= 0 || rc.Height() <= 0)
        return;
    const DialMap map{std::min(rc.Width(), rc.Height()) / 1000.0, rc.Width() / 2.0, rc.Height() / 2.0};

    CPen black(PS_SOLID, 1, m_crMark);
    CBrush dial(m_crDial);
    CPen* oldPen = dc.SelectObject(&black);
    CBrush* oldBrush = dc.SelectObject(&dial);
    Disc(dc, map, 450);
    // Marks from the centre, covered up to radius 400 so only their ends show.
    for (int i = 0; i < 12; ++i) {
        dc.MoveTo(map(0, 0));
        dc.LineTo(AtAngle(map, i * 30, 450));
    }
    CPen none(PS_NULL, 1, RGB(0, 0, 0));
    dc.SelectObject(&none);
    Disc(dc, map, 400);

    CPen handPen(PS_SOLID, 1, kHandColour);
    CBrush handBrush(kHandColour);
    dc.SelectObject(&handPen);
    dc.SelectObject(&handBrush);
    FilledHand(dc, map, HourHandAngle(m_nHour, m_nMinute), 275, 275 / 8.0);
    FilledHand(dc, map, MinuteHandAngle(m_nMinute), 400, 400 / 16.0);
    const double second = SecondHandAngle(m_nSecond);
    dc.MoveTo(AtAngle(map, second, 400));
    dc.LineTo(AtAngle(map, second + 180, 400 / 8.0));

    dc.SelectObject(oldPen);
    dc.SelectObject(oldBrush);
}
