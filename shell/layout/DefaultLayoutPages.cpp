// The built-in pages: the four global pages of the non-chart windows and the
// four pages of the default scheme.

#include "shell/layout/LayoutItemGroup.h"
#include "shell/layout/SavePropObj.h"

// Edges are percentages of the page. The kind must be one CreateLayoutItem can make, below
// WK_NONE, because the new item is filled in at once. The page owns the returned item.
CLayoutItemObj* CLayoutItemGroup::AddCell(uint16_t kind, float left, float right, float top, float bottom,
                                          uint32_t setting2)
{
    CLayoutItemObj* item = AddItem(kind);
    item->m_fLeft = left;
    item->m_fRight = right;
    item->m_fTop = top;
    item->m_fBottom = bottom;
    item->m_dwSetting2 = setting2;
    return item;
}

void CLayoutItemGroup::AddSideQuotePanel(std::initializer_list<uint16_t> recordKinds)
{
    // The cast relies on CreateLayoutItem making a CSheetWndLytObj for this kind.
    auto* panel = static_cast<CSheetWndLytObj*>(AddCell(WK_SHEET_PANEL, 80, 100, 0, 100, 0));
    panel->m_bFixedWidth = 1;
    panel->m_dwFixedWidthPixels = 200;
    // GetProp makes a record that is missing, so the list order becomes the record order and a
    // repeated kind adds nothing.
    for (uint16_t kind : recordKinds)
        panel->GetProp(kind);
}

void CLayoutItemGroup::BuildQuoteListPage()
{
    AddCell(WK_QUOTE_LIST, 0, 100, 0, 100, 1);
}

void CLayoutItemGroup::BuildSectorPage()
{
    AddCell(WK_REPORT_ANA, 0, 100, 0, 100, 1);
}

void CLayoutItemGroup::BuildStarFieldPage()
{
    // GetProp is called for its side effect: it puts the record into the new container.
    static_cast<CSheetWndLytObj*>(AddCell(WK_SHEET_CONTAINER, 0, 100, 0, 100, 1))->GetProp(WK_STAR_FIELD);
}

void CLayoutItemGroup::BuildPoolPage()
{
    AddCell(WK_SEC_POOL, 0, 100, 0, 100, 1);
}

void CLayoutItemGroup::BuildIntradayPage()
{
    // The chart ends at 80, where the side panel begins, so the two fill the width without
    // overlap.
    AddCell(WK_INTRADAY_CHART, 0, 80, 0, 100, 1);
    AddSideQuotePanel({7, 8, 9, 14, 12, 13});
}

void CLayoutItemGroup::BuildTechnicalPage()
{
    AddCell(WK_KLINE_CHART, 0, 80, 0, 100, 1);
    AddSideQuotePanel({7, 8, 9, 14, 15, 11, 29});
}

void CLayoutItemGroup::BuildFullScreenPage()
{
    AddCell(WK_KLINE_CHART, 0, 100, 0, 100, 1);
}

void CLayoutItemGroup::BuildBaseInfoPage()
{
    static_cast<CSheetWndLytObj*>(AddCell(WK_SHEET_CONTAINER, 0, 80, 0, 100, 1))->GetProp(WK_BASE_INFO);
    AddSideQuotePanel({7, 8, 9, 14, 15, 11, 12});
}
