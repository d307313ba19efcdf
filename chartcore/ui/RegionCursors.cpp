/*
 * Turns a cursor kind into a cursor id and registers with CMessage a setter that loads and shows
 * it; a kind outside the table leaves the cursor unchanged.
 */
#include "chartcore/ui/RegionCursors.h"

#include "chartcore/Message.h"
#include "platform/gui/GuiApp.h"
#include "platform/gui/Wnd.h"

UINT CursorIdOfKind(int kind)
{
    static const UINT kIds[21] = {227, 223, 220, 219, 323, 1,         246, 209, 270, 210, 226,
                                  274, 211, IDC_IBEAM, 218, IDC_CROSS, 214, 215, 216, 217, 447};
    // Kind 1 sits in slot 0, so kind 14 gives IDC_IBEAM.
    return kind >= 1 && kind <= 21 ? kIds[kind - 1] : 0;
}

void InstallRegionCursors()
{
    CMessage::SetCursorSetter([](int32_t kind) {
        if (UINT id = CursorIdOfKind(kind))
            SetCursor(LoadCursor(id));
    });
}
