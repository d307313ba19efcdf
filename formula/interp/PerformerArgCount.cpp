// Functions of one to seven arguments: the ones the interpreter computes
// itself (single numbers, the security, other securities and subsystems'
// data), and the hand-over of series work to the function library, whose
// entry is chosen by the argument count and the kinds of the arguments.

#include "formula/interp/PerformerArgCount.h"

#include "formula/interp/FormulaBinding.h"
#include "formula/interp/FormulaReferences.h"
#include "formula/interp/PerformerCallHelpers.h"
#include "formula/interp/PerformerFunctions.h"
#include "formula/interp/PerformerServices.h"
#include "formula/interp/QuoteDataAccess.h"

#include "formula/core/FunctionTable.h"
#include "formula/core/SymbolWord.h"
#include "formula/functions/FncIds.h"
#include "foundation/util/DateForms.h"
#include "foundation/util/DataCycle.h"
#include "marketdata/BarList.h"
#include "platform/core/ChinaTime.h"
#include "platform/text/StringUtil.h"
#include "securities/SecMarket.h"
#include "securities/Securities.h"
#include "securities/SecuritiesList.h"
#include "securities/TickData.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <random>
#include <utility>
#include <vector>

namespace {

using perf::CallLibraryFor;
using perf::Count;
using perf::PushNothing;
using perf::Trunc;

// Function ids as they arrive in an instruction's code. The handlers below compare against them to
// pick out the functions with a path of their own; an id that matches none goes to the function
// library by the kinds of its arguments, so a changed value here silently reroutes a call.
enum : uint32_t {
    ID_ASKPRICE = 0x40103, ID_ASKVOL = 0x40104, ID_BIDPRICE = 0x40105, ID_BIDVOL = 0x40106,
    ID_DYNAINFO = 0x40201, ID_DYNAINFO2 = 0x40202,
    ID_ESTDATA = 0x40301, ID_EXTDATA = 0x40302, ID_SELFDATA = 0x40303,
    ID_FINANCE = 0x40401, ID_FINANCE2 = 0x40402,
    ID_DATEDIFF = 0x40505,
    ID_BETWEEN = 0x40701, ID_LAST = 0x40709, ID_LONGCROSS = 0x4070A, ID_RANGE = 0x4070B,
    ID_ABS = 0x40801, ID_ACOS = 0x40802, ID_ASIN = 0x40803, ID_ATAN = 0x40804, ID_CEILING = 0x40805,
    ID_COS = 0x40806, ID_EXP = 0x40807, ID_FLOOR = 0x40808, ID_FRACPART = 0x40809, ID_INTPART = 0x4080A,
    ID_LN = 0x4080B, ID_LOG = 0x4080C, ID_MAX = 0x4080D, ID_MIN = 0x4080E, ID_POW = 0x4080F,
    ID_RAND = 0x40810, ID_REVERSE = 0x40811, ID_ROUND = 0x40812, ID_SGN = 0x40813, ID_SIN = 0x40814,
    ID_SQRT = 0x40815, ID_TAN = 0x40816,
    ID_COST = 0x40A01, ID_FLATZIG = 0x40A03, ID_LWINNER = 0x40A05, ID_PPART = 0x40A0B, ID_PWINNER = 0x40A0D,
    ID_WINNER = 0x40A14, ID_ZIG = 0x40A16,
    ID_LBOUND = 0x40B06, ID_UBOUND = 0x40B09, ID_FINDINDEXBYTIME = 0x40B0C,
    ID_BETA2 = 0x41101, ID_BETA = 0x41102, ID_BETADOWN = 0x41103, ID_BETAUP = 0x41104, ID_RELATE = 0x41105,
    ID_CORRTPL = 0x41106, ID_COVAR = 0x41107,
    ID_SYSPARAM = 0x41301,
    ID_SETLBOUND = 0x41502,
    ID_COLORRGB = 0x41603, ID_LINEVALUE = 0x41605, ID_SORT = 0x41606, ID_SORTPOS = 0x41607, ID_STKINDI = 0x41608,
    ID_NUMBERSUM = 0x41701,
};
// These three ids also exist as shared constants under other names; the build stops if the two
// sets ever differ.
static_assert(ID_ESTDATA == kFmlFunctionEstData && ID_EXTDATA == kFmlFunctionExtData && ID_SELFDATA == kFmlFunctionSelfData);

// The smallest normal positive float. It serves as the limit of truth in IsTrue and as the lowest
// value the logarithms and logarithmic lines accept.
constexpr float kFltMin = FLT_MIN;

// Negative values count as true, since the size alone is compared. Zero, FLT_MIN itself and
// anything smaller are false, and so is NaN, because its comparison fails.
bool IsTrue(float v) { return std::fabs(v) > kFltMin; }

// ---- one number --------------------------------------------------------

// The value of a function of one number; false when the id is not one of them.
bool NumberFunction(CActionPerformer& p, uint32_t id, float x, float* out)
{
    // May be null. The cases that use it test for that and answer 0.
    CSecurities* sec = p.GetSecurity();
    switch (id) {
    case FML_ID_NOT: *out = Trunc(x) == 0 ? 1.0f : 0.0f; return true;
    case ID_ABS: *out = std::fabs(x); return true;
    case ID_REVERSE: *out = -x; return true;
    case ID_SGN: *out = x > 0 ? 1.0f : (x < 0 ? -1.0f : 0.0f); return true;
    case ID_CEILING: *out = std::ceil(x); return true;
    case ID_FLOOR: *out = std::floor(x); return true;
    case ID_INTPART: *out = std::trunc(x); return true;
    case ID_FRACPART: *out = x - std::trunc(x); return true;
    // Half is added away from zero before the cut, so 2.5 gives 3 and -2.5 gives -3. The sum is
    // made in double so that the added half is not lost to float precision.
    case ID_ROUND: *out = float(x >= 0 ? Trunc(double(x) + 0.5) : Trunc(double(x) - 0.5)); return true;
    // A negative number or NaN gives 0 instead of NaN.
    case ID_SQRT: *out = std::sqrt(x > 0 ? x : 0.0f); return true;
    case ID_SIN: *out = std::sin(x); return true;
    case ID_COS: *out = std::cos(x); return true;
    case ID_TAN: *out = std::tan(x); return true;
    case ID_ATAN: *out = std::atan(x); return true;
    // Rounding in an earlier step can leave a value just past 1 or -1, for which asin and acos
    // have no result; the clamp turns it into the limit.
    case ID_ASIN: *out = std::asin(std::clamp(x, -1.0f, 1.0f)); return true;
    case ID_ACOS: *out = std::acos(std::clamp(x, -1.0f, 1.0f)); return true;
    // A float overflows a little above exp(88). Everything past 80 gives FLT_MAX, so no infinity
    // gets into later arithmetic.
    case ID_EXP: *out = x <= 80.0f ? std::exp(x) : FLT_MAX; return true;
    // The base 2 logarithm times ln 2: for 8 that is 3 * 0.6931472, about 2.079. Inputs without a
    // usable logarithm give -100, which lies below the result of the smallest accepted input
    // (about -87).
    case ID_LN: *out = x < kFltMin ? -100.0f : 0.6931472f * std::log2(x); return true;
    // The same with the base 10 logarithm of 2: for 1000 it is about 9.966 * 0.30103, which is 3.
    case ID_LOG: *out = x < kFltMin ? -100.0f : 0.30103f * std::log2(x); return true;
    case ID_RAND: {
        // One generator per thread: formulas on workers never share its state.
        thread_local std::minstd_rand gen(static_cast<unsigned>(std::time(nullptr)));
        // The sign is dropped and the limit is at least 1, so the remainder below never divides by
        // zero. A limit of 6 or -6 draws from 1 to 6, and 0 gives 1.
        const int m = std::max(std::abs(Trunc(x)), 1);
        *out = float(1 + int(gen() % unsigned(m)));
        return true;
    }
    case FNC_D1970TODATE: *out = float(DayNumberToDate(Trunc(x))); return true;
    case FNC_DATETOD1970: *out = float(DateToDayNumber(Trunc(x))); return true;
    case FNC_DATETODAY: *out = float(DateToDayIndex(Trunc(x))); return true;
    case FNC_DAYTODATE: *out = float(DayIndexToDate(Trunc(x))); return true;
    // Seconds to a number written as HHMMSS: 3661 becomes 1 * 10000 + 1 * 100 + 1 = 10101. The
    // added 0.1 lifts a float that fell just short of its whole number. Hours are not wrapped at
    // 24, so 90000 seconds give 250000.
    case FNC_T0TOTIME: {
        // In 64 bits: the hours of two billion seconds times 10,000 pass an int.
        const int64_t s = Trunc(double(x) + 0.1);
        *out = float((s / 3600) * 10000 + ((s / 60) % 60) * 100 + s % 60);
        return true;
    }
    // The way back from HHMMSS to seconds: 93000 splits into 9, 30 and 0, giving (9 * 60 + 30) *
    // 60 + 0 = 34200.
    case FNC_TIMETOT0: {
        const int64_t t = Trunc(double(x) + 0.1);
        *out = float(((t / 10000) * 60 + (t / 100) % 100) * 60 + t % 100);
        return true;
    }
    // Needs both a security and its market. A negative argument is raised to 0 first, as the cast
    // to unsigned would turn it into a huge time.
    case FNC_OPENMINUTES:
        *out = (sec && sec->GetMarket()) ? float(sec->GetMarket()->GetElapsedMinutes(uint32_t(std::max(Trunc(x), 0))))
                                         : 0.0f;
        return true;
    case ID_DYNAINFO: *out = sec ? sec->GetDynaInfo(Trunc(x)) : 0.0f; return true;
    case ID_FINANCE: *out = sec ? sec->GetFinance2(Trunc(x)) : 0.0f; return true;
    case ID_FINANCE2: *out = sec ? sec->GetFinance(Trunc(x)) : 0.0f; return true;
    // Numbers outside 1 to 8 read the nearest parameter instead of failing.
    case ID_SYSPARAM: *out = GetFormulaSystemParam(std::clamp(Trunc(x), 1, 8)); return true;
    // For a plain number the answer is fixed whatever its value: 0 here and 1 for the next two.
    // With a series these ids go to the library instead.
    case FNC_BARSLASTCOUNT: *out = 0.0f; return true;
    case FNC_HHVALL:
    case FNC_LLVALL: *out = 1.0f; return true;
    // Tells CallFunction1 that the id is not computed here, and it then passes the number on to
    // the library.
    default: return false;
    }
}

// Bid and ask levels of the ticks, where the bars are the ticks.
void TickLevel(CActionPerformer& p, uint32_t id, float x)
{
    const int n = p.GetBarCount();
    const auto* ticks = p.Context().ticks;
    CDataObjArr& r = p.ResultSeries();
    r.SetFirstValid(-1);
    // Without ticks the result keeps its first valid bar of -1, which marks a series with no
    // values.
    if (ticks && !ticks->empty() && r.GetData()) {
        // Levels are counted from 1 in the formula and from 0 in the tick. Anything outside the
        // three levels is moved to the nearest one, so level 5 reads index 2.
        const int k = std::clamp(Count(x) - 1, 0, 2);
        // Declared outside the loop so that a bar with a missing tick repeats the previous value.
        // Bars before the first tick get 0.
        float v = 0;
        for (int i = 0; i < n; ++i) {
            if (i < int(ticks->size()) && (*ticks)[size_t(i)]) {
                const STickData& t = *(*ticks)[size_t(i)];
                switch (id) {
                case ID_ASKPRICE: v = t.askPrice[k]; break;
                case ID_ASKVOL: v = t.askVolume[k]; break;
                case ID_BIDPRICE: v = t.bidPrice[k]; break;
                default: v = t.bidVolume[k]; break;
                }
            }
            r[i] = v; // bars past the last tick keep its value
        }
        r.SetFirstValid(0);
    }
    p.Pop(1);
    p.PushSeries(r);
}

// BETA, BETAUP, BETADOWN: the pair statistics of the security's and the
// index's returns over N bars. The index closes are the run's aligned index
// bars (as INDEXC reads them). Every bar after the first valid one of both
// carries its return, so that each window of N holds returns only.
void Beta(CActionPerformer& p, uint32_t id, FormulaValueCell& arg)
{
    const int n = p.GetBarCount();
    const float x = perf::LastValue(p, arg);
    CDataObjArr& r = p.ResultSeries();
    r.SetFirstValid(-1);
    // The run's one shared context, used here for two library calls in turn: CLOSE first, then the
    // pair statistics. The arguments are cleared before each so that neither sees what an earlier
    // call left behind.
    SFmlCalcContext& ctx = p.Context();
    // The closes come from the bars the library reads for CLOSE.
    CDataObjArr a(n, -1);
    ctx.functionId = FNC_CLOSE;
    ctx.ClearArguments();
    ctx.result = a.GetData();
    a.SetFirstValid(p.Library().CalcBarFunction(ctx));
    SHisDataList aligned;
    const std::vector<void*>* index = nullptr;
    int leading = 0;
    const int N = Trunc(x);
    // The index must have exactly one entry per bar, because it is read below by bar number. A
    // window of one bar or less is refused, and the result then stays without a valid bar.
    if (a.GetFirstValid() >= 0 && N > 1 && LoadIndexData(p, aligned, &index, &leading) && int(index->size()) == n) {
        CDataObjArr b(n, -1);
        for (int i = 0; i < n; ++i)
            b[i] = static_cast<const SHisData*>((*index)[size_t(i)])->close;
        // Returns from the bar after the later first bar of the two.
        const int first = std::max(a.GetFirstValid(), leading) + 1;
        // Runs from the last bar back because each return needs the previous close, which is
        // overwritten in the same array. Closes 10, 11, 12.1 become 0.1 at the last bar and then
        // 0.1 at the one before; going forward, the last bar would divide by a return.
        for (int j = n - 1; j >= first; --j) {
            a[j] = a[j - 1] != 0 ? (a[j] - a[j - 1]) / a[j - 1] : 0.0f;
            b[j] = b[j - 1] != 0 ? (b[j] - b[j - 1]) / b[j - 1] : 0.0f;
        }
        // At least one full window of returns must fit: with 100 bars and first at 1, N may be at
        // most 99.
        if (first < n && N <= n - first) {
            // The library takes constants through a float pointer, so the window length needs a
            // variable that lives until the call is done.
            float number = x;
            ctx.functionId = id;
            ctx.ClearArguments();
            ctx.barCount = n;
            ctx.argValues[0] = a.GetData();
            ctx.argValues[1] = b.GetData();
            ctx.argValues[2] = &number;
            ctx.argFirstValid[0] = first;
            ctx.argFirstValid[1] = first;
            ctx.result = r.GetData();
            r.SetFirstValid(p.Library().CalcPairStats(ctx));
        }
        // The context still points at b and number, which end with this block, so the pointers are
        // dropped here.
        ctx.ClearArguments();
    }
    p.Pop(1);
    p.PushSeries(r);
}

// A time from a text of digits read from the right in pairs: second,
// minute, hour, day, month, then the year; missing parts keep the present's.
int64_t TimeFromDigits(const std::string& text)
{
    // Only digits are kept, so separators make no difference: "2024-03-15 09:30:00" is read as
    // 20240315093000.
    std::string digits;
    for (char c : text)
        if (c >= '0' && c <= '9')
            digits += c;
    const ChinaDateTime now = ToChinaTime(static_cast<int64_t>(std::time(nullptr)));
    // In the order the pairs are read, from the right. Starting from the present time is what lets
    // a short text leave the larger parts as they are.
    int parts[5] = {now.second, now.minute, now.hour, now.day, now.month};
    int year = now.year;
    size_t end = digits.size();
    // For 20240315093000 the turns take 00, 30, 09, 15 and 03, and leave 2024 for the year. For
    // 930 they take 30 as the second and 9 as the minute, then stop.
    for (int k = 0; k < 5 && end > 0; ++k) {
        // With an odd number of digits the last turn finds a single one and takes it alone.
        const size_t start = end >= 2 ? end - 2 : 0;
        parts[k] = std::atoi(digits.substr(start, end - start).c_str());
        end = start;
    }
    // At most nine digits go to atoi, which keeps the year within an int.
    if (end > 0)
        year = std::atoi(digits.substr(0, std::min<size_t>(end, 9)).c_str());
    return FromChinaTime(year, parts[4], parts[3], parts[2], parts[1], parts[0]);
}

// Series that the data services hold for a security, chosen by a number counted from 1 or by a
// name. Whatever goes wrong, the argument is still popped and one series pushed, so the stack
// stays balanced; a failed call pushes a series without a valid bar.
void ExtendedData(CActionPerformer& p, uint32_t id, FormulaValueCell& arg)
{
    CDataObjArr& r = p.ResultSeries();
    r.SetFirstValid(-1);
    int index = 0;
    std::string name;
    if (arg.IsNumber())
        index = Count(arg.number) - 1;
    else if (arg.IsString())
        index = -1, name = arg.text;
    CSecurities* sec = p.GetSecurity();
    const SDataList* bars = p.Context().dataList;
    // An item needs a number of at least 1 or a name that is not empty; other kinds of argument
    // leave index 0 and an empty name. EXTDATA is answered on daily bars only.
    const bool usable = sec && bars && r.GetData() && (index >= 0 || !name.empty())
        && (id != ID_EXTDATA || p.Context().period == CYCLE_DAY);
    const EFmlService what = id == ID_EXTDATA ? EFmlService::ExtData
        : id == ID_ESTDATA                    ? EFmlService::EstData
                                              : EFmlService::SelfData;
    // The services are asked for only once the call is known to make sense, and null is accepted
    // as an answer.
    IFormulaDataServices* services = usable ? RequireDataServices(p, what) : nullptr;
    if (services) {
        // Numbers past the last EXTDATA item all read that item: 19 and 50 both end at index 18.
        // The other two kinds pass their index on unchanged.
        if (id == ID_EXTDATA && index > 18)
            index = 18;
        // The service writes straight into the result's buffer and returns the first valid bar.
        r.SetFirstValid(services->FillDataItem(id, *sec, *bars, index, name, r.GetData(), p.GetBarCount()));
    }
    p.Pop(1);
    p.PushSeries(r);
}

// Cost distribution functions, computed by the data services from the shared context. With one
// argument, a number or a full-length series is passed on as it is; with two, the first has to be
// a constant and the second a series.
void MovingCost(CActionPerformer& p, uint32_t id, int argCount)
{
    CDataObjArr& r = p.ResultSeries();
    r.SetFirstValid(-1);
    CSecurities* sec = p.GetSecurity();
    SFmlCalcContext& ctx = p.Context();
    ctx.functionId = id;
    ctx.ClearArguments();
    // Tells the service whether the values come bar by bar or as one constant, since the context
    // holds plain pointers for both.
    bool series = false;
    bool usable = sec != nullptr && r.GetData() != nullptr;
    if (argCount == 1) {
        FormulaValueCell& x = p.Arg(0, 1);
        // A series shorter than the bar count is refused here, because the service gets a bare
        // pointer without a length.
        if (x.IsSeries() && x.Series()->GetCount() >= p.GetBarCount()) {
            ctx.argValues[0] = x.Series()->GetData();
            ctx.argFirstValid[0] = x.Series()->GetFirstValid();
            series = true;
            usable = usable && ctx.argFirstValid[0] >= 0;
        } else if (x.IsNumber()) {
            // Points into the argument's own cell, which must therefore stay on the stack until
            // the service has returned.
            ctx.argValues[0] = &x.number;
            ctx.argFirstValid[0] = 0;
        } else {
            usable = false;
        }
    } else {
        FormulaValueCell& a = p.Arg(0, 2);
        FormulaValueCell& b = p.Arg(1, 2);
        if (a.IsSeries())
            a.kind = FML_VALUE_NUMBER, a.number = perf::LastValue(p, a);
        // A constant is spread over all bars, so that the service meets a series in this place
        // either way.
        if (b.IsNumber())
            p.MakeSeriesCell(b);
        if (!a.IsNumber() || !b.IsSeries() || b.Series()->GetFirstValid() < 0) {
            usable = false;
        } else {
            ctx.argValues[0] = &a.number;
            ctx.argValues[1] = b.Series()->GetData();
            ctx.argFirstValid[0] = b.Series()->GetFirstValid();
            series = true;
        }
    }
    ctx.result = r.GetData();
    IFormulaDataServices* services = usable ? RequireDataServices(p, EFmlService::MovingCost) : nullptr;
    if (services)
        r.SetFirstValid(services->CalcMovingCost(*sec, ctx, series));
    // Must come before Pop: the context still points into the cells that Pop gives up.
    ctx.ClearArguments();
    p.Pop(argCount);
    p.PushSeries(r);
}

// Tries the ids with a path of their own first, then goes by the argument's kind. A series goes to
// the library, a number to NumberFunction and, if that does not know the id, to the library as
// well; other kinds push nothing useful but keep the stack in step.
bool CallFunction1(CActionPerformer& p, const FormulaInstruction& ins, int)
{
    const uint32_t id = ins.code;
    FormulaValueCell& x = p.Arg(0, 1);
    switch (id) {
    case ID_ASKPRICE:
    case ID_ASKVOL:
    case ID_BIDPRICE:
    case ID_BIDVOL:
        TickLevel(p, id, perf::LastValue(p, x));
        return true;
    case ID_BETA:
    case ID_BETAUP:
    case ID_BETADOWN:
        Beta(p, id, x);
        return true;
    case ID_COST:
    case ID_WINNER:
    case ID_PPART:
        MovingCost(p, id, 1);
        return true;
    case ID_EXTDATA:
    case ID_ESTDATA:
    case ID_SELFDATA:
        ExtendedData(p, id, x);
        return true;
    case ID_LBOUND: {
        // Counted from 1, so a series valid from bar 0 gives 1 and one without valid values (-1)
        // gives 0. The value is taken before Pop because x refers to the argument's cell.
        const float v = x.IsSeries() ? float(x.Series()->GetFirstValid() + 1) : 1.0f;
        p.Pop(1);
        p.PushNumber(v);
        return true;
    }
    case ID_UBOUND: {
        // The length of a series; a single number counts as one element.
        const float v = x.IsSeries() ? float(x.Series()->GetCount()) : 1.0f;
        p.Pop(1);
        p.PushNumber(v);
        return true;
    }
    case ID_FINDINDEXBYTIME:
        if (x.IsString()) {
            const int64_t t = TimeFromDigits(x.text);
            const SDataList* list = p.Context().dataList;
            int found = -1;
            // Bar times are searched as unsigned 32-bit numbers, so a time that does not fit is
            // treated as not found rather than cut to a wrong one.
            if (list && t > 0 && t <= 0xFFFFFFFFll)
                found = list->FindTime(uint32_t(t), false, 0);
            p.Pop(1);
            // The answer counts from 1, which leaves 0 to mean that no bar was found.
            p.PushNumber(float(found + 1));
            return true;
        }
        break;
    default:
        break;
    }
    if (x.IsSeries())
        return CallLibraryFor(p, id, FNC_SHAPE_UNARY, 1);
    if (x.IsNumber()) {
        float v = 0;
        if (NumberFunction(p, id, x.number, &v)) {
            p.Pop(1);
            p.PushNumber(v);
            return true;
        }
        return CallLibraryFor(p, id, FNC_SHAPE_EXRIGHTS, 1);
    }
    return PushNothing(p, 1);
}

// ---- two arguments -----------------------------------------------------

float PowerBySquaring(float a, int k)
{
    // Bounds the loop below to 14 turns, as 10000 needs 14 bits. Larger exponents are computed as
    // 10000.
    if (k > 10000)
        k = 10000;
    if (k < -10000)
        k = -10000;
    double base = a, result = 1.0;
    // Each turn handles one bit of the exponent. For 3 to the 5th (binary 101) the result becomes
    // 3, the base goes through 9 to 81, and the last bit gives 3 * 81 = 243.
    for (int e = std::abs(k); e > 0; e >>= 1) {
        if (e & 1)
            result *= base;
        base *= base;
        // Once the result is past the float range, further factors can only enlarge it. Its sign
        // is already settled too, since every base after the first turn is a square.
        if (std::fabs(result) > FLT_MAX || std::isinf(result))
            break;
        if (std::isinf(base))
            base = HUGE_VAL;
    }
    // A negative exponent is the reciprocal: POW(2, -2) goes through 4 to 0.25. Zero to a negative
    // power gives FLT_MAX instead of a division by zero.
    if (k < 0)
        result = result != 0 ? 1.0 / result : FLT_MAX;
    if (std::isnan(result))
        return FLT_MAX;
    // The result is held to the finite float range, so an overflow reaches the formula as FLT_MAX
    // or its negative and not as infinity.
    if (result > FLT_MAX)
        return FLT_MAX;
    if (result < -FLT_MAX)
        return -FLT_MAX;
    return float(result);
}

// Dates are written as years since 1900, then month and day: 1240315 splits into 124, 3 and 15,
// which is 15 March 2024.
int64_t ShortDateToTime(int date)
{
    const int year = date / 10000 + 1900;
    const int month = (date / 100) % 100;
    const int day = date % 100;
    return FromChinaTime(year, month, day);
}

// Computes functions of two constants. False means the id is not one of them, and CallFunction2
// then goes on to the library.
bool TwoNumbers(CActionPerformer& p, uint32_t id, float a, float b, float* out)
{
    switch (id) {
    case ID_POW:
        // Whole exponents read symmetrically, so that POW(2, -2) is 0.25.
        *out = PowerBySquaring(a, b >= 0 ? Count(b) : -Count(-b));
        return true;
    case ID_MAX: *out = a > b ? a : b; return true;
    case ID_MIN: *out = a < b ? a : b; return true;
    // A divisor of 0 gives 0. Otherwise the result takes the sign of the first number, as % does:
    // -7 and 3 give -1.
    case FML_ID_MOD: {
        const int d = Count(b);
        *out = d == 0 ? 0.0f : float(Count(a) % d);
        return true;
    }
    // Whole days from the first date to the second, negative when the second is earlier. 1240228
    // and 1240301 give 2, as the real calendar with its leap day is used.
    case ID_DATEDIFF:
        *out = float((ShortDateToTime(Trunc(b)) - ShortDateToTime(Trunc(a))) / 86400);
        return true;
    case ID_NUMBERSUM: {
        const int N = Trunc(b);
        // N decimals are moved in front of the point so that their digits count too: 12.34 with N
        // = 2 gives 1234, and 1 + 2 + 3 + 4 = 10. The 0.1 makes up for decimals a float stores
        // slightly too low, such as 1.15.
        const double scaled = double(a) * (N > 0 ? std::pow(10.0, N) : 1.0) + 0.1;
        // NaN (and 0 times an infinite scale) has no digits.
        long long v = std::isnan(scaled) ? 0 : std::llabs(static_cast<long long>(std::clamp(scaled, -9.0e18, 9.0e18)));
        int sum = 0;
        for (; v > 0; v /= 10)
            sum += int(v % 10);
        *out = float(sum);
        return true;
    }
    default:
        (void)p;
        return false;
    }
}

// Handles its special ids first and then narrows by kind. Two numbers are computed at once if
// possible; whatever remains is widened to series as far as the library entry for that pair of
// kinds requires.
bool CallFunction2(CActionPerformer& p, const FormulaInstruction& ins, int)
{
    const uint32_t id = ins.code;
    FormulaValueCell& a = p.Arg(0, 2);
    FormulaValueCell& b = p.Arg(1, 2);
    const int n = p.GetBarCount();
    switch (id) {
    case ID_LWINNER:
    case ID_PWINNER:
        MovingCost(p, id, 2);
        return true;
    case ID_SETLBOUND: {
        // The first argument is the number of a symbol, not its value, which is how the function
        // can change a variable of the formula.
        const int s = Count(perf::LastValue(p, a));
        int v = Count(perf::LastValue(p, b));
        // A bound outside the bars becomes 0, which is stored below as -1 and leaves the symbol's
        // series without valid values.
        if (v < 0 || v >= n)
            v = 0;
        float result = -1.0f;
        if (s >= 0 && s < p.GetSymbolCount()) {
            CBaseSymbolWord* sym = p.GetSymbol(s);
            // Changes the symbol's own series in place, so later reads of it see the new bound.
            // The bound counts from 1, so LBOUND of the same series gives v back.
            if (sym->m_dwValueKind == FML_VALUE_SERIES && sym->m_pSeries)
                sym->m_pSeries->SetFirstValid(v - 1);
            result = float(v);
        }
        p.Pop(2);
        p.PushNumber(result);
        return true;
    }
    case ID_DYNAINFO2: {
        // The security's code is the second argument and the item number the first. A code that is
        // no text or is not found gives 0.
        CSecurities* other = b.IsString() ? FindReferencedSecurity(p, ToUpperAscii(b.text)) : nullptr;
        const float av = perf::LastValue(p, a);
        // Rounds to the nearest item, so that a computed 3.9999 still means 4.
        const int k = av < 0 ? Trunc(double(av) - 0.5) : Trunc(double(av) + 0.5);
        const float v = other ? other->GetDynaInfo(k) : 0.0f;
        p.Pop(2);
        p.PushNumber(v);
        return true;
    }
    default:
        break;
    }
    // Nothing below can use text, so the remaining steps deal with numbers and series.
    if (a.IsString() || b.IsString())
        return PushNothing(p, 2);
    if (a.IsNumber() && b.IsNumber()) {
        float v = 0;
        if (TwoNumbers(p, id, a.number, b.number, &v)) {
            p.Pop(2);
            p.PushNumber(v);
            return true;
        }
        // These two get an entry of their own when both arguments are constants, and must leave
        // before the first one is made a series.
        if (id == ID_ZIG || id == ID_FLATZIG)
            return CallLibraryFor(p, id, FNC_SHAPE_ZIG_ON_BARS, 2);
        p.MakeSeriesCell(a);
    }
    if (a.IsSeries() && b.IsNumber()) {
        // These need the second argument bar by bar, so a constant there is spread out and the
        // call goes on to the entry for two series.
        if (id == FNC_ALL || id == FNC_ANY || id == ID_DATEDIFF)
            p.MakeSeriesCell(b);
        else
            return CallLibraryFor(p, id, FNC_SHAPE_SERIES_CONST, 2);
    }
    if (a.IsNumber())
        p.MakeSeriesCell(a);
    // With no valid bar in one of the two there is nothing to compute, and the library is not
    // called.
    if (a.Series()->GetFirstValid() < 0 || b.Series()->GetFirstValid() < 0)
        return PushNothing(p, 2);
    return CallLibraryFor(p, id, FNC_SHAPE_SERIES_SERIES, 2);
}

// ---- three arguments ---------------------------------------------------

// Makes a series argument a number (its last bar's value) for entries that
// take constants there.
void AsNumber(CActionPerformer& p, FormulaValueCell& c)
{
    if (!c.IsNumber()) {
        // The value is read while the cell still says that it holds a series; only then does the
        // kind change.
        c.number = perf::LastValue(p, c);
        c.kind = FML_VALUE_NUMBER;
    }
}

bool CallFunction3(CActionPerformer& p, const FormulaInstruction& ins, int)
{
    const uint32_t id = ins.code;
    FormulaValueCell& a1 = p.Arg(0, 3);
    FormulaValueCell& a2 = p.Arg(1, 3);
    FormulaValueCell& a3 = p.Arg(2, 3);
    if (id == ID_COLORRGB) {
        const uint32_t r = uint32_t(Trunc(perf::LastValue(p, a1))) & 0xFF;
        const uint32_t g = uint32_t(Trunc(perf::LastValue(p, a2))) & 0xFF;
        const uint32_t b = uint32_t(Trunc(perf::LastValue(p, a3))) & 0xFF;
        p.Pop(3);
        // Red takes the lowest byte: 255, 128 and 0 give 255 + 32768 = 33023. The largest colour,
        // 16777215, is still exact in a float.
        p.PushNumber(float(r + g * 256 + b * 65536));
        return true;
    }
    // Text has no value per bar, so one branch is taken as a whole. With numbers and at least one
    // series the call goes on to the bar by bar form below.
    if (id == FML_ID_IF_FUNCTION && (a2.IsString() || a3.IsString() || (a1.IsNumber() && a2.IsNumber() && a3.IsNumber()))) {
        // The branch is chosen once, by the condition at the last bar.
        const bool truth = IsTrue(perf::LastValue(p, a1));
        FormulaValueCell& chosen = truth ? a2 : a3;
        FormulaValueCell& target = a1;
        if (&chosen != &target) {
            // The chosen branch moves into the lowest of the three cells, so popping the upper two
            // leaves it as the result. The series are swapped, not copied, and the condition's
            // series leaves with the popped cell.
            target.kind = chosen.kind;
            target.number = chosen.number;
            target.text = chosen.text;
            std::swap(target.series, chosen.series);
        }
        p.Pop(2);
        return true;
    }
    if (a1.IsString())
        return PushNothing(p, 3);
    if (a1.IsNumber()) {
        const bool constants = a2.IsNumber() && a3.IsNumber();
        if (constants && id == ID_BETWEEN) {
            const float x = a1.number, lo = a2.number, hi = a3.number;
            // The two limits may come in either order, and neither belongs to the range: 5 is
            // between 10 and 1, but not between 5 and 10.
            const bool in = (lo < x && x < hi) || (hi < x && x < lo);
            p.Pop(3);
            p.PushNumber(in ? 1.0f : 0.0f);
            return true;
        }
        if (constants && id == ID_RANGE) {
            // Unlike BETWEEN, the limits must come in rising order; 5 with 10 and 1 gives 0.
            const bool in = a2.number < a1.number && a1.number < a3.number;
            p.Pop(3);
            p.PushNumber(in ? 1.0f : 0.0f);
            return true;
        }
        // With constants alone most ids work on the bars themselves. The excluded ones compute
        // from their first argument as a series, so they go on and have it widened.
        if (constants && !IsTernaryId(id) && id != ID_BETA2 && id != ID_RELATE && id != ID_COVAR)
            return CallLibraryFor(p, id, FNC_SHAPE_ON_BARS3, 3);
        p.MakeSeriesCell(a1);
    }
    if (a2.IsString() || a3.IsString())
        return PushNothing(p, 3);
    if (IsTernaryId(id)) {
        if (a2.IsNumber())
            p.MakeSeriesCell(a2);
        if (a3.IsNumber())
            p.MakeSeriesCell(a3);
        if (a1.Series()->GetFirstValid() < 0 || a2.Series()->GetFirstValid() < 0 || a3.Series()->GetFirstValid() < 0)
            return PushNothing(p, 3);
        return CallLibraryFor(p, id, FNC_SHAPE_TERNARY, 3);
    }
    if (id == ID_BETA2 || id == ID_RELATE || id == ID_COVAR) {
        if (a2.IsNumber())
            p.MakeSeriesCell(a2);
        // The third argument is a constant for these entries, while the first two stay series.
        AsNumber(p, a3);
        const int f1 = a1.Series()->GetFirstValid();
        const int f2 = a2.Series()->GetFirstValid();
        if (f1 < 0 || f2 < 0)
            return PushNothing(p, 3);
        // Pairs exist only from the bar where both series have values: first bars 3 and 10 give
        // 10. The first series is marked with it for the library.
        const int later = std::max(f1, f2);
        a1.Series()->SetFirstValid(later);
        return CallLibraryFor(p, id, FNC_SHAPE_PAIR_STATS, 3);
    }
    AsNumber(p, a2);
    AsNumber(p, a3);
    if (a1.ReadSeries()->GetFirstValid() < 0)
        return PushNothing(p, 3);
    return CallLibraryFor(p, id, FNC_SHAPE_SERIES_CONST_CONST, 3);
}

// ---- four arguments ----------------------------------------------------

float SortSymbol(CActionPerformer& p, uint32_t id, float x, float d, float n1, float n2)
{
    const int s = Count(x);
    if (s < 0 || s >= p.GetSymbolCount())
        return 0.0f;
    CBaseSymbolWord* sym = p.GetSymbol(s);
    float* values = nullptr;
    int count = 0;
    // A symbol keeps its values either in a number array or in a series. Both are sorted in place
    // through the same pointer, so the formula's variable itself changes.
    if (sym->m_bArray && sym->m_dwValueKind == FML_VALUE_NUMBER) {
        values = sym->m_arrNumbers.data();
        count = int(sym->m_arrNumbers.size());
    } else if (sym->m_dwValueKind == FML_VALUE_SERIES && sym->m_pSeries) {
        values = sym->m_pSeries->GetData();
        count = sym->m_pSeries->GetCount();
    }
    if (!values || count <= 0)
        return 0.0f;
    const int from = std::max(Count(n1) - 1, 0);
    int to = Count(n2) - 1;
    // An end before the start means two elements: n1 = 3 and n2 = 0 give indexes 2 and 3.
    if (to < from)
        to = from + 1;
    // The range is cut at the end of the data. A start past the end makes this zero or less, and
    // the next test then leaves the data untouched.
    const int take = std::min(to - from + 1, count - from);
    if (take <= 1)
        return 0.0f;
    const bool ascending = Trunc(d) != 0;
    if (id == ID_SORT) {
        if (ascending)
            std::stable_sort(values + from, values + from + take);
        else
            std::stable_sort(values + from, values + from + take, [](float l, float r) { return l > r; });
        return float(take);
    }
    // SORTPOS leaves positions in place of values, so the values are first copied out with their
    // positions, counted from 1. Values 30, 10, 20 in rising order end as 2, 3, 1.
    std::vector<std::pair<float, int>> pairs;
    pairs.reserve(size_t(take));
    for (int i = from; i < from + take; ++i)
        pairs.emplace_back(values[i], i + 1);
    std::stable_sort(pairs.begin(), pairs.end(), [ascending](const auto& l, const auto& r) {
        return ascending ? l.first < r.first : l.first > r.first;
    });
    // Elements outside the sorted range get their own position, so the whole array ends as an
    // ordering of 1 to count.
    for (int i = 0; i < count; ++i)
        values[i] = float(i + 1);
    for (int i = 0; i < take; ++i)
        values[from + i] = float(pairs[size_t(i)].second);
    return float(take);
}

// Compares the series with a stored template of bars. The template's chosen field is laid into the
// result buffer, the library reads it there and then writes the correlation over it.
void CorrTemplate(CActionPerformer& p)
{
    FormulaValueCell& x = p.Arg(0, 4);
    FormulaValueCell& name = p.Arg(1, 4);
    const float nArg = perf::LastValue(p, p.Arg(2, 4));
    const float mArg = perf::LastValue(p, p.Arg(3, 4));
    const int n = p.GetBarCount();
    CDataObjArr& r = p.ResultSeries();
    r.SetFirstValid(-1);
    std::vector<SHisData> bars;
    // A number counts as valid from bar 0, while text and other kinds give -1 and end the call
    // before any service is asked.
    const int first = x.IsSeries() ? x.Series()->GetFirstValid() : (x.IsNumber() ? 0 : -1);
    IFormulaDataServices* services = name.IsString() && first >= 0 ? RequireDataServices(p, EFmlService::Templates) : nullptr;
    if (services && services->GetTemplateBars(name.text, bars)) {
        const int t = int(bars.size());
        // The template must fit into the valid bars, which also guarantees that the result buffer
        // can hold it.
        if (t > 0 && t <= n - first) {
            if (x.IsNumber())
                p.MakeSeriesCell(x);
            // Picks one of the six values in the order of the array below, so 3 is the close.
            // Other numbers take the nearest end.
            const int field = std::clamp(Trunc(mArg), 0, 5);
            // The template's field values go to the start of the output,
            // where the library reads them.
            for (int i = 0; i < t; ++i) {
                const SHisData& b = bars[size_t(i)];
                const float v[6] = {b.open, b.high, b.low, b.close, b.volume, b.amount};
                r[i] = v[field];
            }
            float length = float(t);
            // Limits the windows to the positions the template can take: 100 bars, a first valid
            // bar of 10 and a template of 20 allow 100 - 10 - 20 + 1 = 71.
            float windows = float(std::clamp(Trunc(nArg), 1, std::max(n - first - t + 1, 1)));
            SFmlCalcContext& ctx = p.Context();
            ctx.functionId = ID_CORRTPL;
            ctx.ClearArguments();
            ctx.barCount = n;
            ctx.argValues[0] = x.Series()->GetData();
            ctx.argFirstValid[0] = first;
            ctx.argValues[1] = &length;
            ctx.argValues[2] = &windows;
            ctx.result = r.GetData();
            r.SetFirstValid(p.Library().CalcSeriesConstConst(ctx));
            ctx.ClearArguments();
        }
    }
    p.Pop(4);
    p.PushSeries(r);
}

bool CallFunction4(CActionPerformer& p, const FormulaInstruction& ins, int)
{
    const uint32_t id = ins.code;
    if (id == ID_SORT || id == ID_SORTPOS) {
        const float v = SortSymbol(p, id, perf::LastValue(p, p.Arg(0, 4)), perf::LastValue(p, p.Arg(1, 4)),
                                   perf::LastValue(p, p.Arg(2, 4)), perf::LastValue(p, p.Arg(3, 4)));
        p.Pop(4);
        p.PushNumber(v);
        return true;
    }
    if (id == ID_STKINDI) {
        FormulaValueCell& code = p.Arg(0, 4);
        FormulaValueCell& indicator = p.Arg(1, 4);
        const uint32_t kind = uint32_t(std::max(Trunc(perf::LastValue(p, p.Arg(2, 4))), 0));
        const int period = Trunc(perf::LastValue(p, p.Arg(3, 4)));
        // The texts are copied because the cells are popped before the other formula runs.
        const std::string codeText = code.IsString() ? code.text : std::string();
        const std::string text = indicator.IsString() ? indicator.text : std::string();
        // The name may carry an output after a dot: "MACD.DIF" runs MACD and asks for DIF. Without
        // a dot the whole text is the formula and the output stays empty.
        const size_t dot = text.find('.');
        const std::string formula = ToUpperAscii(text.substr(0, dot));
        const std::string output = dot == std::string::npos ? std::string() : ToUpperAscii(text.substr(dot + 1));
        p.Pop(4);
        CDataObjArr& r = p.ResultSeries();
        r.SetFirstValid(-1);
        // A period outside 1 to 16 is passed as 0. An error is recorded on the performer, but a
        // series is pushed all the same to keep the stack in step.
        const int error = RunReferencedFormula(p, codeText, formula, kind, output,
                                               uint16_t(period >= 1 && period <= 16 ? period : 0), 0, false, r);
        if (error != 0)
            p.SetError(error);
        p.PushSeries(r);
        return true;
    }
    if (id == ID_CORRTPL) {
        CorrTemplate(p);
        return true;
    }
    // The remaining functions take four series. Constants are spread over the bars, and a single
    // text or series without valid values ends the call for all four.
    for (int k = 0; k < 4; ++k) {
        FormulaValueCell& c = p.Arg(k, 4);
        if (c.IsString())
            return PushNothing(p, 4);
        if (c.IsNumber())
            p.MakeSeriesCell(c);
        if (c.Series()->GetFirstValid() < 0)
            return PushNothing(p, 4);
    }
    return CallLibraryFor(p, id, FNC_SHAPE_SET_VAL, 4);
}

// ---- six arguments: LINEVALUE ------------------------------------------

bool LinePoint(CActionPerformer& p, FormulaValueCell& cond, FormulaValueCell& price, bool log, int* index, float* value)
{
    const int n = p.GetBarCount();
    int i = -1;
    // A constant condition that is true places the point on the last bar; a series places it on
    // the latest bar where it is true, found by searching backwards.
    if (cond.IsNumber()) {
        if (IsTrue(cond.number))
            i = n - 1;
    } else if (cond.IsSeries()) {
        CDataObjArr* s = cond.Series();
        const int first = s->GetFirstValid();
        if (first >= 0)
            for (int j = std::min(n, s->GetCount()) - 1; j >= first; --j)
                if (IsTrue((*s)[j])) {
                    i = j;
                    break;
                }
    }
    if (i < 0)
        return false;
    float v = 0;
    if (price.IsNumber()) {
        v = price.number;
    } else if (price.IsSeries()) {
        CDataObjArr* s = price.Series();
        // The price must have a value on that very bar; no neighbouring bar is used instead.
        if (s->GetFirstValid() < 0 || i < s->GetFirstValid() || i >= s->GetCount())
            return false;
        v = (*s)[i];
    } else {
        return false;
    }
    // A logarithmic line needs a logarithm of the price, so zero and negative prices give no
    // point.
    if (log && v < kFltMin)
        return false;
    *index = i;
    *value = v;
    return true;
}

bool CallFunction6(CActionPerformer& p, const FormulaInstruction& ins, int)
{
    if (ins.code != ID_LINEVALUE)
        return PushNothing(p, 6);
    const int n = p.GetBarCount();
    const bool expand = IsTrue(perf::LastValue(p, p.Arg(4, 6)));
    const bool log = IsTrue(perf::LastValue(p, p.Arg(5, 6)));
    int i1 = -1, i2 = -1;
    float p1 = 0, p2 = 0;
    CDataObjArr& r = p.ResultSeries();
    r.SetFirstValid(-1);
    const bool have = LinePoint(p, p.Arg(0, 6), p.Arg(1, 6), log, &i1, &p1)
        && LinePoint(p, p.Arg(2, 6), p.Arg(3, 6), log, &i2, &p2);
    // Two points on one bar give no line (the slope would divide by zero).
    if (have && i1 != i2 && r.GetData()) {
        // The line runs to the last bar in both cases; expand also carries it back to bar 0. The
        // second point may lie before the first, as steps is then negative and the slope still
        // comes out right.
        const int start = expand ? 0 : i1;
        const double steps = double(i2 - i1);
        for (int j = start; j < n; ++j) {
            double v;
            // Equal steps in the logarithm: from 10 at bar 0 to 40 at bar 2, bar 1 gets 20, where
            // the straight line gives 25.
            if (log)
                v = std::exp(std::log(double(p1)) + (j - i1) * (std::log(double(p2)) - std::log(double(p1))) / steps);
            else
                v = p1 + (j - i1) * (double(p2) - p1) / steps;
            // A line carried far beyond its points can leave the float range, so it is held at the
            // largest finite value.
            r[j] = float(std::clamp(v, -double(FLT_MAX), double(FLT_MAX)));
        }
        r.SetFirstValid(start);
    }
    p.Pop(6);
    p.PushSeries(r);
    return true;
}

// For argument counts without a computed function. The arguments are still taken off the stack, so
// the instructions that follow find it as they expect.
bool CallFunctionNothing(CActionPerformer& p, const FormulaInstruction&, int argCount)
{
    return PushNothing(p, argCount);
}

bool IsStringId(uint32_t id) { return id > 0x41000 && id < 0x41022; }

} // namespace

// Functions that read all three arguments bar by bar. CallFunction3 uses this both to keep
// constants away from the entry that works on bars and to choose which arguments to widen.
bool IsTernaryId(uint32_t id)
{
    return id == FML_ID_IF_FUNCTION || id == ID_LONGCROSS || id == ID_LAST || id == ID_RANGE || id == FNC_TMA
        || id == ID_BETWEEN;
}

// Gives null for no arguments or more than seven, and registration then passes the function over.
PerformerFunction GetArgCountHandler(int argCount)
{
    switch (argCount) {
    case 1: return CallFunction1;
    case 2: return CallFunction2;
    case 3: return CallFunction3;
    case 4: return CallFunction4;
    case 5: return CallFunctionNothing;
    case 6: return CallFunction6;
    case 7: return CallFunctionNothing;
    default: return nullptr;
    }
}

void RegisterArgCountPerformerFunctions(CPerformerRegistry& registry)
{
    for (int i = 0; i < FunctionTableCount; ++i) {
        const FunctionTableEntry& e = FunctionTable[i];
        // Entries without a name, keywords, drawing functions and the ids of IsStringId get no
        // handler here.
        if (!e.name || e.id == FML_ID_KEYWORD || IsDrawFunction(e.id) || IsStringId(e.id))
            continue;
        if (e.id > 0x41200 && e.id < 0x41221)
            continue;
        if (PerformerFunction handler = GetArgCountHandler(e.ArgCount()))
            if (!registry.Find(e.id))
                registry.Add(e.id, handler);
    }
}
