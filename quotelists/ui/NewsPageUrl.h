#pragma once
// The outside company-events page of a block ("大事要闻"): the page's base
// address is a setting (the registry value "NewsPageBase" under the quote
// lists' key, empty until the user sets one), the path and query keys are
// fixed, and the block's name and its members' codes go into the query
// percent-encoded, so that no name or code read from a file or the data
// driver can change the address. Only an http or https address with a host
// is ever opened, and only through the platform's web-link opener.

#include <string>
#include <vector>

class CSecurities;
class QUrl;

// Codes the address carries at most, in block order.
constexpr size_t kNewsPageMaxCodes = 101;
extern const char* const kNewsPageRegistryKey; // "HKCU\\Software\\Moraine\\QuoteList"
extern const char* const kNewsPageRegistryValue; // "NewsPageBase"

// The address for the block; false when base is not an http(s) address with
// a host (the path and query of base are replaced).
bool BuildNewsPageUrl(const std::string& base, const std::string& blockName,
                      const std::vector<CSecurities*>& members, QUrl* url);
// The base address the user set; empty when none.
std::string NewsPageBase();
