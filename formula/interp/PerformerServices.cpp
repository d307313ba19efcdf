/*
 * Keeps eight process-wide floats in relaxed atomics, so threads exchange whole values but get no
 * ordering between slots; a write outside 1..8 is dropped, while a read outside it is clamped to
 * the nearest slot.
 */
#include "formula/interp/PerformerServices.h"

#include <array>
#include <atomic>

namespace {

std::array<std::atomic<float>, 8> g_systemParams{};

} // namespace

void SetFormulaSystemParam(int k, float value)
{
    if (k >= 1 && k <= 8)
        g_systemParams[size_t(k - 1)].store(value, std::memory_order_relaxed);
}

float GetFormulaSystemParam(int k)
{
    if (k < 1)
        k = 1;
    if (k > 8)
        k = 8;
    return g_systemParams[size_t(k - 1)].load(std::memory_order_relaxed);
}
