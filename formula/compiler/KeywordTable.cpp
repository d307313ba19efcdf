/*
 * Sorts bytes into character classes and turns upper-case words into token ids. CharClassTable is
 * worked out at compile time from the rules in CharClassBuilder. A word can be looked up in two
 * ways: FindKeyword wants an exact match in KeywordTable, while MatchStyleWord matches a prefix
 * and reads the rest as a number or colour. COLORSTICK and COLOR3D are keywords that also begin
 * with the prefix COLOR, so a caller that wants them as keywords must try FindKeyword first.
 * Neither lookup folds case.
 */
#include "formula/compiler/KeywordTable.h"

#include "formula/compiler/FormulaTokens.h"
#include "formula/core/FormulaLanguage.h"

#include <cstdlib>
#include <string>

namespace {

// The constructor is constexpr, so the classes are fixed at compile time; the table() initialiser
// gives each element a value before the loop assigns it.
struct CharClassBuilder {
    uint8_t table[256];
    constexpr CharClassBuilder() : table()
    {
        for (int c = 0; c < 256; ++c) {
            // Whatever no later test claims stays punctuation, which includes blanks and control
            // characters.
            uint8_t k = CHAR_PUNCT;
            if (c == 0)
                k = CHAR_END;
            else if (c == '\'')
                k = CHAR_QUOTE;
            else if (c >= '0' && c <= '9')
                k = CHAR_DIGIT;
            else if (c == '%' || c == '_' || (c >= 64 && c != '@' && c != '[' && c != ']' && c != '|'))
                k = CHAR_LETTER;
            // Bytes 128 to 255 pass the c >= 64 test and count as letters, so multi-byte text can
            // form names. Index the table with an unsigned byte, since a plain char may be
            // negative there.
            table[c] = k;
        }
    }
};

constexpr CharClassBuilder kClasses;

} // namespace

// R16 lists 16 neighbouring elements, and its 16 uses cover 0 to 255 without a gap. The values are
// constants, so the table is ready before any dynamic initialiser runs.
const uint8_t CharClassTable[256] = {
#define R16(b) kClasses.table[b], kClasses.table[b + 1], kClasses.table[b + 2], kClasses.table[b + 3], \
    kClasses.table[b + 4], kClasses.table[b + 5], kClasses.table[b + 6], kClasses.table[b + 7],       \
    kClasses.table[b + 8], kClasses.table[b + 9], kClasses.table[b + 10], kClasses.table[b + 11],     \
    kClasses.table[b + 12], kClasses.table[b + 13], kClasses.table[b + 14], kClasses.table[b + 15]
    R16(0), R16(16), R16(32), R16(48), R16(64), R16(80), R16(96), R16(112),
    R16(128), R16(144), R16(160), R16(176), R16(192), R16(208), R16(224), R16(240),
#undef R16
};

// The order is not sorted, and the null name at the end is what stops FindKeyword, so new records
// go before it. Four names share the id 0x20020.
const KeywordTableEntry KeywordTable[] = {
    {0x10001, "AND"},       {0x20002, "BEGIN"},     {0x20003, "BREAK"},      {0x20014, "EXPLORER"},
    {0x20004, "CONTINUE"},  {0x20016, "DATA2"},     {0x20017, "DATA3"},      {0x20018, "DATA4"},
    {0x20019, "DATA5"},     {0x2001A, "DATA6"},     {0x2001B, "DATA7"},      {0x2001C, "DATA8"},
    {0x2001D, "DATA9"},     {0x2001E, "DATA10"},    {0x20020, "ENTERLONG"},  {0x20020, "EXITLONG"},
    {0x20020, "ENTERSHORT"}, {0x20020, "EXITSHORT"}, {0x20006, "DO"},        {0x20005, "DOWNTO"},
    {0x20007, "ELSE"},      {0x20008, "END"},       {0x20021, "EXIT"},       {0x20009, "FOR"},
    {0x2000A, "IF"},        {0x2000B, "INPUT"},     {0x1000A, "OR"},         {0x20028, "MIN1"},
    {0x20029, "MIN5"},      {0x2002A, "MIN15"},     {0x2002B, "MIN30"},      {0x2002C, "MIN60"},
    {0x2002D, "DAY"},       {0x2002E, "WEEK"},      {0x2002F, "MONTH"},      {0x20030, "YEAR"},
    {0x20031, "MULTIDAY"},  {0x20032, "MULTIMIN"},  {0x20033, "MULTISEC"},   {0x2000D, "REFLINE"},
    {0x2000C, "REPEAT"},    {0x2003C, "AMOUNT"},    {0x2003D, "CAPITAL"},    {0x2003A, "CLOSE"},
    {0x20038, "HIGH"},      {0x20039, "LOW"},       {0x20037, "OPEN"},       {0x2003B, "VOL"},
    {0x2003F, "SYSTEM"},    {0x2000E, "THEN"},      {0x2000F, "TO"},         {0x20010, "UNTIL"},
    {0x20011, "VARIABLE"},  {0x20013, "WHILE"},     {0x41411, "STICK"},      {0x41405, "COLORSTICK"},
    {0x41414, "VOLSTICK"},  {0x41404, "COLOR3D"},   {0x41412, "STICK3D"},    {0x4140B, "LINESTICK"},
    {0x41406, "CROSSDOT"},  {0x41402, "CIRCLEDOT"}, {0x4140E, "POINTDOT"},   {0x41408, "LINEDASH"},
    {0x41409, "LINEDOT"},   {0x4140A, "LINEDASHDOT"}, {0, nullptr},
};

uint32_t FindKeyword(std::string_view upperName)
{
    // Signal names are passed over here, so ENTERLONG gives 0 just like an unknown word.
    for (const KeywordTableEntry* k = KeywordTable; k->name; ++k)
        if (k->id != TOK_SIGNAL && upperName == k->name)
            return k->id;
    return 0;
}

namespace {

// The standard decimal-integer conversion of the rest of a style word:
// leading digits only, none giving 0; kept within int range.
long DecimalValue(std::string_view rest)
{
    long v = 0;
    for (char c : rest) {
        if (c < '0' || c > '9')
            break;
        v = v * 10 + (c - '0');
        if (v > 1000000000L)
            v = 1000000000L;
    }
    return v;
}

long Clamp(long v, long lo, long hi) { return v < lo ? lo : (v > hi ? hi : v); }

// Reads hexadecimal digits of either case and never returns 0: empty text, a character that is no
// hex digit, and the value 0 all give 1. For example FF gives 255.
uint32_t HexColour(std::string_view rest)
{
    if (rest.empty())
        return 1;
    // 64 bits leave room to shift a full 32-bit value by one more digit before it is cut back to
    // 0xFFFFFFFF.
    uint64_t v = 0;
    for (char c : rest) {
        int d;
        if (c >= '0' && c <= '9')
            d = c - '0';
        else if (c >= 'A' && c <= 'F')
            d = c - 'A' + 10;
        else if (c >= 'a' && c <= 'f')
            d = c - 'a' + 10;
        else
            return 1;
        v = (v << 4) | uint64_t(d);
        if (v > 0xFFFFFFFFull)
            v = 0xFFFFFFFFull;
    }
    return v < 1 ? 1 : static_cast<uint32_t>(v);
}

} // namespace

// On false neither output is written. No prefix in the list begins another one, so their order
// does not matter.
bool MatchStyleWord(std::string_view upperName, uint32_t* token, double* value)
{
    struct Prefix {
        std::string_view text;
        uint32_t token;
    };
    static constexpr Prefix kPrefixes[] = {
        {"COLOR", TOK_STYLE_COLOR},       {"ALIGN", TOK_STYLE_ALIGN}, {"LINETHICK", TOK_STYLE_LINETHICK},
        {"PRECISION", TOK_STYLE_PRECISION}, {"SHIFT", TOK_STYLE_SHIFT}, {"PXUP", TOK_STYLE_PXUP},
        {"PXDN", TOK_STYLE_PXDN},
    };
    for (const Prefix& p : kPrefixes) {
        // A name shorter than the prefix yields a shorter piece and cannot match. The bare prefix
        // does match, with an empty rest.
        if (upperName.substr(0, p.text.size()) != p.text)
            continue;
        std::string_view rest = upperName.substr(p.text.size());
        *token = p.token;
        long n = 0;
        switch (p.token) {
        case TOK_STYLE_COLOR: {
            uint32_t colour;
            // Colour names win over hex digits; only a rest that is no known name is read as a
            // number.
            if (!FormulaColorByName(rest, &colour))
                colour = HexColour(rest);
            *value = static_cast<double>(colour);
            return true;
        }
        case TOK_STYLE_LINETHICK:
            // LINETHICK12 gives 8, while LINETHICK0 and LINETHICK without digits give -1.
            n = DecimalValue(rest);
            *value = static_cast<double>(n < 1 ? -1 : (n > 8 ? 8 : n));
            return true;
        case TOK_STYLE_PXUP:
            *value = static_cast<double>(Clamp(DecimalValue(rest), 0, 127));
            return true;
        case TOK_STYLE_PXDN:
            *value = -static_cast<double>(Clamp(DecimalValue(rest), 0, 127));
            return true;
        case TOK_STYLE_PRECISION:
            *value = static_cast<double>(Clamp(DecimalValue(rest), 0, 7));
            return true;
        case TOK_STYLE_SHIFT:
            *value = static_cast<double>(Clamp(DecimalValue(rest), 0, 255));
            return true;
        case TOK_STYLE_ALIGN:
            *value = -static_cast<double>(Clamp(DecimalValue(rest), 0, 127));
            return true;
        }
    }
    return false;
}
