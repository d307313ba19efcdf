#pragma once
// The time of each batch of a quote benchmark, by the wall clock and by the
// calling thread's CPU clock: on a machine shared with other work the wall
// time of the slowest batch is mostly the scheduler's, while the thread's
// CPU time (the kernel's page work included) is the batch's own. The page
// faults the thread took in each batch are counted beside them: on a virtual
// machine a fault costs tens of microseconds, so a slow batch that took many
// is slow for them. Each batch's start on the monotonic clock goes to the
// log too, to find its samples in a profile taken with that clock
// (perf record -k CLOCK_MONOTONIC).

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <cstdio>
#include <cstdlib>
#include <sys/resource.h>
#include <vector>

class CBatchTimes {
public:
    // Starts timing one batch.
    void Start()
    {
        m_wall = std::chrono::steady_clock::now();
        m_starts.push_back(MonotonicSeconds());
        m_cpu = ThreadCpuMs();
        m_faults = ThreadFaults();
    }
    // Ends it; the first batch timed is the day's first.
    void Stop()
    {
        const double wall = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - m_wall).count();
        const double cpu = ThreadCpuMs() - m_cpu;
        const long faults = ThreadFaults() - m_faults;
        if (m_walls.empty()) {
            m_firstWall = wall;
            m_firstCpu = cpu;
            m_firstFaults = faults;
        }
        m_walls.push_back(wall);
        m_cpus.push_back(cpu);
        m_faultCounts.push_back(faults);
    }
    // first_batch_ms, slowest_batch_ms and batches_over_5ms by the wall clock,
    // their _cpu counterparts, the median and the 99th percentile of the CPU times; the
    // page faults of the first batch, of the slowest by CPU time, the most
    // of any batch and their mean.
    void Report(benchmark::State& state) const
    {
        if (m_walls.empty())
            return;
        state.counters["first_batch_ms"] = m_firstWall;
        state.counters["first_batch_cpu_ms"] = m_firstCpu;
        state.counters["slowest_batch_ms"] = *std::max_element(m_walls.begin(), m_walls.end());
        state.counters["slowest_batch_cpu_ms"] = *std::max_element(m_cpus.begin(), m_cpus.end());
        std::vector<double> cpus = m_cpus;
        std::sort(cpus.begin(), cpus.end());
        state.counters["median_batch_cpu_ms"] = cpus[cpus.size() / 2];
        state.counters["p99_batch_cpu_ms"] = cpus[cpus.size() * 99 / 100];
        state.counters["batches_over_5ms"] = double(std::count_if(m_walls.begin(), m_walls.end(), [](double ms) { return ms >= 5; }));
        state.counters["batches_over_5ms_cpu"] = double(std::count_if(m_cpus.begin(), m_cpus.end(), [](double ms) { return ms >= 5; }));
        // A line per batch (its number, CPU ms, wall ms, faults, start in
        // seconds of the monotonic clock) to the file MORAINE_BATCH_LOG
        // names, to see which batches were slow and why.
        if (const char* log = std::getenv("MORAINE_BATCH_LOG"))
            if (FILE* f = std::fopen(log, "w")) {
                for (size_t i = 0; i < m_cpus.size(); ++i)
                    std::fprintf(f, "%zu %.3f %.3f %ld %.6f\n", i, m_cpus[i], m_walls[i], m_faultCounts[i], m_starts[i]);
                std::fclose(f);
            }
        const size_t slowest = size_t(std::max_element(m_cpus.begin(), m_cpus.end()) - m_cpus.begin());
        state.counters["first_batch_faults"] = double(m_firstFaults);
        state.counters["slowest_batch_faults"] = double(m_faultCounts[slowest]);
        state.counters["most_batch_faults"] = double(*std::max_element(m_faultCounts.begin(), m_faultCounts.end()));
        double sum = 0;
        for (long f : m_faultCounts)
            sum += double(f);
        state.counters["mean_batch_faults"] = sum / double(m_faultCounts.size());
    }

private:
    static double ThreadCpuMs()
    {
        timespec t;
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
        return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
    }
    static double MonotonicSeconds()
    {
        timespec t;
        clock_gettime(CLOCK_MONOTONIC, &t);
        return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
    }
    static long ThreadFaults()
    {
        rusage u{};
        getrusage(RUSAGE_THREAD, &u);
        return u.ru_minflt + u.ru_majflt;
    }
    std::chrono::steady_clock::time_point m_wall;
    double m_cpu = 0;
    long m_faults = 0;
    double m_firstWall = 0, m_firstCpu = 0;
    long m_firstFaults = 0;
    std::vector<double> m_walls, m_cpus, m_starts;
    std::vector<long> m_faultCounts;
};
