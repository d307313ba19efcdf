#pragma once
// Formula columns of the quote lists: one indicator's value for every
// security of a list, computed on the worker threads so that the list can
// show and sort by it.
//
// Each list keeps its own results (CFormulaColumnResults), keyed by
// security and slot, so two lists whose slot i holds different formulas
// never see each other's values. A run (CFormulaSortWorker) is stopped by
// asking and joining: the securities already done keep their values and
// nothing is left half-held for the next run.

#include "formula/interp/MarketFormulaRun.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <vector>

class CActionPerformer;
class CFormulaObject;
class CSecurities;

inline constexpr int kFormulaColumnSlots = 30;
inline constexpr int kFormulaColumnFirstField = 600;

// The value that means "not computed": the float whose bits are 0x00800000
// (the smallest normalised float), which no indicator gives in practice.
float FormulaColumnNoValue();
bool IsFormulaColumnNoValue(float value);

// The value a formula column shows: the last bar's value of the output line
// (0-based); no value when the line is absent or has no valid value there.
float CalcFormulaValue(const CActionPerformer& performer, int line);

// One list's values, read by the GUI thread while a worker writes them. A
// security whose run ended in an error keeps the error code instead of a
// value, so that its cell can say why it is empty.
class CFormulaColumnResults {
public:
    // No value for an unknown security or a slot outside 0..29.
    float Get(const CSecurities* security, int slot) const;
    // The run error of the cell (FML_RUN_*), 0 for a value or none yet.
    int GetError(const CSecurities* security, int slot) const;
    void Set(const CSecurities* security, int slot, float value);
    // No value, and the error that ended the security's run.
    void SetError(const CSecurities* security, int slot, int error);
    size_t Count() const;
    void Clear();

private:
    struct Row {
        std::array<float, kFormulaColumnSlots> values;
        std::array<int, kFormulaColumnSlots> errors;
    };
    Row& RowOf(const CSecurities* security);
    mutable std::mutex m_mutex;
    std::unordered_map<const CSecurities*, Row> m_rows;
};

struct SFormulaSortJob {
    // The run's own copy (CopyFormulaForRun), never the formula tree's
    // object: the user may delete or edit that one while the run goes on.
    std::shared_ptr<CFormulaObject> formula;
    int slot = 0;                      // 0..29
    int line = 0;                      // output line shown
    std::vector<SMarketRunItem> items;
    SMarketRunOptions options;         // its stop is the worker's own
    // A security without a last price (below FLT_MIN: suspended, no trade
    // yet) gets no value: the setting "指标排序忽略停牌股".
    bool skipSuspended = false;
};

// Runs one formula column at a time for one list.
class CFormulaSortWorker {
public:
    CFormulaSortWorker() = default;
    CFormulaSortWorker(const CFormulaSortWorker&) = delete;
    CFormulaSortWorker& operator=(const CFormulaSortWorker&) = delete;
    ~CFormulaSortWorker() { Stop(); }

    // Starts the run on a thread of its own; false (nothing started) while a
    // run is under way, for a missing formula or a slot outside 0..29. The
    // bars an item lacks are the period's bars as stored, without ex-rights
    // adjustment (one request per security).
    // onItem(done, total) after each security and onDone(stopped) at the end
    // are called on the worker thread; the GUI posts them on.
    bool Start(SFormulaSortJob job, CFormulaColumnResults* results,
               std::function<void(size_t, size_t)> onItem, std::function<void(bool)> onDone);
    // Asks the run to end without waiting (a stop button; safe from the
    // worker's own callbacks).
    void RequestStop() { m_stop.store(true); }
    // Asks the run to end and waits for it; the values written so far stay.
    void Stop();
    bool IsRunning() const { return m_running.load(); }

private:
    std::thread m_thread;
    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_running{false};
};
