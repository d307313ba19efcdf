/*
 * Registers makers for the screening dialogs with the frame's tool windows and gives the rest of
 * the program typed access to them. Finding never creates a window, while showing may, through its
 * maker. Callers pass data in only after the window is shown, and a null at any stage makes the
 * request end quietly.
 */
#include "screening/ui/ScreeningToolWindows.h"

#include "quotelists/ui/SecReportListWnd.h"
#include "screening/ui/ScreenResultDlg.h"
#include "screening/ui/ScreenSecuritiesDlg.h"
#include "screening/ui/ScreenTestDlg.h"
#include "shell/commands/ToolWindowSingletons.h"
#include "shell/mainframe/FrameCommandHost.h"

namespace {

template <class Dialog>
Dialog* FindDialog(ToolWindowKind kind)
{
    // Null when there is no frame, when the window was not made, or when the one found holds
    // another dialog type, which the dynamic_cast detects.
    CToolWindowSingletons* tools = GetFrameToolWindows();
    auto* window = tools ? dynamic_cast<CDialogToolWindow<Dialog>*>(tools->Find(kind)) : nullptr;
    return window ? &window->Dialog() : nullptr;
}

template <class Dialog>
Dialog* ShowDialog(ToolWindowKind kind)
{
    CToolWindowSingletons* tools = GetFrameToolWindows();
    // Show comes first so that the window exists by the time it is looked up.
    if (!tools || !tools->Show(kind))
        return nullptr;
    return FindDialog<Dialog>(kind);
}

} // namespace

void InstallScreeningToolWindows(CToolWindowSingletons& tools)
{
    tools.RegisterMaker(ToolWindowKind::ScreenSecurities,
                        [] { return std::make_unique<CDialogToolWindow<CScreenSecuritiesDlg>>(); });
    tools.RegisterMaker(ToolWindowKind::ScreenResult,
                        [] { return std::make_unique<CDialogToolWindow<CScreenResultDlg>>(); });
    tools.RegisterMaker(ToolWindowKind::ScreenTest, [] { return std::make_unique<CDialogToolWindow<CScreenTestDlg>>(); });
}

CScreenSecuritiesDlg* FindScreenSecuritiesDlg() { return FindDialog<CScreenSecuritiesDlg>(ToolWindowKind::ScreenSecurities); }

CScreenTestDlg* FindScreenTestDlg() { return FindDialog<CScreenTestDlg>(ToolWindowKind::ScreenTest); }

CScreenResultDlg* FindScreenResultDlg() { return FindDialog<CScreenResultDlg>(ToolWindowKind::ScreenResult); }

void ShowScreenResults(const std::vector<SScreenResultItem>& results)
{
    // A fresh window for each screening's hits.
    CToolWindowSingletons* tools = GetFrameToolWindows();
    if (!tools || !tools->ShowAnew(ToolWindowKind::ScreenResult))
        return;
    if (CScreenResultDlg* dialog = FindScreenResultDlg())
        dialog->SetResults(results);
}

void ShowScreenTestWindow(const CComposeCondition& condition, const SecurityVector& candidates)
{
    CScreenTestDlg* dialog = ShowDialog<CScreenTestDlg>(ToolWindowKind::ScreenTest);
    if (!dialog)
        return;
    // Both setters ignore the call while a test is running, so the window then keeps its present
    // condition and securities.
    dialog->SetComposeCondition(condition);
    dialog->SetSecurities(candidates);
}

CSecBlock* MainQuoteListBlock()
{
    // The first list registered with the hub counts as the main one.
    const auto& lists = QuoteListRealtimeHub().Lists();
    return lists.empty() ? nullptr : lists.front()->CurrentBlock();
}

bool ShowBlockInMainQuoteList(CSecBlock* block)
{
    const auto& lists = QuoteListRealtimeHub().Lists();
    // False for a null block or when there is no list; otherwise the list's own answer.
    return block && !lists.empty() && lists.front()->ShowBlock(block);
}
