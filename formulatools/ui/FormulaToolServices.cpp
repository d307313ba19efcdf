/*
 * Holds the formula tools' one shared services record and finds the active view of a given child
 * window kind.
 */
#include "formulatools/ui/FormulaToolServices.h"

#include "platform/core/MessageBox.h"
#include "platform/gui/GuiApp.h"
#include "platform/text/Format.h"
#include "shell/mainframe/MainFrame.h"
#include "shell/ui/ViewFrame.h"
#include "shell/workspace/LogicChildWindow.h"

SFormulaToolServices& FormulaToolServices()
{
    static SFormulaToolServices services;
    return services;
}

void SayNotAvailable(const std::string& name)
{
    ShowNotProvided(name);
}

CWnd* ActiveViewOfKind(uint16_t childWindowKind)
{
    // Null when the main window is missing or of another class; active is then null as well, which
    // ends the function before frame is used.
    auto* frame = dynamic_cast<CMainFrame*>(AfxGetMainWnd());
    CLogicChildWindow* active = frame ? frame->GetActiveChildWindow() : nullptr;
    if (!active || active->GetChildWindowKind() != childWindowKind)
        return nullptr;
    CViewFrame* viewFrame = frame->FrameOf(active);
    return viewFrame ? viewFrame->GetActiveView() : nullptr;
}
