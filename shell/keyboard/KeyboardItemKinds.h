#pragma once
// The kinds of keyboard-wizard candidates and the mode-mask bits by which a
// calling window admits groups of them. SKeyboardItem itself lives with the
// block tree, which was the first to add candidates.

#include "securities/SecBlockManager.h"

#include <cstdint>

// Entry kinds (one bit each); the target of each, by kind, is noted.
enum : uint32_t {
    KEYBOARD_ITEM_NONE = 0,
    KEYBOARD_ITEM_COMMAND = 0x0002,    // chart command number, data cycle or a chart-style command id
    KEYBOARD_ITEM_SECURITY = 0x0004,   // the CSecurities*
    KEYBOARD_ITEM_FORMULA = 0x0008,    // formula class 0 to 3
    KEYBOARD_ITEM_QUOTE_LIST = 0x0080, // list number 1 to 8, 30 to 34 or 61 to 69
    // KEYBOARD_ITEM_BLOCK (0x0100, the CSecBlock*) comes with SKeyboardItem.
    KEYBOARD_ITEM_RANKING = 0x0200,     // comprehensive ranking 81 to 89
    KEYBOARD_ITEM_FULL_SCREEN = 0x0400, // command id 23324
    KEYBOARD_ITEM_CHART_LAYOUT = 0x0800, // as the chart window defines it
    KEYBOARD_ITEM_WEB_LINK = 0x1000,    // the link
};

// Mode-mask bits.
enum : uint32_t {
    KBMODE_FULL_SCREEN = 0x0002,   // "99"; with KBMODE_CHART_COMMANDS also cycles and chart styles
    KBMODE_SECURITIES = 0x0004,
    KBMODE_FORMULAS = 0x0008,
    KBMODE_CHART_COMMANDS = 0x0010, // "00" to "09", "10", "16"
    KBMODE_TYPED_CYCLES = 0x0020,   // M45, 10DAY... on Enter, over a chart view only
    KBMODE_LIST_COMMANDS = 0x0040,  // "03", "04", "06"
    KBMODE_QUOTE_LISTS = 0x0080,    // "30" to "34", "61" to "69", "1" to "8"
    KBMODE_BLOCKS = 0x0100,
    KBMODE_RANKINGS = 0x0200,       // "81" to "89"
    KBMODE_CHART_LAYOUTS = 0x0800,  // over a chart view only
    KBMODE_WEB_LINKS = 0x1000,
};

// The masks the windows pass.
constexpr uint32_t kKeyboardMaskChart = 0x1BBE;
constexpr uint32_t kKeyboardMaskQuoteList = 0x13C6;
constexpr uint32_t kKeyboardMaskRanking = 0x038C;
constexpr uint32_t kKeyboardMaskSecurityPicker = 0x0004;
constexpr uint32_t kKeyboardMaskBlockPicker = 0x0100;

