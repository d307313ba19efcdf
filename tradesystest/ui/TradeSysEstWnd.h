#pragma once
// The evaluation window's chart: the return of every closing trade over
// time (mode 3), the distribution of the returns in one-percent buckets
// (mode 4) and the cumulative profit over time (mode 5), with the grey
// close line of an overlay security whose legend opens the securities
// picker, and an info line for the column under the mouse.
//
// The chart draws into a kept image that is made again only when what it
// shows changes; hovering redraws the info line alone, through an update.
// It keeps copies of the trades and bars it draws.

#include "marketdata/BarList.h"
#include "platform/gui/Wnd.h"
#include "tradesystest/TradeEstChart.h"
#include "tradesystest/ui/TradeKeptImage.h"

#include <string>
#include <vector>

class CSecurities;

class CTradeSysEstWnd : public CWnd {
public:
    CTradeSysEstWnd();
    ~CTradeSysEstWnd() override;

    // The item's trades and figures; the statistics are prepared again.
    void SetItem(const std::vector<STradeRecord>& trades, int closes, float investment, uint32_t start, uint32_t end);
    // Nothing to draw (the model went or runs again).
    void Clear();
    void SetMode(int mode);
    // Works the figures out once per item.
    void PrepareStatistics();
    // The overlay security (null: none): its day bars of the test period.
    void SetSecurity(CSecurities* security);
    // The column under the mouse (-1: none), as a move there sets it.
    void HoverAt(CPoint point);
    void SetHoverColumn(int column);

    int Mode() const { return m_nMode; }
    int HoverColumn() const { return m_nHover; }
    bool Prepared() const { return m_bPrepared; }
    const STradeEstChart& Chart() const { return m_chart; }
    CSecurities* OverlaySecurity() const { return m_pOverlay; }
    int OverlayBars() const { return int(m_closes.size()); }
    STradeEstInfo Info() const { return TradeEstInfoLine(m_chart, m_nMode, m_nHover); }
    const CRect& ChartRect() const { return m_rcChart; }
    const CRect& LegendRect() const { return m_rcLegend; }
    const CRect& InfoRect() const { return m_rcInfo; }
    // How many times the kept image was drawn (a hover draws none).
    int ImageDraws() const { return m_image.Draws(); }
    // The point of the chart's x origin for column c (for a test's mouse).
    CPoint PointOfColumn(int column) const;

protected:
    QWidget* CreateWidget(QWidget* parent, Qt::WindowFlags flags) override;
    void OnPaint() override;
    void OnMouseMove(UINT flags, CPoint point) override;
    void OnLButtonDown(UINT flags, CPoint point) override;
    void OnSize(UINT type, int cx, int cy) override;

private:
    void Layout();
    void Redraw();
    void DrawImage(CDC& dc);
    void DrawDistribution(CDC& dc);
    void DrawTimeAxis(CDC& dc);
    void DrawOverlay(CDC& dc);
    void DrawValueAxis(CDC& dc);
    void DrawProfitLine(CDC& dc);
    void DrawReturns(CDC& dc);
    void DrawInfoLine(CDC& dc);
    double XScale() const;

    std::vector<STradeRecord> m_trades;
    int m_nCloses = 0;
    float m_fInvestment = 0;
    uint32_t m_dwStart = 0;
    uint32_t m_dwEnd = 0;
    bool m_bHasItem = false;
    bool m_bPrepared = false;
    STradeEstChart m_chart;
    int m_nMode = TRADE_EST_PROFIT;
    CRect m_rcClient, m_rcChart, m_rcInfo, m_rcLegend;
    CSecurities* m_pOverlay = nullptr; // the program's list keeps it until exit
    std::vector<float> m_closes;
    std::vector<int> m_closeDays; // of the test period, per close
    float m_fMaxClose = 0;
    float m_fMinClose = 0;
    int m_nHover = -1;
    int m_nBase = 0;
    CTradeKeptImage m_image;
};
