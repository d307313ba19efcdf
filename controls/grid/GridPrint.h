#pragma once
// What the print path and the grid's print operations share for one print
// run: the pages, the printer's paper and resolution, and the mapping of the
// logical page the grid lays out onto the paper.

#include "platform/core/GdiTypes.h"
#include "platform/gui/Geometry.h"

struct CPrintInfo {
    UINT m_nCurPage = 1;
    UINT m_nMinPage = 1;
    UINT m_nMaxPage = 0xFFFF;
    // The printer's paper in its pixels (HORZRES, VERTRES) and its pixels per inch.
    CSize m_paperPixels;
    CSize m_printerPixelsPerInch{96, 96};
    // Set while a page prints: the logical page (window extent) shown on the
    // paper (viewport extent).
    CSize m_windowExt;
    CSize m_viewportExt;

    void SetMaxPage(UINT page) { m_nMaxPage = page; }
    UINT GetMaxPage() const { return m_nMaxPage; }
};
