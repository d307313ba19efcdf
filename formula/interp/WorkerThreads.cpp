#include "formula/interp/WorkerThreads.h"

#include "formula/interp/ActionPerformer.h"
#include "foundation/util/UsableCores.h"

#include <algorithm>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

#include <unistd.h>

namespace {

class CPerformerPool {
public:
    std::unique_ptr<CActionPerformer> Take()
    {
        {
            std::lock_guard lock(m_mutex);
            if (!m_kept.empty()) {
                std::unique_ptr<CActionPerformer> p = std::move(m_kept.back());
                m_kept.pop_back();
                return p;
            }
        }
        auto p = std::make_unique<CActionPerformer>();
        p->KeepOwnOutputLines(true);
        p->SetRunLimits(FormulaRunLimits::ForWorker());
        return p;
    }
    void Give(std::unique_ptr<CActionPerformer> p)
    {
        if (!p)
            return;
        p->ReleaseBinding();
        p->SetFormula(nullptr);
        p->ClearCancel();
        p->CancelWhen(nullptr);
        p->SetRunLimits(FormulaRunLimits::ForWorker());
        std::lock_guard lock(m_mutex);
        if (m_kept.size() < kKept)
            m_kept.push_back(std::move(p));
    }

private:
    static constexpr size_t kKept = 64;
    std::mutex m_mutex;
    std::vector<std::unique_ptr<CActionPerformer>> m_kept;
};

CPerformerPool& Pool()
{
    static CPerformerPool pool;
    return pool;
}

} // namespace

int ChooseWorkerThreadCount(int asked, size_t items, size_t itemsPerThread)
{
    int threads = asked > 0 ? asked : UsableCoreCount();
    const size_t per = std::max<size_t>(itemsPerThread, 1);
    const size_t most = std::max<size_t>((items + per - 1) / per, 1);
    return std::clamp(threads, 1, int(std::min<size_t>(most, 256)));
}

namespace {

// Threads kept between runs: starting a thread maps and first touches a
// stack of its own, which on this kind of machine took milliseconds for a
// run's seven (more than a whole-market run of a cheap formula spends per
// core). One run at a time has them; a run asked for meanwhile, or from
// inside a run's share, starts threads of its own as before.
//
// The kept threads live as long as the process (the object is never
// destroyed), so that neither a run at exit nor a static destructor that
// runs one meets them gone; at exit they are waiting and end with it.
class CKeptWorkers {
public:
    bool TryRun(int threads, const std::function<void(int worker)>& share)
    {
        // A child of fork() has the vector of threads but not the threads.
        if (t_inWorker || getpid() != m_pid)
            return false;
        std::unique_lock run(m_run, std::try_to_lock);
        if (!run.owns_lock())
            return false;
        {
            std::lock_guard lock(m_mutex);
            while (int(m_threads.size()) < threads - 1) {
                const int index = int(m_threads.size()) + 1;
                m_threads.emplace_back([this, index] { Work(index); });
            }
            m_share = &share;
            m_wanted = threads;
            m_pending = threads - 1;
            ++m_generation;
        }
        m_wake.notify_all();
        share(0);
        std::unique_lock lock(m_mutex);
        m_done.wait(lock, [this] { return m_pending == 0; });
        m_share = nullptr;
        return true;
    }

private:
    void Work(int index)
    {
        t_inWorker = true;
        uint64_t seen = 0;
        std::unique_lock lock(m_mutex);
        for (;;) {
            m_wake.wait(lock, [&] { return m_generation != seen; });
            seen = m_generation;
            if (index >= m_wanted)
                continue;
            const std::function<void(int)>* share = m_share;
            lock.unlock();
            (*share)(index);
            lock.lock();
            if (--m_pending == 0)
                m_done.notify_one();
        }
    }

    static thread_local bool t_inWorker;
    std::mutex m_run; // held by the run that has the threads
    std::mutex m_mutex;
    std::condition_variable m_wake, m_done;
    std::vector<std::thread> m_threads; // worker index - 1
    const std::function<void(int)>* m_share = nullptr;
    uint64_t m_generation = 0;
    int m_wanted = 0;
    int m_pending = 0;
    const pid_t m_pid = getpid();
};

thread_local bool CKeptWorkers::t_inWorker = false;

CKeptWorkers& KeptWorkers()
{
    static CKeptWorkers* const workers = new CKeptWorkers;
    return *workers;
}

} // namespace

void RunOnWorkerThreads(int threads, const std::function<void(int worker)>& share)
{
    if (threads <= 1) {
        share(0);
        return;
    }
    if (KeptWorkers().TryRun(threads, share))
        return;
    std::vector<std::thread> workers;
    for (int t = 1; t < threads; ++t)
        workers.emplace_back([&share, t] { share(t); });
    share(0);
    for (std::thread& w : workers)
        w.join();
}

std::unique_ptr<CActionPerformer> TakePooledPerformer()
{
    return Pool().Take();
}

void GivePooledPerformer(std::unique_ptr<CActionPerformer> performer)
{
    Pool().Give(std::move(performer));
}
