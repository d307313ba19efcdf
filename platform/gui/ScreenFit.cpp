#include "platform/gui/ScreenFit.h"

#include <QApplication>
#include <QFont>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QString>
#include <QScreen>
#include <QWidget>

#include <algorithm>

namespace {

// A caption and thin borders, in logical pixels, while the real frame is unknown.
constexpr QMargins kGuessedFrame(4, 30, 4, 4);

} // namespace

QRect AvailableScreenArea(const QWidget* window)
{
    const QScreen* screen = window ? window->screen() : nullptr;
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
}

QMargins WindowFrameMargins(const QWidget* window)
{
    if (window && window->isVisible()) {
        const QRect inner = window->geometry();
        const QRect outer = window->frameGeometry();
        const QMargins measured(inner.left() - outer.left(), inner.top() - outer.top(), outer.right() - inner.right(),
                                outer.bottom() - inner.bottom());
        if (measured.top() > 0)
            return measured;
    }
    return kGuessedFrame;
}

QSize RoomInArea(const QRect& area, const QMargins& frame)
{
    return QSize(std::max(area.width() - frame.left() - frame.right(), 1),
                 std::max(area.height() - frame.top() - frame.bottom(), 1));
}

QRect FitInArea(QSize size, QPoint centre, const QRect& area, const QMargins& frame)
{
    const QSize fitted = size.boundedTo(RoomInArea(area, frame));
    QRect r(QPoint(0, 0), fitted);
    r.moveCenter(centre);
    // The frame's outer edges inside the area: first the right and bottom,
    // then the left and top, which win when nothing more can be done.
    r.moveRight(std::min(r.right(), area.right() - frame.right()));
    r.moveBottom(std::min(r.bottom(), area.bottom() - frame.bottom()));
    r.moveLeft(std::max(r.left(), area.left() + frame.left()));
    r.moveTop(std::max(r.top(), area.top() + frame.top()));
    return r;
}

int TitleBarWidth(const QString& title)
{
    // A frame's icon and three buttons, each about a caption high, and its margins.
    constexpr int kFrameParts = 4 * 26 + 16;
    QFont font = QApplication::font();
    font.setBold(true);
    return QFontMetrics(font).horizontalAdvance(title) + kFrameParts;
}
