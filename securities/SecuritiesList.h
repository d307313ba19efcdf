#pragma once
// The one master list of the running program: owns every security of every
// market, keeps the markets in the order of their definitions and resolves
// full codes ("SH600000"), names and pinyin initials.
//
// Securities are held in a std::list: an element never moves while it lives,
// so the markets' code maps, the blocks and the windows hold plain pointers.
// The list's own operations run on the GUI thread; adding and deleting take
// the security's market lock exclusively (CSecMarket::GetLock). A worker walks
// a market's code map under that lock held shared, not this list.

#include "securities/EstData.h"
#include "securities/SecMarket.h"
#include "securities/Securities.h"

#include <cstddef>
#include <cstdint>
#include <list>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

class CMarketObj;
class IDataManagerFactory;
class ISecurityBlockHooks;
class IWorkspaceHooks;

class CSecuritiesList {
public:
    CSecuritiesList();
    virtual ~CSecuritiesList();
    CSecuritiesList(const CSecuritiesList&) = delete;
    CSecuritiesList& operator=(const CSecuritiesList&) = delete;

    // The program's list, set by the application at start-up.
    static CSecuritiesList* GetGlobal();
    static void SetGlobal(CSecuritiesList* list);

    // ---- set-up (before Init)
    // The folder that holds one folder per market; default the data root + "Data/".
    void SetDataFolder(const std::string& folder);
    const std::string& GetDataFolder() const { return m_strDataFolder; }
    void SetDataManagerFactory(IDataManagerFactory* factory) { m_pFactory = factory; }
    IDataManagerFactory* GetDataManagerFactory() const { return m_pFactory; }
    void SetBlockHooks(ISecurityBlockHooks* hooks) { m_pBlocks = hooks; }
    ISecurityBlockHooks* GetBlockHooks() const { return m_pBlocks; }
    void SetWorkspaceHooks(IWorkspaceHooks* hooks) { m_pWorkspace = hooks; }
    IWorkspaceHooks* GetWorkspaceHooks() const { return m_pWorkspace; }

    // The start-up load: one market per definition (AddMarket), then per
    // market its sessions, folders and stores, the code information (which
    // creates the securities) and the realtime file. False after telling the
    // user when a market's sessions are disordered ("[%s]开收盘时间错乱!") or
    // it cannot be initialised ("%s[数据初始化出错！]"); the application then
    // ends before the main window is shown.
    bool Init(const std::vector<const CMarketObj*>& definitions);
    // A running market made from a definition; null when its code is empty or
    // already used.
    CSecMarket* AddMarket(const CMarketObj& definition);

    int GetMarketCount() const { return static_cast<int>(m_arrMarkets.size()); }
    CSecMarket* GetMarketAt(int i) const;
    // The first market whose code (or, byName, name) equals the text exactly.
    CSecMarket* FindMarket(const std::string& text, bool byName = false) const;

    // ---- lookups
    CSecurities* FindSecurity(const std::string& fullCode) const;
    // A full code, or a bare code tried in each market in order.
    CSecurities* FindSecurityAnyMarket(const std::string& code) const;
    // The first security, in creation order, of exactly that name.
    CSecurities* FindSecurityByName(const std::string& name) const;
    // The securities whose pinyin initials start with the text (ASCII letters
    // compared without case), ordered by pinyin, then creation; at most
    // maxCount when it is not 0. Returns the number found.
    size_t FindSecuritiesByPinyin(const std::string& prefix, std::vector<CSecurities*>& out,
                                  size_t maxCount = 0) const;
    // The first security (in creation order) whose pinyin equals the text
    // without case; null when none.
    CSecurities* FindSecurityByPinyin(const std::string& pinyin) const;

    // ---- changes
    // Null unless the full code has at least 3 characters, the name is not
    // empty and the market exists; then the market's AddSecurity.
    CSecurities* AddSecurity(const std::string& fullCode, const std::string& name);
    // Closes the windows showing it, takes it out of its market and every
    // block, and destroys it. False when it is not in the list.
    bool DeleteSecurity(CSecurities* security);

    CSecurities* GetFirstSecurity();
    size_t GetSecurityCount() const { return m_lstSecurities.size(); }
    // Every security in creation order.
    const std::list<CSecurities>& GetSecurities() const { return m_lstSecurities; }
    std::list<CSecurities>& GetSecurities() { return m_lstSecurities; }

    bool IsAnyMarketTrading() const;

    // The driver's and the file import's finance block (first word 511) and
    // ex-rights block (first word 510). The length bounds every read: a block
    // that ends inside an entry stops there. Through the global list when
    // list is null.
    static uint32_t ImportFinanceBlock(const void* block, size_t length, CSecuritiesList* list = nullptr);
    static uint32_t ImportExRightsBlock(const void* block, size_t length, CSecuritiesList* list = nullptr);

    // ---- estdata.dat, the statistic items' series (data folder)
    // Opens the file or makes it anew (header, 500 empty entries); a file of
    // another kind or a damaged one is set aside, not truncated. Made through
    // the data-manager factory; without one, or when the file can be neither
    // opened nor made, every estdata operation gives 0. Init calls it last.
    bool OpenEstData();
    bool IsEstDataOpen() const { return m_pEstData != nullptr; }
    // Item numbers count from the base number of the extended-data
    // definitions (their per-security item count, 19 until they say).
    void SetEstDataBaseNumber(int base) { m_nEstDataBase = base; }
    // Mode kEstWriteCheck writes nothing. Without records: the stored count
    // of the item's entry. With records (n may be 0, which empties the
    // entry): at most the last 51,200 are kept, written in place of what
    // was stored; the records written. 0 for an item outside the 500
    // entries or without the file.
    static constexpr int kEstWriteCheck = 3;
    uint32_t WriteEstData(const SExtValue* records, uint32_t n, int itemNumber, int mode);
    // The item's records into out; their number (0 when out is null).
    uint32_t ReadEstData(std::vector<SExtValue>* out, int itemNumber);

    // Saves what the markets hold and deletes them, and closes estdata.dat;
    // the destructor calls it unless it ran.
    void Clear();

    // ---- for the markets
    // Stores a fresh security at the end of the list; its address never changes.
    CSecurities* StoreNewSecurity(CSecMarket* market, const std::string& code, const std::string& name);
    // A name or pinyin changed: the pinyin index is rebuilt on the next lookup.
    void InvalidateNameIndex();

private:
    struct SPinyinEntry {
        std::string key; // upper-case pinyin
        CSecurities* security;
    };
    void RebuildPinyinIndexLocked() const;

    std::list<CSecurities> m_lstSecurities;
    std::vector<std::unique_ptr<CSecMarket>> m_arrMarkets;
    std::string m_strDataFolder;
    IDataManagerFactory* m_pFactory = nullptr;
    ISecurityBlockHooks* m_pBlocks = nullptr;
    IWorkspaceHooks* m_pWorkspace = nullptr;
    uint32_t m_bCleared = 0;
    uint32_t m_tStartTime = 0;
    std::unique_ptr<IEstDataStore> m_pEstData;
    int m_nEstDataBase = 19;

    mutable std::mutex m_indexMutex;
    mutable std::vector<SPinyinEntry> m_arrPinyinIndex;
    mutable bool m_bPinyinIndexValid = false;
};
