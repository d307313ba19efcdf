#pragma once
// Image lists: images of one size cut from strip bitmaps, with a mask colour
// that becomes transparent.

#include <QImage>
#include <vector>

#include "platform/gui/Dc.h"

enum : UINT { ILD_NORMAL = 0x0, ILD_TRANSPARENT = 0x1 };

class CImageList {
public:
    BOOL Create(int cx, int cy, UINT flags = 0, int initial = 0, int grow = 0);
    // A strip from resources/bitmaps/<id>: images cx wide, as tall as the strip.
    BOOL Create(UINT bitmapId, int cx, int grow, COLORREF mask);
    // Cuts the strip into images of the list's width; gives the index of the first (-1 on failure).
    int Add(const QImage& strip, COLORREF mask);
    int Add(const CBitmap* strip, COLORREF mask) { return strip ? Add(strip->Image(), mask) : -1; }
    int GetImageCount() const { return static_cast<int>(m_images.size()); }
    CSize GetImageSize() const { return CSize(m_cx, m_cy); }
    const QImage& GetImage(int index) const { return m_images.at(static_cast<size_t>(index)); }
    // FALSE for an index outside the list.
    BOOL Draw(CDC* dc, int index, CPoint pt, UINT style = ILD_NORMAL) const;

private:
    int m_cx = 0;
    int m_cy = 0;
    std::vector<QImage> m_images;
};
