#pragma once
// Testing, splitting and joining texts. Byte-wise on the text as given; the
// separators the program uses are ASCII (or the byte 0xFF of packed texts),
// which never occur inside a multibyte character.

#include <functional>
#include <string>
#include <vector>

// 0-9 for '0'-'9', 10-15 for 'A'-'F' and 'a'-'f', 0 for anything else.
int HexCharValue(char c);
// True for a decimal digit; with hex also for 'A'-'F' and 'a'-'f'.
bool IsHexChar(char c, bool hex);
// True when the text is not empty and holds only ASCII letters and digits.
bool IsAlphaNumericString(const std::string& text);
// True for an integer (optional leading sign, then digits), or with decimals a
// number with one '.' anywhere after the first character ("12." passes).
bool IsNumberString(const std::string& text, bool decimals);

// Trims white space at both ends of text. A non-empty text gives true; an empty
// one shows the message, calls focusControl (when given) and gives false.
bool CheckTextNotEmpty(std::string& text, const std::string& message,
                       const std::function<void()>& focusControl = {});

// The fields between separators: an empty field between two separators is kept,
// a trailing separator adds no empty last field. An empty separator gives the
// whole text as one field.
void SplitString(const std::string& text, std::vector<std::string>& fields, const std::string& separator);
// The fields as if the text ended with the separator; with skipEmpty empty
// fields are left out. An empty text or separator gives no fields.
void SplitStringEx(std::vector<std::string>& fields, const std::string& text, const std::string& separator,
                   bool skipEmpty);
// Every element followed by the separator, the last one too.
void JoinStringArray(std::string& result, const std::vector<std::string>& items, const std::string& separator);

// Field separator of packed texts.
constexpr char kSplitFieldSeparator = '\xFF';
// Splits the text at the byte 0xFF into fields; an index of an existing field
// puts that field into result and gives true; else result is empty and false.
bool GetSplitField(int index, std::string& result, const std::string& text, std::vector<std::string>& fields);

// The text without any '(', ')' or '\'.
std::string StripParensAndBackslash(const std::string& text);
