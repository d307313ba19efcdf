#pragma once
// What a market needs of its data stores. The stores themselves (code
// information, history files, realtime file, extended data) are built by the
// market-data layer, which derives them from CBaseDataManager, implements the
// store interfaces below that apply to its kind, and registers a factory with
// the master list at start-up.

#include "securities/EstData.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CSecMarket;
class CSecurities;
class SHisDataList;

// One store of a market, bound to one data kind.
class CBaseDataManager {
public:
    virtual ~CBaseDataManager() = default;

    void Init(uint16_t dataKind, CSecMarket* market)
    {
        m_wDataKind = dataKind;
        m_pMarket = market;
    }
    // Opens or creates the store's file; false when that failed (the store
    // tells the user itself).
    virtual bool Open() = 0;

    uint16_t GetDataKind() const { return m_wDataKind; }
    CSecMarket* GetMarket() const { return m_pMarket; }

    // The error pass of the clean-up over one security's stored bars of this
    // store: the bars failing a test of errorFlags are taken out of the store
    // (see the history files' store for the tests). The number taken out; a
    // store without bars has none.
    virtual int CleanErrorBars(uint32_t errorFlags, float priceLimit, uint32_t rangeStart, uint32_t rangeEnd,
                               CSecurities& security)
    {
        return 0;
    }

protected:
    uint16_t m_wDataKind = 0;
    CSecMarket* m_pMarket = nullptr;
};

// The code-information store (Codeinfo.Dat): creates the market's securities
// on load and writes what is marked modified on save.
class ICodeInfoStore {
public:
    virtual ~ICodeInfoStore() = default;
    virtual int LoadAll() = 0;
    virtual int SaveAll() = 0;
};

// The realtime store (report.dat) with the day's quotes and ticks. A
// security has an entry there only once it has a realtime record of the day:
// readers attach to entries that exist, the writers of today's quotes take
// new ones. Only AttachSecurity may be called by readers (several at once:
// the store serialises it); everything else runs on the GUI thread under the
// market's lock held exclusively.
class IRealDataStore {
public:
    virtual ~IRealDataStore() = default;
    // Attaches every security the store holds an entry for and lists its ticks.
    virtual int LoadAll() = 0;
    // Points the security's realtime record at its entry; false when it has
    // none (no entry is added).
    virtual bool AttachSecurity(CSecurities& security) = 0;
    // Points the security's realtime record at its entry, adding the entry
    // when it has none: for the writers of its quote of the day. False when
    // the store has no room for another entry.
    virtual bool TakeEntry(CSecurities& security) { return AttachSecurity(security); }
    // Asks for the memory TakeEntry(security) will read first, so that a
    // batch taking thousands of entries is not kept waiting for each in
    // turn. Changes nothing.
    virtual void AskForEntry(const CSecurities&) const {}
    // Asks for the place of a first tick of the day that comes after those
    // of `before` other securities, each taking its first too (a day's first
    // batch). Changes nothing; the quotes' writer only.
    virtual void AskForFirstTick(uint32_t /*before*/) const {}
    // Drops the security's stored ticks.
    virtual void ClearTicks(CSecurities& security) = 0;
    // Starts a new trading day: a fresh file in which only the carried
    // securities (the ones whose values the caller carries into the new day,
    // in the market's code order) hold entries, taken in their order. The
    // caller holds the market's lock exclusively.
    virtual int ResetDay(const std::vector<CSecurities*>& carried) = 0;
    // True when ResetDay detaches every record of the day before whatever
    // comes of it, so that no one reads those records again: the market
    // then neither clears them nor drops their stored ticks first.
    virtual bool DetachesRecordsAtNewDay() const { return false; }
    // Told the time of every batch of quotes of the trading day, once the
    // market's date is that of the batch, so that work for the change of
    // day can start in the day's last minutes.
    virtual void NoteDayTime(uint32_t /*quoteTime*/) {}
    // Told once a batch of quotes is done, and after a new day started
    // outside quotes: what ResetDay left to do later, off the writer's
    // path (an old day's file to close), may start now.
    virtual void QuoteBatchDone() {}
};

// The extended-data store (Extdata.dat).
class IExtSeriesSource {
public:
    virtual ~IExtSeriesSource() = default;
    // Fills the security's 19 extended series aligned to the day list.
    virtual int LoadExtSeries(CSecurities& security, const SHisDataList& dayList) = 0;
};

// Makes the store of a data kind (6, 1, 2, 3, 4, 10) for a market; null when
// the kind has no store. The market calls Init and Open.
class IDataManagerFactory {
public:
    virtual ~IDataManagerFactory() = default;
    virtual std::unique_ptr<CBaseDataManager> CreateDataManager(uint16_t dataKind, CSecMarket& market) = 0;
    // The extended-data value store at path, opened or made; null when it
    // cannot be (or the factory keeps no such store).
    virtual std::unique_ptr<IEstDataStore> OpenEstDataStore(const std::string& path) { return nullptr; }
};
