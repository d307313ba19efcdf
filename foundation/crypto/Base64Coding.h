#pragma once
// Base64 (RFC 4648 standard alphabet, '=' padding).
//
// Encode writes one unbroken line: its caller is the HTTP proxy's Basic
// authorisation header, where a line break would end the header. The form with
// a CR LF after every 72 characters is available for text stored that way.

#include <cstdint>
#include <string>
#include <string_view>

class CBase64Coding {
public:
    virtual ~CBase64Coding() = default;

    // Writes the zero-terminated Base64 text of length source bytes into
    // destination, which holds at least EncodedSize(length) bytes. An empty or
    // negative length gives an empty text. Returns 1.
    virtual int Encode(const unsigned char* source, int32_t length, char* destination);

    // Bytes Encode needs, terminator included.
    static size_t EncodedSize(int32_t length);

    // The Base64 text of bytes; with lineBreaks a CR LF follows every 72
    // characters of full three-byte groups, also at the very end.
    static std::string EncodeToString(std::string_view bytes, bool lineBreaks = false);
};
