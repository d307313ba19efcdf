/*
 * Reads a single pixel: over one of the program's own widgets from a grab of that widget's window,
 * elsewhere from the screen if the platform allows it.
 */
#include "controls/ui/ScreenColour.h"

#include <QApplication>
#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>
#include <QWidget>

#include "platform/gui/QtConvert.h"

namespace {

bool ColourOf(const QPixmap& pixel, COLORREF* colour)
{
    if (pixel.isNull() || pixel.width() < 1 || pixel.height() < 1)
        return false;
    *colour = FromQColor(pixel.toImage().pixelColor(0, 0));
    return true;
}

} // namespace

bool CanSampleForeignWindows() { return QGuiApplication::platformName() == QStringLiteral("xcb"); }

bool SampleScreenColour(CPoint screen, COLORREF* colour)
{
    const QPoint at = ToQPoint(screen);
    if (QWidget* under = QApplication::widgetAt(at)) {
        QWidget* top = under->window();
        return ColourOf(top->grab(QRect(top->mapFromGlobal(at), QSize(1, 1))), colour);
    }
    if (!CanSampleForeignWindows())
        return false;
    QScreen* display = QGuiApplication::screenAt(at);
    if (!display)
        return false;
    // grabWindow counts from the screen's own corner: on a display that starts at x = 1920, global
    // x 2000 becomes 80.
    const QPoint local = at - display->geometry().topLeft();
    return ColourOf(display->grabWindow(0, local.x(), local.y(), 1, 1), colour);
}
