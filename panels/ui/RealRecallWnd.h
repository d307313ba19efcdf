#pragma once
// The realtime recall ("分笔成交再现"): over an intraday chart, a see-through
// pop-up with the quote as it stood at the minute under the cursor (the
// order book and twenty quote items). It moves with every call, and mouse
// moves over it go on to the chart so that the cursor keeps following.

#include "panels/RealDataRecall.h"
#include "platform/gui/Geometry.h"

#include <QWidget>

class CDC;
class CMainChartWnd;

class CRealRecallWnd : public QWidget {
public:
    static constexpr int kRowHeight = 21;
    explicit CRealRecallWnd(CMainChartWnd* owner);

    bool Create(QWidget* parent);
    // Loads the minute; shown at the rectangle when a quote was recalled, else hidden.
    void ShowAt(const CRect& screen, int minuteIndex);
    void Hide();
    bool Shown() const { return isVisible(); }
    const CRealDataRecall& Recall() const { return m_recall; }
    // The height its rows need.
    static int BoxHeight() { return 20 * kRowHeight + 4; }
    void Paint(CDC* dc);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    CMainChartWnd* m_owner;
    CRealDataRecall m_recall;
    bool m_created = false;
};
