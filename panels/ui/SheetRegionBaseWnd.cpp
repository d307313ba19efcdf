/*
 * Gives a sheet region its place, row height, scroll bar, row selection and security. RecalcLayout
 * cuts the container's region area into caption, data and scroll bar, and a click on a row goes
 * back to the container through NotifyOwner. The scroll bar holds the position; m_nFirstRow is
 * read from it again on layout and on a click. OnCreate must make the bar before the first layout,
 * which sets the bar's rectangle and page size.
 */
#include "panels/ui/SheetRegionBaseWnd.h"

#include "chartcore/ui/ChartPaintContext.h"
#include "foundation/util/HitTest.h"
#include "chartcore/ui/ChartPaintTables.h"
#include "chartwindows/ui/ChartLogicView.h"
#include "chartwindows/ui/MainChartWnd.h"
#include "foundation/util/ui/RectHit.h"
#include "panels/ui/SheetRegionContainer.h"
#include "platform/gui/TextMetrics.h"
#include "shell/layout/SavePropObj.h"

#include <algorithm>

QV_IMPLEMENT_DYNAMIC(CSheetRegionBaseWnd, CBaseChartRegion)

int SheetRowHeight()
{
    const CFont* font = ChartFont(CHART_FONT_CHART);
    if (!font)
        return CSheetRegionBaseWnd::kBaseRowHeight;
    const int height = TextMetricsProvider().TextExtent(font->LogFont(), "证").cy;
    // The rows grow with the chart font but do not shrink below the base height; a text 30 high
    // asks for a row of 33.
    return std::max(CSheetRegionBaseWnd::kBaseRowHeight, height + 3);
}

CSheetRegionBaseWnd::CSheetRegionBaseWnd(CSheetRegionContainer* container) : m_pContainer(container)
{
    // The container shows one region at a time and owns them all: the
    // window neither files a sheet region nor gives it a cell of its own.
    m_bVisible = 0;
    m_bFlag1 = 0;
    m_bOwnedByWindow = 0;
}

CSheetRegionBaseWnd::~CSheetRegionBaseWnd()
{
    // A gone view detached this region only: its scroll bar must not tell the view either.
    if (!m_pOwner)
        m_scrollBar.DetachOwner();
}

int CSheetRegionBaseWnd::OnCreate(IRegionOwner* owner, uint16_t mode)
{
    if (m_bHasScrollBar) {
        m_scrollBar.m_bTopLine = FALSE;
        const CRect empty;
        if (!m_scrollBar.Create(CQVScrollCtrl::kVertical, &empty, owner, mode))
            return -1;
    }
    if (m_pContainer)
        m_pMainChart = m_pContainer->GetMainChart();
    // A region that follows the main chart cannot be created without one; a region that does not
    // may go on with null.
    if (!m_pMainChart && m_bFollowsMainChart)
        return -1;
    OnOptionsChanged();
    return 0;
}

void CSheetRegionBaseWnd::OnOptionsChanged()
{
    m_nRowHeight = GetOwner() ? SheetRowHeight() : kBaseRowHeight;
    RecalcLayout();
}

void CSheetRegionBaseWnd::RecalcLayout()
{
    m_rcRegion = m_pContainer ? m_pContainer->RegionArea() : CRect();
    m_rcCaption = m_rcData = m_rcRegion;
    m_rcCaption.bottom = m_rcCaption.top + m_nRowHeight;
    // A full-panel region keeps its data area over the caption's row as well. The data top is
    // taken before the caption is deflated, so the rows start a full row height down.
    if (!m_bFullPanel)
        m_rcData.top = m_rcCaption.bottom;
    m_rcCaption.DeflateRect(1, 1);
    if (!m_bHasScrollBar)
        return;
    m_rcScrollBar = CRect(m_rcData.right - kScrollBarWidth, m_rcData.top, m_rcData.right, m_rcData.bottom);
    m_scrollBar.SetRect(&m_rcScrollBar);
    m_scrollBar.Layout();
    m_rcData.right = m_rcScrollBar.left;
    // Cut after the scroll bar has its rectangle, so the bar keeps the full height.
    if (m_bBottomMargin)
        m_rcData.bottom -= kBottomMargin;
    if (!m_bListMode)
        return;
    // With data 279 high and rows of 21, 13 rows fit; the part of a row left over is not counted.
    m_nRowsPerPage = m_nRowHeight > 0 ? std::max(0, m_rcData.Height() / m_nRowHeight) : 0;
    m_scrollBar.SetPageSize(m_nRowsPerPage, FALSE);
    m_nFirstRow = m_scrollBar.GetScrollPos();
    // The order matters for an empty list: this test gives -1 and the next one brings it back to
    // 0.
    if (m_nFirstRow >= m_nRowCount)
        m_nFirstRow = m_nRowCount - 1;
    if (m_nFirstRow < 0)
        m_nFirstRow = 0;
    m_scrollBar.SetScrollPos(m_nFirstRow, TRUE);
}

CSecurities* CSheetRegionBaseWnd::GetSecurity()
{
    // The region's own security comes first; when it has none and follows the chart, the view's
    // current security goes before the chart's.
    if (CSecurities* security = CBaseChartRegion::GetSecurity())
        return security;
    if (!m_pMainChart || !m_bFollowsMainChart)
        return nullptr;
    if (auto* view = dynamic_cast<CChartLogicView*>(m_pMainChart->GetOwner()))
        return view->GetCurrentSecurity();
    return m_pMainChart->GetSecurity();
}

void CSheetRegionBaseWnd::ShowTip(int x, int y, const std::string& text)
{
    if (!m_pMainChart || text.empty())
        return;
    m_pMainChart->RequestTip(x, y, std::string(), text);
}

BOOL CSheetRegionBaseWnd::LoadProps(CSavePropObj* record)
{
    if (!record)
        return FALSE;
    record->m_pRegion = this;
    if (record->m_dwStyle <= static_cast<uint32_t>(kMaxSettingIndex))
        m_nSettingIndex = static_cast<int>(record->m_dwStyle);
    return TRUE;
}

BOOL CSheetRegionBaseWnd::SaveProps(CSavePropObj* record)
{
    if (!record)
        return FALSE;
    record->m_dwStyle = static_cast<uint32_t>(m_nSettingIndex);
    return TRUE;
}

void CSheetRegionBaseWnd::NotifyOwner()
{
    // The shown region is activated again with redraw on, so the container takes up the change; a
    // region that is not shown leaves the container's choice alone.
    if (m_pContainer && m_pContainer->ShownRegion() == this)
        m_pContainer->SetActiveRegion(m_nContainerIndex, TRUE);
}

void CSheetRegionBaseWnd::OnLButtonDown(UINT flags, int x, int y)
{
    if (!m_bHasScrollBar)
        return;
    if (InsideWithEdges(m_rcScrollBar, x, y)) {
        m_scrollBar.OnLButtonDown(flags, x, y);
        Invalidate();
        return;
    }
    if (m_nRowCount < 1)
        return;
    // Read from the bar again, so that the row hit matches the scroll position: with a first row
    // of 40, a click on the third box selects row 42.
    m_nFirstRow = m_scrollBar.GetScrollPos();
    const int visible = std::min(m_nRowsPerPage, m_nRowCount - m_nFirstRow);
    for (int i = 0; i < visible; ++i) {
        const CRect row(m_rcData.left + 2, m_rcData.top + i * m_nRowHeight, m_rcData.right - 2,
                        m_rcData.top + (i + 1) * m_nRowHeight);
        if (InsideWithEdges(row, x, y)) {
            m_nSelectedRow = m_nFirstRow + i;
            NotifyOwner();
            return;
        }
    }
}

void CSheetRegionBaseWnd::OnLButtonUp(UINT flags, int x, int y)
{
    if (m_bHasScrollBar && InsideWithEdges(m_rcScrollBar, x, y))
        m_scrollBar.OnLButtonUp(flags, x, y);
}

void CSheetRegionBaseWnd::OnMouseMove(UINT flags, int x, int y)
{
    if (m_bHasScrollBar && InsideWithEdges(m_rcScrollBar, x, y)) {
        m_scrollBar.OnMouseMove(flags, x, y);
        Invalidate();
    }
}

bool CSheetRegionBaseWnd::IsInCaption(int x, int y) const
{
    return InsideWithEdges(m_rcCaption, x, y);
}

void CSheetRegionBaseWnd::DrawScrollBar(CDC* dc)
{
    if (m_bHasScrollBar && !m_rcScrollBar.IsRectEmpty())
        m_scrollBar.Draw(dc);
}
