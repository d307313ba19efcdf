#pragma once
// The pattern editor of the design dialog: for a drawn trend the editor
// with its value and bar labels, edited with the mouse; for actual K-lines
// a picture of the pattern's bars. The bars are drawn here, in a small
// drawing of our own (candles over volume), through the IPatternBarsView
// interface, which the multi-chart cell can implement when it comes.

#include "screening/PatternEditorLayout.h"

#include <QWidget>

#include <functional>
#include <memory>

class CPatternMatch;
class QPainter;

// Draws a pattern's stored bars into a rectangle of the painter.
class IPatternBarsView {
public:
    virtual ~IPatternBarsView() = default;
    virtual void Draw(QPainter& painter, const QRect& rect, const CPatternMatch& pattern) = 0;
};

// Candles in the upper three quarters, volumes below, the security's name
// and the bar count in the top left corner.
class CPatternBarsDrawing : public IPatternBarsView {
public:
    void Draw(QPainter& painter, const QRect& rect, const CPatternMatch& pattern) override;
};

// A pattern drawn small into a rectangle (the formula tools' previews): a
// drawn trend as its polyline with square markers in a frame, actual
// K-lines through the bars view.
void DrawPatternTrend(QPainter& painter, const QRect& rect, const CPatternMatch& pattern);
void DrawPattern(QPainter& painter, const QRect& rect, const CPatternMatch& pattern);

class CPatternEditorWidget : public QWidget {
public:
    explicit CPatternEditorWidget(QWidget* parent = nullptr);
    ~CPatternEditorWidget() override;

    // The pattern edited (not owned); laid out again at each change of size.
    void SetPattern(CPatternMatch* pattern);
    void SetBarsView(std::unique_ptr<IPatternBarsView> view) { m_view = std::move(view); }
    void Relayout();
    const CPatternEditorLayout& Layout() const { return m_layout; }

    // After a mouse edit changed the pattern.
    std::function<void()> onChanged;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void PaintTrend(QPainter& painter);

    CPatternMatch* m_pPattern = nullptr;
    CPatternEditorLayout m_layout;
    std::unique_ptr<IPatternBarsView> m_view;
};
