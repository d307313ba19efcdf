// The worker threads of the whole-market runs: every worker index of a run
// runs once and the run returns after all of them, whether the kept threads
// serve it, it asks for more of them than an earlier run, it runs from
// inside another run's share, or two runs ask at once; "every core" is the
// cores the process may run on.

#include "formula/interp/ActionPerformer.h"
#include "formula/interp/WorkerThreads.h"
#include "foundation/util/UsableCores.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include <sched.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Runs threads workers, each counting its own index; how often
// each index ran.
std::vector<int> CountRuns(int threads)
{
    std::vector<std::atomic<int>> seen(size_t(threads > 0 ? threads : 1));
    RunOnWorkerThreads(threads, [&](int worker) { seen[size_t(worker)].fetch_add(1); });
    std::vector<int> counts;
    for (auto& s : seen)
        counts.push_back(s.load());
    return counts;
}

TEST(WorkerThreads, EveryWorkerRunsOnceAndTheRunWaitsForAll)
{
    // Growing, shrinking and growing again past the kept threads.
    for (int threads : {1, 8, 3, 12, 2, 12, 0}) {
        const std::vector<int> counts = CountRuns(threads);
        EXPECT_EQ(counts, std::vector<int>(counts.size(), 1)) << threads << " threads";
    }
    // Work done by the workers is there when the run returns.
    std::vector<int> done(6, 0);
    RunOnWorkerThreads(6, [&](int worker) {
        std::this_thread::sleep_for(std::chrono::milliseconds(worker));
        done[size_t(worker)] = worker + 1;
    });
    EXPECT_EQ(done, (std::vector<int>{1, 2, 3, 4, 5, 6}));
}

TEST(WorkerThreads, EveryCoreIsEveryCoreTheProcessMayRunOn)
{
    // A process held to one core (taskset, a container's cpuset) runs a
    // whole-market calculation on one thread, not on the machine's count.
    cpu_set_t all;
    CPU_ZERO(&all);
    ASSERT_EQ(sched_getaffinity(0, sizeof all, &all), 0);
    int first = 0;
    while (!CPU_ISSET(first, &all))
        ++first;
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(first, &one);
    ASSERT_EQ(sched_setaffinity(0, sizeof one, &one), 0);
    const int held = UsableCoreCount();
    const int chosen = ChooseWorkerThreadCount(0, 1000);
    ASSERT_EQ(sched_setaffinity(0, sizeof all, &all), 0);
    EXPECT_EQ(held, 1);
    EXPECT_EQ(chosen, 1);
    EXPECT_EQ(UsableCoreCount(), CPU_COUNT(&all));
    EXPECT_EQ(ChooseWorkerThreadCount(0, 1000), std::min(CPU_COUNT(&all), 1000));
}

TEST(WorkerThreads, RunsInsideARunAndAtOnceFromTwoThreads)
{
    std::vector<std::vector<int>> inner(4);
    RunOnWorkerThreads(4, [&](int worker) { inner[size_t(worker)] = CountRuns(5); });
    for (const auto& counts : inner)
        EXPECT_EQ(counts, std::vector<int>(5, 1));
    int wrongA = 0, wrongB = 0;
    std::thread other([&] {
        for (int k = 0; k < 50; ++k)
            wrongA += CountRuns(4) != std::vector<int>(4, 1) ? 1 : 0;
    });
    for (int k = 0; k < 50; ++k)
        wrongB += CountRuns(6) != std::vector<int>(6, 1) ? 1 : 0;
    other.join();
    EXPECT_EQ(wrongA, 0);
    EXPECT_EQ(wrongB, 0);
}

// A child of fork() has none of the kept threads its parent started: its
// runs start threads of their own instead of waiting for ones that are not
// there (an alarm ends a child that waits).
TEST(WorkerThreads, AChildOfForkRunsWithThreadsOfItsOwn)
{
    ASSERT_EQ(CountRuns(6), std::vector<int>(6, 1));
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        alarm(10);
        _exit(CountRuns(6) == std::vector<int>(6, 1) ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status)) << "the child was ended by signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

} // namespace
