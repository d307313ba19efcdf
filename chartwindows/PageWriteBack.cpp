/*
 * Refills a page with copies of given layout items and saves it; WritePageItems ends in WritePage,
 * so both mark the page modified before the file is written.
 */
#include "chartwindows/PageWriteBack.h"

#include "shell/layout/LayoutItemGroup.h"
#include "shell/layout/LayoutItemObj.h"

void SetMainChartModeFlag(CLayoutItemObj& item, uint16_t kind)
{
    if (kind == WK_INTRADAY_CHART)
        item.m_dwFlags |= kLayoutFlagIntradayMain;
    else if (kind == WK_KLINE_CHART)
        item.m_dwFlags &= ~kLayoutFlagIntradayMain;
}

bool WritePageItems(CLayoutItemGroup& page, const std::vector<const CLayoutItemObj*>& items)
{
    // The entries are read after this call, so they must still be valid once the page's own items
    // are gone.
    page.DeleteAll();
    for (const CLayoutItemObj* from : items) {
        if (!from)
            continue;
        if (CLayoutItemObj* item = page.AddItem(from->m_wWindowKind))
            item->CopyFrom(from);
    }
    return WritePage(page);
}

bool WritePage(CLayoutItemGroup& page)
{
    page.SetModified();
    return page.SaveToFolder(page.m_strName) != FALSE;
}
