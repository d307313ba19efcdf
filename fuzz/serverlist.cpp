// The server-list page as a web server sends it: the body (GBK) turned into
// servers, each entry of it read as one server too.

#include "FuzzSupport.h"

#include "feedlink/core/ServerList.h"
#include "platform/text/Gbk.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string body = GbkToUtf8(std::string(reinterpret_cast<const char*>(data), size));
    std::vector<ServerEntry> servers;
    if (ParseServerListPage(body, servers) == ServerListPage::replaced)
        for (const ServerEntry& s : servers) {
            ServerEntry again;
            if (!ParseServerEntry(ServerEntryText(s), again) && !s.name.empty() && !s.address.empty())
                __builtin_trap();
        }
    return 0;
}
