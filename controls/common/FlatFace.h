#pragma once
// The face colour of the program's flat controls, and painting a flat
// control's frame through a window-layer drawing into a Qt paint.

#include <QCoreApplication>
#include <QPainter>
#include <QPointer>
#include <QStyle>
#include <functional>

#include "platform/gui/Dc.h"

constexpr COLORREF kFlatFaceColour = RGB(255, 255, 255);
constexpr COLORREF kFlatBorderColour = RGB(16, 132, 198);

// Runs draw on a context over an image of rect's size (origin at rect's
// corner) and puts the image on the painter at rect.
void PaintThroughDC(QPainter* painter, const QRect& rect, const std::function<void(CDC*, const CRect&)>& draw);

// One style object of class S for the whole run, deleted with the application.
template <class S>
QStyle* SharedStyle()
{
    static QPointer<S> style;
    if (!style) {
        style = new S;
        style->setParent(QCoreApplication::instance());
    }
    return style;
}
