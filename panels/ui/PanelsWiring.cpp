/*
 * Hooks the panels into the rest of the program and takes them out again: region makers, the
 * realtime listener, formula and field-text services, the pop-up maker and two dialogs.
 * InstallPanels lays its own service layers over the ones in place; RemovePanels puts back what
 * each layer rests on, as long as that layer is still the one in use. RemovePanels takes no
 * arguments, so it works from the pointers that install left in Installed() and Dispatch().
 */
#include "panels/ui/PanelsWiring.h"

#include "acquisition/DataProcessManager.h"
#include "acquisition/DriverDataDispatch.h"
#include "chartcore/BaseGraphicCtrl.h"
#include "panels/ui/PanelRealtimeHub.h"
#include "panels/ui/ChartPopupWindows.h"
#include "shell/startup/GlobalObjectTable.h"
#include "panels/ui/AntiClockChartRegion.h"
#include "chartwindows/ui/MultiChartSingleWnd.h"
#include "panels/ui/SmallChartRegions.h"
#include "panels/ui/AskBidChartRegion.h"
#include "panels/ui/FinanceChartRegion.h"
#include "panels/ui/FmlSpecialChartRegion.h"
#include "panels/ui/MovingCostChartRegion.h"
#include "panels/ui/RegularCandleRegion.h"
#include "panels/CostFormulaServices.h"
#include "panels/VectorSlopeFieldTexts.h"
#include "foundation/ini/GlobalObjects.h"
#include "securities/FieldText.h"
#include "shell/formulabinding/FormulaDataBinding.h"
#include "panels/ui/MarketProfileDlg.h"
#include "panels/ui/MarketProfileRegion.h"
#include "panels/ui/OrderListChartRegion.h"
#include "panels/ui/OrderListDlg.h"
#include "panels/ui/PriceVolRegion.h"
#include "panels/ui/TickFullListRegion.h"
#include "panels/ui/PlaceholderSheetRegions.h"
#include "panels/ui/RealQuoteChartRegion.h"
#include "panels/ui/ShortLineChartRegion.h"
#include "panels/ui/SheetPanelWnd.h"

#include <memory>
#include <vector>

namespace {

// Gives a new default-built region on each call and keeps no pointer to it. The maker's argument
// is not used.
template <typename Region>
CBaseChartRegion* Make(uintptr_t)
{
    return new Region;
}

// One class serves two kinds: the table pairs kind 7 with mode 0 and kind 31 with mode 1. The mode
// is a template argument because the maker's own parameter does not carry it.
template <int Mode>
CBaseChartRegion* MakeTickList(uintptr_t)
{
    return new CTickFullListRegion(nullptr, Mode);
}

struct SPanelKind {
    uint16_t kind;
    RegionMaker maker;
};

// Walked by both RegisterPanelRegionKinds and RemovePanels, so a kind added here is also given
// back on removal.
const SPanelKind kPanelKinds[] = {
    {WK_SHEET_PANEL, &Make<CSheetPanelWnd>},
    {WK_SHEET_CONTAINER, &Make<CSheetRegionContainer>},
    {26, &Make<CAskBidChartRegion>},
    {5, &Make<CRealQuoteChartRegion>},
    {7, &MakeTickList<0>},
    {8, &Make<CPriceVolRegion>},
    {9, &Make<CFinanceChartRegion>},
    {WK_SHORT_LINE, &Make<CShortLineChartRegion>},
    {31, &MakeTickList<1>},
    {18, &Make<CPlaterimChartRegion>},
    {19, &Make<CQuoteQueueChartRegion>},
    {21, &Make<CMarketStatistChartRegion>},
    {24, &Make<CBuySellExtRegion>},
    {CFmlSpecialChartRegion::kKind, &Make<CFmlSpecialChartRegion>},
    {CMovingCostChartRegion::kKind, &Make<CMovingCostChartRegion>},
    {CRegularCandleRegion::kKind, &Make<CRegularCandleRegion>},
    {CMarketProfileRegion::kKind, &Make<CMarketProfileRegion>},
    {COrderListChartRegion::kKind, &Make<COrderListChartRegion>},
    {CAntiClockChartRegion::kKind, &Make<CAntiClockChartRegion>},
    {CSubIndexChartRegion::kKind, &Make<CSubIndexChartRegion>},
    {CSubRealChartRegion::kKind, &Make<CSubRealChartRegion>},
    {CSingleChartRegion::kKind, &Make<CSingleChartRegion>},
};

// The cost family of the formulas and the vector K-line slope join the
// services installed before them. They stay alive until the program ends:
// a formula worker may still hold them while the panels are removed.
struct SInstalledServices {
    // The three pointers name the layers in use now and are null when the panels are not
    // installed. The vectors below own the objects, so clearing a pointer frees nothing.
    CCostFormulaServices* cost = nullptr;
    CFormulaDataBinding* binding = nullptr;
    CVectorSlopeFieldTexts* slope = nullptr;
    // Every one ever installed, freed with the program.
    std::vector<std::unique_ptr<CCostFormulaServices>> costs;
    std::vector<std::unique_ptr<CVectorSlopeFieldTexts>> slopes;
};
SInstalledServices& Installed()
{
    static SInstalledServices s;
    return s;
}

// Passes changed cost settings on to the layer in use. Without a formula binding there is no such
// layer and the call does nothing.
void CostSettingsChanged()
{
    if (Installed().cost)
        Installed().cost->SetSettings(g_generalCalcParam.m_mcSetup);
}

// Returned by reference so that install and remove can assign the pointer as well as read it.
CDriverDataDispatch*& Dispatch()
{
    static CDriverDataDispatch* dispatch = nullptr;
    return dispatch;
}

} // namespace

void RegisterPanelRegionKinds()
{
    for (const SPanelKind& k : kPanelKinds)
        RegisterRegionKind(k.kind, k.maker);
    // The main chart's pop-ups live here, a floor above the chart.
    SetChartPopupsMaker(&CChartPopupWindows::Make);
}

void InstallPanels(SMoraineGlobals& globals)
{
    RegisterPanelRegionKinds();
    // Without a data process this stays null: no realtime listener is added, and the two dialogs
    // below are installed with a null dispatch.
    Dispatch() = globals.dataProcess ? globals.dataProcess->Dispatch() : nullptr;
    SetPanelRadar(globals.dataProcess ? globals.dataProcess->Radar() : nullptr);
    if (Dispatch())
        Dispatch()->AddRealtimeListener(ERealtimeStage::workspace, &PanelRealtimeHub());
    SInstalledServices& s = Installed();
    if (CFormulaDataBinding* binding = GetProgramFormulaBinding()) {
        s.binding = binding;
        // The new layer is built over the data services current at this moment, so this must come
        // before SetDataServices replaces them.
        s.costs.push_back(std::make_unique<CCostFormulaServices>(binding->DataServices()));
        s.cost = s.costs.back().get();
        // Settings go in before the layer is handed to the binding, so a formula that reaches it
        // finds them already set.
        s.cost->SetSettings(g_generalCalcParam.m_mcSetup);
        binding->SetDataServices(s.cost);
        SetMovingCostSettingsListener(&CostSettingsChanged);
    }
    // Wraps the field-text services in the same way: the current ones are read first, then
    // replaced.
    s.slopes.push_back(std::make_unique<CVectorSlopeFieldTexts>(GetFieldTextServices()));
    s.slope = s.slopes.back().get();
    SetFieldTextServices(s.slope);
    InstallMarketProfileDlg(Dispatch());
    // A deleted shared indicator: the small charts draw their default lines again.
    SharedMainPaneFormula::SetForgottenListener(&CSingleMultiWnd::RefreshAll);
    SetOrderListServices(globals.document.Get(), globals.blocks.get());
    InstallOrderListDlg(Dispatch());
}

void RemovePanels()
{
    SInstalledServices& s = Installed();
    // Unwound only while this layer is on top. If another was laid over it since, putting back
    // Rest() would drop that later one too.
    if (s.slope && GetFieldTextServices() == s.slope)
        SetFieldTextServices(s.slope->Rest());
    // The stored binding is compared with the program's current one before it is dereferenced, so
    // a binding that has since been replaced is left alone.
    if (s.cost && s.binding && GetProgramFormulaBinding() == s.binding && s.binding->DataServices() == s.cost)
        s.binding->SetDataServices(s.cost->Rest());
    SetMovingCostSettingsListener(nullptr);
    SharedMainPaneFormula::SetForgottenListener(nullptr);
    // Kept (not deleted): see SInstalledServices.
    s.cost = nullptr;
    s.binding = nullptr;
    s.slope = nullptr;
    RemoveMarketProfileDlg();
    RemoveOrderListDlg();
    SetOrderListServices(nullptr, nullptr);
    // The hub has to be taken off before the pointer is cleared, as the pointer is the only way to
    // the dispatch from here.
    if (Dispatch())
        Dispatch()->RemoveRealtimeListener(&PanelRealtimeHub());
    Dispatch() = nullptr;
    SetPanelRadar(nullptr);
    for (const SPanelKind& k : kPanelKinds)
        RegisterRegionKind(k.kind, nullptr);
    SetChartPopupsMaker(nullptr);
}
