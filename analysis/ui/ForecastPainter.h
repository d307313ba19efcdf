#pragma once
// Drawing a forecast design: the heat map of its grid (red, the greener the
// fewer points), the dotted 0 % line, the median, band and most frequent
// marks of each day and, standalone, its own background, scale, frame and
// the selected point's path. Laid over a chart's price pane the design is a
// copy of the grid only, drawn from an image made when the design or the
// band's size changes, not on every repaint.

#include "analysis/ForecastObj.h"
#include "chartcore/panes/PriceMarks.h"

#include <QImage>
#include <QRect>

#include <memory>

class QPainter;
struct SForecastDesign;

void DrawForecast(QPainter& p, const CForecastObj& design, const QRect& rect);

// The chart's drawing of a design (a copy of its grid, not standalone).
class CForecastChartDrawing : public IPriceForecast {
public:
    explicit CForecastChartDrawing(const CForecastObj& design);
    std::unique_ptr<IPriceForecast> Clone() const override;
    void ResetDisplay() override { m_cache = QImage(); }
    void Draw(CDC* dc, const CRect& band) override;
    // How many times the image was made (benchmarks and tests).
    int ImagesMade() const { return m_nImagesMade; }

private:
    std::shared_ptr<const CForecastObj> m_design;
    QImage m_cache;
    int m_nImagesMade = 0;
};

// What the chart takes of a design: its range, length, step and drawing.
SForecastDesign ChartForecastOf(const CForecastObj& design, const IPriceForecast* drawing);
