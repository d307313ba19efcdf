/*
 * Paints a caption and the rows that fit below it, taking the first row from the scroll bar and
 * leaving the content of a row to DrawRow. SetRows keeps the row count and the bar's range
 * together, so a derived kind calls it when its rows change. The row height, page size and
 * rectangles come from the base's layout.
 */
#include "panels/ui/SheetListRegion.h"

#include "chartcore/ui/ChartPaintContext.h"
#include "chartcore/ui/ChartPaintTables.h"
#include "platform/gui/Dc.h"

#include <algorithm>

CSheetListRegion::CSheetListRegion(CSheetRegionContainer* container) : CSheetRegionBaseWnd(container)
{
    // Set in the constructor because the base's OnCreate makes the scroll bar only when this is
    // on.
    m_bHasScrollBar = true;
}

void CSheetListRegion::SetRows(int count)
{
    m_nRowCount = std::max(count, 0);
    m_scrollBar.SetRange(m_nRowCount, FALSE);
}

void CSheetListRegion::Draw(CDC* dc)
{
    DrawScrollBar(dc);
    CPen* oldPen = dc->SelectObject(ChartPen(2));
    const COLORREF oldText = dc->SetTextColor(ChartColor(1));
    CFont* oldFont = dc->SelectObject(ChartFont(2));
    const int oldMode = dc->SetBkMode(TRANSPARENT);
    dc->FillSolidRect(m_rcCaption, ChartColor(CHART_CLR_TAB_BACK));
    dc->DrawText(m_strTitle, m_rcCaption, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    if (m_nRowCount > 0) {
        m_nFirstRow = std::clamp(m_scrollBar.GetScrollPos(), 0, std::max(0, m_nRowCount - 1));
        // With 50 rows, 20 to a page and a position of 40, rows 40 to 49 are drawn: the last page
        // may be short.
        const int visible = std::min(m_nRowsPerPage, m_nRowCount - m_nFirstRow);
        dc->SelectObject(ChartFont(CHART_FONT_CHART));
        for (int i = 0; i < visible; ++i) {
            const CRect row(m_rcData.left, m_rcData.top + i * m_nRowHeight, m_rcData.right,
                            m_rcData.top + (i + 1) * m_nRowHeight);
            DrawRow(dc, row, m_nFirstRow + i);
        }
    }
    dc->SetBkMode(oldMode);
    dc->SelectObject(oldFont);
    dc->SetTextColor(oldText);
    dc->SelectObject(oldPen);
}

void CSheetListRegion::OnMouseMove(UINT flags, int x, int y)
{
    if (IsInCaption(x, y)) {
        ShowTip(x, y, m_strCaptionTip);
        return;
    }
    CSheetRegionBaseWnd::OnMouseMove(flags, x, y);
}
