#include "panels/ui/PanelsWiring.h"

#include "acquisition/DataProcessManager.h"
#include "acquisition/DriverDataDispatch.h"
#include "chartcore/BaseGraphicCtrl.h"
#include "panels/ui/PanelRealtimeHub.h"
#include "shell/startup/GlobalObjectTable.h"
#include "panels/ui/AskBidChartRegion.h"
#include "panels/ui/FinanceChartRegion.h"
#include "panels/ui/FmlSpecialChartRegion.h"
#include "panels/ui/MarketProfileDlg.h"
#include "panels/ui/MarketProfileRegion.h"
#include "panels/ui/PriceVolRegion.h"
#include "panels/ui/TickFullListRegion.h"
#include "panels/ui/PlaceholderSheetRegions.h"
#include "panels/ui/RealQuoteChartRegion.h"
#include "panels/ui/ShortLineChartRegion.h"
#include "panels/ui/SheetPanelWnd.h"

namespace {

template <typename Region>
CBaseChartRegion* Make(uintptr_t)
{
    return new Region;
}

template <int Mode>
CBaseChartRegion* MakeTickList(uintptr_t)
{
    return new CTickFullListRegion(nullptr, Mode);
}

struct SPanelKind {
    uint16_t kind;
    RegionMaker maker;
};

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
    {CMarketProfileRegion::kKind, &Make<CMarketProfileRegion>},
};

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
}

void InstallPanels(SMoraineGlobals& globals)
{
    RegisterPanelRegionKinds();
    Dispatch() = globals.dataProcess ? globals.dataProcess->Dispatch() : nullptr;
    SetPanelRadar(globals.dataProcess ? globals.dataProcess->Radar() : nullptr);
    if (Dispatch())
        Dispatch()->AddRealtimeListener(ERealtimeStage::workspace, &PanelRealtimeHub());
    InstallMarketProfileDlg(Dispatch());
}

void RemovePanels()
{
    RemoveMarketProfileDlg();
    if (Dispatch())
        Dispatch()->RemoveRealtimeListener(&PanelRealtimeHub());
    Dispatch() = nullptr;
    SetPanelRadar(nullptr);
    for (const SPanelKind& k : kPanelKinds)
        RegisterRegionKind(k.kind, nullptr);
}
