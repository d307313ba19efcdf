#pragma once
// A formula's source as a plain text file, the way the formula editor window
// imports and saves it: GBK text with CR LF row ends. A file is checked whole
// before the editor takes any of it, and a save replaces the file only once
// every byte is written, so a failure leaves both the editor and the file as
// they were.

#include <cstddef>
#include <string>

// The largest text file the editor takes, in bytes.
inline constexpr size_t kMostFormulaTextBytes = size_t{1} << 20;

// True when the bytes are GBK text: ASCII without control bytes other than
// tab, CR, LF and form feed, the euro byte 0x80 and two-byte GBK characters.
// Text that is well-formed UTF-8 with characters beyond ASCII is UTF-8 rather
// than GBK, and false.
bool IsGbkText(const std::string& bytes);

// Reads the file as GBK text into utf8, rows ended by "\n". False with the
// message for the user when it is no regular file, cannot be read, is larger
// than kMostFormulaTextBytes or is not GBK text; utf8 is then untouched.
bool ReadFormulaTextFile(const std::string& path, std::string* utf8, std::string* message);

// Writes the text as GBK with CR LF row ends. False with the message when a
// character has no GBK form (nothing is written) or the file cannot be
// written (what stood there stays).
bool WriteFormulaTextFile(const std::string& path, const std::string& utf8, std::string* message);
