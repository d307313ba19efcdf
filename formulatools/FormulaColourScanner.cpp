/*
 * Splits one row of formula source into coloured column ranges. ScanFormulaRow first finishes what
 * the previous row left open, then walks the rest from left to right, choosing by the bytes at i
 * which kind of text begins there. The helpers work in byte positions; CRowColours turns these
 * into character columns when a block is added. CFormulaColourWords is built once and shared by
 * later calls. Rows must be scanned in order, since the state one row leaves decides how the next
 * begins.
 */
#include "formulatools/FormulaColourScanner.h"

#include "formula/compiler/KeywordTable.h"
#include "formula/core/FunctionTable.h"
#include "platform/text/Gbk.h"

namespace {

bool IsAsciiLetter(unsigned char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool IsDigit(unsigned char c) { return c >= '0' && c <= '9'; }

// The bytes of the character at i: two for a GBK lead byte with a byte after it.
size_t CharLength(std::string_view s, size_t i)
{
    // A lead byte at the very end of the row counts as one byte, so no step goes past the row.
    return IsGbkLeadByte(static_cast<unsigned char>(s[i])) && i + 1 < s.size() ? 2 : 1;
}

// Position after the first `close` at or after i (characters skipped whole, so
// a trail byte never closes anything); npos when the row has none.
size_t FindClose(std::string_view s, size_t i, std::string_view close)
{
    while (i < s.size()) {
        if (s.compare(i, close.size(), close) == 0)
            return i + close.size();
        i += CharLength(s, i);
    }
    return std::string_view::npos;
}

// The decimal number at i (digits, a fraction, an exponent with digits).
size_t NumberEnd(std::string_view s, size_t i)
{
    while (i < s.size() && IsDigit(s[i]))
        ++i;
    if (i < s.size() && s[i] == '.') {
        ++i;
        while (i < s.size() && IsDigit(s[i]))
            ++i;
    }
    // An exponent counts when a digit follows: "1e5" and "1e+5" are taken whole, while "1e" ends
    // after the 1 and leaves the e to be scanned as a word.
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        size_t j = i + 1;
        if (j < s.size() && (s[j] == '+' || s[j] == '-'))
            ++j;
        if (j < s.size() && IsDigit(s[j])) {
            while (j < s.size() && IsDigit(s[j]))
                ++j;
            i = j;
        }
    }
    return i;
}

bool StartsWord(unsigned char c) { return IsAsciiLetter(c) || c == '_' || IsGbkLeadByte(c); }

class CRowColours {
public:
    explicit CRowColours(std::string_view row) : m_row(row)
    {
        // Column of every byte position; the trail byte of a pair shares its lead's column.
        m_columns.resize(row.size() + 1);
        int column = 0;
        for (size_t i = 0; i < row.size();) {
            const size_t n = CharLength(row, i);
            for (size_t k = 0; k < n; ++k)
                m_columns[i + k] = column;
            i += n;
            ++column;
        }
        // The extra entry lets a block end at the row's end: for a double-byte character followed
        // by A the columns are 0, 0, 1 and 2.
        m_columns[row.size()] = column;
    }
    void Add(size_t from, size_t to, FormulaColour colour)
    {
        if (to > from)
            m_blocks.push_back({m_columns[from], m_columns[to], colour});
    }
    std::vector<SFormulaColourBlock> Take() { return std::move(m_blocks); }

private:
    std::string_view m_row;
    std::vector<int> m_columns;
    std::vector<SFormulaColourBlock> m_blocks;
};

} // namespace

const CFormulaColourWords& CFormulaColourWords::Instance()
{
    static const CFormulaColourWords words;
    return words;
}

CFormulaColourWords::CFormulaColourWords()
{
    for (int i = 0; i < FunctionTableCount; ++i) {
        const FunctionTableEntry& e = FunctionTable[i];
        if (e.name)
            m_functions.insert(e.name);
        if (e.alias)
            m_functions.insert(e.alias);
    }
    // This table ends at an entry with a null name, while the function table goes by its count.
    for (const KeywordTableEntry* k = KeywordTable; k->name; ++k)
        m_keywords.insert(k->name);
}

std::vector<SFormulaColourBlock> ScanFormulaRow(std::string_view row, int* state)
{
    CRowColours colours(row);
    const CFormulaColourWords& words = CFormulaColourWords::Instance();
    int carry = state ? *state : 0;
    size_t i = 0;

    // What the rows before left open is served first.
    auto serve = [&](int bit, std::string_view close, FormulaColour colour) {
        // With a comment open, the row "a} MA" gives columns 0 to 2 as comment, clears the bit and
        // leaves i at 2. When nothing closes it, the bit stays and i is at the row's end.
        if (!(carry & bit))
            return;
        const size_t end = FindClose(row, i, close);
        const size_t to = end == std::string_view::npos ? row.size() : end;
        colours.Add(i, to, colour);
        i = to;
        if (end != std::string_view::npos)
            carry &= ~bit;
    };
    serve(FORMULA_ROW_IN_SCRIPT, "%>", FormulaColour::Script);
    serve(FORMULA_ROW_IN_COMMENT, "}", FormulaColour::Comment);
    serve(FORMULA_ROW_IN_SINGLE_QUOTE, "'", FormulaColour::Number);
    // A state still open covered the whole row.
    if (carry) {
        if (state)
            *state = carry;
        return colours.Take();
    }

    // Opens a stretch at i that ends after `close`, or at the row's end
    // (leaving `bit` set when it is a carried state).
    auto stretch = [&](size_t openLength, std::string_view close, FormulaColour colour, int bit) {
        // The search begins after the opening, so a quote does not close itself. An unclosed
        // stretch moves i to the row's end and stops the loop, so at most one bit is set here.
        const size_t end = FindClose(row, i + openLength, close);
        const size_t to = end == std::string_view::npos ? row.size() : end;
        colours.Add(i, to, colour);
        if (end == std::string_view::npos)
            carry |= bit;
        i = to;
    };

    while (i < row.size()) {
        const unsigned char c = static_cast<unsigned char>(row[i]);
        if (c == '{') {
            stretch(1, "}", FormulaColour::Comment, FORMULA_ROW_IN_COMMENT);
        } else if (row.compare(i, 2, "//") == 0) {
            colours.Add(i, row.size(), FormulaColour::Comment);
            i = row.size();
        } else if (row.compare(i, 2, "<%") == 0) {
            stretch(2, "%>", FormulaColour::Script, FORMULA_ROW_IN_SCRIPT);
        } else if (c == '"') {
            // With no bit to set, an unclosed text is coloured to the row's end and the next row
            // starts afresh.
            stretch(1, "\"", FormulaColour::DoubleQuoted, 0);
        } else if (c == '\'') {
            stretch(1, "'", FormulaColour::Number, FORMULA_ROW_IN_SINGLE_QUOTE);
        } else if (IsDigit(c)) {
            const size_t end = NumberEnd(row, i);
            colours.Add(i, end, FormulaColour::Number);
            i = end;
        } else if (StartsWord(c)) {
            const size_t from = i;
            bool wide = false;
            std::string upper;
            // The word is taken whole, double-byte characters included, so an MA directly before
            // such a character is not coloured as a function. Digits may follow but not begin a
            // word, as they were tested for before.
            while (i < row.size()) {
                const unsigned char w = static_cast<unsigned char>(row[i]);
                if (IsGbkLeadByte(w)) {
                    wide = true;
                    i += CharLength(row, i);
                } else if (IsAsciiLetter(w) || IsDigit(w) || w == '_') {
                    upper += static_cast<char>(w >= 'a' && w <= 'z' ? w - 'a' + 'A' : w);
                    ++i;
                } else {
                    break;
                }
            }
            if (!wide) {
                // A name in both sets is coloured as a function.
                if (words.IsFunction(upper))
                    colours.Add(from, i, FormulaColour::Function);
                else if (words.IsKeyword(upper))
                    colours.Add(from, i, FormulaColour::Keyword);
            }
        } else {
            i += CharLength(row, i);
        }
    }
    if (state)
        *state = carry;
    return colours.Take();
}
