#include "chartwindows/ChartNoteCommand.h"

namespace {

ChartNoteHandler& Handler()
{
    static ChartNoteHandler handler;
    return handler;
}

} // namespace

void SetChartNoteHandler(ChartNoteHandler handler)
{
    Handler() = std::move(handler);
}

bool RunChartNoteCommand(CSecurities* security, float price, uint32_t barTime)
{
    // A copy: the handler runs a dialog during which it may be replaced.
    const ChartNoteHandler handler = Handler();
    return handler && handler(security, price, barTime);
}
