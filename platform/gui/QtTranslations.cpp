/*
 * Loads a translation file into a new translator and puts it in place of the one in g_translator
 * only once the load has succeeded, so a failed load leaves the present texts alone.
 */
#include "platform/gui/QtTranslations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

namespace {

// The one translator of the process; it lives as long as the application uses it.
QTranslator* g_translator = nullptr;

bool Install(const QString& file, const QString& folder)
{
    QCoreApplication* app = QCoreApplication::instance();
    if (!app)
        return false;
    auto* made = new QTranslator(app);
    if (!made->load(file, folder)) {
        delete made;
        return false;
    }
    if (g_translator) {
        QCoreApplication::removeTranslator(g_translator);
        delete g_translator;
    }
    QCoreApplication::installTranslator(made);
    g_translator = made;
    return true;
}

} // namespace

bool InstallQtChineseTranslations()
{
    // The name has no suffix because QTranslator::load tries .qm by itself.
    return Install("qtbase_zh_CN", QLibraryInfo::path(QLibraryInfo::TranslationsPath));
}

bool ReplaceUiTranslation(const std::string& path)
{
    // With an empty folder the path is used as given.
    return !path.empty() && Install(QString::fromStdString(path), QString());
}
