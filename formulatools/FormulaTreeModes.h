#pragma once
// What a formula tree lists and how it arranges it: the kind mask (which
// sections), the list modes (how formulas are arranged), the tree modes the
// owners choose (each a change of the mask) and the kinds of item a tree
// holds.

#include <cstdint>

// Bits of the kind mask: bit k (0..3) lists formula kind class k.
enum : uint32_t {
    FTM_KIND_BITS = 0x0F,
    FTM_PATTERNS = 0x10,
    FTM_COMPOSITES = 0x20,
    FTM_FINANCE = 0x40,
    FTM_REALTIME = 0x80,
};
inline constexpr uint32_t kDefaultFormulaKindMask = 0x2F;

// How formulas are arranged; their menu commands are 32800 + mode.
enum FormulaListMode : uint16_t {
    FLM_BY_GROUP = 0,   // "公式组"
    FLM_ALL = 1,        // "全部公式"
    FLM_USER = 2,       // "自编公式"
    FLM_COMMON = 3,     // "常用公式"
    FLM_BY_DATE = 4,    // "修改时间"
};
inline constexpr int kFormulaListModes = 5;
inline constexpr unsigned kFirstListModeCommand = 32800;
const char* FormulaListModeCaption(int mode);

// The tree mode editable trees use (the formula manager).
inline constexpr uint16_t kEditableTreeMode = 1;
// The tree mode of a chart's formula picker and the formula player.
inline constexpr uint16_t kChartPickerTreeMode = 3;
// The tree mode that lists only formulas reading further securities' data.
inline constexpr uint16_t kCorrelationTreeMode = 10;
// The formula flag that mode looks for.
inline constexpr uint32_t kReadsOtherSecuritiesFlag = 0x80;

// The mask after the tree mode's change: modes 1 and 2 add bits, modes 4, 6,
// 7, 9 and 13 clear bits, modes 5, 8, 10, 11, 12 and 14 set the mask; the
// others leave it. The changes accumulate over calls on the same tree.
uint32_t ApplyTreeModeToMask(uint32_t mask, uint16_t treeMode);

enum FormulaTreeItemKind : uint16_t {
    FTI_NONE = 0,
    FTI_TOP = 1,               // "指标系统"
    FTI_CLASS = 2,             // a kind class
    FTI_GROUP = 3,             // a formula group (or a date in list mode 4)
    FTI_FORMULA = 5,
    FTI_FINANCE = 6,           // "基本面条件"
    FTI_COMPOSITE_SECTION = 7, // "组合条件"
    FTI_COMPOSITE = 8,
    FTI_PATTERN_SECTION = 9,   // "模式匹配"
    FTI_PATTERN = 10,
    FTI_REALTIME = 11,         // "动态行情"
};

// The condition kind a selection of the item kind stands for (-1 none):
// a class or group its class index, a formula its kind, patterns 4,
// composite conditions 5, finance 6, realtime 7.
int ConditionKindOfItem(FormulaTreeItemKind kind, int classIndex, int formulaKind);

// The formula placeholders that conditions on finance and realtime fields refer to.
inline constexpr uint32_t kFinancePlaceholderKind = 6;
inline constexpr uint32_t kRealtimePlaceholderKind = 7;
