/*
 * Fills web address templates with a security's data and decides whether the result may be used.
 * The overload taking a security gathers code, market and time and hands them to the overload that
 * does the replacing; WebPageAddress then puts the outcome through IsWebLinkAddress and falls back
 * to the blank page. Values are encoded before they go in, while the template's own text is kept
 * as written.
 */
#include "info/UrlTemplate.h"

#include "platform/core/ChinaTime.h"
#include "platform/text/Format.h"
#include "platform/text/StringUtil.h"
#include "securities/SecMarket.h"
#include "securities/Securities.h"

#include <cctype>

std::string PercentEncodeUrlValue(const std::string& value)
{
    static const char kHex[] = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : value) {
        // Some locales count bytes above 0x7F as letters; the second test keeps those encoded.
        if (std::isalnum(c) && c < 0x80) {
            out += static_cast<char>(c);
        } else if (c == '-' || c == '.' || c == '_' || c == '~') {
            out += static_cast<char>(c);
        } else {
            out += '%';
            // High half first: '&' is 0x26 and becomes "%26".
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
    return out;
}

std::string ExpandUrlTemplate(const std::string& urlTemplate, const SUrlTemplateValues& values)
{
    if (urlTemplate.empty())
        return {};
    const std::string code = PercentEncodeUrlValue(values.code);
    const std::string market = PercentEncodeUrlValue(values.market);
    const std::string full = PercentEncodeUrlValue(values.market + values.code);
    const ChinaDateTime t = ToChinaTime(values.now);
    std::string s = urlTemplate;
    // The order matters where one marker lies inside another: replacing "@@" first would break up
    // "XX@@XX", and "@YY" before "@YYYY" would turn the year 2024 into "24YY". Lower-casing also
    // reaches the hex digits, "%2F" to "%2f", which mean the same byte.
    ReplaceAll(s, "######", ToLowerAscii(code));
    ReplaceAll(s, "XXXXXX", code);
    ReplaceAll(s, "##@@##", ToLowerAscii(full));
    ReplaceAll(s, "XX@@XX", full);
    ReplaceAll(s, "@@", market);
    ReplaceAll(s, "**", ToLowerAscii(market));
    ReplaceAll(s, "@YYYY", Format("%04d", t.year));
    ReplaceAll(s, "@YY", Format("%02d", t.year % 100));
    ReplaceAll(s, "@MM", Format("%02d", t.month));
    ReplaceAll(s, "@DD", Format("%02d", t.day));
    ReplaceAll(s, "@HH", Format("%02d", t.hour));
    ReplaceAll(s, "@MI", Format("%02d", t.minute));
    ReplaceAll(s, "@SS", Format("%02d", t.second));
    return s;
}

std::string ExpandUrlTemplate(const std::string& urlTemplate, const CSecurities* security)
{
    if (urlTemplate.empty())
        return {};
    if (!security)
        return urlTemplate;
    SUrlTemplateValues values;
    values.code = security->GetCode();
    values.market = security->GetMarket() ? security->GetMarket()->m_strCode : std::string();
    values.now = CurrentTimeSeconds();
    return ExpandUrlTemplate(urlTemplate, values);
}

bool IsWebLinkAddress(const std::string& address)
{
    size_t rest = 0;
    // Longer than the prefix, so address[rest] below exists.
    if (address.size() > 7 && EqualsNoCase(std::string_view(address).substr(0, 7), "http://"))
        rest = 7;
    else if (address.size() > 8 && EqualsNoCase(std::string_view(address).substr(0, 8), "https://"))
        rest = 8;
    else
        return false;
    // A host: something before the path, query or fragment; and nothing a
    // browser or a shell would take as a separator.
    const char first = address[rest];
    if (first == '/' || first == '?' || first == '#' || first == ':' || first == '@')
        return false;
    for (unsigned char c : address)
        if (c <= 0x20 || c == 0x7F)
            return false;
    return true;
}

std::string WebPageAddress(const std::string& urlTemplate, const CSecurities* security)
{
    const std::string address = ExpandUrlTemplate(urlTemplate, security);
    return IsWebLinkAddress(address) ? address : std::string(kBlankPage);
}
