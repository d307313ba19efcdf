#pragma once
// The user's trading accounts, the user groups that bundle accounts for a
// multi-account login, and the login dialog's options: one archive,
// User/trade/basedatas.dat (mode 0600, docs/trading-config.md).
//
// No secret is kept in the file. User ids and group names are plain there;
// passwords go to the secret store (TradeSecretStore.h) under the account's
// server group and user id; a group password is kept only as a salted
// PBKDF2-SHA256 hash, which checks a group login and can never give the
// password back. A file written by the Windows program (secrets as
// CStringCipher texts of the built-in key) is read once: its texts are
// deciphered, its passwords move into the secret store and the next save
// writes the new form.

#include "foundation/objmodel/QVObject.h"

#include <functional>
#include <map>
#include <string>
#include <vector>

class ITradeSecretStore;

// One trading account.
class CTradeUserAccount : public CQVArchiveObj {
    QV_DECLARE_DYNCREATE(CTradeUserAccount)
public:
    void Serialize(CArchive& ar) override;

    // An empty text leaves the user id as it was.
    void SetUserId(const std::string& plain);
    const std::string& GetUserId() const { return m_strUserId; }
    // Without a user id the password becomes empty.
    void SetPassword(const std::string& plain);
    const std::string& GetPassword() const { return m_strPassword; }

    std::string m_strGroupKey;    // the user group's name
    std::string m_strServerGroup; // the server group's full name

private:
    friend class CTradeUserManager;
    std::string m_strUserId;
    std::string m_strPassword; // in memory only; kept in the secret store
    bool m_bImported = false;  // read from a Windows file
};

class CTradeUserAccountManager : public CQVObjGroup {
    QV_DECLARE_DYNCREATE(CTradeUserAccountManager)
public:
    ~CTradeUserAccountManager() override { DeleteAll(); }
    void Serialize(CArchive& ar) override;

    // All three must match exactly; an empty user id finds nothing.
    CTradeUserAccount* Find(const std::string& userId, const std::string& serverGroup,
                            const std::string& groupKey) const;
    void RemoveByGroup(const std::string& groupKey);
    void RenameGroup(const std::string& oldKey, const std::string& newKey);
    CTradeUserAccount* GetAccount(int index) const { return GetAtAs<CTradeUserAccount>(index); }
};

// One user group.
class CTradeUserAccountGroup : public CQVArchiveObj {
    QV_DECLARE_DYNCREATE(CTradeUserAccountGroup)
public:
    void Serialize(CArchive& ar) override;

    // An empty text leaves the name as it was; a rename keeps the password.
    void SetName(const std::string& plain);
    const std::string& GetName() const { return m_strName; }
    // Keeps a new salted hash of the password (none without a name or for an empty password).
    void SetPassword(const std::string& plain);
    bool HasPassword() const { return !m_strPasswordHash.empty(); }
    // Whether plain is the group's password.
    bool CheckPassword(const std::string& plain) const;
    const std::string& PasswordHash() const { return m_strPasswordHash; }

private:
    friend class CTradeUserManager;
    std::string m_strName;
    std::string m_strPasswordHash;
};

class CTradeUserAccountGroupManager : public CQVObjGroup {
    QV_DECLARE_DYNCREATE(CTradeUserAccountGroupManager)
public:
    ~CTradeUserAccountGroupManager() override { DeleteAll(); }
    void Serialize(CArchive& ar) override;

    // "" finds nothing; names are compared exactly.
    CTradeUserAccountGroup* FindGroup(const std::string& name) const;
    CTradeUserAccountGroup* GetGroup(int index) const { return GetAtAs<CTradeUserAccountGroup>(index); }
};

// The login dialog's options.
class CTradeLoginOption : public CQVArchiveObj {
    QV_DECLARE_DYNCREATE(CTradeLoginOption)
public:
    void Serialize(CArchive& ar) override;
    void Reset();

    void SetUserId(const std::string& plain);
    const std::string& GetUserId() const { return m_strUserId; }
    // Without a user id the password stays empty and "保存密码" is cleared.
    void SetPassword(const std::string& plain);
    const std::string& GetPassword() const { return m_strPassword; }

    uint32_t m_bMultiAccount = 0;
    uint32_t m_bSavePassword = 0;
    uint32_t m_bSaveAccount = 0;
    uint32_t m_bProtectAccount = 0; // stored and shown, read by nothing else
    uint32_t m_bAutoConnect = 0;    // likewise
    std::string m_strLastServerGroup;

private:
    friend class CTradeUserManager;
    std::string m_strUserId;
    std::string m_strPassword; // in memory only; kept in the secret store
};

class CTradeUserManager : public CQVObjGroup {
    QV_DECLARE_DYNCREATE(CTradeUserManager)
public:
    CTradeUserManager();
    ~CTradeUserManager() override = default;
    void Serialize(CArchive& ar) override;

    // Reads basedatas.dat and the passwords of its accounts. A damaged file is
    // told once and set aside, and the manager starts empty. False when
    // nothing was read (missing or damaged).
    bool LoadFile(const std::string& path, const std::function<bool(const std::string&)>& serverGroupExists);
    // Writes the passwords to the secret store, then basedatas.dat (mode
    // 0600). When the store refuses them, nothing is written: the file keeps
    // what it held, so no password is lost.
    int SaveFile(const std::string& path) override;
    using CQVArchiveObj::LoadFile;

    void SetSecretStore(ITradeSecretStore* secrets) { m_pSecrets = secrets; }
    ITradeSecretStore* SecretStore() const { return m_pSecrets; }

    // The accounts of one user group, in account order.
    std::vector<CTradeUserAccount*> AccountsOfGroup(const std::string& groupKey) const;
    // The group's accounts go with it; false when no group has that key.
    bool RemoveUserGroup(const std::string& groupKey);
    // Renames a user group; its accounts follow and its password stays.
    bool RenameUserGroup(const std::string& oldName, const std::string& newName);
    // Deletes every account that names the server group.
    void RemoveAccountsOfServerGroup(const std::string& fullName);
    // Every account that names the server group moves to another full name.
    void MoveAccounts(const std::string& fromFullName, const std::string& toFullName);
    void Clear();

    // Whether the last load met secrets of the Windows program's form.
    bool ImportedWindowsSecrets() const { return m_bImported; }

    CTradeUserAccountManager m_accounts;
    CTradeUserAccountGroupManager m_groups;
    CTradeLoginOption m_loginOption;

    // The secret store's keys.
    static std::string AccountSecretKey(const std::string& serverGroup, const std::string& userId);
    static std::string LoginSecretKey(const std::string& userId);

private:
    void TakePasswords(const std::map<std::string, std::string>& secrets);
    std::map<std::string, std::string> GivePasswords() const;

    ITradeSecretStore* m_pSecrets = nullptr;
    bool m_bImported = false;
    // The secret store could not be matched to a file read now: a save adds
    // to what it holds instead of replacing it.
    bool m_bMergeSecrets = true;
};
