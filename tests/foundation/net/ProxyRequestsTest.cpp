#include "foundation/net/ProxyRequests.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>

namespace {

using namespace proxyreq;

std::string Bytes(std::initializer_list<int> b)
{
    std::string s;
    for (int c : b)
        s += static_cast<char>(c);
    return s;
}

TEST(ProxyRequests, TargetHostSyntax)
{
    struct Case {
        std::string host;
        bool ok;
    } cases[] = {
        {"quotes.example.com", true},   {"10.0.0.1", true},   {"a_b-c", true},
        {std::string(253, 'a'), true},  {std::string(254, 'a'), false},
        {"", false},                    {"host\r\nX-Evil: 1", false},
        {"host\n", false},              {"host name", false}, {"host:80", false},
        {std::string("ho\0st", 5), false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsValidTargetHost(c.host), c.ok) << c.host;
}

TEST(ProxyRequests, Socks4ByAddressAndSocks4aByName)
{
    std::string out;
    ASSERT_TRUE(BuildSocks4Request(1, htons(8080), htonl(0x0A000001), "", out));
    EXPECT_EQ(out, Bytes({4, 1, 0x1F, 0x90, 10, 0, 0, 1, 0}));
    ASSERT_TRUE(BuildSocks4Request(1, htons(80), 0, "ab.cd", out));
    EXPECT_EQ(out, Bytes({4, 1, 0, 80, 0, 0, 0, 1, 0, 'a', 'b', '.', 'c', 'd', 0}));
    EXPECT_EQ(out.size(), 10u + 5u);
    EXPECT_FALSE(BuildSocks4Request(1, htons(80), 0, std::string(254, 'x'), out));
    EXPECT_TRUE(out.empty());
}

TEST(ProxyRequests, Socks5GreetingLogonAndRequest)
{
    EXPECT_EQ(BuildSocks5Greeting(false), Bytes({5, 1, 0}));
    EXPECT_EQ(BuildSocks5Greeting(true), Bytes({5, 2, 2, 0}));

    std::string out;
    ASSERT_TRUE(BuildSocks5Logon("ab", "", out));
    EXPECT_EQ(out, Bytes({1, 2, 'a', 'b', 0}));
    ASSERT_TRUE(BuildSocks5Logon(std::string(255, 'u'), std::string(255, 'p'), out));
    EXPECT_EQ(out.size(), 3u + 255u + 255u);
    EXPECT_FALSE(BuildSocks5Logon(std::string(256, 'u'), "p", out));
    EXPECT_FALSE(BuildSocks5Logon("u", std::string(256, 'p'), out));

    ASSERT_TRUE(BuildSocks5Request(1, htons(443), htonl(0x7F000001), "", out));
    EXPECT_EQ(out, Bytes({5, 1, 0, 1, 127, 0, 0, 1, 1, 0xBB}));
    ASSERT_TRUE(BuildSocks5Request(1, htons(443), 0, "abc", out));
    EXPECT_EQ(out, Bytes({5, 1, 0, 3, 3, 'a', 'b', 'c', 1, 0xBB}));
    EXPECT_EQ(out.size(), 7u + 3u);
    EXPECT_FALSE(BuildSocks5Request(1, htons(443), 0, "bad host", out));
}

TEST(ProxyRequests, Socks5ReplyLengthByAddressType)
{
    unsigned char ipv4[5] = {5, 0, 0, 1, 0};
    unsigned char name[5] = {5, 0, 0, 3, 200};
    unsigned char ipv6[5] = {5, 0, 0, 4, 0};
    unsigned char bad[5] = {5, 0, 0, 9, 0};
    EXPECT_EQ(Socks5ReplyLength(ipv4), 10u);
    EXPECT_EQ(Socks5ReplyLength(name), 207u);
    EXPECT_EQ(Socks5ReplyLength(ipv6), 22u);
    EXPECT_EQ(Socks5ReplyLength(bad), 0u);
}

TEST(ProxyRequests, HttpConnectSendsCredentialsToTheProxyOnly)
{
    std::string out;
    ASSERT_TRUE(BuildHttpConnect("quotes.example.com", 7709, false, "", "", out));
    EXPECT_EQ(out, "CONNECT quotes.example.com:7709 HTTP/1.1\r\nHost: quotes.example.com:7709\r\n\r\n");

    ASSERT_TRUE(BuildHttpConnect("10.1.2.3", 80, true, "Aladdin", "open sesame", out));
    EXPECT_EQ(out, "CONNECT 10.1.2.3:80 HTTP/1.1\r\nHost: 10.1.2.3:80\r\n"
                   "Proxy-Authorization: Basic QWxhZGRpbjpvcGVuIHNlc2FtZQ==\r\n\r\n");

    // Long credentials stay one header line.
    ASSERT_TRUE(BuildHttpConnect("h", 1, true, std::string(100, 'u'), std::string(100, 'p'), out));
    size_t head = out.find("Proxy-Authorization: Basic ");
    ASSERT_NE(head, std::string::npos);
    EXPECT_EQ(out.find("\r\n", head), out.size() - 4);

    EXPECT_FALSE(BuildHttpConnect("evil\r\nX-Injected: 1", 80, false, "", "", out));
    EXPECT_FALSE(BuildHttpConnect("h", 80, true, std::string(256, 'u'), "", out));
}

} // namespace
