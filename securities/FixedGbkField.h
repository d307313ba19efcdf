#pragma once
// Fixed-width 8-bit text fields of binary records (code[12], name[20], ...):
// GBK bytes, zero-padded, inside the program UTF-8.

#include <cstddef>
#include <string>

// The text of a field: the bytes up to the first zero (or the whole width),
// decoded from GBK.
std::string ReadFixedGbkField(const void* field, size_t width);

// Writes the text as GBK into the field, cut on a character boundary so that
// at least one zero byte ends it, and pads the rest with zeros.
void WriteFixedGbkField(void* field, size_t width, const std::string& utf8);
