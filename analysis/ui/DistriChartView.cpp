/*
 * Paints a histogram lying on its side: values run upward, counts run to the right, and a box of
 * statistics can stand beside the plot. The view keeps only the two pointers given to SetSource
 * and reads them afresh at each paint, so an owner that changes the data or the options behind
 * them has only to call update(). paintEvent first fixes the geometry from font measures, then
 * draws axes, bars and box in that order. A double click is passed on through a callback.
 */
#include "analysis/ui/DistriChartView.h"

#include "analysis/DistriStatData.h"
#include "chartwindows/ChartOptionObj.h"
#include "platform/gui/QtConvert.h"
#include "resources/StringTable.h"
#include "securities/Securities.h"

#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

CDistriChartView::CDistriChartView(QWidget* parent) : QWidget(parent)
{
    // Qt no longer clears the background with this attribute, so paintEvent has to fill the whole
    // rectangle itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMinimumSize(320, 240);
}

void CDistriChartView::SetSource(const CDistriStatData* data, const CChartOptionObj* options)
{
    m_pData = data;
    m_pOptions = options;
    update();
}

void CDistriChartView::mouseDoubleClickEvent(QMouseEvent*)
{
    if (m_onDoubleClick)
        m_onDoubleClick();
}

void CDistriChartView::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    // Default options stand in when none were given, so the rest of the painting needs no null
    // test.
    const CChartOptionObj defaults;
    const CChartOptionObj& o = m_pOptions ? *m_pOptions : defaults;
    p.fillRect(rect(), ToQColor(o.backColor));
    p.setPen(ToQColor(o.fontColor));
    const QFontMetrics fm = p.fontMetrics();
    // The sample texts are never drawn; their widths reserve room for a security name and for a
    // value label.
    const int nameWidth = fm.horizontalAdvance(QStringLiteral("(证券名称)"));
    const int valueWidth = fm.horizontalAdvance(QStringLiteral("123456.00"));
    const int lineHeight = fm.height();
    QRect area = rect().adjusted(8, 8, -8, -8);
    if (o.showTitle && !o.title.empty()) {
        p.drawText(QRect(area.left(), area.top(), area.width(), lineHeight), Qt::AlignHCenter, ToQString(o.title));
        area.setTop(area.top() + lineHeight + 4);
    }
    // Room for the labels left and under the plot, and the statistics box right.
    const int boxWidth = o.showStatistics ? std::max(nameWidth, valueWidth) + fm.horizontalAdvance(QStringLiteral("标准差 ")) + 16 : 0;
    // The plot is at least 10 pixels each way, however small the window, which keeps the divisions
    // into steps and slots meaningful.
    const QRect plot(area.left() + valueWidth + 6, area.top() + lineHeight / 2,
                     std::max(10, area.width() - valueWidth - 6 - boxWidth - 8),
                     std::max(10, area.height() - 2 * lineHeight - 6));
    // Without data the background and title are already painted, and nothing else is drawn.
    if (!m_pData)
        return;
    const CDistriStatData& d = *m_pData;
    const int buckets = d.BucketCount();
    // The value axis: nine steps from the minimum up to the maximum.
    for (int i = 0; i <= 9; ++i) {
        const int y = plot.bottom() - int(double(plot.height()) * i / 9.0);
        // With a minimum of 2 and a maximum of 11, step 3 is labelled 2 + 9 * 3 / 9 = 5. Grid
        // lines skip steps 0 and 9, the edges of the plot.
        const float v = d.m_fMin + (d.m_fMax - d.m_fMin) * float(i) / 9.0f;
        p.setPen(ToQColor(o.fontColor));
        p.drawText(QRect(area.left(), y - lineHeight / 2, valueWidth, lineHeight), Qt::AlignRight | Qt::AlignVCenter,
                   ToQString(DistriValueText(v)));
        if (o.showHorzLines && i >= 1 && i <= 8) {
            p.setPen(QPen(ToQColor(o.horzLineColor), 1, Qt::DotLine));
            p.drawLine(plot.left(), y, plot.right(), y);
        }
    }
    // The count axis: nine steps of the largest count (a step a count below nine).
    const int countSteps = std::clamp(int(d.m_nMaxCount), 1, 9);
    for (int i = 0; i <= countSteps; ++i) {
        const int x = plot.left() + int(double(plot.width()) * i / countSteps);
        const QString text = i == countSteps ? QString::number(d.m_nMaxCount)
                                             : QString::asprintf("%.0f", double(d.m_nMaxCount) * i / countSteps);
        p.setPen(ToQColor(o.fontColor));
        p.drawText(QRect(x - 30, plot.bottom() + 2, 60, lineHeight), Qt::AlignHCenter, text);
        if (o.showVertLines && i >= 1 && i < countSteps) {
            p.setPen(QPen(ToQColor(o.vertLineColor), 1, Qt::DotLine));
            p.drawLine(x, plot.top(), x, plot.bottom());
        }
    }
    if (o.showXAxis) {
        p.setPen(ToQColor(o.xAxisColor));
        p.drawLine(plot.bottomLeft(), plot.bottomRight());
        if (!o.xAxisName.empty())
            p.drawText(QRect(plot.left(), plot.bottom() + lineHeight + 2, plot.width(), lineHeight), Qt::AlignRight,
                       ToQString(o.xAxisName));
    }
    if (o.showYAxis) {
        p.setPen(ToQColor(o.yAxisColor));
        p.drawLine(plot.bottomLeft(), plot.topLeft());
        if (!o.yAxisName.empty())
            p.drawText(QRect(area.left(), area.top() - lineHeight / 2, valueWidth * 2, lineHeight), Qt::AlignLeft,
                       ToQString(o.yAxisName));
    }
    // One bar per bucket, bucket 0 at the bottom.
    if (d.m_nMaxCount > 0) {
        // In a plot 200 high with 20 buckets a slot is 10: bucket 0 is centred 5 above the bottom
        // and its bar is 5 thick. Slots of 5 or less get a single line instead. The largest count
        // fills the plot's width.
        const double slot = double(plot.height()) / buckets;
        p.setPen(ToQColor(o.valueColor));
        p.setBrush(ToQColor(o.valueColor));
        for (int b = 0; b < buckets; ++b) {
            const int count = d.m_nBuckets[size_t(b)];
            if (count <= 0)
                continue;
            const double centre = plot.bottom() - slot * (b + 0.5);
            const int length = int(double(count) * plot.width() / d.m_nMaxCount);
            if (slot > 5)
                p.drawRect(QRectF(plot.left(), centre - slot / 4, length, slot / 2));
            else
                p.drawLine(QPointF(plot.left(), centre), QPointF(plot.left() + length, centre));
        }
        p.setBrush(Qt::NoBrush);
    }
    if (!o.showStatistics)
        return;
    // The order must match the string ids counted up from 62664. Entries 1 and 2, the maximum and
    // minimum, may add a line with their security's name, which makes the eight lines the box is
    // sized for.
    const float values[6] = {d.m_fMean, d.m_fMax, d.m_fMin, d.m_fSum, d.m_fStdDev, d.m_fMedian};
    const QRect box(plot.right() + 12, plot.top(), boxWidth - 4, lineHeight * 8 + 8);
    p.setPen(ToQColor(o.fontColor));
    p.drawRect(box);
    int y = box.top() + 4;
    for (int i = 0; i < 6; ++i) {
        const std::string text = LoadResString(UINT(62664 + i)) + " " + DistriValueText(values[i], 100000.0f);
        p.drawText(QRect(box.left() + 4, y, box.width() - 8, lineHeight), Qt::AlignLeft, ToQString(text));
        y += lineHeight;
        const CSecurities* s = i == 1 ? d.m_pMaxSecurity : i == 2 ? d.m_pMinSecurity : nullptr;
        if (s) {
            p.drawText(QRect(box.left() + 4, y, box.width() - 8, lineHeight), Qt::AlignRight,
                       ToQString("(" + s->GetName() + ")"));
            y += lineHeight;
        }
    }
}
