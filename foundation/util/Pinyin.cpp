#include "foundation/util/Pinyin.h"

#include "platform/text/Gbk.h"
#include "platform/text/StringUtil.h"

#include <iterator>

namespace {

struct InitialRange {
    int from;
    char letter;
};

// First position code of each initial; the last row ends level 1.
const InitialRange kInitials[] = {
    {1601, 'A'}, {1637, 'B'}, {1833, 'C'}, {2078, 'D'}, {2274, 'E'}, {2302, 'F'}, {2433, 'G'}, {2594, 'H'},
    {2787, 'J'}, {3106, 'K'}, {3212, 'L'}, {3472, 'M'}, {3635, 'N'}, {3722, 'O'}, {3730, 'P'}, {3858, 'Q'},
    {4027, 'R'}, {4086, 'S'}, {4390, 'T'}, {4558, 'W'}, {4684, 'X'}, {4925, 'Y'}, {5249, 'Z'}, {5590, 0},
};

bool Contains(const std::string& s, const char* word) { return s.find(word) != std::string::npos; }

} // namespace

bool GetChineseInitialLetter(int positionCode, char& letter)
{
    for (size_t i = 0; i + 1 < std::size(kInitials); ++i) {
        if (positionCode >= kInitials[i].from && positionCode < kInitials[i + 1].from) {
            letter = kInitials[i].letter;
            return true;
        }
    }
    return false;
}

std::string GetPinyinInitials(const std::string& text)
{
    std::string result;
    if (text.empty())
        return result;
    std::string gbk = Utf8ToGbk(text);
    ReplaceAll(gbk, "\xA3\xC1", "A"); // full-width Ａ
    ReplaceAll(gbk, "\xA3\xC2", "B"); // full-width Ｂ

    // The letter of the last Chinese character; a character outside the table
    // repeats it (nothing before the first one).
    std::string letter;
    for (size_t i = 0; i < gbk.size();) {
        unsigned char first = static_cast<unsigned char>(gbk[i]);
        if (first < 0x80) {
            result += static_cast<char>(first);
            ++i;
            continue;
        }
        if (i + 1 >= gbk.size())
            break; // a lone last byte
        unsigned char second = static_cast<unsigned char>(gbk[i + 1]);
        if (first >= 0xA1 && second >= 0xA1) {
            char c = 0;
            if (GetChineseInitialLetter((first - 160) * 100 + (second - 160), c))
                letter.assign(1, c);
            result += letter;
            i += 2;
        } else {
            ++i; // the second byte is looked at on its own
        }
    }
    result = ToUpperAscii(result);
    if (!result.empty()) {
        if (Contains(text, "银行"))
            ReplaceAll(result, "YX", "YH");
        if (Contains(text, "重庆"))
            ReplaceAll(result, "ZQ", "CQ");
        if (Contains(text, "西藏"))
            ReplaceAll(result, "XC", "XZ");
    }
    std::string out;
    out.reserve(result.size());
    for (char c : result)
        if (c != ' ' && c != '*')
            out += c;
    return out;
}
