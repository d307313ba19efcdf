// Where a page shown inside the program may go: web addresses only, and from
// a page of the internet never to this machine or the local network.

#include "platform/gui/WebPageRules.h"

#include <QString>
#include <QUrl>

#include <gtest/gtest.h>

namespace {

TEST(WebPageRulesTest, HostsOfThisMachineAndTheLocalNetwork)
{
    const struct {
        const char* host;
        bool local;
    } cases[] = {
        {"127.0.0.1", true},        {"127.8.9.10", true},     {"::1", true},           {"[::1]", true},
        {"0.0.0.0", true},          {"10.1.2.3", true},       {"172.16.0.9", true},    {"172.31.255.1", true},
        {"192.168.1.1", true},      {"169.254.3.4", true},    {"fe80::1", true},       {"fd00::5", true},
        {"::ffff:192.168.1.1", true}, {"localhost", true},    {"LOCALHOST.", true},    {"a.localhost", true},
        {"printer.local", true},    {"router", true},         {"", true},              {"db.internal", true},
        {"172.32.0.1", false},      {"8.8.8.8", false},       {"2001:4860::8888", false},
        {"finance.sina.com.cn", false}, {"remote.example", false}, {"localhost.example.com", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsLocalNetworkHost(QString::fromLatin1(c.host)), c.local) << c.host;
}

TEST(WebPageRulesTest, PagesGoOnlyToWebAddressesAndNotFromTheInternetToTheLocalNetwork)
{
    const QUrl program;                              // what the program opens itself
    const QUrl remote("https://news.example.com/a"); // a page of the internet
    const QUrl local("http://127.0.0.1:8080/page");  // a page of this machine
    const struct {
        const QUrl& from;
        const char* to;
        bool may;
    } cases[] = {
        {program, "https://news.example.com/b", true},
        {program, "http://192.168.1.1/", true}, // the user's own link to a local page
        {program, "about:blank", true},
        {program, "file:///etc/passwd", false},
        {program, "javascript:alert(1)", false},
        {program, "ftp://files.example.com/x", false},
        {program, "http:///nohost", false},
        {remote, "https://other.example.org/", true},
        {remote, "about:srcdoc", true},
        {remote, "file:///etc/passwd", false},
        {remote, "data:text/html,<b>x</b>", false},
        {remote, "http://127.0.0.1:8080/admin", false},
        {remote, "http://192.168.1.1/setup", false},
        {remote, "http://[::1]/", false},
        {remote, "http://printer.local/", false},
        {remote, "http://router/", false},
        {local, "http://127.0.0.1:8080/next", true},
        {local, "https://news.example.com/", true},
        {local, "file:///etc/passwd", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MayWebPageOpen(c.from, QUrl(QString::fromLatin1(c.to))), c.may)
            << c.from.toString().toStdString() << " -> " << c.to;
    // Any request of a remote page to the local network (a picture, a socket), whatever its scheme.
    EXPECT_TRUE(IsRemoteToLocalNetwork(remote, QUrl("ws://10.0.0.2/feed")));
    EXPECT_FALSE(IsRemoteToLocalNetwork(remote, QUrl("wss://quotes.example.com/feed")));
    EXPECT_FALSE(IsRemoteToLocalNetwork(local, QUrl("http://10.0.0.2/")));
    EXPECT_FALSE(IsRemoteToLocalNetwork(program, QUrl("http://10.0.0.2/")));
}

} // namespace
