#include "chartwindows/ChartNoteCommand.h"

namespace {

ChartNoteHandler& NoteHandler()
{
    static ChartNoteHandler handler;
    return handler;
}

} // namespace

void SetChartNoteHandler(ChartNoteHandler handler)
{
    NoteHandler() = std::move(handler);
}

bool RunChartNoteCommand(CSecurities* security, float price, uint32_t barTime)
{
    // A copy: the handler runs a dialog during which it may be replaced.
    const ChartNoteHandler handler = NoteHandler();
    return handler && handler(security, price, barTime);
}
