/*
 * Cuts image strips into cells of one size and draws them by index. Create sets the cell size and
 * empties the list, so it comes before Add, which appends the cells and makes mask-coloured pixels
 * transparent.
 */
#include "platform/gui/ImageList.h"

#include "platform/gui/GuiApp.h"
#include "platform/gui/QtConvert.h"

BOOL CImageList::Create(int cx, int cy, UINT, int, int)
{
    if (cx <= 0 || cy <= 0)
        return FALSE;
    m_cx = cx;
    m_cy = cy;
    m_images.clear();
    return TRUE;
}

BOOL CImageList::Create(UINT bitmapId, int cx, int, COLORREF mask)
{
    QImage strip = LoadResourceImage("bitmaps", bitmapId);
    // The strip's height becomes the cell height.
    if (strip.isNull() || !Create(cx, strip.height()))
        return FALSE;
    return Add(strip, mask) >= 0;
}

int CImageList::Add(const QImage& strip, COLORREF mask)
{
    if (m_cx <= 0 || strip.isNull())
        return -1;
    const int first = GetImageCount();
    QImage src = strip.convertToFormat(QImage::Format_ARGB32);
    const unsigned maskRgb = ToQRgb(mask) & 0xFFFFFF;
    // Only whole cells count: a strip 50 wide with cells of 16 gives three, and the last 2 columns
    // are dropped.
    for (int x0 = 0; x0 + m_cx <= src.width(); x0 += m_cx) {
        QImage img = src.copy(x0, 0, m_cx, std::min(m_cy, src.height()));
        if (mask != CLR_NONE)
            for (int y = 0; y < img.height(); ++y) {
                auto* line = reinterpret_cast<QRgb*>(img.scanLine(y));
                for (int x = 0; x < img.width(); ++x)
                    if ((line[x] & 0xFFFFFF) == maskRgb)
                        line[x] = 0;
            }
        m_images.push_back(img);
    }
    // A strip narrower than one cell adds nothing and gives -1.
    return GetImageCount() > first ? first : -1;
}

BOOL CImageList::Draw(CDC* dc, int index, CPoint pt, UINT) const
{
    if (!dc || index < 0 || index >= GetImageCount())
        return FALSE;
    dc->DrawImage(pt.x, pt.y, m_images[static_cast<size_t>(index)]);
    return TRUE;
}
