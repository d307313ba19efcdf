/*
 * Reads the time through a replaceable function pointer that is never null, since setting a null
 * clock restores the steady one.
 */
#include "quotelists/ui/RefreshThrottle.h"

#include <chrono>

namespace {

uint64_t SteadyNowMs()
{
    using namespace std::chrono;
    return static_cast<uint64_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

QuoteListClock g_clock = &SteadyNowMs;

} // namespace

uint64_t QuoteListNowMs() { return g_clock(); }

void SetQuoteListClock(QuoteListClock clock) { g_clock = clock ? clock : &SteadyNowMs; }
