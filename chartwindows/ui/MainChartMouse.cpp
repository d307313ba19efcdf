#include "chartwindows/ui/MainChartWnd.h"

#include "chartcore/BaseGraphicCtrl.h"
#include "chartcore/data/ChartDataLoaders.h"
#include "chartcore/panes/CandleChartRegion.h"
#include "chartcore/panes/IndicatorRegion.h"
#include "chartcore/panes/PaneStackLayout.h"
#include "chartcore/series/CandleLineObjArr.h"
#include "chartcore/series/ChartObjArr.h"
#include "chartcore/series/ObjArrGroup.h"
#include "chartcore/ui/AxisPainter.h"
#include "chartcore/ui/ChartPaintContext.h"
#include "chartcore/ui/SeriesPainter.h"
#include "chartwindows/BarTip.h"
#include "chartwindows/CursorLabels.h"
#include "chartwindows/ui/ChartWindowServices.h"
#include "formula/FormulaObject.h"
#include "formula/FormulaTree.h"
#include "platform/core/ChinaTime.h"
#include "platform/gui/Dc.h"
#include "platform/gui/Messages.h"
#include "chartcore/RegionOwner.h"
#include "securities/SecKindInfo.h"
#include "securities/SecMarket.h"
#include "securities/Securities.h"
#include <algorithm>
#include <cfloat>
#include <cmath>

namespace {

constexpr int kSplitterBand = 2;

} // namespace

// ---- mouse

int CMainChartWnd::HitSplitter(int x, int y) const
{
    for (int i = 0; i + 1 < static_cast<int>(m_paneRects.size()) && i + 1 < (IsRealMode() ? m_real.count : m_kline.count); ++i) {
        const CRect& r = m_paneRects[i];
        if (x >= r.left && x < r.right && y >= r.bottom - kSplitterBand && y <= r.bottom + kSplitterBand)
            return i;
    }
    return -1;
}

int CMainChartWnd::HitPane(int x, int y) const
{
    for (int i = 0; i < static_cast<int>(m_paneRects.size()); ++i)
        if (m_paneRects[i].PtInRect(CPoint(x, y)))
            return i;
    return -1;
}

void CMainChartWnd::OnMouseMove(UINT, int x, int y)
{
    if (m_splitDrag) {
        m_splitY = std::clamp(y, m_paneRects[m_splitIndex].top + 20, m_paneRects[m_splitIndex + 1].bottom - 20);
        InvalidateOverlay(nullptr);
        return;
    }
    if (m_timeAxisDrag && !IsRealMode()) {
        if (m_range.DragPan(x, TimeAxis())) {
            AutoScalePanes();
            Invalidate();
        }
        return;
    }
    if (m_bandActive) {
        // The band stays inside the pane it started in.
        const CRect& pane = m_paneRects[m_bandPane];
        const std::vector<CRect> before = OverlayMarks();
        m_bandCorner = CPoint(std::clamp(x, pane.left, pane.right - 1), std::clamp(y, pane.top, pane.bottom - 1));
        RepaintOverlay(before);
        return;
    }
    if (m_crosshairOn && m_rcRegion.PtInRect(CPoint(x, y)))
        MoveCrosshair(x, y, -1);
    else if (!m_crosshairOn && !IsRealMode())
        HoverTip(x, y);
}

void CMainChartWnd::OnLButtonDown(UINT, int x, int y)
{
    if (!IsRealMode()) {
        const int split = HitSplitter(x, y);
        if (split >= 0 && !m_kline.zoomed) {
            m_splitDrag = true;
            m_splitIndex = split;
            m_splitY = y;
            InvalidateOverlay(nullptr);
            return;
        }
        if (m_pPricePane && KLinePane(m_kline.count - 1)->GetTimeAxis()->m_rcAxis.PtInRect(CPoint(x, y))) {
            m_timeAxisDrag = true;
            m_range.panAnchorX = x;
            return;
        }
        const int pane = HitPane(x, y);
        if (pane >= 1 && m_kline.SelectPane(pane))
            Invalidate();
        if (pane >= 0 && !m_bandActive && m_klineData.GetCount() > 0) {
            m_bandActive = true;
            m_bandPane = pane;
            m_bandStart = m_bandCorner = CPoint(x, y);
        }
    }
}

void CMainChartWnd::OnLButtonUp(UINT, int x, int y)
{
    m_timeAxisDrag = false;
    if (m_bandActive) {
        const CPoint start = m_bandStart;
        const CRect& pane = m_paneRects[m_bandPane];
        const int cornerX = std::clamp(x, pane.left, pane.right - 1);
        CancelBand();
        if (start == CPoint(x, y))
            return;
        m_range.RangeFromPixels(start.x, cornerX, m_klineData.GetCount(), TimeAxis());
        if (m_range.reqLast - m_range.reqFirst > 1) {
            m_range.ApplyViewRange(TimeAxis());
            AutoScalePanes();
            Invalidate();
        }
        return;
    }
    if (!m_splitDrag)
        return;
    m_splitDrag = false;
    InvalidateOverlay(nullptr);
    if (KLinePaneWeights().ApplyBorderDrag(m_kline.count, m_paneRects, m_splitIndex, m_splitY, m_rcRegion.Height())) {
        RecalcLayout();
        Invalidate();
    }
}

void CMainChartWnd::OnLButtonDblClk(UINT, int x, int y)
{
    const bool inPrice = IsRealMode() ? (m_realPriceRect.PtInRect(CPoint(x, y)) || m_realVolumeRect.PtInRect(CPoint(x, y)))
                                      : (!m_paneRects.empty() && m_paneRects[0].PtInRect(CPoint(x, y)));
    if (!inPrice)
        return;
    ToggleCrosshair();
    if (m_crosshairOn)
        MoveCrosshair(x, y, -1);
}
