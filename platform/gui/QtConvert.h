/*
 * Inline conversions in pairs, one for each direction; text crosses as UTF-8, and colours lose or
 * gain their alpha byte.
 */
#pragma once
// Conversions between the layer's types and Qt's, used at the Qt boundary.

#include <QColor>
#include <QPoint>
#include <QRect>
#include <QString>
#include <string>

#include "platform/core/GdiTypes.h"
#include "platform/gui/Geometry.h"

inline QRect ToQRect(const CRect& r) { return QRect(r.left, r.top, r.Width(), r.Height()); }
// Adds width and height because QRect::right() is left + width - 1: x 10 with width 5 gives right
// 15 here, not 14.
inline CRect FromQRect(const QRect& r) { return CRect(r.x(), r.y(), r.x() + r.width(), r.y() + r.height()); }
inline QPoint ToQPoint(const CPoint& p) { return QPoint(p.x, p.y); }
inline CPoint FromQPoint(const QPoint& p) { return CPoint(p.x(), p.y()); }
inline QColor ToQColor(COLORREF c) { return QColor(GetRValue(c), GetGValue(c), GetBValue(c)); }
inline COLORREF FromQColor(const QColor& c) { return RGB(c.red(), c.green(), c.blue()); }
inline COLORREF FromQRgb(unsigned argb) { return RGB((argb >> 16) & 0xFF, (argb >> 8) & 0xFF, argb & 0xFF); }
// Alpha is always opaque: RGB(255, 0, 0) becomes 0xFFFF0000, and FromQRgb drops the top byte
// again.
inline unsigned ToQRgb(COLORREF c) { return 0xFF000000u | (GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c); }
inline QString ToQString(const std::string& s) { return QString::fromUtf8(s.data(), static_cast<int>(s.size())); }
inline std::string FromQString(const QString& s) { return s.toUtf8().toStdString(); }
