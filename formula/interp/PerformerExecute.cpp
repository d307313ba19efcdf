// The execution loop: instructions, STORE and LOAD of symbols, arrays and
// control flow. Loops and IF statements work on single numbers; every series
// operation covers all bars at once.

#include "formula/interp/ActionPerformer.h"
#include "formula/interp/PerformerTruth.h"

#include "formula/FormulaObject.h"
#include "formula/core/FunctionTable.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace {

// The bytes texts gain when every one of them becomes a text of size bytes.
int64_t TextGrowth(const std::vector<std::string>& texts, size_t size)
{
    // Capacity counts, not length: for size 40, texts with capacities 31 and 64 give 9 + 0 bytes.
    int64_t bytes = 0;
    for (const std::string& t : texts)
        if (size > t.capacity())
            bytes += int64_t(size - t.capacity());
    return bytes;
}

} // namespace

namespace {

// The bars or bytes a value in a cell holds.
uint64_t CellSize(const FormulaValueCell& c, int barCount)
{
    if (c.IsSeries())
        return uint64_t(barCount);
    if (c.IsString())
        return uint64_t(c.text.size());
    // A number counts as nothing here, because the fixed work per instruction covers it.
    return 0;
}

} // namespace

// Runs one instruction and tells whether the run goes on; false means the end of the code, a
// limit, an exit or an error. m_nNext moves on before the instruction runs, so a jump only has to
// overwrite it.
bool CActionPerformer::RunStep()
{
    if (m_nNext >= m_nCodeCount || !Step())
        return false;
    const uint32_t index = m_nNext++;
    // What the instruction touches: the value it leaves on top, or the one it
    // took from the top (a store, a test, an operator on a series).
    const int depthBefore = m_nDepth;
    const uint64_t topBefore = m_nDepth > 0 ? CellSize(Top(), m_nBarCount) : 0;
    const int64_t memoryBefore = m_nMemory;
    // Both counters belong to a single instruction: a fused chain sets the first, array fills add
    // to the second. Left over from the previous instruction, they would be charged twice.
    m_nSkippedSteps = 0;
    m_nTouchedExtra = 0;
    ExecuteInstruction(m_pCode[index], index);
    uint64_t touched = m_nDepth > 0 ? CellSize(Top(), m_nBarCount) : 0;
    // Without a deeper stack the old top may have been consumed. Storing a series of 500 bars from
    // depth 1 leaves an empty stack, yet 500 bars are still charged.
    if (m_nDepth <= depthBefore)
        touched = std::max(touched, topBefore);
    // A call left for the lockstep runner is charged as the call run here
    // would be, so that a run in lanes ends where one alone does.
    if (m_lane.waiting)
        touched = std::max(touched, uint64_t(m_nBarCount));
    // Storage the instruction gained was written too.
    if (m_nMemory > memoryBefore)
        touched += uint64_t(m_nMemory - memoryBefore) / sizeof(float);
    // The charge comes after the instruction, because only then are the result's size and the
    // storage gained known.
    if (!ChargeInstructionWork(1 + m_nSkippedSteps, touched + m_nTouchedExtra))
        return false;
    return !m_bExit && m_nError == 0;
}

bool CActionPerformer::ChargeInstructionWork(uint64_t instructions, uint64_t touched)
{
    // A fused chain standing for 4 instructions arrives here as 1 + 3, so its work is multiplied
    // by 4 although it ran as one pass.
    m_nWork += instructions * (kFormulaInstructionWork + touched);
    // A limit of 0 means no limit. An error the instruction set itself is kept, so the first cause
    // is the one reported.
    if (m_nWorkLimit != 0 && m_nWork > m_nWorkLimit) {
        if (m_nError == 0)
            m_nError = FML_RUN_TOO_LONG;
        return false;
    }
    // Series instructions are few but long: the clock and the cancel flag
    // are looked at after about a millisecond of work as well.
    if (m_nWork >= m_nNextGuardWork) {
        // The next mark is counted from the work done now, not from the old mark, so one very long
        // instruction does not bring a row of overdue checks after it.
        m_nNextGuardWork = m_nWork + (uint64_t(1) << 21);
        if (m_nError == 0 && !CheckGuards())
            return false;
    }
    return true;
}

bool CActionPerformer::Step()
{
    ++m_nSteps;
    // The limit itself is still allowed: with a limit of 1000, step 1001 is the one refused.
    if (m_nStepLimit != 0 && m_nSteps > m_nStepLimit) {
        m_nError = FML_RUN_TOO_LONG;
        return false;
    }
    // The clock and the cancel flag are looked at every 1,024 steps.
    return (m_nSteps & 1023) != 0 || CheckGuards();
}

void CActionPerformer::StepCounter(const FormulaInstruction& ins, uint32_t index)
{
    CBaseSymbolWord* sym = GetSymbol(ins.Index());
    const float before = sym->m_fValue;
    // At 16777216 adding 1 rounds back to 16777216, which is what the comparison below detects.
    // With the step at index 40 and its jump at 41, the run then goes on at 42.
    sym->m_fValue += ins.code == FML_OP_INC_VAR ? 1.0f : -1.0f;
    // From 2^24 on a float counter no longer moves by 1, so a loop to a bound
    // beyond it would never end: leave the loop as if the bound was reached.
    // The loop's step is followed by its jump back to the test.
    if (sym->m_fValue == before && index + 1 < m_nCodeCount && m_pCode[index + 1].code == FML_CODE_JUMP)
        m_nNext = index + 2;
}

// Makes room for size bytes and charges the memory in two parts: the requested growth before
// reserving, the surplus afterwards. A false result means the caller must not write the text.
bool CActionPerformer::ReserveText(std::string& text, size_t size)
{
    const size_t had = text.capacity();
    if (size <= had)
        return true;
    // Refused before the storage is asked for, so a text far past the cap
    // never reaches the allocator.
    if (!ChargeMemory(int64_t(size - had)))
        return false;
    text.reserve(size);
    // The library may reserve more than asked. Growing from 15 to 100 charges 85 first; if the
    // capacity ends up at 120, the other 20 are charged here.
    return ChargeMemory(int64_t(text.capacity()) - int64_t(size));
}

bool CActionPerformer::PushCell()
{
    // Values occupy cells from index 1 up, as the depth is raised before Top() is used. The test
    // keeps the new depth at kFormulaStackCells - 1 or below, the last index.
    if (m_nDepth + 1 >= kFormulaStackCells) {
        m_nError = FML_RUN_STACK_FULL;
        return false;
    }
    ++m_nDepth;
    // The cell is reused and keeps its old kind, text and series, so callers have to set the kind.
    // An old view must go, or it would be read in place of the new value.
    Top().view = nullptr;
    return true;
}

void CActionPerformer::Pop(int n)
{
    // Popping more than there is empties the stack and is no error, so callers check the depth
    // themselves where it matters.
    m_nDepth = n >= m_nDepth ? 0 : m_nDepth - n;
    // Views on popped cells are dropped without making a copy. As they are ordered by depth, the
    // loop can stop at the first one that stays.
    while (m_nViews > 0 && m_views[size_t(m_nViews - 1)].depth > m_nDepth)
        m_cells[size_t(m_views[size_t(--m_nViews)].depth)].view = nullptr;
}

bool CActionPerformer::PushNumber(float value)
{
    if (!PushCell())
        return false;
    FormulaValueCell& c = Top();
    c.kind = FML_VALUE_NUMBER;
    c.number = value;
    return true;
}

bool CActionPerformer::PushString(const std::string& text)
{
    if (!PushCell())
        return false;
    FormulaValueCell& c = Top();
    // Room is made and charged first, so the assignment below fits into storage already accounted
    // for.
    if (!ReserveText(c.text, text.size()))
        return false;
    c.kind = FML_VALUE_STRING;
    c.text = text;
    return true;
}

bool CActionPerformer::PushSeries(const CDataObjArr& series)
{
    if (!PushCell())
        return false;
    FormulaValueCell& c = Top();
    c.kind = FML_VALUE_SERIES;
    // The work series is recognised by its address, so only the object from ResultSeries() takes
    // this path. It was sized there, which is why no size check follows.
    if (m_pResult && &series == m_pResult.get()) {
        // The function's result goes to the cell without a copy; the cell's
        // old series becomes the next result work series.
        std::swap(c.series, m_pResult);
        // A cell that never held a series hands back a null pointer.
        if (!m_pResult)
            m_pResult = std::make_unique<CDataObjArr>();
        return true;
    }
    CDataObjArr* s = c.Series();
    const int first = series.GetFirstValid();
    const int capacity = s->GetCapacity();
    s->SetSize(m_nBarCount, -1);
    ChargeGrowth(*s, capacity);
    // SetSize reports nothing, so the count tells whether the storage was obtained.
    if (s->GetCount() != m_nBarCount) {
        m_nError = FML_RUN_ERROR;
        return false;
    }
    // A source that is too short or has no valid bar in range is not copied; the cell stays a
    // series and no error is set.
    if (first >= 0 && first < m_nBarCount && series.GetCount() >= m_nBarCount && series.GetData()) {
        // Bars before the first valid one are skipped: with 500 bars and first at 19, 481 values
        // are copied. What lies before first must therefore not be read.
        std::memcpy(s->GetData() + first, series.GetData() + first, sizeof(float) * size_t(m_nBarCount - first));
        s->SetFirstValid(first);
    }
    return true;
}

// Pushes a reference to the series in place of a copy. False means nothing was pushed and the
// caller has to copy; true means the push was dealt with, even when the stack was full and an
// error was set.
bool CActionPerformer::PushSeriesView(const CDataObjArr& series, uint32_t index)
{
    const int first = series.GetFirstValid();
    if (series.GetCount() != m_nBarCount || !series.GetData() || first < 0 || first >= m_nBarCount)
        return false;
    // A reader of 0 means that no view is allowed for this instruction. Otherwise it is the last
    // instruction that may read the view.
    const uint32_t reader = index < m_bind.viewReaders.size() ? m_bind.viewReaders[index] : 0;
    if (!m_bFuseChains || reader == 0 || m_nViews >= kMostSeriesViews)
        return false;
    if (!PushCell())
        return true;
    FormulaValueCell& c = Top();
    c.kind = FML_VALUE_SERIES;
    c.view = &series;
    m_views[size_t(m_nViews++)] = SView{m_nDepth, index, reader};
    return true;
}

// Takes view k off the list. If its cell is still on the stack, the storage the cell's own series
// gains is charged; a cell already popped only loses its pointer.
void CActionPerformer::EndView(int k)
{
    // The views lie in the order of their cells, the deepest first.
    const SView v = m_views[size_t(k)];
    // Closing the gap keeps the depth order Pop() relies on. Loops that end several views run from
    // the back, so the shift moves no entry they have yet to visit.
    for (int j = k; j + 1 < m_nViews; ++j)
        m_views[size_t(j)] = m_views[size_t(j + 1)];
    --m_nViews;
    FormulaValueCell& c = m_cells[size_t(v.depth)];
    if (v.depth > m_nDepth || !c.view) {
        c.view = nullptr;
        return;
    }
    // The old capacity is read from the cell's own series, not through the view, because Series()
    // may create or enlarge that object.
    const int capacity = c.series ? c.series->GetCapacity() : 0;
    ChargeGrowth(*c.Series(), capacity);
}

void CActionPerformer::EndViews()
{
    while (m_nViews > 0)
        EndView(m_nViews - 1);
}

bool CActionPerformer::PushEmptySeries()
{
    if (!PushCell())
        return false;
    FormulaValueCell& c = Top();
    c.kind = FML_VALUE_SERIES;
    const int capacity = c.Series()->GetCapacity();
    c.series->SetSize(m_nBarCount, -1);
    ChargeGrowth(*c.series, capacity);
    c.series->SetFirstValid(-1);
    return true;
}

CDataObjArr& CActionPerformer::ResultSeries()
{
    // The work series is created on demand and reused between calls, so it may still contain older
    // values. The caller fills it, sets its first valid index and passes this same object to
    // PushSeries, which then moves it.
    if (!m_pResult)
        m_pResult = std::make_unique<CDataObjArr>();
    const int capacity = m_pResult->GetCapacity();
    m_pResult->SetSize(m_nBarCount, -1);
    ChargeGrowth(*m_pResult, capacity);
    return *m_pResult;
}

void CActionPerformer::MakeSeriesCell(FormulaValueCell& cell)
{
    CDataObjArr* s = cell.Series();
    const int capacity = s->GetCapacity();
    s->SetSize(m_nBarCount, -1);
    ChargeGrowth(*s, capacity);
    // A number is spread over all bars; any other kind becomes zeros. The kind changes only after
    // this, since IsNumber() depends on it.
    s->Fill(cell.IsNumber() ? cell.number : 0.0f, 0);
    cell.kind = FML_VALUE_SERIES;
}

// Dispatches one instruction. Stale gather and view state is cleared first, then the fused and
// grouped shortcuts get their chance, then operators and control codes; whatever is left is a
// function call.
void CActionPerformer::ExecuteInstruction(const FormulaInstruction& ins, uint32_t index)
{
    // A deferred price field whose average passed without taking it (its
    // arguments dropped unread) is forgotten.
    if (m_pGatherSeries && !m_bGatherAttached && index > m_nGatherCall)
        m_pGatherSeries = nullptr;
    // A view is read only by the instructions it was pushed for.
    for (int k = m_nViews; k-- > 0;)
        if (index <= m_views[size_t(k)].push || index > m_views[size_t(k)].reader)
            EndView(k);
    // Both shortcuts may decline, and the instruction then runs on its own below. A fused chain
    // that is taken moves m_nNext past its end itself.
    if (m_bFuseChains) {
        if (const SFusedChain* chain = m_bind.fused.At(index); chain && RunFusedChain(*chain))
            return;
        if (const SAverageGroupCall* call = m_bind.groups.MemberFrom(index); call && SkipGroupedCall(*call))
            return;
    }
    const uint32_t code = ins.code;
    if (code >= FML_OP_AND && code <= FML_OP_SUB) {
        ApplyOperator(code);
        return;
    }
    switch (code) {
    case FML_OP_DEC_VAR:
    case FML_OP_INC_VAR:
        StepCounter(ins, index);
        return;
    case 0x1001D: // script call
        return;
    case FML_CODE_STORE:
        Store(ins, index);
        return;
    case FML_CODE_DECLARE_ARRAY:
        DeclareArray(ins);
        return;
    case FML_CODE_EXIT:
        m_bExit = true;
        return;
    case FML_CODE_JUMP:
        // The operand is an absolute instruction index and replaces the already advanced m_nNext.
        m_nNext = ins.U32();
        return;
    case FML_CODE_JUMP_IF_FALSE: {
        if (m_nDepth < 1) {
            m_nError = FML_RUN_ERROR;
            return;
        }
        // The number is read before the pop. A true condition needs nothing more, as m_nNext
        // already points to the next instruction.
        const bool truth = IsTrueNumber(Top().number);
        Pop(1);
        if (!truth)
            m_nNext = ins.U32();
        return;
    }
    case FML_CODE_PUSH_NUMBER:
        PushNumber(ins.Float());
        return;
    case FML_CODE_PUSH_PARAM: {
        CBaseSymbolWord* sym = GetSymbol(ins.Index());
        PushNumber(sym->m_fValue);
        return;
    }
    case FML_CODE_FILL_ARRAY:
        FillArray(ins);
        return;
    case FML_CODE_PUSH_STRING:
        // Without a formula an empty text is pushed, so the stack still has the depth the
        // following code expects.
        PushString(m_pFormula ? m_pFormula->GetStringConstant(ins.Index()) : std::string());
        return;
    case FML_CODE_PUSH_VAR:
        Load(ins, index);
        return;
    default:
        break;
    }
    if (code >= 0x20002 && code <= 0x20013)
        return; // statement markers
    CallFunction(ins);
}

// Pops the top value into a symbol. Drawing placeholders, declared arrays, single bars of a series
// and whole values each have their own branch. Most error exits leave the operands on the stack,
// as the run ends there anyway.
void CActionPerformer::Store(const FormulaInstruction& ins, uint32_t index)
{
    int s = ins.Index();
    const bool variable = ins.operand[2] == 1;
    const bool element = ins.operand[3] == 1;
    const bool mapped = m_pFormula && !m_pFormula->m_arrSymbolMap.empty();
    // An element store needs two cells: the index and, above it, the value.
    if (m_nDepth < (element ? 2 : 1)) {
        m_nError = FML_RUN_ERROR;
        return;
    }
    if (mapped) {
        // With a symbol map the counter follows the highest index stored: after a store to symbol
        // 6 it is at least 7.
        if (m_nSymbolCounter < s + 1)
            m_nSymbolCounter = s + 1;
    } else if (s >= m_nSymbolCounter) {
        ++m_nSymbolCounter;
    }
    // The result of a drawing call: the value on the stack is a placeholder.
    if (!element && index > 0 && IsDrawFunction(m_pCode[index - 1].code) && m_nDrawCalls > 0) {
        int target = s;
        // Without a map the drawing takes its slot from the counter and not from the instruction's
        // operand.
        if (!mapped)
            target = m_nSymbolCounter++;
        CBaseSymbolWord* sym = GetSymbol(target);
        sym->m_wDrawFlag = 1;
        sym->m_bOutput = variable ? 0 : 1;
        // The symbol keeps the zero-based position of the newest draw record. This holds only
        // because the drawing call is the instruction directly before the store.
        sym->m_dwDrawIndex = static_cast<uint32_t>(m_nDrawCalls - 1);
        Pop(1);
        return;
    }
    CBaseSymbolWord* sym = GetSymbol(s);
    sym->m_wDrawFlag = 0;
    sym->m_bOutput = variable ? 0 : 1;
    FormulaValueCell& top = Top();

    if (sym->m_bArray) {
        const bool strings = sym->m_dwValueKind == FML_VALUE_STRING;
        if (element) {
            const int i = IndexFromNumber(m_cells[size_t(m_nDepth - 1)].number);
            if (i < 0 || i >= static_cast<int>(sym->m_dwElementCount)) {
                m_nError = FML_RUN_INDEX_RANGE;
                return;
            }
            if (strings) {
                if (size_t(i) < sym->m_arrStrings.size()) {
                    std::string& element = sym->m_arrStrings[size_t(i)];
                    // Charged before the element changes, so a refusal leaves the old text in
                    // place.
                    if (!ReserveText(element, top.text.size()))
                        return;
                    element = top.text;
                }
            } else if (size_t(i) < sym->m_arrNumbers.size()) {
                sym->m_arrNumbers[size_t(i)] = top.number;
            }
            Pop(2);
        } else {
            // The growth of all elements is charged in one sum before the first is written, so a
            // refusal cannot leave the array half filled.
            if (strings && !ChargeMemory(TextGrowth(sym->m_arrStrings, top.text.size())))
                return;
            if (strings)
                for (auto& t : sym->m_arrStrings)
                    t = top.text;
            else
                for (auto& v : sym->m_arrNumbers)
                    v = top.number;
            Pop(1);
        }
        return;
    }
    // On a symbol that is no array, an element store writes one bar of a series.
    if (element) {
        const int i = IndexFromNumber(m_cells[size_t(m_nDepth - 1)].number);
        CDataObjArr* series = sym->Series();
        const int capacity = series->GetCapacity();
        // A symbol holding another kind is turned into a series of zeros with no valid bar; its
        // former value is not carried over.
        if (sym->m_dwValueKind != FML_VALUE_SERIES) {
            series->SetSize(m_nBarCount, -1);
            series->Fill(0.0f, 0);
            series->SetFirstValid(-1);
            sym->m_dwValueKind = FML_VALUE_SERIES;
        } else if (series->GetCount() != m_nBarCount) {
            const int first = series->GetFirstValid();
            series->SetSize(m_nBarCount, first);
        }
        ChargeGrowth(*series, capacity);
        const int first = series->GetFirstValid();
        // The first store into an empty series may hit any bar and fixes where it starts. With 100
        // bars and a first store at 30, a later store at 31 works while 29 is out of range.
        if (i < 0 || i >= m_nBarCount || i >= series->GetCount() || (first >= 0 && i < first)) {
            m_nError = FML_RUN_INDEX_RANGE;
            return;
        }
        if (first < 0)
            series->SetFirstValid(i);
        (*series)[i] = top.number;
        Pop(2);
        return;
    }
    switch (top.kind) {
    case FML_VALUE_NUMBER:
        sym->m_fValue = top.number;
        sym->m_dwValueKind = FML_VALUE_NUMBER;
        break;
    case FML_VALUE_SERIES: {
        // The cell is popped, so its series moves to the symbol instead of
        // being copied; the cell keeps the symbol's old object for reuse.
        if (top.series && top.series->GetCount() == m_nBarCount) {
            std::swap(sym->m_pSeries, top.series);
        } else {
            // Without a fitting object in the cell, the symbol still becomes a series, but one
            // with no valid bars.
            CDataObjArr* series = sym->Series();
            const int capacity = series->GetCapacity();
            series->SetSize(m_nBarCount, -1);
            ChargeGrowth(*series, capacity);
            series->SetFirstValid(-1);
        }
        sym->m_dwValueKind = FML_VALUE_SERIES;
        break;
    }
    case FML_VALUE_STRING:
        // The symbol's text and kind change only once the storage is granted.
        if (!ReserveText(sym->m_strText, top.text.size()))
            return;
        sym->m_strText = top.text;
        sym->m_dwValueKind = FML_VALUE_STRING;
        break;
    default:
        m_nError = FML_RUN_ERROR;
        return;
    }
    Pop(1);
}

// Puts a symbol's value on the stack. For an element the index on top is overwritten by the value,
// so the depth stays the same; a whole value takes a new cell.
void CActionPerformer::Load(const FormulaInstruction& ins, uint32_t index)
{
    CBaseSymbolWord* sym = GetSymbol(ins.Index());
    const bool element = ins.operand[2] == 1;
    if (element || sym->m_bArray) {
        if (m_nDepth < 1) {
            m_nError = FML_RUN_ERROR;
            return;
        }
        FormulaValueCell& top = Top();
        const int i = IndexFromNumber(top.number);
        if (sym->m_bArray) {
            if (i < 0 || i >= static_cast<int>(sym->m_dwElementCount)) {
                m_nError = FML_RUN_INDEX_RANGE;
                return;
            }
            if (sym->m_dwValueKind == FML_VALUE_STRING) {
                // The declared count and the vector's real size are both checked, and here either
                // one failing is an error.
                if (size_t(i) >= sym->m_arrStrings.size()) {
                    m_nError = FML_RUN_INDEX_RANGE;
                    return;
                }
                const std::string& element = sym->m_arrStrings[size_t(i)];
                if (!ReserveText(top.text, element.size()))
                    return;
                top.kind = FML_VALUE_STRING;
                top.text = element;
            } else {
                if (size_t(i) >= sym->m_arrNumbers.size()) {
                    m_nError = FML_RUN_INDEX_RANGE;
                    return;
                }
                top.kind = FML_VALUE_NUMBER;
                top.number = sym->m_arrNumbers[size_t(i)];
            }
            return;
        }
        if (sym->m_dwValueKind == FML_VALUE_SERIES && sym->m_pSeries) {
            const CDataObjArr& s = *sym->m_pSeries;
            const int first = s.GetFirstValid();
            // Bars before the first valid one hold no value, so reading them is an index error and
            // does not yield 0.
            if (first < 0 || i < first || i >= m_nBarCount || i >= s.GetCount()) {
                m_nError = FML_RUN_INDEX_RANGE;
                return;
            }
            top.kind = FML_VALUE_NUMBER;
            top.number = s[i];
            return;
        }
        // An element of a single number: the number itself.
        top.kind = FML_VALUE_NUMBER;
        top.number = sym->m_fValue;
        return;
    }
    switch (sym->m_dwValueKind) {
    case FML_VALUE_SERIES:
        // Moving the series is tried only for a read marked as the last, and only when it is full
        // length with a valid start. Other reads try a view first and copy when that is refused.
        if (m_bFuseChains && index < m_bind.readTakes.size() && m_bind.readTakes[index] && sym->m_pSeries &&
            sym->m_pSeries->GetCount() == m_nBarCount && sym->m_pSeries->GetFirstValid() >= 0) {
            // The variable's last read: its series goes to the stack, the
            // variable keeps the cell's old storage, never read again.
            if (PushCell()) {
                FormulaValueCell& c = Top();
                c.kind = FML_VALUE_SERIES;
                std::swap(c.series, sym->m_pSeries);
            }
        } else if (sym->m_pSeries) {
            if (!PushSeriesView(*sym->m_pSeries, index))
                PushSeries(*sym->m_pSeries);
        } else {
            // A symbol can be of series kind without owning an object; the reader then gets a
            // series with no valid bars.
            PushEmptySeries();
        }
        break;
    case FML_VALUE_STRING:
        PushString(sym->m_strText);
        break;
    default:
        PushNumber(sym->m_fValue);
        break;
    }
}

void CActionPerformer::DeclareArray(const FormulaInstruction& ins)
{
    if (m_nDepth < 1) {
        m_nError = FML_RUN_ERROR;
        return;
    }
    // The operand is the highest index, not the count: an index of 10 gives 11 elements, 0 to 10.
    const int n = IndexFromNumber(Top().number) + 1; // truncate(value + 0.1)
    // At most 65535 elements are allowed, so the highest index is 65534. A count of 0 passes.
    if (n < 0 || n > 65535) {
        m_nError = FML_RUN_INDEX_RANGE;
        return;
    }
    CBaseSymbolWord* sym = GetSymbol(ins.Index());
    const bool strings = ins.operand[3] == 1;
    const int64_t had = strings ? int64_t(sym->m_arrStrings.capacity()) * int64_t(sizeof(std::string))
                                : int64_t(sym->m_arrNumbers.capacity()) * int64_t(sizeof(float));
    const int64_t needs = int64_t(n) * int64_t(strings ? sizeof(std::string) : sizeof(float));
    // The symbol is marked as an array only after the memory is granted; a refusal leaves it as it
    // was.
    if (!ChargeMemory(needs - had))
        return;
    sym->m_bArray = 1;
    sym->m_dwElementCount = static_cast<uint32_t>(n);
    if (strings) {
        sym->m_dwValueKind = FML_VALUE_STRING;
        // Declaring a text array again keeps the texts that still fit, whereas the number array
        // below is reset to zeros.
        sym->m_arrStrings.resize(size_t(n));
    } else {
        sym->m_dwValueKind = FML_VALUE_NUMBER;
        sym->m_arrNumbers.assign(size_t(n), 0.0f);
    }
    Pop(1);
}

void CActionPerformer::FillArray(const FormulaInstruction& ins)
{
    if (m_nDepth < 1) {
        m_nError = FML_RUN_ERROR;
        return;
    }
    CBaseSymbolWord* sym = GetSymbol(ins.Index());
    FormulaValueCell& top = Top();
    if (sym->m_dwValueKind == FML_VALUE_NUMBER) {
        // The top cell holds one number and would count as no work, so the elements written are
        // added here: 1000 elements add 1000.
        m_nTouchedExtra += sym->m_arrNumbers.size();
        for (auto& v : sym->m_arrNumbers)
            v = top.number;
    } else if (sym->m_dwValueKind == FML_VALUE_STRING) {
        if (!ChargeMemory(TextGrowth(sym->m_arrStrings, top.text.size())))
            return;
        // Each element costs one unit plus the text's bytes: 10 elements of a 20-byte text add
        // 210.
        m_nTouchedExtra += sym->m_arrStrings.size() * (1 + top.text.size());
        for (auto& t : sym->m_arrStrings)
            t = top.text;
    } else {
        // A symbol of series kind has no elements to fill this way.
        m_nError = FML_RUN_ERROR;
        return;
    }
    Pop(1);
}
