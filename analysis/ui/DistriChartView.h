#pragma once
// The distribution's histogram: the value axis upright (minimum at the
// bottom, nine steps), the count axis across, one bar per bucket and the
// statistics box, in the colours and with the parts the chart options
// choose. Paints whatever data it is shown; a double click asks the owner
// for the options dialog.

#include <QWidget>

#include <functional>

class CChartOptionObj;
class CDistriStatData;

class CDistriChartView : public QWidget {
public:
    explicit CDistriChartView(QWidget* parent = nullptr);

    // Both stay the caller's and must outlive the view's use of them.
    void SetSource(const CDistriStatData* data, const CChartOptionObj* options);
    std::function<void()> m_onDoubleClick;

protected:
    void paintEvent(QPaintEvent*) override;
    void mouseDoubleClickEvent(QMouseEvent*) override;

private:
    const CDistriStatData* m_pData = nullptr;
    const CChartOptionObj* m_pOptions = nullptr;
};
