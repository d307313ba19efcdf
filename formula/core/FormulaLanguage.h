#pragma once
// Definitions of the formula language that the compiler, the interpreter and
// the formula editor share: value kinds, line kinds, period codes of
// references, code-flag bits and the style words of output lines.

#include <cstdint>
#include <string_view>

// Kinds of values; argument masks combine them.
enum FormulaValueKind : uint32_t {
    FML_VALUE_NONE = 1,   // no value (drawing functions) or an expression in error
    FML_VALUE_NUMBER = 2,
    FML_VALUE_SERIES = 4,
    FML_VALUE_STRING = 8,
    FML_VALUE_NUMBER_OR_SERIES = 6,
    FML_VALUE_NUMBER_OR_STRING = 10,
    FML_VALUE_ANY = 14,
};

// Kind of an output line.
enum FormulaLineKind : uint16_t {
    FML_LINE_VALUES = 0,
    FML_LINE_DRAWING = 1,
};

// The formula kinds (also the class index of the formula tree).
enum FormulaKind : uint32_t {
    FML_KIND_INDICATOR = 0,
    FML_KIND_SCREENING = 1,
    FML_KIND_TRADESYS = 2,
    FML_KIND_COLORCANDLE = 3,
};

// Bits of a formula's code flags: where its code may run.
enum FormulaCodeFlags : uint16_t {
    FML_CODE_NOT_ON_TICKS = 0x04,
    FML_CODE_ONLY_ON_TICKS = 0x08,
    FML_CODE_ONLY_DAY = 0x10,
    FML_CODE_ONLY_INDEX = 0x20,
    FML_CODE_ONLY_STOCKS = 0x40,
    FML_CODE_USES_DATAN = 0x80,
};

// Display flags of a formula.
enum FormulaDisplayFlags : uint32_t {
    FML_DISPLAY_NO_REFLINES = 0x01,
    FML_DISPLAY_RECALC_ON_RANGE = 0x02,
    FML_DISPLAY_LIMIT_COORDINATES = 0x04,
};

// Period codes of references (the keyword's token id minus 0x20025).
enum FormulaPeriodCode : uint8_t {
    FML_PERIOD_MIN1 = 3,
    FML_PERIOD_MIN5 = 4,
    FML_PERIOD_MIN15 = 5,
    FML_PERIOD_MIN30 = 6,
    FML_PERIOD_MIN60 = 7,
    FML_PERIOD_DAY = 8,
    FML_PERIOD_WEEK = 9,
    FML_PERIOD_MONTH = 10,
    FML_PERIOD_YEAR = 11,
    FML_PERIOD_MULTIDAY = 12,
    FML_PERIOD_MULTIMIN = 13,
    FML_PERIOD_MULTISEC = 14,
};

// The period code of a period name of a reference suffix (upper case), 0 when
// the name is not one of the twelve.
uint8_t FormulaPeriodCodeOf(std::string_view name);
// The name of a period code, empty when unknown.
std::string_view FormulaPeriodName(uint8_t code);

// The value of a colour name after "COLOR" (upper case): true with the
// COLORREF (0x00BBGGRR) when the name is one of the ten colour words.
bool FormulaColorByName(std::string_view name, uint32_t* colour);

// The style byte of a line-style word (upper case; the low byte of its id in
// the catalogue), 0 when the word is not one of the twelve.
uint8_t FormulaLineStyleOf(std::string_view word);

// The colour every output line of a colour-candle formula starts with,
// before its style words are read.
inline constexpr uint32_t kColorCandleDefaultColour = 0x0000FF;
// Colour of an output line that no word set: the automatic colour.
inline constexpr uint32_t kAutomaticColour = 0xFFFFFFFF;

// Output names allowed in trading-system formulas.
bool IsTradeSystemOutputName(std::string_view upperName);

// Separator after every item of the string-constant pool and the variable-name list.
inline constexpr char kFormulaItemSeparator = '\xFF';
