// Multi-chart mode of the chart view: the grid of small charts takes the
// page's place, gets the keys, clicks and wheel, and its cells open in the
// normal chart.

#include "chartwindows/ui/ChartLogicView.h"

#include "acquisition/DataRequest.h"
#include "chartcore/panes/IndicatorRegion.h"
#include "chartcore/series/ObjArrGroup.h"
#include "chartwindows/ChartCommands.h"
#include "chartwindows/ui/ChartFormulaServices.h"
#include "chartwindows/ui/ChartMenus.h"
#include "chartwindows/ui/ChartWindowServices.h"
#include "chartwindows/ui/MultiChartSingleWnd.h"
#include "formula/FormulaObject.h"
#include "platform/core/MessageBox.h"
#include "platform/gui/Menu.h"
#include "platform/gui/Wnd.h"
#include "resources/StringTable.h"
#include "securities/SecBlock.h"
#include "securities/Securities.h"
#include "securities/SecuritiesList.h"
#include "shell/document/MoraineDoc.h"

#include <algorithm>

namespace {

constexpr uint16_t kPickIndicator = 5; // the formula picker's indicator tree

constexpr unsigned kIdsDrawingInProgress = 62344; // 画线操作正在进行

} // namespace

// Returns 0 when the grid is made or already exists, in which case frameMode is ignored, and -1
// while the main chart or the child window is not there yet.
int CChartLogicView::CreateMultiChart(uint16_t frameMode)
{
    if (m_multiChart)
        return 0;
    if (!m_mainChart || !m_pChildWindow)
        return -1;
    m_multiChart = std::make_unique<CMultiChartWnd>();
    m_multiChart->SetHost(this);
    m_multiChart->SetSourceChart(m_mainChart.get());
    m_multiChart->SetFormulaTree(ChartWindowServices().formulas);
    m_multiChart->m_bOwnedByWindow = 0;
    const CRect empty;
    // The grid starts hidden and with an empty rectangle; SetMultiChartMode shows it and asks for
    // a new layout.
    m_multiChart->Create(&empty, this, frameMode);
    m_multiChart->m_bVisible = 0;
    // A plain pointer, owned by m_multiChart: the list must be refilled if the grid is ever
    // replaced.
    m_multiRegions = {m_multiChart.get()};
    return 0;
}

// The order counts, since positions in this list serve as grid indexes. An empty block falls back
// to the master list, and without that the result is empty.
std::vector<CSecurities*> CChartLogicView::MultiChartList() const
{
    // The members of the list block the quote list shows, else the master list.
    CMoraineDoc* doc = ChartWindowServices().document;
    if (doc && doc->m_pCurrentBlock && !doc->m_pCurrentBlock->Members().empty())
        return doc->m_pCurrentBlock->Members();
    std::vector<CSecurities*> all;
    if (CSecuritiesList* list = Securities())
        for (CSecurities& security : list->GetSecurities())
            all.push_back(&security);
    return all;
}

void CChartLogicView::SetMultiChartMode(bool on)
{
    // Without a grid the mode stays off whatever was asked.
    m_bMultiChartMode = on && m_multiChart;
    if (!m_multiChart)
        return;
    if (m_bMultiChartMode) {
        // Undone while m_pRegions still points to the previous regions, before both pointers
        // change.
        if (m_pMaxRegion)
            MaximizeRegion(nullptr);
        m_multiChart->m_bVisible = 1;
        m_pRegions = &m_multiRegions;
        // The grid becomes the one region in the list and the maximized one too. On leaving, the
        // pointer is cleared, so a pane maximized before the mode is not maximized again.
        m_pMaxRegion = m_multiChart.get();
    } else {
        m_multiChart->m_bVisible = 0;
        m_pMaxRegion = nullptr;
        m_pRegions = &m_ownRegions;
    }
    RelayoutClient();
    Repaint();
}

void CChartLogicView::OnMultiChartCommand(unsigned id)
{
    OnMultiChartViewCommand(id);
}

// True means the command is dealt with, false leaves it to other handlers. The three arrangement
// commands break out of the switch to the code below it.
bool CChartLogicView::OnMultiChartViewCommand(UINT id)
{
    switch (id) {
    case kCmdMultiChartSwitch:
    case kCmdMultiSecurities:
    case kCmdMultiCycles: break;
    case kCmdMultiDays: return true; // not built: greyed, and nothing when sent anyway
    case kCmdMultiNextPage:
    case kCmdMultiPrevPage:
    case kCmdMultiZoomIn:
    case kCmdMultiZoomOut:
        // Outside the mode these commands are swallowed without effect.
        if (m_bMultiChartMode && m_multiChart) {
            if (id == kCmdMultiNextPage)
                m_multiChart->NextPage();
            else if (id == kCmdMultiPrevPage)
                m_multiChart->PrevPage();
            else
                m_multiChart->ZoomCells(id == kCmdMultiZoomOut);
        }
        return true;
    case kCmdSetGridIndicator: {
        if (!m_bMultiChartMode || !m_multiChart)
            return false;
        const auto& pick = ChartFormulaServices().pickFormula;
        if (!pick) {
            ShowNotProvided("设置指标");
            return true;
        }
        if (CFormulaObject* formula = pick(m_pView, kPickIndicator)) {
            g_multiChartFormula = formula;
            // Fills all 16 slots so no value of the previous formula stays: with 3 parameters,
            // slots 0 to 2 get the defaults and 3 to 15 get 0. When nothing is picked, the old
            // formula and values remain.
            for (int i = 0; i < 16; ++i)
                g_multiChartParams[i] = i < formula->m_nParamCount ? formula->m_params[i].m_fDefault : 0;
            m_multiChart->RecalcCellIndicators();
        }
        return true;
    }
    default: return false;
    }
    // The switch command toggles; the arrangement commands turn the mode on even if it is on
    // already.
    const bool on = id == kCmdMultiChartSwitch ? !m_bMultiChartMode : true;
    // The arrangement is the command's distance from kCmdMultiSecurities, so ids and arrangement
    // values must keep the same order. The plain switch reuses the last one chosen.
    if (id != kCmdMultiChartSwitch)
        m_multiArrangement = id - kCmdMultiSecurities;
    if (!on) {
        SetMultiChartMode(false);
        RequestData();
        return true;
    }
    if (m_mainChart->CurrentDrawingTool() != 0) {
        QVMessageBox(LoadResString(kIdsDrawingInProgress), MB_OK | MB_ICONINFORMATION);
        m_bMultiChartMode = false;
        return true;
    }
    if (!m_multiChart) {
        RequestData();
        return true;
    }
    m_mainChart->HideCrosshair();
    // The grid indicator: the price pane's first formula when it is an
    // indicator drawn on the main pane.
    CFormulaObject* formula = nullptr;
    if (CIndicatorRegion* price = m_mainChart->KLinePane(0); price && !price->Groups().empty())
        if (CObjArrGroup* group = price->Groups().front();
            group->m_pFormula && group->m_pFormula->m_dwKind == 0 && (group->m_pFormula->m_dwDisplayFlags & 1)) {
            formula = group->m_pFormula;
            // Takes the values the group is using, where the picker above takes the formula's
            // defaults.
            std::copy(std::begin(group->m_fParamValues), std::begin(group->m_fParamValues) + 16,
                      std::begin(g_multiChartParams));
        }
    g_multiChartFormula = formula;
    std::vector<CSecurities*> list = MultiChartList();
    CSecurities* shown = GetCurrentSecurity();
    const auto at = std::find(list.begin(), list.end(), shown);
    // Must be worked out before the list is moved into the grid below; -1 means the shown security
    // is not in it.
    const int index = at == list.end() ? -1 : static_cast<int>(at - list.begin());
    m_multiChart->SetSecurityList(std::move(list));
    m_multiChart->SetGridSecurity(shown);
    m_multiChart->SetArrangement(m_multiArrangement);
    SetMultiChartMode(true);
    // The grid needs its list, security and arrangement first. The layout inside SetMultiChartMode
    // came before this call, so it is repeated after it, and the data request, built from the
    // grid, comes last.
    m_multiChart->SetupGrid(index, formula);
    RelayoutClient();
    SendMultiChartRequest();
    Repaint();
    return true;
}

bool CChartLogicView::OnUpdateMultiChartCommand(CCmdUI* ui)
{
    const UINT id = ui->m_nID;
    if (id >= kCmdMultiChartSwitch && id <= kCmdMultiDays) {
        ui->Enable(id != kCmdMultiDays);
        ui->SetCheck(m_bMultiChartMode && m_multiChart && id - kCmdMultiSecurities == m_multiChart->Arrangement() ? 1 : 0);
        return true;
    }
    if (id >= kCmdMultiNextPage && id <= kCmdMultiZoomOut) {
        ui->Enable(m_bMultiChartMode);
        return true;
    }
    // Past this point ids are claimed in the mode only; otherwise the period items keep the state
    // the normal chart gives them.
    if (!m_bMultiChartMode || !m_multiChart)
        return false;
    if (id == kCmdSetGridIndicator) {
        ui->Enable(TRUE);
        return true;
    }
    // The period items of the grid's menu: the grid's cycle in the
    // several-securities arrangement, greyed in the others.
    if (id >= kFirstPeriodCommand && id <= kLastPeriodCommand) {
        const bool securities = m_multiChart->Arrangement() == MULTI_SECURITIES;
        ui->Enable(securities);
        ui->SetCheck(securities && PeriodCommandShowsCycle(id, m_multiChart->GridCycle()) ? 1 : 0);
        return true;
    }
    return false;
}

// A result of 0 means there is nothing to ask for, and SendMultiChartRequest then sends nothing.
uint32_t CChartLogicView::BuildMultiChartRequest(SDataRequest& request) const
{
    request.mode = 0;
    if (!m_bMultiChartMode || !m_multiChart)
        return 0;
    return m_multiChart->BuildRequest(request);
}

void CChartLogicView::SendMultiChartRequest()
{
    SDataRequest request;
    const auto& send = ChartWindowServices().requestData;
    if (BuildMultiChartRequest(request) != 0 && send)
        send(request);
}

void CChartLogicView::MultiChartPageLoaded(CSecurities*)
{
    // The chart keeps showing its own security under the grid: leaving the
    // mode shows it as it was. The page's data is asked for in one list.
    SendMultiChartRequest();
}

void CChartLogicView::OpenMultiChartCell(int index)
{
    if (!m_multiChart)
        return;
    CMultiChartWnd& grid = *m_multiChart;
    CSecurities* security = nullptr;
    int cycle = -1;
    if (grid.Arrangement() == MULTI_SECURITIES) {
        CMultiChartSingleWnd* cell = index < grid.CellCount() ? grid.Cell(index) : nullptr;
        security = cell ? cell->Security() : nullptr;
        if (!security)
            return; // an empty cell of the last page
        // The cell number counts within the page: on a page starting at 16, cell 3 is list entry
        // 19.
        m_nListIndex = grid.PageStart() + index;
    } else {
        if (index < 0 || index >= kMultiChartCycleCount)
            return;
        const int at = grid.GridListIndex();
        const auto& list = grid.SecurityList();
        // In these arrangements the cells share one security, taken from the list or, when the
        // index is outside it, from the grid. The cell number selects the cycle instead.
        security = at >= 0 && at < static_cast<int>(list.size()) ? list[size_t(at)] : grid.GetSecurity();
        if (at >= 0)
            m_nListIndex = at;
        cycle = grid.Arrangement() == MULTI_CYCLES ? kMultiChartCycles[index] : 1;
    }
    // Everything needed from the grid is in locals by now. The normal regions come back first,
    // then the security, then the cycle; a cycle of -1 leaves the chart's own.
    SetMultiChartMode(false);
    ChangeSecurity(security, false, -1);
    if (cycle > 0 && cycle != m_mainChart->GetRegionCycle())
        SetChartCycle(static_cast<uint16_t>(cycle));
}

void CChartLogicView::ShowMultiChartMenu(int x, int y)
{
    CWnd* view = m_pView;
    RegisterChartMenus();
    CMenu menu;
    if (!view || !view->IsWindow() || !menu.LoadMenu(kMultiChartMenuId))
        return;
    // The popup is part of the loaded menu, so that object has to live until tracking ends.
    CMenu* popup = menu.GetSubMenu(0);
    if (!popup)
        return;
    CPoint at(x, y);
    view->ClientToScreen(&at);
    // Checks and greying come from the view's update handlers.
    popup->TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON, at.x, at.y, view);
}
