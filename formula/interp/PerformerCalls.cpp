// Function calls: the checks every call passes, the price work series, and
// the general hand-over of series work to the function library by argument
// count. Functions the interpreter computes itself come from the families of
// PerformerFunctions.h, which are asked first.

#include "formula/interp/ActionPerformer.h"
#include "formula/interp/CodeShape.h"
#include "formula/interp/PerformerArgCount.h"
#include "formula/interp/PerformerFunctions.h"

#include "formula/core/FunctionTable.h"
#include "formula/functions/FncAverageLanes.h"
#include "formula/functions/FncBarFields.h"
#include "formula/functions/FncIds.h"
#include "formula/functions/FncImpl.h"
#include "formula/functions/FncStatLanes.h"

#include <cstring>

namespace {

bool IsIdOf(uint32_t id, std::initializer_list<uint32_t> ids)
{
    for (uint32_t v : ids)
        if (v == id)
            return true;
    return false;
}

bool IsPairStatsId(uint32_t id)
{
    return IsIdOf(id, {0x41101 /*BETA2*/, 0x41105 /*RELATE*/, 0x41107 /*COVAR*/});
}

} // namespace

void CActionPerformer::CallFunction(const FormulaInstruction& ins)
{
    const uint32_t id = ins.code;
    m_dwCurrentId = id;
    m_pCurrentEntry = nullptr;
    if (IsQuoteDataFunction(id) && (!m_pBars || m_pBars->empty())) {
        m_nError = FML_RUN_NO_DATA;
        return;
    }
    const FunctionTableEntry* entry = m_pLibrary->FindEntry(id);
    m_pCurrentEntry = entry;
    const int argCount = entry ? entry->ArgCount() : 0;
    if (PerformerFunction handler = GetPerformerRegistry().Find(id)) {
        if (entry && m_nDepth < argCount) {
            m_nError = FML_RUN_ERROR;
            return;
        }
        if (handler(*this, ins, argCount))
            return;
    }
    if (IsDrawFunction(id)) {
        // No drawing handler: the arguments are dropped and a placeholder
        // without values stands for the call.
        if (entry && m_nDepth >= argCount) {
            Pop(argCount);
            PushEmptySeries();
        } else {
            m_nError = FML_RUN_ERROR;
        }
        return;
    }
    if (id > 0x41000 && id < 0x41022) {
        // No string handler: the arguments give an empty text.
        if (entry && m_nDepth >= argCount) {
            Pop(argCount);
            PushString(std::string());
        } else {
            m_nError = FML_RUN_ERROR;
        }
        return;
    }
    if (id > 0x41200 && id < 0x41221)
        return;
    if (!entry || argCount >= 8 || m_nDepth < argCount) {
        m_nError = FML_RUN_ERROR;
        return;
    }
    if (argCount == 0)
        CallFunction0();
    else
        CallFunctionN(argCount);
}

bool CActionPerformer::DeferBarField(int field)
{
    if (m_pGatherSeries || !m_pBars || int64_t(m_pBars->size()) < m_nBarCount || m_nBarCount < 1)
        return false;
    // N (and M) pushed, then MA(X,N), EMA(X,N) or SMA(X,N,M).
    auto pushes = [&](uint32_t i) {
        return i < m_nCodeCount && (m_pCode[i].code == FML_CODE_PUSH_NUMBER || m_pCode[i].code == FML_CODE_PUSH_PARAM);
    };
    auto calls = [&](uint32_t i, std::initializer_list<uint32_t> ids) {
        return i < m_nCodeCount && IsIdOf(m_pCode[i].code, ids);
    };
    const uint32_t next = m_nNext;
    uint32_t call = 0;
    if (pushes(next) && calls(next + 1, {FNC_MA, FNC_EMA}))
        call = next + 1;
    else if (pushes(next) && pushes(next + 1) && calls(next + 2, {FNC_SMA}))
        call = next + 2;
    else
        return false;
    // A later call of a group of averages reads its series from what the
    // group's first call read. In lanes the first call itself reads the
    // field from the bars, and so do the later calls of the same field beside
    // it (PrepareAverageGroup), the bars' latency hidden behind the
    // recurrences; a run of its own reads the field's work series first.
    if (m_bFuseChains && m_bind.groups.Grouped(call) && !(m_bCollectLanes && m_bind.groups.LedBy(call)))
        return false;
    if (!PushCell())
        return true;
    FormulaValueCell& c = Top();
    c.kind = FML_VALUE_SERIES;
    CDataObjArr* s = c.Series();
    const int capacity = s->GetCapacity();
    s->SetSize(m_nBarCount, 0);
    ChargeGrowth(*s, capacity);
    if (s->GetCount() != m_nBarCount) {
        m_nError = FML_RUN_ERROR;
        return true;
    }
    int& left = m_barFieldReadsLeft[size_t(field)];
    if (left > 0)
        --left;
    m_gather = SFmlBarGather{};
    m_gather.field = field;
    // Only a field read again later keeps what the call read (SettleGather).
    m_gather.keep = left > 0;
    m_pGatherSeries = s;
    m_nGatherCall = call;
    m_bGatherAttached = false;
    return true;
}

void CActionPerformer::FillGather()
{
    CDataObjArr* s = m_pGatherSeries;
    m_pGatherSeries = nullptr;
    m_bGatherAttached = false;
    float* fields[kFncBarFieldCount] = {};
    fields[m_gather.field] = s->GetData();
    m_ctx.functionId = FNC_OPEN + uint32_t(m_gather.field);
    s->SetFirstValid(ExtractBarFields(m_ctx, fields));
}

void CActionPerformer::AttachGather(int shape, int argCount)
{
    if (!m_pGatherSeries)
        return;
    FormulaValueCell& a = Arg(0, argCount);
    if (m_nNext == m_nGatherCall + 1 && a.IsSeries() && a.series.get() == m_pGatherSeries &&
        IsLaneAverage(static_cast<FncShape>(shape), m_ctx.functionId) && m_ctx.argValues[0] == a.series->GetData()) {
        m_ctx.gather = &m_gather;
        m_bGatherAttached = true;
        return;
    }
    // Another computation: the series gets its values before anything reads it.
    const SFmlCalcContext saved = m_ctx;
    FillGather();
    m_ctx = saved;
}

void CActionPerformer::SettleGather(int argCount)
{
    if (!m_bGatherAttached)
        return;
    m_bGatherAttached = false;
    m_pGatherSeries = nullptr;
    const size_t field = size_t(m_gather.field);
    if (!m_gather.done || !m_gather.keep || m_barFieldReadsLeft[field] <= 0)
        return;
    // The field is read again later: what the average read is its work series.
    FormulaValueCell& a = Arg(0, argCount);
    std::swap(a.series, m_work[field]);
    if (!a.series)
        a.series = std::make_unique<CDataObjArr>();
    m_work[field]->SetFirstValid(0);
}

static_assert(kFormulaWorkSeries == kFncBarFieldCount, "a work series per price field");

void CActionPerformer::NoteBarFields()
{
    m_bind.barFieldMask = 0;
    m_bind.barFieldReads.fill(0);
    for (uint32_t i = 0; i < m_nCodeCount; ++i) {
        const int field = WorkFieldOf(m_pCode[i].code);
        if (field >= 0) {
            m_bind.barFieldMask |= 1u << field;
            ++m_bind.barFieldReads[size_t(field)];
        }
    }
}

// The first price field a run asks for fills, in one pass over the bars, the
// work series of every price field the formula's code reads (and this one).
bool CActionPerformer::PrepareWorkSeries(int field)
{
    CDataObjArr& work = *m_work[size_t(field)];
    if (work.GetFirstValid() >= 0 && work.GetCount() == m_nBarCount)
        return true;
    float* fields[kFncBarFieldCount] = {};
    for (int k = 0; k < kFncBarFieldCount; ++k) {
        CDataObjArr& w = *m_work[size_t(k)];
        const bool wanted = k == field || ((m_bind.barFieldMask & (1u << k)) && m_barFieldReadsLeft[size_t(k)] > 0);
        if (!wanted || (w.GetFirstValid() >= 0 && w.GetCount() == m_nBarCount))
            continue;
        w.SetSize(m_nBarCount, -1);
        if (w.GetCount() != m_nBarCount || (!w.GetData() && m_nBarCount > 0))
            return false;
        fields[k] = w.GetData();
    }
    m_ctx.functionId = FNC_OPEN + uint32_t(field);
    m_ctx.ClearArguments();
    const int first = m_nBarCount >= 1 ? ExtractBarFields(m_ctx, fields) : -1;
    for (int k = 0; k < kFncBarFieldCount; ++k)
        if (fields[k])
            m_work[size_t(k)]->SetFirstValid(first);
    return true;
}

void CActionPerformer::PushBarField(int field)
{
    const CDataObjArr& work = *m_work[size_t(field)];
    if ((work.GetFirstValid() < 0 || work.GetCount() != m_nBarCount) && DeferBarField(field))
        return;
    if (!PrepareWorkSeries(field)) {
        m_nError = FML_RUN_ERROR;
        return;
    }
    // The code's last read of the field takes the work series itself; a
    // read after it (a loop) reads the bars again.
    int& left = m_barFieldReadsLeft[size_t(field)];
    if (left > 1 || left <= 0) {
        if (left > 0)
            --left;
        if (!PushSeriesView(*m_work[size_t(field)], m_nNext - 1))
            PushSeries(*m_work[size_t(field)]);
        return;
    }
    left = 0;
    if (!PushCell())
        return;
    FormulaValueCell& c = Top();
    c.kind = FML_VALUE_SERIES;
    std::swap(c.series, m_work[size_t(field)]);
    if (!m_work[size_t(field)])
        m_work[size_t(field)] = std::make_unique<CDataObjArr>();
    m_work[size_t(field)]->SetFirstValid(-1);
}

void CActionPerformer::CallFunction0()
{
    const uint32_t id = m_dwCurrentId;
    const int field = WorkFieldOf(id);
    if (field >= 0) {
        const int depth = m_nDepth;
        PushBarField(field);
        if (m_nDepth == depth + 1)
            m_fieldPush = SFieldPush{m_nDepth, m_nNext - 1, m_nSteps, field};
        return;
    }
    CDataObjArr& result = ResultSeries();
    m_ctx.functionId = id;
    m_ctx.ClearArguments();
    m_ctx.result = result.GetData();
    result.SetFirstValid(m_pLibrary->CalcBarFunction(m_ctx));
    PushSeries(result);
}

bool CActionPerformer::CallLibrary(int shape, int argCount)
{
    CDataObjArr& result = ResultSeries();
    m_ctx.functionId = m_dwCurrentId;
    m_ctx.ClearArguments();
    m_ctx.barCount = m_nBarCount;
    for (int k = 0; k < argCount && k < kFmlCalcArgValues; ++k) {
        FormulaValueCell& c = Arg(k, argCount);
        if (c.IsSeries()) {
            const CDataObjArr* s = c.ReadSeries();
            if (s->GetCount() < m_nBarCount) {
                m_ctx.argValues[k] = nullptr;
                continue;
            }
            m_ctx.argValues[k] = s->GetData();
            if (k < kFmlCalcArgFirst)
                m_ctx.argFirstValid[k] = s->GetFirstValid();
        } else if (c.IsNumber()) {
            m_ctx.argValues[k] = &c.number;
        }
    }
    m_ctx.result = result.GetData();
    AttachGather(shape, argCount);
    const int first = m_pLibrary->Dispatch(static_cast<FncShape>(shape), m_ctx);
    SettleGather(argCount);
    result.SetFirstValid(first);
    Pop(argCount);
    return PushSeries(result);
}

bool CActionPerformer::LeaveForLanes(int shape, int argCount, CDataObjArr& result)
{
    if (!m_bCollectLanes)
        return false;
    const FncShape s = static_cast<FncShape>(shape);
    if (IsLaneStatistic(s, m_ctx.functionId)) {
        // A repeated call takes the earlier call's values here, as a run of
        // its own does (DispatchOnce), and stays out of the lanes.
        int first = -1;
        if (Repeatable(shape) && FindRepeated(argCount, result, &first)) {
            SettleGather(argCount);
            result.SetFirstValid(first);
            m_ctx.ClearArguments();
            Pop(argCount);
            PushSeries(result);
            return true;
        }
    } else if (!IsLaneAverage(s, m_ctx.functionId)) {
        return false;
    }
    m_lane.waiting = true;
    m_lane.shape = shape;
    m_lane.argCount = argCount;
    m_lane.index = m_nNext - 1;
    m_lane.result = &result;
    PrepareAverageGroup(shape);
    return true;
}

bool CActionPerformer::Repeatable(int shape) const
{
    return CRepeatedCalls::Worth(m_ctx.functionId, shape) && m_ctx.argValues[0] && m_ctx.argValues[1] &&
           m_ctx.argFirstValid[0] >= 0 && m_ctx.argFirstValid[0] < m_ctx.barCount && m_ctx.result;
}

int CActionPerformer::DispatchOnce(int shape)
{
    const FncShape s = static_cast<FncShape>(shape);
    if (m_bFuseChains && m_bind.groups.LedBy(m_nNext - 1)) {
        PrepareAverageGroup(shape);
        if (m_nGroupCalls > 0) {
            const SFmlCalcContext* calls[1 + kAverageGroupMost] = {&m_ctx};
            int firsts[1 + kAverageGroupMost];
            for (int k = 0; k < m_nGroupCalls; ++k)
                calls[1 + k] = &m_groupCtx[size_t(k)];
            m_pLibrary->DispatchLanes(s, calls, 1 + m_nGroupCalls, firsts);
            FinishAverageGroup(firsts + 1);
            return firsts[0];
        }
    }
    if (!Repeatable(shape) || !m_pResult)
        return m_pLibrary->Dispatch(s, m_ctx);
    int first = -1;
    if (FindRepeated(2, *m_pResult, &first))
        return first;
    first = m_pLibrary->Dispatch(s, m_ctx);
    RememberRepeated(2, first, *m_pResult);
    return first;
}

bool CActionPerformer::FindRepeated(int argCount, CDataObjArr& result, int* first)
{
    const uint32_t call = m_nNext - 1;
    const bool last = call < m_bind.repeatedLater.size() && !m_bind.repeatedLater[call];
    return m_repeated.Find(m_ctx, ArgumentSource(argCount), last, result, first);
}

void CActionPerformer::RememberRepeated(int argCount, int first, CDataObjArr& result)
{
    m_pKeptView = nullptr;
    // A price field's last call of its kind is never asked for again.
    const uint32_t call = m_nNext - 1;
    const int source = ArgumentSource(argCount);
    if (source != 0 && call < m_bind.repeatedLater.size() && !m_bind.repeatedLater[call])
        return;
    // Where a fused chain reads the values next, they are kept without a
    // copy and pushed as a view of what is kept.
    const bool view = m_bFuseChains && first >= 0 && call < m_bind.viewReaders.size() && m_bind.viewReaders[call] != 0 &&
                      m_nViews < kMostSeriesViews;
    const int capacity = result.GetCapacity();
    m_pKeptView = m_repeated.Remember(m_ctx, source, first, view ? &result : nullptr);
    ChargeGrowth(result, capacity);
}

bool CActionPerformer::PushCallResult(CDataObjArr& result)
{
    const CDataObjArr* kept = m_pKeptView;
    m_pKeptView = nullptr;
    if (!kept)
        return PushSeries(result);
    return PushSeriesView(*kept, m_nNext - 1) || PushSeries(*kept);
}

int CActionPerformer::ArgumentSource(int argCount) const
{
    // The field's push, its number and the call ran one after another, each
    // a step of its own: the argument cell holds the field as it was read.
    const SFieldPush& f = m_fieldPush;
    if (argCount != 2 || f.field < 0 || f.depth != m_nDepth - 1 || f.step + 2 != m_nSteps ||
        f.index + 2 != m_nNext - 1)
        return 0;
    const uint32_t between = m_pCode[f.index + 1].code;
    if (between != FML_CODE_PUSH_NUMBER && between != FML_CODE_PUSH_PARAM)
        return 0;
    return f.field + 1;
}

void CActionPerformer::FinishLaneCall(int first)
{
    m_lane.waiting = false;
    SettleGather(m_lane.argCount);
    m_lane.result->SetFirstValid(first);
    if (Repeatable(m_lane.shape))
        RememberRepeated(m_lane.argCount, first, *m_lane.result);
    m_ctx.ClearArguments();
    Pop(m_lane.argCount);
    PushCallResult(*m_lane.result);
}

void CActionPerformer::CallFunctionN(int argCount)
{
    const uint32_t id = m_dwCurrentId;
    auto arg = [&](int k) -> FormulaValueCell& { return Arg(k, argCount); };
    auto seriesWithoutValues = [&](int k) { return arg(k).IsSeries() && arg(k).Series()->GetFirstValid() < 0; };
    switch (argCount) {
    case 1:
        if (arg(0).IsSeries()) {
            CallLibrary(FNC_SHAPE_UNARY, 1);
        } else if (arg(0).IsNumber()) {
            // Functions of one number not computed by a family: the library's
            // ex-rights entry, then, for the series functions, the number as a series.
            if (m_pLibrary->Supports(FNC_SHAPE_EXRIGHTS, id) || !m_pLibrary->Supports(FNC_SHAPE_UNARY, id)) {
                CallLibrary(FNC_SHAPE_EXRIGHTS, 1);
            } else {
                MakeSeriesCell(arg(0));
                CallLibrary(FNC_SHAPE_UNARY, 1);
            }
        } else {
            Pop(1);
            PushEmptySeries();
        }
        return;
    case 2: {
        FormulaValueCell& a = arg(0);
        FormulaValueCell& b = arg(1);
        if (a.IsString() || b.IsString()) {
            Pop(2);
            PushEmptySeries();
            return;
        }
        if (a.IsNumber())
            MakeSeriesCell(a);
        if (b.IsNumber() && (id == FNC_ALL || id == FNC_ANY || id == 0x40505 /*DATEDIFF*/))
            MakeSeriesCell(b);
        if (b.IsNumber()) {
            CallLibrary(FNC_SHAPE_SERIES_CONST, 2);
        } else if (seriesWithoutValues(0) || seriesWithoutValues(1)) {
            Pop(2);
            PushEmptySeries();
        } else {
            CallLibrary(FNC_SHAPE_SERIES_SERIES, 2);
        }
        return;
    }
    case 3: {
        FormulaValueCell& a1 = arg(0);
        if (a1.IsNumber() && (id == FML_ID_IF_FUNCTION || id == 0x40709 /*LAST*/))
            MakeSeriesCell(a1);
        if (a1.IsNumber()) {
            CallLibrary(FNC_SHAPE_ON_BARS3, 3);
        } else if (!a1.IsSeries()) {
            Pop(3);
            PushEmptySeries();
        } else if (IsTernaryId(id)) {
            for (int k = 1; k < 3; ++k)
                if (arg(k).IsNumber())
                    MakeSeriesCell(arg(k));
            CallLibrary(FNC_SHAPE_TERNARY, 3);
        } else if (IsPairStatsId(id)) {
            if (arg(1).IsNumber())
                MakeSeriesCell(arg(1));
            CallLibrary(FNC_SHAPE_PAIR_STATS, 3);
        } else {
            CallLibrary(FNC_SHAPE_SERIES_CONST_CONST, 3);
        }
        return;
    }
    case 4:
        for (int k = 0; k < 4; ++k)
            if (arg(k).IsNumber())
                MakeSeriesCell(arg(k));
        CallLibrary(FNC_SHAPE_SET_VAL, 4);
        return;
    default:
        // No function of five or more arguments reaches the library.
        Pop(argCount);
        PushEmptySeries();
        return;
    }
}
