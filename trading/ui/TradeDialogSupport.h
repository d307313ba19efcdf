#pragma once
// What the trading dialogs share: their templates registered once, the
// program's buttons over the template's push buttons, and the text check
// that tells the user and puts the keyboard into the edit.

#include "controls/common/QVButton.h"
#include "platform/gui/DialogTemplate.h"
#include "platform/gui/Messages.h"
#include "platform/gui/Wnd.h"

#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

// Registers the template unless one of its id is there; gives the id.
UINT RegisterTradeTemplate(DialogTemplate tmpl);

class CTradeDialogButtons {
public:
    void Bind(CWnd& dialog, std::initializer_list<UINT> ids);

private:
    std::vector<std::unique_ptr<CQVButton>> m_buttons;
};

inline bool IsClick(WPARAM wParam, UINT id) { return LOWORD(wParam) == id && HIWORD(wParam) == BN_CLICKED; }

// The trimmed text of the edit into text; an empty one shows message, puts
// the keyboard into the edit and gives false.
bool CheckDlgText(CWnd& dialog, UINT id, const std::string& message, std::string& text);
