#include "app/SubsystemInstalls.h"

#include "chartcore/ui/ChartFrameworkWiring.h"
#include "chartwindows/ui/ChartWindowWiring.h"
#include "panels/ui/PanelsWiring.h"
#include "quotelists/ui/QuoteListWiring.h"
#include "securities/BackgroundPass.h"
#include "securities/ui/PassProgressWindow.h"
#include "shell/mainframe/ChildViewFactory.h"
#include "shell/startup/GlobalObjectTable.h"

#include <iterator>

namespace {

struct SSubsystemInstall {
    void (*install)(SMoraineGlobals& globals);
    void (*remove)(); // null: nothing to take out
};

// The chart framework's paint tables and region kinds come before any window
// that paints a region; the quote lists come after the charts, whose window a
// list's row is shown in.
constexpr SSubsystemInstall kSubsystems[] = {
    // securities/: the progress window of the passes that run on a worker
    {[](SMoraineGlobals&) { InstallSecuritiesWindows(); }, [] { SetPassProgressView(nullptr); }},
    // chartcore/
    {[](SMoraineGlobals&) { InstallChartFramework(); }, nullptr},
    // chartwindows/
    {[](SMoraineGlobals& g) { OpenChartWindows(g.formulas.get(), g.document.Get()); }, &CloseChartWindows},
    // quotelists/
    {[](SMoraineGlobals& g) { InstallQuoteLists(g, &RegisterChildViewMaker); }, &RemoveQuoteLists},
    // panels/: the side quote panel and the sheet regions of chart pages
    {[](SMoraineGlobals& g) { InstallPanels(g); }, &RemovePanels},
};

} // namespace

void InstallSubsystems(SMoraineGlobals& globals)
{
    for (const SSubsystemInstall& subsystem : kSubsystems)
        subsystem.install(globals);
}

void RemoveSubsystems()
{
    for (auto it = std::rbegin(kSubsystems); it != std::rend(kSubsystems); ++it)
        if (it->remove)
            it->remove();
}
