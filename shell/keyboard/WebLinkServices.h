#pragma once
// The web links of a later subsystem: the candidates it offers the keyboard
// wizard (kind KEYBOARD_ITEM_WEB_LINK, the link as target) and the pane that
// opens a chosen link. Registered at start-up, before the main frame's
// keyboard sources are gathered; empty while nothing is registered.

#include "shell/keyboard/KeyboardSources.h"

#include <cstdint>
#include <functional>

struct SWebLinkServices {
    const IKeyboardItemSource* items = nullptr;
    std::function<void(uintptr_t link)> showPanel;
};

void SetWebLinkServices(SWebLinkServices services);
const SWebLinkServices& GetWebLinkServices();
