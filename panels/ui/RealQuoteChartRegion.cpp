/*
 * Lays out and paints the quote rows of the current security inside a side-panel container, with
 * one arrangement for an index and another for other securities. RecalcLayout fetches the
 * rectangle and then calls Refresh, which re-reads the index flag and, for an index, rebuilds the
 * statistics table and counts. Draw works from the flag, rectangle and table those two left
 * behind, so a layout has to come first: with an empty rectangle both Refresh and Draw return at
 * once.
 */
#include "panels/ui/RealQuoteChartRegion.h"

#include "chartcore/ui/ChartPaintTables.h"
#include "panels/QuoteColor.h"
#include "panels/RegionMenuEntries.h"
#include "panels/ui/PanelTextFormats.h"
#include "panels/ui/SheetPanelWnd.h"
#include "platform/gui/Dc.h"
#include "securities/MarketStatistics.h"
#include "securities/SecMarket.h"
#include "securities/Securities.h"

namespace {

// The rows of a security that is not an index: left field | right field.
const int kStockRows[8][2] = {{41, 54}, {42, 17}, {12, 13}, {14, 15}, {43, 40}, {51, 62}, {61, 18}, {53, 52}};

} // namespace

CRealQuoteChartRegion::CRealQuoteChartRegion(CSheetRegionContainer* container) : CAskBidChartRegion(container)
{
    m_wSheetKind = 5;
    m_strTitle = "行情信息";
    m_strShortTitle = "行情";
    m_strIconLetter = "行";
}

CRect CRealQuoteChartRegion::AreaFromContainer() const
{
    // A sheet panel supplies a separate quote area, while another kind of container gives its
    // whole region area.
    if (auto* panel = dynamic_cast<CSheetPanelWnd*>(m_pContainer))
        return panel->QuoteArea();
    return m_pContainer ? m_pContainer->RegionArea() : CRect();
}

void CRealQuoteChartRegion::RecalcLayout()
{
    // Stored before the security is checked, so the rectangle is current even without a security
    // and a later Refresh can rely on it.
    m_rcRegion = AreaFromContainer();
    CSecurities* security = GetSecurity();
    if (m_rcRegion.IsRectEmpty() || !security)
        return;
    m_bIndex = security->IsIndex();
    Refresh();
}

void CRealQuoteChartRegion::Refresh()
{
    CSecurities* security = GetSecurity();
    if (!security || m_rcRegion.IsRectEmpty())
        return;
    // Read again here because the security may have changed since the last layout, and Draw picks
    // its arrangement by this flag.
    m_bIndex = security->IsIndex();
    if (m_bIndex)
        RefreshMarketStatistics();
}

bool CRealQuoteChartRegion::RefreshMarketStatistics()
{
    CSecurities* security = GetSecurity();
    CSecMarket* market = security ? security->GetMarket() : nullptr;
    if (!market)
        return false;
    // Emptied only once a market is known; without one the earlier table and counts stay as they
    // were.
    m_marketStatistics.clear();
    BuildMarketStatistics(*market, m_marketStatistics, m_nRising, m_nFalling, m_nFlat);
    return true;
}

void CRealQuoteChartRegion::Draw(CDC* dc)
{
    CSecurities* security = GetSecurity();
    if (!security || m_rcRegion.IsRectEmpty())
        return;
    CPen* oldPen = dc->SelectObject(ChartPen(2));
    const COLORREF oldText = dc->SetTextColor(ChartColor(1));
    CFont* oldFont = dc->SelectObject(ChartFont(2));
    const int oldMode = dc->SetBkMode(TRANSPARENT);
    const int r = m_nRowHeight;
    const CRect& a = m_rcRegion;
    const int mid = (a.left + a.right) / 2;
    // Rows count from 1: with a top of 100 and a row height of 20, row(1) spans 100 to 120 and
    // row(5) 180 to 200.
    const auto row = [&](int i) { return CRect(a.left, a.top + (i - 1) * r, a.right, a.top + i * r); };
    if (!m_bIndex) {
        for (int i = 1; i <= 8; ++i) {
            const CRect rc = row(i);
            DrawQuoteRow(dc, CRect(rc.left, rc.top, mid, rc.bottom), kStockRows[i - 1][0]);
            DrawQuoteRow(dc, CRect(mid, rc.top, rc.right, rc.bottom), kStockRows[i - 1][1]);
        }
    } else {
        // The returned font is ignored on purpose: oldFont already holds the caller's font, which
        // is the one to put back at the end.
        dc->SelectObject(ChartFont(3));
        const CSecMarket* market = security->GetMarket();
        CRect first = row(1);
        dc->DrawText(market ? market->m_strName : std::string(), &first, kCentre);
        for (int i = 2; i <= 4; ++i)
            DrawQuoteRow(dc, row(i), 9 + (i - 2));
        dc->MoveTo(a.left, row(5).top - 1);
        dc->LineTo(a.right, row(5).top - 1);
        for (int i = 5; i <= 7; ++i) {
            const CRect rc = row(i);
            // Rows 5, 6 and 7 show the item pairs 12/13, 14/15 and 16/17.
            const int item = 12 + 2 * (i - 5);
            DrawQuoteRow(dc, CRect(rc.left, rc.top, mid, rc.bottom), item);
            DrawQuoteRow(dc, CRect(mid, rc.top, rc.right, rc.bottom), item + 1);
        }
        if (m_bShowMarketStatistics)
            DrawMarketStatistics(dc, a.left, row(7).bottom, a.right, a.bottom);
    }
    dc->SetBkMode(oldMode);
    dc->SelectObject(oldFont);
    dc->SetTextColor(oldText);
    dc->SelectObject(oldPen);
}

void CRealQuoteChartRegion::DrawMarketStatistics(CDC* dc, int left, int top, int right, int bottom)
{
    const int r = m_nRowHeight;
    CPen* oldPen = dc->SelectObject(ChartPen(2));
    dc->MoveTo(left, top);
    dc->LineTo(right, top);
    dc->MoveTo(left, top + r);
    dc->LineTo(right, top + r);
    if (m_marketStatistics.size() < 2) {
        dc->SelectObject(oldPen);
        return;
    }
    // The label column is measured in the font selected at this moment, so the caller must select
    // its font before the call.
    const int w = dc->GetTextExtent("基金").cx + 2;
    dc->MoveTo(left + w, top);
    dc->LineTo(left + w, bottom);
    // Integer division leaves up to four pixels unused at the right: 273 pixels give five columns
    // of 54 and a rest of 3.
    const int column = (right - w - left) / 5;
    const COLORREF header = dc->GetTextColor();
    for (size_t j = 0; j < m_marketStatistics.size(); ++j) {
        const auto& record = m_marketStatistics[j];
        const int y = top + static_cast<int>(j) * r;
        // A row is drawn if it starts above the bottom, even when it ends below it: with top 0,
        // height 20 and bottom 50, the rows at 0, 20 and 40 appear.
        if (y >= bottom)
            break;
        for (size_t c = 0; c < record.size() && c < 6; ++c) {
            CRect cell = c == 0 ? CRect(left, y, left + w, y + r)
                                : CRect(left + w + static_cast<int>(c - 1) * column, y,
                                        left + w + static_cast<int>(c) * column, y + r);
            if (j == 0)
                dc->SetTextColor(header);
            else
                dc->SetTextColor(GetQuoteColor(c == 1 ? 0x02 : c == 2 ? 0x04 : 0x08));
            dc->DrawText(c == 0 ? StatisticsClassLabel(record[c]) : record[c], &cell, kRight);
        }
    }
    dc->SetTextColor(header);
    dc->SelectObject(oldPen);
}
