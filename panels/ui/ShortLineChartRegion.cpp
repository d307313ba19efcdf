/*
 * Lists the events of a shared radar as scrolling rows and answers clicks on them. SetPanelRadar
 * stores one borrowed pointer, which a region copies in Refresh before it counts the rows and lets
 * RecalcLayout move to the last page. Draw and the double click then fetch items by index,
 * checking the radar's live count again because the list can shrink between refreshes. A newly set
 * radar reaches a region at its next Refresh.
 */
#include "panels/ui/ShortLineChartRegion.h"

#include "foundation/util/HitTest.h"
#include "acquisition/RadarDataProcess.h"
#include "chartcore/ui/ChartPaintTables.h"
#include "foundation/util/ui/RectHit.h"
#include "panels/ui/PanelTextFormats.h"
#include "panels/ui/RadarSetupDlg.h"
#include "platform/core/ChinaTime.h"
#include "platform/gui/Dc.h"
#include "platform/text/Format.h"
#include "resources/StringTable.h"
#include "securities/Securities.h"
#include "shell/mainframe/MainFrame.h"

#include <algorithm>

namespace {

CRadarDataProcess* g_radar = nullptr;

// The event's kind is added to this id to find its caption: kind 0 loads string 62359, kind 3
// loads 62362.
constexpr UINT kStringFirstEventCaption = 62359;

} // namespace

CRadarDataProcess* PanelRadar() { return g_radar; }
void SetPanelRadar(CRadarDataProcess* radar) { g_radar = radar; }

CShortLineChartRegion::CShortLineChartRegion(CSheetRegionContainer* container) : CSheetRegionBaseWnd(container)
{
    m_wSheetKind = 12;
    m_strTitle = "短线精灵";
    m_strShortTitle = "短线";
    m_strIconLetter = "短";
    m_bHasScrollBar = true;
}

void CShortLineChartRegion::Refresh()
{
    m_pRadar = PanelRadar();
    // Without a radar the count is 0, and the region lays out and paints as an empty list.
    m_nRowCount = m_pRadar ? m_pRadar->GetCount() : 0;
    m_scrollBar.SetRange(m_nRowCount, FALSE);
    RecalcLayout();
}

void CShortLineChartRegion::RecalcLayout()
{
    CSheetRegionBaseWnd::RecalcLayout();
    const int h = m_nRowHeight;
    m_boxes.Layout(m_rcCaption, h);
    // Counts whole rows: a data height of 205 with rows of 20 gives 10. The test on h prevents a
    // division by zero.
    m_nRowsPerPage = h > 0 ? std::max(0, m_rcData.Height() / h) : 0;
    m_scrollBar.SetPageSize(m_nRowsPerPage, FALSE);
    // Every refresh shows the newest events.
    m_nFirstRow = std::max(0, m_nRowCount - m_nRowsPerPage);
    // With 37 events and 10 rows a page the first row is 27. A layout that comes without a
    // refresh, such as a resize, also returns the view to the end.
    m_scrollBar.SetScrollPos(m_nFirstRow, TRUE);
}

void CShortLineChartRegion::Draw(CDC* dc)
{
    DrawScrollBar(dc);
    CFont* oldFont = dc->SelectObject(ChartFont(2));
    CPen* oldPen = dc->SelectObject(ChartPen(2));
    const COLORREF oldText = dc->SetTextColor(ChartColor(1));
    const int oldMode = dc->SetBkMode(TRANSPARENT);
    m_boxes.Draw(dc, m_rcCaption, m_strTitle, "统");
    // The radar's list as it is now (a new day may have emptied it).
    const int count = m_pRadar ? std::min(m_nRowCount, m_pRadar->GetCount()) : 0;
    if (count > 0) {
        // The scroll position may be left over from a longer list, so it is clamped: 12 events and
        // 10 rows allow first rows 0 to 2.
        const int first = std::clamp(m_scrollBar.GetScrollPos(), 0, std::max(0, count - m_nRowsPerPage));
        const int shown = std::min(m_nRowsPerPage, count - first);
        for (int i = first; i < first + shown; ++i) {
            const CRadarItem* item = m_pRadar->GetItem(i);
            if (!item || !item->m_pSecurity)
                break;
            const int top = m_rcData.top + (i - first) * m_nRowHeight;
            const auto [L, R, m] = SSheetRowSplit(m_rcData);
            // The selection is an index into the whole list, not a screen row. Its fill goes down
            // before the text, which is drawn transparently over it.
            if (i == m_nSelectedRow)
                dc->FillSolidRect(CRect(m_rcData.left, top, m_rcData.right, top + m_nRowHeight), ChartColor(19));
            dc->SetTextColor(ChartColor(item->GetColorEntry()));
            const ChinaDateTime t = ToChinaTime(item->m_tTime);
            const int bottom = top + m_nRowHeight;
            dc->DrawText(item->GetKindText() + Format("%02d:%02d", t.hour, t.minute), CRect(L, top, m, bottom), kLeft);
            // The name starts halfway across the left column, leaving the first half to the kind
            // and time.
            dc->DrawText(item->m_pSecurity->GetName(), CRect(L + (m - L) / 2, top, m, bottom), kLeft);
            dc->DrawText(LoadResString(kStringFirstEventCaption + item->m_wKind), CRect(m + 4, top, R, bottom), kLeft);
            dc->DrawText(item->FormatText(1), CRect(m + 4, top, R, bottom), kRight);
        }
    }
    dc->SetBkMode(oldMode);
    dc->SetTextColor(oldText);
    dc->SelectObject(oldPen);
    dc->SelectObject(oldFont);
}

void CShortLineChartRegion::OnLButtonDblClk(UINT, int, int)
{
    // The click position is not used, just the selected row, which is tested against the live
    // count.
    if (!m_pRadar || m_nSelectedRow < 0 || m_nSelectedRow >= m_pRadar->GetCount())
        return;
    const CRadarItem* item = m_pRadar->GetItem(m_nSelectedRow);
    if (CMainFrame* frame = GetMainFrame(); frame && item && item->m_pSecurity)
        frame->ShowSecurityInChart(item->m_pSecurity, 0, -1, std::string(), 0);
}

void CShortLineChartRegion::OnLButtonDown(UINT flags, int x, int y)
{
    if (InsideWithEdges(m_boxes.settings, x, y)) {
        CRadarSetupDlg dialog;
        dialog.DoModal();
        // The dialog is modal, so this runs after it closes.
        Refresh();
        Invalidate();
        return;
    }
    if (InsideWithEdges(m_boxes.statistics, x, y))
        return;
    CSheetRegionBaseWnd::OnLButtonDown(flags, x, y);
}

void CShortLineChartRegion::OnMouseMove(UINT flags, int x, int y)
{
    if (InsideWithEdges(m_boxes.title, x, y))
        ShowTip(x, y, "短线精灵提示信息");
    else if (InsideWithEdges(m_boxes.settings, x, y))
        ShowTip(x, y, "设置");
    else if (InsideWithEdges(m_boxes.statistics, x, y))
        ShowTip(x, y, "统计");
    else
        CSheetRegionBaseWnd::OnMouseMove(flags, x, y);
}
