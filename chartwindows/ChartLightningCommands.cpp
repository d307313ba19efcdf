#include "chartwindows/ChartLightningCommands.h"

namespace {

ChartLightningHandler& LightningHandler()
{
    static ChartLightningHandler handler;
    return handler;
}

} // namespace

void SetChartLightningHandler(ChartLightningHandler handler)
{
    LightningHandler() = std::move(handler);
}

bool RunChartLightningCommand(unsigned id, CSecurities* security, float price)
{
    // A copy: the handler runs a dialog during which it may be replaced.
    const ChartLightningHandler handler = LightningHandler();
    return handler && handler(id, security, price);
}
