/*
 * Puts a text on the clipboard through a replaceable writer and turns the writer's result into one
 * message box and a return value of 1 or 0. The writer lives in one shared slot:
 * CopyTextToClipboard calls what is in it, SetClipboardWriter swaps it.
 */
#include "foundation/util/ui/Clipboard.h"

#include "platform/core/MessageBox.h"
#include "resources/StringTable.h"

#include <QClipboard>
#include <QGuiApplication>

namespace {

constexpr unsigned kCannotOpen = 62657;
constexpr unsigned kCopyFailed = 62659;
constexpr unsigned kCopied = 62660;

ClipboardResult WriteSystemClipboard(const std::string& text)
{
    // A plain QCoreApplication, or no application at all, has no clipboard to ask for.
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return ClipboardResult::CannotOpen;
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (!clipboard)
        return ClipboardResult::CannotOpen;
    const QString wanted = QString::fromStdString(text);
    clipboard->setText(wanted);
    // Read back: a clipboard owned by a failing manager keeps what it had.
    return clipboard->text() == wanted ? ClipboardResult::Copied : ClipboardResult::NotHeld;
}

ClipboardWriter& Writer()
{
    // Made on first use, so a replacement set during static initialisation still finds a
    // constructed slot.
    static ClipboardWriter writer = &WriteSystemClipboard;
    return writer;
}

} // namespace

int CopyTextToClipboard(const std::string& text)
{
    const ClipboardWriter& write = Writer();
    // Calling an empty std::function would throw, so an empty writer counts as CannotOpen.
    switch (write ? write(text) : ClipboardResult::CannotOpen) {
    case ClipboardResult::Copied: QVMessageBox(LoadResString(kCopied), MB_OK | MB_ICONINFORMATION); return 1;
    case ClipboardResult::CannotOpen: QVMessageBox(LoadResString(kCannotOpen), MB_OK | MB_ICONWARNING); return 0;
    case ClipboardResult::NotHeld: break;
    }
    QVMessageBox(LoadResString(kCopyFailed), MB_OK | MB_ICONWARNING);
    return 0;
}

ClipboardWriter SetClipboardWriter(ClipboardWriter writer)
{
    ClipboardWriter previous = std::move(Writer());
    Writer() = std::move(writer);
    return previous;
}
