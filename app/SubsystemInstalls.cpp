#include "app/SubsystemInstalls.h"

#include "alerts/ui/AlertsWiring.h"
#include "chartcore/ui/ChartFrameworkWiring.h"
#include "chartwindows/ui/ChartWindowWiring.h"
#include "controls/ui/TextInputDlg.h"
#include "formula/FormulaLockServices.h"
#include "formula/FormulaTextCipherInstall.h"
#include "formulatools/ui/FormulaToolsWiring.h"
#include "info/InfoWiring.h"
#include "info/ui/NewsView.h"
#include "panels/ui/PanelsWiring.h"
#include "platform/gui/GuiApp.h"
#include "quotelists/ui/QuoteListWiring.h"
#include "securities/BackgroundPass.h"
#include "securities/ui/BlockManagerDlg.h"
#include "securities/ui/SecuritiesCommands.h"
#include "securities/ui/SecuritiesWindowHooks.h"
#include "shell/keyboard/KeyboardItemKinds.h"
#include "shell/keyboard/ui/KeyboardWizard.h"
#include "shell/commands/SubsystemCommands.h"
#include "shell/document/MoraineDoc.h"
#include "shell/mainframe/ChildViewFactory.h"
#include "shell/startup/GlobalObjectTable.h"

#include <iterator>

namespace {

// The pickers of the securities open the keyboard wizard for blocks or securities.
template <class T>
T* PickByKeyboard(uint32_t kind, char typed, CWnd* owner)
{
    CKeyboardWizard* wizard = GetKeyboardWizard();
    SKeyboardItem item;
    if (!wizard || !wizard->RunKeyboardWizard(kind, typed, &item, owner) || item.kind != kind)
        return nullptr;
    return reinterpret_cast<T*>(item.target);
}

void InstallSecurities(SMoraineGlobals& g)
{
    InstallSecuritiesWindows(&RegisterSubsystemCommand);
    SetKeyboardWizards(
        [](char typed, CWnd* owner) { return PickByKeyboard<CSecBlock>(KEYBOARD_ITEM_BLOCK, typed, owner); },
        [](char typed, CWnd* owner) { return PickByKeyboard<CSecurities>(KEYBOARD_ITEM_SECURITY, typed, owner); });
    CMoraineDoc* document = g.document.Get();
    SetBlockColorsChangedHandler([document] {
        if (document)
            document->NotifyAllViews(true, false);
    });
}

void RemoveSecurities()
{
    SetBlockColorsChangedHandler(nullptr);
    SetKeyboardWizards(nullptr, nullptr);
    RemoveSecuritiesWindows(&RegisterSubsystemCommand);
}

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
    {&InstallSecurities, &RemoveSecurities},
    // chartcore/
    {[](SMoraineGlobals&) { InstallChartFramework(); }, nullptr},
    // chartwindows/
    {[](SMoraineGlobals& g) { OpenChartWindows(g.formulas.get(), g.document.Get()); }, &CloseChartWindows},
    // quotelists/
    {[](SMoraineGlobals& g) { InstallQuoteLists(g, &RegisterChildViewMaker); }, &RemoveQuoteLists},
    // formulatools/: after the chart windows, whose services it fills in
    {[](SMoraineGlobals& g) { InstallFormulaTools(g.formulas.get(), g.formulaParams.get(), g.document.Get()); },
     &RemoveFormulaTools},
    // panels/: the side quote panel and the sheet regions of chart pages
    {[](SMoraineGlobals& g) { InstallPanels(g); }, &RemovePanels},
    // info/: the news document, the receivers of the driver's news and the news window
    {[](SMoraineGlobals& g) { InstallInfo(g); InstallNewsView(g.newsDocument.Get()); },
     [] { RemoveNewsView(); RemoveInfo(); }},
    // alerts/: after the formulas and blocks alert.dat names and the panels
    // whose sheet kinds it adds to; the check pass, its popups and the
    // chart's alert lines
    {&InstallAlerts, &RemoveAlerts},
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

void InstallStartServices()
{
    // formula/ with foundation/'s cipher; the password in the masked input box over the main window.
    InstallFormulaTextCipher();
    SetFormulaPasswordPrompt([](const std::string& caption, const std::string& prompt, std::string* answer) {
        return CTextInputDlg::AskPassword(caption, prompt, *answer, AfxGetMainWnd());
    });
}

void RemoveStartServices()
{
    SetFormulaPasswordPrompt(nullptr);
    SetFormulaTextCipher({});
}
