/*
 * Paints a grid cell's text in the link colour when one of its words is a link, and turns a mouse
 * position back into the word beneath it. Draw stores the rectangle it paints in; OverUrl relies
 * on it to map a position to a character and then to the word around it. OnClick and OnSetCursor
 * both go through OverUrl, so the hand cursor and the click agree on where a link is.
 */
#include "controls/grid/GridURLCell.h"

#include <QCursor>
#include <array>
#include <cstdlib>
#include <string_view>

#include "controls/grid/GridCtrl.h"
#include "platform/gui/GuiApp.h"
#include "platform/gui/WebUrlOpener.h"

QV_IMPLEMENT_DYNCREATE(CGridURLCell, CGridCell)

namespace {

constexpr std::array<std::string_view, 11> kUrlPrefixes = {
    "www.", "http:", "mailto:", "ftp:", "https:", "news:", "gopher:", "telnet:", "url:", "file:", "ftp.",
};

bool StartsWithUrlPrefix(std::string_view word)
{
    // The match is case-sensitive, and a word shorter than a prefix simply fails it, since substr
    // stops at the word's end.
    for (std::string_view prefix : kUrlPrefixes)
        if (word.substr(0, prefix.size()) == prefix)
            return true;
    return false;
}

// Code points of UTF-8 text: the characters the hit test divides the width by.
std::vector<size_t> CharacterStarts(const std::string& text)
{
    std::vector<size_t> starts;
    for (size_t i = 0; i < text.size(); ++i)
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80)
            starts.push_back(i);
    return starts;
}

} // namespace

CGridURLCell::CGridURLCell() : m_clrUrl(GetSysColor(COLOR_HIGHLIGHT)) { GetHandCursor(); }

HCURSOR CGridURLCell::GetHandCursor()
{
    // Built on the first call, because a QCursor needs the Qt application object. Callers share
    // this one cursor and must not delete it.
    static const QCursor hand(Qt::PointingHandCursor);
    return &hand;
}

BOOL CGridURLCell::HasUrl(const std::string& text)
{
    size_t start = 0;
    while (start < text.size()) {
        const size_t end = std::min(text.find(' ', start), text.size());
        if (StartsWithUrlPrefix(std::string_view(text).substr(start, end - start)))
            return TRUE;
        start = end + 1;
    }
    return FALSE;
}

BOOL CGridURLCell::Draw(CDC* dc, int row, int col, CRect rect, BOOL eraseBkgnd)
{
    if (HasUrl(GetText()))
        SetTextClr(m_clrUrl);
    m_Rect = rect;
    return CGridCell::Draw(dc, row, col, rect, eraseBkgnd);
}

BOOL CGridURLCell::OverUrl(const CPoint& pointInCell, std::string& url)
{
    const std::string& text = GetText();
    const std::vector<size_t> starts = CharacterStarts(text);
    if (starts.empty())
        return FALSE;
    const UINT format = GetFormat();
    const int textWidth = GetTextExtent(text).cx;
    const int width = m_Rect.Width();

    int x = pointInCell.x + m_Rect.left;
    const bool over = (format & DT_RIGHT)    ? x >= m_Rect.right - textWidth
                      : (format & DT_CENTER) ? std::abs(x - (m_Rect.left + m_Rect.right) / 2) <= textWidth / 2
                                             : x <= textWidth + m_Rect.left;
    if (!over)
        return FALSE;
    x -= m_Rect.left;
    // Make x relative to the start of the text. In a cell 100 wide with text 40 wide, a point at
    // 70 becomes 10 when right-aligned, and a point at 50 becomes 20 when centred.
    if (format & DT_RIGHT) {
        x -= width - textWidth;
        if (x <= 0)
            return FALSE;
    } else if (format & DT_CENTER) {
        const int half = (width - textWidth) / 2;
        x -= half;
        if (x <= 0 || x > textWidth + half)
            return FALSE;
    }
    const double charWidth = static_cast<double>(textWidth) / static_cast<double>(starts.size());
    // Characters are taken as equally wide: 10 of them over 80 pixels give 8 each, so x = 25 falls
    // on index 3. The cap covers x equal to textWidth, which would land one past the last
    // character.
    const size_t index = std::min(static_cast<size_t>(x / charWidth), starts.size() - 1);
    const size_t at = starts[index];
    const size_t end = std::min(text.find(' ', at), text.size());
    const size_t space = text.rfind(' ', end == 0 ? 0 : end - 1);
    const size_t begin = (space == std::string::npos || space >= end) ? 0 : space + 1;
    url = text.substr(begin, end - begin);
    return HasUrl(url);
}

void CGridURLCell::OnClick(CPoint pointInCell)
{
    std::string url;
    if (!m_bLaunchUrl || !OverUrl(pointInCell, url))
        return;
    // A word without a scheme is a web address ("www.", "ftp." words); only
    // http and https are opened.
    if (url.rfind("www.", 0) == 0)
        url = "http://" + url;
    OpenWebUrl(url);
}

BOOL CGridURLCell::OnSetCursor()
{
    CGridCtrl* grid = GetGrid();
    CPoint point;
    if (grid && GetCursorPos(&point)) {
        grid->ScreenToClient(&point);
        point.x -= m_Rect.left;
        point.y -= m_Rect.top;
        std::string url;
        if (OverUrl(point, url)) {
            SetCursor(GetHandCursor());
            return TRUE;
        }
    }
    return CGridCell::OnSetCursor();
}
