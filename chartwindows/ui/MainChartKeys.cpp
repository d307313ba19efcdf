/*
 * Turns key presses into chart actions. OnKeyDown gathers the modifiers, the mode and the
 * crosshair state, ChartKeyAction maps the key to one action, and the switch carries it out.
 * Scrolling, zooming and cursor steps change the shared range in m_range first; the helpers then
 * refit or lay out the panes and repaint. Other actions go to the owning view, the overlays, the
 * favourites block or the day recall.
 */
#include "chartwindows/ui/MainChartWnd.h"

#include "chartcore/panes/CandleChartRegion.h"
#include "chartcore/ui/BaseLogicView.h"
#include "chartwindows/ui/ChartLogicView.h"
#include "foundation/profile/SettingIds.h"
#include "foundation/util/SettingMirror.h"
#include "platform/core/ChinaTime.h"
#include "platform/core/MessageBox.h"
#include "platform/gui/Messages.h"
#include "resources/StringTable.h"
#include "securities/SecBlockManager.h"

#include <QApplication>

#include <algorithm>

// ---- keys

void CMainChartWnd::ScrollAndRepaint(int delta)
{
    m_range.Scroll(delta, TimeAxis());
    AutoScalePanes();
    Invalidate();
    // The crosshair keeps its point on screen, but another bar may now lie under it, so it is
    // placed again after the scroll.
    if (m_crosshairOn)
        MoveCrosshair(m_crossPt.x, m_crossPt.y, -1);
}

void CMainChartWnd::ApplyZoomResult()
{
    RecalcLayout();
    Invalidate();
}

void CMainChartWnd::NotifyLinkedRegions()
{
    if (m_linkedSink)
        m_linkedSink(m_linkedContext);
}

void CMainChartWnd::MoveCursorByKey(EChartKeyAction action)
{
    const int n = m_klineData.GetCount();
    if (n < 1)
        return;
    const bool left = action == EChartKeyAction::CursorLeft;
    if (IsRealMode()) {
        // Intraday End and Home go to the last and first bar of the data; on the K-line chart they
        // stop at the edges of the visible range.
        if (action == EChartKeyAction::CursorEnd)
            m_range.cursorIndex = n - 1;
        else if (action == EChartKeyAction::CursorHome)
            m_range.cursorIndex = 0;
        else
            m_range.cursorIndex = StepIntradayCursor(m_range.cursorIndex, n, m_crosshairOn, left, RealTime());
    } else {
        bool scrolled = false;
        if (action == EChartKeyAction::CursorEnd)
            m_range.cursorIndex = m_range.lastVisible;
        else if (action == EChartKeyAction::CursorHome)
            m_range.cursorIndex = m_range.firstVisible;
        else if (left)
            scrolled = m_range.CursorLeft(m_crosshairOn, m_crossPt.x, TimeAxis());
        else
            scrolled = m_range.CursorRight(m_crosshairOn, m_crossPt.x, TimeAxis());
        // A step inside the view leaves the bars in place. Only when it pushed the range along do
        // the scales need refitting.
        if (scrolled) {
            AutoScalePanes();
            Invalidate();
        }
    }
    // The first cursor key also turns the crosshair on. This comes after the steps above because
    // they are given the old state of m_crosshairOn.
    if (!m_crosshairOn)
        ToggleCrosshair();
    SetCursorBar(m_range.cursorIndex);
}

void CMainChartWnd::OnKeyDown(UINT vk, UINT, UINT)
{
    SChartKeyState state;
    state.ctrl = m_ctrlDown;
    state.shift = m_shiftDown;
    state.intraday = IsRealMode();
    state.crossLinesShown = m_crosshairOn;
    state.bandActive = m_bandActive;
    state.enterSwitchesPage = GetMirrorSetting(SET_ENTER_SWITCHES_PAGE) != 0;
    state.dayRecallShown = m_dayRecallOn;
    // Null when the owner is no CBaseLogicView; the cases that use it check for that.
    auto* view = dynamic_cast<CBaseLogicView*>(GetOwner());
    const EChartKeyAction action = ChartKeyAction(vk, state);
    switch (action) {
    case EChartKeyAction::SwitchCycle:
        if (auto* chartView = dynamic_cast<CChartLogicView*>(view))
            chartView->SwitchCycle(-1);
        return;
    case EChartKeyAction::BackToListKeepCycle:
    case EChartKeyAction::BackToList:
        if (IKeyboardChartView* chartView = view ? view->GetKeyboardChartView() : nullptr)
            chartView->BackToQuoteList();
        return;
    case EChartKeyAction::CancelBand:
        CancelBand();
        EndDrag();
        return;
    case EChartKeyAction::CrosshairOff:
        ToggleCrosshair();
        return;
    case EChartKeyAction::NextCursorPrice:
        // The ids run round from 0x40114 to 0x40117: 0x40116 gives 0x40117, and that gives 0x40114
        // again. The cursor bar is then set to the same index so that the new choice is applied.
        m_cursorPriceId = m_cursorPriceId >= 0x40117 ? 0x40114 : m_cursorPriceId + 1;
        SetCursorBar(m_range.cursorIndex);
        return;
    case EChartKeyAction::SelectPaneUp:
    case EChartKeyAction::SelectPaneDown: {
        CPaneStack& stack = CurrentStack();
        const int step = action == EChartKeyAction::SelectPaneUp ? -1 : 1;
        // With no lower pane selected, either key picks pane 1. From pane 2, up asks for 1 and
        // down for 3; SelectPane decides whether the step counts.
        const int next = stack.activeIndex > 0 ? stack.activeIndex + step : 1;
        if (stack.SelectPane(next))
            Invalidate();
        return;
    }
    case EChartKeyAction::ZoomIn:
    case EChartKeyAction::ZoomOut:
        // The intraday day has all its minutes in view: nothing to zoom.
        if (!IsRealMode() &&
            m_range.Zoom(action == EChartKeyAction::ZoomOut, TimeAxis(), GetMirrorSetting(SET_ALLOW_FURTHER_SHRINK) != 0) ==
                CChartViewRange::ZOOM_CHANGED) {
            // The linked regions are told last, once this chart has its new layout, and only when
            // the zoom changed something.
            ApplyZoomResult();
            NotifyLinkedRegions();
        }
        return;
    case EChartKeyAction::ScrollHome:
        // Moves back by exactly the bars left of the view: a first visible bar of 120 gives a
        // scroll of -120.
        ScrollAndRepaint(-m_range.firstVisible);
        return;
    case EChartKeyAction::ScrollEnd:
        ScrollAndRepaint(m_range.ScrollToEndDelta());
        return;
    case EChartKeyAction::ScrollLeft:
    case EChartKeyAction::ScrollRight: {
        // The step size depends on the time of the key press. A clock set in m_clock takes the
        // place of the monotonic one.
        const int s = m_range.CtrlStepSize(m_clock ? m_clock() : MonotonicMilliseconds());
        ScrollAndRepaint(action == EChartKeyAction::ScrollLeft ? -s : s);
        return;
    }
    case EChartKeyAction::CursorHome:
    case EChartKeyAction::CursorEnd:
    case EChartKeyAction::CursorLeft:
    case EChartKeyAction::CursorRight:
        MoveCursorByKey(action);
        return;
    case EChartKeyAction::ToggleIndexOverlay:
        ToggleIndexOverlay();
        return;
    case EChartKeyAction::AddToFavourites: {
        CSecBlockManager* blocks = CSecBlockManager::GetGlobal();
        // Without a block manager or a block of this name the pointer is null, and no security is
        // added.
        CSecBlock* favourites = blocks ? blocks->FindBlock(LoadResString(62800)) : nullptr; // "自选股"
        CSecurities* security = GetSecurity();
        if (favourites && security)
            favourites->AddSecurity(security, true);
        QApplication::beep();
        return;
    }
    case EChartKeyAction::ShowDayRecall:
        // Enter again while the recall is on leaves it where the user put it.
        ShowDayRecall(true);
        return;
    case EChartKeyAction::HideRecall:
        HideDayRecall();
        return;
    default:
        return;
    }
}
