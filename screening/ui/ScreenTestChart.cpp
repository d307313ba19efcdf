/*
 * Draws success and failure counts per time bucket as two curves and reports figures for the
 * bucket under the mouse. SetData stores a result, then Refresh derives the totals, scale maximum,
 * label step and rectangles that painting reads. Mouse moves map a pixel to a bucket through
 * SelectBucket, which fills the selection fields; InfoParts turns those into text for both OnPaint
 * and InfoText. Until data is set, painting and mouse handling return early.
 */
#include "screening/ui/ScreenTestChart.h"

#include "foundation/util/ui/DrawUtil.h"
#include "platform/gui/Dc.h"
#include "platform/gui/GdiObjects.h"
#include "platform/gui/GuiApp.h"
#include "platform/text/Format.h"
#include "resources/StringTable.h"
#include "screening/ui/ScreeningDates.h"

#include <QWidget>

#include <algorithm>
#include <array>
#include <cfloat>
#include <vector>

namespace {

constexpr COLORREF kSuccessColour = RGB(255, 0, 0);
constexpr COLORREF kFailureColour = RGB(0, 128, 0);

} // namespace

CScreenTestChart::CScreenTestChart() = default;

CScreenTestChart::~CScreenTestChart() = default;

QWidget* CScreenTestChart::CreateWidget(QWidget* parent, Qt::WindowFlags flags)
{
    QWidget* w = CWnd::CreateWidget(parent, flags);
    // Without tracking, Qt delivers move events only while a button is held, so hovering would not
    // change the selection.
    w->setMouseTracking(true);
    w->setCursor(Qt::CrossCursor);
    // The extra 60 pixels leave 30 on each side of the centred chart for labels.
    w->setMinimumSize(kChartWidth + 60, 200);
    return w;
}

// Only stores the input. Refresh must follow, since the totals, label step and selection still
// describe the previous data until then.
void CScreenTestChart::SetData(const SScreenTestHistogram& histogram, uint32_t rangeStart, uint32_t rangeEnd)
{
    m_data = histogram;
    m_bHasData = true;
    m_dwRangeStart = rangeStart;
    m_dwRangeEnd = rangeEnd;
}

void CScreenTestChart::Refresh()
{
    if (!m_bHasData)
        return;
    m_nLargest = m_nTotalSuccess = m_nTotalFailure = 0;
    for (int i = 0; i < kScreenTestBuckets; ++i) {
        m_nLargest = std::max({m_nLargest, int(m_data.success[i]), int(m_data.failure[i])});
        m_nTotalSuccess += int(m_data.success[i]);
        m_nTotalFailure += int(m_data.failure[i]);
    }
    // A quarter of the buckets per date label: with 80 buckets of width 100, the step is 20 * 100
    // = 2000.
    m_nLabelStep = kScreenTestBuckets / 4 * m_data.width;
    Layout();
    SelectBucket(-1);
}

void CScreenTestChart::Layout()
{
    // Before the window exists a nominal 400 by 200 area is used, which gives a margin of 0 and 5
    // pixels per bucket.
    const CRect client = IsWindow() ? GetClientRect() : CRect(0, 0, kChartWidth, 200);
    const int m = (client.Width() - kChartWidth) / 2;
    m_rcChart = CRect(client.left + m, client.top + 20, client.right - m, client.bottom - 20);
    m_rcInfo = CRect(client.left + m, client.top, client.right - m, client.top + 20);
    m_dPixelsPerBucket = double(m_rcChart.Width()) / kScreenTestBuckets;
}

void CScreenTestChart::SelectBucket(int i)
{
    if (i >= 0 && i < kScreenTestBuckets) {
        m_nSelSuccess = int(m_data.success[i]);
        m_nSelFailure = int(m_data.failure[i]);
        m_dwSelStart = m_data.start[i];
        // A bucket ends where the next one starts; the last has no successor, so it ends with the
        // range.
        m_dwSelEnd = i + 1 < kScreenTestBuckets ? m_data.start[i + 1] : m_dwRangeEnd;
    } else {
        m_nSelSuccess = m_nTotalSuccess;
        m_nSelFailure = m_nTotalFailure;
        m_dwSelStart = m_dwRangeStart;
        m_dwSelEnd = m_dwRangeEnd;
    }
}

std::array<std::string, 3> CScreenTestChart::InfoParts() const
{
    return {Format(LoadResString(63248).c_str(), FormatShortChinaDate(m_dwSelStart).c_str(),
                   FormatShortChinaDate(m_dwSelEnd).c_str()),
            Format(LoadResString(63249).c_str(), m_nSelSuccess), Format(LoadResString(63250).c_str(), m_nSelFailure)};
}

std::string CScreenTestChart::InfoText() const
{
    const auto parts = InfoParts();
    return parts[0] + " " + parts[1] + " " + parts[2];
}

void CScreenTestChart::OnSize(UINT type, int cx, int cy)
{
    CWnd::OnSize(type, cx, cy);
    Layout();
}

void CScreenTestChart::OnMouseMove(UINT flags, CPoint point)
{
    CWnd::OnMouseMove(flags, point);
    if (!m_bHasData)
        return;
    if (m_rcChart.PtInRect(point) && m_dPixelsPerBucket > 0)
        SelectBucket(int((point.x - m_rcChart.left) / m_dPixelsPerBucket));
    else
        SelectBucket(-1);
    // Only the information line depends on the selection, so the curves are not invalidated. No
    // erase is needed because OnPaint fills this strip itself.
    InvalidateRect(&m_rcInfo, FALSE);
}

void CScreenTestChart::OnPaint()
{
    CPaintDC dc(this);
    if (!m_bHasData)
        return;
    const CRect client = GetClientRect();
    dc.FillSolidRect(client, GetSysColor(COLOR_BTNFACE));
    dc.SelectStockObject(DEFAULT_GUI_FONT);
    dc.FillSolidRect(m_rcChart, RGB(255, 255, 255));
    dc.SetBkMode(TRANSPARENT);

    double unit = m_nLargest * 0.2;
    if (unit < FLT_MIN)
        unit = 1.0;
    const int hStep = m_rcChart.Width() / 4;
    const int vStep = m_rcChart.Height() / 5;
    dc.SetTextColor(RGB(0, 0, 0));
    for (int k = 0; k < 5; ++k) {
        const int y = m_rcChart.bottom - (k + 1) * vStep;
        // Labels sit at fifths of the largest count, rounded to whole numbers: a largest count of
        // 50 gives 10, 20, 30, 40 and 50.
        const std::string value = Format("%.0f", k == 4 ? double(m_nLargest) : (k + 1) * unit);
        dc.DrawText(value, CRect(m_rcChart.left - 100, y - 8, m_rcChart.left - 2, y + 8),
                    DT_RIGHT | DT_VCENTER | DT_SINGLELINE);
        if (k < 4)
            DrawDotLine(&dc, m_rcChart.left, y, m_rcChart.right, 4, TRUE, RGB(0, 0, 0));
        const int x = m_rcChart.left + k * hStep;
        // The last label shows the exact range end, not a multiple of the step. The 64-bit product
        // cannot overflow before the start is added.
        const uint32_t time = k == 4 ? m_dwRangeEnd : uint32_t(m_dwRangeStart + int64_t(k) * m_nLabelStep);
        dc.DrawText(FormatShortChinaDate(time), CRect(x - 40, m_rcChart.bottom + 2, x + 40, m_rcChart.bottom + 20),
                    DT_CENTER | DT_TOP | DT_SINGLELINE);
    }
    // Adding 1 avoids division by zero when all counts are 0 and keeps the peak inside the chart:
    // at height 160 and largest 50, the peak rises 50 * 159 / 51, about 155 pixels.
    const double scale = double(m_rcChart.Height() - 1) / (m_nLargest + 1);
    auto line = [&](const uint32_t* counts, COLORREF colour) {
        std::vector<CPoint> points;
        points.emplace_back(m_rcChart.left + 1, m_rcChart.bottom - 1);
        for (int i = 0; i < kScreenTestBuckets; ++i)
            points.emplace_back(int(m_rcChart.left + 1 + i * m_dPixelsPerBucket),
                                int(m_rcChart.bottom - 1 - counts[i] * scale));
        CPen pen(PS_SOLID, 1, colour);
        CPen* old = dc.SelectObject(&pen);
        dc.Polyline(points.data(), int(points.size()));
        // The pen is local to this lambda, so it must be deselected before it is destroyed.
        dc.SelectObject(old);
    };
    line(m_data.failure, kFailureColour);
    // Drawn second, so the success curve stays visible where the two coincide.
    line(m_data.success, kSuccessColour);

    dc.FillSolidRect(m_rcInfo, GetSysColor(COLOR_BTNFACE));
    dc.SetBkMode(TRANSPARENT);
    int x = m_rcInfo.left + 2;
    const auto parts = InfoParts();
    const COLORREF colours[] = {RGB(0, 0, 0), kSuccessColour, kFailureColour};
    for (int i = 0; i < 3; ++i) {
        dc.SetTextColor(colours[i]);
        dc.TextOut(x, m_rcInfo.top + 1, parts[i]);
        // Each part starts 5 pixels after the measured end of the one before, as their widths vary
        // with dates and counts.
        x += dc.GetTextExtent(parts[i]).cx + 5;
    }
}
