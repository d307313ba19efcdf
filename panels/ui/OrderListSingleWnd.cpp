/*
 * Keeps one ranked list of securities with its scroll position and selection, and draws the rows
 * that fit. Loading or changing the kind rebuilds the order from the shared keys, and SetRect
 * supplies the geometry that drawing, hit testing and selection rely on. The selection is stored
 * as a row offset from the first visible row, with -1 for none, so code that moves the first row
 * must adjust the offset too.
 */
#include "panels/ui/OrderListSingleWnd.h"

#include "chartcore/ui/ChartPaintTables.h"
#include "panels/QuoteColor.h"
#include "panels/ui/PanelTextFormats.h"
#include "platform/gui/Dc.h"
#include "platform/text/Format.h"
#include "quotelists/RealDataCtrlManager.h"
#include "securities/FieldIds.h"
#include "securities/FieldText.h"
#include "securities/SecKindInfo.h"
#include "securities/Securities.h"

#include <algorithm>
#include <cstdlib>

namespace {

constexpr int kBackground = 0, kText = 1, kRise = 9, kLevel = 10, kFall = 11, kLabel = 15, kHighlight = 19;

} // namespace

// An unknown kind falls back to 0. The body uses the table entry without a test, so kind 0 must
// exist.
COrderListSingleWnd::COrderListSingleWnd(COrderListChartRegion* region, int index, int kind)
    : m_pRegion(region), m_nIndex(index), m_nKind(RankKindAt(kind) ? kind : 0)
{
    m_bAscending = RankKindAt(m_nKind)->ascending;
}

// Sorts anew and tries to keep the same security selected. An unknown kind leaves the list as it
// was.
void COrderListSingleWnd::SetRankKind(int kind, bool keepOrder, const CRankingKeys& keys)
{
    if (!RankKindAt(kind))
        return;
    m_nKind = kind;
    if (!keepOrder)
        m_bAscending = RankKindAt(kind)->ascending;
    // Picked out before the order is replaced, since the offset alone would point at another
    // security afterwards.
    CSecurities* selected =
        m_nSelectedOffset >= 0 && size_t(m_nFirstVisible + m_nSelectedOffset) < m_securities.size()
            ? m_securities[size_t(m_nFirstVisible + m_nSelectedOffset)]
            : nullptr;
    m_securities = RankSecurities(keys, m_nKind, m_bAscending);
    // A shorter list may end above the old top row. For an empty list the upper bound becomes 0,
    // not -1, which keeps the clamp range valid.
    m_nFirstVisible = std::clamp(m_nFirstVisible, 0, std::max(0, int(m_securities.size()) - 1));
    // The selected security keeps its highlight where it now stands.
    m_nSelectedOffset = -1;
    if (selected) {
        const auto it = std::find(m_securities.begin(), m_securities.end(), selected);
        const int at = int(it - m_securities.begin());
        // The view does not follow the security. With first row 10 and a page of 8, new place 13
        // gives offset 3, while place 18 lies below the page and leaves nothing selected.
        if (it != m_securities.end() && at >= m_nFirstVisible && at < m_nFirstVisible + m_geometry.pageSize)
            m_nSelectedOffset = at - m_nFirstVisible;
    }
}

void COrderListSingleWnd::LoadKeys(const CRankingKeys& keys)
{
    // Reset before SetRankKind, which would otherwise carry the old selection and scroll position
    // over to the new members.
    m_nSelectedOffset = -1;
    m_nFirstVisible = 0;
    SetRankKind(m_nKind, false, keys);
}

void COrderListSingleWnd::Clear()
{
    m_securities.clear();
    m_nFirstVisible = 0;
    m_nSelectedOffset = -1;
}

// The first visible row may be as high as the last security, so the page below it can be partly
// empty.
void COrderListSingleWnd::SetRect(const CRect& rect, int rowHeight)
{
    m_rect = rect;
    m_geometry = LayOutRankList(rect, rowHeight);
    m_nFirstVisible = std::clamp(m_nFirstVisible, 0, std::max(0, int(m_securities.size()) - 1));
}

std::string COrderListSingleWnd::TitleText() const
{
    return Format("%s %s", RankKindAt(m_nKind)->caption, m_bAscending ? "↑" : "↓");
}

// Highlights by the security passed in, not by this list's own offset, so lists given the same
// security all mark it.
void COrderListSingleWnd::Draw(CDC* dc, bool active, bool regionMode, CSecurities* selected) const
{
    dc->FillSolidRect(m_rect, ChartColor(kBackground));
    // Returns before anything is selected into the DC, so there is nothing to restore on this
    // path.
    if (m_rect.IsRectEmpty())
        return;
    CFont* oldFont = dc->SelectObject(ChartFont(3));
    CPen* oldPen = dc->SelectObject(ChartPen(2));
    const COLORREF oldText = dc->SetTextColor(ChartColor(kText));
    const int oldMode = dc->SetBkMode(TRANSPARENT);
    const CRect& title = m_geometry.title;
    const CRect& data = m_geometry.data;
    dc->MoveTo(title.left, title.top - 1);
    dc->LineTo(title.right, title.top - 1);
    dc->MoveTo(title.left, title.bottom - 1);
    dc->LineTo(title.right, title.bottom - 1);
    const int edge = regionMode ? title.right - 2 : title.right - 1;
    dc->MoveTo(edge, title.top);
    dc->LineTo(edge, title.bottom);
    dc->MoveTo(data.right - 1, data.top);
    dc->LineTo(data.right - 1, data.bottom);
    dc->SetTextColor(ChartColor(active ? kLabel : kText));
    dc->DrawText(TitleText(), title, kCentre);
    if (regionMode) {
        // The settings mark: a small gear-like square where the list's menu opens.
        const CRect& icon = m_geometry.icon;
        dc->DrawText("≡", CRect(icon.left, title.top, icon.right, title.bottom), kCentre);
    }
    const SRankKind* kind = RankKindAt(m_nKind);
    // The last page may be short: 30 securities with first row 25 and a page of 8 give 5 rows.
    const int shown = std::min(int(m_securities.size()) - m_nFirstVisible, m_geometry.pageSize);
    for (int i = 0; i < shown; ++i) {
        CSecurities* s = m_securities[size_t(m_nFirstVisible + i)];
        // Starts one pixel below the row's top. With a pitch of 16, row 2 runs from 33 to 48 below
        // the data top, so neighbouring highlights do not touch.
        const CRect row(data.left + 2, data.top + i * m_geometry.pitch + 1, data.right - 2,
                        data.top + (i + 1) * m_geometry.pitch);
        if (s == selected)
            dc->FillSolidRect(row, ChartColor(kHighlight));
        dc->SetTextColor(COLORREF(GetBlockColor(*s, nullptr)));
        dc->DrawText(Format("%d", m_nFirstVisible + i + 1), row, kLeft);
        dc->DrawText(s->GetName(), CRect(row.left + 40, row.top, row.right, row.bottom), kLeft);
        // Ends 63 pixels before the row's right edge, leaving that space to the ranked value,
        // which is drawn right-aligned in the full row.
        const CRect priceRect(row.left, row.top, row.right - 63, row.bottom);
        if (s->HasTradedToday()) {
            const float rise = s->GetRealFieldValue(kRiseField);
            dc->SetTextColor(ChartColor(rise > 0 ? kRise : rise < 0 ? kFall : kLevel));
            const SSecKindInfo* info = s->GetKindInfo();
            // Builds the pattern first: 3 decimals give "%.3f". Without kind information it uses
            // 2.
            const std::string pattern = Format("%%.%df", info ? int(info->decimals) : 2);
            dc->DrawText(Format(pattern.c_str(), double(s->GetRealFieldValue(kLastPriceField))), priceRect, kRight);
        } else {
            dc->SetTextColor(ChartColor(kText));
            dc->DrawText("-", priceRect, kRight);
        }
        std::string caption, text;
        uint32_t state = 0;
        CRealDataCtrlManager::GetGlobal().GetCell(s, kind->fieldId, caption, state, text, nullptr);
        const COLORREF plain = GetQuoteColor(0);
        COLORREF colour = GetQuoteColor(state);
        // A value whose state has no colour of its own, and so gets the plain one, is drawn in the
        // rise colour.
        if (colour == plain)
            colour = ChartColor(kRise);
        dc->SetTextColor(colour);
        dc->DrawText(text, row, kRight);
    }
    // Puts back what was changed, so the next list drawn on this DC starts from the caller's
    // settings.
    dc->SetBkMode(oldMode);
    dc->SetTextColor(oldText);
    dc->SelectObject(oldPen);
    dc->SelectObject(oldFont);
}

void COrderListSingleWnd::Locate(CSecurities* security)
{
    if (!security) {
        m_nFirstVisible = 0;
        m_nSelectedOffset = -1;
        return;
    }
    const auto it = std::find(m_securities.begin(), m_securities.end(), security);
    if (it == m_securities.end())
        return;
    // The security becomes the top row, hence offset 0, even when it was already visible further
    // down.
    m_nFirstVisible = int(it - m_securities.begin());
    m_nSelectedOffset = 0;
}

// Returns null above the rows, below the page and past the last security; the offset is written
// only on success.
CSecurities* COrderListSingleWnd::SecurityAtY(int y, int* offset) const
{
    const int row = RankRowAt(m_geometry, y);
    if (row < 0 || row >= m_geometry.pageSize)
        return nullptr;
    const size_t at = size_t(m_nFirstVisible + row);
    if (at >= m_securities.size())
        return nullptr;
    if (offset)
        *offset = row;
    return m_securities[at];
}

void COrderListSingleWnd::ScrollBy(int rows)
{
    const int count = int(m_securities.size());
    const int before = m_nFirstVisible;
    m_nFirstVisible = std::clamp(m_nFirstVisible + rows, 0, std::max(0, count - 1));
    // Uses the distance really moved, not the one asked for. From first row 5 with offset 3,
    // scrolling by 2 gives 7 and 1, the same security; at the top, scrolling up moves nothing and
    // the offset stays.
    if (m_nSelectedOffset >= 0)
        m_nSelectedOffset -= m_nFirstVisible - before;
    // A selection scrolled off the page is dropped, and scrolling back does not restore it.
    if (m_nSelectedOffset < 0 || m_nSelectedOffset >= m_geometry.pageSize)
        m_nSelectedOffset = -1;
}

CSecurities* COrderListSingleWnd::MoveSelection(bool down)
{
    const int count = int(m_securities.size());
    if (count == 0)
        return nullptr;
    // The page size can be 0 before a layout; at least 1 keeps the scrolling below consistent.
    const int page = std::max(1, m_geometry.pageSize);
    int at = m_nSelectedOffset >= 0 ? m_nFirstVisible + m_nSelectedOffset : -1;
    if (down) {
        // With nothing selected, either direction starts at the first security of the whole list,
        // not at the first visible row.
        if (at < 0)
            at = 0;
        else if (at + 1 >= count)
            return m_securities[size_t(at)]; // on the last: stays
        else
            ++at;
    } else {
        at = at <= 0 ? 0 : at - 1;
    }
    // Scrolls just far enough to show the new row: with first row 0 and a page of 8, moving to 8
    // makes the first row 1 and the offset 7.
    if (at < m_nFirstVisible)
        m_nFirstVisible = at;
    else if (at >= m_nFirstVisible + page)
        m_nFirstVisible = at - page + 1;
    m_nSelectedOffset = at - m_nFirstVisible;
    return m_securities[size_t(at)];
}
