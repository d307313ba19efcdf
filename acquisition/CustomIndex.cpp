/*
 * Computes a user-defined index from its member securities: day bars from their history, today's
 * minute line from their minute bars, and a live quote from their realtime records. In most modes
 * the value is the weighted sum of prices divided by m_fDivisor; the float-value mode scales the
 * sum by 0.0001 and the average mode takes a mean. A divisor of 0 means not yet known, and the
 * intraday and realtime methods then call CalcDivisor, which also sets the base terms that
 * contributions are measured from. Results go to m_pIndexSecurity, and Serialize stores the
 * definition with its members.
 */
#include "acquisition/CustomIndex.h"

#include "acquisition/CustomIndexCodes.h"
#include "acquisition/CustomIndexList.h"
#include "platform/core/Archive.h"
#include "platform/core/ChinaTime.h"
#include "platform/core/Exceptions.h"
#include "platform/text/Format.h"
#include "resources/StringTable.h"
#include "securities/DerivedRealSlots.h"
#include "securities/ExRightsAdjust.h"
#include "securities/HisDataAccess.h"
#include "securities/RealtimeUpdate.h"
#include "securities/SecBlock.h"
#include "securities/SecBlockManager.h"
#include "securities/SecMarket.h"
#include "securities/Securities.h"
#include "securities/SecuritiesList.h"
#include "securities/TodayBars.h"

#include <algorithm>
#include <cfloat>
#include <mutex>
#include <shared_mutex>

QV_IMPLEMENT_DYNCREATE(CCustomIndex, CQVArchiveObj)

namespace {

constexpr uint16_t kDayCycle = 8; // the day base cycle of the history access
// Index statistics fields 351 and 352 (advancing, declining) live in slots 8 and 9.
constexpr int kSlotAdvancing = 8;
constexpr int kSlotDeclining = 9;

std::string& Folder()
{
    // One folder shared by all indexes, built on first use so that it does not depend on the order
    // of static initialisation.
    static std::string folder;
    return folder;
}

uint32_t ChinaMidnight(uint32_t t)
{
    // The day number times 86400 is midnight as if China kept UTC; taking off the offset gives the
    // true moment. With 28800 seconds, day 1 gives 86400 - 28800 = 57600, which is 16:00 UTC and
    // midnight in China.
    return uint32_t(ChinaDayNumber(t) * 86400 - kChinaUtcOffsetSeconds);
}

bool SameChinaDay(uint32_t a, uint32_t b)
{
    return ChinaDayNumber(a) == ChinaDayNumber(b);
}

// A member's realtime value; 0 without a record.
float RealOf(const CSecurities* s, int slot)
{
    const SRealData* rec = s ? s->GetRealData() : nullptr;
    return rec ? rec->Get(slot) : 0.0f;
}

} // namespace

uint32_t CustomIndexDefaultBaseDate()
{
    return uint32_t(FromChinaTime(2000, 1, 1));
}

// ---- members ------------------------------------------------------------------------------

void CCustomIndexSecuItem::SetWeight(uint32_t mode)
{
    // The two float modes take the same weight, the lots in free float; they differ later, in how
    // the sum is scaled. Modes not named here, CIW_AVERAGE among them, weigh each member 1.
    // Without a security the share-based weights are 0.
    switch (mode) {
    case CIW_TOTAL_SHARES: m_fWeight = m_pSecurity ? m_pSecurity->GetTotalShares() : 0; break;
    case CIW_FLOAT_SHARES:
    case CIW_FLOAT_VALUE: m_fWeight = m_pSecurity ? m_pSecurity->GetFloatLots() : 0; break;
    case CIW_CUSTOM: m_fWeight = m_fCustomWeight; break;
    default: m_fWeight = 1; break;
    }
}

// ---- the index ----------------------------------------------------------------------------

CCustomIndex::CCustomIndex()
{
    m_wKindId = QVKIND_CUSTOMINDEX;
    m_tBaseDate = CustomIndexDefaultBaseDate();
}

CCustomIndex::~CCustomIndex() = default;

void CCustomIndex::SetFolder(const std::string& folder)
{
    Folder() = folder;
    if (!Folder().empty() && Folder().back() != '/')
        Folder() += '/';
}

const std::string& CCustomIndex::GetFolder()
{
    return Folder();
}

std::string CCustomIndex::FilePathOf(const std::string& code)
{
    // The code becomes a file name, so only a well-formed one gets a path. Save fails on the empty
    // result.
    if (Folder().empty() || !IsCustomIndexCode(code))
        return {};
    return Folder() + code + ".bdx";
}

CSecurities* CCustomIndex::ResolveSecurity(const std::string& fullCode)
{
    CSecuritiesList* list = CSecuritiesList::GetGlobal();
    return list ? list->FindSecurity(fullCode) : nullptr;
}

bool CCustomIndex::InitNew(uint16_t kind)
{
    CCustomIndexList* store = CCustomIndexList::GetGlobal();
    if (!store)
        return false;
    std::string code;
    // Nothing of the object has changed up to here, so a failure leaves it as it was.
    if (!store->MakeNewCode(kind == kKindBlock, code))
        return false;
    m_strCode = code;
    // The first two characters are the market prefix and are left out of the name.
    m_strName = Format(LoadResString(63214).c_str(), code.substr(2).c_str()); // 新指数%s
    m_wKind = kind;
    m_fBaseValue = 1000;
    return true;
}

bool CCustomIndex::Save()
{
    const std::string path = FilePathOf(m_strCode);
    if (path.empty())
        return false;
    SetModified(true);
    return SaveFile(path) != 0;
}

void CCustomIndex::CopyFrom(const CCustomIndex& other)
{
    if (this == &other)
        return;
    m_wKind = other.m_wKind;
    m_pSourceBlock = other.m_pSourceBlock;
    m_strSourceBlockName = other.m_strSourceBlockName;
    m_dwOptions = other.m_dwOptions;
    m_tBaseDate = other.m_tBaseDate;
    m_dwMinimumBars = other.m_dwMinimumBars;
    m_fBaseValue = other.m_fBaseValue;
    m_fWeightSum = other.m_fWeightSum;
    m_fDivisor = other.m_fDivisor;
    m_dwWeightMode = other.m_dwWeightMode;
    m_bEqualWhenZero = other.m_bEqualWhenZero;
    m_bActive = other.m_bActive;
    m_strCode = other.m_strCode;
    m_strName = other.m_strName;
    m_members = other.m_members;
    // The other object's callback is not taken over. m_pIndexSecurity is not copied either: it
    // keeps pointing at whatever this object had before.
    m_progressStep = nullptr;
}

void CCustomIndex::Reset()
{
    // Kind, code, name and source block survive a reset. The base value of 0 set below is raised
    // to 1000 by BuildIndexHistory.
    m_members.clear();
    m_pIndexSecurity = nullptr;
    m_dwOptions = 0;
    m_tBaseDate = CustomIndexDefaultBaseDate();
    m_dwMinimumBars = 2;
    m_fBaseValue = 0;
    m_fWeightSum = 0;
    m_fDivisor = 0;
    m_bEqualWhenZero = 0;
    m_dwWeightMode = CCustomIndexList::GetGlobal() ? CCustomIndexList::GetGlobal()->m_dwLastContributionMode : 0;
}

CCustomIndexSecuItem* CCustomIndex::AddMember(CSecurities* security)
{
    if (!security)
        return nullptr;
    // The pointer returned points into the vector, so it holds only until members are next added
    // or removed. Shares are not updated here; a caller that needs them runs NormalizeWeights
    // afterwards.
    m_members.emplace_back(security);
    m_members.back().SetWeight(m_dwWeightMode);
    return &m_members.back();
}

bool CCustomIndex::AddMemberChecked(CSecurities* security)
{
    if (!security || security->IsIndex())
        return false;
    // Written as !(x >= kTiny) so that NaN is refused as well as zero. The price test below works
    // the same way and turns away a security without a last price.
    if (m_dwWeightMode == CIW_TOTAL_SHARES && !(security->GetTotalShares() >= kTiny))
        return false;
    if (!(RealOf(security, REAL_LAST) >= kTiny))
        return false;
    AddMember(security);
    return true;
}

void CCustomIndex::RemoveMemberAt(size_t i)
{
    if (i < m_members.size())
        m_members.erase(m_members.begin() + std::ptrdiff_t(i));
}

void CCustomIndex::SetWeightMode(uint32_t mode)
{
    // A mode beyond the known range falls back to total shares.
    m_dwWeightMode = mode <= CIW_AVERAGE ? mode : CIW_TOTAL_SHARES;
    for (CCustomIndexSecuItem& m : m_members)
        m.SetWeight(m_dwWeightMode);
    NormalizeWeights();
}

float CCustomIndex::NormalizeWeights()
{
    float sum = 0;
    for (const CCustomIndexSecuItem& m : m_members)
        sum += m.m_fWeight;
    // Weights 1 and 3 give a sum of 4 and shares of 0.25 and 0.75. When all weights are 0 and
    // m_bEqualWhenZero is set, four members get weight 1 and a share of 0.25 each; without the
    // flag their shares are 0.
    if (sum < kTiny && m_bEqualWhenZero) {
        for (CCustomIndexSecuItem& m : m_members)
            m.m_fWeight = 1;
        sum = float(m_members.size());
    }
    for (CCustomIndexSecuItem& m : m_members)
        m.m_fShare = sum > kTiny ? m.m_fWeight / sum : 0;
    m_fWeightSum = sum;
    return sum;
}

size_t CCustomIndex::RebuildMembers()
{
    if (m_wKind != kKindBlock || !m_pSourceBlock)
        return m_members.size();
    const std::vector<CSecurities*>& securities = m_pSourceBlock->Members();
    if (size_t(m_pSourceBlock->GetSecurityCount()) == m_members.size())
        return m_members.size();
    m_members.clear();
    for (CSecurities* s : securities)
        if (s && !s->IsIndex())
            AddMember(s);
    NormalizeWeights();
    // The old divisor belonged to the old members; 0 makes the next intraday or realtime pass work
    // out a new one.
    m_fDivisor = 0;
    return m_members.size();
}

void CCustomIndex::CalcDivisor()
{
    // The divisor is chosen so that the index stands at its previous close when all members stand
    // at theirs. Closes of 10 and 20 with weights 100 and 50 sum to 2000; with an index close of
    // 1000 the divisor is 2. If the first member rises to 11, the sum is 2100 and the index 1050.
    // On an early return the divisor stays 0.
    m_fDivisor = 0;
    if (m_members.empty())
        return;
    float indexPrev = 0;
    if (m_dwWeightMode != CIW_FLOAT_VALUE) {
        indexPrev = RealOf(m_pIndexSecurity, REAL_PREVCLOSE);
        if (!(indexPrev > kTiny)) {
            if (!m_pIndexSecurity || !m_pIndexSecurity->GetMarket())
                return;
            // Without a previous close in the realtime record, the close of the latest day bar
            // before today is used. Today's own bar must be passed over, or the index would be
            // measured against itself.
            const BarSnapshot bars = LoadBaseHisData(*m_pIndexSecurity, kDayCycle, 0);
            if (!bars || bars->empty())
                return;
            const uint32_t today = ChinaMidnight(uint32_t(m_pIndexSecurity->GetMarket()->Now()));
            indexPrev = 0;
            for (size_t i = bars->size(); i-- > 0;)
                if ((*bars)[i].time < today) {
                    indexPrev = (*bars)[i].close;
                    break;
                }
            if (!(indexPrev > kTiny))
                return;
            // Held just for the write; the history was loaded without it. Storing the close spares
            // the next call the search through the bars.
            std::unique_lock<CMarketLock> lock(m_pIndexSecurity->GetMarket()->GetLock());
            if (SRealData* rec = m_pIndexSecurity->GetRealData())
                rec->Set(REAL_PREVCLOSE, indexPrev);
        }
    }
    const float scale = m_dwWeightMode == CIW_FLOAT_VALUE ? 0.0001f : 1.0f;
    double sum = 0;
    for (CCustomIndexSecuItem& m : m_members) {
        // Kept per member, because the contributions are later taken as the difference from this
        // term.
        m.m_fBaseTerm = RealOf(m.m_pSecurity, REAL_PREVCLOSE) * m.m_fWeight * scale;
        sum += m.m_fBaseTerm;
    }
    // The float-value mode does not divide by it: here 1 only says that the base terms are known,
    // and 0 that no member had a usable price.
    if (m_dwWeightMode == CIW_FLOAT_VALUE)
        m_fDivisor = sum > 0 ? 1.0f : 0.0f;
    else
        m_fDivisor = float(sum / indexPrev);
}

// ---- history ------------------------------------------------------------------------------

CCustomIndexSnapshot CCustomIndex::Snapshot() const
{
    // Members are recorded by code, not by pointer, so the history can be computed away from this
    // object even if a security is deleted meanwhile. A member without a security gets an empty
    // code, which keeps positions in step with m_members.
    CCustomIndexSnapshot s;
    for (const CCustomIndexSecuItem& m : m_members) {
        s.memberCodes.push_back(m.m_pSecurity ? m.m_pSecurity->GetFullCode() : std::string());
        s.customWeights.push_back(m.m_fWeight);
    }
    s.params.weightMode = m_dwWeightMode;
    s.params.options = m_dwOptions;
    s.params.baseDate = m_tBaseDate;
    s.params.minimumBars = m_dwMinimumBars;
    s.params.baseValue = m_fBaseValue;
    s.adjustFlags = (m_dwOptions & CIO_ADJUST_PRICES) ? (EXRIGHTS_ADJUST | EXRIGHTS_PROPORTIONAL) : 0;
    return s;
}

SCustomIndexHistory CCustomIndex::ComputeHistory(const CCustomIndexSnapshot& snapshot,
                                                 const std::atomic<bool>* cancel)
{
    SCustomIndexHistory out;
    CSecuritiesList* list = CSecuritiesList::GetGlobal();
    // Has a slot for each code, found or not, so that weights[i] and used[i] still belong to
    // member i when ApplyHistory reads them.
    std::vector<SIndexMemberBars> members(snapshot.memberCodes.size());
    out.weights.assign(members.size(), 0);
    for (size_t i = 0; i < members.size(); ++i) {
        // Relaxed order is enough, as the flag announces no other data. It is tested once per
        // member, since loading bars is the slow part.
        if (cancel && cancel->load(std::memory_order_relaxed)) {
            out.cancelled = true;
            return out;
        }
        const std::string& code = snapshot.memberCodes[i];
        // A full code is the market's two characters followed by the security's own code:
        // "SH600000" is looked up as "600000" in market "SH".
        CSecMarket* market = list && code.size() > 2 ? list->FindMarket(code.substr(0, 2)) : nullptr;
        if (!market)
            continue;
        // The member is found and read under its market's lock: one deleted
        // meanwhile is no longer there to be read.
        std::shared_lock lock(market->GetLock());
        CSecurities* s = market->FindSecurity(code.substr(2));
        if (!s)
            continue;
        float weight = snapshot.customWeights[i];
        // Share counts are read afresh here; the other modes keep the weight taken in the
        // snapshot.
        switch (snapshot.params.weightMode) {
        // Float shares in lots, here and in the realtime quote alike.
        case CIW_FLOAT_SHARES:
        case CIW_FLOAT_VALUE: weight = s->GetFloatLots(); break;
        case CIW_TOTAL_SHARES: weight = s->GetTotalShares(); break;
        default: break;
        }
        out.weights[i] = weight;
        members[i].weight = weight;
        if (const BarSnapshot bars = LoadBaseHisData(*s, kDayCycle, snapshot.adjustFlags))
            members[i].bars = *bars;
    }
    out.dayBars = BuildIndexDayBars(members, snapshot.params, &out.used, cancel);
    // Asked again because a cancel during the build may have left the bars incomplete, and
    // ApplyHistory must not store those.
    out.cancelled = cancel && cancel->load(std::memory_order_relaxed);
    return out;
}

bool CCustomIndex::ApplyHistory(const SCustomIndexHistory& history)
{
    if (history.cancelled)
        return false;
    // Bounded by both sizes, as members may have been added or removed since the snapshot was
    // taken.
    for (size_t i = 0; i < m_members.size() && i < history.used.size(); ++i) {
        m_members[i].m_nState = history.used[i] ? 0 : -1;
        // Only the share-based modes take over the weight just read; a custom weight stays the
        // user's.
        if (m_dwWeightMode == CIW_TOTAL_SHARES || m_dwWeightMode == CIW_FLOAT_SHARES ||
            m_dwWeightMode == CIW_FLOAT_VALUE)
            m_members[i].m_fWeight = history.weights[i];
    }
    NormalizeWeights();
    // The weights and shares are already updated at this point; false only says that no day bars
    // were written.
    if (history.dayBars.empty() || !m_pIndexSecurity)
        return false;
    IHisBarStore* store = GetHisBarStore();
    bool written = false;
    if (store) {
        CSecMarket* market = m_pIndexSecurity->GetMarket();
        // Starts out holding nothing, so that the rewrite also works for a security without a
        // market. Where there is one, the lock covers both the rewrite and the dropping of the
        // cached bars.
        std::unique_lock<CMarketLock> lock;
        if (market)
            lock = std::unique_lock<CMarketLock>(market->GetLock());
        written = store->RewriteAll(*m_pIndexSecurity, 1, history.dayBars);
        // The cached bars are read again from what was written.
        m_pIndexSecurity->SetDataLoaded(1, false);
    }
    // Weights and the previous close may both have changed, so the divisor has to be worked out
    // again.
    m_fDivisor = 0;
    return written;
}

int CCustomIndex::BuildIndexHistory()
{
    // Reset leaves 0 here, which would give an index without a level; it becomes 1000. The return
    // value is 1 whether or not bars were written.
    if (m_fBaseValue < 1)
        m_fBaseValue = 1000;
    if (m_dwMinimumBars < 2)
        m_dwMinimumBars = 2;
    ApplyHistory(ComputeHistory(Snapshot()));
    return 1;
}

// ---- today's minute line ------------------------------------------------------------------

void CCustomIndex::FillMinuteTimeline(std::vector<SHisData>& timeline, float divisor)
{
    std::vector<SIndexMemberMinutes> members;
    members.reserve(m_members.size());
    for (CCustomIndexSecuItem& m : m_members) {
        SIndexMemberMinutes mm;
        mm.prevClose = RealOf(m.m_pSecurity, REAL_PREVCLOSE);
        mm.weight = m.m_fWeight;
        if (m.m_nState >= 0 && m.m_pSecurity)
            mm.bars = m.m_pSecurity->ScratchBars();
        // With CIO_SKIP_SUSPENDED a member without bars today is left out altogether. Otherwise it
        // stays in with its previous close and an empty bar list.
        if ((m_dwOptions & CIO_SKIP_SUSPENDED) && mm.bars.empty())
            continue;
        members.push_back(std::move(mm));
    }
    FillIndexMinutes(timeline, members, m_dwWeightMode, divisor);
}

void CCustomIndex::BuildIntradayTicks()
{
    if (m_members.empty() || !m_pIndexSecurity || !m_pIndexSecurity->GetMarket())
        return;
    uint32_t latest = 0;
    bool any = false;
    for (CCustomIndexSecuItem& m : m_members) {
        if (m_progressStep)
            m_progressStep();
        if (!m.m_pSecurity) {
            m.m_nState = -1;
            continue;
        }
        std::vector<SHisData> bars;
        BuildTodayMinuteBars(*m.m_pSecurity, bars);
        // The bars are parked in the security, where FillMinuteTimeline picks them up. They must
        // stay there until the timeline is filled and are cleared at the end of this method.
        m.m_pSecurity->ScratchBars() = std::move(bars);
        if (m.m_pSecurity->ScratchBars().empty()) {
            m.m_nState = -1;
            continue;
        }
        m.m_nState = 0;
        any = true;
        // The latest minute of any member decides both the trading day and where the timeline
        // ends.
        latest = std::max(latest, m.m_pSecurity->ScratchBars().back().time);
    }
    if (any) {
        if (m_fDivisor < kTiny)
            CalcDivisor();
        if (m_fDivisor >= kTiny) {
            CSecMarket* market = m_pIndexSecurity->GetMarket();
            // The members have moved to another day than the index's market: yesterday's realtime
            // data is dropped and the session times are rebuilt before a timeline is made from
            // them.
            if (!SameChinaDay(market->GetTradingDate(), latest)) {
                market->ResetRealData(false);
                market->SetTradingDate(ChinaMidnight(latest));
                market->BuildSessionTimes();
            }
            std::vector<SHisData> timeline;
            market->MakeMinuteTimeline(timeline, latest);
            FillMinuteTimeline(timeline, m_fDivisor);
            std::vector<STickData> ticks;
            ticks.reserve(timeline.size());
            // Ticks carry running totals, while minute bars carry their own amounts: minute
            // volumes of 5, 3 and 2 become 5, 8 and 10. Summing in double keeps small minutes from
            // being lost in a large total.
            double volume = 0, amount = 0;
            for (const SHisData& minute : timeline) {
                volume += minute.volume;
                amount += minute.amount;
                STickData t{};
                t.time = minute.time;
                t.price = minute.close;
                t.volume = float(volume);
                t.amount = float(amount);
                t.flags = TICKFLAG_FROM_QUOTE;
                ticks.push_back(t);
            }
            if (market->TakeRealRecord(*m_pIndexSecurity)) {
                std::unique_lock<CMarketLock> lock(market->GetLock());
                AddTicks(*m_pIndexSecurity, ticks.data(), int(ticks.size()), true);
                MarkRealtimeModified(*m_pIndexSecurity);
            }
        }
    }
    // Runs even when no member had bars or no divisor was found, so the scratch bars do not
    // outlive this call.
    for (CCustomIndexSecuItem& m : m_members)
        if (m.m_pSecurity)
            ClearTodayMinuteBars(*m.m_pSecurity);
}

// ---- realtime -----------------------------------------------------------------------------

bool CCustomIndex::CalcRealtimeQuote()
{
    if (m_members.empty() || !m_pIndexSecurity || !m_pIndexSecurity->GetMarket())
        return false;
    CSecMarket* market = m_pIndexSecurity->GetMarket();
    // The index has no quotes of its own: its time is that of the newest member record and its
    // volume the sum over the members.
    uint32_t quoteTime = 0;
    double totalVolume = 0;
    for (const CCustomIndexSecuItem& m : m_members) {
        const SRealData* rec = m.m_pSecurity ? m.m_pSecurity->GetRealData() : nullptr;
        if (!rec)
            continue;
        quoteTime = std::max(quoteTime, rec->GetTime());
        totalVolume += rec->Get(REAL_VOLUME);
    }
    if (quoteTime == 0 || !market->TakeRealRecord(*m_pIndexSecurity))
        return false;
    // Nothing traded since the index's own last update.
    if (!(float(totalVolume) > m_pIndexSecurity->GetRealData()->Get(REAL_VOLUME)))
        return false;
    if (!SameChinaDay(market->GetTradingDate(), quoteTime) || market->GetTradingDate() == 0) {
        market->ResetRealData(false);
        market->SetTradingDate(ChinaMidnight(quoteTime));
        market->BuildSessionTimes();
        // Taken again because the reset has just cleared the market's realtime data and the rest
        // of the method works on this record.
        if (!market->TakeRealRecord(*m_pIndexSecurity))
            return false;
    }
    // Done before the lock below, because CalcDivisor may take the same market's lock itself.
    if (m_fDivisor < kTiny)
        CalcDivisor();

    std::unique_lock<CMarketLock> lock(market->GetLock());
    SRealData* rec = m_pIndexSecurity->GetRealData();
    if (!rec)
        return false;
    const uint32_t mode = m_dwWeightMode;
    const bool carry = (m_dwOptions & CIO_SKIP_SUSPENDED) == 0;
    const float scale4 = mode == CIW_FLOAT_VALUE ? 0.0001f : 1.0f;
    // Turns a sum over the members into an index value. In average mode a sum of 60 over 3 counted
    // members gives 20; otherwise the divisor applies, and without one the plain sum is returned.
    const auto scaled = [&](double sum, uint32_t count) -> double {
        if (mode == CIW_FLOAT_VALUE)
            return sum * 0.0001;
        if (mode == CIW_AVERAGE)
            return count > 0 ? sum / count : sum;
        return m_fDivisor > kTiny ? sum / m_fDivisor : sum;
    };

    if (rec->Get(REAL_LAST) < kTiny) {
        // The first quote of the day: open, high and low from the members'.
        double open = 0, high = 0, low = 0;
        uint32_t opened = 0;
        for (const CCustomIndexSecuItem& m : m_members) {
            const float prev = RealOf(m.m_pSecurity, REAL_PREVCLOSE);
            const float o = RealOf(m.m_pSecurity, REAL_OPEN);
            const float h = RealOf(m.m_pSecurity, REAL_HIGH);
            const float l = RealOf(m.m_pSecurity, REAL_LOW);
            const double w = mode == CIW_AVERAGE ? 1.0 : m.m_fWeight;
            // A member that has not opened stands in with its previous close, so that its absence
            // does not pull the index down.
            open += w * (o > kTiny ? o : prev);
            high += w * (h > kTiny ? h : prev);
            low += w * (l > kTiny ? l : prev);
            if (o > kTiny || carry)
                ++opened;
        }
        open = scaled(open, opened);
        high = scaled(high, opened);
        low = scaled(low, opened);
        // A stored previous close of exactly 1 gives way to the computed open, so the day's change
        // is then measured from the open.
        if (rec->Get(REAL_PREVCLOSE) == 1.0f)
            rec->Set(REAL_PREVCLOSE, float(open));
        rec->Set(REAL_OPEN, float(open));
        rec->Set(REAL_HIGH, float(high));
        rec->Set(REAL_LOW, float(low));
    }

    double amount = 0, lastSum = 0;
    uint32_t advancing = 0, declining = 0, traded = 0;
    const float count = float(m_members.size());
    for (CCustomIndexSecuItem& m : m_members) {
        const SRealData* mr = m.m_pSecurity ? m.m_pSecurity->GetRealData() : nullptr;
        const float last = mr ? mr->Get(REAL_LAST) : 0;
        const float prev = mr ? mr->Get(REAL_PREVCLOSE) : 0;
        amount += mr ? mr->Get(REAL_AMOUNT) : 0;
        // Changes within 0.00001 of zero count as neither advancing nor declining, which absorbs
        // rounding.
        const float change = mr ? mr->Get(SLOT_CHANGE) : 0;
        if (change > 0.00001f)
            ++advancing;
        else if (change < -0.00001f)
            ++declining;
        // With carry, members without a trade are counted too, matching their previous close in
        // the sum; only the average mode divides by this count.
        if (last > kTiny || carry)
            ++traded;
        const float price = last > kTiny ? last : prev;
        const float v = price * (mode == CIW_AVERAGE ? 1.0f : m.m_fWeight) * scale4;
        // The points by which this member has moved the index. With weight 100, a previous close
        // of 10, a last price of 11 and a divisor of 2 that is (1100 - 1000) / 2 = 50. In
        // float-value mode the scaled difference itself is kept.
        if (mode == CIW_FLOAT_VALUE)
            m.m_fContribution = v - m.m_fBaseTerm;
        else if (mode == CIW_AVERAGE)
            m.m_fContribution = (v - m.m_fBaseTerm) / count;
        else
            m.m_fContribution = m_fDivisor > kTiny ? (v - m.m_fBaseTerm) / m_fDivisor : 0;
        lastSum += v;
    }
    double lastValue = lastSum;
    if (mode == CIW_AVERAGE) {
        if (traded > 0)
            lastValue = lastSum / traded;
    } else if (mode != CIW_FLOAT_VALUE && m_fDivisor > kTiny) {
        lastValue = lastSum / m_fDivisor;
    }
    const float lastF = float(lastValue);
    rec->Set(REAL_LAST, lastF);
    if (lastF > rec->Get(REAL_HIGH))
        rec->Set(REAL_HIGH, lastF);
    // A low that is not above kTiny counts as unset and is replaced; otherwise 0 would remain the
    // day's low.
    if (!(rec->Get(REAL_LOW) > kTiny) || rec->Get(REAL_LOW) > lastF)
        rec->Set(REAL_LOW, lastF);

    const float prevClose = rec->Get(REAL_PREVCLOSE);
    rec->Set(SLOT_CHANGE, lastF - prevClose);
    // Guards the divisions. With a previous close of 1000, a high of 1050 and a low of 990, the
    // amplitude is 60 / 1000 * 100 = 6.
    if (prevClose > 0.0001f) {
        rec->Set(REAL_CHANGEPCT, (lastF - prevClose) / prevClose * 100.0f);
        rec->Set(SLOT_AMPLITUDE, (rec->Get(REAL_HIGH) - rec->Get(REAL_LOW)) / prevClose * 100.0f);
    } else {
        rec->Set(REAL_CHANGEPCT, 0);
        rec->Set(SLOT_AMPLITUDE, 0);
    }
    // Must come before REAL_VOLUME is overwritten, since it is the increase over the former total:
    // 620 after 500 gives 120.
    rec->Set(SLOT_TRADEVOL, float(totalVolume) - rec->Get(REAL_VOLUME));
    rec->Set(REAL_VOLUME, float(totalVolume));
    rec->Set(REAL_AMOUNT, float(amount));
    rec->Set(kSlotAdvancing, float(advancing));
    rec->Set(kSlotDeclining, float(declining));
    rec->SetTime(quoteTime);

    const float avg5 = rec->Get(REAL_5DAYAVGVOL);
    if (avg5 >= 1 && market->GetTotalMinutes() > 0) {
        const uint32_t elapsed = market->GetMinuteIndex(quoteTime, true);
        // Compares today's volume with what the five-day average would have reached by now. An
        // average of 24000 over 240 minutes is 100 a minute, so after 60 minutes 6000 is expected
        // and a volume of 9000 gives 1.5.
        if (elapsed > 0)
            rec->Set(SLOT_VOLRATIO, float(totalVolume / (avg5 / market->GetTotalMinutes() * elapsed)));
    }
    const float floatLots = m_pIndexSecurity->GetFloatLots();
    if (floatLots >= 1)
        rec->Set(SLOT_TURNOVER, float(totalVolume) / floatLots);

    uint32_t t = quoteTime;
    // Only the tick's time is brought into the session; the record above keeps the members' quote
    // time.
    market->ClampToSession(t);
    const std::vector<STickData*>& ticks = m_pIndexSecurity->TickPointers();
    // No second tick is added for the same price and volume. The record has been updated by then,
    // though false is returned.
    if (!ticks.empty() && std::abs(ticks.back()->price - lastF) < kTiny &&
        std::abs(ticks.back()->volume - float(totalVolume)) < kTiny)
        return false;
    STickData tick{};
    tick.time = t;
    tick.price = lastF;
    tick.volume = float(totalVolume);
    tick.amount = float(amount);
    tick.flags = TICKFLAG_FROM_QUOTE;
    AddTicks(*m_pIndexSecurity, &tick, 1, false);
    market->SetTradingDate(ChinaMidnight(t));
    MarkRealtimeModified(*m_pIndexSecurity);
    m_bQuoteChanged = 1;
    return true;
}

void CCustomIndex::CalcContributions()
{
    if (m_members.empty() || !m_pIndexSecurity || !m_pIndexSecurity->GetMarket())
        return;
    CSecMarket* market = m_pIndexSecurity->GetMarket();
    const uint32_t updated = m_pIndexSecurity->GetLastUpdateTime();
    // An update time of 0 means there is no day to compare with, so the market's data is left
    // alone.
    if (updated && !SameChinaDay(market->GetTradingDate(), updated)) {
        market->ResetRealData(false);
        market->SetTradingDate(ChinaMidnight(updated));
    }
    if (m_fDivisor < kTiny)
        CalcDivisor();
    const float count = float(m_members.size());
    for (CCustomIndexSecuItem& m : m_members) {
        const float last = RealOf(m.m_pSecurity, REAL_LAST);
        // A member without a last price keeps the contribution it had; it is not set to 0.
        if (!(last >= kTiny))
            continue;
        const float v = last * (m_dwWeightMode == CIW_AVERAGE ? 1.0f : m.m_fWeight);
        if (m_dwWeightMode == CIW_FLOAT_VALUE)
            m.m_fContribution = v * 0.0001f - m.m_fBaseTerm;
        else if (m_dwWeightMode == CIW_AVERAGE)
            m.m_fContribution = (v - m.m_fBaseTerm) / count;
        else
            m.m_fContribution = m_fDivisor > kTiny ? (v - m.m_fBaseTerm) / m_fDivisor : 0;
    }
}

void CCustomIndex::Refresh()
{
    if (m_wKind == kKindBlock && m_members.empty())
        RebuildMembers();
    // History goes first: it writes the day bars from which CalcDivisor may take the previous
    // close, and clears the divisor so that the next two steps use the new weights.
    BuildIndexHistory();
    BuildIntradayTicks();
    CalcRealtimeQuote();
}

// ---- the file -----------------------------------------------------------------------------

void CCustomIndex::Serialize(CArchive& ar)
{
    // Reading mirrors writing field by field, so a change to one half needs the same change in the
    // other.
    CQVArchiveObj::Serialize(ar);
    if (ar.IsStoring()) {
        m_dwCount = uint32_t(m_members.size());
        SerializeFileHeader(ar, false);
        ar << m_wKind << m_strCode << m_strName << m_dwOptions << m_tBaseDate << m_dwMinimumBars << m_fBaseValue
           << m_fWeightSum << m_fDivisor << m_dwWeightMode << m_bEqualWhenZero << uint32_t(m_members.size());
        for (const CCustomIndexSecuItem& m : m_members) {
            // The flag tells the reader whether a code follows. A member without a security is
            // written with 0 and is not restored on loading.
            ar << uint32_t(m.m_pSecurity ? 1 : 0);
            if (m.m_pSecurity)
                ar << m.m_pSecurity->GetFullCode();
            ar << m.m_fBaseTerm << m.m_dwStored[0] << m.m_dwStored[1] << m.m_dwStored[2] << m.m_fWeight
               << m.m_fCustomWeight << m.m_fShare << m.m_dwStored4 << m.m_fContribution << m.m_nState;
        }
        // Falls back to the remembered name, so a block that was not found on loading does not
        // lose its name at the next save.
        const std::string blockName = m_pSourceBlock ? m_pSourceBlock->GetName() : m_strSourceBlockName;
        ar << uint32_t(blockName.empty() ? 0 : 1);
        if (!blockName.empty())
            ar << blockName;
        ar << uint32_t(m_pIndexSecurity ? 1 : 0);
        if (m_pIndexSecurity)
            ar << m_pIndexSecurity->GetFullCode();
        return;
    }

    m_members.clear();
    // The members are already gone when the header is refused, while the other fields keep their
    // former values.
    if (!SerializeFileHeader(ar, true))
        return;
    uint32_t count = 0;
    ar >> m_wKind >> m_strCode >> m_strName >> m_dwOptions >> m_tBaseDate >> m_dwMinimumBars >> m_fBaseValue >>
        m_fWeightSum >> m_fDivisor >> m_dwWeightMode >> m_bEqualWhenZero >> count;
    // What no index of ours holds is damage, not an index.
    if (m_wKind > kKindSelf || m_dwWeightMode > CIW_AVERAGE || !IsCustomIndexCode(m_strCode) ||
        IsBlockIndexCode(m_strCode) != (m_wKind == kKindBlock))
        throw CArchiveException(CArchiveException::badSchema, ar.FileName());
    // A member takes at least its flag, ten values and its state.
    constexpr uint64_t kMinMemberBytes = 4 + 40 + 4;
    // Checked before the loop, so that a damaged count is reported at once instead of running on
    // past the end of the data.
    if (count > ar.RemainingBytes() / kMinMemberBytes)
        throw CArchiveException(CArchiveException::badIndex, ar.FileName());
    for (uint32_t i = 0; i < count; ++i) {
        uint32_t has = 0;
        ar >> has;
        std::string code;
        if (has)
            ar >> code;
        // All fields are read even when the security is unknown, because the next member starts
        // right behind them. Only then is an unresolved member dropped.
        CCustomIndexSecuItem m;
        ar >> m.m_fBaseTerm >> m.m_dwStored[0] >> m.m_dwStored[1] >> m.m_dwStored[2] >> m.m_fWeight >>
            m.m_fCustomWeight >> m.m_fShare >> m.m_dwStored4 >> m.m_fContribution >> m.m_nState;
        m.m_pSecurity = has ? ResolveSecurity(code) : nullptr;
        if (m.m_pSecurity)
            m_members.push_back(m);
    }
    uint32_t hasBlock = 0;
    ar >> hasBlock;
    m_strSourceBlockName.clear();
    if (hasBlock)
        ar >> m_strSourceBlockName;
    CSecBlockManager* blocks = CSecBlockManager::GetGlobal();
    m_pSourceBlock = nullptr;
    // A block index stored without a block name looks for a block that bears the index's own name.
    // The pointer stays null for the other kinds and when there is no block manager.
    if (m_wKind == kKindBlock && blocks)
        m_pSourceBlock = blocks->FindBlock(hasBlock ? m_strSourceBlockName : m_strName);
    uint32_t hasSecurity = 0;
    ar >> hasSecurity;
    std::string securityCode;
    if (hasSecurity)
        ar >> securityCode;
    m_pIndexSecurity = hasSecurity ? ResolveSecurity(securityCode) : nullptr;
}
