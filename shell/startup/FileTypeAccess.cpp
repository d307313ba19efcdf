/*
 * Builds two texts from the values the setters stored, a MIME type definition and a desktop entry,
 * and installs them below the data folder. RegisterAll drives it: each text is compared with the
 * file on disk, and only a successful write starts the matching cache tool. The lower-cased type
 * name ties both together, as it names the files and the type the entry claims.
 */
#include "shell/startup/FileTypeAccess.h"

#include "foundation/util/FolderUtil.h"
#include "foundation/util/PathUtil.h"
#include "platform/core/File.h"

#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>

#include <cstdlib>

namespace {

// Changes ASCII letters only, so the result does not depend on the locale.
std::string Lower(std::string s)
{
    for (char& c : s)
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
    return s;
}

std::string XmlEscaped(const std::string& s)
{
    std::string out;
    for (char c : s) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        default: out += c;
        }
    }
    return out;
}

// A desktop entry's string value: no line breaks.
std::string EntryValue(const std::string& s)
{
    std::string out;
    for (char c : s) {
        if (c == '\n')
            out += "\\n";
        else if (c == '\r')
            out += "\\r";
        else
            out += c;
    }
    return out;
}

// Writes the file when its bytes differ; true when it was written.
bool WriteWhenChanged(const std::string& path, const std::string& bytes)
{
    std::string old;
    // A missing or unreadable file counts as changed. A failed write returns false as well, so the
    // caller starts no tool.
    if (ReadWholeFile(path, old) && old == bytes)
        return false;
    CreateFolderOfPath(path);
    return WriteFileAtomically(path, bytes);
}

void RunTool(const char* tool, const std::string& folder)
{
    const QString program = QStandardPaths::findExecutable(QString::fromLatin1(tool));
    if (program.isEmpty())
        return;
    QProcess process;
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.setStandardOutputFile(QProcess::nullDevice());
    process.start(program, QStringList{QString::fromStdString(folder)});
    // The caller blocks here for up to 30 seconds; a tool still running then is killed as process
    // is destroyed.
    process.waitForFinished(30000);
}

} // namespace

// Keeps the data folder; with the type name empty, RegisterAll writes nothing until it is set
// again.
void CGCFileTypeAccess::Clear()
{
    m_strExtension.clear();
    m_openCommand.clear();
    m_strTypeName.clear();
    m_strDescription.clear();
    m_strIcon.clear();
}

std::string CGCFileTypeAccess::UserDataFolder()
{
    const char* xdg = std::getenv("XDG_DATA_HOME");
    // A relative value is ignored, as the XDG rules ask.
    if (xdg && *xdg == '/')
        return xdg;
    const char* home = std::getenv("HOME");
    return std::string(home && *home ? home : "/") + "/.local/share";
}

std::string CGCFileTypeAccess::QuoteExecArgument(const std::string& argument)
{
    // Reserved characters need the argument quoted; inside the quotes '"',
    // '`', '$' and '\' take a backslash, and the value's own escaping then
    // doubles every backslash. '%' is written twice.
    const std::string reserved = " \t\n\"'\\><~|&;$*?#()`";
    // For example, /opt/my app becomes "/opt/my app" in quotes, an empty argument becomes "", and
    // 100% becomes 100%% without quotes.
    bool quote = argument.empty() || argument.find_first_of(reserved) != std::string::npos;
    std::string out;
    for (char c : argument) {
        if (c == '%')
            out += "%%";
        else if (quote && (c == '"' || c == '`' || c == '$'))
            out += std::string("\\") + c;
        else if (c == '\\')
            out += quote ? "\\\\\\\\" : "\\\\";
        else
            out += c;
    }
    return quote ? "\"" + out + "\"" : out;
}

std::string CGCFileTypeAccess::MimeType() const
{
    return "application/x-" + Lower(m_strTypeName);
}

std::string CGCFileTypeAccess::MimeFilePath() const
{
    return Folder() + "/mime/packages/" + Lower(m_strTypeName) + ".xml";
}

std::string CGCFileTypeAccess::DesktopFilePath() const
{
    return Folder() + "/applications/" + Lower(m_strTypeName) + ".desktop";
}

std::string CGCFileTypeAccess::MimeXml() const
{
    std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                      "<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n"
                      "  <mime-type type=\"" + XmlEscaped(MimeType()) + "\">\n";
    xml += "    <comment>" + XmlEscaped(m_strDescription.empty() ? m_strTypeName : m_strDescription) + "</comment>\n";
    if (!m_strIcon.empty())
        xml += "    <icon name=\"" + XmlEscaped(m_strIcon) + "\"/>\n";
    // With the extension fml, a.fml matches and a.FML does not.
    xml += "    <glob pattern=\"*." + XmlEscaped(m_strExtension) + "\" case-sensitive=\"true\"/>\n"
           "  </mime-type>\n"
           "</mime-info>\n";
    return xml;
}

std::string CGCFileTypeAccess::DesktopEntry() const
{
    std::string exec;
    for (const std::string& a : m_openCommand)
        exec += QuoteExecArgument(a) + " ";
    // %f, the place of the opened file, is added after the quoting, which would turn it into %%f.
    // The arguments app and /my data give app "/my data" %f.
    exec += "%f";
    std::string entry = "[Desktop Entry]\n"
                        "Type=Application\n"
                        "Name=" + EntryValue(m_strDescription.empty() ? m_strTypeName : m_strDescription) + "\n"
                        "Exec=" + EntryValue(exec) + "\n";
    if (!m_strIcon.empty())
        entry += "Icon=" + EntryValue(m_strIcon) + "\n";
    // The type is claimed only when RegisterAll also defines it, which needs an extension.
    if (!m_strExtension.empty())
        entry += "MimeType=" + MimeType() + ";\n";
    // Keeps the entry out of the menus; it can still open files.
    entry += "NoDisplay=true\n"
             "Terminal=false\n";
    return entry;
}

int CGCFileTypeAccess::RegisterAll()
{
    if (m_strTypeName.empty())
        return 1; // the type and the entry are both named after it
    // The tool gets the mime folder, the parent of packages, not the file's own folder.
    if (!m_strExtension.empty() && WriteWhenChanged(MimeFilePath(), MimeXml()))
        RunTool("update-mime-database", Folder() + "/mime");
    if (!m_openCommand.empty() && WriteWhenChanged(DesktopFilePath(), DesktopEntry()))
        RunTool("update-desktop-database", Folder() + "/applications");
    return 1;
}
