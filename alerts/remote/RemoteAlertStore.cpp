/*
 * Loads and saves the server list as a sectioned text file, with the passwords kept apart in the
 * secret store under each server's name. Loading reads the whole file into a temporary list and
 * passes it to the client only if every section is good. Saving updates the secrets first and then
 * replaces or deletes the file. Its `previousNames` has the form StoredRemoteAlertServerNames
 * returns, which must be called before the save overwrites the file.
 */
#include "alerts/remote/RemoteAlertStore.h"

#include "alerts/remote/RemoteAlertClient.h"
#include "foundation/util/PathUtil.h"
#include "platform/core/File.h"
#include "platform/core/MessageBox.h"
#include "platform/core/PrivateProfile.h"
#include "platform/core/secrets/SecretStore.h"
#include "platform/text/Format.h"
#include "platform/text/Gbk.h"
#include "resources/StringTable.h"

#include <cerrno>
#include <set>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr unsigned kReadFileFailed = 63814; // "读取%s文件失败"
constexpr char kHeadSection[] = "RemoteAlert";
constexpr char kCountKey[] = "Count";
constexpr uint16_t kMaxServers = 1000;

// One server section as read. It has no password, since the file holds none.
struct SStoredServer {
    std::string name, host, user;
    uint16_t port = 0;
};

// Accepts digits only, with no sign or blank, from 1 to 65535; on failure `port` is left alone.
// The five-character limit keeps the value at 99999 or less, so it cannot overflow.
bool ParsePort(const std::string& text, uint16_t& port)
{
    if (text.empty() || text.size() > 5)
        return false;
    unsigned long value = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            return false;
        value = value * 10 + static_cast<unsigned long>(c - '0');
    }
    if (value == 0 || value > 65535)
        return false;
    port = static_cast<uint16_t>(value);
    return true;
}

// False when the file is damaged: the head's count must name exactly the
// server sections that follow it, so a file cut short is told too.
bool ReadServers(const std::string& path, std::vector<SStoredServer>& servers)
{
    std::string bytes;
    if (!ReadWholeFile(path, bytes) || bytes.empty())
        return false;
    uint16_t count = 0;
    const std::vector<std::string> sections = GetProfileSectionNames(path);
    // ParsePort also reads the count, so a count of 0 is refused; an empty list is saved as no
    // file at all. Three servers need four sections, the head included.
    if (!ParsePort(GetProfileText(kHeadSection, kCountKey, "", path), count) || count > kMaxServers ||
        sections.size() != static_cast<size_t>(count) + 1)
        return false;
    std::set<std::string> names;
    for (uint16_t i = 1; i <= count; ++i) {
        const std::string section = Format("Server%u", static_cast<unsigned>(i));
        SStoredServer server;
        std::string port;
        // The user may be empty but its key must be there. A repeated name is refused because the
        // name is also the key of the password. On failure `servers` may be partly filled, and the
        // caller drops it.
        if (!FindProfileValue(section, "Name", server.name, path) || !FindProfileValue(section, "Host", server.host, path) ||
            !FindProfileValue(section, "Port", port, path) || !FindProfileValue(section, "User", server.user, path) ||
            server.name.empty() || server.host.empty() || !ParsePort(port, server.port) ||
            !names.insert(server.name).second)
            return false;
        servers.push_back(server);
    }
    return true;
}

// A line break inside a value would start a new line in the file and be read as another key or
// section: "a\r\nPort=1" becomes "aPort=1".
std::string OneLine(const std::string& text)
{
    std::string out;
    for (char c : text)
        if (c != '\r' && c != '\n')
            out += c;
    return out;
}

} // namespace

RemoteAlertStoreLoad LoadRemoteAlertServers(const std::string& iniPath, CSecretStore* secrets,
                                            RemoteAlertClient& client)
{
    struct stat st {};
    // lstat does not follow links, so a link to a missing file counts as present. Only these two
    // errors mean missing; others go on to the checks below.
    if (::lstat(iniPath.c_str(), &st) != 0 && (errno == ENOENT || errno == ENOTDIR))
        return RemoteAlertStoreLoad::missing;
    const bool neverFile = IsNeverReadableAsFile(iniPath);
    // An unreadable file stays where it is, as its contents may be good. SaveRemoteAlertServers
    // refuses to replace such a file too.
    if (!neverFile && ::access(iniPath.c_str(), R_OK) != 0) {
        QVMessageBox(Format(LoadResString(kReadFileFailed).c_str(), GetFileNamePart(iniPath).c_str()),
                     MB_OK | MB_ICONWARNING);
        return RemoteAlertStoreLoad::unreadable;
    }
    std::vector<SStoredServer> servers;
    if (neverFile || !ReadServers(iniPath, servers)) {
        QVMessageBox(Format(LoadResString(kReadFileFailed).c_str(), GetFileNamePart(iniPath).c_str()),
                     MB_OK | MB_ICONWARNING);
        // Moved away only after the message, and nothing has been added to the client by then.
        MoveFileAside(iniPath);
        return RemoteAlertStoreLoad::damaged;
    }
    // A failed password load does not stop the entry from being added. AddServer calls the changed
    // handler each time, so a handler that saves would see a half-filled list if set before
    // loading.
    for (const SStoredServer& server : servers) {
        std::string password;
        if (secrets)
            secrets->Load(server.name, password);
        client.AddServer(server.name, server.host, server.port, server.user, password);
    }
    return RemoteAlertStoreLoad::loaded;
}

std::string StoredRemoteAlertServerNames(const std::string& iniPath)
{
    std::string names;
    // A section without a name adds an empty line, which the save skips.
    for (const std::string& section : GetProfileSectionNames(iniPath))
        if (section != kHeadSection)
            names += GetProfileText(section, "Name", "", iniPath) + "\n";
    return names;
}

bool SaveRemoteAlertServers(const std::string& iniPath, CSecretStore* secrets, const RemoteAlertClient& client,
                            const std::string& previousNames)
{
    // A file that is there but may not be read now is not replaced.
    if (::access(iniPath.c_str(), F_OK) == 0 && !IsNeverReadableAsFile(iniPath) &&
        ::access(iniPath.c_str(), R_OK) != 0)
        return false;
    std::set<std::string> kept;
    std::string text = Format("[%s]\r\n%s=%zu\r\n", kHeadSection, kCountKey, client.ServerCount());
    bool ok = true;
    for (size_t i = 0; i < client.ServerCount(); ++i) {
        const RemoteAlertServerEntry& entry = *client.ServerAt(i);
        kept.insert(entry.m_strName);
        text += Format("[Server%zu]\r\n", i + 1);
        text += "Name=" + OneLine(entry.m_strName) + "\r\n";
        text += "Host=" + OneLine(entry.m_strHost) + "\r\n";
        text += Format("Port=%u\r\n", static_cast<unsigned>(entry.m_nPort));
        text += "User=" + OneLine(entry.m_strUser) + "\r\n";
        // Save stands before `&& ok` so that it runs for every entry, even after one has failed.
        if (secrets)
            ok = secrets->Save(entry.m_strName, entry.m_strPassword) && ok;
    }
    // Drops passwords of servers removed or renamed: with "A\nB\n" before and B and C now, only
    // A's is removed. A failure here does not change the result.
    if (secrets) {
        size_t pos = 0;
        while (pos < previousNames.size()) {
            size_t end = previousNames.find('\n', pos);
            // The last name may lack its line feed; it then runs to the end of the text.
            if (end == std::string::npos)
                end = previousNames.size();
            const std::string name = previousNames.substr(pos, end - pos);
            if (!name.empty() && !kept.count(name))
                secrets->Remove(name);
            pos = end + 1;
        }
    }
    // A file that is already gone counts as success. The unlink comes before `ok`, so it is done
    // even when a password could not be saved.
    if (client.ServerCount() == 0)
        return (::unlink(iniPath.c_str()) == 0 || errno == ENOENT) && ok;
    // The file is likewise written after a failed password save, and the result is then false.
    return WriteFileAtomically(iniPath, Utf8ToGbk(text)) && ok;
}
