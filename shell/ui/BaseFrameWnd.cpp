/*
 * Recovers the frame part from a plain window pointer by dynamic_cast; null or unrelated windows
 * give FRAMEKIND_NONE or null.
 */
#include "shell/ui/BaseFrameWnd.h"

#include "platform/gui/Wnd.h"

int GetBaseFrameKind(const CWnd* frame)
{
    const auto* part = dynamic_cast<const CBaseFrameWnd*>(frame);
    return part ? part->m_nFrameKind : FRAMEKIND_NONE;
}

CBaseFrameWnd* GetBaseFrameWnd(CWnd* frame)
{
    return dynamic_cast<CBaseFrameWnd*>(frame);
}
