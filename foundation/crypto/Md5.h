#pragma once
// MD5 message digest (RFC 1321), computed by OpenSSL. The program keeps the
// start-up password only as the MD5 of its GBK bytes, written as 32
// lowercase hexadecimal digits.

#include <string>
#include <string_view>

// The digest of bytes taken as they are, as lowercase hexadecimal.
std::string Md5HexOfBytes(std::string_view bytes);
// The digest of a text in its GBK form (the form the program has always hashed
// its passwords in) as 32 lowercase hexadecimal digits. Re-entrant: the result
// is returned by value.
std::string Md5HexString(std::string_view utf8Text);
