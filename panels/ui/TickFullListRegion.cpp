/*
 * Shows the day's ticks of a security as a compact list or, in mode 1, as a full list in column
 * groups. Refresh reads the ticks and ends in RecalcLayout, which places the caption boxes, sizes
 * the scroll bar and picks the rows in view; Draw then formats just those rows. The derived class
 * hands over to the base class in mode 0, so both share the tick pointer, reference price, scroll
 * bar and row counts. A layout moves to the newest ticks unless m_bInWheelScroll is set.
 */
#include "panels/ui/TickFullListRegion.h"

#include "chartcore/ui/ChartPaintContext.h"
#include "foundation/util/HitTest.h"
#include "chartcore/ui/BaseLogicView.h"
#include "chartcore/ui/ChartPaintTables.h"
#include "chartcore/ui/QVTabRegion.h"
#include "chartwindows/ui/MainChartWnd.h"
#include "controls/ui/TextInputDlg.h"
#include "foundation/util/ui/DrawUtil.h"
#include "foundation/util/ui/RectHit.h"
#include "panels/ui/PanelTextFormats.h"
#include "panels/ui/SheetRegionContainer.h"
#include "platform/gui/Dc.h"
#include "platform/text/Format.h"
#include "securities/RealtimeUpdate.h"
#include "securities/Securities.h"
#include "securities/TickData.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr COLORREF kActiveBox = RGB(0, 224, 224);

// A dotted line of one pixel every five.
void DottedLine(CDC* dc, int left, int right, int y, COLORREF colour)
{
    // The right end is exclusive: from 0 to 12 the pixels fall at 0, 5 and 10.
    for (int x = left; x < right; x += 5)
        dc->SetPixel(x, y, colour);
}

// Selects the lists' default pen, font, text colour and transparent background, and puts the
// previous ones back when the scope ends, so the early returns in Draw restore the device context
// too.
struct SSavedDc {
    explicit SSavedDc(CDC* dc)
        : dc(dc), pen(dc->SelectObject(ChartPen(2))), font(dc->SelectObject(ChartFont(2))),
          text(dc->SetTextColor(ChartColor(1))), mode(dc->SetBkMode(TRANSPARENT))
    {
    }
    ~SSavedDc()
    {
        dc->SetBkMode(mode);
        dc->SetTextColor(text);
        dc->SelectObject(font);
        dc->SelectObject(pen);
    }
    CDC* dc;
    CPen* pen;
    CFont* font;
    COLORREF text;
    int mode;
};

// Two decimals when the security has no kind information.
int DecimalsOf(const CSecurities& security)
{
    return security.GetKindInfo() ? security.GetKindInfo()->decimals : 2;
}

} // namespace

// ---------------------------------------------------------------- compact list

CTickDealChartRegion::CTickDealChartRegion(CSheetRegionContainer* container, int mode) : CSheetRegionBaseWnd(container)
{
    // Set before SetMode, which runs here without notify: a virtual call from this constructor
    // would reach this class's Refresh and not an override.
    m_bHasScrollBar = true;
    m_bListMode = false;
    SetMode(mode, false);
}

void CTickDealChartRegion::SetMode(int mode, bool notify)
{
    // Any value other than 1 becomes the compact list, so m_nMode holds just 0 or 1.
    m_nMode = mode == 1 ? 1 : 0;
    m_wSheetKind = m_nMode == 1 ? 31 : 7;
    m_strTitle = m_nMode == 1 ? "完整分笔" : "分时成交";
    m_strShortTitle = "分笔";
    m_strIconLetter = "细";
    // The full list fills the panel while its container fills the view.
    m_bFullPanel = m_nMode == 1 && m_pContainer && m_pContainer->m_bMaximized;
    if (notify) {
        Refresh();
        NotifyOwner();
    }
}

// Null when the owner is not a logic view or when that view has nothing maximised.
CBaseChartRegion* CTickDealChartRegion::MaximizedRegionOfView() const
{
    auto* view = dynamic_cast<CBaseLogicView*>(GetOwner());
    return view ? view->GetMaximizedRegion() : nullptr;
}

void CTickDealChartRegion::ToggleFullList()
{
    auto* view = dynamic_cast<CBaseLogicView*>(GetOwner());
    if (!view || !m_pContainer)
        return;
    // The view must act first: the new mode is read from the container's m_bMaximized, which has
    // to show the outcome of this call and not merely what was asked for.
    view->MaximizeRegion(view->GetMaximizedRegion() == m_pContainer ? nullptr : m_pContainer);
    SetMode(m_pContainer->m_bMaximized ? 1 : 0, true);
}

// Without a security the previous rows and layout stay as they are.
void CTickDealChartRegion::Refresh()
{
    CSecurities* security = GetSecurity();
    if (!security)
        return;
    // A pointer to the security's own list, not a copy, so the list can change between this
    // refresh and the next Draw.
    m_pTicks = &GetTickList(*security);
    // Read again at every refresh: a new day empties the list.
    m_nRowCount = static_cast<int>(m_pTicks->size());
    m_scrollBar.SetRange(m_nRowCount, FALSE);
    // Starts at 0, the value for which the full list shows a dash instead of a percent change.
    float reference = 0;
    security->GetRealField(12, reference);
    m_fReference = reference;
    m_strPriceFormat = PriceFormatOf(DecimalsOf(*security));
    RecalcLayout();
}

void CTickDealChartRegion::RecalcLayout()
{
    CSheetRegionBaseWnd::RecalcLayout();
    const int r = m_nRowHeight;
    const CRect& c = m_rcCaption;
    // The boxes are as wide as a row is high, counted from the right. With a caption from 0 to 200
    // and rows of 18, the lock takes 182 to 200, the switch 164 to 182 and the title 0 to 164.
    m_rcLock = CRect(c.right - r, c.top, c.right, c.bottom);
    m_rcSwitch = CRect(c.right - 2 * r, c.top, c.right - r, c.bottom);
    m_rcCaptionText = CRect(c.left, c.top, c.right - 2 * r, c.bottom);
    // The row height can be 0, which must not be divided by; the page then holds no rows.
    m_nRowsPerPage = r > 0 ? std::max(0, m_rcData.Height() / r) : 0;
    m_scrollBar.SetPageSize(m_nRowsPerPage, FALSE);
    // A refresh follows the newest ticks, but one made by the wheel keeps the row that the wheel
    // has just chosen.
    if (!m_bInWheelScroll)
        m_nFirstRow = NewestFirstRow(m_nRowCount, m_nRowsPerPage);
    m_nFirstRow = std::max(m_nFirstRow, 0);
    m_scrollBar.SetScrollPos(m_nFirstRow, TRUE);
}

void CTickDealChartRegion::Draw(CDC* dc)
{
    DrawScrollBar(dc);
    SSavedDc saved(dc);
    dc->FillSolidRect(m_rcCaption, ChartColor(CHART_CLR_TAB_BACK));
    dc->DrawText(m_strTitle, m_rcCaptionText, kCentre);
    for (int x : {m_rcCaptionText.right, m_rcSwitch.right}) {
        dc->MoveTo(x, m_rcCaption.top);
        dc->LineTo(x, m_rcCaption.bottom);
    }
    dc->DrawText("细", m_rcSwitch, kCentre);
    if (m_bWheelLocked)
        dc->SetTextColor(ChartColor(22));
    dc->DrawText("锁", m_rcLock, kCentre);
    dc->SetTextColor(ChartColor(1));
    if (!m_pTicks || m_pTicks->empty())
        return;
    // The list as it is now: a new day may have emptied it since the refresh.
    const int count = std::min(m_nRowCount, static_cast<int>(m_pTicks->size()));
    // Held so that the last page stays full. With 100 ticks, 30 rows and a scroll position of 80,
    // first is 70 and 30 rows show; with 10 ticks the limit is -20, first becomes 0 and 10 rows
    // show.
    const int first = std::max(0, std::min(m_scrollBar.GetScrollPos(), count - m_nRowsPerPage));
    const int shown = std::min(m_nRowsPerPage, count - first);
    const std::vector<STickRow> rows = TickRows(*m_pTicks, first, shown, m_fReference, m_strPriceFormat);
    // The left part, with time and price, gets 20 pixels more than half: a width of 200 splits at
    // 120.
    const int split = m_rcData.left + (m_rcData.right - m_rcData.left) / 2 + 20;
    CFont small;
    const LOGFONT lf = CQVTabRegion::CaptionFont();
    small.CreateFontIndirect(&lf);
    for (size_t r = 0; r < rows.size(); ++r) {
        const STickRow& row = rows[r];
        const int top = m_rcData.top + static_cast<int>(r) * m_nRowHeight;
        const CRect left(m_rcData.left, top, split, top + m_nRowHeight);
        const CRect right(split, top, m_rcData.right, top + m_nRowHeight);
        // The selected row is an index into the whole list, so the row on screen is shifted by
        // first before comparing.
        if (first + static_cast<int>(r) == m_nSelectedRow)
            dc->FillSolidRect(CRect(m_rcData.left, top, m_rcData.right, top + m_nRowHeight), ChartColor(19));
        dc->SetTextColor(ChartColor(1));
        // The first tick of a minute has its time in the chart font, the others in the small one,
        // so that the minutes stand out.
        dc->SelectObject(row.minuteStart ? ChartFont(CHART_FONT_CHART) : &small);
        // The top row gets no line, as it would run into the caption above.
        if (row.minuteStart && r != 0)
            DottedLine(dc, m_rcData.left, m_rcData.right, top - 1, ChartColor(2));
        dc->DrawText(row.timeText, left, kLeft);
        dc->SelectObject(ChartFont(CHART_FONT_CHART));
        dc->SetTextColor(ChartColor(row.priceColor));
        dc->DrawText(row.priceText, left, kRight);
        dc->SetTextColor(ChartColor(row.arrowColor));
        dc->DrawText(row.arrow, right, kLeft);
        dc->DrawText(row.volumeText, right, kRight);
    }
    // The local font is destroyed before saved puts the old font back, so it must not be the
    // selected one at that point.
    dc->SelectObject(ChartFont(2));
}

// Double clicks count inside the rows only, and just for a region that has a main chart.
void CTickDealChartRegion::OnLButtonDblClk(UINT, int x, int y)
{
    if (InsideWithEdges(m_rcData, x, y) && m_pMainChart)
        ToggleFullList();
}

void CTickDealChartRegion::OnLButtonDown(UINT flags, int x, int y)
{
    if (InsideWithEdges(m_rcLock, x, y)) {
        // The lock changes neither rows nor layout, so the owner is told without a refresh.
        m_bWheelLocked = !m_bWheelLocked;
        NotifyOwner();
    } else if (InsideWithEdges(m_rcSwitch, x, y)) {
        ToggleFullList();
    } else {
        CSheetRegionBaseWnd::OnLButtonDown(flags, x, y);
    }
}

void CTickDealChartRegion::OnMouseMove(UINT flags, int x, int y)
{
    if (InsideWithEdges(m_rcLock, x, y))
        ShowTip(x, y, "锁定鼠标滚轮");
    else if (InsideWithEdges(m_rcSwitch, x, y))
        ShowTip(x, y, "完整分笔列表");
    else if (InsideWithEdges(m_rcCaptionText, x, y))
        ShowTip(x, y, "最新分笔成交列表");
    else
        CSheetRegionBaseWnd::OnMouseMove(flags, x, y);
}

// Returns FALSE while unlocked, leaving the wheel unused here.
BOOL CTickDealChartRegion::OnMouseWheel(UINT, short delta, int, int)
{
    if (!m_bWheelLocked)
        return FALSE;
    m_scrollBar.SetScrollPos(WheelScrollPosition(m_scrollBar.GetScrollPos(), delta,
                                                 NewestFirstRow(m_nRowCount, m_nRowsPerPage)),
                             TRUE);
    // Read back from the scroll bar, so that the first row is the position the bar really took.
    m_nFirstRow = m_scrollBar.GetScrollPos();
    // Must be set around Refresh: its RecalcLayout would otherwise jump back to the newest ticks
    // and undo the scroll.
    m_bInWheelScroll = true;
    Refresh();
    Invalidate();
    m_bInWheelScroll = false;
    return TRUE;
}

// ---------------------------------------------------------------- full list

CTickFullListRegion::CTickFullListRegion(CSheetRegionContainer* container, int mode)
    : CTickDealChartRegion(container, mode)
{
}

// The changed option no longer matches m_bListedMulti, so Refresh lists all ticks again and builds
// or drops the averages.
void CTickFullListRegion::SetMultiColumn(bool on)
{
    m_bMultiColumn = on;
    Refresh();
    NotifyOwner();
}

void CTickFullListRegion::SetFilter(float threshold)
{
    // Switching off keeps the last threshold, which AskFilter then offers as its starting value.
    m_bFilter = threshold > 0;
    if (m_bFilter)
        m_fThreshold = threshold;
    Refresh();
    NotifyOwner();
}

// Builds m_listed, m_ownVolumes and, with six columns, m_averages in step, so that one index
// serves them all. It either continues the previous listing or starts again from the first tick.
void CTickFullListRegion::Refresh()
{
    if (m_nMode == 0) {
        CTickDealChartRegion::Refresh();
        return;
    }
    CSecurities* security = GetSecurity();
    if (!security)
        return;
    const std::vector<STickData*>* source = &GetTickList(*security);
    const std::vector<STickData*>& ticks = *source;
    const bool filter = m_bFilter && m_fThreshold > 0;
    // The day's new ticks are appended to what was listed, in the same
    // options, while the ticks listed before are still the list's first
    // ones (not a new day's, nor another security's): a quote batch lists
    // its few new ticks, not the whole day again.
    const bool append = source == m_pTicks && m_bListedWhole && m_nSourceTicks > 0 &&
                        ticks.size() >= m_nSourceTicks && filter == m_bListedFilter &&
                        (!filter || m_fThreshold == m_fListedThreshold) && m_bMultiColumn == m_bListedMulti &&
                        ticks[m_nSourceTicks - 1] &&
                        std::memcmp(ticks[m_nSourceTicks - 1], &m_lastSource, sizeof m_lastSource) == 0;
    m_pTicks = source;
    // Appending starts behind the last source tick, not behind the last listed one: with 500 ticks
    // read and 40 of them listed, it goes on at index 500.
    size_t i = append ? m_nSourceTicks : 0;
    if (!append) {
        m_listed.clear();
        m_ownVolumes.clear();
        m_averages.clear();
        m_average.Clear();
    }
    for (; i < ticks.size(); ++i) {
        const STickData* tick = ticks[i];
        // Stops at a null entry. m_bListedWhole then becomes false, so the next refresh starts
        // over instead of appending past the gap.
        if (!tick)
            break;
        // The ticks carry the volume summed over the day, so a tick's own volume is the difference
        // from its predecessor in the source, listed or not. Sums of 100, 350 and 380 give 100,
        // 250 and 30; a threshold of 200 lists only the second.
        const float own = i == 0 || !ticks[i - 1] ? tick->volume : tick->volume - ticks[i - 1]->volume;
        // Written as a negation so that a NaN volume is left out as well.
        if (filter && !(own >= m_fThreshold))
            continue;
        m_listed.push_back(ticks[i]);
        m_ownVolumes.push_back(own);
        // Carried from tick to tick, once over the list.
        if (m_bMultiColumn)
            m_averages.push_back(m_average.Add(ticks[i]->price, own));
    }
    m_bListedWhole = i == ticks.size();
    m_bListedFilter = filter;
    m_fListedThreshold = m_fThreshold;
    m_bListedMulti = m_bMultiColumn;
    if (!ticks.empty() && ticks.back())
        std::memcpy(&m_lastSource, ticks.back(), sizeof m_lastSource);
    // Draw compares this with the current list size to notice that the list has shrunk.
    m_nSourceTicks = ticks.size();
    m_nRowCount = static_cast<int>(m_listed.size());
    m_scrollBar.SetRange(m_nRowCount, FALSE);
    float reference = 0;
    security->GetRealField(12, reference);
    m_fReference = reference;
    m_strPriceFormat = PriceFormatOf(DecimalsOf(*security));
    RecalcLayout();
}

// Cuts the region from the outside in: caption, scroll bar, header row, then the data area that is
// divided into groups and rows.
void CTickFullListRegion::RecalcLayout()
{
    if (m_nMode == 0) {
        CTickDealChartRegion::RecalcLayout();
        return;
    }
    if (m_listed.empty()) {
        // With zero groups Draw stops after the caption.
        m_nGroups = 0;
        return;
    }
    m_nRowCount = static_cast<int>(m_listed.size());
    m_rcRegion = m_pContainer ? m_pContainer->RegionArea() : CRect();
    const int r = m_nRowHeight;
    m_rcCaption = m_rcData = m_rcRegion;
    m_rcCaption.bottom = m_rcCaption.top + r;
    // Taken before the caption is deflated, so the data starts at the full row height. With rows
    // of 18 and a region from 0, the caption is 1 to 17, the header 18 to 36 and the ticks start
    // at 36.
    m_rcData.top = m_rcCaption.bottom;
    m_rcCaption.DeflateRect(1, 1);
    m_rcScrollBar = CRect(m_rcData.right - kScrollBarWidth, m_rcData.top, m_rcData.right, m_rcData.bottom);
    m_scrollBar.SetRect(&m_rcScrollBar);
    m_scrollBar.Layout();
    m_rcData.right = m_rcScrollBar.left;
    const CRect& c = m_rcCaption;
    m_rcLock = CRect(c.right - r, c.top, c.right, c.bottom);
    m_rcFilter = CRect(c.right - 2 * r, c.top, c.right - r, c.bottom);
    m_rcMulti = CRect(c.right - 3 * r, c.top, c.right - 2 * r, c.bottom);
    m_rcCaptionText = CRect(c.left, c.top, c.right - 3 * r, c.bottom);
    // The full list has no switch box; emptying it drops the place it had in the compact list.
    m_rcSwitch = CRect();
    m_rcHeader = CRect(m_rcData.left, m_rcData.top, m_rcData.right, m_rcData.top + r);
    m_rcData.top = m_rcHeader.bottom;
    const STickGroups groups = TickColumnGroups(m_rcData.Width(), m_bMultiColumn);
    m_nGroups = groups.groups;
    m_nGroupWidth = groups.groupWidth;
    m_nRowsPerColumn = r > 0 ? std::max(0, m_rcData.Height() / r) : 0;
    m_nRowsPerPage = m_nRowsPerColumn;
    const int range = FullTickScrollRange(m_nRowCount, m_nGroups, m_nRowsPerColumn);
    // Replaces the plain row count that Refresh has set: here the range depends on the groups and
    // rows per column too.
    m_scrollBar.SetRange(range, FALSE);
    m_scrollBar.SetPageSize(m_nRowsPerColumn, FALSE);
    if (!m_bInWheelScroll)
        m_scrollBar.SetScrollPos(std::max(0, range - m_nRowsPerColumn), TRUE);
    UpdateVisibleRange();
}

// Turns the scroll position into the index range that Draw reads, so it must run after each change
// of position made here. The end is exclusive.
void CTickFullListRegion::UpdateVisibleRange()
{
    const int total = m_scrollBar.GetRange();
    const int position = m_scrollBar.GetScrollPos();
    m_nFirstRow = std::max(0, std::min(position, total - 1));
    // Less than a page to scroll: everything listed is in view.
    if (total < m_nRowsPerPage) {
        m_nFirstVisible = 0;
        m_nEndVisible = m_nRowCount;
        return;
    }
    // The end is fixed first and the start counted back from it, which keeps the last screen full.
    // With 100 ticks, 3 groups of 10 rows and position 95, the end is 125 cut to 100 and the start
    // 70; position 0 gives 0 to 30.
    m_nEndVisible = std::min(m_nRowCount, position + (m_nGroups - 1) * m_nRowsPerColumn + m_nRowsPerPage);
    m_nFirstVisible = std::max(0, m_nEndVisible - m_nRowsPerColumn * m_nGroups);
}

void CTickFullListRegion::Draw(CDC* dc)
{
    if (m_nMode == 0) {
        CTickDealChartRegion::Draw(dc);
        return;
    }
    CSecurities* security = GetSecurity();
    if (!security)
        return;
    DrawScrollBar(dc);
    SSavedDc saved(dc);
    std::string caption = security->GetName() + "-" + m_strTitle + Format("(共%d笔)", m_nRowCount);
    if (m_bFilter)
        caption += " - " + Format("成交量大于%.0f手", static_cast<double>(m_fThreshold));
    // A caption too wide for its box gives way to the bare title.
    if (dc->GetTextExtent(caption).cx > m_rcCaptionText.Width())
        caption = m_strTitle;
    dc->FillSolidRect(m_rcCaptionText, ChartColor(CHART_CLR_TAB_BACK));
    dc->DrawText(caption, m_rcCaptionText, kCentre);
    dc->MoveTo(m_rcCaption.left, m_rcCaption.bottom);
    dc->LineTo(m_rcCaption.right, m_rcCaption.bottom);
    for (int x : {m_rcMulti.right, m_rcFilter.right}) {
        dc->MoveTo(x, m_rcCaption.top);
        dc->LineTo(x, m_rcCaption.bottom);
    }
    dc->SetTextColor(m_bMultiColumn ? kActiveBox : ChartColor(1));
    dc->DrawText("多", m_rcMulti, kCentre);
    dc->SetTextColor(m_bFilter ? kActiveBox : ChartColor(1));
    dc->DrawText("滤", m_rcFilter, kCentre);
    dc->SetTextColor(m_bWheelLocked ? kActiveBox : ChartColor(1));
    dc->DrawText("锁", m_rcLock, kCentre);
    dc->SetTextColor(ChartColor(1));
    const int count = static_cast<int>(m_listed.size());
    if (m_nGroups <= 0 || count == 0 || count > m_nRowCount)
        return;
    // A new day emptied the security's list since it was listed: its ticks
    // are gone until the next refresh lists the new day's.
    if (!m_pTicks || m_pTicks->size() < m_nSourceTicks)
        return;
    const int columns = m_bMultiColumn ? 6 : 3;
    static const char* const kSix[6] = {"时间", "价格", "涨跌", "涨幅(%)", "均价", "成交量"};
    static const char* const kThree[3] = {"时间", "价格", "现量"};
    // Whole pixels: a group of 400 in six columns gets 66 each, and the remainder stays at the
    // group's right edge.
    const int columnWidth = m_nGroupWidth / columns;
    for (int g = 0; g < m_nGroups; ++g) {
        const int x0 = m_rcData.left + g * m_nGroupWidth;
        if (g != m_nGroups - 1) {
            dc->MoveTo(x0 + m_nGroupWidth, m_rcCaption.bottom);
            dc->LineTo(x0 + m_nGroupWidth, m_rcData.bottom);
        }
        dc->MoveTo(x0, m_rcHeader.bottom - 1);
        // The last group's line runs on to the data's edge, covering the width left over by the
        // division into groups.
        dc->LineTo(g == m_nGroups - 1 ? m_rcData.right : x0 + m_nGroupWidth, m_rcHeader.bottom - 1);
        for (int k = 0; k < columns; ++k)
            dc->TextOut(x0 + 5 + k * columnWidth, m_rcHeader.top + 2, m_bMultiColumn ? kSix[k] : kThree[k]);
    }
    const int first = std::clamp(m_nFirstVisible, 0, count);
    // The lower bound is first, so end - first cannot be negative.
    const int end = std::clamp(m_nEndVisible, first, count);
    // Only the rows in view are formatted.
    const std::vector<STickRow> rows = TickRows(m_listed, first, end - first, m_fReference, m_strPriceFormat);
    int r = 0, c = 0;
    for (size_t n = 0; n < rows.size(); ++n) {
        const int i = first + static_cast<int>(n);
        // Fills a column to the bottom before moving right: with 10 rows per column, row 23 lands
        // in the third group, fourth line.
        if (r >= m_nRowsPerColumn) {
            r = 0;
            ++c;
        }
        const STickRow& row = rows[n];
        const int x0 = m_rcData.left + c * m_nGroupWidth;
        const int middle = x0 + m_nGroupWidth / 2;
        const int groupRight = m_rcData.left + (c + 1) * m_nGroupWidth;
        const int top = m_rcData.top + r * m_nRowHeight, bottom = top + m_nRowHeight;
        dc->SetTextColor(ChartColor(1));
        dc->SelectObject(row.minuteStart ? ChartFont(CHART_FONT_CHART) : ChartFont(2));
        if (row.minuteStart && n != 0)
            DottedLine(dc, x0, groupRight, top - 1, ChartColor(2));
        dc->DrawText(row.timeText, CRect(x0, top, middle, bottom), kLeft);
        dc->SelectObject(ChartFont(CHART_FONT_CHART));
        const COLORREF priceColour = ChartColor(row.priceColor);
        const COLORREF arrowColour = ChartColor(row.arrowColor);
        const float price = m_listed[static_cast<size_t>(i)]->price;
        // Three columns share two halves: time left and price right in the first, arrow left and
        // volume right in the second.
        if (!m_bMultiColumn) {
            dc->SetTextColor(priceColour);
            dc->DrawText(row.priceText, CRect(x0, top, middle, bottom), kRight);
            dc->SetTextColor(arrowColour);
            dc->DrawText(row.arrow, CRect(middle, top, groupRight, bottom), kLeft);
        } else {
            const int w = columnWidth;
            dc->SetTextColor(priceColour);
            dc->DrawText(row.priceText, CRect(x0 + w, top, x0 + 2 * w, bottom), kLeft);
            dc->SetTextColor(arrowColour);
            dc->DrawText(row.arrow, CRect(x0 + w, top, x0 + 2 * w, bottom), kRight);
            dc->SetTextColor(priceColour);
            // With a price of 10.50 against 10.00, the change is 0.50 and the percentage 5.00.
            const double change = static_cast<double>(price) - m_fReference;
            dc->DrawText(Format(m_strPriceFormat.c_str(), change), CRect(x0 + 2 * w, top, middle, bottom), kLeft);
            // Without a previous close there is no percent change.
            const std::string percent =
                m_fReference > 0 ? Format(m_strPriceFormat.c_str(), change / m_fReference * 100) : std::string("—");
            dc->DrawText(percent, CRect(x0 + 3 * w, top, x0 + 4 * w, bottom), kLeft);
            // The averages are filled for six columns only, so the index is checked and 0 stands
            // in for a missing one.
            const float average = static_cast<size_t>(i) < m_averages.size() ? m_averages[static_cast<size_t>(i)] : 0;
            dc->DrawText(Format(m_strPriceFormat.c_str(), static_cast<double>(average)),
                         CRect(x0 + 4 * w, top, x0 + 5 * w, bottom), kLeft);
        }
        dc->SetTextColor(arrowColour);
        // Uses the stored volume, which was measured against the preceding tick of the day and not
        // the preceding row of a filtered list.
        const float own = m_ownVolumes[static_cast<size_t>(i)];
        dc->DrawText(SheetVolumeText(own), CRect(middle, top, groupRight, bottom), kRight);
        ++r;
    }
}

void CTickFullListRegion::OnLButtonDblClk(UINT flags, int x, int y)
{
    if (m_nMode == 0) {
        CTickDealChartRegion::OnLButtonDblClk(flags, x, y);
        return;
    }
    // Toggles only while the container is maximised.
    if (m_pContainer && m_pContainer->m_bMaximized)
        CTickDealChartRegion::OnLButtonDblClk(flags, x, y);
}

void CTickFullListRegion::AskFilter()
{
    CTextInputDlg dialog(GetOwner() ? GetOwner()->GetOwnerWnd() : nullptr);
    dialog.m_strCaption = "大单过滤";
    dialog.m_strLabel = "请输入要过滤的大单量下限手数";
    dialog.m_strValue = Format("%.0f", static_cast<double>(m_fThreshold));
    dialog.m_bNumeric = TRUE;
    dialog.SetRange(100000000.0f, 10.0f);
    if (dialog.DoModal() != IDOK)
        return;
    // Text that is no number reads as 0, which SetFilter takes as switching the filter off.
    SetFilter(static_cast<float>(std::atof(dialog.m_strValue.c_str())));
}

void CTickFullListRegion::OnLButtonDown(UINT flags, int x, int y)
{
    if (m_nMode == 0) {
        CTickDealChartRegion::OnLButtonDown(flags, x, y);
        return;
    }
    if (InsideWithEdges(m_rcLock, x, y)) {
        m_bWheelLocked = !m_bWheelLocked;
        NotifyOwner();
    } else if (InsideWithEdges(m_rcMulti, x, y)) {
        SetMultiColumn(!m_bMultiColumn);
    } else if (InsideWithEdges(m_rcFilter, x, y)) {
        // An active filter goes off at once; only switching it on asks for a threshold.
        if (m_bFilter)
            SetFilter(0);
        else
            AskFilter();
    } else if (InsideWithEdges(m_rcScrollBar, x, y)) {
        m_scrollBar.OnLButtonDown(flags, x, y);
        // Draw uses the visible range and not the scroll position, so a move of the bar shows only
        // after this.
        UpdateVisibleRange();
        Invalidate();
    } else {
        CSheetRegionBaseWnd::OnLButtonDown(flags, x, y);
    }
}

void CTickFullListRegion::OnMouseMove(UINT flags, int x, int y)
{
    if (m_nMode == 0) {
        CTickDealChartRegion::OnMouseMove(flags, x, y);
        return;
    }
    if (InsideWithEdges(m_rcLock, x, y)) {
        ShowTip(x, y, "锁定鼠标滚轮");
        return;
    }
    if (InsideWithEdges(m_rcMulti, x, y)) {
        ShowTip(x, y, "多列分笔列表");
        return;
    }
    if (InsideWithEdges(m_rcFilter, x, y)) {
        ShowTip(x, y, "大单过滤");
        return;
    }
    if (InsideWithEdges(m_rcScrollBar, x, y)) {
        m_scrollBar.OnMouseMove(flags, x, y);
        UpdateVisibleRange();
        Invalidate();
    }
}

// Unlike the compact list it scrolls without a refresh, since the listing stays the same. The
// limit passed is the whole range; UpdateVisibleRange cuts any overshoot to a full last screen.
BOOL CTickFullListRegion::OnMouseWheel(UINT flags, short delta, int x, int y)
{
    if (m_nMode == 0)
        return CTickDealChartRegion::OnMouseWheel(flags, delta, x, y);
    if (!m_bWheelLocked)
        return FALSE;
    m_bInWheelScroll = true;
    m_scrollBar.SetScrollPos(WheelScrollPosition(m_scrollBar.GetScrollPos(), delta, m_scrollBar.GetRange()), TRUE);
    UpdateVisibleRange();
    Invalidate();
    m_bInWheelScroll = false;
    return TRUE;
}
