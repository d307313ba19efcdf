/*
 * Gives a chart pop-up its window flags, attributes and starting size in one call, before it is
 * first shown.
 */
#include "panels/ui/ChartPopupSetup.h"

#include "platform/gui/NoActivation.h"

#include <QWidget>

void SetUpChartPopup(QWidget* window, QWidget* parent, double opacity, const std::string& title, bool tracksMouse)
{
    // In Qt, setParent with flags replaces the window's flags and hides it, so showing must come
    // afterwards.
    window->setParent(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus);
    window->setAttribute(Qt::WA_ShowWithoutActivating);
    HandBackActivation(window);
    window->setAttribute(Qt::WA_OpaquePaintEvent);
    window->setMouseTracking(tracksMouse);
    window->setFocusPolicy(Qt::NoFocus);
    window->setWindowOpacity(opacity);
    window->setWindowTitle(QString::fromStdString(title));
    window->setGeometry(0, 0, 10, 10);
}
