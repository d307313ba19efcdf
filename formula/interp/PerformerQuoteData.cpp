// Functions without arguments that read the bound security, its bars or its
// market's index: the INDEX bar fields, the market breadth of the index, bar
// positions and counts, and the security's constants. Bar fields (OPEN ..
// VOL) and calendar fields stay with the library's bar functions.

#include "formula/interp/ActionPerformer.h"
#include "formula/interp/PerformerCallHelpers.h"
#include "formula/interp/PerformerFunctions.h"
#include "formula/interp/QuoteDataAccess.h"

#include "foundation/util/BarHelpers.h"
#include "platform/core/ChinaTime.h"
#include "securities/FieldItemTables.h"
#include "securities/SecMarket.h"
#include "securities/Securities.h"

#include <cctype>
#include <ctime>
#include <string>

namespace {

enum : uint32_t {
    kAdvance = 0x40101, kDecline = 0x40102, kPingPan = 0x4011F, kKongPan = 0x40120,
    kIndexA = 0x4010B, kIndexV = 0x40110,
    kOpenInt = 0x4011A, kQt = 0x4010A,
    kBarPos = 0x40501, kBarStatus = 0x40502, kIsLastBar = 0x40707, kCurrBarsCount = 0x4061F,
    kTotalBarsCount = 0x40618, kDataCount = 0x40B04, kDataType = 0x40B05, kCurrentDate = 0x40B02,
    kCurrentTime = 0x40B03, kCapital = 0x40B01, kStkType = 0x40B08, kVolUnit = 0x40B0A, kMinDiff = 0x40B07,
    kZqdmNum = 0x41702, kZqdmSum = 0x41703,
};

// INDEXA .. INDEXV: a field of the aligned index bars, valid from the first
// bound bar that has an index bar.
bool IndexField(CActionPerformer& p, const FormulaInstruction& ins, int)
{
    SHisDataList aligned;
    const std::vector<void*>* bars = nullptr;
    int leading = 0;
    if (!LoadIndexData(p, aligned, &bars, &leading))
        return perf::PushNoValues(p);
    CDataObjArr& r = p.ResultSeries();
    const int n = p.GetBarCount();
    for (int i = 0; i < n && i < int(bars->size()); ++i)
        r[i] = float(GetBarFieldByFunctionId(ins.code, *static_cast<const SHisData*>((*bars)[size_t(i)])));
    r.SetFirstValid(leading);
    p.PushSeries(r);
    return true;
}

// ADVANCE, DECLINE, PINGPAN, KONGPAN: the index's current count on every bar.
bool Breadth(CActionPerformer& p, const FormulaInstruction& ins, int)
{
    CSecurities* security = p.GetSecurity();
    CSecurities* index = security && security->GetMarket() ? security->GetMarket()->GetIndexSecurity() : nullptr;
    if (!index)
        return perf::PushNoValues(p);
    uint32_t field = 351;
    if (ins.code == kDecline)
        field = 352;
    else if (ins.code == kPingPan)
        field = 353;
    else if (ins.code == kKongPan)
        field = 354;
    const float v = index->GetRealFieldAt(FieldIdToRealIndex(field));
    CDataObjArr& r = p.ResultSeries();
    r.Fill(v, 0);
    p.PushSeries(r);
    return true;
}

bool BarPosition(CActionPerformer& p, const FormulaInstruction& ins, int)
{
    CDataObjArr& r = p.ResultSeries();
    const int n = p.GetBarCount();
    for (int i = 0; i < n; ++i) {
        float v = 0;
        switch (ins.code) {
        case kBarPos: v = float(i + 1); break;
        case kBarStatus: v = i == n - 1 ? 2.0f : (i == 0 ? 1.0f : 0.0f); break;
        case kIsLastBar: v = i == n - 1 ? 1.0f : 0.0f; break;
        default: v = float(n - i); break; // CURRBARSCOUNT
        }
        r[i] = v;
    }
    r.SetFirstValid(0);
    p.PushSeries(r);
    return true;
}

// The security code read as a decimal integer: its leading digits, 0 when it
// starts with a letter.
long CodeNumber(const std::string& code)
{
    long v = 0;
    for (char c : code) {
        if (!std::isdigit(static_cast<unsigned char>(c)))
            break;
        if (v < 100000000000L)
            v = v * 10 + (c - '0');
    }
    return v;
}

bool SecurityNumber(CActionPerformer& p, const FormulaInstruction& ins, int)
{
    CSecurities* s = p.GetSecurity();
    const uint32_t id = ins.code;
    if (!s && id != kTotalBarsCount && id != kDataCount && id != kDataType && id != kCurrentDate && id != kCurrentTime)
        return perf::PushNoValues(p);
    float v = 0;
    switch (id) {
    case kTotalBarsCount:
    case kDataCount: v = float(p.GetBarCount()); break;
    case kDataType: v = float(int(p.Context().period) - 2); break;
    case kCurrentDate:
    case kCurrentTime: {
        const ChinaDateTime t = ToChinaTime(uint32_t(std::time(nullptr)));
        v = id == kCurrentDate ? float((t.year - 1900) * 10000 + t.month * 100 + t.day)
                               : float(t.hour * 10000 + t.minute * 100 + t.second);
        break;
    }
    case kCapital: v = s->GetFloatLots(); break;
    case kStkType: v = float(s->GetKind()); break;
    case kVolUnit: v = float(s->GetLotSize()); break;
    case kMinDiff: v = s->GetPriceUnit(); break;
    case kZqdmNum: v = float(CodeNumber(s->GetCode())); break;
    case kZqdmSum: {
        if (s->IsIndex()) {
            v = 3;
            break;
        }
        long c = CodeNumber(s->GetCode());
        int sum = 0;
        while (c > 0) {
            sum += int(c % 10);
            c /= 10;
        }
        v = float(sum);
        break;
    }
    default: return false;
    }
    p.PushNumber(v);
    return true;
}

// OPENINT has values only for futures; QT has none.
bool OpenInterest(CActionPerformer& p, const FormulaInstruction& ins, int)
{
    if (ins.code == kQt || !p.GetSecurity() || !p.GetSecurity()->IsFutures())
        return perf::PushNoValues(p);
    return false; // the library's bar field
}

} // namespace

void RegisterQuoteDataPerformerFunctions(CPerformerRegistry& r)
{
    for (uint32_t id = kIndexA; id <= kIndexV; ++id)
        r.Add(id, IndexField);
    for (uint32_t id : {kAdvance, kDecline, kPingPan, kKongPan})
        r.Add(id, Breadth);
    for (uint32_t id : {kBarPos, kBarStatus, kIsLastBar, kCurrBarsCount})
        r.Add(id, BarPosition);
    for (uint32_t id : {kTotalBarsCount, kDataCount, kDataType, kCurrentDate, kCurrentTime, kCapital, kStkType,
                        kVolUnit, kMinDiff, kZqdmNum, kZqdmSum})
        r.Add(id, SecurityNumber);
    r.Add(kOpenInt, OpenInterest);
    r.Add(kQt, OpenInterest);
}
