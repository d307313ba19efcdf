#pragma once
// A security's fields as text with a style (the quote lists turn styles into
// colours), computed from day bars (a value at one date or over a date range)
// or from the share-capital and finance values; and the values derived from
// them: dynamic PE, float shares and lots with their estimates, the slope of
// the vector candle chart, the special-treatment test, the block colour and
// the comparator of the comprehensive ranking.
//
// What belongs to later parts of the program (the field catalogue and the
// quote lists' cell formatter, loading day bars, building alternating-adjusted
// bars, the vector candle computation) comes through IFieldTextServices,
// registered at start-up. Without it the catalogue groups fields by their id
// ranges and bar-based texts give "-".

#include "foundation/util/HisData.h"

#include <atomic>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

class CSecBlock;
class CSecurities;

// Style bits of a field text.
enum FieldTextStyle : uint32_t {
    FIELDSTYLE_RISING = 0x2,
    FIELDSTYLE_FALLING = 0x4,
    FIELDSTYLE_LEVEL = 0x8,
    FIELDSTYLE_VOLUME = 0x80,
    FIELDSTYLE_AMOUNT = 0x100,
    FIELDSTYLE_CODE = 0x200,
    FIELDSTYLE_NAME = 0x400,
};

// Catalogue groups and the whole-number format flag.
enum FieldGroup : uint32_t {
    FIELDGROUP_REALTIME = 0x10,
    FIELDGROUP_CAPITAL = 0x40,
    FIELDGROUP_FINANCE = 0x80,
    FIELDGROUP_SORT = 0x100,
    FIELDGROUP_POOL = 0x1000,
    FIELDGROUP_BLOCKPE = 0x2000,
};
constexpr uint32_t FIELDFORMAT_WHOLE = 0x400;
constexpr uint32_t kLastFieldId = 871;

struct SFieldDefInfo {
    uint32_t group = 0;
    uint32_t format = 0;
    std::string caption;
};

// The part of day bars in time order that the China days firstDay..lastDay
// read, as [first, end): from the bar before the first day's (a day's change
// needs it) to the last day's. With no bar in those days, all of them: the
// fields then say so themselves.
struct SDayBarSpan {
    size_t first = 0, end = 0;
};
SDayBarSpan DayBarsOfDays(std::span<const SHisData> bars, int64_t firstDay, int64_t lastDay);
// The same over count bars whose China day dayOf(i) gives, in time order.
template <class DayOf>
SDayBarSpan DayBarsOfDays(size_t count, int64_t firstDay, int64_t lastDay, DayOf dayOf)
{
    // Searched by halves: the first bar not before the day given.
    const auto firstFrom = [&](size_t lo, auto before) {
        size_t hi = count;
        while (lo < hi) {
            const size_t mid = lo + (hi - lo) / 2;
            if (before(dayOf(mid)))
                lo = mid + 1;
            else
                hi = mid;
        }
        return lo;
    };
    const size_t begin = firstFrom(0, [&](int64_t day) { return day < firstDay; });
    const size_t end = firstFrom(begin, [&](int64_t day) { return day <= lastDay; });
    if (begin == end)
        return {0, count};
    return {begin == 0 ? 0 : begin - 1, end};
}

class IFieldTextServices {
public:
    virtual ~IFieldTextServices() = default;
    // The catalogue entry of a field; false when the id is not in the catalogue.
    virtual bool FindFieldDef(uint32_t fieldId, SFieldDefInfo& info) = 0;
    // The quote lists' text of a realtime field.
    virtual void GetRealCell(CSecurities& security, uint32_t fieldId, std::string& text, uint32_t& style,
                             float& value) = 0;
    // Day bars: cycle day, forward adjustment by difference, today's bar appended.
    virtual bool LoadDayBars(CSecurities& security, std::vector<SHisData>& bars) = 0;
    // LoadDayBars cut to the part DayBarsOfDays keeps for the China days
    // firstDay..lastDay; a store that reads its bars in place copies only
    // that part.
    virtual bool LoadDayBarsOfDays(CSecurities& security, int64_t firstDay, int64_t lastDay,
                                   std::vector<SHisData>& bars);
    // Ahead of LoadDayBars of each of many securities: what those loads read,
    // read for all of them together (nothing by default).
    virtual void PreloadDayBars(std::span<CSecurities* const> securities) {}
    // Day bars with the current adjustment flags (for the float-share estimate).
    virtual bool FillDayBars(CSecurities& security, std::vector<SHisData>& bars) = 0;
    // Day bars with the alternating adjustment, today's bar appended; false
    // when the alternating adjustment is not switched on.
    virtual bool IsAlternateExRightsAdjust() = 0;
    virtual bool BuildAlternateDayBars(CSecurities& security, std::vector<SHisData>& bars) = 0;
    // The vector candle slope of the highs and lows over the given length.
    virtual double CalcVectorCandleSlope(const std::vector<double>& highs, const std::vector<double>& lows,
                                         int length) = 0;
    // The moving-cost parameters' day count (negative means 100).
    virtual int GetMovingCostDays() { return 100; }
    // The current colour scheme's default text colour.
    virtual uint32_t GetDefaultTextColor() { return 0x00C0C0C0; }
};

void SetFieldTextServices(IFieldTextServices* services);
IFieldTextServices* GetFieldTextServices();

// The catalogue entry through the services, else by id range (1, 2, 11..66,
// 351..356 realtime; 411..427 capital; 451..484 finance; 511..513; 600.. sort).
bool LookUpFieldDef(uint32_t fieldId, SFieldDefInfo& info);

// ---- texts from day bars
// The text of a field from the day bars at one date (atDate) or over the range
// from..to; "-" when there is nothing to show. value and style may be null.
std::string FormatFieldText(CSecurities& security, uint32_t fieldId, float* value, uint32_t* style, bool atDate,
                            uint32_t from, uint32_t to);
// What every range field reads of the bars from..to (bars in time order),
// found and summed in one walk: the range's first and last bar (first -1
// when it holds none), the highest high and lowest low (the first close
// among them), the volume and the amount.
struct SBarRangeFigures {
    int first = -1, last = -1;
    float high = 0, low = 0;
    double volume = 0, amount = 0;
};
SBarRangeFigures BarRangeFigures(const std::vector<SHisData>& bars, uint32_t from, uint32_t to);
// The same over bars the caller loaded; indexBars (the market index's bars)
// serve field 66 and may be null. A caller formatting several range fields
// of the same bars passes their figures, found once (null: found here), and
// one that found the field in the catalogue already says so (inCatalogue),
// so that each cell does not look it up again.
std::string FormatFieldTextFromBars(CSecurities& security, uint32_t fieldId, float* value, uint32_t* style,
                                    bool atDate, uint32_t from, uint32_t to, const std::vector<SHisData>& bars,
                                    const std::vector<SHisData>* indexBars,
                                    const SBarRangeFigures* figures = nullptr, bool inCatalogue = false);
// Volume and amount with their units.
std::string FormatVolumeWithUnit(double volume);
std::string FormatAmountWithUnit(double amount);

// ---- texts from share capital and finance
bool FormatFinanceFieldText(CSecurities& security, std::string& out, uint32_t fieldId, uint32_t* style, float* value,
                            bool zeroAsNumber);
std::string GetFinanceFieldText(CSecurities& security, uint32_t fieldId, float* value, bool zeroAsNumber);

struct SShareStructureRow {
    uint16_t fieldId = 0;
    std::string caption;
    std::string text;
};
// Rows 411, 57, 412..427, 451..484.
void GetShareStructureRows(CSecurities& security, std::vector<SShareStructureRow>& rows);

// ---- derived values
float GetDynamicPE(CSecurities& security);

// F, or (when F is unknown and estimates are allowed) the sum of the last N
// day volumes × 0.01 (N the moving-cost days), 5000 without bars. dayBars
// null: the services fill them. known (when given) tells whether the value
// is the security's own (1) or an estimate (0); it is a result of the call,
// not shared state, because formulas on worker threads ask too.
float GetFloatSharesOrEstimate(CSecurities& security, const std::vector<SHisData>* dayBars, bool noEstimate,
                               bool* known = nullptr);
// The float lots × 0.01, or the estimate from the min(end, window) bars before end.
float GetFloatLotsOrEstimate(CSecurities& security, bool noEstimate, const std::vector<const SHisData*>& bars,
                             int end, int window, bool* known = nullptr);

void SetSlope(CSecurities& security, double slope, uint32_t state);
bool CalcSlope(CSecurities& security, bool recompute, bool requireAlternate, bool overrideManual);

bool IsSpecialTreatment(const CSecurities& security);
// The colour of the first enabled colour set whose leaf block (not excluded)
// holds the security; else the scheme's default text colour.
uint32_t GetBlockColor(const CSecurities& security, const CSecBlock* excluded);

// The comprehensive ranking's current item and direction.
struct SSortFieldState {
    uint32_t fieldId = 0;
    uint32_t flag = 0;
    bool ascending = false;
};
extern SSortFieldState g_SortFieldState;
bool CompareSecuritiesBySortField(CSecurities* a, CSecurities* b);
