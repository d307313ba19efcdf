/*
 * Turns a tree's list mode, tree mode and item kind into a caption, a section mask and a condition
 * kind, with a fallback for numbers it does not know.
 */
#include "formulatools/FormulaTreeModes.h"

const char* FormulaListModeCaption(int mode)
{
    static const char* const kCaptions[kFormulaListModes] = {"公式组", "全部公式", "自编公式", "常用公式", "修改时间"};
    return mode >= 0 && mode < kFormulaListModes ? kCaptions[mode] : "";
}

uint32_t ApplyTreeModeToMask(uint32_t mask, uint16_t treeMode)
{
    switch (treeMode) {
    case 1: return mask | FTM_PATTERNS;
    case 2: return mask | FTM_PATTERNS | FTM_FINANCE | FTM_REALTIME;
    case 4: return (mask & ~FTM_COMPOSITES) | FTM_FINANCE;
    // Clears class bit 3 and FTM_COMPOSITES: the default mask 0x2F becomes 0x07.
    case 6: return mask & ~0x28u;
    // Clears class bits 0 and 3, so 0x2F becomes 0x26 and the composite conditions stay.
    case 7: return mask & ~0x09u;
    case 9: return mask & ~FTM_COMPOSITES;
    case 13: return mask & ~0x24u;
    case 5:
    case 8:
    case 10:
    case 11:
    case 12: return 1;
    case 14: return 3;
    default: return mask;
    }
}

int ConditionKindOfItem(FormulaTreeItemKind kind, int classIndex, int formulaKind)
{
    switch (kind) {
    case FTI_CLASS:
    case FTI_GROUP: return classIndex;
    case FTI_FORMULA: return formulaKind;
    case FTI_FINANCE: return 6;
    case FTI_REALTIME: return 7;
    case FTI_COMPOSITE_SECTION:
    case FTI_COMPOSITE: return 5;
    case FTI_PATTERN_SECTION:
    case FTI_PATTERN: return 4;
    default: return -1;
    }
}
