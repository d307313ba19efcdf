/*
 * Holds the brokers with their server groups and servers, together with the trading accounts, and
 * moves them between memory and disk. Brokers own groups and groups own servers, while an account
 * names its group only by a text made of broker name, broker id and group name. That text is
 * computed on demand through the group's pointer to its broker, so renaming or removing must deal
 * with the accounts while the old text can still be made. Loading reads the brokers before the
 * users, and saving clears the modified mark only when both files were written.
 */
#include "trading/TradeServerData.h"

#include "foundation/util/XmlFileUtil.h"
#include "foundation/xml/XmlDoc.h"
#include "platform/core/MessageBox.h"

#include <algorithm>

// ---- servers and groups

std::string CTradeServer::GetFrontAddress() const
{
    const std::string address =
        m_strAddress.find("//") != std::string::npos ? m_strAddress : "tcp://" + m_strAddress;
    return address + ":" + m_strPort;
}

std::string CTradeServerGroup::GetFullName() const
{
    if (!m_pBroker || m_strName.empty())
        return {};
    // Broker "A" with id "1" and group "G" give "A(1)-G", the text accounts carry in
    // m_strServerGroup.
    return m_pBroker->GetDisplayName() + "-" + m_strName;
}

// Each kind has a list of its own, so the same address and port may stand once as trade and once
// as quote server.
CTradeServer* CTradeServerGroup::FindServer(const std::string& address, const std::string& port, uint32_t kind) const
{
    if ((kind != CTradeServer::kTrade && kind != CTradeServer::kQuote) || address.empty() || port.empty())
        return nullptr;
    for (const auto& s : Servers(kind))
        if (s->m_strAddress == address && s->m_strPort == port)
            return s.get();
    return nullptr;
}

bool CTradeServerGroup::AddServer(const std::string& address, const std::string& port, uint32_t kind)
{
    if (kind != CTradeServer::kTrade && kind != CTradeServer::kQuote)
        return false;
    if (FindServer(address, port, kind)) {
        QVMessageBox("该服务器已存在");
        return false;
    }
    auto server = std::make_unique<CTradeServer>();
    server->m_nKind = kind;
    server->m_strAddress = address;
    server->m_strPort = port;
    ListOf(kind).push_back(std::move(server));
    return true;
}

bool CTradeServerGroup::RemoveServer(const CTradeServer* server)
{
    if (!server)
        return false;
    // The kind is read from the server itself before the search, so the pointer must still be
    // alive, even if it belongs to another group.
    auto& list = ListOf(server->m_nKind);
    const auto it = std::find_if(list.begin(), list.end(), [&](const auto& s) { return s.get() == server; });
    if (it == list.end())
        return false;
    list.erase(it);
    return true;
}

void CTradeServerGroup::ClearServers()
{
    m_tradeServers.clear();
    m_quoteServers.clear();
}

void CTradeServerGroup::RemoveAccounts(CTradeUserManager& users) const
{
    users.RemoveAccountsOfServerGroup(GetFullName());
}

// ---- brokers

std::string CBroker::GetDisplayName() const
{
    if (m_strName.empty() || m_strID.empty())
        return {};
    return m_strName + "(" + m_strID + ")";
}

CTradeServerGroup* CBroker::FindServerGroup(const std::string& name) const
{
    if (name.empty())
        return nullptr;
    for (const auto& g : m_groups)
        if (g->m_strName == name)
            return g.get();
    return nullptr;
}

bool CBroker::AddServerGroup(const std::string& name)
{
    if (name.empty())
        return false;
    if (FindServerGroup(name)) {
        QVMessageBox("该服务器组已经存在");
        return false;
    }
    auto group = std::make_unique<CTradeServerGroup>();
    group->m_strName = name;
    // Without this pointer GetFullName is empty and no account could be matched to the group.
    group->m_pBroker = this;
    m_groups.push_back(std::move(group));
    return true;
}

bool CBroker::RemoveServerGroup(CTradeServerGroup* group, CTradeUserManager& users)
{
    const auto it = std::find_if(m_groups.begin(), m_groups.end(), [&](const auto& g) { return g.get() == group; });
    if (!group || it == m_groups.end())
        return false;
    // A group read from file may not know its broker yet, and its full name is needed on the next
    // line.
    if (!group->m_pBroker)
        group->m_pBroker = this;
    // Must come before the erase, since the accounts are found by the name of a group that still
    // exists.
    group->RemoveAccounts(users);
    m_groups.erase(it);
    return true;
}

void CBroker::RemoveAllServerGroups(CTradeUserManager& users)
{
    // Goes from the back, so a removal does not shift the indexes still to come.
    for (int i = GetCount() - 1; i >= 0; --i)
        RemoveServerGroup(GetAt(i), users);
}

// Works in two passes, because the full names change the moment the broker's name or id does. With
// "A(1)" renamed to "B(2)", accounts of "A(1)-G" are gathered first and then given "B(2)-G".
void CBroker::Rename(const std::string& name, const std::string& id, CTradeUserManager& users)
{
    // The accounts of each group, collected under the old full names.
    std::vector<std::vector<CTradeUserAccount*>> moved(m_groups.size());
    for (size_t g = 0; g < m_groups.size(); ++g) {
        if (!m_groups[g]->m_pBroker)
            m_groups[g]->m_pBroker = this;
        const std::string full = m_groups[g]->GetFullName();
        for (int i = 0; i < users.m_accounts.GetCount(); ++i)
            if (users.m_accounts.GetAccount(i)->m_strServerGroup == full)
                moved[g].push_back(users.m_accounts.GetAccount(i));
    }
    // From here on GetFullName gives the new names, and the old ones can no longer be made.
    m_strName = name;
    m_strID = id;
    for (size_t g = 0; g < m_groups.size(); ++g)
        for (CTradeUserAccount* a : moved[g])
            a->m_strServerGroup = m_groups[g]->GetFullName();
}

CBroker* CBrokerGroup::FindBroker(const std::string& displayName) const
{
    // A broker lacking name or id has an empty display name, which an empty search text would
    // otherwise match.
    if (displayName.empty())
        return nullptr;
    for (const auto& b : m_brokers)
        if (b->GetDisplayName() == displayName)
            return b.get();
    return nullptr;
}

bool CBrokerGroup::AddBroker(const std::string& name, const std::string& id)
{
    if (name.empty() || id.empty())
        return false;
    auto broker = std::make_unique<CBroker>();
    broker->m_strName = name;
    broker->m_strID = id;
    // Compared by display name, so "A(1)" and "A(2)" may stand side by side; the new broker is
    // dropped if the name is taken.
    if (FindBroker(broker->GetDisplayName())) {
        QVMessageBox("该经纪公司已经存在");
        return false;
    }
    m_brokers.push_back(std::move(broker));
    return true;
}

bool CBrokerGroup::RemoveBroker(int index, CTradeUserManager& users)
{
    CBroker* broker = GetAt(index);
    if (!broker)
        return false;
    // The groups go one by one first, so that their accounts go too; erasing the broker alone
    // would leave the accounts behind.
    broker->RemoveAllServerGroups(users);
    m_brokers.erase(m_brokers.begin() + index);
    return true;
}

// ---- the whole configuration

CTradeServerData::CTradeServerData(std::string folder, ITradeSecretStore* secrets) : m_strFolder(std::move(folder))
{
    m_users.SetSecretStore(secrets);
}

bool CTradeServerData::Load()
{
    // Must come before the users: the check handed to LoadFile looks each account's group up among
    // the brokers just read. Its result is not used, so the return value speaks of the user file
    // only.
    LoadXml();
    const bool read = m_users.LoadFile(UserFilePath(), [this](const std::string& full) {
        return !full.empty() && FindServerGroup(full) != nullptr;
    });
    // Secrets of the Windows form are written in the new form at the next save.
    if (m_users.IsModified())
        SetModified();
    return read;
}

void CTradeServerData::Save()
{
    if (!IsModified())
        return;
    // Both files are tried even when the first fails.
    const bool xml = SaveXml();
    const bool users = m_users.SaveFile(UserFilePath()) != 0;
    // What could not be written is tried again at the next save.
    if (xml && users)
        SetModified(false);
}

bool CTradeServerData::LoadXml()
{
    // Destroys every broker, group and server, so pointers taken from an earlier load are no
    // longer valid.
    RemoveAllBrokers();
    CXmlDoc doc;
    // A damaged file is told once and set aside, and the list starts empty.
    if (!CreateXmlFileIfMissing(XmlPath(), doc, kXmlDisplayName, kXmlRoot))
        return false;
    ReadBrokers(doc);
    return true;
}

// Reads every BrokerGroup under the root into one broker list. Every IntoElem has its OutOfElem,
// also for skipped entries; without that the outer loops would go on at the wrong level. The
// groups' broker pointers are left unset here and filled in by GetAllServerGroups.
void CTradeServerData::ReadBrokers(CXmlDoc& doc)
{
    static constexpr struct {
        const char* list;
        const char* item;
        uint32_t kind;
    } kLists[] = {{"TradeServers", "TradeServer", CTradeServer::kTrade},
                  {"QuoteServers", "QuoteServer", CTradeServer::kQuote}};
    doc.ResetPos();
    if (!doc.FindElem(kXmlRoot))
        return;
    // Each level is walked from its parent (FindChildElem, then IntoElem to
    // read the child's attributes), so a list can be walked again from its start.
    while (doc.FindChildElem("BrokerGroup")) {
        doc.IntoElem();
        while (doc.FindChildElem("Broker")) {
            doc.IntoElem();
            auto broker = std::make_unique<CBroker>();
            broker->m_strName = doc.GetAttrib("Name");
            broker->m_strID = doc.GetAttrib("ID");
            // A broker lacking name or id is dropped with everything below it.
            const bool brokerOk = !broker->m_strName.empty() && !broker->m_strID.empty();
            while (brokerOk && doc.FindChildElem("ServerGroup")) {
                doc.IntoElem();
                auto group = std::make_unique<CTradeServerGroup>();
                group->m_strName = doc.GetAttrib("Name");
                for (const auto& l : kLists) {
                    // The walk for the first kind leaves the child position behind its list.
                    // Starting over lets the two lists stand in either order in the file.
                    doc.ResetChildPos();
                    while (!group->m_strName.empty() && doc.FindChildElem(l.list)) {
                        doc.IntoElem();
                        while (doc.FindChildElem(l.item)) {
                            doc.IntoElem();
                            auto server = std::make_unique<CTradeServer>();
                            server->m_nKind = l.kind;
                            server->m_strAddress = doc.GetAttrib("Address");
                            server->m_strPort = doc.GetAttrib("Port");
                            // A server lacking address or port is left out, while its group stays,
                            // even with no server at all.
                            if (!server->m_strAddress.empty() && !server->m_strPort.empty())
                                group->ListOf(l.kind).push_back(std::move(server));
                            doc.OutOfElem();
                        }
                        doc.OutOfElem();
                    }
                }
                // Moved only after both lists are read, as group is empty afterwards.
                if (!group->m_strName.empty())
                    broker->m_groups.push_back(std::move(group));
                doc.OutOfElem();
            }
            if (brokerOk)
                m_brokers.m_brokers.push_back(std::move(broker));
            doc.OutOfElem();
        }
        doc.OutOfElem();
    }
}

bool CTradeServerData::SaveXml()
{
    CXmlDoc doc;
    // The file as it is, so elements beside the broker list are kept.
    CreateXmlFileIfMissing(XmlPath(), doc, kXmlDisplayName, kXmlRoot);
    WriteBrokers(doc);
    return doc.Save(XmlPath());
}

// Replaces the broker list inside a document that may hold other elements. What ReadBrokers
// gathered from several BrokerGroup elements is written back as one.
void CTradeServerData::WriteBrokers(CXmlDoc& doc) const
{
    doc.ResetPos();
    // An empty document has no root yet; it is added and then found again, so the cursor stands on
    // it for what follows.
    if (!doc.FindElem(kXmlRoot)) {
        doc.ResetPos();
        doc.AddElem(kXmlRoot);
        doc.ResetPos();
        doc.FindElem(kXmlRoot);
    }
    doc.SetAttrib("V", "1");
    doc.SetAttrib("C", "1");
    // Takes out every old list, since ReadBrokers would read a remaining one as well and brokers
    // would appear twice.
    while (doc.FindChildElem("BrokerGroup"))
        doc.RemoveChildElem();
    doc.ResetChildPos(); // the new list goes after what else the root holds
    doc.AddChildElem("BrokerGroup");
    doc.IntoElem();
    // Writes the list element even when there are no servers, so each group always has both lists.
    auto addServers = [&doc](const char* list, const char* item, const auto& servers) {
        doc.AddChildElem(list);
        doc.IntoElem();
        for (const auto& s : servers) {
            doc.AddChildElem(item);
            doc.IntoElem();
            doc.SetAttrib("Address", s->m_strAddress);
            doc.SetAttrib("Port", s->m_strPort);
            doc.OutOfElem();
        }
        doc.OutOfElem();
    };
    for (const auto& broker : m_brokers.m_brokers) {
        doc.AddChildElem("Broker");
        doc.IntoElem();
        doc.SetAttrib("Name", broker->m_strName);
        doc.SetAttrib("ID", broker->m_strID);
        for (const auto& group : broker->m_groups) {
            doc.AddChildElem("ServerGroup");
            doc.IntoElem();
            doc.SetAttrib("Name", group->m_strName);
            addServers("TradeServers", "TradeServer", group->m_tradeServers);
            addServers("QuoteServers", "QuoteServer", group->m_quoteServers);
            doc.OutOfElem();
        }
        doc.OutOfElem();
    }
    doc.OutOfElem();
}

void CTradeServerData::GetAllServerGroups(std::vector<CTradeServerGroup*>& list)
{
    list.clear();
    for (const auto& broker : m_brokers.m_brokers)
        for (const auto& group : broker->m_groups) {
            // Repairs the pointer that reading leaves unset, which is why this method is not
            // const. FindServerGroup relies on it, as full names need the broker.
            if (!group->m_pBroker)
                group->m_pBroker = broker.get();
            list.push_back(group.get());
        }
}

CTradeServerGroup* CTradeServerData::FindServerGroup(const std::string& fullName)
{
    std::vector<CTradeServerGroup*> all;
    GetAllServerGroups(all);
    for (CTradeServerGroup* g : all)
        if (g->GetFullName() == fullName)
            return g;
    return nullptr;
}

// Leaves the accounts alone, unlike CBrokerGroup::RemoveBroker, so a reload does not delete them.
void CTradeServerData::RemoveAllBrokers()
{
    m_brokers.m_brokers.clear();
}
