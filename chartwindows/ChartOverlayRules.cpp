/*
 * Maps menu commands to new option values, so that repeating a gap or volume-stack command
 * switches it off.
 */
#include "chartwindows/ChartOverlayRules.h"

int GapSettingAfterCommand(unsigned id, int current)
{
    const int value = static_cast<int>(id) - 23332;
    return value == current ? 0 : value;
}

int ScaleKindAfterOverlayCommand(unsigned id, int scaleKind)
{
    if (id == 22975 && scaleKind != 4)
        return 4;
    if (id == 22976 && scaleKind == 4)
        return 1;
    return -1;
}

int VolumeStackAfterCommand(unsigned id, int current)
{
    // 22991 gives kind 2, or 0 when 2 is current.
    const int kind = static_cast<int>(id) - 22989;
    return kind == current ? 0 : kind;
}
