#pragma once
// Asks for the name of a layout page ("版面名称"), proposing one; the name
// must be one a page file can carry (LayoutNames.h), or the dialog says so
// and stays open.

#include <string>

class CWnd;

// True with the typed name in *name on OK; false (name untouched) otherwise.
bool AskLayoutPageName(CWnd* parent, const std::string& caption, std::string* name);
