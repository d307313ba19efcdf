// Link templates filled for a security: the markers, their order, values
// percent-encoded so that a code cannot add query fields or change the path,
// and only web addresses taken as pages.

#include "info/UrlTemplate.h"
#include "platform/core/ChinaTime.h"

#include <gtest/gtest.h>

namespace {

// Fills templates from a table of cases and checks which addresses may be opened as pages. Values
// are encoded as they are put in: the code "@@#" becomes %40%40%23, so its "@@" is not taken for
// the market marker in a later step. Longer markers have to go before shorter ones that begin
// alike, or @YYYY would turn into "09YY".
TEST(UrlTemplateTest, MarkersAreReplacedInOrderWithEncodedValues)
{
    // One-digit month, day, hour and minute, so the expected texts also show the padding to two
    // digits.
    const int64_t day = FromChinaTime(2009, 3, 7, 9, 5, 30);
    struct Case {
        const char* what;
        const char* tmpl;
        const char* code;
        const char* market;
        const char* expected;
    } cases[] = {
        {"code and date", "code=@@XXXXXX&d=@YYYY-@MM-@DD", "600000", "SH", "code=SH600000&d=2009-03-07"},
        {"full codes", "x=XX@@XX&y=##@@##", "600000", "SH", "x=SH600000&y=sh600000"},
        {"lower market and code", "**######", "600000", "SH", "sh600000"},
        {"four-letter year first", "@YYYY/@YY", "1", "SZ", "2009/09"},
        {"time", "@HH:@MI:@SS", "1", "SZ", "09:05:30"},
        {"case-sensitive", "xxxxxx@yyyy", "600000", "SH", "xxxxxx@yyyy"},
        {"no markers", "https://a.example/", "600000", "SH", "https://a.example/"},
        {"ampersand, slash and spaces encoded", "https://a.example/q?c=XXXXXX&m=@@", "A&B/C D", "S H",
         "https://a.example/q?c=A%26B%2FC%20D&m=S%20H"},
        {"a value never forms a later marker", "XXXXXX|@@", "@@#", "**", "%40%40%23|%2A%2A"},
        {"non-ASCII as UTF-8 bytes", "c=XXXXXX", "中", "SH", "c=%E4%B8%AD"},
        {"empty template", "", "600000", "SH", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(ExpandUrlTemplate(c.tmpl, SUrlTemplateValues{c.code, c.market, day}), c.expected);
    }
}

// The cast picks the overload that takes a security. With none given even the markers stay as they
// are, rather than being filled with empty values.
TEST(UrlTemplateTest, WithoutASecurityTheTemplateComesBackUnchanged)
{
    EXPECT_EQ(ExpandUrlTemplate("https://a.example/XXXXXX", static_cast<const CSecurities*>(nullptr)),
              "https://a.example/XXXXXX");
    EXPECT_EQ(ExpandUrlTemplate("", static_cast<const CSecurities*>(nullptr)), "");
}

// An address needs an http or https scheme in either case, a host, and no spaces.
TEST(UrlTemplateTest, OnlyWebAddressesArePagesEverythingElseIsTheBlankPage)
{
    struct Case {
        const char* tmpl;
        bool web;
    } cases[] = {
        {"http://a.example/", true},
        {"HTTPS://a.example/x?y=1", true},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"mailto:a@example.com", false},
        {"ftp://a.example/", false},
        {"about:blank", false},
        {"https:///path-without-host", false},
        {"http://a.example/ two words", false},
        {"a.example/no-scheme", false},
        {"", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tmpl);
        EXPECT_EQ(IsWebLinkAddress(c.tmpl), c.web);
        // With no security the template is not changed, so only the address check decides between
        // it and the blank page.
        EXPECT_EQ(WebPageAddress(c.tmpl, nullptr), c.web ? std::string(c.tmpl) : std::string(kBlankPage));
    }
}

} // namespace
