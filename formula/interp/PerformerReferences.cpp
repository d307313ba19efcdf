// The reference instruction: output lines of other formulas (in other
// periods and of other securities too), bar fields of other securities and
// calls of extension-library functions.

#include "formula/interp/FormulaReferences.h"

#include "formula/interp/ActionPerformer.h"
#include "formula/interp/ExtensionLibraries.h"
#include "formula/interp/FormulaBinding.h"
#include "formula/interp/PerformerCallHelpers.h"
#include "formula/interp/PerformerFunctions.h"
#include "formula/interp/QuoteDataAccess.h"

#include "formula/FormulaObject.h"
#include "formula/FormulaResultObj.h"
#include "formula/FormulaTree.h"
#include "foundation/util/BarHelpers.h"
#include "foundation/util/BarSearch.h"
#include "foundation/util/PeriodMath.h"
#include "marketdata/BarList.h"
#include "platform/text/Gbk.h"
#include "platform/text/StringUtil.h"
#include "securities/ExRightsData.h"
#include "securities/Securities.h"
#include "securities/TickData.h"

#include <algorithm>
#include <atomic>
#include <memory>
#include <vector>

namespace {

// Formulas that reference each other in a ring would nest without end.
constexpr int kMaxReferenceDepth = 8;
thread_local int t_referenceDepth = 0;

enum : int {
    ERR_NO_SECURITY = 40,
    ERR_NO_FORMULA = 54,
    ERR_UNSUPPORTED_REFERENCE = 70,
};

// One per thread, so that runs on many threads at once each reuse theirs;
// a reference nested inside a referenced run finds it claimed and makes a
// temporary one.
CActionPerformer& ReferenceInstance()
{
    thread_local CActionPerformer instance;
    return instance;
}

uint32_t BarTime(const std::vector<void*>& bars, int i)
{
    return static_cast<const SHisData*>(bars[size_t(i)])->time;
}

bool IsLongCycle(uint16_t c) { return (c >= 8 && c <= 13) || c == 16; }

// Copies values (computed on the bound bars) into result, one bar later with shift.
void CopyOwn(CDataObjArr& result, const CDataObjArr& values, int n, bool shift)
{
    result.SetSize(n, -1);
    result.SetFirstValid(-1);
    int first = values.GetFirstValid();
    if (first < 0 || values.GetCount() < n)
        return;
    if (shift) {
        if (first + 1 >= n)
            return;
        for (int i = n - 1; i > first; --i)
            result[i] = values[i - 1];
        first += 1;
    } else {
        for (int i = first; i < n; ++i)
            result[i] = values[i];
    }
    result.SetFirstValid(first);
}

// The output line of a run that a reference names; null when none fits.
CFormulaResultObj* FindOutput(CActionPerformer& run, const CFormulaObject& formula, const std::string& output)
{
    for (int i = 0;; ++i) {
        CFormulaResultObj* line = run.GetOutputLine(i);
        if (!line)
            return nullptr;
        const std::string& name = line->m_strName;
        const bool match = output.empty() ? (name.empty() || EqualsNoCase(name, formula.m_strName))
                                          : EqualsNoCase(name, output);
        if (match)
            return line;
    }
}

} // namespace

uint16_t ReferencePeriodToCycle(uint8_t period)
{
    switch (period) {
    case 12: return CYCLE_MULTI_DAY;
    case 13: return CYCLE_MULTI_MIN;
    case 14: return CYCLE_MULTI_SEC;
    default: return (period >= 1 && period <= 16) ? period : 0;
    }
}

void AlignSeriesByTime(CDataObjArr& result, CDataObjArr& values, const std::vector<void*>& other,
                       uint16_t otherCycle, const std::vector<void*>* own, uint16_t ownCycle, bool shift)
{
    const int n = own ? int(own->size()) : 0;
    result.SetSize(std::max(n, 1), -1);
    result.SetFirstValid(-1);
    const int otherCount = std::min(int(other.size()), values.GetCount());
    int f = values.GetFirstValid();
    if (f < 0)
        return;
    if (shift) {
        if (f + 1 >= values.GetCount()) {
            values.SetFirstValid(-1);
            return;
        }
        for (int i = values.GetCount() - 1; i > f; --i)
            values[i] = values[i - 1];
        values.SetFirstValid(++f);
    }
    if (n == 0 || f >= otherCount)
        return;
    const DataCycle P = static_cast<DataCycle>(ownCycle);
    const uint32_t t0 = BarTime(other, f);
    // The first own bar at or after the other bar.
    if (CompareTimeByPeriod(t0, BarTime(*own, n - 1), P, false) > 0)
        return;
    const bool finer = otherCycle < ownCycle && !(!IsLongCycle(ownCycle) && IsLongCycle(otherCycle));
    int s = 0;
    if (finer) {
        s = FindRecordPtrByTime(P, own, t0, false, false);
        if (s < 0)
            s = 0;
    } else {
        // Coarser other bars: the own bars from the first one inside the
        // other bar's period (a week's Monday for a weekly bar stamped on
        // Friday), so that the leading days of the first period get values.
        const DataCycle Q = static_cast<DataCycle>(otherCycle);
        while (s < n && CompareTimeByPeriod(BarTime(*own, s), t0, Q, false) < 0)
            ++s;
    }
    if (s >= n)
        return;
    int j = s;
    if (finer) {
        // Each own bar gets the last other bar that falls into it or before it.
        float last = values[f];
        for (int i = f; i < otherCount && j < n;) {
            if (CompareTimeByPeriod(BarTime(other, i), BarTime(*own, j), P, false) > 0) {
                result[j++] = last;
            } else {
                last = values[i];
                ++i;
            }
        }
        for (; j < n; ++j)
            result[j] = last;
    } else {
        // Each own bar gets the first other bar at or after it.
        const bool byDay = IsLongCycle(otherCycle) && !IsLongCycle(ownCycle);
        int i = f;
        while (j < n && i < otherCount) {
            const uint32_t ot = BarTime(other, i);
            const uint32_t mt = BarTime(*own, j);
            const bool notLater = byDay ? CompareTimeByPeriod(mt, ot, CYCLE_DAY, false) <= 0 : mt <= ot;
            if (notLater)
                result[j++] = values[i];
            else
                ++i;
        }
        const float last = values[otherCount - 1];
        for (; j < n; ++j)
            result[j] = last;
    }
    result.SetFirstValid(s);
}

int RunReferencedFormula(CActionPerformer& p, const std::string& code, const std::string& formulaName, uint32_t kind,
                         const std::string& outputName, uint16_t period, int paramCount, bool shift,
                         CDataObjArr& result)
{
    // The parameter values are taken off the stack whatever becomes of the reference.
    std::vector<float> params;
    if (paramCount > 0) {
        const int k = std::min(paramCount, p.GetStackDepth());
        for (int i = 0; i < k; ++i)
            params.push_back(perf::LastValue(p, p.Arg(i, k)));
        p.Pop(k);
    }
    const int n = p.GetBarCount();
    result.SetSize(n, -1);
    result.SetFirstValid(-1);

    CFormulaObject* self = p.GetFormula();
    if (self && self->GetKind() == kind && EqualsNoCase(self->m_strName, formulaName))
        return ERR_UNSUPPORTED_REFERENCE;
    if (t_referenceDepth >= kMaxReferenceDepth)
        return ERR_UNSUPPORTED_REFERENCE;
    const uint16_t ctxPeriod = p.Context().period;
    const uint16_t cycle = (period >= 1 && period <= 16) ? period : ctxPeriod;

    IFormulaBinding* binding = GetFormulaBinding();
    if (!binding)
        return FML_RUN_NO_BINDING;
    CSecurities* security = p.GetSecurity();
    if (!code.empty()) {
        security = FindReferencedSecurity(p, ToUpperAscii(code));
        if (p.GetError() != 0)
            return p.GetError();
        if (!security)
            return ERR_NO_SECURITY;
    }
    if (!security)
        return ERR_NO_SECURITY;
    CFormulaTree* tree = binding->Formulas();
    if (!tree)
        return FML_RUN_NO_BINDING;
    CFormulaObject* formula = tree->FindFormula(formulaName, int(kind));
    if (!formula)
        return ERR_NO_FORMULA;

    SDataList* bars = nullptr;
    SHisDataList loaded;
    const bool own = security == p.GetSecurity() && cycle == ctxPeriod && p.Context().dataList;
    if (own) {
        bars = const_cast<SDataList*>(p.Context().dataList);
    } else if (binding->LoadBars(*security, cycle, false, loaded)) {
        bars = &loaded;
        bars->SetCycle(cycle, bars->m_wCycleParam);
    }
    if (!bars || bars->GetCount() == 0)
        return 0;

    CActionPerformer& shared = ReferenceInstance();
    std::unique_ptr<CActionPerformer> temporary;
    CActionPerformer* run = &shared;
    const bool claimed = shared.TryClaim();
    if (!claimed) {
        temporary = std::make_unique<CActionPerformer>();
        run = temporary.get();
    }
    // The referenced run fills lines of its own: the formula's lines are
    // shared by every run of it at the same time (a reference on another
    // thread, a window showing the formula) and would change while read.
    run->KeepOwnOutputLines(true);
    ++t_referenceDepth;
    run->SetSecurity(security, cycle, 0, 0);
    run->SetFormula(formula, nullptr);
    run->SetDataList(bars);
    if (!params.empty())
        run->SetParamValues(int(params.size()), params.data());
    run->RunInsideOf(&p);
    const int error = run->Run();
    run->RunInsideOf(nullptr);
    --t_referenceDepth;
    if (error == 0) {
        CFormulaResultObj* line = FindOutput(*run, *formula, outputName);
        if (line && line->m_wKind != FML_LINE_DRAWING && line->Values()->GetFirstValid() >= 0) {
            if (own) {
                CopyOwn(result, *line->Values(), n, shift);
            } else {
                CDataObjArr values(*line->Values());
                AlignSeriesByTime(result, values, bars->m_arrRecords, cycle, p.Context().bars, ctxPeriod, shift);
                result.SetSize(n, result.GetFirstValid());
            }
        }
    }
    // A referenced run leaves nothing of the other security behind.
    run->SetDataList(nullptr);
    if (claimed)
        shared.ResetBatchState();
    return error;
}

namespace {

// A bar field (0 OPEN .. 5 AMOUNT, 6 CAPITAL) of another security on the
// bound bars: its bars aligned bar by bar as the INDEX functions align the
// index, so that one formula sees one value per bar from both ways.
int SecurityData(CActionPerformer& p, const std::string& codeText, int field, CDataObjArr& result)
{
    const int n = p.GetBarCount();
    result.SetSize(n, -1);
    result.SetFirstValid(-1);
    CSecurities* other = FindReferencedSecurity(p, ToUpperAscii(codeText));
    if (p.GetError() != 0)
        return p.GetError();
    if (!other)
        return ERR_NO_SECURITY;
    if (field == 6) {
        result.Fill(other->GetFloatLots(), 0);
        return 0;
    }
    if (field < 0 || field > 5)
        return 0;
    SHisDataList aligned;
    int leading = 0;
    if (!LoadAlignedBars(p, *other, aligned, &leading))
        return p.GetError();
    const uint32_t id = 0x40114u + uint32_t(field);
    for (int i = 0; i < n && i < aligned.GetCount(); ++i)
        result[i] = float(GetBarFieldByFunctionId(id, *aligned.GetBar(i)));
    result.SetFirstValid(leading);
    return 0;
}

uint32_t PluginPeriodCode(uint16_t cycle)
{
    if (cycle >= 2 && cycle <= 11)
        return cycle;
    if (cycle == 15)
        return 13;
    if (cycle == 16)
        return 12;
    return 8;
}

} // namespace

// Calls an extension function with the m argument cells on the top of the
// stack; pops them. Returns nothing: failures give a result without values.
void CallExtension(CActionPerformer& p, const std::string& library, const std::string& function, int m,
                   CDataObjArr& result)
{
    m = std::min(m, p.GetStackDepth());
    const int n = p.GetBarCount();
    result.SetSize(n, -1);
    result.SetFirstValid(-1);
    FmlPluginFunction call = FindExtensionFunction(LoadExtensionLibrary(library), function);
    if (!call || !result.GetData()) {
        p.Pop(m);
        return;
    }
    const SFmlCalcContext& ctx = p.Context();
    CSecurities* sec = p.GetSecurity();

    std::vector<SFmlPluginBar> bars(size_t(std::max(n, 0)));
    if (ctx.bars)
        for (int i = 0; i < n && i < int(ctx.bars->size()); ++i) {
            const SHisData* b = static_cast<const SHisData*>((*ctx.bars)[size_t(i)]);
            if (b)
                bars[size_t(i)] = {b->time, b->open, b->high, b->low, b->close, b->volume, b->amount, 0, 0};
        }
    std::vector<SFmlPluginTick> ticks;
    if (ctx.ticks)
        for (const STickData* t : *ctx.ticks) {
            SFmlPluginTick r{};
            if (t)
                for (int k = 0; k < 3; ++k) {
                    r.bidPrice[k] = t->bidPrice[k];
                    r.bidVolume[k] = t->bidVolume[k];
                    r.askPrice[k] = t->askPrice[k];
                    r.askVolume[k] = t->askVolume[k];
                }
            ticks.push_back(r);
        }
    std::vector<SFmlPluginExRights> exRights;
    if (ctx.exRights)
        for (const SExRightsData& e : *ctx.exRights)
            exRights.push_back({e.time, e.bonus, e.rights, e.rightsPrice, e.dividend});
    float finance[FML_PLUGIN_FINANCE_COUNT] = {};
    for (int k = 1; k <= FML_PLUGIN_FINANCE_COUNT; ++k)
        finance[k - 1] = sec ? sec->GetFinance2(k) : 0.0f;
    const std::string code = Utf8ToGbk(ctx.code);
    const std::string name = Utf8ToGbk(ctx.name);

    SFmlPluginInfo info{};
    info.size = sizeof(SFmlPluginInfo);
    info.version = FML_PLUGIN_VERSION;
    info.code = code.c_str();
    info.isIndex = ctx.isIndex;
    info.barCount = n;
    info.bars = bars.data();
    info.ticks = ticks.empty() ? nullptr : ticks.data();
    info.arg1FirstValid = -1;
    info.result = result.GetData();
    info.period = PluginPeriodCode(ctx.period);
    info.finance = finance;
    info.name = name.c_str();
    info.exRights = exRights.empty() ? nullptr : exRights.data();
    info.exRightsCount = int32_t(exRights.size());

    std::vector<SFmlPluginArg> args(static_cast<size_t>(m));
    std::vector<std::string> texts(static_cast<size_t>(m));
    const float** numbers[4] = {&info.arg1, &info.arg2, &info.arg3, &info.arg4};
    for (int k = 0; k < m; ++k) {
        FormulaValueCell& c = p.Arg(k, m);
        SFmlPluginArg& a = args[size_t(k)];
        a.value.bits = 0;
        a.firstValid = -1;
        if (c.IsSeries() && c.Series()->GetCount() >= n && c.Series()->GetData()) {
            a.value.series = c.Series()->GetData();
            a.firstValid = c.Series()->GetFirstValid();
            if (k == 0) {
                info.arg1 = a.value.series;
                info.arg1FirstValid = a.firstValid;
            } else {
                // Arguments 2..4 are read as numbers: the series' last value.
                c.number = perf::LastValue(p, c);
            }
        } else if (c.IsString()) {
            texts[size_t(k)] = Utf8ToGbk(c.text);
            a.value.text = texts[size_t(k)].c_str();
        } else {
            a.value.number = c.number;
        }
        if (k < 4 && !(k == 0 && info.arg1))
            *numbers[k] = &c.number;
    }
    info.argCount = m;
    info.args = args.empty() ? nullptr : args.data();

    int first = -1;
    try {
        first = call(&info);
    } catch (...) {
        first = -1;
    }
    result.SetFirstValid(first > n ? -1 : first);
    p.Pop(m);
}

namespace {

bool PushReference(CActionPerformer& p, const FormulaInstruction& ins, int)
{
    const int record = ins.operand[0];
    const int kind = ins.operand[3];
    const int pushed = ins.operand[2];
    CDataObjArr& result = p.ResultSeries();
    result.SetFirstValid(-1);
    CFormulaObject* formula = p.GetFormula();
    const FormulaReference* ref = nullptr;
    if (formula && record < int(formula->m_arrReferences.size()))
        ref = &formula->m_arrReferences[size_t(record)];
    int error = 0;
    if (kind <= 5) {
        if (ref)
            error = RunReferencedFormula(p, std::string(), ref->m_strFormulaName, uint32_t(kind / 2),
                                         ref->m_strOutputName, ReferencePeriodToCycle(ins.operand[1]), pushed,
                                         (kind & 1) != 0, result);
        else
            p.Pop(pushed);
    } else if (kind == 0x40) {
        error = ref ? SecurityData(p, ref->m_strFormulaName, ins.operand[1], result) : ERR_NO_SECURITY;
    } else if (kind == 0x80) {
        if (ref)
            CallExtension(p, ref->m_strFormulaName, ref->m_strOutputName, pushed, result);
        else
            p.Pop(pushed);
    }
    if (error != 0)
        p.SetError(error);
    p.PushSeries(result);
    return true;
}

} // namespace

bool CallReferenceInstruction(CActionPerformer& p, const FormulaInstruction& ins, int argCount)
{
    return PushReference(p, ins, argCount);
}

void RegisterReferencePerformerFunctions(CPerformerRegistry& registry)
{
    registry.Add(FML_CODE_REFERENCE, PushReference);
}
