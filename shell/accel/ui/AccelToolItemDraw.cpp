// How a quick tool paints itself (the painting half of CAccelToolItem).
#include "shell/accel/AccelToolItem.h"

#include <QIcon>
#include <QImage>

#include "controls/gdi/DIBLite.h"
#include "platform/gui/Dc.h"
#include "platform/gui/GuiApp.h"
#include "platform/gui/QtConvert.h"
#include "platform/text/StringUtil.h"
#include "shell/accel/ui/SharedImages.h"
#include "shell/scheme/ui/SchemeDrawObjects.h"

namespace {

// The scheme slot of the text on charts, which an unchecked tool's glyph takes.
constexpr int kSchemeChartTextSlot = 1;

// The rectangle's outline in the current pen, nothing filled.
void DrawRectLines(CDC* dc, const CRect& rc)
{
    // The right and bottom edges lie just outside the rectangle, hence the - 1: a box from (0, 0)
    // to (20, 16) has its last corner at (19, 15).
    dc->MoveTo(rc.left, rc.top);
    dc->LineTo(rc.right - 1, rc.top);
    dc->LineTo(rc.right - 1, rc.bottom - 1);
    dc->LineTo(rc.left, rc.bottom - 1);
    dc->LineTo(rc.left, rc.top);
}

std::string lowerExtension(const std::string& path)
{
    const size_t dot = path.rfind('.');
    const size_t slash = path.find_last_of("/\\");
    // A dot before the last separator belongs to a folder name: "tools.v2/icon" has its dot at 5
    // and its slash at 8, so it has no extension.
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return {};
    std::string ext = path.substr(dot + 1);
    for (char& c : ext)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return ext;
}

} // namespace

void CAccelToolItem::Draw(CDC* dc) const
{
    Draw(dc, CurrentSchemeDrawObjects().SchemeColor(kSchemeChartTextSlot));
}

void CAccelToolItem::Draw(CDC* dc, COLORREF offColour) const
{
    // Without a surface or an area, not even the outline is drawn.
    if (!dc || m_rect.IsRectEmpty())
        return;
    DrawRectLines(dc, m_rect);
    if (!m_bUseIcon) {
        // The previous text colour is kept and put back below, so later drawing on the same
        // surface is unaffected.
        const COLORREF old = dc->SetTextColor(IsCommandOn() ? kOnColour : offColour);
        CRect rc = m_rect;
        dc->DrawText(m_strShortName, &rc, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
        dc->SetTextColor(old);
        return;
    }
    CRect rc = m_rect;
    // Moves the picture inside the one-pixel outline.
    rc.DeflateRect(1, 1);
    if (!m_bCustomIcon) {
        DrawSharedImage(dc, m_nImageIndex, CPoint(rc.left, rc.top));
        return;
    }
    if (m_strIconFile.empty())
        return;
    // Icon files go through Qt, which yields a null image when it cannot read one; the button then
    // shows only its outline. Other files go to CDIBLite and are stretched to the inner rectangle.
    if (lowerExtension(m_strIconFile) == "ico") {
        const QIcon icon(ToQString(m_strIconFile));
        const int size = GetSystemMetrics(SM_CXICON);
        const QImage image = icon.pixmap(size, size).toImage();
        if (!image.isNull())
            dc->DrawImage(rc, image);
        return;
    }
    CDIBLite dib;
    if (dib.LoadFile(m_strIconFile))
        dib.StretchDraw(dc, rc.left, rc.top, rc.Width(), rc.Height());
}
