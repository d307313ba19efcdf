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

// ---- keys

void CMainChartWnd::ScrollAndRepaint(int delta)
{
    m_range.Scroll(delta, TimeAxis());
    AutoScalePanes();
    Invalidate();
    if (m_crosshairOn)
        MoveCrosshair(m_crossPt.x, m_crossPt.y, -1);
}

void CMainChartWnd::ApplyZoomResult()
{
    RecalcLayout();
    Invalidate();
}

void CMainChartWnd::OnKeyDown(UINT vk, UINT, UINT)
{
    const int n = m_klineData.GetCount();
    switch (vk) {
    case VK_ESCAPE:
        if (m_bandActive) {
            CancelBand();
            return;
        }
        if (m_crosshairOn)
            ToggleCrosshair();
        return;
    case VK_SPACE:
        if (!IsRealMode() && m_crosshairOn) {
            m_cursorPriceId = m_cursorPriceId >= 0x40117 ? 0x40114 : m_cursorPriceId + 1;
            SetCursorBar(m_range.cursorIndex);
        }
        return;
    case VK_UP:
    case VK_DOWN:
        if (m_ctrlDown) {
            if (m_kline.SelectPane(m_kline.activeIndex + (vk == VK_UP ? -1 : 1)))
                Invalidate();
        } else if (!m_shiftDown && !IsRealMode() &&
                   m_range.Zoom(vk == VK_DOWN, TimeAxis(), false) == CChartViewRange::ZOOM_CHANGED) {
            ApplyZoomResult();
        }
        return;
    case VK_HOME:
    case VK_END:
    case VK_LEFT:
    case VK_RIGHT:
        break;
    default:
        return;
    }
    if (m_ctrlDown && !IsRealMode()) {
        if (vk == VK_HOME)
            ScrollAndRepaint(-m_range.firstVisible);
        else if (vk == VK_END)
            ScrollAndRepaint(m_range.ScrollToEndDelta());
        else {
            const int s = m_range.CtrlStepSize(m_clock ? m_clock() : MonotonicMilliseconds());
            ScrollAndRepaint(vk == VK_LEFT ? -s : s);
        }
        return;
    }
    if (n < 1)
        return;
    if (IsRealMode()) {
        if (vk == VK_END)
            m_range.cursorIndex = n - 1;
        else if (vk == VK_HOME)
            m_range.cursorIndex = 0;
        else
            m_range.cursorIndex = StepIntradayCursor(m_range.cursorIndex, n, m_crosshairOn, vk == VK_LEFT, m_realTime);
    } else {
        bool scrolled = false;
        if (vk == VK_END)
            m_range.cursorIndex = m_range.lastVisible;
        else if (vk == VK_HOME)
            m_range.cursorIndex = m_range.firstVisible;
        else if (vk == VK_LEFT)
            scrolled = m_range.CursorLeft(m_crosshairOn, m_crossPt.x, TimeAxis());
        else
            scrolled = m_range.CursorRight(m_crosshairOn, m_crossPt.x, TimeAxis());
        if (scrolled) {
            AutoScalePanes();
            Invalidate();
        }
    }
    if (!m_crosshairOn)
        ToggleCrosshair();
    SetCursorBar(m_range.cursorIndex);
}
