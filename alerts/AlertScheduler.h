#pragma once
// Runs the check pass on a timer, one pass at a time: the timer starts a
// pass on a worker at idle priority and is armed again only once the pass
// has reported, with the interval setting ("预警时间间隔(秒)"; 100 ms when
// 0 or less); the first pass after switching on comes after one second.
// The worker's report reaches the GUI thread through the installed poster
// (a queued call), where the alert system takes it in and the notices are
// shown. Stopping clears the running flag, which the pass checks between
// securities, and joins the worker; a report still queued then is dropped
// (its alerts are found again by the next pass: their items keep no stamp
// of an alert that was never taken in... only of the evaluation).
//
// The GUI thread never waits on the pass at idle priority: before any join,
// and before the GUI waits for the engine's lock that a pass holds, the
// worker is raised to normal priority (a worker not yet lowered then stays
// at normal), so a busy machine cannot starve the wait. Where the system
// would not let a thread leave the idle class, the pass runs in the batch
// class instead. The edits the GUI makes while a pass runs are parked
// instead of waiting for it.
// The alert monitor window owns the scheduler once it exists.

#include "alerts/AlertParkedEdits.h"
#include "alerts/AlertSys.h"

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

// The pass's worker: one CheckAll into the report; the running flag clears
// when the pass ends. Returns 0.
int AlertCheckThreadProc(CAlertSys& alerts, const SAlertPassInputs& inputs, SAlertPassReport* report,
                         std::atomic<bool>* running);

class IAlertTimer {
public:
    virtual ~IAlertTimer() = default;
    virtual void Arm(int milliseconds) = 0;
    virtual void Disarm() = 0;
};

struct SAlertSchedulerHooks {
    // Runs the call on the GUI thread later (never at once).
    std::function<void(std::function<void()>)> postToGui;
    std::function<int()> intervalSeconds;        // setting 23
    std::function<bool()> clearOutputBlockFirst; // setting 25
    std::function<uint32_t()> now;               // seconds since 1970; empty: the clock
    std::function<uint32_t()> lastQuoteTime;
    std::function<std::vector<SAlertRadarEvent>()> radarEvents; // copied on the GUI thread
    std::function<void(const SAlertNotice&)> notify;
    // After the report and the parked edits were taken in: the windows that
    // show results refresh.
    std::function<void(const SAlertPassReport&, int added)> passDone;
    IAlertBarTests* barTests = nullptr;
};

class CAlertScheduler {
public:
    static constexpr int kTimerId = 202;
    static constexpr int kFirstPassDelayMs = 1000;
    static constexpr int kShortestIntervalMs = 100;

    CAlertScheduler(CAlertSys& alerts, IAlertTimer& timer, SAlertSchedulerHooks hooks);
    ~CAlertScheduler();
    CAlertScheduler(const CAlertScheduler&) = delete;
    CAlertScheduler& operator=(const CAlertScheduler&) = delete;

    // On: the next pass counts as the first; the timer at one second. Off:
    // the running pass stops at its next check, no timer.
    void SetMonitoring(bool on);
    bool IsMonitoring() const { return m_alerts.m_bMonitoring.load() != 0; }
    // The timer fired (GUI thread).
    void OnTimer();
    bool IsPassRunning() const { return m_worker.joinable(); }
    // Stops a running pass early and waits for it; its report is still
    // taken in when the GUI thread comes to it.
    void Stop();

    // Changes to the condition list (GUI thread). Without a running pass
    // they are made at once; while one runs they are parked, the pass stops
    // at its next check, and they are applied after its report.
    enum class Edit { Done, Parked, Refused };
    // Refused: the name was taken (the system said so); the condition is deleted.
    Edit AddCondition(std::unique_ptr<CAlertCondition> condition);
    // The edited copy's contents go into the condition.
    Edit EditCondition(CAlertCondition* condition, std::unique_ptr<CAlertCondition> edited);
    // Refused while another deletion is parked.
    Edit RemoveCondition(CAlertCondition* condition, bool deleteResults);
    // The security joins the condition's watched securities; while a pass
    // runs it waits for the pass's report (the pass goes on). Refused for a
    // condition the system does not hold, or no security.
    Edit AddSecurity(CAlertCondition* condition, CSecurities* security);
    const CAlertParkedEdits& Parked() const { return m_parked; }
    // Told on the GUI thread as the pass comes to each condition, and with
    // null once the pass is over (the monitor marks the one being checked).
    // The condition is only compared, never read: it may be gone by then.
    void SetCheckingListener(std::function<void(const CAlertCondition*)> listener)
    {
        m_checking = std::move(listener);
    }
    // Also told after each pass (the monitor window); empty: nobody.
    void SetPassListener(std::function<void(const SAlertPassReport&, int added)> listener)
    {
        m_listener = std::move(listener);
    }

private:
    struct SLife {
        std::atomic<bool> alive{true};
    };
    void OnPassDone(const SAlertPassReport& report);
    void StopWorker();
    void Parking();
    // On the worker as it starts: idle priority, unless the GUI waits already.
    void LowerWorker();
    // Raises the worker to normal priority (for the rest of its pass).
    void RaiseWorker();
    // Raises the worker and waits for it.
    void JoinWorker();

    CAlertSys& m_alerts;
    IAlertTimer& m_timer;
    SAlertSchedulerHooks m_hooks;
    std::atomic<bool> m_running{false};
    std::atomic<bool> m_cancel{false}; // the user stopped the pass: the formula in progress ends
    std::thread m_worker;
    // Orders the worker's lowering against the GUI's raising.
    std::mutex m_priorityLock;
    bool m_workerRaised = false;
    std::shared_ptr<SLife> m_life = std::make_shared<SLife>();
    CAlertParkedEdits m_parked;
    std::function<void(const SAlertPassReport&, int added)> m_listener;
    std::function<void(const CAlertCondition*)> m_checking;
};
