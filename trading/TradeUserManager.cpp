/*
 * Keeps a user's trading accounts, the user groups that bundle them and the login options, and
 * moves them between one archive file, memory and a separate secret store. The manager serializes
 * the login options, then the groups, then the accounts, while passwords travel outside the
 * archive as a map of keys to texts. Accounts point to their user group and server group by name,
 * not by pointer, so a rename or removal has to be carried through the account list as well.
 * Loading accepts old enciphered texts, drops entries whose references no longer resolve and then
 * fills in passwords. Saving stores the passwords first and the file second.
 */
#include "trading/TradeUserManager.h"

#include "platform/core/Archive.h"
#include "platform/core/File.h"
#include "trading/TradeGroupPassword.h"
#include "trading/TradeSecretStore.h"
#include "trading/TradeWindowsSecrets.h"

#include <sys/stat.h>

QV_IMPLEMENT_DYNCREATE(CTradeUserAccount, CQVArchiveObj)
QV_IMPLEMENT_DYNCREATE(CTradeUserAccountManager, CQVObjGroup)
QV_IMPLEMENT_DYNCREATE(CTradeUserAccountGroup, CQVArchiveObj)
QV_IMPLEMENT_DYNCREATE(CTradeUserAccountGroupManager, CQVObjGroup)
QV_IMPLEMENT_DYNCREATE(CTradeLoginOption, CQVArchiveObj)
QV_IMPLEMENT_DYNCREATE(CTradeUserManager, CQVObjGroup)

namespace {

// A user id, a group name or a group key as read: a Windows text under the
// built-in key becomes plain. Sets imported when it was one.
std::string ReadPlainText(CArchive& ar, std::string* stored, bool& imported)
{
    std::string text = ar.ReadString();
    // The raw text goes out before any deciphering, because the password that follows in the
    // archive is keyed with the enciphered form, not the plain one.
    if (stored)
        *stored = text;
    if (IsWindowsCipherText(text)) {
        imported = true;
        return DecipherWindowsText(text);
    }
    return text;
}

// A Windows password is keyed with the enciphered text stored before it;
// in this form the field is always empty (the password is in the secret store).
std::string ReadWindowsPassword(CArchive& ar, const std::string& storedKeyText, bool& imported)
{
    // The field is read even when its content is then dropped; skipping it would shift every later
    // read in the archive.
    const std::string text = ar.ReadString();
    if (text.empty() || !IsWindowsCipherText(text) || storedKeyText.empty())
        return {};
    imported = true;
    return DecipherWindowsText(text, storedKeyText);
}

} // namespace

// ---- accounts

void CTradeUserAccount::Serialize(CArchive& ar)
{
    CQVArchiveObj::Serialize(ar);
    if (ar.IsStoring()) {
        // The empty fourth string holds the place of the old password field, so one reading path
        // serves both forms of the file. The order must match the reads below.
        ar << m_strGroupKey << m_strServerGroup << m_strUserId << std::string();
        return;
    }
    m_strGroupKey = ReadPlainText(ar, nullptr, m_bImported);
    m_strServerGroup = ar.ReadString();
    // storedId carries the id exactly as it stood in the file; passing m_strUserId instead would
    // give the wrong key for an enciphered password.
    std::string storedId;
    m_strUserId = ReadPlainText(ar, &storedId, m_bImported);
    m_strPassword = ReadWindowsPassword(ar, storedId, m_bImported);
}

void CTradeUserAccount::SetUserId(const std::string& plain)
{
    if (!plain.empty())
        m_strUserId = plain;
}

// Set the user id first: a password given while the id is empty is dropped, not remembered for
// later.
void CTradeUserAccount::SetPassword(const std::string& plain)
{
    m_strPassword = m_strUserId.empty() ? std::string() : plain;
}

void CTradeUserAccountManager::Serialize(CArchive& ar)
{
    CQVObjGroup::Serialize(ar);
    if (ar.IsStoring()) {
        SerializeFileHeader(ar, false);
        // Nothing has to be created while storing, so the factory gives no object; the loading
        // branch passes one that makes accounts.
        SerializeChildren(ar, [] { return nullptr; });
        return;
    }
    // Loading replaces the list; without this the accounts read would be added to those already
    // held.
    DeleteAll();
    SerializeFileHeader(ar, false);
    SerializeChildren(ar, [] { return new CTradeUserAccount; });
}

CTradeUserAccount* CTradeUserAccountManager::Find(const std::string& userId, const std::string& serverGroup,
                                                  const std::string& groupKey) const
{
    if (userId.empty())
        return nullptr;
    for (int i = 0; i < GetCount(); ++i) {
        CTradeUserAccount* a = GetAccount(i);
        if (a && a->GetUserId() == userId && a->m_strServerGroup == serverGroup && a->m_strGroupKey == groupKey)
            return a;
    }
    return nullptr;
}

void CTradeUserAccountManager::RemoveByGroup(const std::string& groupKey)
{
    // Runs from the end so that a deletion moves only entries already checked. Going up, deleting
    // index 1 would bring the old index 2 to 1 and the loop would step over it.
    for (int i = GetCount() - 1; i >= 0; --i)
        if (GetAccount(i) && GetAccount(i)->m_strGroupKey == groupKey)
            DeleteAt(i);
}

// Changes only the link to the user group. The secret store key is built from server group and
// user id, so stored passwords stay reachable.
void CTradeUserAccountManager::RenameGroup(const std::string& oldKey, const std::string& newKey)
{
    for (int i = 0; i < GetCount(); ++i)
        if (GetAccount(i) && GetAccount(i)->m_strGroupKey == oldKey)
            GetAccount(i)->m_strGroupKey = newKey;
}

// ---- user groups

void CTradeUserAccountGroup::Serialize(CArchive& ar)
{
    CQVArchiveObj::Serialize(ar);
    if (ar.IsStoring()) {
        ar << m_strName << m_strPasswordHash;
        return;
    }
    bool imported = false;
    std::string storedName;
    m_strName = ReadPlainText(ar, &storedName, imported);
    std::string password = ar.ReadString();
    if (IsWindowsCipherText(password)) {
        // A Windows group password: deciphered once, then kept only as a hash.
        password = DecipherWindowsText(password, storedName);
        // A password that deciphers to nothing leaves the hash empty, and LoadFile then drops the
        // group because HasPassword is false.
        m_strPasswordHash = password.empty() ? std::string() : HashTradeGroupPassword(password);
        imported = true;
    } else {
        // Text not in the Windows form is taken as the finished hash; hashing it again would make
        // every later password check fail.
        m_strPasswordHash = password;
    }
    // The modified flag is how the import reaches the manager: LoadFile looks at it after reading.
    if (imported)
        SetModified();
}

// Accounts hold the group's name as their key, so a change made here alone leaves them pointing to
// the old name; RenameUserGroup updates both.
void CTradeUserAccountGroup::SetName(const std::string& plain)
{
    if (!plain.empty())
        m_strName = plain;
}

void CTradeUserAccountGroup::SetPassword(const std::string& plain)
{
    m_strPasswordHash = m_strName.empty() || plain.empty() ? std::string() : HashTradeGroupPassword(plain);
}

bool CTradeUserAccountGroup::CheckPassword(const std::string& plain) const
{
    return CheckTradeGroupPassword(m_strPasswordHash, plain);
}

void CTradeUserAccountGroupManager::Serialize(CArchive& ar)
{
    CQVObjGroup::Serialize(ar);
    if (ar.IsStoring()) {
        SerializeFileHeader(ar, false);
        SerializeChildren(ar, [] { return nullptr; });
        return;
    }
    DeleteAll();
    SerializeFileHeader(ar, false);
    SerializeChildren(ar, [] { return new CTradeUserAccountGroup; });
}

CTradeUserAccountGroup* CTradeUserAccountGroupManager::FindGroup(const std::string& name) const
{
    if (name.empty())
        return nullptr;
    for (int i = 0; i < GetCount(); ++i)
        if (GetGroup(i) && GetGroup(i)->GetName() == name)
            return GetGroup(i);
    return nullptr;
}

// ---- login options

void CTradeLoginOption::Serialize(CArchive& ar)
{
    CQVArchiveObj::Serialize(ar);
    if (ar.IsStoring()) {
        // Without "保存帐户" neither the user id nor the password is kept.
        const std::string userId = m_bSaveAccount ? m_strUserId : std::string();
        // Five flags, then three strings, in the same order as the reads below. The id is blanked
        // only in the file; the one in memory stays for the running session.
        ar << m_bMultiAccount << m_bSavePassword << m_bSaveAccount << m_bProtectAccount << m_bAutoConnect;
        ar << userId << std::string() << m_strLastServerGroup;
        return;
    }
    ar >> m_bMultiAccount >> m_bSavePassword >> m_bSaveAccount >> m_bProtectAccount >> m_bAutoConnect;
    bool imported = false;
    std::string storedId;
    m_strUserId = ReadPlainText(ar, &storedId, imported);
    m_strPassword = ReadWindowsPassword(ar, storedId, imported);
    m_strLastServerGroup = ar.ReadString();
    if (imported)
        SetModified();
}

void CTradeLoginOption::Reset()
{
    m_bMultiAccount = m_bSavePassword = m_bSaveAccount = m_bProtectAccount = m_bAutoConnect = 0;
    m_strUserId.clear();
    m_strPassword.clear();
    m_strLastServerGroup.clear();
}

void CTradeLoginOption::SetUserId(const std::string& plain)
{
    if (!plain.empty())
        m_strUserId = plain;
}

void CTradeLoginOption::SetPassword(const std::string& plain)
{
    // Clearing the save flag too means GivePasswords will not hand out a login password until the
    // option is switched on again.
    if (m_strUserId.empty()) {
        m_strPassword.clear();
        m_bSavePassword = 0;
        return;
    }
    m_strPassword = plain;
}

// ---- the user manager

CTradeUserManager::CTradeUserManager()
{
    m_wKindId = QVKIND_CTPUSERMANAGER;
}

// The separator keeps the parts from running together: without it group "X1" with id "23" and
// group "X12" with id "3" would both end in "X123". The user group is not part of the key, so the
// same id on the same server group shares one stored password across user groups.
std::string CTradeUserManager::AccountSecretKey(const std::string& serverGroup, const std::string& userId)
{
    return "account\x1f" + serverGroup + "\x1f" + userId;
}

std::string CTradeUserManager::LoginSecretKey(const std::string& userId)
{
    return "login\x1f" + userId;
}

void CTradeUserManager::Serialize(CArchive& ar)
{
    CQVObjGroup::Serialize(ar);
    if (ar.IsStoring()) {
        SerializeFileHeader(ar, false);
        m_loginOption.Serialize(ar);
        m_groups.Serialize(ar);
        m_accounts.Serialize(ar);
        return;
    }
    // A refused header leaves the members untouched; LoadFile has cleared them beforehand, so the
    // manager is then empty.
    if (!SerializeFileHeader(ar, true))
        return; // another kind of file: nothing to take
    m_loginOption.Serialize(ar);
    m_groups.Serialize(ar);
    m_accounts.Serialize(ar);
}

// The secret store pointer and the merge flag are left alone; LoadFile sets the merge flag itself
// once it knows how the read went.
void CTradeUserManager::Clear()
{
    m_accounts.DeleteAll();
    m_groups.DeleteAll();
    m_loginOption.Reset();
    m_bImported = false;
}

bool CTradeUserManager::LoadFile(const std::string& path,
                                 const std::function<bool(const std::string&)>& serverGroupExists)
{
    // Asked before reading, since a damaged file is set aside by the loader and could no longer be
    // told from a missing one.
    const bool there = PathEntryExists(path);
    Clear();
    if (!CQVArchiveObj::LoadFile(path)) {
        // Missing, or damaged and set aside (told once by the loader): what a
        // damaged file gave before its damage is not taken.
        Clear();
        // After a damaged file the store may still hold passwords of accounts not in memory, so
        // the next save merges. With no file at all, it replaces.
        m_bMergeSecrets = there;
        return false;
    }
    m_bMergeSecrets = false;
    // Groups are sifted before accounts, because the account check below looks up its group:
    // dropping a group here also drops its accounts.
    for (int i = m_groups.GetCount() - 1; i >= 0; --i) {
        const CTradeUserAccountGroup* g = m_groups.GetGroup(i);
        if (!g || g->GetName().empty() || !g->HasPassword())
            m_groups.DeleteAt(i);
        else if (g->IsModified())
            m_bImported = true;
    }
    for (int i = m_accounts.GetCount() - 1; i >= 0; --i) {
        const CTradeUserAccount* a = m_accounts.GetAccount(i);
        // An account needs a user id, a surviving user group and a known server group. Without a
        // serverGroupExists function every account is dropped, so the brokers must be loaded
        // before this call.
        const bool keep = a && !a->GetUserId().empty() && m_groups.FindGroup(a->m_strGroupKey) &&
                          serverGroupExists && serverGroupExists(a->m_strServerGroup) &&
                          // a Windows account came with its password; ours keep it in the store
                          (!a->m_bImported || !a->GetPassword().empty());
        if (!keep)
            m_accounts.DeleteAt(i);
        else if (a->m_bImported)
            m_bImported = true;
    }
    if (m_loginOption.IsModified())
        m_bImported = true;
    // Fetched only after the sifting, so passwords are looked up just for accounts that stay.
    std::map<std::string, std::string> secrets;
    if (m_pSecrets && m_pSecrets->Load(secrets))
        TakePasswords(secrets);
    if (m_bImported)
        SetModified();
    return true;
}

void CTradeUserManager::TakePasswords(const std::map<std::string, std::string>& secrets)
{
    for (int i = 0; i < m_accounts.GetCount(); ++i) {
        // No null check is needed here because LoadFile has already removed empty entries; call
        // this only after that step.
        CTradeUserAccount* a = m_accounts.GetAccount(i);
        if (!a->GetPassword().empty())
            continue; // a Windows password just read is newer than nothing
        const auto it = secrets.find(AccountSecretKey(a->m_strServerGroup, a->GetUserId()));
        if (it != secrets.end())
            a->SetPassword(it->second);
    }
    if (m_loginOption.GetPassword().empty() && !m_loginOption.GetUserId().empty()) {
        const auto it = secrets.find(LoginSecretKey(m_loginOption.GetUserId()));
        if (it != secrets.end())
            m_loginOption.SetPassword(it->second);
    }
}

std::map<std::string, std::string> CTradeUserManager::GivePasswords() const
{
    std::map<std::string, std::string> secrets;
    for (int i = 0; i < m_accounts.GetCount(); ++i) {
        const CTradeUserAccount* a = m_accounts.GetAccount(i);
        if (a && !a->GetUserId().empty() && !a->GetPassword().empty())
            secrets[AccountSecretKey(a->m_strServerGroup, a->GetUserId())] = a->GetPassword();
    }
    const CTradeLoginOption& o = m_loginOption;
    // Both save options must be on. When they are not, the login key is missing from the map, and
    // a save that replaces the store's content removes the old password.
    if (o.m_bSaveAccount && o.m_bSavePassword && !o.GetUserId().empty() && !o.GetPassword().empty())
        secrets[LoginSecretKey(o.GetUserId())] = o.GetPassword();
    return secrets;
}

int CTradeUserManager::SaveFile(const std::string& path)
{
    // The passwords first: when the secret store cannot take them, the file
    // stays as it was (a Windows file keeps the passwords it holds).
    if (m_pSecrets) {
        // Starts empty to replace the store's content, or from the stored map to merge. With A and
        // B stored and B and C in memory, a merge saves A, B and C, with B from memory; a
        // replacement saves B and C, so passwords of deleted accounts go.
        std::map<std::string, std::string> secrets;
        if (m_bMergeSecrets)
            m_pSecrets->Load(secrets); // a file not read now: its passwords stay
        for (auto& [key, value] : GivePasswords())
            secrets[key] = value;
        if (!m_pSecrets->Save(secrets))
            return 0;
    }
    if (!CQVArchiveObj::SaveFile(path))
        return 0;
    ::chmod(path.c_str(), 0600);
    // The login option object is reused by the next load, which takes a set flag as a sign of
    // Windows texts; left set, it would report an import that did not happen.
    m_loginOption.SetModified(false);
    for (int i = 0; i < m_groups.GetCount(); ++i)
        m_groups.GetGroup(i)->SetModified(false);
    // File and store now match, so later saves may replace the store's content. On the failure
    // returns above the flag keeps its value and a retry works the same way.
    m_bMergeSecrets = false;
    m_bImported = false;
    return 1;
}

// The pointers still belong to m_accounts; do not keep them past a deletion or a reload.
std::vector<CTradeUserAccount*> CTradeUserManager::AccountsOfGroup(const std::string& groupKey) const
{
    std::vector<CTradeUserAccount*> list;
    for (int i = 0; i < m_accounts.GetCount(); ++i)
        if (m_accounts.GetAccount(i) && m_accounts.GetAccount(i)->m_strGroupKey == groupKey)
            list.push_back(m_accounts.GetAccount(i));
    return list;
}

bool CTradeUserManager::RemoveUserGroup(const std::string& groupKey)
{
    CTradeUserAccountGroup* g = m_groups.FindGroup(groupKey);
    if (!g)
        return false;
    // Accounts go before the group: groupKey may refer to the group's own name, which is gone once
    // the group is deleted.
    m_accounts.RemoveByGroup(groupKey);
    m_groups.RemoveAndDelete(g);
    return true;
}

bool CTradeUserManager::RenameUserGroup(const std::string& oldNameRef, const std::string& newName)
{
    // A copy: the caller may pass the group's own name, which SetName changes.
    const std::string oldName = oldNameRef;
    CTradeUserAccountGroup* g = m_groups.FindGroup(oldName);
    // A name held by another group is refused, since the accounts of both would then share one key
    // and could not be told apart. Renaming to the same name passes and changes nothing.
    if (!g || newName.empty() || (newName != oldName && m_groups.FindGroup(newName)))
        return false;
    g->SetName(newName); // the hash does not depend on the name: the password stays
    m_accounts.RenameGroup(oldName, newName);
    return true;
}

void CTradeUserManager::RemoveAccountsOfServerGroup(const std::string& fullName)
{
    for (int i = m_accounts.GetCount() - 1; i >= 0; --i)
        if (m_accounts.GetAccount(i) && m_accounts.GetAccount(i)->m_strServerGroup == fullName)
            m_accounts.DeleteAt(i);
}

// The password in memory moves along with the account, and the next save files it under a key
// built from the new full name.
void CTradeUserManager::MoveAccounts(const std::string& fromFullName, const std::string& toFullName)
{
    for (int i = 0; i < m_accounts.GetCount(); ++i)
        if (m_accounts.GetAccount(i) && m_accounts.GetAccount(i)->m_strServerGroup == fromFullName)
            m_accounts.GetAccount(i)->m_strServerGroup = toFullName;
}
