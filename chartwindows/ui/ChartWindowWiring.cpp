/*
 * Fills the shared services and registers the chart view maker, menus and replay commands; closing
 * withdraws the view maker and the commands and empties the services. The callbacks look up the
 * document and the data manager when they run, not when they are registered.
 */
#include "chartwindows/ui/ChartWindowWiring.h"

#include "acquisition/DataProcessManager.h"
#include "acquisition/DriverDataProcess.h"
#include "chartwindows/ui/ChartLogicView.h"
#include "chartwindows/ui/ChartMenus.h"
#include "chartwindows/ui/ChartWindowServices.h"
#include "chartwindows/ui/MainChartWnd.h"
#include "chartwindows/ui/SecChartView.h"
#include "chartwindows/ui/SpaceChannelDlg.h"
#include "shell/commands/SubsystemCommands.h"
#include "shell/document/DocumentView.h"
#include "shell/document/MoraineDoc.h"
#include "shell/mainframe/ChildViewFactory.h"
#include "shell/workspace/ChildWindowKinds.h"

void OpenChartWindows(CFormulaTree* formulas, CMoraineDoc* document)
{
    SChartWindowServices& services = ChartWindowServices();
    services.formulas = formulas;
    services.document = document;
    services.requestData = [](SDataRequest& request) {
        // Checked on each request, so the manager may appear or go after the wiring; while there
        // is none, the request is dropped.
        if (g_pDataProcessManager)
            g_pDataProcessManager->DriverProcess().RequestData(request);
    };
    RegisterMainChartKinds();
    RegisterChartMenus();
    RegisterChildViewMaker(CWK_CHART, [](CLogicChildWindow* window) -> CBaseView* {
        return new CSecChartView(window);
    });
    // The frame's replay entries work on the first chart view; without one
    // there is no chart to replay, and nothing happens.
    for (unsigned id : {23170u, 23389u})
        RegisterSubsystemCommand(id, [](unsigned command, CSecurities*) {
            // One handler serves both ids, and the id it receives makes the difference: 23389
            // passes true to the replay toggle, 23170 false. The command counts as handled even
            // when no chart was found.
            CMoraineDoc* doc = ChartWindowServices().document;
            CSecChartView* first = nullptr;
            if (doc)
                doc->Views().ForEach([&first](IDocumentView& view) {
                    // ForEach is not stopped at a match, so this test keeps later chart views from
                    // replacing the first. Views of other types give null in the cast and are
                    // passed over.
                    if (!first)
                        first = dynamic_cast<CSecChartView*>(&view);
                });
            if (first)
                first->Logic().ToggleHistoryReplay(1, command == 23389u);
            return true;
        });
}

void CloseChartWindows()
{
    RegisterSubsystemCommand(23170, nullptr);
    RegisterSubsystemCommand(23389, nullptr);
    CSpaceChannelDlg::DestroyInstance();
    RegisterChildViewMaker(CWK_CHART, nullptr);
    // Assigning a fresh object clears every member, including those set elsewhere, while
    // references already handed out still point to the same object.
    ChartWindowServices() = SChartWindowServices();
}
