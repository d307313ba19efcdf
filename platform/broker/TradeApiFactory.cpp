/*
 * Keeps one process-wide factory behind a mutex and builds trading interfaces with it, falling
 * back to the paper broker while none is installed.
 */
#include "platform/broker/PaperTradeApi.h"
#include "platform/broker/TradeApi.h"

#include <mutex>

namespace {

std::mutex g_factoryLock;
TradeApiFactory g_factory;

} // namespace

std::unique_ptr<ITradeApi> CreateTradeApi(const std::string& flowPath)
{
    TradeApiFactory factory;
    {
        std::lock_guard<std::mutex> lock(g_factoryLock);
        // Copied out so that the factory runs unlocked and may itself call SetTradeApiFactory
        // without deadlock.
        factory = g_factory;
    }
    if (factory)
        return factory(flowPath);
    return std::make_unique<CPaperTradeApi>();
}

TradeApiFactory SetTradeApiFactory(TradeApiFactory factory)
{
    std::lock_guard<std::mutex> lock(g_factoryLock);
    std::swap(factory, g_factory);
    return factory;
}
