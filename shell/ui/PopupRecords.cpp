/*
 * Stores the installed presenter without owning it and passes popup messages to whichever main
 * frame is registered at the moment of the call, dropping them without one.
 */
#include "shell/ui/PopupRecords.h"

#include "shell/ui/MainFrameServices.h"

namespace {
IPopupPresenter* g_presenter = nullptr;
}

IPopupPresenter* GetPopupPresenter() { return g_presenter; }

IPopupPresenter* SetPopupPresenter(IPopupPresenter* presenter)
{
    IPopupPresenter* previous = g_presenter;
    g_presenter = presenter;
    return previous;
}

void ShowPopupMessage(const std::string& title, const std::string& text, uint32_t kind, uintptr_t data)
{
    if (IMainFrameServices* frame = GetMainFrameServices())
        frame->ShowPopupMessage(title, text, kind, data);
}
