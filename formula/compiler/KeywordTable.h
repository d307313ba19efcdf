#pragma once
// The lexer's tables: the character classes and the keyword records.

#include <cstdint>
#include <string_view>

enum FormulaCharClass : uint8_t {
    CHAR_LETTER = 0,
    CHAR_DIGIT = 1,
    CHAR_PUNCT = 2,
    CHAR_QUOTE = 3,
    CHAR_END = 4,
};

// 256 classes indexed by byte value.
extern const uint8_t CharClassTable[256];

struct KeywordTableEntry {
    uint32_t id;
    const char* name;
};

// The keyword records in lookup order, ended by a record with a null name.
extern const KeywordTableEntry KeywordTable[];

// The id of the first keyword named `upperName` whose id is not the
// signal-name id 0x20020; 0 when none.
uint32_t FindKeyword(std::string_view upperName);

// Style-word prefixes: on a match the token and its value (already limited
// as the output-line fields take it: COLOR the colour, LINETHICK n in 1..8
// or -1, PXUP n, PXDN -n, PRECISION n, SHIFT n, ALIGN -n).
bool MatchStyleWord(std::string_view upperName, uint32_t* token, double* value);
