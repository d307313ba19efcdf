#include "platform/gui/QtTranslations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

bool InstallQtChineseTranslations()
{
    QCoreApplication* app = QCoreApplication::instance();
    if (!app)
        return false;
    // One translator for the process, made once: it lives as long as the application uses it.
    static QTranslator* translator = nullptr;
    if (translator)
        return true;
    auto* made = new QTranslator(app);
    if (!made->load("qtbase_zh_CN", QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete made;
        return false;
    }
    QCoreApplication::installTranslator(made);
    translator = made;
    return true;
}
