#pragma once
// Texts of a formula record that are lists of items each followed by the
// byte 0xFF (string constants, variable names). 0xFF is neither GBK nor
// UTF-8, so each item is converted on its own and the separators are kept.

#include <string>

class CArchive;

void WriteItemListText(CArchive& ar, const std::string& utf8Items);
std::string ReadItemListText(CArchive& ar);

// GBK <-> UTF-8 of such a list.
std::string ItemListToGbk(const std::string& utf8Items);
std::string ItemListFromGbk(const std::string& gbkItems);
