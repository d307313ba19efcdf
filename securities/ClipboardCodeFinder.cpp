/*
 * Scans a text for the codes and names of the listed securities. The text is normalised once, then
 * each market's code map is walked and a security is tested by its code first and by its name only
 * if that fails.
 */
#include "securities/ClipboardCodeFinder.h"

#include "platform/text/Gbk.h"
#include "platform/text/StringUtil.h"
#include "securities/SecMarket.h"
#include "securities/Securities.h"
#include "securities/SecuritiesList.h"

#include <algorithm>

namespace {

std::string WithoutSpaces(std::string text)
{
    ReplaceAll(text, "\xE3\x80\x80", ""); // 　
    // Removing single bytes is sound in UTF-8, where 0x20 does not occur inside a longer
    // character.
    text.erase(std::remove(text.begin(), text.end(), ' '), text.end());
    return text;
}

} // namespace

std::string NormaliseClipboardText(const std::string& text)
{
    std::string out = text;
    ReplaceAll(out, "\xEF\xBC\xA7", "G"); // Ｇ
    return WithoutSpaces(std::move(out));
}

std::vector<CSecurities*> FindSecuritiesInText(const CSecuritiesList& list, const std::string& text)
{
    std::vector<CSecurities*> found;
    if (text.empty() || text.size() >= kClipboardTextLimit)
        return found;
    const std::string haystack = NormaliseClipboardText(text);
    if (haystack.empty())
        return found;
    for (int m = 0; m < list.GetMarketCount(); ++m) {
        const CSecMarket* market = list.GetMarketAt(m);
        if (!market)
            continue;
        for (const auto& [code, security] : market->GetCodeMap()) {
            if (!security || std::find(found.begin(), found.end(), security) != found.end())
                continue;
            bool hit = code.size() > 2 && haystack.find(code) != std::string::npos;
            if (!hit) {
                const std::string name = WithoutSpaces(security->GetName());
                // The length is measured in GBK, so one Chinese character (2 bytes, but 3 in
                // UTF-8) is too short and two (4 bytes) are enough.
                hit = Utf8ToGbk(name).size() > 2 && haystack.find(name) != std::string::npos;
            }
            if (hit)
                found.push_back(security);
        }
    }
    return found;
}
