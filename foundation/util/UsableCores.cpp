/*
 * Counts the calling thread's affinity mask, else the hardware threads, whose count may be 0,
 * hence the minimum of 1.
 */
#include "foundation/util/UsableCores.h"

#include <sched.h>

#include <algorithm>
#include <thread>

int UsableCoreCount()
{
    cpu_set_t mask;
    CPU_ZERO(&mask);
    if (sched_getaffinity(0, sizeof mask, &mask) == 0) {
        const int count = CPU_COUNT(&mask);
        if (count > 0)
            return count;
    }
    return std::max(1, int(std::thread::hardware_concurrency()));
}
