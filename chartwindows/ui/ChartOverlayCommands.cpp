// The chart window's overlay, gap, volume-stack and locate commands: the
// securities picker and the market index over the main chart, the price or
// percentage scale of the overlays, the gap marks, and the locate dialog.

#include "chartwindows/ui/ChartLogicView.h"

#include "chartcore/panes/CandleChartRegion.h"
#include "chartwindows/ChartCommands.h"
#include "chartwindows/ChartOverlayRules.h"
#include "chartwindows/ui/FindCandleDlg.h"
#include "chartwindows/ui/MainChartWnd.h"
#include "foundation/profile/SettingIds.h"
#include "foundation/util/SettingMirror.h"
#include "platform/gui/Menu.h"
#include "securities/ui/SecuritiesPickers.h"

// Each case breaks out to the common Repaint, so the view is redrawn even after a cancelled picker
// or an unknown id.
void CChartLogicView::RunOverlayCommand(UINT id)
{
    CMainChartWnd& chart = *m_mainChart;
    switch (id) {
    case 22973: {
        CSelectSecuritiesDlg picker(TRUE, m_pView);
        // Only the first of the chosen securities becomes an overlay.
        if (picker.DoModal() == IDOK && !picker.m_arrChosen.empty())
            chart.AddOverlay(picker.m_arrChosen.front(), false);
        break;
    }
    case 22974:
        if (GetCurrentSecurity())
            chart.ToggleIndexOverlay();
        break;
    case 22975:
    case 22976:
        if (chart.IsRealMode() || chart.OverlayCount() == 0)
            break;
        // A negative kind means there is nothing to change. The axis type is passed back as it
        // was, so only the scale kind differs.
        if (const int kind = ScaleKindAfterOverlayCommand(id, chart.MainScaleType()); kind >= 0)
            chart.SetMainAxisType(chart.MainAxisType(), kind);
        break;
    case 22977:
        if (chart.PricePane())
            chart.RemoveOverlays(true, 0);
        break;
    default: break;
    }
    Repaint();
}

void CChartLogicView::RunGapCommand(UINT id)
{
    // The new value depends on the command and the present setting. It is stored before the layout
    // and repaint so that they work with the new state.
    SetMirrorSetting(SET_SHOW_GAPS, GapSettingAfterCommand(id, static_cast<int>(GetMirrorSetting(SET_SHOW_GAPS))));
    m_mainChart->RecalcLayout();
    Repaint();
}

void CChartLogicView::RunLocateBarCommand()
{
    CMainChartWnd& chart = *m_mainChart;
    if (chart.IsRealMode() || !chart.PricePane())
        return;
    CFindCandleDlg dialog(&chart, nullptr);
    // Locating happens after the dialog has closed with OK; any other result removes the mark.
    if (dialog.DoModal() == IDOK)
        dialog.LocateNow();
    else
        chart.ClearLocateMark();
    Repaint();
}

void CChartLogicView::UpdateOverlayCommand(CCmdUI* ui, UINT id)
{
    const CMainChartWnd& chart = *m_mainChart;
    const bool kline = !chart.IsRealMode();
    switch (id) {
    case 22974: ui->SetCheck(chart.IndexOverlaid() ? 1 : 0); break;
    // Kind 4 checks 22975 and any other kind checks 22976. With no overlay, or in real mode,
    // neither is checked.
    case 22975: ui->SetCheck(kline && chart.OverlayCount() > 0 && chart.MainScaleType() == 4 ? 1 : 0); break;
    case 22976: ui->SetCheck(kline && chart.OverlayCount() > 0 && chart.MainScaleType() != 4 ? 1 : 0); break;
    case 23331: ui->Enable(kline ? TRUE : FALSE); break;
    case 23333:
    // The ids map to setting values by offset: 23333 stands for 1 and 23334 for 2. Any other value
    // leaves both unchecked.
    case 23334: ui->SetCheck(static_cast<int>(GetMirrorSetting(SET_SHOW_GAPS)) == static_cast<int>(id - 23332) ? 1 : 0); break;
    case 22990:
    case 22991:
    // Same offset scheme: 22990 to 22992 stand for modes 1 to 3.
    case 22992: ui->SetCheck(chart.GetVolumeProfileMode() == static_cast<int>(id - 22989) ? 1 : 0); break;
    default: break;
    }
}
