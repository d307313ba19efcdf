#pragma once
// Deterministic test and benchmark data: the default markets, securities with
// realistic codes and Chinese names, day bars as seeded random walks (with
// suspended days and ex-rights days), the minute bars and ticks of a trading
// day, and an in-memory realtime store so securities carry quote records
// without the realtime file. The same seed always gives the same data.

#include "foundation/util/HisData.h"
#include "securities/DataManagerBase.h"
#include "securities/ExRightsData.h"
#include "securities/MarketObj.h"
#include "securities/RealData.h"
#include "securities/TickData.h"

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

class CSecMarket;
class CSecurities;
class CSecuritiesList;

namespace marketgen {

// China midnight of a date, as a time value.
uint32_t ChinaDay(int year, int month, int day);
// A time of a China date: ChinaDay + hh:mm:ss.
uint32_t ChinaTimeOf(int year, int month, int day, int hour, int minute, int second = 0);

// The default SH and SZ markets added to the list, their sessions prepared and
// their session times built for tradingDate (0: no trading date, today's times).
void AddDefaultMarkets(CSecuritiesList& list, uint32_t tradingDate = 0);

struct SGenSecurity {
    std::string fullCode; // "SH600000"
    std::string name;     // two to four Chinese characters
};

// count full codes with names, spread over the default markets' kinds as a
// real exchange is: mostly Shanghai and Shenzhen A shares, then SME and
// ChiNext shares, a few indexes, funds and B shares. Codes are unique.
std::vector<SGenSecurity> MakeSecurityCodes(uint64_t seed, int count);
// Adds MakeSecurityCodes(seed, count) to a list that has the default markets;
// the securities in the order made (codes a market refuses are skipped).
std::vector<CSecurities*> PopulateSecurities(CSecuritiesList& list, uint64_t seed, int count);

struct SDayHistoryOptions {
    uint32_t firstDay = 0;       // China midnight of the first calendar day
    int tradingDays = 250;       // weekdays to walk (suspended days included)
    float startPrice = 10.0f;
    float dailyVolatility = 0.02f;
    float limitPercent = 10.0f;  // daily price limit, 0 = none
    float baseVolume = 1.0e6f;   // shares per day on average
    double suspendChance = 0.01; // per day
    double exRightsChance = 0.004;
    int decimals = 2;
};

struct SDayHistory {
    std::vector<SHisData> bars;          // stamped 08:00 China time of their day
    std::vector<SExRightsData> exRights; // in record order
    std::vector<uint32_t> suspendedDays; // 08:00 stamps of the weekdays without a bar
};

// A random walk of day bars over weekdays; prices stay within the limit of the
// previous close, drop on ex-rights days by the event's terms.
SDayHistory MakeDayHistory(uint64_t seed, const SDayHistoryOptions& options);

// The minute bars of one trading day in the sessions (HHMM pairs), each
// stamped at the end of its period: minutesPerBar 1 gives 240 bars for the
// default sessions, 5 gives 48.
std::vector<SHisData> MakeMinuteBars(uint64_t seed, const std::vector<SSessionHHMM>& sessions, uint32_t dayMidnight,
                                     float openPrice, int minutesPerBar, float dayVolume = 1.0e6f);

// count ticks of one trading day spread over the sessions, in time order, with
// cumulative volume and amount and three levels of bids and asks.
std::vector<STickData> MakeTicks(uint64_t seed, const std::vector<SSessionHHMM>& sessions, uint32_t dayMidnight,
                                 float prevClose, int count);

// A realtime quote: previous close, open, high, low, last, volume, amount and
// five levels, at the given time.
void FillQuote(uint64_t seed, SRealData& record, uint32_t time, float prevClose);

// A realtime store that keeps one record per security in memory (records never
// move) and counts its calls.
class CMemoryRealDataStore : public CBaseDataManager, public IRealDataStore {
public:
    bool Open() override { return true; }
    int LoadAll() override { return ++m_nLoads, 1; }
    bool AttachSecurity(CSecurities& security) override;
    void ClearTicks(CSecurities&) override { ++m_nTickClears; }
    int ResetDay(const std::vector<CSecurities*>&) override { return ++m_nResets, 1; }

    // The record of a security, made when first asked for.
    SRealData& RecordOf(const CSecurities& security);
    // Attaching fails for these securities (no entry in the file).
    void RefuseAttach(const CSecurities& security) { m_refused[&security] = true; }

    int m_nLoads = 0;
    int m_nResets = 0;
    int m_nTickClears = 0;

private:
    std::deque<SRealData> m_records;
    std::map<const CSecurities*, SRealData*> m_index;
    std::map<const CSecurities*, bool> m_refused;
};

// A factory that gives every market an in-memory realtime store (and no other store).
class CMemoryStoreFactory : public IDataManagerFactory {
public:
    std::unique_ptr<CBaseDataManager> CreateDataManager(uint16_t dataKind, CSecMarket& market) override;
    // The store made for a market, or null.
    CMemoryRealDataStore* StoreOf(const CSecMarket& market) const;

private:
    std::map<const CSecMarket*, CMemoryRealDataStore*> m_stores;
};

} // namespace marketgen
