#pragma once
// Trims the shared menus of the document templates and of two context menus
// to what this program offers, and gives the template menus the "TEST" item
// (command 10001, which nothing answers, as the default accelerators that
// carry it).

#include "platform/core/WinTypes.h"

class CMenu;

constexpr UINT ID_TEST_COMMAND = 10001;

// Appends "TEST" to drop-down 4 of menus 239 and 369 and to drop-down 3 of
// menu 129 (once), then deletes the commands this program does not offer.
void AdjustTemplateMenu(UINT resourceId, CMenu* menu);
