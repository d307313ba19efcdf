/*
 * Holds the program's one memo painter, not owned, null until one is set.
 */
#include "chartcore/panes/PriceMarks.h"

namespace {
IPriceMemoPainter* g_memoPainter = nullptr;
} // namespace

void SetPriceMemoPainter(IPriceMemoPainter* painter)
{
    g_memoPainter = painter;
}

IPriceMemoPainter* GetPriceMemoPainter()
{
    return g_memoPainter;
}
