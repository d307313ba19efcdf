#pragma once
// The day recall ("同步历史回忆"): over a day chart, a see-through pop-up
// with the intraday chart of the day under the cursor, built from that day's
// stored 1-minute bars, and a scrolling list of its minutes (time, close,
// volume). A day whose minutes are not stored yet hides the window and asks
// the data driver for them once; the chart shows it again when they came.
// The title row drags the window.

#include "chartcore/RegionOwner.h"
#include "chartcore/data/ChartDataList.h"
#include "chartcore/panes/ChartPaneOwner.h"
#include "chartcore/ui/QVScrollCtrl.h"
#include "panels/DayRecallLayout.h"

#include <QWidget>

#include <memory>
#include <string>

class CDC;
class CMainChartWnd;
class CMultiChartSingleWnd;

class CRecallDayRealWnd : public QWidget, public IChartPaneOwner, public IRegionOwner {
public:
    explicit CRecallDayRealWnd(CMainChartWnd* owner);
    ~CRecallDayRealWnd() override;

    // The hidden window made once, owned by the chart's view window.
    bool Create(QWidget* parent);
    // The day of dayTime at the screen rectangle (an empty one keeps the
    // window where it is). Sets the owner's day-recall flag, which stays on
    // while the day's minutes are on their way; any cycle but day clears it.
    void ShowAt(uint32_t dayTime, const CRect& screen);
    // Hides the window and clears the owner's day-recall flag.
    void Hide();
    bool Shown() const { return isVisible(); }
    // The day's minutes from the stored 1-minute bars; false (and one request
    // for them per day) when none are stored.
    bool LoadDay(uint32_t dayTime);
    // The boxes for the client area; the list shows its last page.
    void RecalcLayout();
    void Paint(CDC* dc);

    const SDayRecallBoxes& Boxes() const { return m_boxes; }
    const SChartDataList& DayData() const { return m_day; }
    const std::string& Title() const { return m_title; }
    CMultiChartSingleWnd& Cell() const { return *m_cell; }
    CQVScrollCtrl& ScrollBar() { return m_scroll; }
    // The close above it is painted rising: the previous day's close, else
    // the day's first open.
    float ReferencePrice() const;

    // ---- what the cell asks of its holder: the recalled day, not today's quote
    CSecurities* GetSecurity() const override { return m_security; }
    uint16_t GetDataCycle() const override;
    SChartDataList* GetMainDataList() const override { return const_cast<SChartDataList*>(&m_day); }
    float GetQuoteField(int field, CSecurities* security) const override;
    bool LoadAuxDataList(uint16_t cycle, CSecurities* security, SChartDataList* out) override;

    // ---- the scroll bar's owner
    CWnd* GetOwnerWnd() const override;
    void InvalidateRegionRect(const CRect&) override { update(); }
    void InvalidateOverlay(const CRect&) override { update(); }
    BOOL SetRegionTimer(CBaseChartRegion*, UINT_PTR, UINT) override { return FALSE; }
    void KillRegionTimer(CBaseChartRegion*, UINT_PTR) override {}
    void ForgetRegion(CBaseChartRegion*) override {}

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    CMainChartWnd* m_owner;
    bool m_created = false;
    CSecurities* m_security = nullptr;
    SChartDataList m_day;
    SDayRecallBoxes m_boxes;
    std::string m_title;
    std::string m_priceFormat = "%.2f";
    float m_previousClose = 0;
    CQVScrollCtrl m_scroll;
    std::unique_ptr<CMultiChartSingleWnd> m_cell;
    // Title height 2 (the cell shows no caption), time axis, value axis 47, inset.
    int m_metrics[4] = {2, 18, 47, 12};
    CDayRecallRequests m_requests;
};
