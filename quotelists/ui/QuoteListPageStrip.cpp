/*
 * Stacks one tab per page name down a narrow strip, finds the tab under a point and paints the
 * captions one character per line. Layout fills the tab rectangles that hit testing and drawing
 * then share, so it has to run again whenever the strip or the names change. An empty rectangle
 * marks a tab that did not fit, and both TabAt and Draw pass over it.
 */
#include "quotelists/ui/QuoteListPageStrip.h"

#include "platform/gui/Dc.h"
#include "platform/gui/GdiObjects.h"
#include "quotelists/ui/QuoteListLook.h"

#include <algorithm>

namespace {
// The characters of a UTF-8 text, one string each (a broken byte is its own).
std::vector<std::string> Characters(const std::string& text)
{
    std::vector<std::string> out;
    for (size_t i = 0; i < text.size();) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        // The lead byte gives the length: 0xE4 shifted right by 4 is 0xE, so three bytes are taken
        // together. A stray continuation byte such as 0x80 matches no pattern and counts as one.
        size_t n = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 1;
        if (i + n > text.size())
            n = 1;
        out.push_back(text.substr(i, n));
        i += n;
    }
    return out;
}
} // namespace

void CQuoteListPageStrip::Layout(const CRect& strip, const std::vector<std::string>& names)
{
    m_rcStrip = strip;
    m_names = names;
    m_tabs.assign(names.size(), CRect());
    int top = strip.top;
    for (size_t i = 0; i < names.size(); ++i) {
        const int chars = std::max<int>(1, static_cast<int>(Characters(names[i]).size()));
        // A name of three characters takes 3 * 14 + 8 = 50 pixels; Draw starts the text 4 pixels
        // down, which leaves 4 below. An empty name is sized as one character.
        const int bottom = top + chars * kCharHeight + 8;
        // Stopping here leaves this tab and the ones after it empty, even a shorter one that would
        // still fit.
        if (bottom > strip.bottom)
            break;
        m_tabs[i] = CRect(strip.left, top, strip.right, bottom);
        top = bottom;
    }
}

int CQuoteListPageStrip::TabAt(CPoint point) const
{
    for (size_t i = 0; i < m_tabs.size(); ++i)
        if (!m_tabs[i].IsRectEmpty() && m_tabs[i].PtInRect(point))
            return static_cast<int>(i);
    return -1;
}

CRect CQuoteListPageStrip::TabRect(int index) const
{
    if (index < 0 || static_cast<size_t>(index) >= m_tabs.size())
        return CRect();
    return m_tabs[static_cast<size_t>(index)];
}

void CQuoteListPageStrip::Draw(CDC* dc) const
{
    if (m_rcStrip.IsRectEmpty())
        return;
    dc->FillSolidRect(m_rcStrip, QuoteListColor(QLC_BACKGROUND));
    CPen pen(PS_SOLID, 1, QuoteListColor(QLC_LIST_GRID));
    CPen* oldPen = dc->SelectObject(&pen);
    CFont* oldFont = dc->SelectObject(QuoteListFont());
    dc->SetBkMode(TRANSPARENT);
    for (size_t i = 0; i < m_tabs.size(); ++i) {
        const CRect& tab = m_tabs[i];
        if (tab.IsRectEmpty())
            continue;
        const bool current = static_cast<int>(i) == m_nCurrent;
        if (current)
            dc->FillSolidRect(tab, QuoteListColor(QLC_LIST_BACK));
        dc->MoveTo(tab.left, tab.bottom - 1);
        dc->LineTo(tab.right - 1, tab.bottom - 1);
        // For the current tab this line ends where it starts, so the right edge stays undrawn.
        dc->LineTo(tab.right - 1, current ? tab.bottom - 1 : tab.top - 1);
        if (current) { // open towards the list
            dc->MoveTo(tab.left, tab.top);
            dc->LineTo(tab.left, tab.bottom);
        }
        dc->SetTextColor(QuoteListColor(current ? QLC_LIST_RISING : QLC_LABEL_TEXT));
        int y = tab.top + 4;
        for (const std::string& ch : Characters(m_names[i])) {
            CRect cell(tab.left, y, tab.right, y + kCharHeight);
            dc->DrawText(ch, &cell, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
            y += kCharHeight;
        }
    }
    // The old font and pen go back before the local pen is destroyed, since GDI must not delete a
    // pen still selected into a device context.
    dc->SelectObject(oldFont);
    dc->SelectObject(oldPen);
}
