#include "formula/interp/WorkerThreads.h"

#include "formula/interp/ActionPerformer.h"

#include <algorithm>
#include <mutex>
#include <thread>
#include <vector>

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
        return p;
    }
    void Give(std::unique_ptr<CActionPerformer> p)
    {
        if (!p)
            return;
        p->ReleaseBinding();
        p->SetFormula(nullptr);
        p->ClearCancel();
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
    int threads = asked > 0 ? asked : int(std::thread::hardware_concurrency());
    const size_t per = std::max<size_t>(itemsPerThread, 1);
    const size_t most = std::max<size_t>((items + per - 1) / per, 1);
    return std::clamp(threads, 1, int(std::min<size_t>(most, 256)));
}

void RunOnWorkerThreads(int threads, const std::function<void(int worker)>& share)
{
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
