/*
 * Shows the alert results as rows in a chart region: time, security name, condition name and
 * price. Refresh takes the row count from the alert system and sets the scroll bar, RecalcLayout
 * places the caption boxes, and Draw paints the rows in view. The click and move handlers deal
 * with the caption boxes first and leave the rest to the base class. The results are reached
 * through one module-wide pointer, which may be null.
 */
#include "alerts/ui/AlertResultChartRegion.h"

#include "alerts/AlertSys.h"
#include "chartcore/ui/ChartPaintTables.h"
#include "foundation/util/HitTest.h"
#include "platform/core/ChinaTime.h"
#include "platform/gui/Dc.h"
#include "platform/text/Format.h"
#include "securities/Securities.h"
#include "shell/mainframe/MainFrame.h"

#include <algorithm>

namespace {

// Not owned here. It must be set back to null before the alert system is destroyed, since the code
// that uses it checks only for null.
CAlertSys* g_alerts = nullptr;

constexpr int kHighlight = 19;
constexpr UINT kLeft = DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX;
constexpr UINT kRight = DT_RIGHT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX;
// How wide a row must be for the month and day.
const char* const kSampleRow = "05/06 21:28  中国联通  价格预警          5.53";

bool Inside(const CRect& r, int x, int y)
{
    return PtInRectCoords(x, y, r.left, r.top, r.right, r.bottom) != 0;
}

int ShownPriceDecimals(const CSecurities* security)
{
    // The decimals come from the market definitions on disk: keep them sane.
    const SSecKindInfo* info = security ? security->GetKindInfo() : nullptr;
    // Without a kind the price gets 2 decimals; a stored value of 20 would be cut to 8.
    return info ? std::min<int>(info->decimals, 8) : 2;
}

} // namespace

CAlertSys* RegionAlertSys() { return g_alerts; }
void SetRegionAlertSys(CAlertSys* alerts) { g_alerts = alerts; }

CAlertResultChartRegion::CAlertResultChartRegion(CSheetRegionContainer* container) : CSheetRegionBaseWnd(container)
{
    m_wSheetKind = kKind;
    m_strTitle = "预警结果";
    m_strShortTitle = "预警";
    m_strIconLetter = "警";
    m_bHasScrollBar = true;
    // It lists every security's alerts, whatever the chart shows.
    m_bFollowsMainChart = false;
}

std::string CAlertResultChartRegion::TimeText(uint32_t time, int rowWidth, int sampleWidth)
{
    const ChinaDateTime t = ToChinaTime(time);
    // With a sample width of 300, a row 301 wide gives "05/06 21:28" and one 300 wide gives
    // "21:28".
    return rowWidth > sampleWidth ? Format("%02d/%02d %02d:%02d", t.month, t.day, t.hour, t.minute)
                                  : Format("%02d:%02d", t.hour, t.minute);
}

void CAlertResultChartRegion::Refresh()
{
    // Without an alert system the old row count stays, but Draw then lists nothing.
    if (CAlertSys* alerts = RegionAlertSys()) {
        m_nRowCount = alerts->Results().GetCount();
        m_scrollBar.SetRange(m_nRowCount, FALSE);
    }
    RecalcLayout();
}

void CAlertResultChartRegion::RecalcLayout()
{
    CSheetRegionBaseWnd::RecalcLayout();
    m_boxes.Layout(m_rcCaption, m_nRowHeight);
}

void CAlertResultChartRegion::Draw(CDC* dc)
{
    DrawScrollBar(dc);
    CFont* oldFont = dc->SelectObject(ChartFont(2));
    CPen* oldPen = dc->SelectObject(ChartPen(2));
    const COLORREF oldText = dc->SetTextColor(ChartColor(1));
    const int oldMode = dc->SetBkMode(TRANSPARENT);
    m_boxes.Draw(dc, m_rcCaption, m_strTitle, m_bDisplayTable ? "表" : "统");
    CAlertSys* alerts = RegionAlertSys();
    // Results may have gone since the last Refresh, so the smaller count bounds every index passed
    // to GetResult.
    const int count = alerts ? std::min(m_nRowCount, alerts->Results().GetCount()) : 0;
    if (count > 0) {
        // With 10 results and a scroll position of 12, first becomes 9 and at most one row is
        // drawn. The clamp needs a count above 0, which the test before it ensures.
        const int first = std::clamp(m_scrollBar.GetScrollPos(), 0, count - 1);
        const int shown = std::min(m_nRowsPerPage, count - first);
        const int sampleWidth = dc->GetTextExtent(kSampleRow).cx;
        const auto [L, R, m] = SSheetRowSplit(m_rcData);
        for (int i = 0; i < shown; ++i) {
            const CAlertResultItem* result = alerts->Results().GetResult(first + i);
            const int top = m_rcData.top + i * m_nRowHeight, bottom = top + m_nRowHeight;
            // The selection is an index into the whole list, not into the visible rows, so the
            // highlight scrolls with its row.
            if (first + i == m_nSelectedRow)
                dc->FillSolidRect(CRect(L, top, R, bottom), ChartColor(kHighlight));
            dc->SetTextColor(ChartColor(1));
            dc->DrawText(TimeText(result->m_tTime, R - L, sampleWidth), CRect(L, top, m, bottom), kLeft);
            // A security no market knows this run shows its stored code.
            const std::string name = result->m_pSecurity ? result->m_pSecurity->GetName() : result->FullCode();
            // The name starts halfway across the left part: with L at 0 and m at 120, at 60.
            dc->DrawText(name, CRect(L + (m - L) / 2, top, m, bottom), kLeft);
            dc->DrawText(result->m_strConditionName, CRect(m + 4, top, R, bottom), kLeft);
            dc->DrawText(Format("%.*f", ShownPriceDecimals(result->m_pSecurity), static_cast<double>(result->m_fPrice)),
                         CRect(m + 4, top, R, bottom), kRight);
        }
    }
    dc->SetBkMode(oldMode);
    dc->SetTextColor(oldText);
    dc->SelectObject(oldPen);
    dc->SelectObject(oldFont);
}

void CAlertResultChartRegion::OnLButtonDown(UINT flags, int x, int y)
{
    // A click on this box or the settings box ends here and does not reach the base class.
    if (Inside(m_boxes.statistics, x, y)) {
        m_bDisplayTable = !m_bDisplayTable;
        Refresh();
        NotifyOwner();
        return;
    }
    if (Inside(m_boxes.settings, x, y)) {
        if (CMainFrame* frame = GetMainFrame())
            frame->SendMessage(WM_COMMAND, kAlertSystemCommand, 0);
        return;
    }
    CSheetRegionBaseWnd::OnLButtonDown(flags, x, y);
}

void CAlertResultChartRegion::OnLButtonDblClk(UINT, int, int)
{
    CAlertSys* alerts = RegionAlertSys();
    // The selected row may be negative, or lie past the end of a list that has shrunk since it was
    // chosen.
    if (!alerts || m_nSelectedRow < 0 || m_nSelectedRow >= alerts->Results().GetCount())
        return;
    const CAlertResultItem* result = alerts->Results().GetResult(m_nSelectedRow);
    if (CMainFrame* frame = GetMainFrame(); frame && result->m_pSecurity)
        frame->ShowSecurityInChart(result->m_pSecurity, 0, -1, std::string(), 0);
}

void CAlertResultChartRegion::OnMouseMove(UINT flags, int x, int y)
{
    if (Inside(m_boxes.title, x, y))
        ShowTip(x, y, "系统预警产生的结果");
    else if (Inside(m_boxes.settings, x, y))
        ShowTip(x, y, "设置");
    else if (Inside(m_boxes.statistics, x, y))
        ShowTip(x, y, "统计");
    else
        CSheetRegionBaseWnd::OnMouseMove(flags, x, y);
}
