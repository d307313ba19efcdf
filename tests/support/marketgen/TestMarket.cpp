/*
 * Implements an in-memory bar store and a test market that fills a securities list with generated
 * data. The constructor sets up the list, adds the markets, optionally opens them, installs the
 * bar store, and only then creates securities and gives them day bars and ticks. Bars stay in the
 * store and ticks in the market object; the securities hold only pointers to their ticks. The
 * destructor removes the bar store from the global hook if it is still the one installed.
 */
#include "tests/support/marketgen/TestMarket.h"

#include "securities/SecMarket.h"
#include "securities/Securities.h"

namespace marketgen {

bool CMemoryBarStore::ReadAllRecords(CSecurities& security, uint16_t dataKind, std::vector<SHisData>& out)
{
    // Counted before the failure check, so a read that fails still adds to the counter.
    ++reads;
    if (fail)
        return false;
    out = BarsOf(security, dataKind);
    return true;
}

bool CMemoryBarStore::VisitStoredRecords(CSecurities& security, uint16_t dataKind, const StoredBarsVisit& visit)
{
    ++reads;
    if (fail)
        return false;
    visit(CStoredBarsOfList(BarsOf(security, dataKind)));
    return true;
}

bool CMemoryBarStore::RewriteAll(CSecurities& security, uint16_t dataKind, const std::vector<SHisData>& bars)
{
    if (fail)
        return false;
    m_own[{&security, dataKind}] = bars;
    return true;
}

// Own bars win even when they are an empty list; the shared bars are used only if the security has
// no entry. With neither, the static empty vector keeps the returned reference valid.
const std::vector<SHisData>& CMemoryBarStore::BarsOf(const CSecurities& security, uint16_t dataKind) const
{
    static const std::vector<SHisData> none;
    if (auto own = m_own.find({&security, dataKind}); own != m_own.end())
        return own->second;
    auto shared = m_shared.find(dataKind);
    return shared != m_shared.end() ? shared->second : none;
}

CTestMarket::CTestMarket(const STestMarketOptions& options)
{
    if (!options.dataFolder.empty())
        list.SetDataFolder(options.dataFolder);
    if (options.open)
        list.SetDataManagerFactory(&stores);
    AddDefaultMarkets(list, options.tradingDate);
    // A market that fails to open clears the flag, but the loop still opens the rest.
    for (int i = 0; options.open && i < list.GetMarketCount(); ++i)
        if (!list.GetMarketAt(i)->Init())
            m_opened = false;
    if (options.installBarStore || options.dayBars > 0) {
        SetHisBarStore(&bars);
        m_barStoreInstalled = true;
    }
    m_generated = PopulateSecurities(list, options.seed, options.securities);
    const uint32_t day = options.tradingDate ? options.tradingDate : ChinaDay(2024, 6, 3);
    for (size_t i = 0; i < m_generated.size(); ++i) {
        CSecurities& s = *m_generated[i];
        // Gives each security its own repeatable seed: with options.seed 1, the third security (i
        // = 2) gets 1000005.
        const uint64_t seed = options.seed * 1000003 + i;
        float lastClose = 10.0f;
        if (options.dayBars > 0) {
            SDayHistoryOptions history;
            // Two calendar days are allowed per bar, so 250 bars start 500 days before the trading
            // day.
            history.firstDay = day - static_cast<uint32_t>(options.dayBars) * 2 * 86400;
            history.tradingDays = options.dayBars;
            history.exRightsChance = 0;
            std::vector<SHisData> days = MakeDayHistory(seed, history).bars;
            if (!days.empty())
                lastClose = days.back().close;
            bars.SetBars(s, 1, std::move(days));
        }
        if (options.ticks > 0) {
            const CSecMarket* market = s.GetMarket();
            const std::vector<SSessionHHMM> sessions =
                market && !market->m_OpenClose.m_arrSessions.empty()
                    ? market->m_OpenClose.m_arrSessions
                    : std::vector<SSessionHHMM>{{930, 1130}, {1300, 1500}};
            SetTicks(s, MakeTicks(seed, sessions, day, lastClose, options.ticks));
        }
    }
}

CTestMarket::~CTestMarket()
{
    // Another store may have been installed since; that one must stay in place.
    if (m_barStoreInstalled && GetHisBarStore() == &bars)
        SetHisBarStore(nullptr);
}

CSecurities* CTestMarket::Add(const std::string& fullCode, const std::string& name)
{
    return list.AddSecurity(fullCode, name);
}

CMemoryRealDataStore* CTestMarket::RealStoreOf(const std::string& marketCode) const
{
    const CSecMarket* market = list.FindMarket(marketCode);
    return market ? stores.StoreOf(*market) : nullptr;
}

void CTestMarket::SetTicks(CSecurities& security, std::vector<STickData> ticks)
{
    // Earlier tick lists are kept too, and growing the deque at its end does not move its
    // elements, so pointers already handed out stay valid.
    m_ticks.push_back(std::move(ticks));
    security.TickPointers().clear();
    for (STickData& t : m_ticks.back())
        security.TickPointers().push_back(&t);
}

} // namespace marketgen
