#pragma once
// Qt's own texts in Chinese: the standard buttons of message boxes and
// dialogs ("确定", "取消", "是", "否"), the context menus of text fields. The
// translations come with Qt (Debian's qt6-translations-l10n); without them
// Qt's English texts stay.

// Installs Qt's Simplified Chinese translations into the running
// application; false when they cannot be found.
bool InstallQtChineseTranslations();
