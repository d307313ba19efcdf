#pragma once
// One market at run time (the Shanghai or Shenzhen exchange, a futures
// exchange, a market the user defined): the definition it was made from plus
// its folders, the map from code to security, its data stores, the compiled
// kind and code-mask tables that decide which kind a new code belongs to and
// whether it is admitted, and the trading-session arithmetic of its day.
//
// Threads: everything here runs on the GUI thread. Workers that read the
// market's securities hold GetLock() shared while they use them; the code map
// changes (CreateSecurity, RemoveSecurity, deletion) take it exclusively, and
// later writers that move or reset data (a new trading day, store growth)
// take it exclusively too. The lock is not recursive. Long workers that take
// it for one item after another take it through LockSharedAfterWriters(), so
// that a writer waits for no more than the items under way (MarketLock.h).

#include "foundation/util/HisData.h"
#include "securities/BackgroundPass.h"
#include "foundation/util/TradingSessions.h"
#include "securities/MarketLock.h"
#include "securities/MarketObj.h"
#include "securities/SecKindInfo.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

class CBaseDataManager;
class CSecBlock;
class CSecurities;
class CSecuritiesList;
class ICodeInfoStore;
class IExtSeriesSource;
class IRealDataStore;
class ITickStore;

struct SCodeMask {
    std::string mask;
    uint32_t blockId = 0;
};

class CSecMarket : public CMarketObj, public ITradingSessions {
    QV_DECLARE_DYNCREATE(CSecMarket)
public:
    explicit CSecMarket(CSecuritiesList* owner = nullptr);
    ~CSecMarket() override;

    CSecuritiesList* GetOwner() const { return m_pOwner; }
    void SetOwner(CSecuritiesList* owner) { m_pOwner = owner; }

    // ---- life
    // Creates the folders under the owner's data folder and the data stores
    // through the owner's factory. False when the market folder cannot be made
    // or a store fails to open. A kind the factory has no store for is left
    // without one; without a factory no stores are made (tools and tests work
    // with securities in memory only).
    bool Init();
    // Kind 1 day, 2 5-minute, 3 1-minute, 10 extended data; null otherwise.
    CBaseDataManager* GetDataManager(uint16_t dataKind) const;
    ICodeInfoStore* GetCodeInfoStore() const;
    IRealDataStore* GetRealDataStore() const;
    ITickStore* GetTickStore() const { return m_pTickStore; }
    IExtSeriesSource* GetExtSeriesSource() const;
    // The code-information store writes what is marked modified.
    void SaveCodeInfo();

    const std::string& GetDataFolder() const { return m_strDataFolder; }
    const std::string& GetF10Folder() const { return m_strF10Folder; }
    const std::string& GetInfoMineFolder() const { return m_strMineFolder; }
    const std::string& GetHisTickFolder() const { return m_strHisTickFolder; }

    // ---- tables (built from the definition when the market is made)
    void BuildKindTable();
    void BuildBlockedList();
    const std::vector<SSecKindInfo>& GetKindInfos() const { return m_arrKindInfos; }
    const std::vector<SCodeMask>& GetMaskList() const { return m_arrMasks; }
    const std::vector<std::string>& GetBlockedMasks() const { return m_arrBlockedMasks; }
    const SSecKindInfo* FindKindInfo(uint32_t blockId) const;
    const SSecKindInfo* MatchKindByCode(const std::string& code) const;
    bool IsBlockedCode(const std::string& code);
    // The market's kind blocks of the block tree (filled by the block tree).
    std::vector<CSecBlock*>& KindBlocks() { return m_arrKindBlocks; }

    // ---- securities
    CSecurities* FindSecurity(const std::string& code) const;
    // The kind a new security of this code would have (the code with or
    // without the market's own prefix); null when the market refuses the
    // code: blocked, not in the admitted form (IsSafeSecurityCode) or taken
    // by no kind. Whoever counts new codes before adding them asks this, so
    // the count and CreateSecurity cannot judge a code differently.
    const SSecKindInfo* AdmittedKindOf(const std::string& code);
    // Null for a code AdmittedKindOf refuses.
    CSecurities* CreateSecurity(const std::string& code, const std::string& name);
    // CreateSecurity, then the pinyin (given, or made from the name), the
    // code information marked modified and the kind block of the block tree.
    CSecurities* AddSecurity(const std::string& code, const std::string& name, const std::string* pinyin = nullptr);
    // Takes the security out of the code map, its kind block and the system
    // blocks; the object itself stays in the master list.
    bool RemoveSecurity(CSecurities* security);
    CSecurities* GetIndexSecurity() const;
    int GetSecurityCount() const { return static_cast<int>(m_mapCodes.size()); }
    // Every security by code, ordered by byte comparison of the codes.
    const std::map<std::string, CSecurities*>& GetCodeMap() const { return m_mapCodes; }
    // Changes whenever a security enters or leaves the code map; no two
    // markets ever have the same one. Who keeps security pointers found in
    // the map may keep them while it stays the same.
    uint64_t GetCodeMapRevision() const { return m_nCodeMapRevision; }
    // The code map's securities in its order, as a list: the passes of a new
    // day over every security walk it without chasing the map's nodes, cold
    // after a day of quotes. Made again on the first call after the map
    // changed, so writers only: the GUI thread, which alone changes the map.
    const std::vector<CSecurities*>& GetSecuritiesInCodeOrder();

    // ---- the day
    uint32_t GetTradingDate() const { return m_tTradingDate; }
    void SetTradingDate(uint32_t t) { m_tTradingDate = t; }
    uint32_t Get5DayBaseTime() const { return m_t5DayBase; }
    void Set5DayBaseTime(uint32_t t) { m_t5DayBase = t; }
    std::vector<CSecurities*>& GetLastUpdateList() { return m_arrLastUpdate; }
    const std::vector<CSecurities*>& GetLastUpdateList() const { return m_arrLastUpdate; }
    // Trading date and started flag 0, every security's realtime record reset,
    // then a new day of the realtime store (its result; 1 without a store).
    // Unless all is cleared, the previous close and the 5-day average volume
    // and its date are kept in the new day's records. Holds the lock. The
    // store's old day is let go at once (EndQuoteBatch).
    int ResetRealData(bool clearAll);
    // The 5-day average volume of every security (Shanghai and Shenzhen
    // only; 0 for other markets) from its newest six day bars, for 08:00 of
    // the day of date (of the trading date when 0), which becomes the
    // five-day base time; a security that has traded already gets its volume
    // ratio from the new average. progress, when given, hears each position
    // (from 1) and stops the walk by returning false. The securities
    // handled. May run on a worker: it takes the lock for each security.
    int Update5DayAvgVolumes(uint32_t date, const std::function<bool(int position)>& progress = {});
    // The same pass on a worker thread, shown in the program's progress
    // window ("初始化数据", "[%s] 正在初始化数据...") with its cancel button:
    // the GUI thread goes on at once. False (no pass, no window) for a
    // market other than Shanghai and Shenzhen. A pass still running stops first.
    bool Start5DayAvgVolumePass(uint32_t date);
    // Waits for the pass to end; the securities it handled (0 without one).
    int Wait5DayAvgVolumePass() { return m_5DayPass.Wait(); }
    // The realtime dispatcher's step for the latest quote time of a batch of
    // this market: a time of another day than the trading date starts a new
    // trading day (a pass still running stopped, the market cleared unless it
    // had no trading date yet, the sessions rebuilt, and the 5-day averages
    // computed on a worker when the base time lies on an earlier day and the
    // setting asks for them); the time becomes the trading date. The store
    // may keep the old day's file open until the batch ends (EndQuoteBatch).
    void AdvanceTradingDate(uint32_t quoteTime);
    // The dispatcher's step once a batch of this market's quotes is applied
    // and handed on: what the batch's change of day left for later (the old
    // day's file closed) may start now, off the dispatcher's thread.
    void EndQuoteBatch();
    // Gives the security its realtime record of the day (an entry of the
    // realtime store) before its first quote of the day is written, with its
    // 5-day average volume when the market computed the day's averages
    // before it had a record. Takes the lock itself: the caller holds none.
    // False when the store has no room for it.
    bool TakeRealRecord(CSecurities& security);

    // ---- clean-up (the maintenance dialog; GUI thread)
    // Both walk the securities in code order through the program's data
    // operation state (CDataThreadCalc): before each one the progress bar
    // steps and the waiting messages are handled, and a cancel stops the walk
    // there; what was done stays done.
    // The stored bars of the kinds in flags (2 day, 4 5-minute, 8 1-minute)
    // removed between from and to (every bar without a valid range); the
    // number of securities whose removal succeeded.
    int TrimAllHisData(uint32_t flags, uint32_t from, uint32_t to);
    // The error pass of the store of a data kind over every security; the
    // number of faulty bars it took out. 0 for a kind without a store.
    int ClearDataOfKind(uint16_t dataKind, uint32_t errorFlags, float priceLimit, uint32_t rangeStart,
                        uint32_t rangeEnd);

    // Files delivered by the data driver: written as received under the F10
    // (".TXT") or info-mine (".dat", ".lst") folder. Only codes in the admitted
    // form are taken; the file is replaced atomically. True when written.
    bool SaveF10Text(const std::string& code, const std::string& bytes);
    bool SaveInfoMineItems(const std::string& code, const std::string& bytes);
    bool SaveInfoMineIndex(const std::string& code, const std::string& bytes);

    // ---- trading sessions and minutes
    // Checks the sessions and computes the total; false (after the message
    // "[%s]开收盘时间错乱!") when a session does not open before it closes.
    bool PrepareSessions();
    // Absolute session times of the trading date (of today when it is 0).
    void BuildSessionTimes();
    uint32_t GetTotalMinutes() const { return m_OpenClose.m_dwTotalMinutes; }
    uint32_t MinuteIndexToTime(uint32_t n) const;
    uint32_t GetMinuteTime(uint32_t n) const;
    uint32_t GetTradeMinutesBefore(uint32_t t) const;
    uint32_t GetElapsedMinutes(uint32_t hhmmss) const;
    uint32_t GetMinuteIndex(uint32_t t, bool atLeastOne) const;
    // Appends an empty bar per trading minute up to limit; the bar count.
    int MakeMinuteTimeline(std::vector<SHisData>& bars, uint32_t limit) const;
    void ClampToSession(uint32_t& t) const;
    bool IsSessionCloseTime(uint32_t t) const;
    void MarkTradingStarted()
    {
        if (!m_bTradingStarted)
            m_bTradingStarted = 1;
    }
    bool IsTradingStarted() const { return m_bTradingStarted != 0; }

    // ITradingSessions: today's absolute sessions for the period helpers.
    STradingSessionTimes GetTradingSessionTimes() const override;

    // The clock the session arithmetic takes "today" from (tests set one).
    void SetClock(std::function<int64_t()> now) { m_fnNow = std::move(now); }
    int64_t Now() const;

    // The market's read-write lock (see the file comment).
    CMarketLock& GetLock() const { return m_lock; }

private:
    // ResetRealData but for the store's old day, which the caller lets go.
    int StartNewRealDay(bool clearAll);
    int Update5DayAvgVolumesAt(uint32_t base, const std::function<bool(int position)>& progress);
    // The codes of the map now, for walks that let other work in between.
    std::vector<std::string> CodesInOrder() const;
    // The clean-up's walk: step for each security still there, under the
    // lock, after the progress bar moved on; the sum of what step gave.
    int WalkForCleanUp(const std::function<int(CSecurities&)>& step);
    bool SaveDriverFile(const std::string& folder, const std::string& code, const char* ext,
                        const std::string& bytes);
    int64_t TodayMidnight() const;

    CSecuritiesList* m_pOwner = nullptr;
    std::string m_strDataFolder;
    std::string m_strF10Folder;
    std::string m_strMineFolder;
    std::string m_strHisTickFolder;
    std::map<std::string, CSecurities*> m_mapCodes;
    uint64_t m_nCodeMapRevision;
    std::vector<CSecurities*> m_arrInCodeOrder; // the map's securities as of m_nInCodeOrderRevision
    uint64_t m_nInCodeOrderRevision = 0;
    uint32_t m_bTradingStarted = 0;
    uint32_t m_tTradingDate = 0;
    uint32_t m_t5DayBase = 0;
    std::vector<CSecurities*> m_arrLastUpdate;
    // Stores in creation order: code information, day, 5-minute, 1-minute,
    // realtime, extended data.
    std::vector<std::unique_ptr<CBaseDataManager>> m_arrManagers;
    IRealDataStore* m_pRealStore = nullptr; // the realtime store of m_arrManagers
    ITickStore* m_pTickStore = nullptr;     // the same store as a tick store
    std::vector<std::string> m_arrBlockedMasks;
    std::map<std::string, std::string> m_mapBlockedCache;
    std::vector<SCodeMask> m_arrMasks;
    std::vector<SSecKindInfo> m_arrKindInfos;
    std::vector<CSecBlock*> m_arrKindBlocks;
    std::function<int64_t()> m_fnNow;
    mutable CMarketLock m_lock;
    // Last: stopped before anything it reads goes.
    CBackgroundPass m_5DayPass;
};
