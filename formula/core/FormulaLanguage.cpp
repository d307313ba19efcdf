/*
 * Maps period, colour and line-style words to their values, and period codes back to names, by
 * scanning small constant tables with exact, case-sensitive comparison.
 */
#include "formula/core/FormulaLanguage.h"

#include <iterator>

namespace {

struct PeriodName {
    std::string_view name;
    uint8_t code;
};

// No code here is 0, which leaves 0 free as the answer for an unknown name.
constexpr PeriodName kPeriods[] = {
    {"MIN1", FML_PERIOD_MIN1},         {"MIN5", FML_PERIOD_MIN5},         {"MIN15", FML_PERIOD_MIN15},
    {"MIN30", FML_PERIOD_MIN30},       {"MIN60", FML_PERIOD_MIN60},       {"DAY", FML_PERIOD_DAY},
    {"WEEK", FML_PERIOD_WEEK},         {"MONTH", FML_PERIOD_MONTH},       {"YEAR", FML_PERIOD_YEAR},
    {"MULTIDAY", FML_PERIOD_MULTIDAY}, {"MULTIMIN", FML_PERIOD_MULTIMIN}, {"MULTISEC", FML_PERIOD_MULTISEC},
};

struct ColourName {
    std::string_view name;
    uint32_t colour;
};

// Blue is in the high byte and red in the low one, so BLUE is 0xFF0000 and RED 0x0000FF.
constexpr ColourName kColours[] = {
    {"RED", 0x0000FF},   {"YELLOW", 0x00FFFF}, {"BLUE", 0xFF0000},    {"WHITE", 0xFFFFFF},
    {"GRAY", 0x808080},  {"CYAN", 0xFFFF00},   {"BLACK", 1},          {"GREEN", 0x00FF00},
    {"MAGENTA", 0xFF00FF}, {"BROWN", 0x000080},
};

struct StyleWord {
    std::string_view word;
    uint8_t style;
};

// Each value is the low byte of the word's id in FunctionTable: STICK is 0x41411 there and 0x11
// here. The two have to change together.
constexpr StyleWord kStyles[] = {
    {"CIRCLEDOT", 0x02},  {"COLOR3D", 0x04},   {"COLORSTICK", 0x05},  {"CROSSDOT", 0x06},
    {"LINEDASH", 0x08},   {"LINEDOT", 0x09},   {"LINEDASHDOT", 0x0A}, {"LINESTICK", 0x0B},
    {"POINTDOT", 0x0E},   {"STICK", 0x11},     {"STICK3D", 0x12},     {"VOLSTICK", 0x14},
};

} // namespace

uint8_t FormulaPeriodCodeOf(std::string_view name)
{
    for (const PeriodName& p : kPeriods)
        if (p.name == name)
            return p.code;
    return 0;
}

std::string_view FormulaPeriodName(uint8_t code)
{
    for (const PeriodName& p : kPeriods)
        if (p.code == code)
            return p.name;
    return {};
}

bool FormulaColorByName(std::string_view name, uint32_t* colour)
{
    for (const ColourName& c : kColours)
        if (c.name == name) {
            // A null pointer turns the call into a plain test of the name; when nothing matches,
            // the target keeps its old value.
            if (colour)
                *colour = c.colour;
            return true;
        }
    return false;
}

uint8_t FormulaLineStyleOf(std::string_view word)
{
    for (const StyleWord& s : kStyles)
        if (s.word == word)
            return s.style;
    return 0;
}

bool IsTradeSystemOutputName(std::string_view upperName)
{
    return upperName == "ENTERLONG" || upperName == "EXITLONG" || upperName == "ENTERSHORT"
        || upperName == "EXITSHORT";
}
