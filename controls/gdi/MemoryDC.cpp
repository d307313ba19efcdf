/*
 * Buffers painting in a bitmap, or borrows the target when it prints. Both public constructors
 * delegate to the protected one; the destructor does the copying, so the target must outlive the
 * object.
 */
#include "controls/gdi/MemoryDC.h"

CMemoryDC::CMemoryDC(CDC* target) : CMemoryDC(target, nullptr, false) {}

CMemoryDC::CMemoryDC(CDC* target, const CRect* area, bool fillBackground) : m_pDC(target)
{
    if (!target)
        return;
    m_bMemDC = !target->IsPrinting();
    if (area)
        m_rect = *area;
    else
        target->GetClipBox(&m_rect);
    if (m_bMemDC) {
        CreateCompatibleDC(target);
        if (m_rect.Width() > 0 && m_rect.Height() > 0 &&
            m_bitmap.CreateCompatibleBitmap(target, m_rect.Width(), m_rect.Height())) {
            m_oldBitmap = SelectObject(&m_bitmap);
            // With m_rect at (100, 40), a caller's point (105, 42) lands on bitmap pixel (5, 2).
            SetWindowOrg(m_rect.left, m_rect.top);
        } else {
            DeleteDC(); // nothing to draw on: drawing simply does not appear
        }
    } else {
        BorrowFrom(target);
        SetPrinting(TRUE);
    }
    if (fillBackground && HasTarget()) {
        const COLORREF bk = target->GetBkColor();
        FillSolidRect(m_rect, bk);
        SetBkColor(bk);
    }
}

CMemoryDC::~CMemoryDC()
{
    // Fails after a null target or failed bitmap creation, so nothing is copied then.
    if (m_bMemDC && m_pDC && GetCurrentBitmap() == &m_bitmap) {
        m_pDC->BitBlt(m_rect.left, m_rect.top, m_rect.Width(), m_rect.Height(), this, m_rect.left, m_rect.top,
                      SRCCOPY);
        // Members are destroyed before the CDC base, so m_bitmap must be deselected here.
        SelectObject(m_oldBitmap);
    }
    EndPainting();
}

CFlickerFree::CFlickerFree(CDC* target, const CRect* area) : CMemoryDC(target, area, true) {}
