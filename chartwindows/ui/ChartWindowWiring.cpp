#include "chartwindows/ui/ChartWindowWiring.h"

#include "acquisition/DataProcessManager.h"
#include "acquisition/DriverDataProcess.h"
#include "chartwindows/ui/ChartMenus.h"
#include "chartwindows/ui/ChartWindowServices.h"
#include "chartwindows/ui/MainChartWnd.h"
#include "chartwindows/ui/SecChartView.h"
#include "shell/mainframe/ChildViewFactory.h"
#include "shell/workspace/ChildWindowKinds.h"

void OpenChartWindows(CFormulaTree* formulas, CMoraineDoc* document)
{
    SChartWindowServices& services = ChartWindowServices();
    services.formulas = formulas;
    services.document = document;
    services.requestData = [](SDataRequest& request) {
        if (g_pDataProcessManager)
            g_pDataProcessManager->DriverProcess().RequestData(request);
    };
    RegisterMainChartKinds();
    RegisterChartMenus();
    RegisterChildViewMaker(CWK_CHART, [](CLogicChildWindow* window) -> CBaseView* {
        return new CSecChartView(window);
    });
}

void CloseChartWindows()
{
    RegisterChildViewMaker(CWK_CHART, nullptr);
    ChartWindowServices() = SChartWindowServices();
}
