#pragma once
// The screening worker: tests every candidate of a screening run, spread
// over the program's worker threads (WorkerThreads.h), each with a copy of
// the run and interpreters of its own. The owner reads how far it got from
// an atomic counter, stops it by clearing the running flag (each thread
// finishes the securities it is testing together, then ends; CancelScreening
// also ends their formula runs) and always gets exactly
// one completion report with the run's id and how it ended, also when the
// worker interpreter was busy with another run.
//
// The worker interpreter (the claim) is the one the screening, screening
// test and indicator sort share: a run claims its busy flag for its whole
// length and releases it on every way out.

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class CActionPerformer;
class CScreenSecurities;

enum class ScreenRunStatus {
    completed,  // every candidate was tested
    stopped,    // the owner cleared the running flag; the hits so far are kept
    busy,       // another run held the worker interpreter; nothing was tested
    noRun,      // no screening run was given
};

struct SScreenDone {
    uint32_t runId = 0;
    ScreenRunStatus status = ScreenRunStatus::completed;
    int candidates = 0;
    int tested = 0;
    int hits = 0;
    int failed = 0;    // securities whose formula run ended in an error
};

// Where the worker reports: status texts and the completion. Called on the
// worker's threads, one call at a time and with no market lock held; an
// owner with windows posts them on (never waits on its GUI thread, which
// may be waiting for the worker).
class IScreenReport {
public:
    virtual ~IScreenReport() = default;
    virtual void SetStatusText(const std::string& text) = 0;
    virtual void ScreenDone(const SScreenDone& done) = 0;
};

struct SScreenThreadParam {
    CScreenSecurities* screen = nullptr;
    std::atomic<bool>* running = nullptr;  // set by the owner before the start; cleared to stop
    IScreenReport* report = nullptr;
    CActionPerformer* claim = nullptr;     // null: the program's worker interpreter, when there is one
    uint32_t runId = 0;
    int threads = 0;                       // 0: every core
    std::atomic<int> progress{0};          // candidates done
    // The objects testing while the run goes, for CancelScreening.
    std::mutex testersMutex;
    std::vector<CScreenSecurities*> testers;
};

// Clears the running flag and asks the formula runs in progress to end now;
// returns at once (the run's end is reported as usual).
void CancelScreening(SScreenThreadParam* param);

// Runs the screening to its end on the calling thread; returns 0.
uint32_t ScreeningThreadProc(SScreenThreadParam* param);

// A screening on a thread of its own, stopped and joined at the latest
// when the worker object goes.
class CScreeningWorker {
public:
    CScreeningWorker() = default;
    ~CScreeningWorker() { Stop(); }
    CScreeningWorker(const CScreeningWorker&) = delete;
    CScreeningWorker& operator=(const CScreeningWorker&) = delete;

    // Starts ScreeningThreadProc(param) after a run still going has been
    // stopped; the block outlives the run (the owner keeps it).
    void Start(SScreenThreadParam* param);
    // Cancels the run (CancelScreening) and waits for it to end.
    void Stop();
    // Waits for the run to end by itself.
    void Join();
    bool Joinable() const { return m_thread.joinable(); }

private:
    SScreenThreadParam* m_param = nullptr;
    std::thread m_thread;
};
