#pragma once
// The securities named in a copied text: the clipboard monitor looks for
// every known code and name in whatever the user copies elsewhere.

#include <cstddef>
#include <string>
#include <vector>

class CSecurities;
class CSecuritiesList;

// Texts this long or longer are not examined: a copied document is no list of codes.
constexpr size_t kClipboardTextLimit = 64000;

// The text as it is searched: the full-width "Ｇ" read as "G", every space
// and full-width space gone (a code or name split by spaces still counts).
std::string NormaliseClipboardText(const std::string& text);

// Every security of the list, market by market in code order, whose code
// (longer than 2 characters) or, failing that, whose name without spaces
// (longer than 2 bytes as the names are stored, GBK) occurs in the
// normalised text; each once. Empty for an empty or too long text.
std::vector<CSecurities*> FindSecuritiesInText(const CSecuritiesList& list, const std::string& text);
