/*
 * Supplies the pen pickers' fixed lists and the search that turns a value back into a list index.
 */
#include "controls/PenTables.h"

#include "platform/core/GdiTypes.h"
#include "platform/text/Format.h"

const std::vector<SPenItem>& PenThickItems()
{
    // Built once, on the first call; the returned reference stays valid until the program ends, so
    // callers need no copy.
    static const std::vector<SPenItem> items = [] {
        std::vector<SPenItem> v;
        for (int width = 1; width <= 10; ++width)
            v.push_back({Format("%d", width), width});
        return v;
    }();
    return items;
}

const std::vector<SPenItem>& PenStyleItems()
{
    static const std::vector<SPenItem> items = {
        {"SOLID", PS_SOLID}, {"DASH", PS_DASH}, {"DOT", PS_DOT}, {"DASHDOT", PS_DASHDOT}, {"DASHDOTDOT", PS_DASHDOTDOT},
    };
    return items;
}

int FindPenItem(const std::vector<SPenItem>& items, int value)
{
    for (size_t i = 0; i < items.size(); ++i)
        if (items[i].value == value)
            return static_cast<int>(i);
    return -1;
}
