/*
 * Lists the members of a market's index with their contributions in a sheet region. Refresh() is
 * the centre: it finds the index through the region's security, rebuilds or recomputes the
 * members, ranks them into rows and then sets the scroll range and layout that Draw() and the
 * mouse handlers rely on. Clicks on the caption boxes change the order or the settings and come
 * back through Refresh(). The fallback to equal weights is a flag shared by every region of this
 * kind.
 */
#include "analysis/ui/IndexOfferChartRegion.h"

#include "analysis/ui/IndexOfferDlg.h"
#include "chartcore/ui/ChartPaintTables.h"
#include "foundation/ini/GeneralCalcParam.h"
#include "foundation/ini/GlobalObjects.h"
#include "foundation/util/HitTest.h"
#include "foundation/util/ui/RectHit.h"
#include "platform/gui/Dc.h"
#include "platform/text/Format.h"
#include "securities/SecMarket.h"
#include "securities/Securities.h"
#include "shell/mainframe/MainFrame.h"

#include <algorithm>

namespace {

// Set in Refresh() and cleared by ResetIndexOfferFallback(). While it is set, the configured
// weight kind is ignored but not overwritten.
bool g_averageFallback = false;

constexpr UINT kLeft = DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX;
constexpr UINT kRight = DT_RIGHT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX;
constexpr UINT kCentre = DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX;

uint32_t CurrentWeightMode()
{
    return g_averageFallback ? uint32_t(CIW_AVERAGE) : WeightModeOfKind(g_generalCalcParam.m_zsgx.m_nWeightKind);
}

} // namespace

bool IndexOfferAverageFallback() { return g_averageFallback; }
void ResetIndexOfferFallback() { g_averageFallback = false; }

CIndexOfferChartRegion::CIndexOfferChartRegion(CSheetRegionContainer* container) : CSheetRegionBaseWnd(container)
{
    m_wSheetKind = kKind;
    m_strTitle = "指数贡献";
    m_strShortTitle = "成分";
    m_strIconLetter = "份";
    m_bHasScrollBar = true;
}

std::string CIndexOfferChartRegion::UnitText() const
{
    return m_index.m_dwWeightMode == CIW_FLOAT_VALUE ? std::string() : std::string("点");
}

bool CIndexOfferChartRegion::Rebuild(CSecMarket* market)
{
    // Cleared before the members are replaced, so a failed build cannot leave rows of the previous
    // index behind.
    m_rows.clear();
    // The region's own fallback decides about weights that sum to nothing.
    return BuildMarketContributions(m_index, market, CurrentWeightMode(), false);
}

void CIndexOfferChartRegion::Refresh()
{
    CSecurities* security = GetSecurity();
    CSecMarket* market = security ? security->GetMarket() : nullptr;
    CSecurities* indexSecurity = market ? market->GetIndexSecurity() : nullptr;
    if (!indexSecurity)
        return; // the rows shown stay
    // Building the member list is needed only for another index or an empty list; otherwise the
    // existing members get new weights and contributions.
    if (m_index.m_pIndexSecurity != indexSecurity || m_index.m_members.empty()) {
        if (!Rebuild(market))
            return;
    } else {
        m_index.NormalizeWeights();
        m_index.CalcContributions();
    }
    // The cast drops the fraction, so a sum of 0.8 counts as 0 while 1.2 does not. The mode test
    // stops a second rebuild once the average is already in use.
    if (int(m_index.m_fWeightSum) == 0 && m_index.m_dwWeightMode != CIW_AVERAGE &&
        g_generalCalcParam.m_zsgx.m_bEqualWithoutShares) {
        // Must be set before Rebuild(), which takes its mode from CurrentWeightMode().
        g_averageFallback = true;
        if (!Rebuild(market))
            return;
    }
    // The ranking puts the lowest contribution first, so the descending order is just the reverse.
    m_rows = RankedIndexOfferRows(m_index);
    if (!m_bAscending)
        std::reverse(m_rows.begin(), m_rows.end());
    m_nRowCount = int(m_rows.size());
    m_scrollBar.SetRange(m_nRowCount, FALSE);
    RecalcLayout();
}

void CIndexOfferChartRegion::RecalcLayout()
{
    CSheetRegionBaseWnd::RecalcLayout();
    const int h = m_nRowHeight;
    const CRect& c = m_rcCaption;
    // The boxes are one row height wide and stacked from the right. With h = 20 and a right edge
    // of 300, settings start at 280, details at 260 and order at 240; the title takes the rest.
    m_rcSettings = CRect(c.right - h, c.top, c.right, c.bottom);
    m_rcDetail = CRect(c.right - 2 * h, c.top, c.right - h, c.bottom);
    m_rcOrder = CRect(c.right - 3 * h, c.top, c.right - 2 * h, c.bottom);
    m_rcTitle = CRect(c.left, c.top, c.right - 3 * h, c.bottom);
    // Only whole rows count: a height of 100 with rows of 18 gives 5. A row height of zero gives 0
    // instead of a division by zero.
    m_nRowsPerPage = h > 0 ? std::max(0, m_rcData.Height() / h) : 0;
    m_scrollBar.SetPageSize(m_nRowsPerPage, FALSE);
}

void CIndexOfferChartRegion::Draw(CDC* dc)
{
    DrawScrollBar(dc);
    // The DC's previous font, pen, text colour and background mode are kept and put back at the
    // end, since the DC belongs to the caller.
    CFont* oldFont = dc->SelectObject(ChartFont(2));
    CPen* oldPen = dc->SelectObject(ChartPen(2));
    const COLORREF oldText = dc->SetTextColor(ChartColor(1));
    const int oldMode = dc->SetBkMode(TRANSPARENT);
    dc->FillSolidRect(m_rcTitle, ChartColor(39));
    dc->DrawText(m_strTitle, m_rcTitle, kCentre);
    dc->MoveTo(m_rcCaption.left, m_rcCaption.bottom);
    dc->LineTo(m_rcCaption.right, m_rcCaption.bottom);
    for (const CRect* box : {&m_rcOrder, &m_rcDetail, &m_rcSettings}) {
        dc->MoveTo(box->left, m_rcCaption.top);
        dc->LineTo(box->left, m_rcCaption.bottom);
    }
    dc->DrawText("设", m_rcSettings, kCentre);
    dc->DrawText("细", m_rcDetail, kCentre);
    dc->DrawText(m_bAscending ? "↑" : "↓", m_rcOrder, kCentre);
    if (!m_rows.empty()) {
        dc->SelectObject(ChartFont(3));
        const int count = int(m_rows.size());
        // The scroll position may lie past the end after the list has shrunk. With 25 rows, a page
        // of 10 and position 20, rows 20 to 24 are drawn.
        const int first = std::clamp(m_scrollBar.GetScrollPos(), 0, std::max(0, count - 1));
        const int shown = std::min(m_nRowsPerPage, count - first);
        const std::string unit = UnitText();
        // Names end at m and values start at m + 4. For a data area from 0 to 200, names span 2 to
        // 98 and values 102 to 198.
        const int L = m_rcData.left + 2, R = m_rcData.right - 2, m = L + (R - L) / 2 - 2;
        for (int i = 0; i < shown; ++i) {
            const SIndexOfferRow& row = m_rows[size_t(first + i)];
            const int top = m_rcData.top + i * m_nRowHeight, bottom = top + m_nRowHeight;
            // The selection is filled before the texts, which it would otherwise cover.
            if (first + i == m_nSelectedRow)
                dc->FillSolidRect(CRect(m_rcData.left, top, m_rcData.right, bottom), ChartColor(19));
            dc->SetTextColor(ChartColor(1));
            dc->DrawText(row.security ? row.security->GetName() : std::string(), CRect(L, top, m, bottom), kLeft);
            dc->SetTextColor(ChartColor(row.contribution > 0 ? 9 : row.contribution < 0 ? 11 : 10));
            dc->DrawText(Format("%+.3f%s", double(row.contribution), unit.c_str()), CRect(m + 4, top, R, bottom), kRight);
        }
    }
    dc->SetBkMode(oldMode);
    dc->SetTextColor(oldText);
    dc->SelectObject(oldPen);
    dc->SelectObject(oldFont);
}

void CIndexOfferChartRegion::ToggleOrder()
{
    m_bAscending = !m_bAscending;
    m_scrollBar.SetScrollPos(0, TRUE);
    m_nFirstRow = 0;
    // The rows are ranked again rather than reversed in place, so the click also brings the
    // contributions up to date.
    Refresh();
    NotifyOwner();
}

void CIndexOfferChartRegion::EditSettings()
{
    CIndexOfferSetDlg dialog;
    if (dialog.DoModal() != IDOK)
        return;
    // The settings chosen again: the fallback starts over and the members are rebuilt.
    ResetIndexOfferFallback();
    m_index.Reset();
    // With no index security remembered, Refresh() cannot take the recompute branch and builds the
    // members under the new weighting, even for the same index.
    m_index.m_pIndexSecurity = nullptr;
    Refresh();
    NotifyOwner();
}

void CIndexOfferChartRegion::OnLButtonDown(UINT flags, int x, int y)
{
    if (InsideWithEdges(m_rcOrder, x, y)) {
        ToggleOrder();
        return;
    }
    if (InsideWithEdges(m_rcSettings, x, y)) {
        EditSettings();
        return;
    }
    // Unlike the two boxes above, this click is also passed on to the base class.
    if (InsideWithEdges(m_rcDetail, x, y))
        ShowIndexOfferWindow();
    CSheetRegionBaseWnd::OnLButtonDown(flags, x, y);
}

void CIndexOfferChartRegion::OnLButtonDblClk(UINT, int, int)
{
    // The selected row can be negative or lie past the end of a rebuilt list, and a row may have
    // no security.
    if (m_nSelectedRow < 0 || size_t(m_nSelectedRow) >= m_rows.size() || !m_rows[size_t(m_nSelectedRow)].security)
        return;
    if (CMainFrame* frame = GetMainFrame())
        frame->ShowSecurityInChart(m_rows[size_t(m_nSelectedRow)].security, 0, -1, std::string(), 0);
}

void CIndexOfferChartRegion::OnMouseMove(UINT flags, int x, int y)
{
    if (InsideWithEdges(m_rcTitle, x, y))
        ShowTip(x, y, "指数成分股及其对指数的贡献");
    else if (InsideWithEdges(m_rcOrder, x, y))
        ShowTip(x, y, "排序");
    else if (InsideWithEdges(m_rcSettings, x, y))
        ShowTip(x, y, "设置");
    else if (InsideWithEdges(m_rcDetail, x, y))
        ShowTip(x, y, "明细");
    else
        CSheetRegionBaseWnd::OnMouseMove(flags, x, y);
}
