#pragma once
// The in-memory market most tests start from: a master list with the default
// markets, their sessions built for a trading date, opened over in-memory
// realtime stores when asked (then every security gets a realtime record);
// securities added by code or generated N at a time with day bars and ticks;
// and a bar store in memory that the history readers use while the market
// lives.
//
//     marketgen::CTestMarket market({.tradingDate = kDay, .securities = 50, .dayBars = 250, .ticks = 100});
//     CSecurities* s = market.Add("SH600000", "浦发银行");

#include "foundation/util/HisData.h"
#include "securities/HisDataAccess.h"
#include "securities/SecuritiesList.h"
#include "securities/TickData.h"
#include "tests/support/marketgen/MarketGen.h"

#include <atomic>
#include <cstdint>
#include <deque>
#include <map>
#include <string>
#include <utility>
#include <vector>

class CSecMarket;
class CSecurities;

namespace marketgen {

// Stored bars in memory, by data kind (1 day, 2 5-minute, 3 1-minute): a
// security's own bars, else the kind's bars shared by every security. Reads
// may come from several threads at once; set the bars before they start.
class CMemoryBarStore : public IHisBarStore {
public:
    bool ReadAllRecords(CSecurities& security, uint16_t dataKind, std::vector<SHisData>& out) override;
    // Keeps the bars as the security's own (false, and nothing kept, while failing).
    bool RewriteAll(CSecurities& security, uint16_t dataKind, const std::vector<SHisData>& bars) override;
    // The kept bars themselves, as a file read in place gives them (a read too).
    bool VisitStoredRecords(CSecurities& security, uint16_t dataKind, const StoredBarsVisit& visit) override;

    // The bars every security without bars of its own reads.
    void SetBars(uint16_t dataKind, std::vector<SHisData> bars) { m_shared[dataKind] = std::move(bars); }
    void SetBars(const CSecurities& security, uint16_t dataKind, std::vector<SHisData> bars)
    {
        m_own[{&security, dataKind}] = std::move(bars);
    }
    // The kind's shared bars, to change in place.
    std::vector<SHisData>& SharedBars(uint16_t dataKind) { return m_shared[dataKind]; }
    // What a read of the security would give.
    const std::vector<SHisData>& BarsOf(const CSecurities& security, uint16_t dataKind) const;

    // Reads and rewrites fail while set.
    std::atomic<bool> fail{false};
    std::atomic<int> reads{0};

private:
    std::map<uint16_t, std::vector<SHisData>> m_shared;
    std::map<std::pair<const CSecurities*, uint16_t>, std::vector<SHisData>> m_own;
};

struct STestMarketOptions {
    // China midnight of the trading date: the markets' session times are built
    // for it and the generated ticks fall on it (0: no trading date, today's
    // session times, ticks on 2024-06-03).
    uint32_t tradingDate = 0;
    std::string dataFolder{};             // the list's data folder; empty: none
    bool open = false;                    // the markets opened over in-memory realtime stores
                                          // (they make their folders in dataFolder)
    bool installBarStore = false;         // the history readers read this market's bar store while it lives
    uint64_t seed = 1;
    int securities = 0;                   // generated securities (MakeSecurityCodes)
    int dayBars = 0;                      // generated day bars of each generated security (with the bar store)
    int ticks = 0;                        // generated ticks of the trading day of each generated security
};

class CTestMarket {
public:
    explicit CTestMarket(const STestMarketOptions& options = {});
    ~CTestMarket();
    CTestMarket(const CTestMarket&) = delete;
    CTestMarket& operator=(const CTestMarket&) = delete;

    // True when every market opened (always true when not asked to open).
    bool Opened() const { return m_opened; }

    // The security added to its market; null when the market refuses the code.
    CSecurities* Add(const std::string& fullCode, const std::string& name);
    // The generated securities, in the order made.
    const std::vector<CSecurities*>& Generated() const { return m_generated; }
    // The in-memory realtime store of an opened market, or null.
    CMemoryRealDataStore* RealStoreOf(const std::string& marketCode) const;

    // The security's ticks, kept here (they never move) and pointed to from it.
    void SetTicks(CSecurities& security, std::vector<STickData> ticks);

private:
    std::deque<std::vector<STickData>> m_ticks; // before the list, which points into it

public:
    // Declared before the list, which uses them: they outlive it.
    CMemoryStoreFactory stores;
    CMemoryBarStore bars;
    CSecuritiesList list;

private:
    bool m_opened = true;
    bool m_barStoreInstalled = false;
    std::vector<CSecurities*> m_generated;
};

} // namespace marketgen
