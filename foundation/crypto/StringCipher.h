#pragma once
// Text obfuscation with AES: a text becomes printable uppercase hexadecimal
// and back. It keeps the form the program's files have always held: the
// text's bytes padded with ASCII '0' to whole 16-byte blocks, each block
// enciphered on its own (no chaining), 32 hexadecimal digits per block, then
// the marker "././" and the number of padding characters. The double form
// enciphers that result once more with the built-in key.
//
// This is obfuscation, not protection: the built-in key ships with the
// program, blocks are independent and nothing checks integrity. It stays for
// locked formula sources and for reading old stored secrets that are moved
// to the desktop's secret store; store nothing new with it that matters.
//
// Keys: the first 16 bytes of the key text, a shorter key filled up with zero
// bytes (the texts are byte strings, GBK where they came from a user). The
// built-in key is a build setting (MORAINE_CIPHER_KEY): texts stored by one
// build decipher only with the same key.
//
// Threads: no shared state; every call builds its own key schedule.

#include <cstdint>
#include <string>

class CStringCipher {
public:
    static constexpr const char* kMarker = "././";

    // out := the enciphered text of plain under key (empty: the built-in
    // key), in the double form when twice is set. Returns 1.
    static int Encrypt(const std::string& plain, std::string& out, const std::string& key = {}, bool twice = false);
    // out := the plain text. A text without the marker gives an empty text;
    // digits that are not uppercase hexadecimal give whatever they decode to
    // (there is no check). Returns 1.
    static int Decrypt(const std::string& in, std::string& out, const std::string& key = {}, bool twice = false);

    // Two uppercase digits and a terminating zero.
    static void ByteToHex(uint8_t byte, char out[3]);
    // The value of two digits 0-9, A-F; at any other character the value of
    // the digits read so far (0 when the first is not a digit).
    static void HexToByte(const char* two, uint8_t& out);
    // out := two digits per byte.
    static void BytesToHex(const uint8_t* bytes, std::string& out, size_t count);
    // count bytes from 2 * count digits of text; digits missing at its end read as none.
    static void HexToBytes(const std::string& text, uint8_t* out, size_t count);

    // The 16 key bytes the cipher uses for a key text (empty: the built-in key).
    static std::string KeyBytes(const std::string& key);
    static const std::string& BuiltInKey();
};
