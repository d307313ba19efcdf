#pragma once
// The distribution chart of a signal success-rate test: the number of
// successful (red) and failed (dark green) signals in each of the 80 time
// buckets as two polylines, 400 pixels wide and centred, with value and
// date labels, and a line above that shows the counts of the bucket under
// the mouse (everything when the mouse is elsewhere).
//
// The chart keeps its own copy of the counts it was handed, so it never
// reads a test object that went or runs again.

#include "platform/gui/Wnd.h"
#include "screening/ScreenTest.h"

#include <array>
#include <string>

class CScreenTestChart : public CWnd {
public:
    static constexpr int kChartWidth = 400;

    CScreenTestChart();
    ~CScreenTestChart() override;

    // The test's counts and range (the two dates as picked).
    void SetData(const SScreenTestHistogram& histogram, uint32_t rangeStart, uint32_t rangeEnd);
    // The largest count, the totals, the label step and the layout; all selected.
    void Refresh();
    // A bucket (0..79), or anything else for the whole range.
    void SelectBucket(int bucket);
    // The information line as it reads now.
    std::string InfoText() const;

    int LargestCount() const { return m_nLargest; }
    int TotalSuccesses() const { return m_nTotalSuccess; }
    int TotalFailures() const { return m_nTotalFailure; }
    const CRect& ChartRect() const { return m_rcChart; }
    bool HasData() const { return m_bHasData; }

protected:
    QWidget* CreateWidget(QWidget* parent, Qt::WindowFlags flags) override;
    void OnPaint() override;
    void OnMouseMove(UINT flags, CPoint point) override;
    void OnSize(UINT type, int cx, int cy) override;

private:
    void Layout();
    // The selected range, successes and failures, as the line shows them.
    std::array<std::string, 3> InfoParts() const;

    SScreenTestHistogram m_data;
    bool m_bHasData = false;
    int m_nLargest = 0;
    int m_nTotalSuccess = 0;
    int m_nTotalFailure = 0;
    CRect m_rcChart;
    CRect m_rcInfo;
    uint32_t m_dwRangeStart = 0;
    uint32_t m_dwRangeEnd = 0;
    int32_t m_nLabelStep = 0;
    uint32_t m_dwSelStart = 0;
    uint32_t m_dwSelEnd = 0;
    int m_nSelSuccess = 0;
    int m_nSelFailure = 0;
    double m_dPixelsPerBucket = 0;
};
