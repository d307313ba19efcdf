#pragma once
// The remote alert servers between sessions: User/RemoteAlert.ini holds the
// number of servers ([RemoteAlert] Count) and one section a server
// ([Server1], [Server2], ... in list order) with its Name, Host, Port and User; the passwords are kept in the secret store under the
// server's name, never in the file. An empty list has no file.
//
// Damage (an empty file, a count that does not name the sections that follow, a section
// without a name, host or port 1 to 65535, a name twice, a folder or a loop
// of links in the file's place) is told once and the file set aside as .bad;
// the list starts empty. A file that may not be read now is told and left
// alone, and is not written over.

#include <string>

class CSecretStore;
class RemoteAlertClient;

enum class RemoteAlertStoreLoad { missing, loaded, damaged, unreadable };

// Adds the stored servers to the client (normally empty).
RemoteAlertStoreLoad LoadRemoteAlertServers(const std::string& iniPath, CSecretStore* secrets,
                                            RemoteAlertClient& client);
// Writes the list; passwords go to the secret store, and the names that are
// gone from the list are removed from it (`previousNames`: the names the
// file held, '\n' after each).
bool SaveRemoteAlertServers(const std::string& iniPath, CSecretStore* secrets, const RemoteAlertClient& client,
                            const std::string& previousNames);
// The names the file holds now, '\n' after each.
std::string StoredRemoteAlertServerNames(const std::string& iniPath);
