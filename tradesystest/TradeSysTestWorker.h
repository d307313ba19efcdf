#pragma once
// The back-test worker: runs the model's test (one run, or every run of a
// parameter optimisation) over its securities, spread over the program's
// worker threads. Each thread has a tester of its own (an interpreter from
// the pool, its bars, signal words and scratch) and fills the items and
// trade lists of the securities it takes; the trade lists are joined in
// security order afterwards, so the results do not depend on the number of
// threads. The bars are read once for all runs of an optimisation.
//
// The worker claims the worker interpreter (shared with the screening
// workers) for its whole length. The owner reads how far it got from the
// progress counter, stops it by clearing the running flag (every thread
// ends after the security it is testing; the run is still summarised) or
// at once by CancelTradeSysTest (the formula runs in progress end too), and
// always gets exactly one completion report with the run's id and how it
// ended. The worker never shows a message itself.
//
// The model is the run's while it goes: its owner keeps it, changes nothing
// of it until the completion report and reads the results after it. The
// threads read a copy of its settings and its formula copy.

#include <atomic>
#include <cstdint>
#include <string>

class CActionPerformer;
class CTradeSysBaseModel;
class IScreenBarSource;

enum class TradeSysTestStatus {
    completed,   // every security of every run was tested
    stopped,     // the owner cleared the running flag; what was tested is summarised
    busy,        // another run held the worker interpreter; nothing was tested
    noFormula,   // no model, or no formula bound to it
    noQuoteData, // the formula reads no bars (62414)
    scriptFailure, // a formula run ended with error 45; the run ends there
    tooManyRuns, // an optimisation of more than kTradeMaxOptimiseRuns runs (62461); nothing was tested
};

inline constexpr int kTradeMaxOptimiseRuns = 50000;

struct STradeSysTestDone {
    uint32_t runId = 0;
    TradeSysTestStatus status = TradeSysTestStatus::completed;
    int runs = 0;
    int securities = 0;
    int tested = 0;      // security tests done over all runs
    std::string message; // the text to show the user, empty when none
};

// Where the worker reports its end: called once, on the worker's thread,
// after the model holds the results. An owner with windows posts it on.
class ITradeSysTestReport {
public:
    virtual ~ITradeSysTestReport() = default;
    virtual void TradeSysTestDone(const STradeSysTestDone& done) = 0;
};

inline constexpr int kTradeScriptEngineError = 45;

struct TradeSysTestParams {
    CTradeSysBaseModel* model = nullptr;
    ITradeSysTestReport* report = nullptr;
    std::atomic<bool>* running = nullptr; // set by the owner before the start; cleared to stop
    CActionPerformer* claim = nullptr;    // null: the program's worker interpreter, when there is one
    uint32_t runId = 0;
    int optimise = 0;
    int threads = 0;                      // 0: every core
    std::atomic<int> progress{0};         // security tests done
    std::atomic<int> total{0};            // runs x securities, set at the start
    std::atomic<bool> cancel{false};      // set by CancelTradeSysTest: formula runs end at once
};

// Clears the running flag and asks the formula runs in progress to end now;
// returns at once (the run's end is reported as usual, as stopped).
void CancelTradeSysTest(TradeSysTestParams* params);

// Runs the test to its end on the calling thread; returns 0.
uint32_t TradeSysTestThreadProc(TradeSysTestParams* params);
