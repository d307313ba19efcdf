// Groups of moving averages computed in one pass (AverageGroups.h): the
// group's first call prepares the contexts of the later ones and computes
// them with itself; each later call takes its values when the code reaches
// it.

#include "formula/interp/ActionPerformer.h"

#include "formula/core/SymbolWord.h"
#include "formula/functions/FncRegistry.h"

#include <cstring>
#include <utility>

namespace {

bool SameBits(float a, float b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}

} // namespace

void CActionPerformer::PrepareAverageGroup(int shape)
{
    m_nGroupCalls = 0;
    const SAverageGroup* group = m_bFuseChains ? m_bind.groups.LedBy(m_nNext - 1) : nullptr;
    if (!group || group->shape != shape || group->functionId != m_ctx.functionId)
        return;
    // A first call that reads its field from the bars as it runs (lanes):
    // the later calls of that field read the same bars beside it, into the
    // same series, each refused alone for a missing bar as it would be.
    SFmlBarGather* const gather = m_ctx.gather;
    CDataObjArr* const gathered = gather ? m_pGatherSeries : nullptr;
    if (gather && !gathered)
        return;
    // Reading a price field for a later call uses the context; the call's
    // own prepared arguments are put back after.
    const uint32_t functionId = m_ctx.functionId;
    const float* argValues[kFmlCalcArgValues];
    int argFirst[kFmlCalcArgFirst];
    std::memcpy(argValues, m_ctx.argValues, sizeof argValues);
    std::memcpy(argFirst, m_ctx.argFirstValid, sizeof argFirst);
    float* const result = m_ctx.result;
    for (size_t k = 1; k < group->calls.size(); ++k) {
        const SAverageGroupCall& c = group->calls[k];
        if (c.slot < 0 || size_t(c.slot) >= m_groupSlots.size())
            continue;
        SGroupSlot& slot = m_groupSlots[size_t(c.slot)];
        slot.ready = false;
        const CDataObjArr* input = nullptr;
        SFmlBarGather* reads = nullptr;
        if (gathered && c.field == gather->field) {
            input = gathered;
            reads = &m_groupGather[size_t(m_nGroupCalls)];
            *reads = SFmlBarGather{};
            reads->field = c.field;
        } else if (c.field >= 0) {
            // The code's read of the field would end the run without bars.
            if (!m_pBars || m_pBars->empty() || !PrepareWorkSeries(c.field))
                continue;
            input = m_work[size_t(c.field)].get();
        } else {
            CBaseSymbolWord* sym = GetSymbol(c.symbol);
            if (!sym || sym->m_bArray || sym->m_dwValueKind != FML_VALUE_SERIES)
                continue;
            input = sym->m_pSeries.get();
        }
        if (!input || input->GetCount() != m_nBarCount || input->GetFirstValid() < 0 || !input->GetData())
            continue;
        for (int q = 0; q < c.numbers; ++q) {
            CBaseSymbolWord* param = c.param[q] ? GetSymbol(c.paramSymbol[q]) : nullptr;
            slot.numbers[q] = param ? param->m_fValue : c.constant[q];
        }
        // Room for the values, within the run's memory cap (a group never
        // ends a run that its calls one by one would not).
        if (!slot.series)
            slot.series = std::make_unique<CDataObjArr>();
        const int capacity = slot.series->GetCapacity();
        if (capacity < m_nBarCount && m_nMemoryLimit > 0 &&
            m_nMemory + 2 * int64_t(m_nBarCount) * int64_t(sizeof(float)) > m_nMemoryLimit)
            continue;
        slot.series->SetSize(m_nBarCount, -1);
        ChargeGrowth(*slot.series, capacity);
        if (slot.series->GetCount() != m_nBarCount || !slot.series->GetData())
            continue;
        SFmlCalcContext& ctx = m_groupCtx[size_t(m_nGroupCalls)];
        ctx.ClearArguments();
        ctx.functionId = group->functionId;
        ctx.barCount = m_nBarCount;
        ctx.dataList = m_ctx.dataList;
        ctx.bars = m_ctx.bars;
        ctx.argValues[0] = input->GetData();
        ctx.argFirstValid[0] = input->GetFirstValid();
        ctx.gather = reads;
        for (int q = 0; q < c.numbers; ++q)
            ctx.argValues[1 + q] = &slot.numbers[q];
        ctx.result = slot.series->GetData();
        slot.inputFirst = input->GetFirstValid();
        m_groupCtxSlot[size_t(m_nGroupCalls++)] = c.slot;
    }
    m_ctx.functionId = functionId;
    std::memcpy(m_ctx.argValues, argValues, sizeof argValues);
    std::memcpy(m_ctx.argFirstValid, argFirst, sizeof argFirst);
    m_ctx.result = result;
    m_ctx.gather = gather;
    if (!gather)
        return;
    // The later calls of the field are reads of it that take the group's
    // values, not the series: it is kept only for a read after them.
    int sameField = 0;
    for (int k = 0; k < m_nGroupCalls; ++k)
        sameField += m_groupCtx[size_t(k)].gather ? 1 : 0;
    gather->keep = gather->keep && m_barFieldReadsLeft[size_t(gather->field)] > sameField;
    for (int k = 0; k < m_nGroupCalls; ++k)
        if (m_groupCtx[size_t(k)].gather)
            m_groupCtx[size_t(k)].gather->keep = gather->keep;
}

void CActionPerformer::FinishAverageGroup(const int* firsts)
{
    for (int k = 0; k < m_nGroupCalls; ++k) {
        SGroupSlot& slot = m_groupSlots[size_t(m_groupCtxSlot[size_t(k)])];
        slot.first = firsts[k];
        slot.ready = true;
    }
    m_nGroupCalls = 0;
}

bool CActionPerformer::TakeGroupedAverage(int shape, int argCount)
{
    if (!m_bFuseChains)
        return false;
    const int member = m_bind.groups.MemberAt(m_nNext - 1);
    if (member == 0 || size_t(member - 1) >= m_groupSlots.size())
        return false;
    SGroupSlot& slot = m_groupSlots[size_t(member - 1)];
    if (!slot.ready || !slot.series || slot.series->GetCount() != m_nBarCount)
        return false;
    slot.ready = false;
    // The arguments the code pushed are those the values were computed from.
    const int numbers = shape == FNC_SHAPE_SERIES_CONST_CONST ? 2 : 1;
    if (argCount != numbers + 1 || m_ctx.argFirstValid[0] != slot.inputFirst)
        return false;
    for (int q = 0; q < numbers; ++q)
        if (!m_ctx.argValues[1 + q] || !SameBits(*m_ctx.argValues[1 + q], slot.numbers[q]))
            return false;
    std::swap(m_pResult, slot.series);
    m_pResult->SetFirstValid(slot.first);
    m_ctx.ClearArguments();
    Pop(argCount);
    PushSeries(*m_pResult);
    return true;
}

bool CActionPerformer::SkipGroupedCall(const SAverageGroupCall& call)
{
    if (call.slot < 0 || size_t(call.slot) >= m_groupSlots.size() || m_pGatherSeries)
        return false;
    SGroupSlot& slot = m_groupSlots[size_t(call.slot)];
    const uint64_t extraSteps = call.call - call.argStart;
    if (!slot.ready || !slot.series || slot.series->GetCount() != m_nBarCount ||
        m_nDepth + call.numbers + 1 >= kFormulaStackCells - 1 ||
        (m_nStepLimit != 0 && m_nSteps + extraSteps > m_nStepLimit))
        return false;
    slot.ready = false;
    // The field was read as many times as the instructions read it.
    if (call.field >= 0 && m_barFieldReadsLeft[size_t(call.field)] > 0)
        --m_barFieldReadsLeft[size_t(call.field)];
    const uint64_t before = m_nSteps;
    m_nSteps += extraSteps;
    m_nSkippedSteps = extraSteps;
    m_nNext = call.call + 1;
    if ((before >> 10) != (m_nSteps >> 10) && !CheckGuards())
        return true;
    if (!PushCell())
        return true;
    FormulaValueCell& c = Top();
    c.kind = FML_VALUE_SERIES;
    std::swap(c.series, slot.series);
    c.series->SetFirstValid(slot.first);
    return true;
}
