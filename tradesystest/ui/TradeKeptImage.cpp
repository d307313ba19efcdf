/*
 * Draws a picture through a callback into a bitmap it keeps, and copies that bitmap out for a
 * client that is not empty.
 */
#include "tradesystest/ui/TradeKeptImage.h"

#include "platform/gui/Dc.h"

void CTradeKeptImage::Paint(CDC& dc, const CRect& client, const std::function<void(CDC&)>& draw)
{
    if (client.IsRectEmpty())
        return;
    CDC memory;
    memory.CreateCompatibleDC(&dc);
    if (!m_bValid || m_image.GetSize() != client.Size()) {
        m_image.DeleteObject();
        m_image.CreateCompatibleBitmap(&dc, client.Width(), client.Height());
        CBitmap* old = memory.SelectObject(&m_image);
        draw(memory);
        // A bitmap must be out of its context before it can be deleted.
        memory.SelectObject(old);
        m_bValid = true;
        ++m_nDraws;
    }
    CBitmap* old = memory.SelectObject(&m_image);
    dc.BitBlt(0, 0, client.Width(), client.Height(), &memory, 0, 0, SRCCOPY);
    memory.SelectObject(old);
}
