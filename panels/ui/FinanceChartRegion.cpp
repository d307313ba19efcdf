/*
 * Shows a security's share structure as a list of captions and values. Refresh collects the rows
 * and tells the list base how many there are; DrawRow paints one of them by index.
 */
#include "panels/ui/FinanceChartRegion.h"

#include "chartcore/ui/ChartPaintTables.h"
#include "platform/gui/Dc.h"
#include "securities/Securities.h"

CFinanceChartRegion::CFinanceChartRegion(CSheetRegionContainer* container) : CSheetListRegion(container)
{
    m_wSheetKind = 9;
    m_strTitle = "财务数据";
    m_strShortTitle = "财务";
    m_strIconLetter = "财";
    m_strCaptionTip = "主要财务指标";
}

void CFinanceChartRegion::Refresh()
{
    m_rows.clear();
    CSecurities* security = GetSecurity();
    if (!security)
        return;
    GetShareStructureRows(*security, m_rows);
    SetRows(static_cast<int>(m_rows.size()));
}

void CFinanceChartRegion::DrawRow(CDC* dc, const CRect& row, int index)
{
    // Refresh without a security empties m_rows but does not call SetRows, so an index may lie
    // past the end.
    if (index < 0 || index >= static_cast<int>(m_rows.size()))
        return;
    const SShareStructureRow& r = m_rows[static_cast<size_t>(index)];
    // Caption and value share this box, one aligned left and the other right.
    const CRect box(row.left + 2, row.top, row.right - 2, row.bottom);
    constexpr UINT kLine = DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX;
    dc->SetTextColor(ChartColor(1));
    dc->DrawText(r.caption, box, DT_LEFT | kLine);
    dc->SetTextColor(ChartColor(9));
    dc->DrawText(r.text, box, DT_RIGHT | kLine);
}
