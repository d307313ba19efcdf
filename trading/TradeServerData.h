#pragma once
// The trading configuration: the brokers (futures companies) with their
// server groups and front servers, kept in User/trade/broker.xml, and the
// user manager with the accounts, user groups and login options, kept in
// User/trade/basedatas.dat (TradeUserManager.h).
//
// Text is UTF-8 inside; broker.xml is declared gb2312 and read and written
// as GBK by CXmlDoc. Everything here runs on the GUI thread.

#include "trading/TradeUserManager.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CXmlDoc;
class CBroker;
class CTradeServerData;

// One front server.
class CTradeServer {
public:
    enum : uint32_t { kTrade = 1, kQuote = 2 };
    virtual ~CTradeServer() = default;

    // The address as given when it holds "//", else "tcp://" and the
    // address; then ":" and the port.
    std::string GetFrontAddress() const;

    uint32_t m_nKind = kTrade;
    std::string m_strAddress;
    std::string m_strPort;
};

// One server group (a branch with its own fronts) of a broker.
class CTradeServerGroup {
public:
    CTradeServerGroup() = default;
    CTradeServerGroup(const CTradeServerGroup&) = delete;
    CTradeServerGroup& operator=(const CTradeServerGroup&) = delete;
    virtual ~CTradeServerGroup() = default;

    // The broker's display name, "-" and the group's name; empty without a
    // broker or a name. Accounts name their server group by it.
    std::string GetFullName() const;
    // kind 1 or 2, both texts non-empty, exact comparison.
    CTradeServer* FindServer(const std::string& address, const std::string& port, uint32_t kind) const;
    // A duplicate is told ("该服务器已存在") and refused.
    bool AddServer(const std::string& address, const std::string& port, uint32_t kind);
    bool RemoveServer(const CTradeServer* server);
    void ClearServers();
    // Deletes every account of the user manager that names this group.
    void RemoveAccounts(CTradeUserManager& users) const;

    const std::vector<std::unique_ptr<CTradeServer>>& Servers(uint32_t kind) const
    {
        return kind == CTradeServer::kQuote ? m_quoteServers : m_tradeServers;
    }

    std::string m_strName;
    CBroker* m_pBroker = nullptr; // not owned

private:
    friend class CTradeServerData;
    std::vector<std::unique_ptr<CTradeServer>>& ListOf(uint32_t kind)
    {
        return kind == CTradeServer::kQuote ? m_quoteServers : m_tradeServers;
    }
    std::vector<std::unique_ptr<CTradeServer>> m_tradeServers;
    std::vector<std::unique_ptr<CTradeServer>> m_quoteServers;
};

// A futures company: its name ("公司名称"), its broker code ("公司代码") and its groups.
class CBroker {
public:
    CBroker() = default;
    CBroker(const CBroker&) = delete;
    CBroker& operator=(const CBroker&) = delete;
    virtual ~CBroker() = default;

    // Name + "(" + ID + ")", empty unless both are set: the broker's key.
    std::string GetDisplayName() const;
    CTradeServerGroup* FindServerGroup(const std::string& name) const;
    // An existing name is told ("该服务器组已经存在") and refused.
    bool AddServerGroup(const std::string& name);
    // The group's accounts go first.
    bool RemoveServerGroup(CTradeServerGroup* group, CTradeUserManager& users);
    void RemoveAllServerGroups(CTradeUserManager& users);
    // A new name and code; the accounts of every group follow the groups'
    // new full names, so none is lost.
    void Rename(const std::string& name, const std::string& id, CTradeUserManager& users);

    int GetCount() const { return static_cast<int>(m_groups.size()); }
    CTradeServerGroup* GetAt(int index) const
    {
        return index >= 0 && index < GetCount() ? m_groups[size_t(index)].get() : nullptr;
    }

    std::string m_strName;
    std::string m_strID;

private:
    friend class CTradeServerData;
    std::vector<std::unique_ptr<CTradeServerGroup>> m_groups;
};

// The brokers, in order.
class CBrokerGroup {
public:
    CBroker* FindBroker(const std::string& displayName) const;
    // Both texts non-empty; a broker of the same display name is told
    // ("该经纪公司已经存在") and refused.
    bool AddBroker(const std::string& name, const std::string& id);
    bool RemoveBroker(int index, CTradeUserManager& users);

    int GetCount() const { return static_cast<int>(m_brokers.size()); }
    CBroker* GetAt(int index) const
    {
        return index >= 0 && index < GetCount() ? m_brokers[size_t(index)].get() : nullptr;
    }

private:
    friend class CTradeServerData;
    std::vector<std::unique_ptr<CBroker>> m_brokers;
};

class CTradeServerData {
public:
    // folder: the user's trading folder (User/trade/, ending in '/'); the
    // secret store keeps the passwords (not owned, may be null: none kept).
    explicit CTradeServerData(std::string folder = {}, ITradeSecretStore* secrets = nullptr);
    virtual ~CTradeServerData() = default;

    void SetFolder(const std::string& folder) { m_strFolder = folder; }
    const std::string& Folder() const { return m_strFolder; }
    std::string XmlPath() const { return m_strFolder + "broker.xml"; }
    std::string UserFilePath() const { return m_strFolder + "basedatas.dat"; }
    void SetSecretStore(ITradeSecretStore* secrets) { m_users.SetSecretStore(secrets); }

    // broker.xml, then basedatas.dat (its accounts need the server groups).
    // The result of the user manager's load.
    bool Load();
    // Only when modified: broker.xml, basedatas.dat; the flag is cleared when both were written.
    void Save();
    bool LoadXml();
    bool SaveXml();

    void SetModified(bool modified = true) { m_bModified = modified ? 1 : 0; }
    bool IsModified() const { return m_bModified != 0; }

    // Every group of every broker in broker order; a group's broker pointer
    // is set when still null.
    void GetAllServerGroups(std::vector<CTradeServerGroup*>& list);
    CTradeServerGroup* FindServerGroup(const std::string& fullName);
    // Brokers, groups and servers; the accounts stay.
    void RemoveAllBrokers();

    CBrokerGroup& Brokers() { return m_brokers; }
    CTradeUserManager& Users() { return m_users; }

    static constexpr const char* kXmlDisplayName = "交易服务器配置文件";
    static constexpr const char* kXmlRoot = "BrokerServers";

private:
    void ReadBrokers(CXmlDoc& doc);
    void WriteBrokers(CXmlDoc& doc) const;

    std::string m_strFolder;
    CBrokerGroup m_brokers;
    CTradeUserManager m_users;
    uint32_t m_bModified = 0;
};
