/*
 * Looks the entry up in the scheme current at each call.
 */
#include "chartcore/panes/PaneColours.h"

#include "shell/scheme/SchemeColorTables.h"

COLORREF PaneColour(int entry)
{
    return CurrentSchemeColors().SchemeColor(entry);
}
