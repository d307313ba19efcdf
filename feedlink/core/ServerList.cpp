/*
 * Turns text into server entries and back, and supplies a starting list. A page body goes through
 * ParseServerListPage, which cuts it into fields at "|"; ParseServerEntry then cuts each field at
 * ",". Both rest on SplitText, and no state is kept between calls.
 */
#include "feedlink/core/ServerList.h"

#include <cstdlib>

std::vector<std::string> SplitText(const std::string& text, const std::string& separator, bool dropEmpty)
{
    std::vector<std::string> pieces;
    if (text.empty() || separator.empty() || text.find(separator) == std::string::npos)
        return pieces;
    std::string rest = text;
    // The added separator lets the loop cut the last piece like the others: "a,b" becomes "a,b,"
    // and gives "a" and "b"; "a,b," is left alone and gives the same two.
    if (rest.size() < separator.size() || rest.compare(rest.size() - separator.size(), separator.size(), separator) != 0)
        rest += separator;
    size_t start = 0;
    for (size_t at = rest.find(separator); at != std::string::npos; at = rest.find(separator, start)) {
        std::string piece = rest.substr(start, at - start);
        if (!piece.empty() || !dropEmpty)
            pieces.push_back(std::move(piece));
        start = at + separator.size();
    }
    return pieces;
}

bool ParseServerEntry(const std::string& text, ServerEntry& entry)
{
    const std::vector<std::string> pieces = SplitText(text, ",", true);
    if (pieces.size() < 3)
        return false;
    // Assigned only after the count check, so a refused text leaves `entry` untouched. Pieces past
    // the third are ignored.
    entry.name = pieces[0];
    entry.address = pieces[1];
    // Reading stops at the first non-digit after the number: "80x" gives 80, "x" gives 0.
    entry.port = static_cast<uint32_t>(std::strtoul(pieces[2].c_str(), nullptr, 10));
    return true;
}

std::string ServerEntryText(const ServerEntry& entry)
{
    return entry.name + "," + entry.address + "," + std::to_string(entry.port);
}

ServerListPage ParseServerListPage(const std::string& body, std::vector<ServerEntry>& servers)
{
    if (body.find("Servers=") == std::string::npos)
        return ServerListPage::failed;
    const std::vector<std::string> fields = SplitText(body.substr(body.find('=') + 1), "|", true);
    if (fields.empty())
        return ServerListPage::failed;
    // Collected aside, so that a bad entry midway leaves `servers` as it was.
    std::vector<ServerEntry> list;
    for (const std::string& field : fields) {
        ServerEntry entry;
        if (!ParseServerEntry(field, entry))
            return ServerListPage::abandoned;
        list.push_back(std::move(entry));
    }
    servers = std::move(list);
    return ServerListPage::replaced;
}

std::vector<ServerEntry> BuiltInServers(const std::string& address, uint32_t port)
{
    static const char* const kNames[] = {
        "上海电信全推主站1(股票)", "上海电信全推主站2(股票)", "北京网通全推主站1(股票)",
        "北京网通全推主站2(股票)", "天津网通全推主站1(股票)", "天津网通全推主站2(股票)",
    };
    std::vector<ServerEntry> servers;
    for (const char* name : kNames)
        servers.push_back({name, address, port});
    return servers;
}
