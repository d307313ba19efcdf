#pragma once
// Reading the secrets of a basedatas.dat the Windows program wrote: texts of
// CStringCipher (hexadecimal blocks, the marker "././" and the padding count)
// under the cipher's built-in key, passwords keyed with the enciphered user
// id or group name stored beside them. Nothing is written in this form.

#include <string>

// Whether the text is a CStringCipher text (whole 32-digit uppercase blocks,
// "././" and a padding count below 16).
bool IsWindowsCipherText(const std::string& text);
// The plain UTF-8 text of a CStringCipher text under key (empty: the built-in
// key); a text that is not of that form is given back as it is.
std::string DecipherWindowsText(const std::string& text, const std::string& key = {});
