/*
 * Shows one section of a security's F10 text under a header of tabs, in a chart page or in a
 * popup, and registers the information regions with the region factory. LoadData fetches and
 * parses the text and picks the section; RecalcLayout then places the rectangles, wraps the
 * section into lines and sets the scroll range; Draw paints the result. The scroll position is
 * held both in m_nTopLine and in the scroll bar, and code that moves one has to bring the other
 * along. Popup and chart page differ in where the security comes from, how a repaint is asked for
 * and what the header buttons do.
 */
#include "info/ui/BaseInfoChartRegion.h"

#include "acquisition/DataRequest.h"
#include "chartcore/BaseGraphicCtrl.h"
#include "chartcore/ui/BaseLogicView.h"
#include "chartcore/ui/ChartPaintContext.h"
#include "chartcore/ui/ChartPaintTables.h"
#include "foundation/ini/GlobalObjects.h"
#include "info/InfoRequests.h"
#include "panels/ui/SheetRegionContainer.h"
#include "platform/gui/Dc.h"
#include "platform/gui/Messages.h"
#include "platform/gui/TextMetrics.h"
#include "platform/gui/Wnd.h"
#include "securities/Securities.h"

#include <algorithm>

namespace {

constexpr int kColourText = 1;     // normal text
constexpr int kColourHighlight = 9; // the current tab, the code
constexpr int kPenLines = 2;
constexpr int kGlyphSize = 6;

// Measures with the font that Draw selects, so the wrapped lines fit what is painted. Without the
// font each byte counts as 6 pixels: a 10-byte text gives 60.
int MeasureListFont(const std::string& text)
{
    const CFont* font = ChartFont(CHART_FONT_LIST);
    return font ? TextMetricsProvider().TextExtent(font->LogFont(), text).cx : int(text.size()) * 6;
}

void DrawCross(CDC* dc, const CRect& box)
{
    // GDI's LineTo leaves out its end point, hence the extra 1. With a glyph size of 6 each stroke
    // runs from 3 pixels on one side of the centre to 3 on the other.
    const int cx = (box.left + box.right) / 2, cy = (box.top + box.bottom) / 2;
    dc->MoveTo(cx - kGlyphSize / 2, cy - kGlyphSize / 2);
    dc->LineTo(cx + kGlyphSize / 2 + 1, cy + kGlyphSize / 2 + 1);
    dc->MoveTo(cx + kGlyphSize / 2, cy - kGlyphSize / 2);
    dc->LineTo(cx - kGlyphSize / 2 - 1, cy + kGlyphSize / 2 + 1);
}

// A square (restore) or a square with a heavy top edge (maximise).
void DrawZoom(CDC* dc, const CRect& box, bool maximised)
{
    const int cx = (box.left + box.right) / 2, cy = (box.top + box.bottom) / 2;
    const CRect r(cx - kGlyphSize / 2, cy - kGlyphSize / 2, cx + kGlyphSize / 2 + 1, cy + kGlyphSize / 2 + 1);
    dc->MoveTo(r.left, r.top);
    dc->LineTo(r.right, r.top);
    dc->LineTo(r.right, r.bottom);
    dc->LineTo(r.left, r.bottom);
    dc->LineTo(r.left, r.top);
    // The second line under the top edge makes it heavy. It is drawn while the region is not
    // maximised, so the glyph shows what a click will do.
    if (!maximised) {
        dc->MoveTo(r.left, r.top + 1);
        dc->LineTo(r.right, r.top + 1);
    }
}

// Gives the factory a plain function pointer for each region class. The argument is ignored and
// the region starts with the null default container.
template <class T>
CBaseChartRegion* MakeRegion(uintptr_t)
{
    return new T;
}

} // namespace

// ---- wrapping

void CInfoChartRegion::WrapText(int left, int top, int right, int bottom)
{
    (void)top;
    (void)bottom;
    // Only the width decides the breaks, so a change of height alone gives the same lines.
    m_lines = WrapF10Text(m_strText, right - left, MeasureListFont("数"), &MeasureListFont);
}

// ---- base information

CBaseInfoChartRegion::CBaseInfoChartRegion(CSheetRegionContainer* container) : CInfoChartRegion(container)
{
    m_wSheetKind = WK_BASE_INFO;
    m_strTitle = "基本资料";
    m_strShortTitle = "资料";
    m_strIconLetter = "资";
    m_nRowHeight = kF10LineHeight;
    m_bHasScrollBar = true;
    m_bListMode = false;
    m_bFullPanel = true; // the header is its own
}

// A security set by SetSecurity goes before the one the base class finds; setting null returns to
// the base class's choice.
CSecurities* CBaseInfoChartRegion::GetSecurity()
{
    if (m_pFixed)
        return m_pFixed;
    return CSheetRegionBaseWnd::GetSecurity();
}

// Only marks the text as stale; the caller must still load. Clearing m_pLoaded makes the next
// LoadData treat even the same security as a new one and go back to the first line.
void CBaseInfoChartRegion::SetSecurity(CSecurities* security)
{
    m_pFixed = security;
    m_pLoaded = nullptr;
    m_bLoaded = false;
}

// The sections hold offsets into m_strRawText, so the two are always replaced together. Without a
// security the parser gets an empty text.
bool CBaseInfoChartRegion::ParseSections()
{
    m_sections.clear();
    CSecurities* security = GetSecurity();
    m_strRawText = security ? security->LoadF10Text() : std::string();
    return ParseF10Sections(m_strRawText, g_f10IniFile, m_sections);
}

// Each path returns 0, so the result tells nothing about success; IsLoaded does. Without a
// security the region's state stays as it was.
int CBaseInfoChartRegion::LoadData()
{
    CSecurities* security = GetSecurity();
    if (!security)
        return 0;
    // A new security starts at the top line, but m_nCurrent is kept, so the reader stays on the
    // same tab position if the new text has that many sections.
    if (security != m_pLoaded) {
        m_bLoaded = false;
        m_pLoaded = security;
        m_nTopLine = 0;
    }
    if (!m_bLoaded) {
        SDataRequest request;
        request.mode = DATAREQ_F10;
        request.entries.push_back({security->GetFullCode()});
        RequestInfoData(request);
    }
    // Parsed again on each load, even after an earlier success, so text that has arrived since
    // then is picked up; success only stops further requests.
    m_bLoaded = ParseSections();
    if (!m_sections.empty()) {
        // The new text may have fewer sections than the last: index 5 with 4 sections falls back
        // to 0.
        if (m_nCurrent >= int(m_sections.size()) || m_nCurrent < 0)
            m_nCurrent = 0;
        const SF10Section& s = m_sections[size_t(m_nCurrent)];
        // The end offset is exclusive: a section from 100 to 250 gives 150 bytes.
        m_strText = m_strRawText.substr(s.start, s.end - s.start);
    } else {
        // The lines must be emptied here as well, because RecalcLayout wraps only when the text is
        // loaded and would otherwise keep the old ones.
        m_strText.clear();
        m_lines.clear();
    }
    RecalcLayout();
    return 0;
}

void CBaseInfoChartRegion::Refresh()
{
    LoadData();
    Repaint();
}

// The order matters: the text rectangle gives the wrap width, wrapping gives the line count, and
// the line count gives the scroll range and the limit for the top line.
void CBaseInfoChartRegion::RecalcLayout()
{
    // Without a container m_rcRegion is used as it already stands.
    if (m_pContainer)
        m_rcRegion = m_pContainer->RegionArea();
    const CRect& r = m_rcRegion;
    m_rcHeader = CRect(r.left, r.top, r.right, r.top + kF10HeaderHeight);
    m_rcTabs = CRect(r.left + 1, r.top + 1, r.right - kF10ButtonWidth, r.top + kF10HeaderHeight);
    m_rcClose = CRect(r.right - kF10ButtonWidth, r.top + 1, r.right - 1, r.top + kF10HeaderRowHeight);
    m_rcZoom = CRect(r.right - kF10ButtonWidth, r.top + kF10HeaderRowHeight, r.right, r.top + kF10HeaderHeight);
    m_rcText = CRect(r.left, r.top + kF10HeaderHeight, r.right - kScrollBarWidth, r.bottom);
    m_rcBar = CRect(r.right - kScrollBarWidth, r.top + kF10HeaderHeight, r.right, r.bottom);
    m_rcScrollBar = m_rcBar;
    m_rcCaption = m_rcHeader;
    m_rcData = m_rcText;
    // Counts whole lines only; a strip at the bottom lower than one line stays blank.
    m_nLinesPerPage = std::max(0, m_rcText.Height() / kF10LineHeight);
    // Has to run after each parse, since the new sections need rectangles for Draw and for the hit
    // test in OnLButtonDown.
    LayoutF10Tabs(m_sections, r.left, r.top, r.right);
    const int perRow = F10TabsPerRow(int(m_sections.size()));
    // The column width, rounded down: 400 pixels with 5 columns give 80. Name and code take the
    // first column, one above the other. F10TabsPerRow must not give 0 even for no sections, as it
    // is the divisor.
    const int w = std::max(0, m_rcTabs.Width()) / perRow;
    m_rcName = CRect(r.left + 1, r.top + 1, r.left + 1 + w, r.top + 1 + kF10HeaderRowHeight);
    m_rcCode = CRect(m_rcName.left, m_rcName.bottom, m_rcName.right, m_rcName.bottom + kF10HeaderRowHeight);
    m_scrollBar.SetRect(&m_rcBar);
    m_scrollBar.Layout();
    m_scrollBar.SetPageSize(m_nLinesPerPage, FALSE);
    if (m_bLoaded)
        WrapText(m_rcText.left, m_rcText.top, m_rcText.right, m_rcText.bottom);
    m_scrollBar.SetRange(int(m_lines.size()), FALSE);
    // With 50 lines the top line may go up to 49, leaving the last line alone on the page. The
    // inner max keeps the upper limit at 0 when there are no lines.
    m_nTopLine = std::clamp(m_nTopLine, 0, std::max(0, int(m_lines.size()) - 1));
    m_scrollBar.SetScrollPos(m_nTopLine, FALSE);
}

void CBaseInfoChartRegion::Draw(CDC* dc)
{
    const CRect& r = m_rcRegion;
    if (r.IsRectEmpty())
        return;
    // The pen, font, text colour and background mode found here are put back at the end; a return
    // added in between would leave the caller's device context changed.
    CPen* oldPen = dc->SelectObject(ChartPen(kPenLines));
    CFont* oldFont = dc->SelectObject(ChartFont(CHART_FONT_LIST));
    const COLORREF oldText = dc->SetTextColor(ChartColor(kColourText));
    const int oldMode = dc->SetBkMode(TRANSPARENT);
    if (m_bPopup) {
        dc->FillSolidRect(r, ChartColor(kColorBackground));
        // The frame one pixel in (lines: a rectangle would fill with the brush).
        dc->MoveTo(r.left + 1, r.top + 1);
        dc->LineTo(r.right - 2, r.top + 1);
        dc->LineTo(r.right - 2, r.bottom - 2);
        dc->LineTo(r.left + 1, r.bottom - 2);
        dc->LineTo(r.left + 1, r.top + 1);
    }
    // The scroll bar has the last word on the position, so a change of m_nTopLine that is not
    // passed to SetScrollPos is lost at the next paint.
    m_nTopLine = std::clamp(m_scrollBar.GetScrollPos(), 0, std::max(0, int(m_lines.size()) - 1));
    DrawScrollBar(dc);

    // The header's lines: its frame, the line under it, the buttons' column and the tab columns.
    dc->MoveTo(r.left, r.top);
    dc->LineTo(r.right - 1, r.top);
    dc->LineTo(r.right - 1, m_rcHeader.bottom);
    dc->MoveTo(r.left, r.top);
    dc->LineTo(r.left, m_rcHeader.bottom);
    dc->MoveTo(r.left, m_rcHeader.bottom);
    dc->LineTo(r.right, m_rcHeader.bottom);
    dc->MoveTo(r.left, r.top + kF10HeaderRowHeight + 1);
    dc->LineTo(r.right - kF10ButtonWidth, r.top + kF10HeaderRowHeight + 1);
    dc->MoveTo(r.right - kF10ButtonWidth, r.top);
    dc->LineTo(r.right - kF10ButtonWidth, m_rcHeader.bottom);
    const int perRow = F10TabsPerRow(int(m_sections.size()));
    // The lines fall on multiples of the first cell's width: with 5 columns of 80 they stand 80,
    // 160, 240 and 320 pixels right of the name cell's left edge.
    for (int c = 1; c < perRow; ++c) {
        const int x = m_rcName.left + c * m_rcName.Width();
        dc->MoveTo(x, r.top);
        dc->LineTo(x, m_rcHeader.bottom);
    }

    // A title wider than its cell ends in an ellipsis rather than running into the next.
    constexpr UINT kCell = DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS;
    if (CSecurities* security = GetSecurity()) {
        dc->SetTextColor(ChartColor(kColourText));
        dc->DrawText(security->GetName(), m_rcName, kCell);
        dc->SetTextColor(ChartColor(kColourHighlight));
        dc->DrawText(security->GetCode(), m_rcCode, kCell);
    }
    for (size_t i = 0; i < m_sections.size(); ++i) {
        const SF10Section& s = m_sections[i];
        dc->SetTextColor(ChartColor(int(i) == m_nCurrent ? kColourHighlight : kColourText));
        dc->DrawText(s.title, CRect(s.left, s.top, s.right, s.bottom), kCell);
    }

    dc->SetTextColor(ChartColor(kColourText));
    const int last = std::min(int(m_lines.size()), m_nTopLine + m_nLinesPerPage);
    for (int i = m_nTopLine; i < last; ++i) {
        const int top = m_rcText.top + (i - m_nTopLine) * kF10LineHeight;
        dc->DrawText(m_lines[size_t(i)], CRect(m_rcText.left + 4, top, m_rcText.right, top + kF10LineHeight),
                     DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    }

    DrawCross(dc, m_rcClose);
    // The popup has no zoom button, and OnLButtonDown ignores that box there too. What gets
    // maximised is the container, not this region, hence the comparison with m_pContainer.
    if (!m_bPopup) {
        auto* view = dynamic_cast<CBaseLogicView*>(GetOwner());
        DrawZoom(dc, m_rcZoom, view && m_pContainer && view->GetMaximizedRegion() == m_pContainer);
    }
    dc->SetBkMode(oldMode);
    dc->SetTextColor(oldText);
    dc->SelectObject(oldFont);
    dc->SelectObject(oldPen);
}

// The popup is repainted through its own handler, and without one nothing happens; in a chart page
// the region is invalidated.
void CBaseInfoChartRegion::Repaint()
{
    if (m_bPopup) {
        if (m_popupRepaint)
            m_popupRepaint();
        return;
    }
    Invalidate();
}

// The index is not checked here; LoadData turns one out of range into 0. The scroll bar is reset
// together with m_nTopLine before the new section is laid out.
void CBaseInfoChartRegion::SelectSection(int index)
{
    m_nCurrent = index;
    m_nTopLine = 0;
    m_scrollBar.SetScrollPos(0, FALSE);
    LoadData();
    Repaint();
}

// A positive delta moves towards the end. At either limit the position does not change and the
// repaint is saved.
void CBaseInfoChartRegion::ScrollLines(int delta)
{
    const int top = std::clamp(m_nTopLine + delta, 0, std::max(0, int(m_lines.size()) - 1));
    if (top == m_nTopLine)
        return;
    m_nTopLine = top;
    m_scrollBar.SetScrollPos(top, FALSE);
    Repaint();
}

BOOL CBaseInfoChartRegion::HandleKey(UINT vk, UINT)
{
    const int count = int(m_sections.size());
    switch (vk) {
    // Moves at least one line, even when the region is too low to hold a whole one.
    case VK_PRIOR: ScrollLines(-std::max(1, m_nLinesPerPage)); return TRUE;
    case VK_NEXT: ScrollLines(std::max(1, m_nLinesPerPage)); return TRUE;
    case VK_UP: ScrollLines(-1); return TRUE;
    case VK_DOWN: ScrollLines(1); return TRUE;
    case VK_LEFT:
    case VK_RIGHT:
        // The tabs wrap round: with 5 sections, left from 0 gives (0 + 4) % 5 = 4 and right from 4
        // gives 0. The check keeps the remainder from dividing by zero.
        if (count > 0)
            SelectSection(vk == VK_LEFT ? (m_nCurrent + count - 1) % count : (m_nCurrent + 1) % count);
        return TRUE;
    default: return FALSE;
    }
}

BOOL CBaseInfoChartRegion::OnMouseWheel(UINT, short delta, int, int)
{
    // One wheel notch is 120 and moves one line; 240 moves two, and less than 120 is dropped. A
    // positive delta, the wheel turned away from the user, goes towards the start.
    const int lines = std::abs(int(delta)) / 120;
    if (lines > 0)
        ScrollLines(delta > 0 ? -lines : lines);
    return TRUE;
}

void CBaseInfoChartRegion::OnLButtonDown(UINT flags, int x, int y)
{
    for (size_t i = 0; i < m_sections.size(); ++i) {
        const SF10Section& s = m_sections[i];
        if (CRect(s.left, s.top, s.right, s.bottom).PtInRect(CPoint(x, y))) {
            // A click on the current tab is used up but changes nothing, so the reader keeps the
            // place in the text.
            if (int(i) != m_nCurrent)
                SelectSection(int(i));
            return;
        }
    }
    if (m_rcClose.PtInRect(CPoint(x, y))) {
        if (m_bPopup) {
            if (m_popupClose)
                m_popupClose();
        } else if (CWnd* view = GetOwner() ? GetOwner()->GetOwnerWnd() : nullptr) {
            // As if the user had pressed Esc in the view.
            view->PostMessage(WM_KEYDOWN, VK_ESCAPE, 1);
        }
        return;
    }
    if (!m_bPopup && m_rcZoom.PtInRect(CPoint(x, y))) {
        // Works as a toggle: null restores the view when this container is already the maximised
        // one.
        if (auto* view = dynamic_cast<CBaseLogicView*>(GetOwner()); view && m_pContainer)
            view->MaximizeRegion(view->GetMaximizedRegion() == m_pContainer ? nullptr : m_pContainer);
        return;
    }
    if (m_rcBar.PtInRect(CPoint(x, y))) {
        m_scrollBar.OnLButtonDown(flags, x, y);
        // Takes the bar's new position over, so that the next key or wheel step starts from it.
        m_nTopLine = m_scrollBar.GetScrollPos();
        Repaint();
    }
}

void CBaseInfoChartRegion::OnMouseMove(UINT flags, int x, int y)
{
    if (m_rcBar.PtInRect(CPoint(x, y))) {
        m_scrollBar.OnMouseMove(flags, x, y);
        m_nTopLine = m_scrollBar.GetScrollPos();
        Repaint();
        return;
    }
    // The tips are for the chart page only; the scroll bar above works in both places.
    if (m_bPopup)
        return;
    if (m_rcClose.PtInRect(CPoint(x, y)))
        ShowTip(x, y, "关闭");
    else if (m_rcZoom.PtInRect(CPoint(x, y)))
        ShowTip(x, y, "放大/缩小");
}

// ---- the plain regions

CInfoMineChartRegion::CInfoMineChartRegion(CSheetRegionContainer* container) : CInfoChartRegion(container)
{
    // The kind numbers set in these constructors must match those in RegisterInfoRegionKinds.
    m_wSheetKind = 16;
    m_strTitle = "信息地雷";
    m_strShortTitle = "资讯";
    m_strIconLetter = "讯";
}

CNoticeChartRegion::CNoticeChartRegion(CSheetRegionContainer* container) : CInfoChartRegion(container)
{
    m_wSheetKind = 17;
    m_strTitle = "电子股评";
    m_strShortTitle = "股评";
    m_strIconLetter = "评";
}

void RegisterInfoRegionKinds()
{
    RegisterRegionKind(WK_BASE_INFO, &MakeRegion<CBaseInfoChartRegion>);
    RegisterRegionKind(16, &MakeRegion<CInfoMineChartRegion>);
    RegisterRegionKind(17, &MakeRegion<CNoticeChartRegion>);
}

void UnregisterInfoRegionKinds()
{
    // A kind added to RegisterInfoRegionKinds has to be added to this list too, or its maker stays
    // registered.
    for (uint16_t kind : {uint16_t(WK_BASE_INFO), uint16_t(16), uint16_t(17)})
        RegisterRegionKind(kind, nullptr);
}
