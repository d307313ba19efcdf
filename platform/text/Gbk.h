#pragma once
// GBK <-> UTF-8 at the edges where the program stores or exchanges 8-bit text.
// Inside the program every text is UTF-8; lengths and cuts that the file and
// wire formats state in bytes are about the GBK form and go through here.

#include <string>
#include <string_view>

// One code table serves both directions, so every byte string read from a
// file comes back byte for byte when it is written again:
// - bytes below 0x80 are ASCII;
// - 0x80 is the euro sign, as in the code page the program's files come from;
// - every two-byte code (lead 0x81..0xFE, trail 0x40..0x7E or 0x80..0xFE) is
//   one character, the user-defined areas and the codes GBK leaves free
//   included (they become private-use characters, as GB18030 maps them;
//   A2E3, GB18030's euro sign, is U+E76C, since the euro is 0x80's);
// - any other byte (0xFF, a lead byte without a valid trail after it) becomes
//   its stand-in, the private-use character kRawGbkByteBase + byte, and every
//   stand-in (U+EF80..U+EFFF) encodes back to its byte. So GbkToUtf8 never
//   loses a byte, and Utf8ToGbk(GbkToUtf8(b)) == b for every b. The other way
//   round is exact for any text without stand-ins; a stand-in next to another
//   may come back as the two-byte character their bytes spell.
// The table is checked in (GbkTable.inc, made by tools/MakeGbkTable.cpp), so
// the mapping does not depend on the system's converters.
constexpr char32_t kRawGbkByteBase = 0xEF00;

// Decodes GBK bytes to UTF-8 (the table above).
std::string GbkToUtf8(std::string_view gbk);

// Encodes UTF-8 text as GBK. Characters the table lacks, and each malformed
// UTF-8 sequence (overlong, surrogate, cut short), become '?'.
std::string Utf8ToGbk(std::string_view utf8);

// Appends a code point (at most U+10FFFF) as UTF-8.
void AppendUtf8(std::string& out, char32_t cp);

// True for a byte that starts a two-byte GBK character.
inline bool IsGbkLeadByte(unsigned char c) { return c >= 0x81 && c <= 0xFE; }

// Number of bytes the text takes in GBK.
size_t GbkLength(std::string_view utf8);

// Longest prefix of the text whose GBK form fits in maxBytes, never cutting a
// character in two. Returns UTF-8.
std::string GbkTruncate(std::string_view utf8, size_t maxBytes);

// Same on GBK bytes: the prefix of at most maxBytes that ends on a character boundary.
std::string GbkTruncateBytes(std::string_view gbk, size_t maxBytes);

// Byte-wise comparison of the GBK forms (<0, 0, >0); gives pinyin order for the
// common characters, as byte-sorted lists of the program expect.
int GbkCompare(std::string_view utf8a, std::string_view utf8b);

// Substring by GBK byte positions, widened outwards to whole characters at the
// start and cut inwards at the end. Returns UTF-8.
std::string GbkSubstr(std::string_view utf8, size_t byteStart, size_t byteCount);

// Byte offset of the start of the character holding byte pos of a GBK text.
size_t GbkCharStart(std::string_view gbk, size_t pos);

// True when the bytes are well-formed UTF-8 (no overlong form, surrogate or
// code point past U+10FFFF).
bool IsValidUtf8(std::string_view bytes);

// The bytes as UTF-8: well-formed sequences stay, every other byte becomes its
// stand-in (kRawGbkByteBase + byte), so the result is valid UTF-8 and encodes
// to GBK with those bytes in place.
std::string Utf8WithStandIns(std::string_view bytes);

// True when the text is plain 7-bit ASCII (both encodings are then the same bytes).
bool IsAscii(std::string_view s);
