#include "alerts/AlertScheduler.h"

#include "platform/core/ChinaTime.h"

#include <cerrno>

#include <linux/capability.h>
#include <pthread.h>
#include <sched.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

void SetPolicy(pthread_t thread, int policy)
{
    sched_param param{};
    param.sched_priority = 0;
    pthread_setschedparam(thread, policy, &param);
}

// Whether a thread of this process may be taken out of the idle class
// again: the system allows it with the right to renice (CAP_SYS_NICE) or a
// nice limit that reaches the thread's nice value.
bool MayLeaveIdleClass()
{
    errno = 0;
    const int nice = getpriority(PRIO_PROCESS, 0);
    rlimit limit{};
    if (errno == 0 && getrlimit(RLIMIT_NICE, &limit) == 0 &&
        (limit.rlim_cur == RLIM_INFINITY || limit.rlim_cur >= rlim_t(20 - nice)))
        return true;
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct data[_LINUX_CAPABILITY_U32S_3]{};
    if (syscall(SYS_capget, &header, data) != 0)
        return false;
    return (data[CAP_TO_INDEX(CAP_SYS_NICE)].effective & CAP_TO_MASK(CAP_SYS_NICE)) != 0;
}

// The pass yields to everything else on the machine: the idle class where
// it can be raised again when the GUI waits on it, else the batch class
// (the same share as any thread, never starved).
int LoweredPolicy()
{
    static const int policy = MayLeaveIdleClass() ? SCHED_IDLE : SCHED_BATCH;
    return policy;
}

} // namespace

int AlertCheckThreadProc(CAlertSys& alerts, const SAlertPassInputs& inputs, SAlertPassReport* report,
                         std::atomic<bool>* running)
{
    alerts.CheckAll(inputs, report);
    running->store(false);
    return 0;
}

CAlertScheduler::CAlertScheduler(CAlertSys& alerts, IAlertTimer& timer, SAlertSchedulerHooks hooks)
    : m_alerts(alerts), m_timer(timer), m_hooks(std::move(hooks))
{
    // The GUI thread that finds the engine's lock held by a pass waits on
    // it at normal priority.
    m_alerts.SetPassWaitHook([this] { RaiseWorker(); });
}

CAlertScheduler::~CAlertScheduler()
{
    m_timer.Disarm();
    StopWorker();
    m_alerts.SetPassWaitHook(nullptr);
    // The pass is over: what waited for it is kept, not lost.
    m_parked.ApplyTo(m_alerts);
}

void CAlertScheduler::SetMonitoring(bool on)
{
    if (on == IsMonitoring())
        return;
    if (on) {
        m_alerts.m_bFirstPass = 1;
        m_alerts.m_bMonitoring = 1;
        m_timer.Arm(kFirstPassDelayMs);
        return;
    }
    m_alerts.m_bMonitoring = 0;
    m_cancel = true;
    m_running = false;
    m_timer.Disarm();
}

void CAlertScheduler::OnTimer()
{
    m_timer.Disarm();
    if (!IsMonitoring() || IsPassRunning())
        return;
    m_alerts.ResolveSources();
    m_alerts.TakePassCopies();
    SAlertPassInputs inputs;
    inputs.now = m_hooks.now ? m_hooks.now() : static_cast<uint32_t>(CurrentTimeSeconds());
    inputs.lastQuoteTime = m_hooks.lastQuoteTime ? m_hooks.lastQuoteTime() : 0;
    inputs.clearOutputBlockFirst = m_hooks.clearOutputBlockFirst && m_hooks.clearOutputBlockFirst();
    if (m_hooks.radarEvents)
        inputs.radarEvents = m_hooks.radarEvents();
    inputs.barTests = m_hooks.barTests;
    inputs.running = &m_running;
    inputs.cancel = &m_cancel;
    m_cancel = false;
    m_running = true;
    std::weak_ptr<SLife> life = m_life;
    if (m_checking && m_hooks.postToGui)
        inputs.conditionBegins = [this, life, post = m_hooks.postToGui](const CAlertCondition* condition) {
            post([this, life, condition] {
                if (auto alive = life.lock(); alive && alive->alive && m_checking)
                    m_checking(condition);
            });
        };
    {
        std::lock_guard<std::mutex> hold(m_priorityLock);
        m_workerRaised = false;
    }
    m_worker = std::thread([this, life, inputs = std::move(inputs)] {
        LowerWorker();
        auto report = std::make_shared<SAlertPassReport>();
        AlertCheckThreadProc(m_alerts, inputs, report.get(), &m_running);
        if (!m_hooks.postToGui)
            return;
        m_hooks.postToGui([this, life, report] {
            if (auto alive = life.lock(); alive && alive->alive)
                OnPassDone(*report);
        });
    });
}

void CAlertScheduler::LowerWorker()
{
    std::lock_guard<std::mutex> hold(m_priorityLock);
    if (!m_workerRaised)
        SetPolicy(pthread_self(), LoweredPolicy());
}

void CAlertScheduler::RaiseWorker()
{
    std::lock_guard<std::mutex> hold(m_priorityLock);
    m_workerRaised = true;
    if (m_worker.joinable())
        SetPolicy(m_worker.native_handle(), SCHED_OTHER);
}

void CAlertScheduler::JoinWorker()
{
    if (!m_worker.joinable())
        return;
    RaiseWorker();
    m_worker.join();
}

void CAlertScheduler::OnPassDone(const SAlertPassReport& report)
{
    // The worker posted its report as its last step; it may still be
    // leaving, at idle priority.
    JoinWorker();
    const int added = m_alerts.ApplyPassReport(report);
    if (m_hooks.notify)
        for (SAlertNotice notice : report.notices) {
            // A one-shot condition is gone once the report was taken in.
            if (!m_alerts.ContainsCondition(notice.condition))
                notice.condition = nullptr;
            m_hooks.notify(notice);
        }
    m_parked.ApplyTo(m_alerts);
    if (m_checking)
        m_checking(nullptr);
    if (m_hooks.passDone)
        m_hooks.passDone(report, added);
    if (m_listener)
        m_listener(report, added);
    if (IsMonitoring()) {
        const int seconds = m_hooks.intervalSeconds ? m_hooks.intervalSeconds() : 0;
        m_timer.Arm(seconds > 0 ? seconds * 1000 : kShortestIntervalMs);
    }
}

void CAlertScheduler::StopWorker()
{
    m_life->alive = false;
    m_cancel = true;
    m_running = false;
    JoinWorker();
    m_life = std::make_shared<SLife>();
}

void CAlertScheduler::Stop()
{
    // The pass ends at its next check; its report is queued already and is
    // taken in as usual, which arms the next pass.
    m_cancel = true;
    m_running = false;
    JoinWorker();
}

void CAlertScheduler::Parking()
{
    // The pass ends at its next check so that the change waits briefly.
    m_running = false;
}

CAlertScheduler::Edit CAlertScheduler::AddCondition(std::unique_ptr<CAlertCondition> condition)
{
    if (!condition)
        return Edit::Refused;
    if (IsPassRunning()) {
        m_parked.ParkAddition(std::move(condition));
        Parking();
        return Edit::Parked;
    }
    if (m_alerts.AddCondition(condition.get()) < 0)
        return Edit::Refused;
    condition.release(); // the system owns it now
    return Edit::Done;
}

CAlertScheduler::Edit CAlertScheduler::EditCondition(CAlertCondition* condition,
                                                     std::unique_ptr<CAlertCondition> edited)
{
    if (!condition || !edited || !m_alerts.ContainsCondition(condition))
        return Edit::Refused;
    if (IsPassRunning()) {
        m_parked.ParkEdit(condition, std::move(edited));
        Parking();
        return Edit::Parked;
    }
    condition->CopyFrom(*edited);
    m_alerts.PlaceByName(condition);
    m_alerts.SetModified();
    return Edit::Done;
}

CAlertScheduler::Edit CAlertScheduler::RemoveCondition(CAlertCondition* condition, bool deleteResults)
{
    if (!condition || !m_alerts.ContainsCondition(condition))
        return Edit::Refused;
    if (IsPassRunning()) {
        if (!m_parked.ParkRemoval(condition, deleteResults))
            return Edit::Refused;
        Parking();
        return Edit::Parked;
    }
    m_alerts.RemoveCondition(condition, deleteResults);
    return Edit::Done;
}

CAlertScheduler::Edit CAlertScheduler::AddSecurity(CAlertCondition* condition, CSecurities* security)
{
    if (!condition || !security || !m_alerts.ContainsCondition(condition))
        return Edit::Refused;
    if (IsPassRunning()) {
        // The pass walks the condition's items: the list grows after it.
        m_parked.ParkSecurity(condition, security);
        return Edit::Parked;
    }
    condition->AddSecurity(security);
    m_alerts.SetModified();
    return Edit::Done;
}
