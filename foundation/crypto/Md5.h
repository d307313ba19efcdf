#pragma once
// MD5 message digest (RFC 1321). The program keeps the start-up password only
// as the MD5 of its GBK bytes, written as 32 lowercase hexadecimal digits.

#include <cstdint>
#include <string>
#include <string_view>

struct Md5Context {
    uint32_t state[4];  // chaining words A, B, C, D
    uint32_t count[2];  // number of input bits, low word first
    unsigned char buffer[64];
};

void Md5Init(Md5Context& context);
void Md5Update(Md5Context& context, const void* bytes, uint32_t count);
// Pads, writes the digest (chaining words little-endian) and wipes the context.
void Md5Final(unsigned char digest[16], Md5Context& context);
// The compression function over one 64-byte block.
void Md5Transform(uint32_t state[4], const unsigned char block[64]);

// The digest of bytes taken as they are, as lowercase hexadecimal.
std::string Md5HexOfBytes(std::string_view bytes);
// The digest of a text in its GBK form (the form the program has always hashed
// its passwords in) as 32 lowercase hexadecimal digits. Re-entrant: the result
// is returned by value.
std::string Md5HexString(std::string_view utf8Text);
