/*
 * Turns a security's fields into text, a number and style bits by two routes. The bar route loads
 * day bars, picks one bar or the first and last bar of a range, and formats the field from those
 * bars and the range's totals. The finance route finds the field's group in the catalogue and
 * reads the matching values of the security. Further functions derive the dynamic PE, float-share
 * estimates and the slope, which is written back to the security. The services pointer and the
 * sort state are globals, so they have to be set before the calls that depend on them.
 */
#include "securities/FieldText.h"

#include "foundation/util/BarSearch.h"
#include "platform/core/ChinaTime.h"
#include "platform/core/MessageBox.h"
#include "platform/text/Format.h"
#include "platform/text/FormatFixed.h"
#include "resources/StringTable.h"
#include "securities/DerivedRealSlots.h"
#include "securities/SecBlockManager.h"
#include "securities/SecMarket.h"
#include "securities/Securities.h"

#include <algorithm>
#include <bit>
#include <cfloat>
#include <cmath>
#include <cstring>

// The comparator takes its field and direction from here, not from parameters, so the state must
// not change while a sort is running.
SSortFieldState g_SortFieldState;

namespace {

// Held but not owned: the registered object has to outlive its use here. It may be null, so test
// it before each call.
IFieldTextServices* g_pServices = nullptr;

int PriceDecimals(const CSecurities& security)
{
    // Without kind info, prices fall back to two decimals.
    return security.GetKindInfo() ? security.GetKindInfo()->decimals : 2;
}

uint32_t ChangeStyle(float v)
{
    // Changes within kTiny of zero count as level, so rounding noise in a float difference does
    // not colour a cell.
    if (v > kTiny)
        return FIELDSTYLE_RISING;
    if (v < -kTiny)
        return FIELDSTYLE_FALLING;
    return FIELDSTYLE_LEVEL;
}

std::string FormatDate(uint32_t t)
{
    // The date is taken in China time, so the text does not depend on the time zone of the
    // machine.
    const ChinaDateTime d = ToChinaTime(t);
    return Format("%04d/%02d/%02d", d.year, d.month, d.day);
}

} // namespace

SDayBarSpan DayBarsOfDays(std::span<const SHisData> bars, int64_t firstDay, int64_t lastDay)
{
    // Passes the day as a function, so a bar's time is converted only when the binary search tests
    // that bar.
    return DayBarsOfDays(bars.size(), firstDay, lastDay, [&](size_t i) { return ChinaDayNumber(bars[i].time); });
}

bool IFieldTextServices::LoadDayBarsOfDays(CSecurities& security, int64_t firstDay, int64_t lastDay,
                                           std::vector<SHisData>& bars)
{
    if (!LoadDayBars(security, bars))
        return false;
    // The tail is cut before the head because both positions refer to the uncut vector. With ten
    // bars and the part [3, 7), erasing 7..9 and then 0..2 leaves the four wanted; erasing the
    // head first would shift the end.
    const SDayBarSpan part = DayBarsOfDays(bars, firstDay, lastDay);
    bars.erase(bars.begin() + ptrdiff_t(part.end), bars.end());
    bars.erase(bars.begin(), bars.begin() + ptrdiff_t(part.first));
    return true;
}

void SetFieldTextServices(IFieldTextServices* services)
{
    g_pServices = services;
}

IFieldTextServices* GetFieldTextServices()
{
    return g_pServices;
}

bool LookUpFieldDef(uint32_t fieldId, SFieldDefInfo& info)
{
    // Registered services decide alone: an id they reject is not tried against the ranges below.
    if (g_pServices)
        return g_pServices->FindFieldDef(fieldId, info);
    // Only the group is filled in by the fallback; format stays 0 and the caption empty.
    info = {};
    if (fieldId == 1 || fieldId == 2 || (fieldId >= 11 && fieldId <= 66) || (fieldId >= 351 && fieldId <= 356))
        info.group = FIELDGROUP_REALTIME;
    else if (fieldId >= 411 && fieldId <= 427)
        info.group = FIELDGROUP_CAPITAL;
    else if (fieldId >= 451 && fieldId <= 484)
        info.group = FIELDGROUP_FINANCE;
    else if (fieldId >= 511 && fieldId <= 513)
        info.group = FIELDGROUP_BLOCKPE;
    else if (fieldId >= 600 && fieldId <= kLastFieldId)
        info.group = FIELDGROUP_SORT;
    else
        return false;
    return true;
}

std::string FormatVolumeWithUnit(double volume)
{
    // The thresholds are in units of ten thousand, so 万 begins above one million and 亿 above a
    // hundred million. A volume of 250,000,000 gives v = 25,000 and the text 2.50亿; above ten
    // billion the decimals are dropped.
    const double v = volume * 0.0001;
    if (v > 1000000)
        return FormatFixed(volume * 1e-8, 0, "亿");
    if (v > 10000)
        return FormatFixed(volume * 1e-8, 2, "亿");
    if (v > 100)
        return FormatFixed(v, 0, "万");
    return FormatFixed(volume, 0);
}

std::string FormatAmountWithUnit(double amount)
{
    // Unlike volumes, small amounts are not written out in full: 万 is the smallest unit, so
    // 3,456,000 becomes 346万.
    const double v = amount * 0.0001;
    if (v > 1000000)
        return FormatFixed(amount * 1e-8, 0, "亿");
    if (v > 10000)
        return FormatFixed(amount * 1e-8, 2, "亿");
    return FormatFixed(v, 0, "万");
}

// ---- texts from day bars --------------------------------------------------------

std::string FormatFieldText(CSecurities& security, uint32_t fieldId, float* value, uint32_t* style, bool atDate,
                            uint32_t from, uint32_t to)
{
    std::vector<SHisData> bars, indexBars;
    // Code and name come straight from the security, and ids past the last field get a dash, so
    // none of them pays for loading bars.
    if (fieldId <= kLastFieldId && fieldId != 1 && fieldId != 2 && g_pServices)
        g_pServices->LoadDayBars(security, bars);
    const std::vector<SHisData>* index = nullptr;
    // Only field 66 over a range compares with the market index, so the second load is made for
    // that case alone. Without index bars the field shows 0 per cent.
    if (fieldId == 66 && !atDate && g_pServices && security.GetMarket())
        if (CSecurities* ix = security.GetMarket()->GetIndexSecurity(); ix && g_pServices->LoadDayBars(*ix, indexBars))
            index = &indexBars;
    return FormatFieldTextFromBars(security, fieldId, value, style, atDate, from, to, bars, index);
}

SBarRangeFigures BarRangeFigures(const std::vector<SHisData>& bars, uint32_t from, uint32_t to)
{
    SBarRangeFigures f;
    f.first = FindBarByTime(CYCLE_DAY, bars, from, false, false);
    f.last = FindBarByTime(CYCLE_DAY, bars, to, false, true);
    // An empty range and a reversed one are both reported as -1 in first and last, with the totals
    // left at zero.
    if (f.first < 0 || f.last < f.first) {
        f.first = f.last = -1;
        return f;
    }
    // Starts from a real price, because a low starting at 0 would stay 0 through every std::min.
    f.high = f.low = bars[size_t(f.first)].close;
    for (int i = f.first; i <= f.last; ++i) {
        f.high = std::max(f.high, bars[size_t(i)].high);
        f.low = std::min(f.low, bars[size_t(i)].low);
        f.volume += bars[size_t(i)].volume;
        f.amount += bars[size_t(i)].amount;
    }
    return f;
}

std::string FormatFieldTextFromBars(CSecurities& security, uint32_t fieldId, float* value, uint32_t* style,
                                    bool atDate, uint32_t from, uint32_t to, const std::vector<SHisData>& bars,
                                    const std::vector<SHisData>* indexBars, const SBarRangeFigures* figures,
                                    bool inCatalogue)
{
    uint32_t localStyle = 0;
    float localValue = 0;
    // Binding the references to locals lets the code below write both results without testing for
    // null. Both are reset first, so a caller that gets a dash does not see values of an earlier
    // call.
    uint32_t& st = style ? *style : localStyle;
    float& val = value ? *value : localValue;
    st = 0;
    val = 0;
    if (fieldId > kLastFieldId)
        return "-";
    if (fieldId == 1) {
        st = FIELDSTYLE_CODE;
        return security.GetCode();
    }
    if (fieldId == 2) {
        st = FIELDSTYLE_NAME;
        return security.GetName();
    }
    // Code and name are answered above this test, so they still show for a security without bars.
    // The bars[...] accesses below rely on it.
    if (bars.empty())
        return "-";
    const int decimals = PriceDecimals(security);

    if (atDate) {
        // At a date only from is used; to is ignored.
        const int i = FindBarByTime(CYCLE_DAY, bars, from, true, false);
        if (i < 0)
            return "-";
        const SHisData& b = bars[i];
        // The oldest bar has no predecessor, so its change is 0 and its price carries no
        // direction.
        const SHisData* p = i > 0 ? &bars[i - 1] : nullptr;
        switch (fieldId) {
        case 16:
            val = b.close;
            // The direction is added to the level bit, not put in its place: a close rising from
            // 10 to 10.5 gives 0x8 | 0x2 = 0xA. Test single bits here rather than comparing the
            // whole style.
            st = FIELDSTYLE_LEVEL;
            if (p && p->close > 0) {
                if (p->close > b.close)
                    st |= FIELDSTYLE_FALLING;
                else if (p->close < b.close)
                    st |= FIELDSTYLE_RISING;
            }
            return FormatFixed(b.close, decimals);
        case 17:
            val = b.volume;
            st = FIELDSTYLE_VOLUME;
            return FormatVolumeWithUnit(b.volume);
        case 18:
            val = b.amount;
            st = FIELDSTYLE_AMOUNT;
            return FormatAmountWithUnit(b.amount);
        case 42:
            // The test against kTiny keeps a zero previous close out of the division. From 10 to
            // 10.5 the result is 5.00%.
            val = (p && p->close >= kTiny) ? (b.close - p->close) / p->close * 100.0f : 0.0f;
            st = ChangeStyle(val);
            return FormatFixed(val, 2, "%");
        case 54: {
            const float lots = security.GetFloatLots();
            // The quotient is shown as a percentage without a factor of 100: a volume of 1,000,000
            // over 500,000 lots reads 2.00%. Unknown lots give 0.
            val = lots > 0 ? b.volume / lots : 0.0f;
            return FormatFixed(val, 2, "%");
        }
        default: return "-";
        }
    }

    SFieldDefInfo def;
    // The entry's contents are not used below; the lookup only decides whether the field exists,
    // which is why inCatalogue can skip it.
    if (!inCatalogue && !LookUpFieldDef(fieldId, def))
        return "-";
    const SBarRangeFigures f = figures ? *figures : BarRangeFigures(bars, from, to);
    // Figures handed in by the caller must belong to these same bars. The size test stops a last
    // index beyond the vector from being read.
    if (f.first < 0 || f.last < f.first || size_t(f.last) >= bars.size())
        return "-";
    const SHisData& b0 = bars[size_t(f.first)];
    const SHisData& b1 = bars[size_t(f.last)];
    const float high = f.high, low = f.low;
    const double volume = f.volume, amount = f.amount;
    switch (fieldId) {
    // Over a range, the first bar's close stands in for the previous close, and the changes below
    // are measured from it. A range holding a single bar therefore has a change of 0.
    case 12: val = b0.close; return FormatFixed(val, decimals);
    case 16: val = b1.close; return FormatFixed(val, decimals);
    case 14: val = high; return FormatFixed(val, decimals);
    case 15: val = low; return FormatFixed(val, decimals);
    case 41:
        val = b1.close - b0.close;
        st = ChangeStyle(val);
        return FormatFixed(val, decimals);
    case 42:
        val = b0.close < kTiny ? 0.0f : (b1.close - b0.close) / b0.close * 100.0f;
        st = ChangeStyle(val);
        return FormatFixed(val, 2, "%");
    case 65: val = std::fabs(high - low); return FormatFixed(val, decimals);
    case 43:
        // The spread is taken relative to the low: a high of 12 and a low of 10 give 20.00%.
        val = low == 0 ? 0.0f : std::fabs(high - low) / low * 100.0f;
        return FormatFixed(val, 2, "%");
    case 17:
        val = static_cast<float>(volume);
        st = FIELDSTYLE_VOLUME;
        return FormatVolumeWithUnit(volume);
    case 18:
        val = static_cast<float>(amount);
        st = FIELDSTYLE_AMOUNT;
        return FormatAmountWithUnit(amount);
    case 54: {
        const float lots = security.GetFloatLots();
        // Divided in double and narrowed afterwards, since a long range's volume can exceed what a
        // float holds exactly.
        val = lots > 0 ? static_cast<float>(volume / lots) : 0.0f;
        return FormatFixed(val, 2, "%");
    }
    case 66: {
        double indexSum = 0;
        if (indexBars && !indexBars->empty()) {
            // The index has its own bar positions, so the range is searched again by time instead
            // of reusing f.first and f.last.
            const int j0 = FindBarByTime(CYCLE_DAY, *indexBars, from, false, false);
            const int j1 = FindBarByTime(CYCLE_DAY, *indexBars, to, false, true);
            if (j0 >= 0 && j1 >= j0)
                for (int j = j0; j <= j1; ++j)
                    indexSum += (*indexBars)[j].amount;
        }
        // The security's share of the index's amount over the same dates: 5 million out of 1
        // billion gives 0.50%.
        val = indexSum > 0 ? static_cast<float>(amount / indexSum * 100.0) : 0.0f;
        return FormatFixed(val, 2, "%");
    }
    default: return "-";
    }
}

// ---- texts from share capital and finance -----------------------------------------

bool FormatFinanceFieldText(CSecurities& security, std::string& out, uint32_t fieldId, uint32_t* style, float* value,
                            bool zeroAsNumber)
{
    uint32_t localStyle = 0;
    float localValue = 0;
    uint32_t& st = style ? *style : localStyle;
    float& val = value ? *value : localValue;
    out.clear();
    st = 0;
    val = 0;
    if (fieldId > kLastFieldId)
        return false;
    // These fields are answered before the catalogue is asked, so they work even when it does not
    // list them.
    switch (fieldId) {
    case 1: st = FIELDSTYLE_CODE; out = security.GetCode(); return true;
    case 2: st = FIELDSTYLE_NAME; out = security.GetName(); return true;
    case 511:
        out = security.GetIndustryBlock() ? security.GetIndustryBlock()->m_strName : std::string();
        return true;
    case 512:
        val = GetDynamicPE(security);
        // A PE of 0 means none could be given; the text stays empty, and the call still returns
        // true.
        if (val != 0)
            out = Format("%.2f", val);
        return true;
    case 513:
        out = security.GetRegionBlock() ? security.GetRegionBlock()->m_strName : std::string();
        return true;
    default: break;
    }
    SFieldDefInfo def;
    // With zeroAsNumber an unknown field still leaves 0.000 in out although the result is false,
    // so the text alone does not tell the caller that the field exists.
    if (!LookUpFieldDef(fieldId, def)) {
        if (zeroAsNumber)
            out = "0.000";
        return false;
    }
    switch (def.group) {
    case FIELDGROUP_REALTIME:
        // The services write text, style and value directly; without them the cell stays empty.
        if (g_pServices)
            g_pServices->GetRealCell(security, fieldId, out, st, val);
        break;
    case FIELDGROUP_CAPITAL: {
        val = security.GetBaseInfoField(fieldId);
        if (fieldId == 411) {
            // The date's 32 bits are stored in a float slot, so they are reinterpreted, not
            // converted. The value handed back for this field is that same bit pattern and is
            // meaningless as a number.
            const uint32_t date = std::bit_cast<uint32_t>(val);
            out = date == 0 ? "-" : FormatDate(date);
        } else if (val == 0) {
            out = zeroAsNumber ? "0.000" : "-";
        } else {
            out = Format("%.0f", val);
        }
        break;
    }
    case FIELDGROUP_FINANCE: {
        val = security.GetBaseInfoField(fieldId);
        if (val == 0) {
            out = zeroAsNumber ? "0.000" : "-";
        } else if (fieldId == 451 || fieldId == 452) {
            const uint32_t date = std::bit_cast<uint32_t>(val);
            out = FormatDate(date);
            // The month of the report date names the report, so 2024/06/30 gets 中报 appended. With
            // zeroAsNumber the suffix is left out and the bare date remains.
            if (fieldId == 451 && !zeroAsNumber) {
                switch (ToChinaTime(date).month) {
                case 3: out += "一季报"; break;
                case 6: out += "中报"; break;
                case 9: out += "三季报"; break;
                case 12: out += "年报"; break;
                default: break;
                }
            }
        } else {
            // Whole-number formatting comes from the catalogue entry; under the id-range fallback,
            // format is 0 and three decimals are used.
            out = Format((def.format & FIELDFORMAT_WHOLE) ? "%.0f" : "%.3f", val);
            if (fieldId == 455 && !zeroAsNumber)
                out += "%";
        }
        break;
    }
    case FIELDGROUP_SORT:
        // The sort values are an optional array indexed from kFirstSortFieldId; a security without
        // one shows a dash.
        if (!security.GetSortValues()) {
            out = "-";
        } else {
            val = security.GetSortValues()[fieldId - kFirstSortFieldId];
            out = Format("%.2f", val);
        }
        break;
    default: break;
    }
    return true;
}

std::string GetFinanceFieldText(CSecurities& security, uint32_t fieldId, float* value, bool zeroAsNumber)
{
    std::string text;
    // The result is dropped, so an unknown field comes back as an empty text, or as 0.000 with
    // zeroAsNumber.
    FormatFinanceFieldText(security, text, fieldId, nullptr, value, zeroAsNumber);
    return text;
}

void GetShareStructureRows(CSecurities& security, std::vector<SShareStructureRow>& rows)
{
    rows.clear();
    std::vector<uint16_t> ids = {411, 57};
    for (uint16_t id = 412; id <= 427; ++id)
        ids.push_back(id);
    for (uint16_t id = 451; id <= 484; ++id)
        ids.push_back(id);
    for (uint16_t id : ids) {
        SFieldDefInfo def;
        // A failed lookup does not drop the row, so the number and order of rows stay fixed.
        LookUpFieldDef(id, def);
        rows.push_back({id, def.caption, GetFinanceFieldText(security, id, nullptr, false)});
    }
}

// ---- derived values -------------------------------------------------------------

float GetDynamicPE(CSecurities& security)
{
    const float eps = security.GetBaseInfoField(453);
    const uint32_t date = std::bit_cast<uint32_t>(security.GetBaseInfoField(451));
    // The signed comparison rejects a missing date as well as bit patterns with the top bit set.
    // Zero earnings are refused here because they would be divided by below.
    if (static_cast<int32_t>(date) <= 0 || eps == 0)
        return 0;
    const float price = security.GetCurrentPrice();
    float pe = 0;
    // Earnings so far in the year are scaled to twelve months by the report month. At a price of
    // 12, earnings of 0.30 up to September become 0.40, a PE of 30. Other months give 0.
    switch (ToChinaTime(date).month) {
    case 3: pe = price / (eps * 4); break;
    case 6: pe = price / (eps * 2); break;
    case 9: pe = price / (eps * 4 / 3); break;
    case 12: pe = price / eps; break;
    default: return 0;
    }
    // A loss gives 0, the same answer as missing data.
    return pe < 0 ? 0 : pe;
}

float GetFloatSharesOrEstimate(CSecurities& security, const std::vector<SHisData>* dayBars, bool noEstimate,
                               bool* known)
{
    const float f = security.GetFloatShares();
    // A positive value below kTiny counts as the security's own only when estimates are refused,
    // because otherwise it is replaced below.
    if (known)
        *known = f >= kTiny || (noEstimate && f > 0);
    if (f >= kTiny || noEstimate)
        return f;
    std::vector<SHisData> own;
    if (!dayBars) {
        // Bars are fetched only when the caller passed none; a vector that was passed but is empty
        // goes straight to the fixed 5000.
        if (g_pServices)
            g_pServices->FillDayBars(security, own);
        dayBars = &own;
    }
    if (dayBars->empty())
        return 5000;
    int days = g_pServices ? g_pServices->GetMovingCostDays() : 100;
    if (days < 0)
        days = 100;
    // Limited to the bars there are, so the start index below cannot wrap around. With 60 bars and
    // 100 days, all 60 are summed.
    const size_t n = std::min<size_t>(static_cast<size_t>(days), dayBars->size());
    double sum = 0;
    for (size_t i = dayBars->size() - n; i < dayBars->size(); ++i)
        sum += (*dayBars)[i].volume;
    return static_cast<float>(sum * 0.01);
}

float GetFloatLotsOrEstimate(CSecurities& security, bool noEstimate, const std::vector<const SHisData*>& bars,
                             int end, int window, bool* known)
{
    const float v = security.GetFloatLots() * 0.01f;
    if (known)
        *known = v >= kTiny || (noEstimate && v > 0);
    if (v >= kTiny || noEstimate)
        return v;
    if (bars.empty())
        return 5000;
    // Keeps the window inside the vector: for 200 bars, an end of 250 and a window of 100, end
    // becomes 200 and bars 100..199 are read. A negative window gives an empty sum.
    end = std::clamp(end, 0, static_cast<int>(bars.size()));
    const int n = std::max(0, std::min(end, window));
    double sum = 0;
    for (int i = end - n; i < end; ++i)
        if (bars[i])
            sum += bars[i]->volume;
    return static_cast<float>(sum * 0.01);
}

void SetSlope(CSecurities& security, double slope, uint32_t state)
{
    // Written as a negation so that NaN is cleared too, along with zero and negative slopes. A
    // cleared slope always gets state 0, whatever the caller passed.
    if (!(slope > 0)) {
        slope = 0;
        state = 0;
    }
    security.m_dSlope = slope;
    security.m_dwSlopeState = state;
    security.SetDataModified(DATAKIND_CODEINFO, true);
}

bool CalcSlope(CSecurities& security, bool recompute, bool requireAlternate, bool overrideManual)
{
    // State 2 outranks recompute: only overrideManual lets such a slope be replaced.
    if (security.m_dwSlopeState == 2 && !overrideManual)
        return true;
    if (!recompute && security.m_dwSlopeState != 0 && security.m_dSlope > 0)
        return true;
    // Cleared before the adjustment check, so after a refusal the next call does not take the old
    // slope as valid but tries again.
    security.m_dwSlopeState = 0;
    if (requireAlternate && !(g_pServices && g_pServices->IsAlternateExRightsAdjust())) {
        QVMessageBox(LoadResString(64020), MB_OK | MB_ICONWARNING); // 请设置除权状态为交替复权
        return false;
    }
    std::vector<SHisData> bars;
    if (g_pServices)
        g_pServices->BuildAlternateDayBars(security, bars);
    // Too few bars is not a failure: the slope becomes 0 and the result is true. True therefore
    // does not promise a usable slope; check m_dwSlopeState or m_dSlope for that. The services
    // test also guards the call below.
    if (bars.size() < 100 || !g_pServices) {
        security.m_dSlope = 0;
        security.m_dwSlopeState = 0;
        return true;
    }
    std::vector<double> highs, lows;
    highs.reserve(bars.size());
    lows.reserve(bars.size());
    for (const SHisData& b : bars) {
        highs.push_back(b.high);
        lows.push_back(b.low);
    }
    security.m_dSlope = g_pServices->CalcVectorCandleSlope(highs, lows, 57);
    // State 1 marks a computed slope; a result that is not positive leaves state 0, so a later
    // call computes it again.
    security.m_dwSlopeState = security.m_dSlope > 0 ? 1 : 0;
    security.SetDataModified(DATAKIND_CODEINFO, true);
    return true;
}

bool IsSpecialTreatment(const CSecurities& security)
{
    const std::string& n = security.GetName();
    // Plain substring tests, so ST also covers names with a prefix, such as *ST. The space in the
    // first pattern keeps an S followed directly by other text from matching it.
    return n.find("S ") != std::string::npos || n.find("ST") != std::string::npos ||
           n.find("PT") != std::string::npos;
}

uint32_t GetBlockColor(const CSecurities& security, const CSecBlock* excluded)
{
    uint32_t color = 0;
    // A missing block manager and a security without a block colour both fall through to the
    // default text colour.
    if (CSecBlockManager* m = CSecBlockManager::GetGlobal(); m && m->FindBlockColor(&security, excluded, color))
        return color;
    return g_pServices ? g_pServices->GetDefaultTextColor() : 0x00C0C0C0;
}

bool CompareSecuritiesBySortField(CSecurities* a, CSecurities* b)
{
    // With a non-zero flag no security comes before another, so the field values are not consulted
    // and a stable sort keeps the existing order.
    if (g_SortFieldState.flag != 0)
        return false;
    const float va = a->GetRealFieldValue(g_SortFieldState.fieldId);
    const float vb = b->GetRealFieldValue(g_SortFieldState.fieldId);
    if (!a->HasTradedToday() && !b->HasTradedToday())
        return a->GetCode() < b->GetCode();
    return g_SortFieldState.ascending ? va < vb : va > vb;
}
