#pragma once
// Off-screen drawing for paint handlers: made on the stack over the context the
// handler was given, drawn into, and copied to the target in one block when it
// goes out of scope. The bitmap is exactly the painted area (the target's clip
// box); callers draw in the target's coordinates. A printing target is drawn
// straight into and nothing is copied.

#include "platform/gui/Dc.h"

class CMemoryDC : public CDC {
public:
    explicit CMemoryDC(CDC* target);
    ~CMemoryDC() override;
    // The area being painted, in the target's coordinates.
    const CRect& SourceRect() const { return m_rect; }
    bool DrawsToMemory() const { return m_bMemDC; }
    const CRect* MemorySourceRect() const override { return &m_rect; }

protected:
    CMemoryDC(CDC* target, const CRect* area, bool fillBackground);

    CBitmap m_bitmap;
    CBitmap* m_oldBitmap = nullptr;
    CDC* m_pDC = nullptr;
    CRect m_rect;
    bool m_bMemDC = false;
};

// The variant with an explicit area that fills it with the target's
// background colour before the caller draws (only pixel mapping is supported,
// so logical and device sizes agree).
class CFlickerFree : public CMemoryDC {
public:
    explicit CFlickerFree(CDC* target, const CRect* area = nullptr);
};
