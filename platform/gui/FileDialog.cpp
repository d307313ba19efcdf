/*
 * Asks for file names through Qt's dialogs or through a handler installed in their place. Both
 * prompts try the shared handler first, treat an empty result as cancelled and write the caller's
 * output only on success. ScriptedFileDialogs is such a handler for as long as it lives.
 */
#include "platform/gui/FileDialog.h"

#include <QFileDialog>
#include <QFileInfo>

#include "platform/gui/QtConvert.h"
#include "platform/gui/Wnd.h"

namespace {

FileDialogHandler& handler()
{
    static FileDialogHandler h;
    return h;
}

// Keeps empty parts, so there is one part more than there are separators: "a|b||" gives "a", "b",
// "" and "".
std::vector<std::string> split(const std::string& s, char sep)
{
    std::vector<std::string> parts;
    size_t start = 0;
    // Runs one step past the last character so that the final part is stored too.
    for (size_t i = 0; i <= s.size(); ++i) {
        if (i == s.size() || s[i] == sep) {
            parts.push_back(s.substr(start, i - start));
            start = i + 1;
        }
    }
    return parts;
}

} // namespace

// Takes the parts in pairs of description and patterns. The empty description left by the closing
// "||" ends the list, and a last part without a partner is ignored.
std::string QtFileFilter(const std::string& filter)
{
    const std::vector<std::string> parts = split(filter, '|');
    std::string out;
    for (size_t i = 0; i + 1 < parts.size(); i += 2) {
        if (parts[i].empty())
            break;
        std::string patterns = parts[i + 1];
        for (char& c : patterns)
            if (c == ';')
                c = ' ';
        if (!out.empty())
            out += ";;";
        out += parts[i] + " (" + patterns + ")";
    }
    return out;
}

BOOL PromptForFileName(CWnd* parent, const FileDialogRequest& request, std::string* path)
{
    std::string chosen;
    if (handler()) {
        chosen = handler()(request);
    } else {
        QWidget* owner = parent ? parent->GetWidget() : nullptr;
        const QString filter = ToQString(QtFileFilter(request.filter));
        const QString title = ToQString(request.title);
        const QString start = ToQString(request.initialPath);
        QString picked = request.open ? QFileDialog::getOpenFileName(owner, title, start, filter)
                                      : QFileDialog::getSaveFileName(owner, title, start, filter);
        chosen = picked.toStdString();
        // With the default extension "txt", "report" becomes "report.txt" while "report.dat"
        // stays. A handler's answer does not pass through here and is used as given.
        if (!chosen.empty() && !request.defaultExt.empty() && QFileInfo(picked).suffix().isEmpty())
            chosen += "." + request.defaultExt;
    }
    if (chosen.empty())
        return FALSE;
    if (path)
        *path = chosen;
    return TRUE;
}

BOOL PromptForFileNames(CWnd* parent, const FileDialogRequest& request, std::vector<std::string>* paths)
{
    std::vector<std::string> chosen;
    if (handler()) {
        // Skipping empty lines makes an empty answer count as cancelled, since split returns one
        // empty part for it.
        for (const std::string& p : split(handler()(request), '\n'))
            if (!p.empty())
                chosen.push_back(p);
    } else {
        QWidget* owner = parent ? parent->GetWidget() : nullptr;
        const QStringList picked = QFileDialog::getOpenFileNames(owner, ToQString(request.title),
                                                                 ToQString(request.initialPath),
                                                                 ToQString(QtFileFilter(request.filter)));
        for (const QString& p : picked)
            chosen.push_back(p.toStdString());
    }
    if (chosen.empty())
        return FALSE;
    if (paths)
        *paths = std::move(chosen);
    return TRUE;
}

ScriptedFileDialogs::ScriptedFileDialogs()
{
    // The earlier handler is put back on destruction, so nested instances must end in reverse
    // order. The lambda holds this, which is why the object cannot be copied.
    previous_ = handler();
    handler() = [this](const FileDialogRequest& r) {
        // The request is recorded even when no answer is left and the dialog counts as cancelled.
        shown_.push_back(r);
        if (answers_.empty())
            return std::string();
        std::string a = answers_.front();
        answers_.pop_front();
        return a;
    };
}

ScriptedFileDialogs::~ScriptedFileDialogs() { handler() = previous_; }
