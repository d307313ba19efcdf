#pragma once
// Where a top-level window may lie: inside the free area of its screen (the
// screen less the desktop's panels), with room for the frame the window
// manager puts around it. At a large scale factor a screen holds fewer
// logical pixels than a window asks for; the window is made to fit.

#include <QMargins>
#include <QPoint>
#include <QRect>
#include <QSize>

class QWidget;

// The free area of the screen the window shows on (the primary screen's
// without a window or before it has one), in logical pixels.
QRect AvailableScreenArea(const QWidget* window);

// The window manager's frame around the window: measured once the window
// is shown with one, else room for a caption and borders.
QMargins WindowFrameMargins(const QWidget* window);

// The geometry of a window of the given size centred on centre: the size is
// cut to what the area holds with the frame, and the rectangle is moved so
// that it and its frame lie inside the area.
QRect FitInArea(QSize size, QPoint centre, const QRect& area, const QMargins& frame);

// The largest size whose framed window the area holds.
QSize RoomInArea(const QRect& area, const QMargins& frame);

class QString;

// The width a window needs for the window manager to show its whole title:
// the title in a bold face of the program's font, and room for the frame's
// icon and its buttons beside it.
int TitleBarWidth(const QString& title);
