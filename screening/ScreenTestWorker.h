#pragma once
// The worker of the signal success-rate test: tests every security of the
// test object's statistics list, spread over the program's worker threads
// (each with a copy of the test object), and adds the copies' histograms
// into the test object's at the end. The owner reads how far it got from an
// atomic counter, stops it by clearing the running flag (each thread ends
// after the security it is testing) and always gets exactly one completion
// report with the run's id and how it ended, also when the worker
// interpreter was busy. A formula run that fails stops the whole test.

#include <atomic>
#include <cstdint>

class CActionPerformer;
class CScreenTestObjArr;

enum class ScreenTestStatus {
    completed, // every security was tested
    stopped,   // the owner cleared the running flag; the statistics so far are kept
    failed,    // a formula run failed (the object's last run error says how)
    busy,      // another run held the worker interpreter; nothing was tested
    noRun,     // no test object was given
};

struct SScreenTestDone {
    uint32_t runId = 0;
    ScreenTestStatus status = ScreenTestStatus::completed;
    int securities = 0;
    int tested = 0;
};

// Where the worker reports its end; called once, on the worker's thread.
class IScreenTestReport {
public:
    virtual ~IScreenTestReport() = default;
    virtual void ScreenTestDone(const SScreenTestDone& done) = 0;
};

struct SScreenTestThreadParam {
    CScreenTestObjArr* test = nullptr;
    std::atomic<bool>* running = nullptr; // set by the owner before the start; cleared to stop
    IScreenTestReport* report = nullptr;
    CActionPerformer* claim = nullptr;    // null: the program's worker interpreter, when there is one
    uint32_t runId = 0;
    int threads = 0;                      // 0: every core
    std::atomic<int> progress{0};         // securities done
};

// Runs the test to its end on the calling thread; returns 0.
uint32_t ScreenTestThreadProc(SScreenTestThreadParam* param);
