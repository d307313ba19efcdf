/*
 * Finds runs of element-wise instructions in bound formula code and evaluates them block by block.
 * The search replays the instructions on a small stack of node numbers, turning them into a list
 * in which operands stand before their users, and remembers the longest prefix that leaves one
 * computed value. Evaluation walks that list once per block, passing pointers from node to node:
 * leaves point into existing series, computing nodes into scratch or the output. The caller must
 * have resolved the kind, data and shift of the nodes before evaluating.
 */
#include "formula/interp/FusedChains.h"
#include "formula/interp/CodeShape.h"

#include "formula/core/FunctionTable.h"
#include "formula/functions/FncIds.h"
#include "formula/functions/FncImpl.h"
#include "formula/interp/PerformerFunctions.h"
#include "formula/interp/SeriesOperators.h"

#include <cmath>
#include <cstring>

namespace {

enum : uint32_t { kAbs = 0x40801, kMax = 0x4080D, kMin = 0x4080E };

// The functions a chain takes, with their argument counts, when the
// catalogue gives them that count and the interpreter's argument-count
// handlers compute them (the path whose results the chain repeats).
int FunctionArity(uint32_t code)
{
    int arity = 0;
    switch (code) {
    case kAbs: arity = 1; break;
    case kMax:
    case kMin:
    case FNC_REF: arity = 2; break;
    default: return 0;
    }
    // A function whose catalogue count differs, or that has no registered handler, ends the chain
    // here and stays with the instruction-by-instruction path.
    const FunctionTableEntry* entry = GetFncImpl().FindEntry(code);
    if (!entry || entry->ArgCount() != arity || !GetPerformerRegistry().Find(code))
        return 0;
    return arity;
}

// The default is reached for FNC_REF alone, because callers ask only after FunctionArity has
// accepted the code.
FusedNodeKind FunctionKind(uint32_t code)
{
    switch (code) {
    case kAbs: return FusedNodeKind::Abs;
    case kMax: return FusedNodeKind::Max;
    case kMin: return FusedNodeKind::Min;
    default: return FusedNodeKind::Ref;
    }
}

// The chain from instruction begin, when there is one worth taking.
bool FindChain(const FormulaInstruction* code, uint32_t count, uint32_t begin, const std::vector<bool>& targets,
               SFusedChain* chain)
{
    std::vector<SFusedNode>& nodes = chain->nodes;
    nodes.clear();
    std::vector<int16_t> stack;
    // saved counts the passes the chain avoids, sources the series or cells it reads from outside.
    // The best* values are a snapshot of the last acceptable end, since the scan runs on past it
    // and may stop in the middle of an expression.
    int cells = 0, blocks = 0, peak = 0, saved = 0, sources = 0;
    size_t bestNodes = 0;
    uint32_t bestEnd = 0;
    int bestCells = 0, bestBlocks = 0, bestPeak = 0;
    for (uint32_t j = begin; j < count; ++j) {
        // One instruction adds at most three nodes, two cells and itself, so at 61 nodes it still
        // fits the 64 and at 62 the scan stops. A jump target may be the chain's first instruction
        // but not a later one, as a jump there would enter half-way.
        if ((j > begin && targets[j]) || nodes.size() + 3 > size_t(kFusedMaxNodes))
            break;
        const FormulaInstruction& ins = code[j];
        SFusedNode node;
        int arity = 0;
        if (ins.code == FML_CODE_PUSH_NUMBER) {
            node.kind = FusedNodeKind::Number;
            node.number = ins.Float();
        } else if (ins.code == FML_CODE_PUSH_PARAM) {
            node.kind = FusedNodeKind::Param;
            node.index = ins.Index();
        } else if (ins.code == FML_CODE_PUSH_VAR && ins.operand[2] != 1) {
            node.kind = FusedNodeKind::Variable;
            node.index = ins.Index();
            ++saved;
            ++sources;
        } else if (WorkFieldOf(ins.code) >= 0) {
            node.kind = FusedNodeKind::Field;
            node.index = uint16_t(WorkFieldOf(ins.code));
            ++saved;
            ++sources;
        } else if (ins.code >= FML_OP_AND && ins.code <= FML_OP_SUB) {
            node.kind = FusedNodeKind::Operator;
            node.op = ins.code;
            arity = 2;
        } else if ((arity = FunctionArity(ins.code)) > 0) {
            node.kind = FunctionKind(ins.code);
        } else {
            break;
        }
        if (arity > 0) {
            // Operands missing from the chain's own values are the cells
            // below it, the deepest first.
            const int missing = arity > int(stack.size()) ? arity - int(stack.size()) : 0;
            int16_t operands[2] = {-1, -1};
            // An operator that finds the chain's stack empty with cells at 0 makes two cell nodes:
            // the left operand with index 1, the right with index 0, the top. If cells is already
            // 1, those indexes become 2 and 1.
            for (int m = 0; m < missing; ++m) {
                SFusedNode cell;
                cell.kind = FusedNodeKind::Cell;
                cell.index = uint16_t(cells + missing - 1 - m);
                operands[m] = int16_t(nodes.size());
                nodes.push_back(cell);
            }
            for (int m = missing; m < arity; ++m)
                operands[m] = stack[stack.size() - size_t(arity - m)];
            stack.resize(stack.size() - size_t(arity - missing));
            cells += missing;
            sources += missing;
            // The distance must be one number for the whole run, as it becomes a fixed offset of
            // the reading. Leaving here may strand cell nodes just added, which the resize to
            // bestNodes removes.
            if (node.kind == FusedNodeKind::Ref) {
                const FusedNodeKind by = nodes[size_t(operands[1])].kind;
                if (by != FusedNodeKind::Number && by != FusedNodeKind::Param)
                    break;
            }
            node.a = operands[0];
            node.b = operands[1];
            ++saved;
        }
        // Each computing node writes a block of its own, so that no loop
        // writes where it reads.
        if (arity > 0 && node.kind != FusedNodeKind::Ref) {
            if (blocks >= kFusedMaxBlocks)
                break;
            node.slot = uint8_t(blocks++);
        }
        stack.push_back(int16_t(nodes.size()));
        nodes.push_back(node);
        if (int(stack.size()) > peak)
            peak = int(stack.size());
        // A lone leaf is refused, as it computes nothing, and so is a chain of numbers and
        // parameters only. For CLOSE, LC, -, 0, MAX the subtraction already qualifies with saved 3
        // and sources 2; MAX then replaces it with 5 nodes, 2 blocks and a peak of 2.
        if (stack.size() == 1 && !nodes[size_t(stack[0])].IsLeaf() && saved >= 2 && sources > 0) {
            bestNodes = nodes.size();
            bestEnd = j + 1;
            bestCells = cells;
            bestBlocks = blocks;
            bestPeak = peak;
        }
    }
    if (bestEnd == 0)
        return false;
    // Operands stand before their users, so cutting the tail leaves no node pointing at a removed
    // one.
    nodes.resize(bestNodes);
    chain->begin = begin;
    chain->end = bestEnd;
    chain->cells = bestCells;
    chain->blocks = bestBlocks;
    chain->peak = bestPeak;
    return true;
}

// The element-wise loops, one per node and block; out is never an operand
// (every node writes a block of its own), so they run as vector code.
template <class F> void Map1(const float* __restrict a, float* __restrict out, int n, F f)
{
    for (int i = 0; i < n; ++i)
        out[i] = f(a[i]);
}
template <class F> void Map2(const float* __restrict a, const float* __restrict b, float* __restrict out, int n, F f)
{
    for (int i = 0; i < n; ++i)
        out[i] = f(a[i], b[i]);
}

// A null a or b means that operand is the number na or nb. An operator needs at least one series,
// and Abs, Max and Min need a to be one; the caller skips nodes that are plain numbers.
void EvaluateNode(const SFusedNode& node, const float* a, float na, const float* b, float nb, float* out, int n)
{
    switch (node.kind) {
    case FusedNodeKind::Operator:
        seriesop::WithOperator(node.op, [&](auto o) {
            using Op = decltype(o);
            if (a && b)
                Map2(a, b, out, n, [](float x, float y) { return Op::Do(x, y); });
            else if (a)
                Map1(a, out, n, [nb](float x) { return Op::Do(x, nb); });
            else
                Map1(b, out, n, [na](float y) { return Op::Do(na, y); });
        });
        return;
    case FusedNodeKind::Abs:
        Map1(a, out, n, [](float x) { return std::fabs(x); });
        return;
    // MAX and MIN of a series and a number, and of two series, as the
    // library's two entries compare them (they differ where a value is NaN).
    case FusedNodeKind::Max:
        // With a NaN on either side the comparison fails and two series give x, while a series and
        // a number give nb. So MAX of NaN and 0 is NaN in the first form and 0 in the second.
        if (b)
            Map2(a, b, out, n, [](float x, float y) { return x <= y ? y : x; });
        else
            Map1(a, out, n, [nb](float x) { return x > nb ? x : nb; });
        return;
    case FusedNodeKind::Min:
        if (b)
            Map2(a, b, out, n, [](float x, float y) { return y <= x ? y : x; });
        else
            Map1(a, out, n, [nb](float x) { return x < nb ? x : nb; });
        return;
    default:
        return;
    }
}

} // namespace

void CFusedChains::Clear()
{
    m_chains.clear();
    m_at.clear();
}

void CFusedChains::Find(const FormulaInstruction* code, uint32_t count)
{
    Clear();
    if (!code || count == 0)
        return;
    // A chain is entered only at its first instruction.
    std::vector<bool> targets(count, false);
    for (uint32_t i = 0; i < count; ++i)
        if (code[i].code == FML_CODE_JUMP || code[i].code == FML_CODE_JUMP_IF_FALSE) {
            const uint32_t to = code[i].U32();
            if (to < count)
                targets[to] = true;
        }
    SFusedChain chain;
    for (uint32_t i = 0; i < count;) {
        // m_at holds the chain's number plus one in 16 bits, with 0 for none, so the count is
        // capped before that sum could wrap. Continuing from chain.end keeps chains from
        // overlapping.
        if (m_chains.size() < 0xFFFE && FindChain(code, count, i, targets, &chain)) {
            if (m_at.empty())
                m_at.assign(count, 0);
            m_at[i] = uint16_t(m_chains.size() + 1);
            m_chains.push_back(chain);
            i = chain.end;
        } else {
            ++i;
        }
    }
}

void EvaluateFusedChain(const SFusedChain& chain, const SFusedValue* values, float* scratch, float* out, int from,
                        int to)
{
    const size_t count = chain.nodes.size();
    const float* at[kFusedMaxNodes];
    for (int i0 = from; i0 < to; i0 += kFusedBlock) {
        // The last block may be short: bars 10 to 600 are done as 256, 256 and 78.
        const int n = to - i0 < kFusedBlock ? to - i0 : kFusedBlock;
        for (size_t k = 0; k < count; ++k) {
            const SFusedNode& node = chain.nodes[k];
            const SFusedValue& v = values[k];
            if (node.IsLeaf()) {
                // With a shift of 3, the block starting at bar 256 reads from data[253]. Hence
                // from must not be less than a leaf's shift.
                at[k] = v.series ? v.data + (i0 - v.shift) : nullptr;
                continue;
            }
            if (node.kind == FusedNodeKind::Ref) {
                // The distance is already in the shifts of the leaves below, so REF only passes
                // the pointer on. A node is taken off the stack by one user, so shifting its
                // leaves disturbs no other reader.
                at[k] = at[size_t(node.a)];
                continue;
            }
            if (!v.series) {
                at[k] = nullptr; // a number, computed by the caller
                continue;
            }
            // The last node writes straight to out and saves a copy; earlier ones use their own
            // scratch block, which the next block of bars overwrites.
            float* dst = k + 1 == count ? out + i0 : scratch + size_t(node.slot) * kFusedBlock;
            EvaluateNode(node, at[size_t(node.a)], values[size_t(node.a)].number,
                         node.b >= 0 ? at[size_t(node.b)] : nullptr, node.b >= 0 ? values[size_t(node.b)].number : 0,
                         dst, n);
            at[k] = dst;
        }
        // A chain ending in REF reads its operand back without computing.
        if (chain.nodes[count - 1].kind == FusedNodeKind::Ref)
            std::memcpy(out + i0, at[count - 1], sizeof(float) * size_t(n));
    }
}
