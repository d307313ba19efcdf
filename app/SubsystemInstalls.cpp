#include "app/SubsystemInstalls.h"

#include "chartcore/ui/ChartFrameworkWiring.h"
#include "chartwindows/ui/ChartWindowWiring.h"
#include "quotelists/ui/QuoteListWiring.h"
#include "securities/BackgroundPass.h"
#include "securities/ui/BlockManagerDlg.h"
#include "securities/ui/SecuritiesCommands.h"
#include "shell/commands/SubsystemCommands.h"
#include "shell/document/MoraineDoc.h"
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
    // securities/: the progress window of the passes that run on a worker, the
    // block manager and the block commands of the frame, charts and lists
    {[](SMoraineGlobals& g) {
         InstallSecuritiesWindows(&RegisterSubsystemCommand);
         CMoraineDoc* document = g.document.Get();
         SetBlockColorsChangedHandler([document] {
             if (document)
                 document->NotifyAllViews(true, false);
         });
     },
     [] {
         SetBlockColorsChangedHandler(nullptr);
         RemoveSecuritiesWindows(&RegisterSubsystemCommand);
     }},
    // chartcore/
    {[](SMoraineGlobals&) { InstallChartFramework(); }, nullptr},
    // chartwindows/
    {[](SMoraineGlobals& g) { OpenChartWindows(g.formulas.get(), g.document.Get()); }, &CloseChartWindows},
    // quotelists/
    {[](SMoraineGlobals& g) { InstallQuoteLists(g, &RegisterChildViewMaker); }, &RemoveQuoteLists},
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
