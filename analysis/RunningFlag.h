#pragma once

#include <atomic>

// A worker's job goes on while its owner's flag (if it gave one) is set.
inline bool Running(const std::atomic<bool>* running)
{
    return !running || running->load(std::memory_order_relaxed);
}
