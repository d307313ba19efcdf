// An element-wise chain of the code (FusedChains.h) run as one pass: its
// leaves are read where they are, each node's kind and first valid index are
// worked out by the rules the instructions follow one by one, and where a
// chain would leave anything but those instructions' series (a text, an
// array, a series without values, REF past the data, a function of a number
// that the library computes otherwise) the instructions run as they are.

#include "formula/interp/ActionPerformer.h"

#include "formula/functions/FncHelpers.h"
#include "formula/interp/SeriesOperators.h"

#include <algorithm>

namespace {

// What the instructions would leave for one node: a number, or a series
// valid from first.
struct SNodeState {
    bool series = false;
    int first = -1;
};

} // namespace

bool CActionPerformer::RunFusedChain(const SFusedChain& chain)
{
    const int n = m_nBarCount;
    const uint64_t extraSteps = chain.end - chain.begin - 1;
    if (m_pGatherSeries || m_nDepth < chain.cells || m_nDepth + chain.peak >= kFormulaStackCells - 1 || n < 1 ||
        (m_nStepLimit != 0 && m_nSteps + extraSteps > m_nStepLimit))
        return false;
    const size_t count = chain.nodes.size();
    SFusedValue values[kFusedMaxNodes];
    SNodeState state[kFusedMaxNodes];
    auto seriesOf = [&](const CDataObjArr* s, SFusedValue& v, SNodeState& st) {
        if (!s || !s->GetData() || s->GetCount() < n || s->GetFirstValid() < 0 || s->GetFirstValid() >= n)
            return false;
        v.series = true;
        v.data = s->GetData();
        st.series = true;
        st.first = s->GetFirstValid();
        return true;
    };
    for (size_t k = 0; k < count; ++k) {
        const SFusedNode& node = chain.nodes[k];
        SFusedValue& v = values[k];
        SNodeState& st = state[k];
        const SNodeState* a = node.a >= 0 ? &state[size_t(node.a)] : nullptr;
        const SNodeState* b = node.b >= 0 ? &state[size_t(node.b)] : nullptr;
        switch (node.kind) {
        case FusedNodeKind::Number:
            v.number = node.number;
            break;
        case FusedNodeKind::Param:
            v.number = GetSymbol(node.index)->m_fValue;
            break;
        case FusedNodeKind::Variable: {
            CBaseSymbolWord* sym = GetSymbol(node.index);
            if (sym->m_bArray || sym->m_dwValueKind == FML_VALUE_STRING)
                return false;
            if (sym->m_dwValueKind != FML_VALUE_SERIES)
                v.number = sym->m_fValue;
            else if (!seriesOf(sym->m_pSeries.get(), v, st))
                return false;
            break;
        }
        case FusedNodeKind::Field:
            if (!m_pBars || m_pBars->empty() || !PrepareWorkSeries(node.index) ||
                !seriesOf(m_work[node.index].get(), v, st))
                return false;
            break;
        case FusedNodeKind::Cell: {
            FormulaValueCell& c = m_cells[size_t(m_nDepth - int(node.index))];
            if (c.IsNumber())
                v.number = c.number;
            else if (!c.IsSeries() || !seriesOf(c.view ? c.view : c.series.get(), v, st))
                return false;
            break;
        }
        case FusedNodeKind::Operator:
            if (!a->series && !b->series) {
                v.number = seriesop::NumberOperator(node.op, values[size_t(node.a)].number,
                                                    values[size_t(node.b)].number);
                break;
            }
            st.series = true;
            st.first = !a->series ? b->first : (!b->series ? a->first : std::max(a->first, b->first));
            break;
        case FusedNodeKind::Abs:
            if (!a->series)
                return false;
            st = *a;
            break;
        case FusedNodeKind::Max:
        case FusedNodeKind::Min:
            if (!a->series)
                return false;
            st.series = true;
            st.first = b->series ? std::max(a->first, b->first) : a->first;
            break;
        case FusedNodeKind::Ref: {
            if (!a->series || b->series)
                return false;
            const int by = fnc::IntParam(values[size_t(node.b)].number);
            if (by < 0 || by >= n - a->first)
                return false;
            st.series = true;
            st.first = a->first + by;
            break;
        }
        }
        v.series = st.series;
    }
    if (!state[count - 1].series)
        return false;

    // Taken: REF's reading back reaches every leaf below it.
    for (size_t k = count; k-- > 0;) {
        const SFusedNode& node = chain.nodes[k];
        if (node.IsLeaf())
            continue;
        int shift = values[k].shift;
        if (node.kind == FusedNodeKind::Ref)
            shift += fnc::IntParam(values[size_t(node.b)].number);
        values[size_t(node.a)].shift = shift;
        if (node.b >= 0)
            values[size_t(node.b)].shift = values[k].shift;
    }
    // The price fields were read as many times as the instructions read them.
    for (const SFusedNode& node : chain.nodes)
        if (node.kind == FusedNodeKind::Field && m_barFieldReadsLeft[node.index] > 0)
            --m_barFieldReadsLeft[node.index];
    const uint64_t before = m_nSteps;
    m_nSteps += extraSteps;
    m_nSkippedSteps = extraSteps;
    m_nNext = chain.end;
    if ((before >> 10) != (m_nSteps >> 10) && !CheckGuards())
        return true;

    CDataObjArr& result = ResultSeries();
    if (result.GetCount() != n || !result.GetData()) {
        m_nError = FML_RUN_ERROR;
        return true;
    }
    const size_t scratch = size_t(chain.blocks) * kFusedBlock;
    if (m_fusedScratch.size() < scratch)
        m_fusedScratch.resize(scratch);
    const int first = state[count - 1].first;
    EvaluateFusedChain(chain, values, m_fusedScratch.data(), result.GetData(), first, n);
    result.SetFirstValid(first);
    Pop(chain.cells);
    PushSeries(result);
    return true;
}
