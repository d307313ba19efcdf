#pragma once
// The driver's settings, kept in User/Server.ini of the data root:
//   [USER]       CurrServer  the server selected at start (never written)
//                LoginWord   the user name and password the login starts with
//                AutoConnect 1: connect to the selected server when the driver opens
//   [SERVERSET]  Heart       disconnect seconds (below 1 read as 200)
//                ServerListUrl  the https address "更新主站" fetches the list from
//   [SERVERLIST] Server1, Server2, ...  the user's own servers as "name,address,port";
//                without them the six built-in servers are offered
//   [PROXY]      Type (0..4), Address, Port, UserName, Verify; PassWord is only
//                read, from files that held it in plain; the password is kept by
//                ProxyPasswordStore and the key is emptied at the next save.
// Only Heart and the PROXY keys are written.

#include "feedlink/core/IniFile.h"
#include "feedlink/core/ProxySettings.h"
#include "feedlink/core/ServerList.h"

#include <cstdint>
#include <string>
#include <vector>

class ProxyPasswordStore;

inline constexpr char kDefaultLoginWord[] = "guest";
inline constexpr char kBuiltInServerAddress[] = "127.0.0.1";
inline constexpr uint32_t kBuiltInServerPort = 83;
inline constexpr uint32_t kDefaultHeartSeconds = 200;

struct DriverSettings {
    int currServer = 0;
    ProxySettings proxy; // disconnectSeconds is Heart
    std::string loginWord = kDefaultLoginWord;
    std::vector<ServerEntry> servers; // the user's own; empty: the built-in list
    std::string serverListUrl;
    bool autoConnect = false;

    // The servers the login window starts with.
    std::vector<ServerEntry> StartServers() const;
};

// Server.ini of the data root.
std::string ServerIniPath(const std::string& dataRoot);

// Reads every key; the password from `passwords` unless the file still holds one.
void LoadServerIni(const IniFile& ini, DriverSettings& settings, ProxyPasswordStore* passwords);
// Writes Heart and the PROXY keys, the password to `passwords`. False when
// the file or the password could not be written.
bool SaveServerIni(IniFile& ini, const DriverSettings& settings, ProxyPasswordStore* passwords);
