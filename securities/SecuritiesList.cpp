/*
 * Owns the markets, all securities and the store of external data records, and finds securities by
 * code, name or pinyin. Init adds the markets, then prepares and loads each one in turn. Code
 * lookups split off the two-character market code and pass the rest to that market, while pinyin
 * lookups use a sorted index. Adding, renaming or deleting a security only marks that index stale,
 * and the next pinyin lookup rebuilds it under the index mutex. Deletion has to detach windows,
 * market and blocks before the object is destroyed.
 */
#include "securities/SecuritiesList.h"

#include "foundation/util/FolderUtil.h"
#include "platform/core/ChinaTime.h"
#include "platform/core/DataRoot.h"
#include "platform/core/MessageBox.h"
#include "platform/text/Format.h"
#include "platform/text/StringUtil.h"
#include "resources/StringTable.h"
#include "securities/DataManagerBase.h"
#include "securities/SecuritiesHooks.h"

#include <algorithm>

namespace {

constexpr unsigned IDS_MARKET_INIT_FAILED = 62826; // "%s[数据初始化出错！]"

CSecuritiesList* g_pSecuritiesList = nullptr;

} // namespace

CSecuritiesList* CSecuritiesList::GetGlobal()
{
    return g_pSecuritiesList;
}

void CSecuritiesList::SetGlobal(CSecuritiesList* list)
{
    g_pSecuritiesList = list;
}

CSecuritiesList::CSecuritiesList() : m_tStartTime(static_cast<uint32_t>(CurrentTimeSeconds()))
{
    m_strDataFolder = GetDataRoot();
    // A root of /opt/app becomes /opt/app/Data/, while an empty root gives the relative folder
    // Data/. Later code appends file names directly, so the trailing slash matters.
    if (!m_strDataFolder.empty() && m_strDataFolder.back() != '/')
        m_strDataFolder += '/';
    m_strDataFolder += "Data/";
}

CSecuritiesList::~CSecuritiesList()
{
    if (!m_bCleared)
        Clear();
    // The global pointer does not own the list; it is reset only if it still points here, so
    // another list registered meanwhile stays in place.
    if (g_pSecuritiesList == this)
        g_pSecuritiesList = nullptr;
}

// Does not touch an external data store that is already open; the new folder takes effect there at
// the next OpenEstData.
void CSecuritiesList::SetDataFolder(const std::string& folder)
{
    m_strDataFolder = folder;
    if (!m_strDataFolder.empty() && m_strDataFolder.back() != '/')
        m_strDataFolder += '/';
}

// ---- markets ----------------------------------------------------------------

bool CSecuritiesList::Init(const std::vector<const CMarketObj*>& definitions)
{
    // Null definitions are skipped, and AddMarket's null result for an empty or repeated code is
    // ignored, so neither makes Init fail.
    for (const CMarketObj* def : definitions)
        if (def)
            AddMarket(*def);

    for (auto& market : m_arrMarkets) {
        // The first failure ends Init: markets handled before it stay loaded and later ones stay
        // unprepared. Only a failing market Init shows a message.
        if (!market->PrepareSessions())
            return false;
        if (!market->Init()) {
            QVMessageBox(Format(LoadResString(IDS_MARKET_INIT_FAILED).c_str(), market->m_strName.c_str()),
                         MB_OK | MB_ICONERROR);
            return false;
        }
        if (ICodeInfoStore* info = market->GetCodeInfoStore())
            info->LoadAll();
        if (IRealDataStore* real = market->GetRealDataStore())
            real->LoadAll();
    }
    // The result is ignored on purpose of flow: without this store Init still succeeds, and
    // ReadEstData and WriteEstData return 0.
    OpenEstData();
    return true;
}

bool CSecuritiesList::OpenEstData()
{
    // The old store is released before the same file may be opened again, and a failure below
    // leaves no store at all.
    m_pEstData.reset();
    if (!m_pFactory)
        return false;
    std::string folder = m_strDataFolder;
    if (!folder.empty() && folder.back() != '/')
        folder += '/';
    if (!folder.empty() && !CreateFolderOfPath(folder))
        return false;
    m_pEstData = m_pFactory->OpenEstDataStore(folder + "estdata.dat");
    return m_pEstData != nullptr;
}

uint32_t CSecuritiesList::WriteEstData(const SExtValue* records, uint32_t n, int itemNumber, int mode)
{
    // Item numbers start at m_nEstDataBase; with a base of 100, item 103 is entry 3. Numbers below
    // the base turn negative and are refused.
    const int entry = itemNumber - m_nEstDataBase;
    if (entry < 0 || entry >= kEstDataEntries || !m_pEstData)
        return 0;
    // Null records make this a query for the stored count, whatever the mode.
    if (!records)
        return m_pEstData->Count(entry);
    // When there are too many records the last ones are kept: with five over the capacity, the
    // first five are skipped.
    if (n > kEstDataEntryCapacity) {
        records += n - kEstDataEntryCapacity;
        n = kEstDataEntryCapacity;
    }
    // This mode stops before anything is written and returns 0.
    if (mode == kEstWriteCheck)
        return 0;
    return m_pEstData->Write(entry, records, n);
}

uint32_t CSecuritiesList::ReadEstData(std::vector<SExtValue>* out, int itemNumber)
{
    const int entry = itemNumber - m_nEstDataBase;
    // On this path out is left as it was, not emptied, so callers must go by the returned count.
    if (entry < 0 || entry >= kEstDataEntries || !m_pEstData || !out)
        return 0;
    return m_pEstData->Read(entry, *out);
}

CSecMarket* CSecuritiesList::AddMarket(const CMarketObj& definition)
{
    // Market codes stay unique, because FindMarket returns the first match and would never reach a
    // second one.
    if (definition.m_strCode.empty() || FindMarket(definition.m_strCode, false))
        return nullptr;
    auto market = std::make_unique<CSecMarket>(this);
    market->CopyFrom(definition);
    market->BuildKindTable();
    market->BuildBlockedList();
    m_arrMarkets.push_back(std::move(market));
    // The vector holds owning pointers, so this address stays valid when later additions make it
    // grow.
    return m_arrMarkets.back().get();
}

CSecMarket* CSecuritiesList::GetMarketAt(int i) const
{
    return (i >= 0 && i < GetMarketCount()) ? m_arrMarkets[i].get() : nullptr;
}

CSecMarket* CSecuritiesList::FindMarket(const std::string& text, bool byName) const
{
    if (text.empty())
        return nullptr;
    for (const auto& m : m_arrMarkets)
        if ((byName ? m->m_strName : m->m_strCode) == text)
            return m.get();
    return nullptr;
}

bool CSecuritiesList::IsAnyMarketTrading() const
{
    for (const auto& m : m_arrMarkets)
        if (m->IsTradingStarted())
            return true;
    return false;
}

// ---- lookups ------------------------------------------------------------------

CSecurities* CSecuritiesList::FindSecurity(const std::string& fullCode) const
{
    if (fullCode.size() < 2)
        return nullptr;
    // SH600000 is looked up as code 600000 in market SH. A text of exactly two characters passes
    // an empty code to the market.
    CSecMarket* market = FindMarket(fullCode.substr(0, 2), false);
    return market ? market->FindSecurity(fullCode.substr(2)) : nullptr;
}

CSecurities* CSecuritiesList::FindSecurityAnyMarket(const std::string& code) const
{
    if (code.empty())
        return nullptr;
    // The text is tried as a full code first, then as a bare code in each market in list order. If
    // several markets hold the same code, the first one added wins.
    if (CSecurities* sec = FindSecurity(code))
        return sec;
    for (const auto& m : m_arrMarkets)
        if (CSecurities* sec = m->FindSecurity(code))
            return sec;
    return nullptr;
}

CSecurities* CSecuritiesList::FindSecurityByName(const std::string& name) const
{
    // A linear scan with an exact, case-sensitive match; of equal names the one stored first is
    // returned.
    for (const CSecurities& sec : m_lstSecurities)
        if (sec.GetName() == name)
            return const_cast<CSecurities*>(&sec);
    return nullptr;
}

void CSecuritiesList::InvalidateNameIndex()
{
    std::lock_guard lock(m_indexMutex);
    m_bPinyinIndexValid = false;
}

// The caller must hold m_indexMutex, since the index and its valid flag are written here without
// locking.
void CSecuritiesList::RebuildPinyinIndexLocked() const
{
    m_arrPinyinIndex.clear();
    m_arrPinyinIndex.reserve(m_lstSecurities.size());
    for (const CSecurities& sec : m_lstSecurities)
        m_arrPinyinIndex.push_back({ToUpperAscii(sec.GetPinyin()), const_cast<CSecurities*>(&sec)});
    // Stable, so securities with equal keys keep their order in the master list and an exact
    // lookup gives the earliest one.
    std::stable_sort(m_arrPinyinIndex.begin(), m_arrPinyinIndex.end(),
                     [](const SPinyinEntry& a, const SPinyinEntry& b) { return a.key < b.key; });
    m_bPinyinIndexValid = true;
}

size_t CSecuritiesList::FindSecuritiesByPinyin(const std::string& prefix, std::vector<CSecurities*>& out,
                                               size_t maxCount) const
{
    out.clear();
    const std::string key = ToUpperAscii(prefix);
    std::lock_guard lock(m_indexMutex);
    if (!m_bPinyinIndexValid)
        RebuildPinyinIndexLocked();
    // In sorted order all keys with the same prefix stand together, starting at the first key not
    // less than it. With PAYH, PFYH and PFZZ, the prefix pf starts at PFYH and yields two. An
    // empty prefix matches every security.
    auto it = std::lower_bound(m_arrPinyinIndex.begin(), m_arrPinyinIndex.end(), key,
                               [](const SPinyinEntry& e, const std::string& k) { return e.key < k; });
    for (; it != m_arrPinyinIndex.end() && it->key.compare(0, key.size(), key) == 0; ++it) {
        out.push_back(it->security);
        // A maxCount of 0 means no limit.
        if (maxCount && out.size() >= maxCount)
            break;
    }
    return out.size();
}

CSecurities* CSecuritiesList::FindSecurityByPinyin(const std::string& pinyin) const
{
    if (pinyin.empty())
        return nullptr;
    const std::string key = ToUpperAscii(pinyin);
    std::lock_guard lock(m_indexMutex);
    if (!m_bPinyinIndexValid)
        RebuildPinyinIndexLocked();
    auto it = std::lower_bound(m_arrPinyinIndex.begin(), m_arrPinyinIndex.end(), key,
                               [](const SPinyinEntry& e, const std::string& k) { return e.key < k; });
    // The search may land on a longer key, so equality is tested: PF does not find PFYH.
    return (it != m_arrPinyinIndex.end() && it->key == key) ? it->security : nullptr;
}

// ---- changes --------------------------------------------------------------------

CSecurities* CSecuritiesList::StoreNewSecurity(CSecMarket* market, const std::string& code, const std::string& name)
{
    m_lstSecurities.emplace_back(market, code, name);
    InvalidateNameIndex();
    // Callers may keep this address, because the master list never moves its elements.
    return &m_lstSecurities.back();
}

CSecurities* CSecuritiesList::AddSecurity(const std::string& fullCode, const std::string& name)
{
    // Two characters for the market and at least one for the code.
    if (fullCode.size() < 3 || name.empty())
        return nullptr;
    CSecMarket* market = FindMarket(fullCode.substr(0, 2), false);
    return market ? market->AddSecurity(fullCode.substr(2), name, nullptr) : nullptr;
}

bool CSecuritiesList::DeleteSecurity(CSecurities* security)
{
    if (!security)
        return false;
    // Compares addresses without reading through the pointer, so one that is not in the list is
    // refused untouched.
    auto it = std::find_if(m_lstSecurities.begin(), m_lstSecurities.end(),
                           [security](const CSecurities& s) { return &s == security; });
    if (it == m_lstSecurities.end())
        return false;
    // Windows close while the security is still intact, since they may read it as they go.
    if (m_pWorkspace)
        m_pWorkspace->CloseChartWindowsOf(*security);
    // Fetched now because the lock is needed at the erase, which destroys the security and its
    // market pointer.
    CSecMarket* market = security->GetMarket();
    if (market)
        market->RemoveSecurity(security);
    // User, self-selected, industry and region blocks drop it too, so no
    // block keeps a pointer to the destroyed security.
    if (m_pBlocks)
        m_pBlocks->ForgetSecurity(*security);
    if (market) {
        // Workers read securities under the shared lock, so the exclusive one makes the erase wait
        // until they are done.
        std::unique_lock lock(market->GetLock());
        m_lstSecurities.erase(it);
    } else {
        m_lstSecurities.erase(it);
    }
    // The index holds plain pointers and would still list the destroyed security.
    InvalidateNameIndex();
    return true;
}

CSecurities* CSecuritiesList::GetFirstSecurity()
{
    return m_lstSecurities.empty() ? nullptr : &m_lstSecurities.front();
}

void CSecuritiesList::Clear()
{
    // Keeps the destructor from clearing a second time.
    m_bCleared = 1;
    // Each market saves its code information before it goes; the securities
    // go with their markets, so none is left pointing at a deleted market.
    m_arrMarkets.clear();
    m_lstSecurities.clear();
    InvalidateNameIndex();
    m_pEstData.reset();
}
