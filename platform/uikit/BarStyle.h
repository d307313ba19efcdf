#pragma once
// The style the command bars are drawn with while a bar paint manager is
// set: it hands the bars' backgrounds, item texts, popup items, the expand
// button and a floating bar's caption to the manager, and leaves the rest to
// the application's style.

#include <QProxyStyle>

#include <functional>

#include "platform/uikit/BarPaintManager.h"

class QMainWindow;
class QMenuBar;
class QToolBar;

class CBarStyle : public QProxyStyle {
public:
    using ManagerOf = std::function<CBarPaintManager*()>;
    explicit CBarStyle(ManagerOf manager);

    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override;
    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget) const override;
    void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                            const QWidget* widget) const override;
    int pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const override;

private:
    ManagerOf m_manager;
};

// What the manager is told of a bar.
CBarPaintManager::SBar DescribeToolBar(const QToolBar* bar);
CBarPaintManager::SBar DescribeMenuBar(const QMenuBar* bar);
CBarPaintManager::SBar DescribePopup(const QWidget* menu);
