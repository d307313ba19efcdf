#pragma once
// What every pop-up over the main chart is made as: a frameless tool window
// of the chart's view that shows without taking the activation or the
// keyboard, paints all of itself, and is see-through by its opacity where a
// compositor allows (opaque and working the same elsewhere). It starts
// hidden at 10 x 10; ShowAt sizes it.

#include <string>

class QWidget;

void SetUpChartPopup(QWidget* window, QWidget* parent, double opacity, const std::string& title, bool tracksMouse);
