#pragma once
// The colouring of formula source, one row at a time, as the code editor
// shows it: comments in braces or after "//", "<% %>" script blocks, single-
// and double-quoted texts, numbers, and words that are function names or
// keywords of the formula language. Rows are GBK bytes; columns count
// characters (a double-byte character is one column), which is also the
// position in the editor's own text for every GBK character.
//
// A brace comment, a script block and a single-quoted text may run over the
// row's end; the state after a row is handed to the next one. A
// double-quoted text always ends with its row.

#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

enum class FormulaColour : unsigned char {
    Default,
    Comment,
    Function,
    Number,       // numbers and single-quoted texts
    Script,
    Keyword,
    DoubleQuoted,
};

// The carry-over between rows, as bits (0: nothing open).
enum FormulaRowState : int {
    FORMULA_ROW_IN_COMMENT = 1,
    FORMULA_ROW_IN_SCRIPT = 2,
    FORMULA_ROW_IN_SINGLE_QUOTE = 4,
};

struct SFormulaColourBlock {
    int start;   // first column
    int end;     // column after the last
    FormulaColour colour;
    bool operator==(const SFormulaColourBlock&) const = default;
};

// The function names (with aliases) and keywords of the engine's tables,
// upper-case ASCII. A word is looked up upper-cased; a word holding
// double-byte characters is in neither set.
class CFormulaColourWords {
public:
    static const CFormulaColourWords& Instance();
    bool IsFunction(const std::string& upper) const { return m_functions.count(upper) != 0; }
    bool IsKeyword(const std::string& upper) const { return m_keywords.count(upper) != 0; }

private:
    CFormulaColourWords();
    std::unordered_set<std::string> m_functions;
    std::unordered_set<std::string> m_keywords;
};

// Colours one row. `state` is the state the previous row left (0 for the
// first row) and receives the state this row leaves. Only coloured stretches
// are listed, in order and without overlap.
std::vector<SFormulaColourBlock> ScanFormulaRow(std::string_view gbkRow, int* state);
