#pragma once
// The quote servers the login window offers, and the text form in which a
// server list travels: the page a list is fetched from and the user's own
// list in Server.ini both give each server as "name,address,port".

#include <cstdint>
#include <string>
#include <vector>

struct ServerEntry {
    std::string name;    // shown in the list (UTF-8)
    std::string address; // host name or dotted IPv4 address
    uint32_t port = 0;
};

// Cuts `text` at every `separator`, left to right; a text that does not end
// with the separator is taken as if it did. Nothing when the text or the
// separator is empty or the separator does not occur.
std::vector<std::string> SplitText(const std::string& text, const std::string& separator, bool dropEmpty);

// One server of the form "name,address,port" (empty pieces dropped); false
// when fewer than three pieces are left. The port is the leading number.
bool ParseServerEntry(const std::string& text, ServerEntry& entry);
// The same form back.
std::string ServerEntryText(const ServerEntry& entry);

// What the server-list page gave.
enum class ServerListPage {
    replaced,  // `servers` holds the new list
    failed,    // no "Servers=" or no entry
    abandoned, // an entry of fewer than three pieces: the list stays as it was
};
// The page's body: "...Servers=name,address,port|name,address,port|...".
ServerListPage ParseServerListPage(const std::string& body, std::vector<ServerEntry>& servers);

// The six servers the driver starts with, all at `address`:`port`.
std::vector<ServerEntry> BuiltInServers(const std::string& address, uint32_t port);
