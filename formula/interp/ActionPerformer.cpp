/*
 * Binds a security, a bar list and a formula to one context and runs the formula's instructions
 * within limits on steps, work, memory and time. The security is bound before the list, which may
 * fall back on its period; parameter values come after the formula, which resets them to defaults.
 * A run is BeginRun, RunStep until it returns false, then EndRun, which moves results from the
 * symbols to the output lines. A nested run gets what is left of the outer run's budget and adds
 * its own use to the outer counters at the end.
 */
#include "formula/interp/ActionPerformer.h"

#include "formula/FormulaObject.h"
#include "formula/FormulaResultObj.h"
#include "formula/core/FunctionTable.h"
#include "formula/functions/FncImpl.h"
#include "formula/interp/CodeShape.h"
#include "marketdata/BarList.h"
#include "securities/Securities.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <utility>

namespace {

int64_t SteadyMilliseconds()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// What is left of an outer budget for a nested run (at least 1, so that a
// spent budget stops the nested run at its first step); 0 = no limit.
template <typename T> T Remaining(T limit, T spent)
{
    if (limit == 0)
        return 0;
    // Without the floor of 1, a budget spent exactly would give 0, which means no limit. A limit
    // of 1000 with 400 spent leaves 600; with 1000 spent it leaves 1.
    return spent < limit ? limit - spent : 1;
}

} // namespace

CActionPerformer::CActionPerformer(int /*unused*/)
    : m_pLibrary(&GetFncImpl())
    , m_cells(kFormulaStackCells)
{
    // The work series last as long as the performer; ResetRunState clears only their first valid
    // bar, so their storage is reused from run to run.
    for (auto& w : m_work)
        w = std::make_unique<CDataObjArr>();
    m_ctx.finance.clear();
}

CActionPerformer::~CActionPerformer() = default;

// Returns -1 for null, 1 when this security is already bound and 0 after a new binding. In the
// case of 1 nothing is updated, not even the period or adjustFlags; ReleaseBinding first makes the
// next call bind in full. The context keeps pointers to the security and its data, so the security
// must outlive the binding.
int CActionPerformer::SetSecurity(CSecurities* security, uint16_t period, uint32_t adjustFlags, int32_t extra)
{
    if (!security)
        return -1;
    if (security == m_pSecurity)
        return 1;
    m_pSecurity = security;
    m_ctx.isIndex = security->IsIndex() ? 1 : 0;
    m_ctx.security = security;
    m_ctx.code = security->GetCode();
    m_ctx.name = security->GetName();
    const auto& exRights = security->GetExRightsList();
    m_ctx.exRightsCount = static_cast<int32_t>(exRights.size());
    m_ctx.exRights = exRights.empty() ? nullptr : &exRights;
    m_ctx.finance.clear();
    security->GetFinance2List(m_ctx.finance);
    // Gives the list a fixed length: missing values become 0 and surplus ones are cut.
    m_ctx.finance.resize(kFinanceValueCount, 0.0f);
    m_ctx.ticks = &security->TickPointers();
    m_ctx.period = period;
    m_wBoundPeriod = period;
    m_ctx.adjustFlags = adjustFlags;
    m_nExtra = extra;
    return 0;
}

// Drops the pointers into the security and the bar list, and goes back to period 8, the day. The
// formula and its decoded code stay bound.
void CActionPerformer::ReleaseBinding()
{
    m_pSecurity = nullptr;
    m_ctx.security = nullptr;
    m_ctx.exRights = nullptr;
    m_ctx.exRightsCount = 0;
    m_ctx.ticks = nullptr;
    m_ctx.code.clear();
    m_ctx.name.clear();
    m_ctx.finance.clear();
    m_ctx.isIndex = 0;
    m_ctx.adjustFlags = 0;
    m_wBoundPeriod = 8;
    m_nExtra = 0;
    SetDataList(nullptr);
}

int CActionPerformer::SetDataList(SDataList* list)
{
    m_pDataList = list;
    m_ctx.dataList = list;
    if (list) {
        m_pBars = &list->m_arrRecords;
        // The count is taken once, so bars appended to the list later need another SetDataList
        // call before a run covers them.
        m_nBarCount = static_cast<int>(list->m_arrRecords.size());
        // A list knows its own period; one built without it (period 0) has
        // the period the security was bound with.
        m_ctx.period = list->m_wCycle != 0 ? list->m_wCycle : m_wBoundPeriod;
    } else {
        m_pBars = nullptr;
        // Without a list a run works on a single bar, and CheckLimits applies no restrictions.
        m_nBarCount = 1;
        m_ctx.period = 8;
    }
    m_ctx.bars = m_pBars;
    m_ctx.barCount = m_nBarCount;
    return 1;
}

// Decodes and analyses the code, or takes both from the kept bindings, then rebuilds the symbol
// table. The analyses have an order: the groups need the instructions covered by the fused chains,
// and the view readers need both. A null formula leaves no code, which BeginRun reports as an
// error.
void CActionPerformer::SetFormula(CFormulaObject* formula, const IFormulaOwner* owner)
{
    m_pFormula = formula;
    m_nKind = formula ? formula->GetKind() : FML_KIND_INDICATOR;
    if (!formula || !BindKept(*formula)) {
        SetCodeCount(formula ? formula->DecryptOperand(m_pCode.get(), kMaxFormulaInstructions) : 0);
        NoteBarFields();
        m_bind.fused.Find(m_pCode.get(), m_nCodeCount);
        NoteSeriesTakes();
        m_bind.repeatedLater = CRepeatedCalls::FindLaterCalls(m_pCode.get(), m_nCodeCount);
        m_bind.groups.Find(m_pCode.get(), m_nCodeCount, m_bind.fused.Covered(m_nCodeCount));
        m_bind.viewReaders = FindViewReaders(m_pCode.get(), m_nCodeCount, m_bind.fused, m_bind.groups);
        if (formula && m_nCodeCount > 0)
            KeepBinding(*formula);
    }
    m_groupSlots.resize(size_t(m_bind.groups.MemberCount()));
    DeleteSymbols();
    if (formula) {
        const int params = formula->GetParamCount() < 0 ? 0
            : (formula->GetParamCount() > kMaxFormulaParams ? kMaxFormulaParams : formula->GetParamCount());
        // Parameters are added first, so parameter i is symbol i; SetParamValues and the symbol
        // counter rely on this.
        for (int i = 0; i < params; ++i) {
            int s = AddSymbol(formula->m_strParamNames[i], SYMBOL_PARAMETER);
            CBaseSymbolWord* sym = GetSymbol(s);
            sym->m_dwValueKind = FML_VALUE_NUMBER;
            sym->m_fValue = formula->m_params[i].m_fDefault;
        }
        for (uint32_t word : formula->m_arrSymbolMap) {
            int s = AddSymbol("", SYMBOL_ASSIGNED);
            CBaseSymbolWord* sym = GetSymbol(s);
            sym->m_dwValueKind = FML_VALUE_NUMBER;
            // A symbol that is not stored to keeps this marker, from which CollectOutputs makes a
            // line without a first valid bar.
            sym->m_fValue = NoValueMarker();
            sym->m_bArray = 0;
            sym->m_bOutput = (word & 0x10000) ? 0 : 1;
        }
    }
    m_ctx.owner = owner;
    m_ownLines.clear();
    // With its own lines the performer writes results to these copies and leaves the formula's
    // lines alone.
    if (formula && m_bOwnLines)
        for (const auto& line : formula->Outputs()) {
            m_ownLines.push_back(std::make_unique<CFormulaResultObj>());
            m_ownLines.back()->CopyAttributesFrom(*line);
        }
}

// The key is the stored code together with whether there is a symbol map, because NoteSeriesTakes
// allows no takes without a map. On a match the decoding and the analyses are skipped.
bool CActionPerformer::BindKept(const CFormulaObject& formula)
{
    const bool symbols = !formula.m_arrSymbolMap.empty();
    auto it = std::find_if(m_boundKept.begin(), m_boundKept.end(), [&](const SBoundCode& b) {
        return b.symbols == symbols && b.stored == formula.m_code;
    });
    if (it == m_boundKept.end())
        return false;
    // Moves the match to the front, so the back is the binding unused for longest, the one
    // KeepBinding drops. With A, B, C kept, a match on C gives C, A, B.
    std::rotate(m_boundKept.begin(), it, it + 1);
    const SBoundCode& b = m_boundKept.front();
    std::copy(b.code.begin(), b.code.end(), m_pCode.get());
    SetCodeCount(static_cast<uint32_t>(b.code.size()));
    m_bind = b.bind;
    return true;
}

// Called only after BindKept found no match, so that no code is kept twice. Code that decoded to
// nothing is not kept.
void CActionPerformer::KeepBinding(const CFormulaObject& formula)
{
    if (m_boundKept.size() == kBoundCodesKept)
        m_boundKept.pop_back();
    SBoundCode b;
    b.stored = formula.m_code;
    b.symbols = !formula.m_arrSymbolMap.empty();
    b.code.assign(m_pCode.get(), m_pCode.get() + m_nCodeCount);
    b.bind = m_bind;
    m_boundKept.insert(m_boundKept.begin(), std::move(b));
}

// Values beyond the parameter count are ignored, and parameters beyond the given values keep what
// they have.
void CActionPerformer::SetParamValues(int count, const float* values)
{
    if (count <= 0 || !values)
        return;
    const int n = count < m_nParameters ? count : m_nParameters;
    for (int i = 0; i < n; ++i) {
        CBaseSymbolWord* sym = GetSymbol(i);
        sym->m_dwValueKind = FML_VALUE_NUMBER;
        sym->m_fValue = values[i];
    }
}

// Overlays hold for one run only: EndRun clears the slots, so they must be set again before the
// next run. Slots out of range are ignored.
void CActionPerformer::SetExtraData(int slot, void* reference, SDataList* list, int firstValid)
{
    if (slot < 0 || slot >= kFormulaOverlaySlots)
        return;
    OverlaySlot& o = m_overlays[size_t(slot)];
    o.reference = reference;
    o.bars = list ? &list->m_arrRecords : nullptr;
    o.firstValid = firstValid;
}

const std::vector<void*>* CActionPerformer::GetOverlayBars(int slot, int* firstValid) const
{
    if (slot < 0 || slot >= kFormulaOverlaySlots)
        return nullptr;
    const OverlaySlot& o = m_overlays[size_t(slot)];
    // For a slot out of range the function has already returned, leaving firstValid as the caller
    // set it.
    if (firstValid)
        *firstValid = o.firstValid;
    return o.bars;
}

CFormulaResultObj* CActionPerformer::GetOutputLine(int i) const
{
    const auto* lines = OutputLines();
    if (!lines || i < 0 || i >= static_cast<int>(lines->size()))
        return nullptr;
    return (*lines)[size_t(i)].get();
}

const std::vector<std::unique_ptr<CFormulaResultObj>>* CActionPerformer::OutputLines() const
{
    if (!m_pFormula)
        return nullptr;
    return m_bOwnLines ? &m_ownLines : &m_pFormula->Outputs();
}

int CActionPerformer::CheckLimits() const
{
    if (!m_ctx.dataList || !m_pFormula)
        return 0;
    const uint16_t flags = m_pFormula->m_wCodeFlags;
    const uint16_t period = m_ctx.period;
    const bool isIndex = m_pSecurity && m_pSecurity->IsIndex();
    int error = 0;
    // When several apply, the last of this order is reported.
    if ((flags & FML_CODE_NOT_ON_TICKS) && period == 2)
        error = FML_RUN_NOT_ON_TICKS;
    if ((flags & FML_CODE_ONLY_ON_TICKS) && period != 2)
        error = FML_RUN_ONLY_ON_TICKS;
    if ((flags & FML_CODE_ONLY_DAY) && period != 8)
        error = FML_RUN_ONLY_DAY;
    // The period is the bit number, so period 8 tests 0x100. Periods from 16 on are not looked up
    // and cannot be forbidden here.
    if (period < 16 && (m_pFormula->m_wForbiddenPeriods & (1u << period)))
        error = FML_RUN_PERIOD_FORBIDDEN;
    if ((flags & FML_CODE_ONLY_INDEX) && !isIndex)
        error = FML_RUN_ONLY_INDEX;
    if ((flags & FML_CODE_ONLY_STOCKS) && isIndex)
        error = FML_RUN_ONLY_STOCKS;
    return error;
}

std::string CActionPerformer::GetRunErrorText(int code)
{
    switch (code) {
    case FML_RUN_TOO_LONG: return "公式运行时间过长";
    case FML_RUN_OUT_OF_MEMORY: return "公式运行超出内存限制";
    case FML_RUN_CANCELLED: return "公式运行被中止";
    case FML_RUN_NO_BINDING: return "公式运行缺少数据服务";
    default: return GetErrorText(code);
    }
}

// Goes outward through the enclosing runs, so cancelling an outer run also stops the runs nested
// in it. Each level has its own flag and may have an external stop flag.
bool CActionPerformer::IsCancelRequested() const
{
    for (const CActionPerformer* p = this; p; p = p->m_pOuter)
        if (p->m_cancel.load(std::memory_order_acquire) || (p->m_pStop && p->m_pStop->load(std::memory_order_acquire)))
            return true;
    return false;
}

bool CActionPerformer::CheckGuards()
{
    if (IsCancelRequested()) {
        m_nError = FML_RUN_CANCELLED;
        return false;
    }
    if (m_nDeadline != 0 && SteadyMilliseconds() >= m_nDeadline) {
        m_nError = FML_RUN_TOO_LONG;
        return false;
    }
    return true;
}

// The total only grows during a run: shrinking gives nothing back, and a refused charge stays
// counted. A limit of 0 means none.
bool CActionPerformer::ChargeMemory(int64_t bytes)
{
    if (bytes <= 0)
        return true;
    m_nMemory += bytes;
    if (m_nMemoryLimit > 0 && m_nMemory > m_nMemoryLimit) {
        m_nError = FML_RUN_OUT_OF_MEMORY;
        return false;
    }
    return true;
}

// Charges only newly reserved storage: growing from 100 to 250 values costs 600 bytes, while
// storage reused from an earlier run costs nothing. A refusal is seen through m_nError.
void CActionPerformer::ChargeGrowth(const CDataObjArr& series, int capacityBefore)
{
    if (series.GetCapacity() > capacityBefore)
        ChargeMemory(int64_t(series.GetCapacity() - capacityBefore) * int64_t(sizeof(float)));
}

int CActionPerformer::Run()
{
    // EndRun follows even when BeginRun refuses, because it also fits the lines to the bar count,
    // clears the overlays and charges the outer run.
    if (BeginRun())
        while (RunStep()) {
        }
    return EndRun();
}

bool CActionPerformer::BeginRun()
{
    m_nError = 0;
    m_nSteps = 0;
    m_nWork = 0;
    m_nNextGuardWork = uint64_t(1) << 21;
    m_nMemory = 0;
    m_bExecuting = false;
    m_lane = SLaneCall{};
    m_nStepLimit = m_limits.maxSteps;
    m_nWorkLimit = m_limits.maxWork;
    m_nMemoryLimit = m_limits.maxMemoryBytes;
    m_nDeadline = m_limits.maxMilliseconds > 0 ? SteadyMilliseconds() + m_limits.maxMilliseconds : 0;
    // The performer's own limits are replaced, not combined, with the outer run's remainder. The
    // deadline is a point in time, so it is taken over unchanged.
    if (m_pOuter) {
        m_nStepLimit = Remaining(m_pOuter->m_nStepLimit, m_pOuter->m_nSteps);
        m_nWorkLimit = Remaining(m_pOuter->m_nWorkLimit, m_pOuter->m_nWork);
        m_nMemoryLimit = Remaining(m_pOuter->m_nMemoryLimit, m_pOuter->m_nMemory);
        m_nDeadline = m_pOuter->m_nDeadline;
    }
    if (!m_pFormula || m_nCodeCount == 0) {
        m_nError = FML_RUN_ERROR;
    } else {
        m_nError = CheckLimits();
    }
    if (m_nError == 0 && CheckGuards()) {
        ResetRunState();
        m_nNext = 0;
        // Set only once all checks have passed; EndRun collects outputs only with this flag set
        // and no error.
        m_bExecuting = true;
    }
    return m_bExecuting;
}

int CActionPerformer::EndRun()
{
    // No cell outlives the run viewing a series the next binding may free.
    EndViews();
    if (m_bExecuting && m_nError == 0)
        CollectOutputs();
    m_bExecuting = false;
    FitOutputLines();
    for (auto& o : m_overlays)
        o = OverlaySlot{};
    // Adding the nested use to the outer counters makes the limits hold for the whole chain of
    // runs.
    if (m_pOuter) {
        m_pOuter->m_nSteps += m_nSteps;
        m_pOuter->m_nWork += m_nWork;
        m_pOuter->m_nMemory += m_nMemory;
    }
    return m_nError;
}

// Clears what an earlier run left behind but keeps the storage. The group slots must lose their
// ready mark, or results computed for other bars could be used again.
void CActionPerformer::ResetRunState()
{
    m_repeated.Clear();
    m_ctx.spare0 = 0;
    m_ctx.spare1 = -1;
    m_ctx.barCount = m_nBarCount;
    // Symbols after the parameters are the assigned ones, so counting starts there.
    m_nSymbolCounter = m_nParameters;
    if (!m_pResult)
        m_pResult = std::make_unique<CDataObjArr>();
    const int capacity = m_pResult->GetCapacity();
    m_pResult->SetSize(m_nBarCount, -1);
    ChargeGrowth(*m_pResult, capacity);
    for (auto& w : m_work)
        w->SetFirstValid(-1);
    m_barFieldReadsLeft = m_bind.barFieldReads;
    m_pGatherSeries = nullptr;
    m_bGatherAttached = false;
    for (SGroupSlot& slot : m_groupSlots)
        slot.ready = false;
    m_nGroupCalls = 0;
    m_nDepth = 0;
    m_nViews = 0;
    m_pKeptView = nullptr;
    m_fieldPush = SFieldPush{};
    m_nDrawCalls = 0;
    m_nOutputCursor = 0;
    m_bExit = false;
}

void CActionPerformer::CollectOutputs()
{
    if (!m_pFormula)
        return;
    const auto& lines = *OutputLines();
    const int lineCount = static_cast<int>(lines.size());
    m_nOutputCursor = 0;
    const int end = m_nSymbolCounter < GetSymbolCount() ? m_nSymbolCounter : GetSymbolCount();
    for (int s = m_nParameters; s < end && m_nOutputCursor < lineCount; ++s) {
        CBaseSymbolWord* sym = GetSymbol(s);
        const bool drawing = sym->m_wDrawFlag != 0;
        if (!sym->m_bOutput && !drawing)
            continue;
        CFormulaResultObj* line = lines[size_t(m_nOutputCursor++)].get();
        if (drawing) {
            line->m_wKind = FML_LINE_DRAWING;
            const int call = static_cast<int>(sym->m_dwDrawIndex);
            // The line only points at the call data held by the performer, which NewDrawCall
            // resets and refills in the next run.
            line->m_pDrawData = (call >= 0 && call < m_drawCalls.GetCount()) ? m_drawCalls.GetData(call) : nullptr;
            continue;
        }
        line->m_wKind = FML_LINE_VALUES;
        CDataObjArr* values = line->Values();
        // A single number is spread over all bars and the symbol turned into a series, so that the
        // common path below can pass it on.
        if (sym->m_dwValueKind == FML_VALUE_NUMBER && !sym->m_bArray) {
            const float v = sym->m_fValue;
            CDataObjArr* series = sym->Series();
            const int capacity = series->GetCapacity();
            series->SetSize(m_nBarCount, -1);
            ChargeGrowth(*series, capacity);
            series->Fill(v, 0);
            uint32_t bits;
            std::memcpy(&bits, &v, 4);
            // The marker is recognised by its exact bits. The bars are filled with it, but the
            // line then has no first valid bar.
            if (bits == kNoValueMarkerBits)
                series->SetFirstValid(-1);
            sym->m_dwValueKind = FML_VALUE_SERIES;
        }
        // A text or an array has no values to show, nor has a series that
        // a run over other bars left in a symbol this run did not store to.
        values->SetSize(m_nBarCount, -1);
        if (sym->m_dwValueKind != FML_VALUE_SERIES || !sym->m_pSeries || sym->m_pSeries->GetCount() != m_nBarCount)
            continue;
        if (m_bFuseChains && size_t(s) < m_bind.outputTakes.size() && m_bind.outputTakes[size_t(s)])
            std::swap(line->m_pValues, sym->m_pSeries); // the symbol keeps the old storage for reuse
        else
            values->CopyFrom(*sym->m_pSeries);
    }
}

void CActionPerformer::NoteSeriesTakes()
{
    // A line may take its symbol's series (leaving the symbol the line's old
    // storage) only where no run ever sees what a symbol held before the run
    // stored to it: code without jumps or an early end, without the functions
    // that reach symbols by number, and with each symbol's first instruction
    // in code order a store of a whole value. Under the same rules the last
    // read of a variable (a symbol no store makes an output) takes its series
    // onto the stack: nothing reads the variable after it in the run.
    m_bind.outputTakes.clear();
    // Empty lists mean that nothing may be taken, so each early return below falls back to
    // copying.
    m_bind.readTakes.clear();
    if (!m_pFormula || m_pFormula->m_arrSymbolMap.empty())
        return;
    std::vector<uint8_t> takes;
    std::vector<uint8_t> variable;    // 1 while every store to the symbol is a variable's
    std::vector<uint32_t> lastTouch;  // instruction + 1, 0 none
    for (uint32_t i = 0; i < m_nCodeCount; ++i) {
        const FormulaInstruction& ins = m_pCode[i];
        if (EndsStraightCode(ins.code))
            return;
        switch (ins.code) {
        case FML_CODE_STORE:
        case FML_CODE_PUSH_VAR:
        case FML_CODE_DECLARE_ARRAY:
        case FML_CODE_FILL_ARRAY:
        case FML_OP_INC_VAR:
        case FML_OP_DEC_VAR: {
            const size_t s = ins.Index();
            if (s >= takes.size()) {
                takes.resize(s + 1, 0);
                variable.resize(s + 1, 1);
                lastTouch.resize(s + 1, 0);
            }
            // Only the first instruction that touches a symbol decides, since a read before the
            // store would see the previous run's value.
            if (lastTouch[s] == 0)
                takes[s] = ins.code == FML_CODE_STORE && ins.operand[3] != 1 ? 1 : 0;
            if (ins.code == FML_CODE_STORE && ins.operand[2] != 1)
                variable[s] = 0;
            lastTouch[s] = i + 1;
            break;
        }
        default:
            break;
        }
    }
    // Looks for variables whose last touch is a whole read. With a store at instruction 3 and
    // reads at 5 and 9, only the read at 9 takes the series; the one at 5 must leave it in place.
    for (size_t s = 0; s < takes.size(); ++s) {
        if (!takes[s] || !variable[s])
            continue;
        const uint32_t last = lastTouch[s] - 1;
        const FormulaInstruction& ins = m_pCode[last];
        if (ins.code != FML_CODE_PUSH_VAR || ins.operand[2] == 1)
            continue;
        if (m_bind.readTakes.empty())
            m_bind.readTakes.assign(m_nCodeCount, 0);
        m_bind.readTakes[last] = 1;
    }
    m_bind.outputTakes = std::move(takes);
}

void CActionPerformer::FitOutputLines()
{
    if (!m_pFormula)
        return;
    // A line this run did not fill keeps its values only while they belong
    // to as many bars as the attached list has.
    for (const auto& line : *OutputLines()) {
        CDataObjArr* values = line->Values();
        if (values->GetCount() != m_nBarCount)
            values->SetSize(m_nBarCount, -1);
    }
}

namespace {
// Period 8, the day, does not count as looking ahead; higher period codes do, but only with these
// four values of operand 3.
bool IsReferenceLookingAhead(const FormulaInstruction& ins)
{
    const uint8_t flags = ins.operand[3];
    const uint8_t period = ins.operand[1];
    return (flags == 0 || flags == 2 || flags == 4 || flags == 0x80) && period > 8;
}
} // namespace

// Tells whether the bound code has an instruction of the given kind, stopping at the first one
// found; unknown kinds give 0. The answer for kind 0 is kept in the formula, so later calls need
// no search.
int CActionPerformer::HasCodeKind(int kind)
{
    if (kind < 0 || kind > 6)
        return 0;
    if (kind == 0 && m_pFormula && m_pFormula->m_bReadsBarDataValid)
        return m_pFormula->m_bReadsBarData ? 1 : 0;
    const FormulaInstruction* code = m_pCode.get();
    int found = 0;
    for (uint32_t i = 0; i < m_nCodeCount && !found; ++i) {
        const FormulaInstruction& ins = code[i];
        switch (kind) {
        case 0: found = IsQuoteDataFunction(ins.code); break;
        case 1:
            found = IsLookAheadFunction(ins.code)
                || (ins.code == FML_CODE_REFERENCE && IsReferenceLookingAhead(ins));
            break;
        case 2: found = ins.code >= 0x20016 && ins.code <= 0x2001E; break;
        case 3:
            found = ins.code == 0x1001D || (ins.code == FML_CODE_REFERENCE && ins.operand[3] == FML_REF_EXTENSION);
            break;
        case 4: found = ins.code == 0x40302; break;
        case 5: found = ins.code == 0x40301; break;
        case 6: found = ins.code == 0x41301; break;
        }
    }
    if (kind == 0 && m_pFormula) {
        m_pFormula->m_bReadsBarData = found ? 1 : 0;
        m_pFormula->m_bReadsBarDataValid = 1;
    }
    return found;
}

// Code without instructions passes, as nothing in it reads foreign data.
bool CActionPerformer::ReadsOnlyOwnData() const
{
    const FormulaInstruction* code = m_pCode.get();
    for (uint32_t i = 0; i < m_nCodeCount; ++i)
        if (!IsSelfContainedCode(code[i].code))
            return false;
    return true;
}

// Call data objects stay between runs: ResetRunState sets only the count to 0, and existing
// objects are handed out again before a new one is added.
CDrawFncData* CActionPerformer::NewDrawCall()
{
    CDrawFncData* data = nullptr;
    if (m_nDrawCalls < m_drawCalls.GetCount()) {
        data = m_drawCalls.GetData(m_nDrawCalls);
    } else {
        data = new CDrawFncData();
        m_drawCalls.Add(data);
    }
    data->Reset();
    ++m_nDrawCalls;
    return data;
}
