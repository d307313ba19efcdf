/*
 * Shows a borrowed forecast design in a widget, repainting it whenever another one is set.
 */
#include "analysis/ui/ForecastPreview.h"

#include "analysis/ui/ForecastPainter.h"

#include <QPainter>

CForecastPreview::CForecastPreview(QWidget* parent) : QWidget(parent)
{
    // Qt no longer clears the background, so paintEvent() must fill the whole widget itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMinimumSize(240, 160);
}

void CForecastPreview::SetDesign(const CForecastObj* design)
{
    // Not owned: the design must outlive its use here or be replaced first.
    m_pDesign = design;
    update();
}

void CForecastPreview::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), QColor(240, 240, 240));
    if (m_pDesign)
        DrawForecast(p, *m_pDesign, rect());
    if (!m_pDesign || m_pDesign->m_nRows < 1)
        p.drawRect(rect().adjusted(0, 0, -1, -1)); // nothing computed yet: the empty frame
}
