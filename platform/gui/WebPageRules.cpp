/*
 * Judges an address by its text alone, with no name lookup. MayWebPageOpen passes blank pages,
 * turns away what is not a web address and leaves the rest to IsRemoteToLocalNetwork, which sorts
 * both hosts with IsLocalNetworkHost.
 */
#include "platform/gui/WebPageRules.h"

#include <QHostAddress>
#include <QString>
#include <QUrl>

namespace {

bool IsWebAddress(const QUrl& url)
{
    const QString scheme = url.scheme();
    return (scheme == QLatin1String("http") || scheme == QLatin1String("https")) && !url.host().isEmpty();
}

// about:blank and a frame's own source text; nothing is fetched for them.
bool IsBlankPage(const QUrl& url)
{
    return url.scheme() == QLatin1String("about") &&
           (url.path() == QLatin1String("blank") || url.path() == QLatin1String("srcdoc"));
}

} // namespace

bool IsLocalNetworkHost(const QString& hostText)
{
    // Different spellings are brought to one form before any test: "LOCALHOST." becomes
    // "localhost", "[::1]" becomes "::1".
    QString host = hostText.toLower();
    while (host.endsWith(QLatin1Char('.')))
        host.chop(1);
    if (host.startsWith(QLatin1Char('[')) && host.endsWith(QLatin1Char(']')))
        host = host.mid(1, host.size() - 2);
    // An address without a host, such as a file path, counts as local.
    if (host.isEmpty())
        return true;
    QHostAddress address;
    if (address.setAddress(host)) {
        // An IPv4 address written inside IPv6 is judged as the IPv4 address.
        bool mapped = false;
        const quint32 v4 = address.toIPv4Address(&mapped);
        if (mapped)
            address = QHostAddress(v4);
        if (!address.isGlobal() || address.isUniqueLocalUnicast() || address.isLinkLocal() || address.isLoopback())
            return true;
        // The private IPv4 networks (the class counts them as global) and "this network".
        static const char* const kPrivate[] = {"0.0.0.0/8", "10.0.0.0/8", "172.16.0.0/12", "192.168.0.0/16"};
        for (const char* net : kPrivate)
            if (address.isInSubnet(QHostAddress::parseSubnet(QLatin1String(net))))
                return true;
        return false;
    }
    if (host == QLatin1String("localhost") || host.endsWith(QLatin1String(".localhost")) ||
        host.endsWith(QLatin1String(".local")) || host.endsWith(QLatin1String(".internal")))
        return true;
    return !host.contains(QLatin1Char('.'));
}

bool MayWebPageOpen(const QUrl& from, const QUrl& to)
{
    if (IsBlankPage(to))
        return true;
    if (!IsWebAddress(to))
        return false;
    return !IsRemoteToLocalNetwork(from, to);
}

bool IsRemoteToLocalNetwork(const QUrl& from, const QUrl& to)
{
    // An empty `from` is no web address, so the program's own requests give false and may go to
    // local hosts.
    return IsWebAddress(from) && !IsLocalNetworkHost(from.host()) && IsLocalNetworkHost(to.host());
}
