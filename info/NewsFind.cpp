/*
 * Finds a news title holding a text by walking the list one way from the selection.
 */
#include "info/NewsFind.h"

#include "platform/text/Gbk.h"

int FindNewsTitle(const std::vector<SInfoIndexRecord>& records, int selected, const std::string& text, bool forward)
{
    const int count = int(records.size());
    if (text.empty() || count == 0)
        return -1;
    // A stale selection past the end searches the whole list.
    if (selected >= count)
        selected = -1;
    const int step = forward ? 1 : -1;
    int i = selected < 0 ? (forward ? 0 : count - 1) : selected + step;
    for (; i >= 0 && i < count; i += step)
        if (GbkToUtf8(records[size_t(i)].Title()).find(text) != std::string::npos)
            return i;
    return -1;
}
