#pragma once
// The three charts of the locate window, stacked: the price distribution
// around the located points, the indicator distribution and the ratio at
// which the second condition holds, each with its statistics panel of the
// cursor column on the right. It draws a finished run, which it shares and
// never changes; the density cells are rendered once per run and size into
// a cached image and the cursor column is drawn over it.

#include <QImage>
#include <QWidget>

#include <memory>
#include <vector>

class CLocateAnaObj;

class CLocateChartView : public QWidget {
public:
    explicit CLocateChartView(QWidget* parent = nullptr);

    // The run to draw (null: none); the cursor goes to the located day.
    void SetResult(std::shared_ptr<const CLocateAnaObj> result);
    const CLocateAnaObj* Result() const { return m_result.get(); }
    // The selected point's curves: its price changes and indicator values
    // per column (the marker where none) and its condition flags.
    void SetSelectedCurves(std::vector<float> price, std::vector<float> indicator, std::vector<int> flags);

    int CursorColumn() const { return m_nCursor; }
    // Moves the cursor by delta columns within 0..2N; true when it moved.
    bool MoveCursor(int delta);
    void SetCursorColumn(int column);

    bool m_bMeanLine = true, m_bBandLines = false, m_bModeLine = false;
    // 0 price, 1 indicator, 2 condition; -1 outside: the chart under a point.
    int ChartAt(QPoint p) const;

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void resizeEvent(QResizeEvent*) override;

private:
    struct Layout {
        QRect charts[3];
        QRect plots[3];
        QRect panels[3];
        int axisWidth = 0;
        double columnWidth = 1;
    };
    Layout ComputeLayout() const;
    int Columns() const;
    double ColumnX(const Layout& l, int c) const;
    void RenderCells();
    void PaintPanels(QPainter& p, const Layout& l) const;
    void ColumnFromX(int x);

    std::shared_ptr<const CLocateAnaObj> m_result;
    std::vector<float> m_price, m_indicator;
    std::vector<int> m_flags;
    QImage m_cells; // backgrounds and density cells of the current run and size
    int m_nCursor = 0;
};
