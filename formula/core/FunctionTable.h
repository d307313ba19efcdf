#pragma once
// The constant catalogue of the formula language: every built-in function,
// operator-function, keyword, colour, line style and control word, with its
// id (the instruction code of a call), group, argument count, names and help.
// The compiler resolves identifiers through it, the interpreter finds records
// by id, and the formula editor lists it by group.
//
// Texts are UTF-8. The compiler, which works on the GBK bytes of a formula,
// uses the GBK lookup.

#include <cstdint>
#include <string_view>
#include <vector>

// One record. The record held 32-bit text pointers (28 bytes); here they are
// native pointers, so the size differs, but the field order is kept.
struct FunctionTableEntry {
    uint32_t id;
    uint32_t type;        // low 16 bits group 1..20 (0 only in the terminator), high 16 bits argument count
    const char* name;     // upper-case ASCII name; null in the terminator
    const char* alias;    // second accepted name, or null
    const char* chinese;  // short Chinese caption, also accepted as a name
    const char* help;     // usage text, lines separated by CR LF
    uint32_t flags;       // 0x101, or 0x301 on a few records (read by nothing)

    int Group() const { return static_cast<int>(type & 0xFFFF); }
    int ArgCount() const { return static_cast<int>(type >> 16); }
};

// Ids the catalogue and the instruction format share.
enum FormulaIds : uint32_t {
    FML_ID_KEYWORD = 0x20020,  // records the compiler handles itself; skipped by name lookup
    FML_ID_IF_FUNCTION = 0x20025,
    FML_ID_MOD = 0x10018,
    FML_ID_NOT = 0x10019,
    FML_ID_REFERENCE = 0x20034,
    FML_ID_FILTER = 0x40609,
    FML_ID_FILTER_REVERSE = 0x4061E,
};

// The records in catalogue order followed by the terminator
// (id 0x20020, type 0, texts null, flags 0).
extern const FunctionTableEntry FunctionTable[];
// Number of records including the terminator.
extern const int FunctionTableCount;

// 21 captions by group number; index 0 is the caption of the whole list.
extern const char* const FunctionGroupCaptions[21];

// Id lists, each ended by 0.
extern const uint32_t QuoteDataFunctionIds[];
extern const uint32_t LookAheadFunctionIds[];
extern const uint32_t DrawFunctionIds[];
// The instruction codes that read nothing but what a run is given as its
// own: the attached bars, its parameters, numbers, texts, its own variables
// and arrays (operators, control codes, the price fields, the series,
// logic, maths, statistics and drawing functions, date arithmetic, the
// clock). Any other code may read the bound security in place (its
// realtime record, ticks, ex-rights, capital, finance, names, blocks),
// another security, the market, another formula or the program's services.
extern const uint32_t SelfContainedCodes[];

// True when id occurs in the 0-terminated list before its end.
bool IsIdInList(const uint32_t* list, uint32_t id);
inline bool IsQuoteDataFunction(uint32_t id) { return IsIdInList(QuoteDataFunctionIds, id); }
inline bool IsLookAheadFunction(uint32_t id) { return IsIdInList(LookAheadFunctionIds, id); }
inline bool IsDrawFunction(uint32_t id) { return IsIdInList(DrawFunctionIds, id); }
bool IsSelfContainedCode(uint32_t code);

// The compiler's lookup of an upper-cased identifier: the first record in
// catalogue order, skipping keyword records, whose name, Chinese name or
// alias equals the token byte for byte. Null when none.
const FunctionTableEntry* FindFunctionByName(std::string_view utf8Upper);
// The same on GBK bytes.
const FunctionTableEntry* FindFunctionByGbkName(std::string_view gbkUpper);

// The record of an id, or null (ids such as 0x40D07 have none).
const FunctionTableEntry* FindFunctionById(uint32_t id);

// The records of a group in catalogue order; group 0 lists every record.
std::vector<const FunctionTableEntry*> ListFunctionsByGroup(int group);

// Name translation for the editor: the record whose Chinese name (toEnglish)
// or name or alias (toChinese) equals word, keyword records included; null
// when none.
const FunctionTableEntry* FindForTranslation(std::string_view utf8Upper, bool toEnglish);
