// The trading configuration's files: the first byte chooses broker.xml (even)
// or basedatas.dat (odd), the rest is the file. basedatas.dat is read beside
// a broker.xml of one broker and group, so its accounts are checked against
// a real server group. Passwords go to a secret store in memory. (Saving is
// left out: its fsync would slow the run a hundredfold; the tests check that
// a read file writes back whole.)

#include "FuzzSupport.h"

#include "trading/TradeSecretStore.h"
#include "trading/TradeServerData.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::QuietMessageBoxes();
    if (size == 0)
        return 0;
    const std::string folder = fuzz::Folder().Path() + "/";
    static const bool xmlFile = [&folder] {
        CTradeServerData seed(folder, nullptr);
        seed.Brokers().AddBroker("模拟经纪", "9999");
        seed.Brokers().GetAt(0)->AddServerGroup("本机");
        seed.Brokers().GetAt(0)->GetAt(0)->AddServer("127.0.0.1", "41205", CTradeServer::kTrade);
        return seed.SaveXml();
    }();
    (void)xmlFile;
    CTradeMemorySecretStore secrets;
    secrets.m_secrets[CTradeUserManager::AccountSecretKey("模拟经纪(9999)-本机", "1001")] = "pw";
    const bool xml = (data[0] & 1) == 0;
    const std::string path = folder + (xml ? "fuzz-broker.xml" : "basedatas.dat");
    fuzz::WriteFile(path, data + 1, size - 1);
    if (xml) {
        CTradeServerData config(folder, &secrets);
        std::vector<CTradeServerGroup*> groups;
        config.GetAllServerGroups(groups); // nothing yet
        // broker.xml under another name, so the fixed one stays for basedatas.dat.
        CTradeServerData other(folder + "fuzz-", &secrets);
        other.LoadXml();
        other.GetAllServerGroups(groups);
        for (CTradeServerGroup* g : groups) {
            (void)g->GetFullName();
            for (const auto& s : g->Servers(CTradeServer::kTrade))
                (void)s->GetFrontAddress();
        }
        return 0;
    }
    CTradeServerData config(folder, &secrets);
    config.Load();
    CTradeUserManager& users = config.Users();
    for (int i = 0; i < users.m_groups.GetCount(); ++i)
        (void)users.AccountsOfGroup(users.m_groups.GetGroup(i)->GetName());
    return 0;
}
