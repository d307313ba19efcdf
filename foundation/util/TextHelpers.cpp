/*
 * Small text routines that work byte by byte with ASCII tests of their own, so the locale has no
 * influence on them. The two splitters differ at the edges: SplitString takes an empty separator
 * as "do not split", SplitStringEx as "no fields", and only the latter can drop empty fields.
 * GetSplitField builds on SplitString and leaves all the fields with the caller, not just the one
 * asked for.
 */
#include "foundation/util/TextHelpers.h"

#include "platform/core/MessageBox.h"
#include "platform/text/StringUtil.h"

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

} // namespace

// The 0 for a foreign character looks the same as the digit '0', so a caller that must tell them
// apart tests with IsHexChar first.
int HexCharValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return 0;
}

bool IsHexChar(char c, bool hex)
{
    if (IsDigit(c))
        return true;
    return hex && ((c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f'));
}

bool IsAlphaNumericString(const std::string& text)
{
    if (text.empty())
        return false;
    for (char c : text) {
        bool ok = IsDigit(c) || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
        if (!ok)
            return false;
    }
    return true;
}

bool IsNumberString(const std::string& text, bool decimals)
{
    if (text.empty())
        return false;
    size_t i = 0;
    if (text[0] == '+' || text[0] == '-') {
        // A sign needs a digit right behind it, so "-", "+.5" and "--1" fail.
        if (text.size() < 2 || !IsDigit(text[1]))
            return false;
        i = 1;
    } else if (!IsDigit(text[0])) {
        return false;
    }
    bool seenPoint = false;
    // Starts one past the digit already tested: in "-3.5" i goes from 1 to 2, where the '.' is
    // met.
    for (++i; i < text.size(); ++i) {
        char c = text[i];
        if (IsDigit(c))
            continue;
        if (c == '.' && decimals && !seenPoint) {
            seenPoint = true;
            continue;
        }
        return false;
    }
    return true;
}

bool CheckTextNotEmpty(std::string& text, const std::string& message, const std::function<void()>& focusControl)
{
    // The caller's text stays trimmed whatever the result.
    text = Trim(text);
    if (!text.empty())
        return true;
    QVMessageBox(message, MB_OK | MB_ICONWARNING);
    if (focusControl)
        focusControl();
    return false;
}

void SplitString(const std::string& text, std::vector<std::string>& fields, const std::string& separator)
{
    fields.clear();
    if (text.empty())
        return;
    // An empty separator is found at every position without moving start on, so the loop below
    // would never end.
    if (separator.empty()) {
        fields.push_back(text);
        return;
    }
    // The last field is taken whole: a lone byte 0xAD, at which it was once cut,
    // cannot stand as a character in GBK (a lead byte) nor in UTF-8 (a trail byte).
    size_t start = 0;
    // After a trailing separator start equals the size and the loop stops: "a,b," gives "a" and
    // "b", while "a,,b" keeps its empty middle field.
    while (start < text.size()) {
        size_t p = text.find(separator, start);
        if (p == std::string::npos) {
            fields.push_back(text.substr(start));
            return;
        }
        fields.push_back(text.substr(start, p - start));
        start = p + separator.size();
    }
}

void SplitStringEx(std::vector<std::string>& fields, const std::string& text, const std::string& separator,
                   bool skipEmpty)
{
    fields.clear();
    if (text.empty() || separator.empty())
        return;
    std::string s = text;
    // With the text closed by a separator, every field ends at one and the loop needs no case for
    // the last. "a,,b" becomes "a,,b," and gives three fields, or two with skipEmpty.
    if (!EndsWith(s, separator))
        s += separator;
    size_t start = 0;
    while (start < s.size()) {
        size_t p = s.find(separator, start);
        if (p == std::string::npos)
            break;
        if (p > start || !skipEmpty)
            fields.push_back(s.substr(start, p - start));
        start = p + separator.size();
    }
}

// The closing separator lets SplitString give back the same items, trailing empty ones included,
// for a one-character separator that occurs in no item.
void JoinStringArray(std::string& result, const std::vector<std::string>& items, const std::string& separator)
{
    result.clear();
    for (const auto& item : items) {
        result += item;
        result += separator;
    }
}

bool GetSplitField(int index, std::string& result, const std::string& text, std::vector<std::string>& fields)
{
    // Cleared before text is read, so result must not be the same string as text.
    result.clear();
    if (text.empty()) {
        fields.clear();
        return false;
    }
    SplitString(text, fields, std::string(1, kSplitFieldSeparator));
    // The fields stay filled even when the index names none of them.
    if (index < 0 || index >= static_cast<int>(fields.size()))
        return false;
    result = fields[index];
    return true;
}

std::string StripParensAndBackslash(const std::string& text)
{
    std::string out;
    out.reserve(text.size());
    for (char c : text)
        if (c != '(' && c != ')' && c != '\\')
            out += c;
    return out;
}
