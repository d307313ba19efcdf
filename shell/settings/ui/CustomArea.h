#pragma once
// A template's empty area filled by one widget of the page's own.

#include <QVBoxLayout>
#include <QWidget>

template <typename W>
W* FillCustomArea(QWidget* area, W* widget)
{
    auto* layout = new QVBoxLayout(area);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(widget);
    return widget;
}
