/*
 * Tests the changed securities of a realtime batch against the radar's rules and lists the events
 * found. ProcessChanged filters with IsWatched and passes the rest to DetectEvents, which compares
 * current data with the previous snapshot and records hits through AddEvent. They share
 * m_bPaneArmed: ProcessChanged sets it at one randomly picked security, and the next event that
 * reaches the pane clears it.
 */
#include "acquisition/RadarDataProcess.h"

#include "foundation/ini/RadarParam.h"
#include "platform/core/ChinaTime.h"
#include "platform/text/StringUtil.h"
#include "resources/StringTable.h"
#include "securities/DerivedRealSlots.h"
#include "securities/SecBlockManager.h"
#include "securities/SecMarket.h"
#include "securities/Securities.h"

#include <cfloat>

namespace {

constexpr unsigned kWatchedBlockStrings[] = {63006, 63007, 63008};

bool Positive(float v) { return v > kTiny; }

} // namespace

// Keeps a reference to param, which must outlive this object. m_bAutoStart is read only here; the
// other settings are read afresh in each batch.
CRadarDataProcess::CRadarDataProcess(const CRadarParam& param, CSecBlockManager* blocks)
    : m_param(param), m_pBlocks(blocks), m_bRadarOn(param.m_bAutoStart)
{
    if (m_pBlocks)
        for (unsigned id : kWatchedBlockStrings)
            if (CSecBlock* block = m_pBlocks->FindBlock(LoadResString(id)))
                m_WatchedBlock.AddSecurities(*block);
}

CRadarDataProcess::~CRadarDataProcess()
{
    DeleteAll();
}

void CRadarDataProcess::ProcessMarket(CSecMarket& market, uint32_t lastQuoteTime)
{
    ProcessChanged(market.GetLastUpdateList(), lastQuoteTime);
}

void CRadarDataProcess::ProcessChanged(const std::vector<CSecurities*>& changed, uint32_t lastQuoteTime)
{
    if (!m_bRadarOn || changed.empty())
        return;
    // The empty check above keeps size() - 1 from wrapping. If the picked security is not watched,
    // this batch arms nothing; an arming that no event used carries over to later batches.
    const size_t armingIndex = std::uniform_int_distribution<size_t>(0, changed.size() - 1)(m_random);
    // Split once per batch: the batch is the main road.
    std::vector<std::string> excludeWords;
    // Empty words, as in "A;;B", must be dropped: searching for an empty string succeeds in every
    // name and would exclude every security.
    if (!m_param.m_strNameFilter.empty())
        for (std::string& word : SplitOn(m_param.m_strNameFilter, ';'))
            if (!word.empty())
                excludeWords.push_back(std::move(word));
    for (size_t i = 0; i < changed.size(); ++i) {
        CSecurities* security = changed[i];
        if (!security || !IsWatched(*security, excludeWords))
            continue;
        if (i == armingIndex)
            m_bPaneArmed = 1;
        DetectEvents(*security, lastQuoteTime);
    }
}

bool CRadarDataProcess::IsWatched(CSecurities& security, const std::vector<std::string>& excludeWords) const
{
    if (m_param.m_bWatchBlock) {
        CSecBlock* block = m_pBlocks ? m_pBlocks->FindBlock(m_param.m_strBlock) : nullptr;
        if (!block || !block->Contains(&security))
            return false;
    } else {
        const unsigned kind = security.GetKind();
        // m_nKinds holds one bit per kind: kind 3 needs the bit of value 8. Kinds from 32 up are
        // refused first, because shifting a 32-bit value that far is undefined.
        if (kind >= 32 || !(static_cast<uint32_t>(m_param.m_nKinds) & (1u << kind)))
            return false;
    }
    for (const std::string& word : excludeWords)
        if (security.GetName().find(word) != std::string::npos)
            return false;
    return true;
}

void CRadarDataProcess::DetectEvents(CSecurities& security, uint32_t time)
{
    if (security.IsIndex() || !security.HasRealData())
        return;
    const SRealData& now = *security.GetRealData();
    const SRealData& before = security.GetPrevSnapshot();
    const uint32_t mask = m_param.m_nFlagMask;
    auto on = [mask](uint16_t kind) { return (mask & (1u << kind)) != 0; };
    auto add = [&](uint16_t kind, float value) {
        if (on(kind))
            AddEvent(&security, kind, value, time);
    };

    const float last = now.Get(REAL_LAST);
    const float prevClose = now.Get(REAL_PREVCLOSE);
    const float open = now.Get(REAL_OPEN);
    // Change is measured from the previous snapshot's price, or from the previous close when that
    // snapshot has none.
    const float base = Positive(before.Get(REAL_LAST)) ? before.Get(REAL_LAST) : prevClose;
    const float diff = last - base;
    const float v = now.Get(SLOT_TRADEVOL);
    const float lot = static_cast<float>(security.GetLotSize());
    const float volRatio = now.Get(SLOT_VOLRATIO);
    const float changePct = now.Get(REAL_CHANGEPCT);
    const float floatShares = security.GetFloatShares();
    const SSecKindInfo* kindInfo = security.GetKindInfo();
    const float limitUpPct = kindInfo ? kindInfo->limitUp : 0;
    const float limitDownPct = kindInfo ? kindInfo->limitDown : 0;
    // Slightly under the limit, in percent: a limitUp of 10 gives 9.9. Without kind info 2.9 is
    // used.
    const float up = Positive(limitUpPct - 0.1f) ? limitUpPct - 0.1f : 2.9f;
    const float down = Positive(limitDownPct - 0.1f) ? limitDownPct - 0.1f : 2.9f;

    // 1. Rocket launch / high dive. Without any base price there is no change to measure.
    if (m_param.m_nRiseTest == 0) {
        const float s = now.Get(SLOT_SPEED);
        if (s >= m_param.m_fRiseSpeed && diff > 0)
            add(RADAR_ROCKET_LAUNCH, s);
        else if (s <= -m_param.m_fRiseSpeed && diff < 0)
            add(RADAR_HIGH_DIVE, s);
    } else if (Positive(base)) {
        const float p = diff / base * 100.0f;
        if (p >= m_param.m_fSingleChange)
            add(RADAR_ROCKET_LAUNCH, p);
        else if (p <= -m_param.m_fSingleChange)
            add(RADAR_HIGH_DIVE, p);
    }

    // 2. Huge trade.
    const float amount = v * last * 0.01f;
    // A volume of 5000 at a price of 20 gives 1000, which for a lot of 100 is the money in units
    // of 10,000.
    if (amount > m_param.m_fHugeTrade)
        add(RADAR_HUGE_TRADE, amount);

    // 3. Volume surge.
    if (volRatio >= m_param.m_fSurgeRatio && v >= m_param.m_fSurgeVolume)
        add(RADAR_VOLUME_SURGE, volRatio);

    // 4. Big active buy or sell.
    bool bigTrade = false;
    // Mode 0 compares volume, 1 money, 2 the share of the float. In mode 1, lot 100, volume 500
    // and price 20 make 1,000,000, just reaching a setting of 100. The float check in mode 2 also
    // prevents a division by zero.
    switch (m_param.m_nBigTradeBy) {
    case 0: bigTrade = v >= m_param.m_fBigTradeUnits; break;
    case 1: bigTrade = lot * v * last >= m_param.m_fBigTradeAmount * 10000.0f; break;
    case 2: bigTrade = floatShares > 100 && v / floatShares >= m_param.m_fBigTradeShare; break;
    default: break;
    }
    if (bigTrade)
        add(now.Get(SLOT_DIRECTION) == 0 ? RADAR_BIG_SELL : RADAR_BIG_BUY, v);

    // 5. Big resting orders, each side on its own.
    if (v > m_param.m_fOrderAlertUnits) {
        const float bidTotal = now.Get(SLOT_BIDSUM);
        const float askTotal = now.Get(SLOT_ASKSUM);
        bool bigBid = false;
        bool bigAsk = false;
        // The same three measures, but both sides can raise an event. Mode 1 values a whole side
        // at its best price, not level by level.
        switch (m_param.m_nBigOrderBy) {
        case 0:
            bigBid = bidTotal >= m_param.m_fBigOrderUnits;
            bigAsk = askTotal >= m_param.m_fBigOrderUnits;
            break;
        case 1:
            bigBid = bidTotal * lot * now.Get(SLOT_BESTBID) >= m_param.m_fBigOrderAmount * 10000.0f;
            bigAsk = askTotal * lot * now.Get(SLOT_BESTASK) >= m_param.m_fBigOrderAmount * 10000.0f;
            break;
        case 2:
            bigBid = floatShares > 100 && bidTotal / floatShares >= m_param.m_fBigOrderShare;
            bigAsk = floatShares > 100 && askTotal / floatShares >= m_param.m_fBigOrderShare;
            break;
        default: break;
        }
        if (bigBid)
            add(RADAR_BIG_BID_ORDER, bidTotal);
        if (bigAsk)
            add(RADAR_BIG_ASK_ORDER, askTotal);
    }

    // 6, 7. New high or low of the day against the previous snapshot.
    const float prevHigh = before.Get(REAL_HIGH);
    const float prevLow = before.Get(REAL_LOW);
    // The 0.0001 margin keeps float rounding from passing as a new extreme. A previous high of
    // zero needs its own check, since any real price exceeds it.
    if (v >= m_param.m_fHighVolume && volRatio >= m_param.m_fHighRatio && last > prevHigh + 0.0001f && Positive(prevHigh))
        add(RADAR_NEW_DAY_HIGH, last);
    if (v >= m_param.m_fLowVolume && volRatio >= m_param.m_fLowRatio && last < prevLow - 0.0001f)
        add(RADAR_NEW_DAY_LOW, last);

    // 8-11. Limits sealed and opened, seen from the best bid and ask.
    const bool askBefore = Positive(before.Get(REAL_ASKPRICE1));
    const bool askNow = Positive(now.Get(REAL_ASKPRICE1));
    const bool bidBefore = Positive(before.Get(REAL_BIDPRICE1));
    const bool bidNow = Positive(now.Get(REAL_BIDPRICE1));
    const float limitUp = now.Get(SLOT_LIMITUP);
    const float limitDown = now.Get(SLOT_LIMITDOWN);
    // A seal shows as the best ask going from present to absent near the limit. Without the
    // limitUp guard, a limit of 0 would let any price pass the second test.
    if (askBefore && !askNow && (changePct > up || (limitUp >= 0.001f && last > limitUp - 0.001f)))
        add(RADAR_SEAL_LIMIT_UP, last);
    if (bidBefore && !bidNow && (changePct < -down || (last >= 0.001f && last < limitDown + 0.001f)))
        add(RADAR_SEAL_LIMIT_DOWN, last);
    // The 0.6 of slack allows for a price that has already left the limit: with up at 9.9, a
    // change above 9.3 still counts.
    if (!askBefore && askNow && changePct > up - 0.6f)
        add(RADAR_LIMIT_UP_OPENS, last);
    if (!bidBefore && bidNow && changePct < -(down - 0.6f))
        add(RADAR_LIMIT_DOWN_OPENS, last);

    // 12, 13. A gap at the open that the day then reverses. Without an open
    // or a previous close there is no gap: the quotient would be infinite.
    if (Positive(prevClose) && Positive(open)) {
        // Previous close 10, open 9.70 and last 10.00 give a gap of 3% and a rise of about 3.1%.
        // The previous snapshot plays no part, so the event repeats on each call while both tests
        // hold.
        if ((prevClose - open) / prevClose * 100.0f >= m_param.m_fLowOpenPercent
            && (last - open) / open * 100.0f >= m_param.m_fLowOpenRise)
            add(RADAR_LOW_OPEN_RISE, last);
        if ((open - prevClose) / prevClose * 100.0f >= m_param.m_fHighOpenPercent
            && (open - last) / open * 100.0f >= m_param.m_fHighOpenFall)
            add(RADAR_HIGH_OPEN_FALL, last);
    }
}

void CRadarDataProcess::AddEvent(CSecurities* security, uint16_t kind, float value, uint32_t time)
{
    // The newest event's day stands for the whole list. Within a day one event is dropped per
    // addition: with a maximum of 150, 151 entries shrink to 150 and the new one makes 151 again.
    if (GetCount() > 0) {
        const CRadarItem* newest = GetItem(GetCount() - 1);
        if (ChinaDayNumber(newest->m_tTime) != ChinaDayNumber(time))
            DeleteAll();
        else if (GetCount() > m_nMaximum)
            DeleteAt(0);
    }
    auto* item = new CRadarItem(security, time, kind, value);
    Add(item);
    // Disarmed only after a show, so without a pane the arming waits.
    if (m_pPane && m_bRadarOn && m_bPaneArmed) {
        m_pPane->ShowRadarEvent(*item);
        m_bPaneArmed = 0;
    }
}
