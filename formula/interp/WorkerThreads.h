#pragma once
// What the whole-market calculations share: their worker threads and the
// interpreters those threads run formulas with. A calculation spreads its
// items over the threads itself (each thread takes the next items from a
// shared counter); every thread takes interpreters of its own from the
// pool, so no two threads ever use one instance, and gives them back at
// its end.

#include <cstddef>
#include <functional>
#include <memory>

class CActionPerformer;

// How many threads a run of items should use: asked (0: every core),
// at least 1 and at most one per itemsPerThread items.
int ChooseWorkerThreadCount(int asked, size_t items, size_t itemsPerThread = 1);
// Runs share(worker index) on threads threads, the caller's among them,
// and returns when every one has returned. The other threads are kept
// between runs, for one run at a time; a run that finds them busy (or asks
// from inside a share) starts threads of its own.
void RunOnWorkerThreads(int threads, const std::function<void(int worker)>& share);

// An interpreter kept between runs (making one clears a megabyte of code
// room), with its own output lines; given back unbound.
std::unique_ptr<CActionPerformer> TakePooledPerformer();
void GivePooledPerformer(std::unique_ptr<CActionPerformer> performer);

// Gives the interpreter back to the pool when it goes out of scope.
struct SPooledPerformerReturn {
    void operator()(CActionPerformer* p) const { GivePooledPerformer(std::unique_ptr<CActionPerformer>(p)); }
};
using PooledPerformer = std::unique_ptr<CActionPerformer, SPooledPerformerReturn>;
inline PooledPerformer TakePooledPerformerScoped()
{
    return PooledPerformer(TakePooledPerformer().release());
}
