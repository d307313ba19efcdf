#pragma once
// Web link addresses are templates filled in for a security: its code, its
// market letters and the current China date and time replace the markers
// below. Every value put in is percent-encoded (only letters, digits and
// "-._~" stay as they are), so a code holding "&", "/", "#" or spaces can
// neither add query fields nor change the address's path, and no value can
// form a marker that a later step would replace again.
//
// Markers, replaced in this order, each in one pass, case-sensitive:
//   "######" lower-case code     "XXXXXX" code
//   "##@@##" lower-case full code "XX@@XX" full code (market letters + code)
//   "@@" market letters           "**" lower-case market letters
//   "@YYYY" year, "@YY" two-digit year, "@MM" month, "@DD" day,
//   "@HH" hour, "@MI" minute, "@SS" second.

#include <cstdint>
#include <string>

class CSecurities;

// The values a template is filled with.
struct SUrlTemplateValues {
    std::string code;   // the security's code
    std::string market; // the market's letters, such as "SH"
    int64_t now = 0;    // seconds since 1970, shown as China time
};

// An empty template gives an empty address; with no security the template
// comes back unchanged.
std::string ExpandUrlTemplate(const std::string& urlTemplate, const CSecurities* security);
std::string ExpandUrlTemplate(const std::string& urlTemplate, const SUrlTemplateValues& values);

// Percent-encoding of one value (UTF-8 bytes).
std::string PercentEncodeUrlValue(const std::string& value);

// True for an address the program may show or open: "http://" or "https://"
// (any case) followed by a host. The window layer checks again with its URL
// parser before anything is opened.
bool IsWebLinkAddress(const std::string& address);

// The address of the page for the template and security: the expansion when
// it is a web address; "about:blank" for an empty template or a refused one
// ("file:", "javascript:", a program handler, no host...).
inline constexpr const char* kBlankPage = "about:blank";
std::string WebPageAddress(const std::string& urlTemplate, const CSecurities* security);
