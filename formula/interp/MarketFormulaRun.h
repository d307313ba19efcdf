#pragma once
// One formula run over every security of a market on all cores: each worker
// thread takes the next few securities, runs them in lockstep
// (FormulaLanes.h) with instances of its own, and hands each result over
// right after its run. Every security's results are the floats a serial run
// gives; only the order in which results arrive depends on the threads.
//
// Threads: the callback runs on the worker threads, one call at a time per
// worker (calls of different workers overlap). The caller keeps what the
// runs read valid and unchanged while this runs, as for any worker: it holds
// the markets' locks shared, and the program's formula binding answers
// LoadBars from many threads at once.

#include <cstddef>
#include <atomic>
#include <cstdint>
#include <functional>
#include <vector>

class CActionPerformer;
class CFormulaObject;
class CSecurities;
class SDataList;

struct SMarketRunItem {
    CSecurities* security = nullptr;
    SDataList* bars = nullptr;
    uint16_t period = 8;
};

struct SMarketRunOptions {
    int threads = 0;            // 0: every core
    int lanes = 4;              // securities run in lockstep on one thread (1..8)
    std::vector<float> params;  // parameter values; empty: the formula's defaults
    // Set by another thread to end the run early: every worker finishes the
    // securities it holds (their results are handed over) and takes no more.
    const std::atomic<bool>* stop = nullptr;
};

// onResult(item index, the instance that ran it, its error code).
using MarketRunCallback = std::function<void(size_t, const CActionPerformer&, int)>;

void RunFormulaOverMarket(CFormulaObject* formula, const std::vector<SMarketRunItem>& items,
                          const SMarketRunOptions& options, const MarketRunCallback& onResult);
