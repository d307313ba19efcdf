#include "app/ScriptedConditions.h"

#include "chartcore/ui/BaseLogicView.h"
#include "info/ui/BaseInfoChartRegion.h"
#include "chartwindows/ui/MainChartWnd.h"
#include "panels/ui/MovingCostChartRegion.h"
#include "panels/ui/OrderListDlg.h"
#include "panels/ui/QuotePromptWnd.h"
#include "panels/ui/RealRecallWnd.h"
#include "panels/ui/RecallDayRealWnd.h"
#include "panels/ui/SheetRegionContainer.h"
#include "panels/ui/SmallChartRegions.h"
#include "chartwindows/ui/MultiChartSingleWnd.h"
#include "quotelists/CellColorState.h"
#include "quotelists/ui/QVReportGridCtrl.h"
#include "quotelists/ui/ReportGridData.h"
#include "securities/Securities.h"
#include "shell/mainframe/MainFrame.h"
#include "shell/mainframe/ScriptedUser.h"
#include "shell/workspace/LogicChildWindow.h"
#include "shell/workspace/LogicWorkSpace.h"
#include "shell/workspace/WorkSpaceManager.h"

#include <QApplication>
#include <QWidget>

#include <algorithm>
#include <cstdlib>
#include <string>

namespace {

bool QuoteListMovesBothWays(const std::string& arg)
{
    const int wanted = std::max(1, std::atoi(arg.c_str()));
    for (QWidget* widget : QApplication::allWidgets()) {
        auto* grid = dynamic_cast<CQVReportGridCtrl*>(CWnd::FromHandlePermanent(widget));
        IReportGridData* data = grid ? grid->GetData() : nullptr;
        if (!data || !widget->isVisible())
            continue;
        int rising = 0, falling = 0;
        for (const SReportGridRow& row : data->Rows()) {
            uint32_t states = 0;
            for (const SReportGridCell& cell : row.cells)
                states |= cell.colorState;
            rising += (states & CELLSTATE_UP) != 0;
            falling += (states & CELLSTATE_DOWN) != 0;
        }
        if (rising >= wanted && falling >= wanted)
            return true;
    }
    return false;
}

// Whether a shown quote list holds a row of the full code: the block the
// user switched to has been loaded, not merely asked for.
bool QuoteListShowsCode(const std::string& code)
{
    for (QWidget* widget : QApplication::allWidgets()) {
        auto* grid = dynamic_cast<CQVReportGridCtrl*>(CWnd::FromHandlePermanent(widget));
        IReportGridData* data = grid ? grid->GetData() : nullptr;
        if (!data || !widget->isVisible())
            continue;
        for (const SReportGridRow& row : data->Rows())
            if (row.security && row.security->GetFullCode() == code)
                return true;
    }
    return false;
}

bool BaseInformationShown(const std::string&)
{
    CMainFrame* frame = GetMainFrame();
    CWorkSpaceManager* spaces = frame ? frame->WorkSpaces() : nullptr;
    CLogicWorkSpace* live = spaces ? spaces->GetLiveWorkSpace() : nullptr;
    if (!live)
        return false;
    for (CLogicChildWindow* child : live->Children()) {
        std::vector<CBaseChartRegion*>* regions = child->m_pLogicView ? child->m_pLogicView->GetRegions() : nullptr;
        if (regions)
            for (CBaseChartRegion* region : *regions) {
                // The page is a sheet of a container region, or a region of its own.
                auto* container = dynamic_cast<CSheetRegionContainer*>(region);
                CBaseChartRegion* shown = container ? container->ShownRegion() : region;
                auto* info = dynamic_cast<CBaseInfoChartRegion*>(shown);
                if (info && region->m_bVisible && !info->Lines().empty())
                    return true;
            }
    }
    return false;
}

// A chart's quote prompt is shown with a row of the text; "hidden": none is shown.
bool QuotePromptShows(const std::string& text)
{
    bool shown = false;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        auto* prompt = dynamic_cast<CQuotePromptWnd*>(widget);
        if (!prompt || !prompt->isVisible())
            continue;
        shown = true;
        for (const SPromptRow& row : prompt->Rows())
            if (row.label == text || row.value == text)
                return true;
    }
    return text == "hidden" && !shown;
}

// A chart's realtime recall is shown with a recalled quote.
bool RealRecallShown(const std::string&)
{
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* recall = dynamic_cast<CRealRecallWnd*>(widget); recall && recall->isVisible() && recall->Recall().Loaded())
            return true;
    return false;
}

// A chart's day recall is shown with minutes of its day; "hidden": none is shown.
bool DayRecallShows(const std::string& arg)
{
    bool shown = false;
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* recall = dynamic_cast<CRecallDayRealWnd*>(widget); recall && recall->isVisible()) {
            shown = true;
            if (recall->DayData().GetCount() > 0 && arg != "hidden")
                return true;
        }
    return arg == "hidden" && !shown;
}

// The regions of a kind the live workspace's sheet containers show.
template <class Region>
std::vector<Region*> ShownSheetRegions()
{
    std::vector<Region*> found;
    CMainFrame* frame = GetMainFrame();
    CWorkSpaceManager* spaces = frame ? frame->WorkSpaces() : nullptr;
    CLogicWorkSpace* live = spaces ? spaces->GetLiveWorkSpace() : nullptr;
    if (!live)
        return found;
    for (CLogicChildWindow* child : live->Children()) {
        std::vector<CBaseChartRegion*>* regions = child->m_pLogicView ? child->m_pLogicView->GetRegions() : nullptr;
        if (regions)
            for (CBaseChartRegion* region : *regions)
                if (auto* container = dynamic_cast<CSheetRegionContainer*>(region); container && region->m_bVisible)
                    if (auto* shown = dynamic_cast<Region*>(container->ShownRegion()))
                        found.push_back(shown);
    }
    return found;
}

// A cost distribution is shown and computed; with "cursor", for the main
// chart's cursor bar, which is not the last bar.
bool CostDistributionShown(const std::string& arg)
{
    for (CMovingCostChartRegion* cost : ShownSheetRegions<CMovingCostChartRegion>()) {
        const CCaclMovingCost& c = cost->Calculator();
        if (!c.RangeValid() || c.BinCount() < 1)
            continue;
        if (arg != "cursor")
            return true;
        CMainChartWnd* chart = cost->GetMainChart();
        if (chart && c.CursorBar() == chart->GetCursorBarIndex() && c.CursorBar() < c.BarCount() - 1)
            return true;
    }
    return false;
}

// The ranking window is shown, its lists hold securities, and at least N
// refreshes since it opened put some list in another order.
bool RankingReordered(const std::string& arg)
{
    COrderListDlg* dlg = FindOrderListDlg();
    if (!dlg || !dlg->IsWindow() || !dlg->Shown())
        return false;
    const COrderListSingleWnd* first = dlg->Region().List(0);
    return first && !first->Securities().empty() && dlg->Region().ReorderCount() >= std::atoi(arg.c_str());
}

// A small chart of the kind ("14", "15", "35") is shown with bars; "35:cycle=8",
// "35:group=2" also ask for the attached chart's cycle or link group.
bool SmallChartShown(const std::string& arg)
{
    const int kind = std::atoi(arg.c_str());
    const size_t colon = arg.find(':');
    const std::string extra = colon == std::string::npos ? std::string() : arg.substr(colon + 1);
    for (CSingleMultiWnd* chart : ShownSheetRegions<CSingleMultiWnd>()) {
        const SChartDataList* bars = chart->Cell().GetDataList();
        if (chart->SheetKind() != kind || !chart->Cell().Security() || !bars || bars->GetCount() < 1)
            continue;
        if (extra.rfind("cycle=", 0) == 0 && chart->Cycle() != std::atoi(extra.c_str() + 6))
            continue;
        if (extra.rfind("group=", 0) == 0 && chart->SettingIndex() != std::atoi(extra.c_str() + 6))
            continue;
        return true;
    }
    return false;
}

// A ranking region is shown and its first list holds securities.
bool RankingRegionShown(const std::string&)
{
    for (COrderListChartRegion* region : ShownSheetRegions<COrderListChartRegion>())
        if (const COrderListSingleWnd* first = region->List(0); first && !first->Securities().empty())
            return true;
    return false;
}

} // namespace

void RegisterSubsystemScriptedConditions()
{
    RegisterScriptedCondition("ranked", &RankingReordered);
    RegisterScriptedCondition("rankregion", &RankingRegionShown);
    RegisterScriptedCondition("cost", &CostDistributionShown);
    RegisterScriptedCondition("quotes", &QuoteListMovesBothWays);
    RegisterScriptedCondition("listcode", &QuoteListShowsCode);
    RegisterScriptedCondition("f10", &BaseInformationShown);
    RegisterScriptedCondition("prompt", &QuotePromptShows);
    RegisterScriptedCondition("recall", &RealRecallShown);
    RegisterScriptedCondition("dayrecall", &DayRecallShows);
    RegisterScriptedCondition("smallchart", &SmallChartShown);
}
