/*
 * Turns the traded volume at each price into list rows and paints them. Refresh computes the
 * levels, the reference price and the price format, and DrawRow only reads them, so painting never
 * recalculates.
 */
#include "panels/ui/PriceVolRegion.h"

#include "chartcore/ui/ChartPaintTables.h"
#include "foundation/util/ui/DrawUtil.h"
#include "panels/SheetRowTexts.h"
#include "platform/gui/Dc.h"
#include "platform/text/Format.h"
#include "securities/Securities.h"

CPriceVolRegion::CPriceVolRegion(CSheetRegionContainer* container) : CSheetListRegion(container)
{
    m_wSheetKind = 8;
    m_strTitle = "分 价 表";
    m_strShortTitle = "分价";
    m_strIconLetter = "价";
    m_strCaptionTip = "按成交价格统计当日成交量分布";
}

void CPriceVolRegion::Refresh()
{
    m_levels.clear();
    CSecurities* security = GetSecurity();
    if (!security)
        return;
    // The test below is written as !(reference > 0), so zero, a negative value and NaN all count
    // as a missing previous close.
    float reference = 0;
    // Without a previous close the open colours the rows.
    if (!security->GetRealField(12, reference) || !(reference > 0))
        security->GetRealField(13, reference);
    m_fReference = reference;
    CRealDataCtrlManager::GetGlobal().CalcVolumeByPrice(security, m_levels, m_fLargest);
    // Without kind information prices are taken to have two decimals. The same number drives the
    // merge and the printed format, so the levels are grouped as finely as they are shown.
    const int decimals = security->GetKindInfo() ? security->GetKindInfo()->decimals : 2;
    MergeLevelsAtDecimals(m_levels, decimals);
    // Counted after the merge, the step that can change how many levels there are.
    SetRows(static_cast<int>(m_levels.size()));
    m_strPriceFormat = PriceFormatOf(decimals);
}

void CPriceVolRegion::DrawRow(CDC* dc, const CRect& row, int index)
{
    // The row count is held apart from the levels, so an index outside them draws nothing.
    if (index < 0 || index >= static_cast<int>(m_levels.size()))
        return;
    const SVolumeByPrice& level = m_levels[static_cast<size_t>(index)];
    // The price column gets half the width plus a little. With data from 0 to 200, half is 100,
    // the left box runs from 2 to 112 and the right one from 114 to 198.
    const int half = (m_rcData.right - m_rcData.left) / 2;
    const CRect left(m_rcData.left + 2, row.top, m_rcData.left + 12 + half, row.bottom);
    const CRect right(left.right + 2, row.top, m_rcData.right - 2, row.bottom);
    const COLORREF colour = ChartColor(PriceColorEntry(level.price, m_fReference));
    dc->SetTextColor(colour);
    constexpr UINT kLine = DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX;
    dc->DrawText(Format(m_strPriceFormat.c_str(), static_cast<double>(level.price)), left, DT_LEFT | kLine);
    dc->DrawText(LevelVolumeText(level.volume), left, DT_RIGHT | kLine);
    // The bar is measured against the right box alone. A width of zero fills nothing, but the
    // outline and the percentage are still drawn.
    const int bar = ShareBarWidth(right.Width(), level.sharePercent);
    if (bar > 0)
        dc->FillSolidRect(CRect(right.left, row.top, right.left + bar, row.bottom), colour);
    DrawRectLines(dc, right.left, right.top, right.right, right.bottom, FALSE, colour, TRUE);
    dc->DrawText(Format("%.2f%%", static_cast<double>(level.sharePercent)), right, DT_RIGHT | kLine);
}
