/*
 * Keeps one set of callbacks through which the securities' windows reach the quote list, the
 * keyboard wizards and the view refresh. The Set functions store a callback, replacing the earlier
 * one; the others test it before calling and otherwise return false, null or nothing.
 */
#include "securities/ui/SecuritiesWindowHooks.h"

#include "platform/gui/GuiApp.h"
#include "platform/gui/Messages.h"
#include "platform/gui/Wnd.h"

namespace {

struct SHooks {
    ShowBlockHandler showBlock;
    BlockWizard blockWizard;
    SecurityWizard securityWizard;
    std::function<void()> notifyViews;
};

SHooks& Hooks()
{
    // Built on first use, so a callback can be registered during static initialization too.
    static SHooks hooks;
    return hooks;
}

} // namespace

void PostToMainWindow(unsigned id)
{
    // PostMessage queues the command, so the caller goes on before it is handled.
    if (CWnd* main = AfxGetMainWnd())
        main->PostMessage(WM_COMMAND, id, 0);
}

void SetShowBlockHandler(ShowBlockHandler handler) { Hooks().showBlock = std::move(handler); }

bool ShowBlockInQuoteList(CSecBlock* block) { return block && Hooks().showBlock && Hooks().showBlock(block); }

void SetKeyboardWizards(BlockWizard blocks, SecurityWizard securities)
{
    Hooks().blockWizard = std::move(blocks);
    Hooks().securityWizard = std::move(securities);
}

// Null means either no wizard or no choice; callers cannot tell which.
CSecBlock* PickBlockByKeyboard(char typed, CWnd* owner)
{
    return Hooks().blockWizard ? Hooks().blockWizard(typed, owner) : nullptr;
}

CSecurities* PickSecurityByKeyboard(char typed, CWnd* owner)
{
    return Hooks().securityWizard ? Hooks().securityWizard(typed, owner) : nullptr;
}

bool IsWizardKey(unsigned ch)
{
    return (ch >= '0' && ch <= '9') || (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z');
}

void SetAllViewsNotifier(std::function<void()> notify) { Hooks().notifyViews = std::move(notify); }

void NotifyAllSecuritiesViews()
{
    if (Hooks().notifyViews)
        Hooks().notifyViews();
}
