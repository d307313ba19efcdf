#include "formula/interp/PerformerServices.h"

#include <array>
#include <atomic>

namespace {

IFormulaDataServices& DefaultServices()
{
    static IFormulaDataServices none;
    return none;
}

std::atomic<IFormulaDataServices*> g_services{nullptr};
std::array<std::atomic<float>, 8> g_systemParams{};

} // namespace

IFormulaDataServices& GetFormulaDataServices()
{
    IFormulaDataServices* s = g_services.load(std::memory_order_acquire);
    return s ? *s : DefaultServices();
}

void SetFormulaDataServices(IFormulaDataServices* services)
{
    g_services.store(services, std::memory_order_release);
}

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
