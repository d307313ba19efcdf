#include "alerts/AlertScheduler.h"

#include "platform/core/ChinaTime.h"

#include <pthread.h>
#include <sched.h>

namespace {

// The pass yields to everything else on the machine.
void LowerToIdlePriority()
{
    sched_param param{};
    param.sched_priority = 0;
    pthread_setschedparam(pthread_self(), SCHED_IDLE, &param);
}

} // namespace

int AlertCheckThreadProc(CAlertSys& alerts, const SAlertPassInputs& inputs, SAlertPassReport* report,
                         std::atomic<bool>* running)
{
    LowerToIdlePriority();
    alerts.CheckAll(inputs, report);
    running->store(false);
    return 0;
}

CAlertScheduler::CAlertScheduler(CAlertSys& alerts, IAlertTimer& timer, SAlertSchedulerHooks hooks)
    : m_alerts(alerts), m_timer(timer), m_hooks(std::move(hooks))
{
}

CAlertScheduler::~CAlertScheduler()
{
    m_timer.Disarm();
    StopWorker();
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
    m_running = false;
    m_timer.Disarm();
}

void CAlertScheduler::OnTimer()
{
    m_timer.Disarm();
    if (!IsMonitoring() || IsPassRunning())
        return;
    m_alerts.ResolveSources();
    SAlertPassInputs inputs;
    inputs.now = m_hooks.now ? m_hooks.now() : static_cast<uint32_t>(CurrentTimeSeconds());
    inputs.lastQuoteTime = m_hooks.lastQuoteTime ? m_hooks.lastQuoteTime() : 0;
    inputs.clearOutputBlockFirst = m_hooks.clearOutputBlockFirst && m_hooks.clearOutputBlockFirst();
    if (m_hooks.radarEvents)
        inputs.radarEvents = m_hooks.radarEvents();
    inputs.barTests = m_hooks.barTests;
    inputs.running = &m_running;
    m_running = true;
    std::weak_ptr<SLife> life = m_life;
    m_worker = std::thread([this, life, inputs = std::move(inputs)] {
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

void CAlertScheduler::OnPassDone(const SAlertPassReport& report)
{
    if (m_worker.joinable())
        m_worker.join();
    const int added = m_alerts.ApplyPassReport(report);
    if (m_hooks.notify)
        for (SAlertNotice notice : report.notices) {
            // A one-shot condition is gone once the report was taken in.
            if (!m_alerts.ContainsCondition(notice.condition))
                notice.condition = nullptr;
            m_hooks.notify(notice);
        }
    if (m_hooks.passDone)
        m_hooks.passDone(report, added);
    if (IsMonitoring()) {
        const int seconds = m_hooks.intervalSeconds ? m_hooks.intervalSeconds() : 0;
        m_timer.Arm(seconds > 0 ? seconds * 1000 : kShortestIntervalMs);
    }
}

void CAlertScheduler::StopWorker()
{
    m_life->alive = false;
    m_running = false;
    if (m_worker.joinable())
        m_worker.join();
    m_life = std::make_shared<SLife>();
}

void CAlertScheduler::Stop()
{
    // The pass ends at its next check; its report is queued already and is
    // taken in as usual, which arms the next pass.
    m_running = false;
    if (m_worker.joinable())
        m_worker.join();
}
