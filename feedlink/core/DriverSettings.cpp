/*
 * Moves the driver's settings between Server.ini and DriverSettings, putting values out of range
 * back to defaults on the way in. Loading takes the proxy password from the file first and from
 * the password store only when the file has none. Saving goes the other way round: the store is
 * written first, and its success decides whether the password in the file may be emptied.
 */
#include "feedlink/core/DriverSettings.h"

#include "feedlink/core/ProxyPasswordStore.h"
#include "platform/core/PrivateProfile.h"

std::vector<ServerEntry> DriverSettings::StartServers() const
{
    return servers.empty() ? BuiltInServers(kBuiltInServerAddress, kBuiltInServerPort) : servers;
}

std::string ServerIniPath(const std::string& dataRoot)
{
    return dataRoot + "/User/Server.ini";
}

void LoadServerIni(const IniFile& ini, DriverSettings& settings, ProxyPasswordStore* passwords)
{
    settings.currServer = ini.ReadInt("USER", "CurrServer", 0);
    settings.loginWord = ini.ReadText("USER", "LoginWord", kDefaultLoginWord);
    settings.autoConnect = ini.ReadInt("USER", "AutoConnect", 0) == 1;
    const int heart = ini.ReadInt("SERVERSET", "Heart", 0);
    // 0 or -5 becomes 200, while 60 stays 60.
    settings.proxy.disconnectSeconds = heart < 1 ? kDefaultHeartSeconds : static_cast<uint32_t>(heart);
    settings.serverListUrl = ini.ReadText("SERVERSET", "ServerListUrl");
    const int type = ini.ReadInt("PROXY", "Type", 0);
    settings.proxy.type = type < 0 || type > 4 ? ProxySettings::kNone : static_cast<uint32_t>(type);
    settings.proxy.address = ini.ReadText("PROXY", "Address");
    settings.proxy.port = static_cast<uint32_t>(ini.ReadInt("PROXY", "Port", 0));
    settings.proxy.user = ini.ReadText("PROXY", "UserName");
    settings.proxy.password = ini.ReadText("PROXY", "PassWord");
    // A password still in the file wins over the stored one, so it reaches the store at the next
    // save.
    if (settings.proxy.password.empty() && passwords)
        passwords->Load(settings.proxy.password);
    settings.proxy.verifyUser = ini.ReadInt("PROXY", "Verify", 0) != 0 ? 1 : 0;

    // Cleared before the early return, so loading again neither doubles the servers nor keeps old
    // ones.
    settings.servers.clear();
    if (!ini.HasFile())
        return;
    // Numbering starts at 1 and the first missing key ends the list: with Server1, Server2 and
    // Server4, the last is not read. An entry that does not parse is skipped without ending it.
    for (int i = 1;; ++i) {
        const std::string key = "Server" + std::to_string(i);
        std::string text;
        if (!FindProfileValue("SERVERLIST", key, text, ini.Path()))
            break;
        ServerEntry entry;
        if (ParseServerEntry(text, entry))
            settings.servers.push_back(std::move(entry));
    }
}

bool SaveServerIni(IniFile& ini, const DriverSettings& settings, ProxyPasswordStore* passwords)
{
    if (!ini.HasFile())
        return false;
    const ProxySettings& p = settings.proxy;
    // Without a store this is false, which keeps the file's password and makes the whole save
    // report false.
    bool saved = passwords && passwords->Save(p.password);
    CProfileChangeSet once(ini.Path());
    ini.WriteInt("SERVERSET", "Heart", static_cast<int>(p.disconnectSeconds));
    ini.WriteInt("PROXY", "Verify", static_cast<int>(p.verifyUser));
    ini.WriteInt("PROXY", "Type", static_cast<int>(p.type));
    ini.WriteText("PROXY", "Address", p.address);
    ini.WriteInt("PROXY", "Port", static_cast<int>(p.port));
    ini.WriteText("PROXY", "UserName", p.user);
    // A password only ever read from here goes once it is kept safely; where it
    // could not be kept, the old key stays as it was rather than lose it.
    if (saved)
        ini.WriteText("PROXY", "PassWord", "");
    // Commit stands first so that the other keys are committed even when the password could not be
    // kept.
    return once.Commit() && saved;
}
