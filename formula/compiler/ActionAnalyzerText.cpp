// Text services of the compiler for the formula editor: translating
// function names between English and Chinese, and the help of the function
// under the caret.

#include "formula/compiler/ActionAnalyzer.h"

#include "formula/compiler/KeywordTable.h"
#include "formula/core/FunctionTable.h"
#include "platform/text/StringUtil.h"

#include <cstdlib>
#include <cstring>

namespace {

bool IsAsciiLetter(unsigned char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool IsDigit(unsigned char c) { return c >= '0' && c <= '9'; }

} // namespace

// Walks the text once, sending each span to the output either verbatim or, for a word with a table
// entry, as the other language's name. Words without an entry go out unchanged.
std::string CActionAnalyzer::TranslateNames(std::string_view text, bool toChinese)
{
    std::string out;
    out.reserve(text.size() * 2);
    const size_t n = text.size();
    size_t i = 0;
    // Copies from i up to end and moves i there. Callers must pass an end beyond i, or the main
    // loop would not advance.
    auto copyThrough = [&](size_t end) {
        if (end > n)
            end = n;
        out.append(text.substr(i, end - i));
        i = end;
    };
    while (i < n) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        if (c == '{') {
            // Without a closing brace the rest of the text counts as comment and is copied as it
            // is.
            size_t close = text.find('}', i + 1);
            copyThrough(close == std::string_view::npos ? n : close + 1);
            continue;
        }
        if (c == '/' && i + 1 < n && text[i + 1] == '/') {
            copyThrough(n);  // a line comment is kept to the end of the text
            continue;
        }
        if (c == '<' && i + 1 < n && text[i + 1] == '%') {
            size_t close = text.find("%>", i + 2);
            copyThrough(close == std::string_view::npos ? n : close + 2);
            continue;
        }
        if (c == '"' || c == '\'') {
            size_t j = i + 1;
            // An unclosed string stops before the '\r', which the next pass of the main loop
            // copies, so names on the following line are still translated.
            while (j < n && text[j] != static_cast<char>(c) && text[j] != '\r')
                ++j;
            copyThrough(j < n && text[j] == static_cast<char>(c) ? j + 1 : j);
            continue;
        }
        if (IsDigit(c)) {
            // strtod needs a terminated string, which a view does not guarantee, hence the copy.
            // In "1.5E3" it consumes all five characters, so the E is not taken for the start of a
            // name.
            std::string rest(text.substr(i, 64));
            char* end = nullptr;
            std::strtod(rest.c_str(), &end);
            size_t len = static_cast<size_t>(end - rest.c_str());
            copyThrough(i + (len ? len : 1));
            continue;
        }
        // Each byte of a Chinese character in UTF-8 is 0x80 or above, so a Chinese name stays
        // together as one word.
        bool starts = toChinese ? (IsAsciiLetter(c) || c == '_') : (c >= 0x40);
        if (!starts) {
            out.push_back(static_cast<char>(c));
            ++i;
            continue;
        }
        size_t j = i + 1;
        while (j < n) {
            unsigned char d = static_cast<unsigned char>(text[j]);
            bool cont = toChinese ? (IsAsciiLetter(d) || IsDigit(d) || d == '_') : (d >= 0x40 || IsDigit(d));
            if (!cont)
                break;
            ++j;
        }
        std::string_view word = text.substr(i, j - i);
        // Only the lookup uses the upper-cased copy; a word that is not found keeps its own letter
        // case.
        const FunctionTableEntry* e = FindForTranslation(ToUpperAscii(word), !toChinese);
        if (e)
            out += toChinese ? e->chinese : e->name;
        else
            out.append(word);
        i = j;
    }
    return out;
}

bool CActionAnalyzer::GetWordHelp(std::string_view text, int position, std::string* name, std::string* help)
{
    // Clearing both results first means that a false return leaves them empty.
    name->clear();
    help->clear();
    if (position < 0 || static_cast<size_t>(position) >= text.size())
        return false;
    size_t pos = static_cast<size_t>(position);
    unsigned char c = static_cast<unsigned char>(text[pos]);
    std::string word;
    if (c == '[' || c == ']') {
        word = "[]";
    } else {
        // The character at the position must itself be a letter: on the 5 of "MA5" there is no
        // help, although digits belong to the word once it is widened.
        if (CharClassTable[c] != CHAR_LETTER)
            return false;
        auto inWord = [&](size_t k) {
            uint8_t cls = CharClassTable[static_cast<unsigned char>(text[k])];
            return cls == CHAR_LETTER || cls == CHAR_DIGIT;
        };
        // Widens to both sides as a half-open range. In "X:MA(C,5)" with position 3, b moves to 2
        // and e stops at 4, giving "MA".
        size_t b = pos;
        while (b > 0 && inWord(b - 1))
            --b;
        size_t e = pos + 1;
        while (e < text.size() && inWord(e))
            ++e;
        word = ToUpperAscii(text.substr(b, e - b));
    }
    const FunctionTableEntry* e = FindFunctionByName(word);
    if (!e)
        return false;
    *name = e->name;
    std::string body = e->help ? e->help : "";
    if (std::strcmp(e->name, "SYSPARAM") == 0) {
        static const char* const kLines[8] = {"画面上光标位置", "主图可见K线最初位置", "主图可见K线最后位置",
            "主图可见K线最高价", "主图可见K线最低价", "画面上光标数值", "主图可见K线最高价位置",
            "主图可见K线最低价位置"};
        body.clear();
        // The printed number is k + 1, so the order of kLines decides which number each text
        // describes.
        for (int k = 0; k < 8; ++k)
            body += "SYSTEM(" + std::to_string(k + 1) + ") " + kLines[k] + "\r\n";
    }
    *help = std::string(e->chinese) + "\r\n" + body;
    return true;
}
