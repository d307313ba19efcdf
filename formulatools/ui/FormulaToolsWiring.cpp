/*
 * Joins the formula tree, the tools' dialogs and the charts through callbacks and command handlers
 * kept in shared service structs, so that a tree control or a chart pane needs no direct knowledge
 * of the other. InstallFormulaTools fills those structs and registers the commands;
 * RemoveFormulaTools empties them again before the objects behind them go. A change made in a tree
 * comes back through formulasChanged, which reaches the chart windows first and then the
 * document's other views. The document pointer, the player and the tree's host are shared by the
 * functions here and last from installation to removal.
 */
#include "formulatools/ui/FormulaToolsWiring.h"
#include "formulatools/ui/FormulaPanelTrees.h"

#include "chartwindows/ui/ChartWindowServices.h"
#include "chartwindows/ui/ChartLogicView.h"
#include "chartwindows/ui/MainChartWnd.h"
#include "chartwindows/ui/MultiChartSingleWnd.h"
#include "chartwindows/ui/SecChartView.h"
#include "formula/FormulaObject.h"
#include "formulatools/FmlImportPlan.h"
#include "chartwindows/ui/ChartFormulaServices.h"
#include "formulatools/ui/FmlEnterRulerDlg.h"
#include "formulatools/ui/FmlExportDlg.h"
#include "formulatools/ui/FormulaTreeCtrl.h"
#include "formulatools/ui/FmlImportDlg.h"
#include "formulatools/ui/FmlManagerDlg.h"
#include "formulatools/ui/FormulaEditChildFrm.h"
#include "formulatools/ui/FormulaToolServices.h"
#include "formulatools/ui/OftenFormulaHost.h"
#include "formula/FormulaTemplManager.h"
#include "formula/FormulaTree.h"
#include "formulatools/ui/PlayFmlDlg.h"
#include "formulatools/ui/SetIndiParamDlg.h"
#include "platform/core/ChinaTime.h"
#include "platform/gui/GuiApp.h"
#include "shell/commands/SubsystemCommands.h"
#include "shell/document/MoraineDoc.h"
#include "shell/ui/AppServices.h"

namespace {

constexpr unsigned kFormulaManagerCommand = 32896;
constexpr unsigned kFormulaImportCommand = 32897;
constexpr unsigned kFormulaExportCommand = 32898;
constexpr unsigned kPlayFormulasCommand = 23322;

// Not owned. Null before installation and after removal, so the functions that tell the charts
// test it first.
CMoraineDoc* g_pDocument = nullptr;
// The one formula player: made on first use, its window made again after it closed.
std::unique_ptr<CPlayFmlDlg> g_pPlayer;
// The formula tree's host while the tools are installed.
std::unique_ptr<COftenFormulaHost> g_pTreeHost;

bool ShowFormulaPlayer()
{
    // The object and its window have separate lives: closing the window leaves the object, and the
    // next call only runs Create again. A failed Create returns false but keeps the object for
    // another try.
    if (!g_pPlayer)
        g_pPlayer = std::make_unique<CPlayFmlDlg>(AfxGetMainWnd());
    if (!g_pPlayer->IsWindow() && !g_pPlayer->Create(FALSE))
        return false;
    // The player is kept between openings: formulas saved since are in it.
    g_pPlayer->Tree().RefillIfChanged();
    g_pPlayer->ShowWindow(SW_SHOW);
    return true;
}

// Synchronous, so no chart paints with a formula that has left the tree.
void TellChartsFormulasChanged()
{
    // The program-wide small-chart indicator may be one that just left the tree.
    SharedMainPaneFormula::ForgetIfNotIn(FormulaToolServices().formulas);
    // Without a document there are no views to tell, but the shared small-chart indicator above
    // has been dealt with already.
    if (!g_pDocument)
        return;
    // Chart windows get their message first, and SendMessage returns only once each has handled
    // it. The general notification below therefore reaches the views after the charts have let go
    // of removed formulas.
    g_pDocument->Views().ForEach([](IDocumentView& view) {
        if (view.GetDocumentViewKind() != IDocumentView::Kind::Chart)
            return;
        // A document view need not be a window, hence the cast; a view whose window does not exist
        // is passed over.
        if (auto* wnd = dynamic_cast<CWnd*>(&view); wnd && wnd->IsWindow())
            wnd->SendMessage(WM_CHART_FORMULAS_CHANGED, 0, 0);
    });
    g_pDocument->NotifyAllViews(false, false);
}

// The values array is both input and output. On OK kParamGuideMaxParams floats are written back,
// however few parameters the formula has, so the caller's array must have room for that many. On
// any other answer it is left untouched here, though apply may have been called by the dialog.
bool RunIndicatorParamsDialog(CWnd* parent, CFormulaObject* formula, float* values,
                              const std::function<void(const float*)>& apply)
{
    CSetIndiParamDlg dlg(parent, apply);
    dlg.SetFormula(formula);
    dlg.SetParamValues(values, formula ? formula->GetParamCount() : 0);
    if (dlg.DoModal() != IDOK)
        return false;
    std::copy(dlg.Values(), dlg.Values() + kParamGuideMaxParams, values);
    return true;
}

// The editor window sits in the main frame: a modal dialog whose tree opened
// it (the formula manager) steps aside, or the window could not be used.
void EditInEditorWindow(CFormulaObject* formula, bool isNew, CFormulaTreeCtrl* tree)
{
    // Nothing steps aside unless the editor really opened, so a failure leaves the manager on
    // screen. Callers without a tree, such as the chart pane, stop here too.
    if (!OpenFormulaEditor(formula, isNew, tree) || !tree || !tree->GetWidget())
        return;
    // The top-level window around the tree may be the main frame or a modeless panel; the cast and
    // IsModal pick out the one case where a modal loop has to end.
    if (auto* dlg = dynamic_cast<CDialog*>(CWnd::FromHandlePermanent(tree->GetWidget()->window())); dlg && dlg->IsModal())
        dlg->EndDialog(IDOK);
}

// The often-used lists changed: each open chart's strip takes the manager's
// lists again (the panes keep their indicators and parameters).
void TellChartsOftenListsChanged()
{
    if (!g_pDocument)
        return;
    g_pDocument->Views().ForEach([](IDocumentView& view) {
        // Only a view that is a CSecChartView with a window and a main chart has a strip to
        // reload; the others are skipped.
        auto* chart = dynamic_cast<CSecChartView*>(&view);
        if (!chart || !chart->IsWindow() || !chart->Logic().MainChart())
            return;
        chart->Logic().MainChart()->ReloadCommonIndicators();
        chart->Invalidate();
    });
}

} // namespace

void InstallFormulaTools(CFormulaTree* formulas, CFmlParamGroup* paramSets, CMoraineDoc* document)
{
    g_pDocument = document;
    // The often-used lists are the general options' from here on: the
    // template manager takes its common indicators from them again.
    g_pTreeHost = std::make_unique<COftenFormulaHost>(&TellChartsOftenListsChanged);
    // The host is set before LoadCommonFormulas, since the template manager is to read the lists
    // that the host supplies.
    if (formulas) {
        formulas->SetHost(g_pTreeHost.get());
        if (CFormulaTemplManager* templates = GetFormulaTemplManager())
            templates->LoadCommonFormulas(true);
    }
    SFormulaToolServices& services = FormulaToolServices();
    services.formulas = formulas;
    services.formulasChanged = &TellChartsFormulasChanged;
    services.editFormula = &EditInEditorWindow;
    if (CAppServices* app = GetAppServices())
        app->SetFormulaEditor(&FormulaEditorWindows());
    RegisterSubsystemCommand(kFormulaManagerCommand, [](unsigned, CSecurities*) {
        CFmlManagerDlg dlg(AfxGetMainWnd());
        dlg.DoModal();
        return true;
    });
    // The handler's result tells whether the import window could be had; the manager and export
    // handlers report true whatever the user does in their dialogs.
    RegisterSubsystemCommand(kFormulaImportCommand, [](unsigned, CSecurities*) {
        return ShowFormulaImport() != nullptr;
    });
    RegisterSubsystemCommand(kFormulaExportCommand, [](unsigned, CSecurities*) {
        RunFormulaExport(FormulaToolServices().formulas);
        return true;
    });
    RegisterSubsystemCommand(kPlayFormulasCommand, [](unsigned, CSecurities*) { return ShowFormulaPlayer(); });
    // The chart pane's "修改公式" and "导出公式" on the pane's formula.
    ChartFormulaServices().editFormula = [](CFormulaObject* formula, CWnd*) {
        // ConfirmFormulaEdit asks the same questions as an edit from the tree. The editor gets no
        // tree here, because the formula was picked in a chart pane and no tree control waits for
        // the save.
        if (formula && ConfirmFormulaEdit(*formula, FormulaToolServices().formulas))
            OpenFormulaEditor(formula, false, nullptr);
    };
    ChartFormulaServices().exportFormula = [](CFormulaObject* formula, CWnd* parent) {
        if (formula)
            RunFormulaExportOfOne(*formula, parent);
    };
    ChartFormulaServices().editEntryRule = [](CFormulaObject* formula, CWnd* parent) {
        CFmlEnterRulerDlg dlg(parent);
        dlg.SetFormula(formula);
        if (dlg.DoModal() != IDOK)
            return false;
        // SetModified takes 1 for a system formula and 2 for any other, the same choice as in the
        // tree's own commands.
        if (CFormulaTree* tree = FormulaToolServices().formulas)
            tree->SetModified(formula->IsSystem() ? 1 : 2);
        return true;
    };
    SChartWindowServices& charts = ChartWindowServices();
    charts.adjustParams = &RunIndicatorParamsDialog;
    charts.paramSets = paramSets;
    InstallFormulaPanelTrees();
}

void RemoveFormulaTools()
{
    // Takes down the windows first, then the handlers and callbacks that could open them again,
    // then the host and the services.
    RemoveFormulaPanelTrees();
    DestroyFormulaImportDlg();
    RegisterSubsystemCommand(kFormulaManagerCommand, nullptr);
    RegisterSubsystemCommand(kFormulaImportCommand, nullptr);
    RegisterSubsystemCommand(kFormulaExportCommand, nullptr);
    RegisterSubsystemCommand(kPlayFormulasCommand, nullptr);
    // The window is destroyed while its dialog object still exists; only then is the object freed.
    if (g_pPlayer)
        g_pPlayer->DestroyDialog();
    g_pPlayer.reset();
    ChartFormulaServices().editFormula = nullptr;
    ChartFormulaServices().exportFormula = nullptr;
    ChartFormulaServices().editEntryRule = nullptr;
    ChartWindowServices().adjustParams = nullptr;
    ChartWindowServices().paramSets = nullptr;
    // The tree must drop its pointer to the host before the host is freed. It is reached through
    // the services, so this also has to come before they are reset below.
    if (FormulaToolServices().formulas)
        FormulaToolServices().formulas->SetHost(nullptr);
    g_pTreeHost.reset();
    FormulaToolServices() = SFormulaToolServices();
    if (CAppServices* app = GetAppServices())
        app->SetFormulaEditor(nullptr);
    g_pDocument = nullptr;
}

CPlayFmlDlg* FormulaPlayer() { return g_pPlayer.get(); }

void ImportFormulaFileIntoProgram(const std::string& path)
{
    SFormulaToolServices& services = FormulaToolServices();
    if (!services.formulas)
        return;
    // A result of 0 ends the call early: with nothing imported, neither the main tree nor the
    // charts need refreshing.
    if (ImportFormulaFile(*services.formulas, path, static_cast<uint32_t>(CurrentTimeSeconds())) == 0)
        return;
    if (services.mainTree)
        services.mainTree->Refill();
    if (services.formulasChanged)
        services.formulasChanged();
}
