/*
 * Builds the wizard's fixed entries for one typed character from constant tables and string
 * resources, each block guarded by its mask bits. Entries go onto a list that is later reversed,
 * so whatever is pushed last is shown first, and the tables and loops run backwards for that
 * reason. The code before a caption's two spaces is what the dispatcher later acts on, so changing
 * a caption's code changes what the entry does.
 */
#include "shell/keyboard/NumberedEntries.h"

#include "resources/StringTable.h"

namespace {

struct SEntry {
    const char* caption;
    uintptr_t target;
};

const char* const kQuickLists[] = {"上证A股", "上证B股", "深证A股", "深证B股", "上证基金", "深证基金", "沪深A股", "沪深B股"};

const SEntry kRankings6[] = {
    {"61  沪A涨幅排名", 61}, {"62  沪B涨幅排名", 62}, {"63  深A股涨幅排名", 63},
    {"64  深B股涨幅排名", 64}, {"65  A股涨幅排名", 65}, {"66  B股涨幅排名", 66},
    {"67  基金涨幅排名", 67}, {"68  创业板涨幅排名", 68}, {"69  中小企业涨幅排名", 69},
};

const SEntry kRankings8[] = {
    {"81  上证A股综合排名", 81}, {"82  上证B股综合排名", 82}, {"83  深证A股综合排名", 83},
    {"84  深证B股综合排名", 84}, {"85  A股综合排名", 85}, {"86  B股综合排名", 86},
    {"87  基金综合排名", 87}, {"88  创业板综合排名", 88}, {"89  中小企业综合排名", 89},
};

// The '0' group in the order it is added; which mask bits admit each.
struct SZeroEntry {
    const char* caption;
    uintptr_t target;
    uint32_t bits;
};
// Stored from 09 down to 00 so that 00 is listed first. With only KBMODE_LIST_COMMANDS set, 06, 04
// and 03 are added and shown as 03, 04, 06.
const SZeroEntry kZeroEntries[] = {
    {"09  隐藏画线", 9, KBMODE_CHART_COMMANDS},
    {"08  周期切换", 8, KBMODE_CHART_COMMANDS},
    {"06  自选股", 6, KBMODE_CHART_COMMANDS | KBMODE_LIST_COMMANDS},
    {"05  切换实时/日线", 5, KBMODE_CHART_COMMANDS},
    {"04  深证成指", 4, KBMODE_CHART_COMMANDS | KBMODE_LIST_COMMANDS},
    {"03  上证指数", 3, KBMODE_CHART_COMMANDS | KBMODE_LIST_COMMANDS},
    {"02  分价表", 2, KBMODE_CHART_COMMANDS},
    {"01  分笔成交", 1, KBMODE_CHART_COMMANDS},
    {"00  多图同列", 0, KBMODE_CHART_COMMANDS},
};

struct SStyleEntry {
    char typed;
    const char* caption;
    uintptr_t command;
};
// Both K rows share the code "K"; only the command in the target tells solid from hollow candles.
const SStyleEntry kStyles[] = {
    {'T', "TPO  市场轮廓图", 23318}, {'T', "TOW  宝塔线", 22969}, {'K', "K  蜡烛图(实心)", 22966},
    {'K', "K  蜡烛图(空心)", 22965}, {'P', "PRICE  价格线", 22968}, {'B', "BAR  美国线", 22967},
    {'G', "GBL  鬼变脸", 22970},     {'Y', "YSX  压缩线", 22971},
};

// The cycle a letter or digit picks, 0 for none.
int CycleOfTyped(char c)
{
    if (c == 'R')
        return 1;
    // '0' has character code 48, so the digits 0 to 9 give cycles 2 to 11 and never meet 0, the
    // value for none, or 1, the cycle of R.
    if (c >= '0' && c <= '9')
        return c - 46;
    if (c == 'M')
        return 15;
    if (c == 'D')
        return 16;
    return 0;
}

// Added to a cycle number to get its string id: R, cycle 1, loads 62294.
constexpr unsigned kCycleNameBase = 62293;
// Added to a list number: 30 to 34 load strings 63586 to 63590.
constexpr unsigned kListRankingBase = 63556;

} // namespace

std::string GetQuickListName(int n)
{
    return n >= 1 && n <= 8 ? kQuickLists[n - 1] : std::string();
}

void AddNumberedEntries(char c, uint32_t mask, bool fullScreen, std::vector<SKeyboardItem>& front)
{
    auto add = [&](uint32_t kind, std::string caption, uintptr_t target) {
        front.emplace_back(kind, std::move(caption), target);
    };
    if (c == '9' && (mask & KBMODE_FULL_SCREEN))
        add(KEYBOARD_ITEM_FULL_SCREEN, fullScreen ? "99  退出全屏" : "99  全屏显示", ID_FULL_SCREEN);
    // Pushed from 69 down to 61, so the reversed list shows 61 first.
    if (c == '6' && (mask & KBMODE_QUOTE_LISTS))
        for (int i = 8; i >= 0; --i)
            add(KEYBOARD_ITEM_QUOTE_LIST, kRankings6[i].caption, kRankings6[i].target);
    if (c == '3' && (mask & KBMODE_QUOTE_LISTS))
        for (unsigned n = 34; n >= 30; --n)
            add(KEYBOARD_ITEM_QUOTE_LIST, LoadResString(kListRankingBase + n), n);
    if (c == '8' && (mask & KBMODE_RANKINGS))
        for (int i = 8; i >= 0; --i)
            add(KEYBOARD_ITEM_RANKING, kRankings8[i].caption, kRankings8[i].target);
    if (c == '1' && (mask & KBMODE_CHART_COMMANDS)) {
        add(KEYBOARD_ITEM_COMMAND, "10  基本资料", 10);
        add(KEYBOARD_ITEM_COMMAND, "16  信息地雷", ID_INFO_MINE);
    }
    // Pushed after the two-digit entries, so for '6' the single-digit list stands above 61 to 69.
    if (c >= '1' && c <= '8' && (mask & KBMODE_QUOTE_LISTS))
        add(KEYBOARD_ITEM_QUOTE_LIST, std::string(1, c) + "  " + GetQuickListName(c - '0'),
            static_cast<uintptr_t>(c - '0'));
    if (c == '0')
        for (const SZeroEntry& e : kZeroEntries)
            if (mask & e.bits)
                add(KEYBOARD_ITEM_COMMAND, e.caption, e.target);
    // Cycles and styles need both bits. The chart mask 0x1BBE has them; the quote-list mask 0x13C6
    // lacks KBMODE_CHART_COMMANDS and stops here.
    const bool chartKeys = (mask & KBMODE_CHART_COMMANDS) && (mask & KBMODE_FULL_SCREEN);
    if (!chartKeys)
        return;
    if (const int cycle = CycleOfTyped(c)) {
        std::string caption = std::string(1, c) + "  " + LoadResString(kCycleNameBase + static_cast<unsigned>(cycle));
        // The suffix marks M and D, the letters that also take a number. It follows the
        // description, so the code stays one letter.
        if (cycle == 15 || cycle == 16)
            caption += "(可带数量)";
        add(KEYBOARD_ITEM_COMMAND, std::move(caption), static_cast<uintptr_t>(cycle));
    }
    for (const SStyleEntry& s : kStyles)
        if (s.typed == c)
            add(KEYBOARD_ITEM_COMMAND, s.caption, s.command);
}
