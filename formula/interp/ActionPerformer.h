#pragma once
// The formula interpreter: runs the compiled code of one formula over the
// bars of one security on a value stack (every series operation works on all
// bars at once) and leaves the formula's output lines filled.
//
// Every caller uses the same order:
//   SetSecurity, SetDataList, SetFormula, SetParamValues, SetExtraData for
//   each DATA2..DATA10 overlay, Run, GetOutputLine for each line, ClearCode.
// Screening binds the formula once and then, per security, SetSecurity,
// SetDataList, Run and GetOutputLine.
//
// An instance is used by one thread at a time. Instances shared between
// threads are claimed with TryClaim (one atomic exchange of the busy flag; a
// caller that finds it set is told at once and must not use the instance)
// and released with ResetBatchState.

#include "formula/compiler/FormulaAction.h"
#include "formula/core/DrawFncData.h"
#include "formula/functions/FmlCalcContext.h"
#include "formula/interp/AverageGroups.h"
#include "formula/interp/FormulaValueCell.h"
#include "formula/interp/FusedChains.h"
#include "formula/interp/RepeatedCalls.h"
#include "formula/interp/SeriesViews.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CFormulaObject;
class CFormulaResultObj;
class CFncImpl;
class CSecurities;
class SDataList;
struct FunctionTableEntry;

// Error codes of a run besides those of the compiler's list.
enum FormulaRunError : int {
    FML_RUN_OK = 0,
    FML_RUN_ERROR = 1,
    FML_RUN_PERIOD_FORBIDDEN = 28,
    FML_RUN_NOT_ON_TICKS = 29,
    FML_RUN_ONLY_ON_TICKS = 30,
    FML_RUN_ONLY_DAY = 31,
    FML_RUN_ONLY_INDEX = 32,
    FML_RUN_ONLY_STOCKS = 33,
    FML_RUN_INDEX_RANGE = 35,
    FML_RUN_STACK_FULL = 36,
    FML_RUN_DATAN = 51,
    FML_RUN_NO_DATA = 75,
    // Codes of the interpreter's own guards, after the compiler's list.
    FML_RUN_TOO_LONG = 76,       // the work, step or time budget of the run is spent
    FML_RUN_OUT_OF_MEMORY = 77,  // the run would hold more memory than its cap
    FML_RUN_CANCELLED = 78,      // another thread asked the run to stop
    FML_RUN_NO_BINDING = 79,     // the program's data binding, or a service of it, is missing
};

// The work of a run, in units: every instruction costs kFormulaInstructionWork
// plus one unit for each bar of a series and each byte of a text it reads or
// writes (and each element of an array it fills), so that one budget bounds
// the time of a run on any history. The weight of an instruction is what its
// dispatch costs beside touching one bar (a scalar loop's step against one
// bar of a moving average's loop).
inline constexpr uint64_t kFormulaInstructionWork = 64;
// The budgets by where a run happens. On the GUI thread (chart panes, the
// editor's test run, anything a paint or a key waits for) an endless formula
// ends after about a fifth of a second of one core whatever the history; a
// worker runs many securities and can be cancelled, so it gets four times
// that per security. The most any system formula charges on 10,000 bars is
// under 2 million units, far inside either (bench/formula_run's
// BM_EndlessFormulaToError and BM_SystemFormulaWork measure both).
inline constexpr uint64_t kGuiThreadRunWork = 500'000'000;
inline constexpr uint64_t kWorkerRunWork = 2'000'000'000;

// What one run may spend before it ends with FML_RUN_TOO_LONG or
// FML_RUN_OUT_OF_MEMORY. A zero means no limit of that kind.
struct FormulaRunLimits {
    uint64_t maxWork = kGuiThreadRunWork;     // units of work, see above
    uint64_t maxSteps = 0;                    // executed instructions
    int64_t maxMilliseconds = 0;              // wall-clock time
    int64_t maxMemoryBytes = 256LL << 20;     // texts, arrays and series the run allocates

    static FormulaRunLimits ForGuiThread() { return FormulaRunLimits{}; }
    static FormulaRunLimits ForWorker()
    {
        FormulaRunLimits l;
        l.maxWork = kWorkerRunWork;
        return l;
    }
};

inline constexpr int kFormulaStackCells = 1024;   // cell 0 is never written: 1,023 values fit
inline constexpr int kFormulaOverlaySlots = 9;    // DATA2..DATA10
inline constexpr int kFormulaWorkSeries = 5;      // OPEN HIGH LOW CLOSE VOL

class CActionPerformer : public CFormulaAction {
public:
    explicit CActionPerformer(int unused = 0);
    ~CActionPerformer() override;

    // ---- binding, in the callers' order
    // -1 for null, 1 when the security is already bound (nothing changes),
    // else 0.
    int SetSecurity(CSecurities* security, uint16_t period, uint32_t adjustFlags, int32_t extra);
    // Forgets the bound security and bars, so that an instance kept for
    // later runs never mistakes a new security for one that is gone.
    void ReleaseBinding();
    // Attaches the bars (null: none, one bar, day period). The run's period
    // is the list's; a list without one (0) takes the period given to
    // SetSecurity. Returns 1.
    int SetDataList(SDataList* list);
    // Binds the formula: decodes its code, rebuilds the symbols (parameters
    // at their defaults, outputs and variables holding NoValueMarker).
    void SetFormula(CFormulaObject* formula, const IFormulaOwner* owner = nullptr);
    // Parameters 0 .. min(count, parameter count) - 1.
    void SetParamValues(int count, const float* values);
    // Slot 0..8 = DATA2..DATA10; the list must be aligned bar by bar to the
    // attached list. Cleared at the end of every run.
    void SetExtraData(int slot, void* reference, SDataList* list, int firstValid);

    // ---- running
    // 0, or the error code; the output lines are filled only on 0.
    int Run();
    int Action() override { return Run(); }
    // The message of a run's error code, the interpreter's own codes included.
    static std::string GetRunErrorText(int code);

    // ---- guards of a run
    void SetRunLimits(const FormulaRunLimits& limits) { m_limits = limits; }
    const FormulaRunLimits& GetRunLimits() const { return m_limits; }
    // Asks the run in progress (and every later one) to stop with
    // FML_RUN_CANCELLED; safe from any thread. ResetBatchState and
    // ClearCancel withdraw the request.
    void RequestCancel() { m_cancel.store(true, std::memory_order_release); }
    void ClearCancel() { m_cancel.store(false, std::memory_order_release); }
    bool IsCancelRequested() const;
    // A worker's stop flag, read like a cancel request while it is set (the
    // flag outlives every run of this instance; null: none).
    void CancelWhen(const std::atomic<bool>* stop) { m_pStop = stop; }
    // Steps, work and bytes the last run spent.
    uint64_t GetStepCount() const { return m_nSteps; }
    uint64_t GetWorkCharged() const { return m_nWork; }
    int64_t GetMemoryCharged() const { return m_nMemory; }
    // A nested run (a formula reference) spends from the budget of the run
    // that asked for it and stops when that one is cancelled.
    void RunInsideOf(CActionPerformer* outer) { m_pOuter = outer; }
    // Counts bytes the run is about to hold; false (and FML_RUN_OUT_OF_MEMORY)
    // when that would pass the cap.
    bool ChargeMemory(int64_t bytes);
    // Makes room for a text of size bytes in text, counting what it gains.
    bool ReserveText(std::string& text, size_t size);
    // Output line i of the bound formula, null outside 0 .. lines - 1.
    CFormulaResultObj* GetOutputLine(int i) const;
    // With own lines, runs fill lines of this instance (named and styled as
    // the formula's) instead of the formula's own, so that several instances
    // may run the same formula at once. Takes effect at SetFormula.
    void KeepOwnOutputLines(bool own) { m_bOwnLines = own; }
    // Element-wise chains of the code (FusedChains.h) run as one pass each,
    // and series move between symbols, stack and output lines without a copy
    // where nothing can tell; off, every instruction runs on its own and
    // every series is copied (the same values, for tests and benchmarks that
    // compare the two). On unless turned off.
    void FuseChains(bool on) { m_bFuseChains = on; }
    // 1 when the decoded code contains code of the kind (0 quote data,
    // 1 look-ahead, 2 DATAn fields, 3 script or extension calls, 4 EXTDATA,
    // 5 ESTDATA, 6 SYSPARAM), else 0. Kind 0 is cached in the formula.
    int HasCodeKind(int kind);
    // True when every instruction of the decoded code is self-contained
    // (IsSelfContainedCode): a run reads only the attached bars, its
    // parameters and its own state, nothing of the bound security in place,
    // of other securities, the market or the program's services. Such a run
    // may go on while the GUI thread changes the securities.
    bool ReadsOnlyOwnData() const;

    // ---- sharing between threads
    // Claims the instance: true when the busy flag went from 0 to 1 in this
    // call; false at once when another caller holds it.
    bool TryClaim() { return m_busy.exchange(1, std::memory_order_acquire) == 0; }
    // Clears the busy flag (and a cancel request) after a batch.
    void ResetBatchState()
    {
        ClearCancel();
        m_busy.store(0, std::memory_order_release);
    }
    bool IsBusy() const { return m_busy.load(std::memory_order_acquire) != 0; }

    // ---- state for callers and tests
    SFmlCalcContext& Context() { return m_ctx; }
    const SFmlCalcContext& Context() const { return m_ctx; }
    CFormulaObject* GetFormula() const { return m_pFormula; }
    CSecurities* GetSecurity() const { return m_pSecurity; }
    int GetBarCount() const { return m_nBarCount; }
    int GetStackDepth() const { return m_nDepth; }
    int GetSymbolCounter() const { return m_nSymbolCounter; }
    CDrawFncDataGroup& DrawCalls() { return m_drawCalls; }
    int GetDrawCallCount() const { return m_nDrawCalls; }

    // ---- the interface of function handlers (PerformerFunctions.h)
    // Argument k (0 = the deepest) of a call with argCount arguments; the
    // caller has checked that the stack holds them.
    FormulaValueCell& Arg(int k, int argCount) { return m_cells[size_t(m_nDepth - argCount + 1 + k)]; }
    FormulaValueCell& Top() { return m_cells[size_t(m_nDepth)]; }
    void Pop(int n);
    bool PushNumber(float value);
    bool PushString(const std::string& text);
    // Pushes the result work series (handed over without a copy) or a copy
    // of any other series.
    bool PushSeries(const CDataObjArr& series);
    // Pushes a view of a price field's or a variable's series (FormulaValueCell.h)
    // where the instruction's value is the series argument of the function
    // reading it right after its numbers; false, nothing pushed, elsewhere.
    bool PushSeriesView(const CDataObjArr& series, uint32_t index);
    // A series without values.
    bool PushEmptySeries();
    // The series the function being computed writes into, sized to the bar
    // count; its first valid index is set from the library's return value.
    CDataObjArr& ResultSeries();
    // A number cell becomes a series of that number on every bar.
    void MakeSeriesCell(FormulaValueCell& cell);
    void SetError(int code) { m_nError = code; }
    int GetError() const { return m_nError; }
    const CFncImpl& Library() const { return *m_pLibrary; }
    const FunctionTableEntry* CurrentEntry() const { return m_pCurrentEntry; }
    uint32_t CurrentFunctionId() const { return m_dwCurrentId; }
    // The bars of overlay slot 0..8 and its first valid bar; null when unset.
    const std::vector<void*>* GetOverlayBars(int slot, int* firstValid) const;
    // A new drawing-call record for this run (reused between runs).
    CDrawFncData* NewDrawCall();
    // Calls the library entry of a shape with the argument cells of the
    // current call (series pass their values and first valid index, numbers
    // the address of their value), pops them and pushes the result.
    bool CallLibrary(int shape, int argCount);
    // In a lockstep run (FormulaLanes.h) a moving average or a windowed
    // statistic (FncStatLanes.h) whose context is prepared, arguments still
    // on the stack, is left for the runner: it computes the call with the
    // other securities' and then sets the result's first valid index, pops
    // the arguments and pushes the result. A statistic repeated in the run
    // is answered at once from the earlier call (true, the result pushed).
    // False (nothing done) outside such a run and for other functions.
    bool LeaveForLanes(int shape, int argCount, CDataObjArr& result);
    // A price field the code reads first as the series argument of a moving
    // average computed as lanes (FncAverageLanes.h) is read from the bars by
    // that computation (SFmlBarGather) instead of by a pass of its own, and
    // in lanes so are the later calls of its group of averages on the same
    // field: the call's prepared context takes it here, at the dispatch of
    // that call (any other dispatch first fills the series the usual way),
    // and SettleGather keeps what the call read as the field's work series
    // where the field is read again.
    void AttachGather(int shape, int argCount);
    void SettleGather(int argCount);
    // The library's entry of a shape for the prepared context; a windowed
    // function called again in this run with the same arguments is answered
    // from the earlier call (RepeatedCalls.h), and the first call of a group
    // of averages (AverageGroups.h) computes the group's later calls too.
    int DispatchOnce(int shape);
    // The prepared call is one that RepeatedCalls.h remembers.
    bool Repeatable(int shape) const;
    // What the prepared call's series argument holds, for RepeatedCalls.h:
    // 1 + the price field when the instruction before its number pushed it,
    // else 0.
    int ArgumentSource(int argCount) const;
    // The repeated call of the prepared context (RepeatedCalls.h): its
    // values in result (true), or false when it has to be computed.
    bool FindRepeated(int argCount, CDataObjArr& result, int* first);
    // Keeps the computed call's values in result (RepeatedCalls.h) for
    // later alike calls; PushCallResult then pushes result, or a view of
    // the kept values where they were kept without a copy.
    void RememberRepeated(int argCount, int first, CDataObjArr& result);
    bool PushCallResult(CDataObjArr& result);
    // A later call of a group of averages whose values the group's first
    // call computed: pops the arguments and pushes them (true); false,
    // nothing done, for any other call.
    bool TakeGroupedAverage(int shape, int argCount);

private:
    friend class CFormulaLanes;

    // A run in three steps, for runs over several securities in lockstep
    // (FormulaLanes.h): BeginRun false when no instruction is to run,
    // RunStep one instruction (false once the code has ended), EndRun the
    // outputs and the error code.
    bool BeginRun();
    bool RunStep();
    int EndRun();
    // A call of a moving average left for the lockstep runner, which computes
    // it together with the same call of other securities and finishes it.
    struct SLaneCall {
        bool waiting = false;
        int shape = 0;
        int argCount = 0;
        uint32_t index = 0;          // of the instruction
        CDataObjArr* result = nullptr;
    };
    void FinishLaneCall(int first);
    // The group of averages the current call leads: prepares the contexts
    // of its later calls (m_groupCtx[0 .. m_nGroupCalls)) for computing with
    // it; FinishAverageGroup takes their answers.
    void PrepareAverageGroup(int shape);
    void FinishAverageGroup(const int* firsts);
    // At the first argument of a later call whose values are computed: the
    // values go onto the stack and the run goes on after the call, its
    // argument instructions counted as steps but not run (they would only
    // push what the values were computed from). False, nothing done, where
    // the instructions must run.
    bool SkipGroupedCall(const SAverageGroupCall& call);
    const std::vector<std::unique_ptr<CFormulaResultObj>>* OutputLines() const;

    // Execution (PerformerExecute.cpp).
    void ResetRunState();
    void ExecuteInstruction(const FormulaInstruction& ins, uint32_t index);
    void Store(const FormulaInstruction& ins, uint32_t index);
    void Load(const FormulaInstruction& ins, uint32_t index);
    void DeclareArray(const FormulaInstruction& ins);
    void FillArray(const FormulaInstruction& ins);
    void CollectOutputs();
    void FitOutputLines();
    int CheckLimits() const;
    bool PushCell(); // advances the top; error 36 when full
    // Live view k (m_views) gets its own copy of the values and ends.
    void EndView(int k);
    void EndViews();
    // Counts one step; false (with the error set) when the budget is spent
    // or the run was cancelled.
    bool Step();
    bool CheckGuards();
    // Charges the work of the instruction just run (see kFormulaInstructionWork);
    // false (with the error set) when the budget is spent.
    bool ChargeInstructionWork(uint64_t instructions, uint64_t touched);
    // Charges the growth of a series' storage since capacityBefore.
    void ChargeGrowth(const CDataObjArr& series, int capacityBefore);
    // INC/DEC of a loop counter; leaves the loop when the counter cannot move.
    void StepCounter(const FormulaInstruction& ins, uint32_t index);
    // Operators (PerformerOperators.cpp).
    void ApplyOperator(uint32_t op);
    // Function calls (PerformerCalls.cpp).
    void CallFunction(const FormulaInstruction& ins);
    void CallFunction0();
    void CallFunctionN(int argCount);
    bool PrepareWorkSeries(int field);
    // Pushes the price field's values: deferred, viewed, copied or taken.
    void PushBarField(int field);
    // Pushes an unread series of the field when the next instructions hand
    // it to a moving average (AttachGather); false (nothing done) otherwise.
    bool DeferBarField(int field);
    // Reads the field into the deferred series after all and forgets it.
    void FillGather();
    // The price fields the bound code reads (m_bind.barFieldMask).
    void NoteBarFields();
    // Runs the chain starting at the current instruction as one pass
    // (PerformerFusedChains.cpp); false, nothing changed, where its
    // instructions must run one by one.
    bool RunFusedChain(const SFusedChain& chain);
    // The symbols whose series an output line may take at the end of a run
    // instead of a copy (m_bind.outputTakes), and the reads of variables that may
    // take the variable's series (m_bind.readTakes).
    void NoteSeriesTakes();

    std::atomic<uint32_t> m_busy{0};
    std::atomic<bool> m_cancel{false};
    const std::atomic<bool>* m_pStop = nullptr;
    FormulaRunLimits m_limits;
    CActionPerformer* m_pOuter = nullptr;
    uint64_t m_nSteps = 0;
    uint64_t m_nStepLimit = 0;      // for this run, 0 = none
    uint64_t m_nWork = 0;
    uint64_t m_nWorkLimit = 0;      // for this run, 0 = none
    uint64_t m_nNextGuardWork = 0;  // the work at which the guards are looked at next
    uint64_t m_nSkippedSteps = 0;   // instructions a fused chain or grouped call ran beside its first
    uint64_t m_nTouchedExtra = 0;   // array elements the instruction filled
    int64_t m_nMemory = 0;
    int64_t m_nMemoryLimit = 0;     // for this run, 0 = none
    int64_t m_nDeadline = 0;        // steady-clock milliseconds, 0 = none
    SFmlCalcContext m_ctx;
    const CFncImpl* m_pLibrary;

    CFormulaObject* m_pFormula = nullptr;
    CSecurities* m_pSecurity = nullptr;
    SDataList* m_pDataList = nullptr;
    const std::vector<void*>* m_pBars = nullptr;
    int m_nBarCount = 1;
    uint16_t m_wBoundPeriod = 8; // given to SetSecurity
    int32_t m_nExtra = 0;
    int m_nOutputCursor = 0;

    std::array<std::unique_ptr<CDataObjArr>, kFormulaWorkSeries> m_work;
    std::array<int, kFormulaWorkSeries> m_barFieldReadsLeft{}; // of m_bind.barFieldReads, in this run
    SFmlBarGather m_gather;
    CDataObjArr* m_pGatherSeries = nullptr; // the deferred series, while one is
    uint32_t m_nGatherCall = 0;             // the instruction of its average
    bool m_bGatherAttached = false;
    std::unique_ptr<CDataObjArr> m_pResult;
    std::vector<FormulaValueCell> m_cells;
    int m_nDepth = 0;
    // The cells holding views: each the instruction that pushed it and the
    // one that reads it (SeriesViews.h).
    struct SView {
        int depth = 0;
        uint32_t push = 0;
        uint32_t reader = 0;
    };
    std::array<SView, kMostSeriesViews> m_views{};
    int m_nViews = 0;
    // The last push of a price field: its cell, instruction, step and field.
    struct SFieldPush {
        int depth = 0;
        uint32_t index = 0;
        uint64_t step = 0;
        int field = -1;
    };
    SFieldPush m_fieldPush;

    struct OverlaySlot {
        void* reference = nullptr;
        const std::vector<void*>* bars = nullptr;
        int firstValid = -1;
    };
    std::array<OverlaySlot, kFormulaOverlaySlots> m_overlays;

    CDrawFncDataGroup m_drawCalls;
    int m_nDrawCalls = 0;

    bool m_bOwnLines = false;
    std::vector<std::unique_ptr<CFormulaResultObj>> m_ownLines;
    bool m_bExecuting = false;   // BeginRun let the code run
    bool m_bCollectLanes = false; // set by the lockstep runner
    SLaneCall m_lane;
    CRepeatedCalls m_repeated;
    const CDataObjArr* m_pKeptView = nullptr; // the call's kept values, for PushCallResult
    struct SGroupSlot {
        bool ready = false;
        int first = -1;
        int inputFirst = -1;
        float numbers[2] = {0.0f, 0.0f};
        std::unique_ptr<CDataObjArr> series;
    };
    std::vector<SGroupSlot> m_groupSlots;                     // by CAverageGroups slot
    std::array<SFmlCalcContext, kAverageGroupMost> m_groupCtx; // the prepared later calls
    std::array<int, kAverageGroupMost> m_groupCtxSlot{};
    std::array<SFmlBarGather, kAverageGroupMost> m_groupGather{}; // of the later calls reading the bars
    int m_nGroupCalls = 0;
    bool m_bFuseChains = true;
    std::vector<float> m_fusedScratch;

    // What binding finds in the code: everything here follows from the code
    // alone (and whether the formula has symbols).
    struct SCodeBinding {
        uint32_t barFieldMask = 0;                           // bit k: the code reads work series k
        std::array<int, kFormulaWorkSeries> barFieldReads{}; // instructions reading each
        CFusedChains fused;
        std::vector<uint8_t> outputTakes;   // by symbol: 1 when its line takes its series
        std::vector<uint8_t> readTakes;     // by instruction: 1 for a variable's last read, which takes its series
        std::vector<uint8_t> repeatedLater; // CRepeatedCalls::FindLaterCalls of the code
        CAverageGroups groups;
        std::vector<uint32_t> viewReaders;  // FindViewReaders of the code
    };
    SCodeBinding m_bind;
    // The decoded code of the last few formulas bound with their bindings,
    // each found again by the formula's stored code, compared whole: a chart
    // binds each pane's formula anew on every tick, one after another on the
    // one interpreter. A formula whose code changed in any way is not found
    // and is bound as the first time.
    struct SBoundCode {
        std::vector<uint8_t> stored;
        bool symbols = false;
        std::vector<FormulaInstruction> code;
        SCodeBinding bind;
    };
    static constexpr size_t kBoundCodesKept = 8;
    std::vector<SBoundCode> m_boundKept; // the latest bound or found first
    // Binds the formula's code from the kept bindings; false when it is not among them.
    bool BindKept(const CFormulaObject& formula);
    void KeepBinding(const CFormulaObject& formula);

    uint32_t m_nNext = 0;
    int m_nSymbolCounter = 0;
    bool m_bExit = false;
    uint32_t m_dwCurrentId = 0;
    const FunctionTableEntry* m_pCurrentEntry = nullptr;
};
