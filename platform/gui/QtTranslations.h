#pragma once
// Qt's own texts in the user-interface language: the standard buttons of
// message boxes and dialogs ("确定", "取消", "是", "否"), the context menus of
// text fields. The translations come with Qt (Debian's
// qt6-translations-l10n); without them Qt's English texts stay. The process
// has one such translation at a time: installing another replaces it.

#include <string>

// Installs Qt's Simplified Chinese translations into the running
// application; false when they cannot be found. The start uses it so the
// dialogs before the main frame read Chinese as well.
bool InstallQtChineseTranslations();

// Replaces the installed translation by the .qm file at path; false (the
// installed one kept) when it does not load.
bool ReplaceUiTranslation(const std::string& path);
