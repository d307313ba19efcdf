/*
 * Decides what a quote cell shows for a realtime field, and in which colour. GetCell runs
 * GetCellText, which asks ResolveCell whether there is a value to show and then formats it; a text
 * that is not empty gets its colour from GetCellColorState. CalcVolumeByPrice folds a security's
 * ticks into price levels, and SortSecurities hands a block to the list sort keys. The methods
 * keep no state between calls and write their results to the caller's arguments.
 */
#include "quotelists/RealDataCtrlManager.h"

#include "platform/text/Format.h"
#include "quotelists/CellColorState.h"
#include "quotelists/FieldCatalog.h"
#include "quotelists/ListPageRecords.h"
#include "quotelists/ListSortKeys.h"
#include "quotelists/SecReportListInfoBase.h"
#include "securities/RealtimeUpdate.h"
#include "securities/SecBlock.h"
#include "securities/SecMarket.h"
#include "securities/Securities.h"
#include "securities/TickData.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <unordered_map>

namespace {

// A bid or ask price or volume may be shown before the first trade once the
// quote is no older than this before the market opens.
constexpr int64_t kPreOpenQuoteSeconds = 1200;

bool IsRealtimeField(uint32_t fieldId)
{
    return fieldId >= kFieldPrevClose && fieldId <= kLastRealFieldId;
}

bool IsBidAskField(uint32_t fieldId)
{
    return fieldId >= 19 && fieldId <= 38;
}

// The fields whose zero means "nothing to show" once traded.
bool IsBlankWhenZero(uint32_t fieldId)
{
    return (fieldId >= 13 && fieldId <= 38) || (fieldId >= 45 && fieldId <= 48);
}

bool IsPercentField(uint32_t fieldId)
{
    return fieldId == 54 || fieldId == 42 || fieldId == 43 || fieldId == 49;
}

// Zero, denormals and NaN fail this test, which keeps an unset limit price of 0 from matching.
bool IsPositive(float v)
{
    return v > FLT_MIN;
}

} // namespace

CRealDataCtrlManager& CRealDataCtrlManager::GetGlobal()
{
    static CRealDataCtrlManager manager;
    return manager;
}

ECellContent CRealDataCtrlManager::ResolveCell(CSecurities& security, uint32_t fieldId, float& value) const
{
    value = 0;
    if (!IsRealtimeField(fieldId))
        return ECellContent::none;
    value = security.GetRealFieldAt(static_cast<int>(fieldId - kFirstRealFieldId));
    // The previous close is judged before the trading-day test, so it can show while the market
    // has no trading date yet.
    if (fieldId == kFieldPrevClose)
        return value > 0 ? ECellContent::text : ECellContent::empty;
    const CSecMarket* market = security.GetMarket();
    if (!market || market->GetTradingDate() == 0)
        return ECellContent::empty;
    const SRealData* record = security.GetRealData();
    const uint32_t time = record ? record->GetTime() : 0;
    // A record with a time but a zero last price is a quote without a trade; below, only bid and
    // ask fields can still show for it.
    const bool traded = time != 0 && record->Get(REAL_LAST) != 0.0f;
    if (!traded) {
        if (time != 0 && IsBidAskField(fieldId)) {
            const STradingSessionTimes sessions = market->GetTradingSessionTimes();
            // With a session opening at 09:30, a quote stamped 09:10 or later counts and one from
            // 09:09 does not.
            if (sessions.count > 0 && int64_t(time) >= sessions.sessions[0].open - kPreOpenQuoteSeconds)
                return value > 0 ? ECellContent::text : ECellContent::empty;
        }
        return ECellContent::none;
    }
    if (IsBlankWhenZero(fieldId) && value == 0.0f)
        return ECellContent::empty;
    return ECellContent::text;
}

bool CRealDataCtrlManager::GetCellText(CSecurities* security, uint32_t fieldId, std::string& title, std::string& text,
                                       float* value) const
{
    text.clear();
    float local = 0;
    float& v = value ? *value : local;
    v = 0;
    if (!security)
        return false;
    const SFieldDefItem* def = FindFieldDef(fieldId);
    if (security->IsFutures() && fieldId == kFieldAmount)
        title = "持仓";
    else
        title = def ? def->caption : std::string();
    const ECellContent content = ResolveCell(*security, fieldId, v);
    // Both cases leave text empty; the result alone tells them apart, true for empty and false for
    // none.
    if (content != ECellContent::text)
        return content == ECellContent::empty;
    // A whole-number field overrides the security kind's decimals, and 2 serves a security without
    // kind information. With 3 decimals the format built below is "%.3f".
    const int decimals = (def && (def->format & kFieldFormatWhole)) ? 0
                         : security->GetKindInfo()                 ? security->GetKindInfo()->decimals
                                                                   : 2;
    const std::string numberFormat = Format("%%.%df", decimals);
    // Only the shown text is scaled: 1234567 prints as 123.46 with 2 decimals, while value keeps
    // 1234567.
    if (fieldId == kFieldAmount && !security->IsFutures())
        text = Format(numberFormat.c_str(), v * 0.0001);
    else if (IsPercentField(fieldId))
        text = Format("%.2f%%", v);
    else
        text = Format(numberFormat.c_str(), v);
    return true;
}

// Fields with a fixed colour are answered first, then the catalog's rule bits build the state:
// flash, volume and amount bits accumulate, and the previous-close or sign rule adds a direction.
// Previous close is tested first, so a field with both rules never reaches the sign rule.
uint32_t CRealDataCtrlManager::GetCellColorState(CSecurities* security, uint32_t fieldId) const
{
    if (!security || !security->HasRealData() || !IsRealtimeField(fieldId))
        return 0;
    if (fieldId == kFieldOuterVolume || fieldId == kFieldLimitUp)
        return CELLSTATE_UP;
    if (fieldId == kFieldInnerVolume || fieldId == kFieldLimitDown)
        return CELLSTATE_DOWN;
    const SFieldDefItem* def = FindFieldDef(fieldId);
    const uint32_t rule = def ? def->colorRule : 0;
    const SRealData& record = *security->GetRealData();
    const int slot = static_cast<int>(fieldId - kFirstRealFieldId);
    const float value = record.Get(slot);
    const float previous = security->GetPrevSnapshot().Get(slot);
    const float close = record.Get(REAL_PREVCLOSE);
    const float limitUp = record.Get(static_cast<int>(kFieldLimitUp - kFirstRealFieldId));
    const float limitDown = record.Get(static_cast<int>(kFieldLimitDown - kFirstRealFieldId));

    uint32_t state = 0;
    if ((rule & FIELDRULE_FLASH) && value != previous)
        state = CELLSTATE_CHANGED;
    if (rule & FIELDRULE_VOLUME)
        state |= CELLSTATE_VOLUME;
    if (rule & FIELDRULE_AMOUNT)
        state |= CELLSTATE_AMOUNT;
    if (rule & FIELDRULE_PREVCLOSE) {
        if (rule & FIELDRULE_LIMITS) {
            // A limit price shows as such, not as a change.
            if (IsPositive(limitUp) && value >= limitUp)
                return (state | CELLSTATE_LIMITUP) & ~uint32_t(CELLSTATE_CHANGED);
            if (IsPositive(limitDown) && value <= limitDown)
                return (state | CELLSTATE_LIMITDOWN) & ~uint32_t(CELLSTATE_CHANGED);
        }
        if (IsPositive(limitDown) && value <= limitDown)
            return state | CELLSTATE_LIMITDOWN;
        if (value == close)
            return state | CELLSTATE_FLAT;
        if (value > close)
            return state | CELLSTATE_UP;
        if (value < close)
            return state | CELLSTATE_DOWN;
        // Reached only when value or close is NaN, as the three comparisons cover every other
        // pair.
        return state;
    }
    if (rule & FIELDRULE_SIGN) {
        // No change is neither rising nor falling: it shows flat, as a price
        // at the previous close does, not in the falling colour.
        if (value == 0.0f)
            return state | CELLSTATE_FLAT;
        if (IsPositive(value))
            return state | CELLSTATE_UP;
        if (value < 0.0f)
            return state | CELLSTATE_DOWN;
    }
    return state;
}

bool CRealDataCtrlManager::GetCell(CSecurities* security, uint32_t fieldId, std::string& title, uint32_t& state,
                                   std::string& text, float* value) const
{
    state = 0;
    // An empty text keeps state 0, so a blank cell carries no colour bits.
    if (GetCellText(security, fieldId, title, text, value) && !text.empty())
        state = GetCellColorState(security, fieldId);
    return true;
}

// Each tick carries the day's running volume, so a tick's own share is its difference from the one
// before. Ticks of 10.00 at 100, 10.01 at 250 and 10.00 at 300 give 150 for each price, 50 percent
// apiece of the last tick's 300.
bool CRealDataCtrlManager::CalcVolumeByPrice(CSecurities* security, std::vector<SVolumeByPrice>& entries,
                                             float& largest) const
{
    largest = 0;
    if (!security)
        return false;
    const std::vector<STickData*>& ticks = GetTickList(*security);
    if (ticks.empty())
        return false;
    // Entries already in the vector stay as they are; shares, largest and the sort cover only
    // those from here on.
    const size_t first = entries.size();
    // Prices are found by value (exact equality, as a scan of the entries
    // would find them) in a hash instead of a scan per tick.
    std::unordered_map<float, size_t> byPrice;
    float previous = 0;
    for (size_t i = 0; i < ticks.size(); ++i) {
        const STickData& t = *ticks[i];
        const float volume = i == 0 ? t.volume : t.volume - previous;
        previous = t.volume;
        const float outer = (t.flags & TICKFLAG_OUTER) ? volume : 0.0f;
        // The stored index is where push_back will put the new level, so it must be taken before
        // the push.
        auto [it, added] = byPrice.try_emplace(t.price, entries.size());
        if (added) {
            entries.push_back({t.price, 0, volume, outer});
        } else {
            entries[it->second].volume += volume;
            entries[it->second].outerVolume += outer;
        }
    }
    // Only zero-volume ticks: every share is 0 rather than a division by zero.
    const float total = ticks.back()->volume;
    for (size_t i = first; i < entries.size(); ++i) {
        SVolumeByPrice& e = entries[i];
        e.sharePercent = total > 0 ? e.volume / total * 100 : 0.0f;
        largest = std::max(largest, e.volume);
    }
    // A price that is not a number (from a damaged tick file) sorts last.
    auto key = [](float p) { return std::isnan(p) ? -INFINITY : p; };
    // Mapping NaN to minus infinity gives std::sort the consistent order it requires; raw NaN
    // comparisons would break it.
    std::sort(entries.begin() + first, entries.end(),
              [&](const SVolumeByPrice& a, const SVolumeByPrice& b) { return key(a.price) > key(b.price); });
    return true;
}

void CRealDataCtrlManager::SortSecurities(uint32_t fieldId, uint32_t order, const CSecBlock* block,
                                          std::vector<SListRowItem>& rows, const CSecReportListInfoBase* info) const
{
    if (!block)
        return;
    // The range stays at its defaults unless the list shows range statistics, and the keys object
    // lives for this one call.
    SListSortRange range;
    if (info && info->IsRangeStatistics())
        range = {true, info->rangeStart, info->rangeEnd};
    CListSortKeys keys;
    keys.Order(*this, fieldId, order, *block, range, rows);
}
