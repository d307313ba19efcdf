#pragma once
// GBK <-> UTF-8 at the edges where the program stores or exchanges 8-bit text.
// Inside the program every text is UTF-8; lengths and cuts that the file and
// wire formats state in bytes are about the GBK form and go through here.

#include <string>
#include <string_view>

// Decodes GBK bytes (read as GB18030, a superset) to UTF-8. Bytes that do not
// form a character become U+FFFD.
std::string GbkToUtf8(std::string_view gbk);

// Encodes UTF-8 text as GBK. Characters GBK lacks, and malformed UTF-8, become '?'.
std::string Utf8ToGbk(std::string_view utf8);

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

// True when the text is plain 7-bit ASCII (both encodings are then the same bytes).
bool IsAscii(std::string_view s);
