/*
 * Builds a block's events page address from a base address by checking the base, joining the
 * members' codes and replacing path, query and fragment. The result is written to url only on
 * success, so after a false return the caller's value is unchanged. NewsPageBase reads the base
 * from the registry.
 */
#include "quotelists/ui/NewsPageUrl.h"

#include "platform/core/Registry.h"
#include "platform/gui/QtConvert.h"
#include "securities/Securities.h"
#include "securities/SecMarket.h"

#include <QUrl>
#include <QUrlQuery>

const char* const kNewsPageRegistryKey = "HKCU\\Software\\Moraine\\QuoteList";
const char* const kNewsPageRegistryValue = "NewsPageBase";

namespace {

constexpr const char kNewsPagePath[] = "/corpeventsweb/tab.aspx";

// Every byte but the unreserved ones as %XX (UTF-8), so "&", "=", "+" and
// "#" in a name stay part of its value.
QString Encoded(const std::string& value)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(ToQString(value)));
}

} // namespace

bool BuildNewsPageUrl(const std::string& base, const std::string& blockName,
                      const std::vector<CSecurities*>& members, QUrl* url)
{
    QUrl address(ToQString(base), QUrl::StrictMode);
    const QString scheme = address.scheme().toLower();
    // A base carrying a user name or password is refused as well, even when scheme and host are
    // fine.
    if (!address.isValid() || (scheme != "http" && scheme != "https") || address.host().isEmpty() ||
        !address.userInfo().isEmpty())
        return false;
    std::string codes;
    size_t count = 0;
    for (const CSecurities* security : members) {
        if (!security)
            continue;
        // Null members were skipped above and do not count. The old count is compared, so 101
        // codes are added and the next security ends the loop.
        if (count++ == kNewsPageMaxCodes)
            break;
        const CSecMarket* market = security->GetMarket();
        // Every entry ends in a comma, the last included: code 600000 on market SH adds
        // "600000.SH,". Without a market the part after the dot is empty.
        codes += security->GetCode() + "." + (market ? market->m_strCode : std::string()) + ",";
    }
    QUrlQuery query;
    query.addQueryItem("tabid", "0");
    query.addQueryItem("sectorname", Encoded(blockName));
    query.addQueryItem("windcode", Encoded(codes));
    address.setPath(kNewsPagePath);
    address.setQuery(query);
    address.setFragment(QString());
    *url = address;
    return true;
}

std::string NewsPageBase()
{
    std::string base;
    RegGetString(kNewsPageRegistryKey, kNewsPageRegistryValue, base);
    return base;
}
