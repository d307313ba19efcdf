// The chart window's own commands: the period, pane-count and style
// commands, the display options, automatic page turning, full screen and
// the picture of the window, with their check marks; and the view's timers.

#include "chartwindows/ui/ChartLogicView.h"

#include "chartcore/panes/PaneDrawings.h"
#include "chartwindows/ChartCommands.h"
#include "chartwindows/ChartLightningCommands.h"
#include "chartwindows/ChartNoteCommand.h"
#include "chartwindows/ChartOverlayRules.h"
#include "chartwindows/ui/ChartMenus.h"
#include "chartwindows/ui/ChartOptionDlg.h"
#include "chartwindows/ui/ChartWindowServices.h"
#include "chartwindows/ui/MainChartWnd.h"
#include "foundation/profile/SettingIds.h"
#include "foundation/util/SettingMirror.h"
#include "platform/core/MessageBox.h"
#include "platform/gui/Menu.h"
#include "platform/gui/Wnd.h"
#include "platform/text/Format.h"
#include "resources/StringTable.h"
#include "securities/ExRightsAdjust.h"
#include "securities/Securities.h"
#include "shell/document/DocumentView.h"
#include "shell/commands/SubsystemCommands.h"
#include "shell/document/MoraineDoc.h"
#include "shell/ui/SaveScreenDlg.h"

#include <QWidget>

namespace {

using K = ChartCommandKind;

// The question that ConfirmHideQuickPageTools asks before it hides the tools.
constexpr UINT kIdsHideQuickPageTools = 63482;

void SayNotProvided(const std::string& name)
{
    ShowNotProvided(name);
}

// Writes only 0 or 1, so it suits plain on/off settings. An option with a further value, such as
// the intraday one that is checked at 2, steps through NextIntradayOptionValue instead.
void FlipSetting(int id)
{
    SetMirrorSetting(id, MirrorSettingOn(id) ? 0 : 1);
}

} // namespace

// Several ids can share one kind, so the kind picks the case and the id still carries the
// argument, often as an offset from a base. True means the command was taken, even when it changed
// nothing or only showed the "not provided" message; only the ChartTool case hands back the answer
// of its own handler.
bool CChartLogicView::RunChartCommand(const SChartCommand& command, UINT id)
{
    CMainChartWnd& chart = *m_mainChart;
    // Has to run before the switch. The two excepted kinds read the price through LightningPrice,
    // which clears the flag itself; clearing it here for them would replace the menu's price by
    // the last price.
    if (command.kind != K::LightningAlert && command.kind != K::NoteAtPoint)
        m_bMenuPriceSet = false; // the menu's point is spent on another command
    switch (command.kind) {
    case K::Period: SetChartCycle(CycleOfPeriodCommand(id)); return true;
    case K::ToggleIntradayDay: ToggleIntradayDay(); return true;
    case K::NextCycle: NextCycle(); return true;
    // The count is the offset from 32899, so 32902 asks for 3 panes.
    case K::PaneCount: chart.SetPaneCount(static_cast<int>(id - 32899)); return true;
    case K::PaneStep:
        // An unchanged count means there is no step to take, and the panes are left alone.
        // OnUpdateViewCommand greys the command by the same comparison.
        if (const int n = PaneCountAfterStep(id, chart.GetPaneCount()); n != chart.GetPaneCount())
            chart.SetPaneCount(n);
        return true;
    case K::CandleStyle: chart.SetCandleStyle(static_cast<int>(id - 22964)); return true;
    case K::KLineOverlay: chart.ToggleHotPaneOverlay(); return true;
    case K::SavePicture: SavePicture(); return true;
    case K::Adjustment: RunAdjustment(id); return true;
    case K::AxisKind:
        // Two id groups share this kind: up to 22951 the axis type changes, above it the scale
        // type. 22951 gives axis type 1 and 22953 gives scale type 1; the other value is passed
        // back as it stands, so it is kept.
        if (id <= 22951)
            chart.SetMainAxisType(static_cast<int>(id - 22950), chart.MainScaleType());
        else
            chart.SetMainAxisType(chart.MainAxisType(), static_cast<int>(id - 22952));
        return true;
    case K::FlipSetting:
        // The flip comes first because ApplyGridOptions is handed no value and must find the new
        // one already stored.
        FlipSetting(command.setting);
        chart.ApplyGridOptions();
        Repaint();
        return true;
    case K::IntradayOption: RunIntradayOption(id, command.setting); return true;
    case K::Crosshair: chart.ToggleCrosshair(); return true;
    case K::QuickPageTools:
        SetMirrorSetting(SET_SHOW_LEFT_PAGE_TOOLS, MirrorSettingOn(SET_SHOW_LEFT_PAGE_TOOLS) ? 0 : 1);
        BroadcastLayout();
        return true;
    case K::HideQuickPageTools: ConfirmHideQuickPageTools(); return true;
    case K::DragSlider:
        FlipSetting(SET_SHOW_MAIN_DRAG_SLIDER);
        // With a document its views are notified of the changed setting; without one only this
        // view is repainted.
        if (CMoraineDoc* doc = ChartWindowServices().document)
            doc->NotifyAllViews(true, false);
        else
            Repaint();
        return true;
    case K::PageCycling: TogglePageCycling(); return true;
    case K::MaximizeMainChart: ToggleMaximizeMainChart(); return true;
    case K::AdjustParams: AdjustIndicatorParams(nullptr, 0); return true;
    case K::PanMode:
        // The same rule greys the menu entry; testing it here too makes the command do nothing
        // when the mode is not available, whichever way it arrives.
        if (PanModeAvailable(chart.IsRealMode()))
            chart.TogglePanMode();
        return true;
    case K::MeasureMode: chart.ToggleMeasureMode(); return true;
    case K::CommonIndicator: chart.PutCommonIndicator(CommonIndicatorOfCommand(id)); return true;
    case K::Drawing: RunDrawingCommand(id); return true;
    case K::DrawingSetting: RunDrawingSetting(id, command.setting); return true;
    case K::DrawingTool: RunDrawingTool(id); return true;
    case K::NotYet: SayNotProvided(command.name); return true;
    case K::Overlay: RunOverlayCommand(id); return true;
    case K::Gaps: RunGapCommand(id); return true;
    case K::LocateBar: RunLocateBarCommand(); return true;
    case K::VolumeStack:
        chart.SetVolumeStackMode(VolumeStackAfterCommand(id, chart.GetVolumeProfileMode()));
        Repaint();
        return true;
    case K::Registered:
        // Another subsystem has to register the handler. If none takes the id, the user is told
        // so, and the command still counts as handled.
        if (!RunRegisteredSubsystemCommand(id, GetCurrentSecurity()))
            SayNotProvided(command.name);
        return true;
    case K::NoteAtPoint: RunNoteAtPoint(); return true;
    case K::ChartOptions: EditDistributionChartOptions(m_pView); return true;
    case K::SpecialGroup:
        if (id == 23226)
            chart.RemoveSelectedSpecialGroup();
        else
            chart.RemoveAllSpecialGroups();
        return true;
    case K::ChartTool: return RunChartToolCommand(id);
    case K::LightningAlert:
        // The price is worked out before the call, so the menu's point is spent even when the
        // command turns out not to be provided.
        if (!RunChartLightningCommand(id, GetCurrentSecurity(), LightningPrice()))
            SayNotProvided(command.name);
        return true;
    }
    // Reached by a kind that has no case above; the caller learns that the command was not taken.
    return false;
}

// A one-time read: the first call after a menu returns the menu's price and clears the flag, the
// next returns the last price. With a menu opened at 12.50 and a last price of 12.80, two calls
// give 12.50 and then 12.80. Call it once per command and keep the result.
float CChartLogicView::LightningPrice()
{
    // From the chart menu: the price where it was opened; from a key or the
    // tool bar: the security's last price.
    if (m_bMenuPriceSet) {
        m_bMenuPriceSet = false;
        return m_fMenuPrice;
    }
    CSecurities* security = GetCurrentSecurity();
    // Without a security there is no price to offer and the result is 0.
    return security ? security->GetRealFieldValue(16) : 0.0f;
}

void CChartLogicView::RunNoteAtPoint()
{
    CSecurities* security = GetCurrentSecurity();
    // Copied before LightningPrice clears the flag; read afterwards it would be false every time
    // and the note would lose its bar time.
    const bool atPoint = m_bMenuPriceSet;
    const float price = LightningPrice(); // spends the menu's point
    // The stored time outlives the menu that set it, so it counts only when the flag was set;
    // otherwise 0 is passed.
    const uint32_t barTime = atPoint ? m_tMenuBarTime : 0;
    // Tested after the price is read, so the menu's point is spent even when there is no security.
    if (!security)
        return;
    if (RunChartNoteCommand(security, price, barTime))
        Repaint();
    else
        SayNotProvided("新增备忘录"); // the notes are not installed
}

void CChartLogicView::RunAdjustment(UINT id)
{
    // Which setting an id flips also depends on the alternate-adjustment setting; a negative
    // result means there is nothing to flip.
    const int setting = AdjustmentSettingOfCommand(id, MirrorSettingOn(SET_ADJUST_ALTERNATE));
    if (setting < 0)
        return;
    FlipSetting(setting);
    RefreshRegions();
    Repaint();
}

void CChartLogicView::RunIntradayOption(UINT id, int setting)
{
    // The next value is derived from the present one and the id, so an option can have more than
    // two states.
    SetMirrorSetting(setting, NextIntradayOptionValue(id, static_cast<int>(GetMirrorSetting(setting))));
    m_mainChart->ApplyIntradayOverlays();
    // 23236 refreshes the regions, while the other options refresh the main chart alone.
    if (id == 23236)
        RefreshRegions();
    else
        m_mainChart->Refresh();
    Repaint();
}

void CChartLogicView::SavePicture()
{
    if (!m_pView || !m_pView->IsWindow())
        return;
    const CRect client = m_pView->GetClientRect();
    // An empty client area has no picture to save, and the dialog would start with a zero width or
    // height.
    if (client.IsRectEmpty())
        return;
    CSaveScreenDlg dialog(m_pView);
    dialog.m_pSourceWnd = m_pView;
    // The code comes from the quote server: the dialog makes a plain file name of it.
    CSecurities* security = GetCurrentSecurity();
    dialog.m_strBaseName = security ? security->GetCode() : std::string();
    // The size is that of the client area at this moment, and it must be set before DoModal, which
    // returns only once the dialog is closed.
    dialog.m_nCurWidth = client.Width();
    dialog.m_nCurHeight = client.Height();
    dialog.DoModal();
}

void CChartLogicView::ConfirmHideQuickPageTools()
{
    // Any answer but Yes leaves the setting and the layout untouched.
    if (QVMessageBox(LoadResString(kIdsHideQuickPageTools), MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    // Sets 0 outright where the QuickPageTools command flips, so confirming twice cannot bring the
    // tools back.
    SetMirrorSetting(SET_SHOW_LEFT_PAGE_TOOLS, 0);
    BroadcastLayout();
}

// Makes a changed layout setting visible in the document's chart views, not just in this one.
// Store the setting before calling it, as no value is passed along.
void CChartLogicView::BroadcastLayout()
{
    CMoraineDoc* doc = ChartWindowServices().document;
    // Without a document this view does the work for itself: options first, then the layout, and
    // the repaint last so that it shows the new layout.
    if (!doc) {
        OnOptionsChanged();
        RelayoutClient();
        Repaint();
        return;
    }
    doc->Views().ForEach([](IDocumentView& view) {
        // Views of other kinds are passed over.
        if (view.GetDocumentViewKind() == IDocumentView::Kind::Chart)
            view.OnDocumentRefresh();
    });
}

void CChartLogicView::ToggleMaximizeMainChart()
{
    if (!m_mainChart->m_bVisible)
        return;
    // If the main chart is the maximized region, null is passed to end that. If another region is
    // maximized, the main chart takes its place rather than the normal layout coming back.
    MaximizeRegion(m_pMaxRegion == m_mainChart.get() ? nullptr : m_mainChart.get());
    Repaint();
}

void CChartLogicView::ShowInfoMine()
{
    // The information subsystem, which comes later, registers the window.
    if (!RunRegisteredSubsystemCommand(kCmdInfoMine, GetCurrentSecurity()))
        SayNotProvided("信息地雷");
}

// Called with an untyped context, which must be the CChartLogicView itself. The point is in client
// coordinates of the view; the axes read it in that form, and only the copy for the popup is
// converted to the screen.
void CChartLogicView::ShowChartMenu(void* context, int kind, int x, int y)
{
    auto* self = static_cast<CChartLogicView*>(context);
    // In design mode a cell's right click gives the design menu instead.
    if (self->m_bDesignMode)
        return;
    CWnd* view = self->m_pView;
    CMainChartWnd& chart = *self->m_mainChart;
    // The range menu depends only on the chart's mode, the ordinary one on what lies under the
    // point.
    const SChartMenuChoice choice = kind == CMainChartWnd::CHART_MENU_RANGE ? ChooseRangeMenu(chart.IsRealMode())
                                                                           : ChooseChartMenu(chart.PointFacts(x, y));
    // The popup belongs to this menu, so the menu must live until TrackPopupMenu has returned.
    CMenu menu;
    // Resource 0 means that this point has no menu.
    if (!view || !view->IsWindow() || choice.resource == 0 || !menu.LoadMenu(choice.resource))
        return;
    CMenu* popup = menu.GetSubMenu(choice.popup);
    if (!popup)
        return;
    if (choice == SChartMenuChoice{kChartMenusId, kIndicatorPanePopup})
        chart.AddCommonIndicatorMenu(*popup);
    if (choice.resource == kSpecialGroupMenuId)
        chart.CompleteSpecialGroupMenu(choice.popup, *popup);
    // A lightning alert chosen from this menu starts at the price of the point.
    self->m_fMenuPrice = static_cast<float>(chart.MainValueAxis().PixelToValue(static_cast<float>(y)));
    // Set only after the early returns, so a click that opens no menu leaves the earlier price and
    // flag as they were.
    self->m_bMenuPriceSet = true;
    // A note from this menu takes the time of the bar under the point.
    const int bar = chart.TimeAxis().BarAtX(x);
    const SChartDataList& bars = chart.DataList();
    // The time is 0 in intraday mode and where no bar lies under the point: with 200 bars, only
    // indexes 0 to 199 give a time.
    self->m_tMenuBarTime = !chart.IsRealMode() && bar >= 0 && bar < bars.GetCount() ? bars.BarAt(bar).time : 0;
    CPoint at(x, y);
    view->ClientToScreen(&at);
    // The chosen command comes back to the view as WM_COMMAND; its checks
    // and greying come from the view's update handlers.
    popup->TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON, at.x, at.y, view);
}

// ---- check marks

bool CChartLogicView::OnUpdateViewCommand(CCmdUI* ui)
{
    // These two handlers are asked first; an id that either of them takes never reaches the
    // chart's own table.
    if (OnUpdateMultiChartCommand(ui) || OnUpdateSchemeCommand(ui))
        return true;
    // Enabled here, ahead of the table lookup and whatever the chart's state.
    if (ui->m_nID == kCmdCopyData || (ui->m_nID >= kCmdRecalcSlope && ui->m_nID <= kCmdExportSlopes)) {
        ui->Enable(TRUE);
        return true;
    }
    const UINT id = ui->m_nID;
    const SChartCommand* command = FindChartCommand(id);
    // Not a chart command: false leaves the entry to the caller.
    if (!command)
        return false;
    const CMainChartWnd& chart = *m_mainChart;
    const bool kline = !chart.IsRealMode();
    // Enabled by default; the cases below only need to grey what does not fit the present state.
    ui->Enable(TRUE);
    switch (command->kind) {
    case K::Period:
        // Ids above 32871 get no check mark here.
        if (id <= 32871)
            ui->SetCheck(PeriodCommandShowsCycle(id, chart.GetRegionCycle()) ? 1 : 0);
        break;
    case K::PaneCount: ui->SetCheck(chart.GetPaneCount() == static_cast<int>(id - 32899) ? 1 : 0); break;
    // The mark follows the adjustment flags in force, not the single setting that RunAdjustment
    // flips.
    case K::Adjustment: ui->SetCheck(AdjustmentCommandChecked(id, GetExRightsAdjustFlags()) ? 1 : 0); break;
    case K::AxisKind:
        ui->Enable(kline ? TRUE : FALSE);
        if (kline)
            ui->SetCheck((id <= 22951 ? chart.MainAxisType() == static_cast<int>(id - 22950)
                                      : chart.MainScaleType() == static_cast<int>(id - 22952))
                             ? 1
                             : 0);
        break;
    case K::FlipSetting:
    case K::DrawingSetting: ui->SetCheck(MirrorSettingOn(command->setting) ? 1 : 0); break;
    case K::Drawing:
        // 22921 works on any selected drawing, 22922 only on a text drawing. If the service that
        // recognises text is not installed, no drawing counts as text.
        if (id == 22921 || id == 22922) {
            // The text drawings edit their text and have a font of their own.
            const IPaneDrawing* drawing = chart.SelectedDrawing();
            const auto& isText = ChartWindowServices().isTextDrawing;
            const bool text = drawing && isText && isText(drawing);
            ui->Enable(drawing && (id == 22921 || text) ? TRUE : FALSE);
            // Set on every update, in both directions, because one entry serves both kinds of
            // drawing and would otherwise keep the wording of the last one.
            if (id == 22921)
                ui->SetText(text ? "修改文字" : "设置画线(&E)");
        }
        // The same test as in AddLineAlert: a trend line must be selected.
        if (id == 22930) {
            const IPaneDrawing* drawing = chart.SelectedDrawing();
            ui->Enable(drawing && drawing->GetDrawingKind() == kTrendLineKind ? TRUE : FALSE);
        }
        break;
    case K::IntradayOption:
        // 23236 is checked only at value 2, so 1 leaves it unmarked; the other options are checked
        // at any value above 0.
        if (id == 23236) {
            ui->Enable(kline ? FALSE : TRUE);
            ui->SetCheck(GetMirrorSetting(command->setting) == 2 ? 1 : 0);
        } else {
            ui->SetCheck(GetMirrorSetting(command->setting) > 0 ? 1 : 0);
        }
        break;
    case K::KLineOverlay: ui->SetCheck(chart.HotPaneOverlay() ? 1 : 0); break;
    case K::Crosshair: ui->SetCheck(chart.CrosshairOn() ? 1 : 0); break;
    case K::PaneStep:
        ui->Enable(PaneCountAfterStep(id, chart.GetPaneCount()) != chart.GetPaneCount() ? TRUE : FALSE);
        break;
    case K::PanMode:
        ui->Enable(PanModeAvailable(!kline) ? TRUE : FALSE);
        ui->SetCheck(chart.PanMode() ? 1 : 0);
        break;
    case K::MeasureMode: ui->SetCheck(chart.MeasureMode() ? 1 : 0); break;
    case K::DrawingTool: {
        // A tool whose drawing cannot be placed yet stays greyed.
        const IPaneDrawingStore* store = GetPaneDrawingStore();
        const int kind = DrawingKindOfTool(id);
        // "符号" opens the picker, whose choice the next click places.
        const bool picker = id == 22848 && ChartWindowServices().showSymbolPicker;
        // Outside intraday mode, kind 0 and the picker are available without a store; any other
        // kind needs a store that can place it.
        ui->Enable(kline && (kind == 0 || picker || (store && store->CanPlaceKind(kind))) ? TRUE : FALSE);
        ui->SetCheck(chart.CurrentDrawingTool() == kind ? 1 : 0);
        break;
    }
    case K::QuickPageTools: ui->SetCheck(MirrorSettingOn(SET_SHOW_LEFT_PAGE_TOOLS) ? 1 : 0); break;
    case K::DragSlider: ui->SetCheck(MirrorSettingOn(SET_SHOW_MAIN_DRAG_SLIDER) ? 1 : 0); break;
    case K::PageCycling: ui->SetCheck(m_bAutoPageOn ? 1 : 0); break;
    case K::Overlay:
    case K::Gaps:
    case K::LocateBar:
    case K::VolumeStack: UpdateOverlayCommand(ui, id); break;
    case K::ChartTool: UpdateChartToolCommand(ui); break;
    case K::MaximizeMainChart:
        // The mark of 23247 is reversed: it shows while the main chart is not the maximized
        // region.
        if (id == 23247)
            ui->SetCheck(m_pMaxRegion != m_mainChart.get() ? 1 : 0);
        break;
    default: break;
    }
    return true;
}

// ---- timers

void CChartLogicView::StartViewTimer(UINT id, UINT elapseMs)
{
    // Setting a timer again restarts it: one timer per purpose.
    if (m_pView && m_pView->IsWindow())
        m_pView->SetTimer(id, elapseMs);
}

void CChartLogicView::StopViewTimer(UINT id)
{
    if (m_pView && m_pView->IsWindow())
        m_pView->KillTimer(id);
}

void CChartLogicView::TogglePageCycling()
{
    m_bAutoPageOn = !m_bAutoPageOn;
    if (!m_bAutoPageOn) {
        StopViewTimer(kTimerPageTurn);
        return;
    }
    // Read once at switching on and kept for OnTimer, which arms the timer again with it; a
    // changed interval therefore counts from the next switching on.
    m_nAutoPageSeconds = PageTurnSeconds(static_cast<int>(GetMirrorSetting(SET_AUTO_PAGE_INTERVAL_SEC)));
    StartViewTimer(kTimerPageTurn, m_nAutoPageSeconds * 1000);
}

void CChartLogicView::OnTimer(UINT_PTR id)
{
    switch (id) {
    case kTimerPageTurn:
        StopViewTimer(kTimerPageTurn);
        // The flag is tested after this step, so cycling that was switched off in the meantime is
        // not armed again.
        StepSecurity(true);
        // Armed again only after the step, so a slow step never queues a second one.
        if (m_bAutoPageOn)
            StartViewTimer(kTimerPageTurn, m_nAutoPageSeconds * 1000);
        return;
    case kTimerLayoutPlay: PlayNextLayoutPage(true); return; // the timer stays armed
    case kTimerActivated:
        // A window timer repeats until it is killed; stopping it here makes this one fire once.
        StopViewTimer(kTimerActivated);
        RefreshRegions();
        Repaint();
        return;
    default: break;
    }
    // Ids below the regions' range that matched no case are dropped.
    if (id < kFirstRegionTimer)
        return;
    // A region's own timer reaches that region; any other id of the regions'
    // range reaches every region the page shows.
    const CRegionTimerDispatcher::Target target = m_timers.Find(id);
    for (CBaseChartRegion* region : m_ownRegions) {
        // A hidden region gets no tick, not even from its own timer.
        if (!region->m_bVisible)
            continue;
        // Without an owner the id is passed on unchanged; the owner of a timer gets target.id
        // instead, the number found for it by the dispatcher.
        if (!target.region)
            region->OnTimer(id);
        else if (target.region == region)
            region->OnTimer(target.id);
    }
}
