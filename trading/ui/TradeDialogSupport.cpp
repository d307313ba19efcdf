/*
 * Holds the steps the trading dialogs have in common, from template registration to checking an
 * edit.
 */
#include "trading/ui/TradeDialogSupport.h"

#include "controls/ui/DialogControls.h"
#include "foundation/util/TextHelpers.h"

UINT RegisterTradeTemplate(DialogTemplate tmpl)
{
    // Read first, because tmpl may be moved from below.
    const UINT id = tmpl.id;
    if (!FindDialogTemplate(id))
        RegisterDialogTemplate(std::move(tmpl));
    return id;
}

void CTradeDialogButtons::Bind(CWnd& dialog, std::initializer_list<UINT> ids)
{
    for (UINT id : ids) {
        auto button = std::make_unique<CQVButton>();
        // Only buttons that were bound are kept; they live as long as this object.
        if (BindDialogButton(dialog, *button, id))
            m_buttons.push_back(std::move(button));
    }
}

bool CheckDlgText(CWnd& dialog, UINT id, const std::string& message, std::string& text)
{
    text = dialog.GetDlgItemText(id);
    return CheckTextNotEmpty(text, message, [&dialog, id] {
        if (CWnd* edit = dialog.GetDlgItem(id))
            edit->SetFocus();
    });
}
