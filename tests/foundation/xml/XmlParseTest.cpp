/*
 * Parses well-formed and broken texts and checks the outcome at three levels: the message, the
 * element table and the single nodes. Texts go through SetDoc, GetError gives the first fault
 * found, and CXmlDocInspector then exposes the start, lengths and depth recorded for each element.
 * A failed parse can still leave a table that can be walked and edited, so several tests go on
 * after SetDoc has returned false. Two tests bypass the document and call XmlNextNode directly.
 * Offsets are byte positions counted from 0.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "XmlDocInspector.h"
#include "foundation/xml/XmlDoc.h"
#include "foundation/xml/XmlScanner.h"

namespace {

// One row of the message table. The result is compared as a whole string, so the wording and the
// offsets inside it are part of what callers can rely on.
struct ParseCase {
    const char* text;
    bool wellFormed;
    const char* result;
};

class ParseMessages : public ::testing::TestWithParam<ParseCase> {};

TEST_P(ParseMessages, GiveResultText)
{
    const ParseCase& c = GetParam();
    CXmlDoc doc;
    // The return value and the later IsWellFormed query must agree, whichever of the two a caller
    // uses.
    EXPECT_EQ(doc.SetDoc(c.text), c.wellFormed);
    EXPECT_EQ(doc.IsWellFormed(), c.wellFormed);
    EXPECT_EQ(doc.GetError(), c.result);
}

// Two messages count an end tag's offset differently. In "<a><b></a>" the end tag opens at byte 6
// but the mismatch message says 7, the place of its slash, while the message for a missing start
// tag gives the place of '<', 3 in "<a></x></a>". In many of the unterminated rows a complete
// four-byte "<a/>" comes first, so offset 4 shows that the unfinished piece is named and not the
// start of the text.
INSTANTIATE_TEST_SUITE_P(
    Xml, ParseMessages,
    ::testing::Values(
        ParseCase{"", false, "Empty document"},
        ParseCase{"<a/>", true, ""},
        ParseCase{"<?xml version=\"1.0\"?>\r\n<a x='1'>t<b/><!--c--><![CDATA[<]]></a>\r\n", true, ""},
        ParseCase{"<!DOCTYPE a [<!ELEMENT a (#PCDATA)><!ATTLIST a x CDATA \">\"><!-- > -->]><a/>", true, ""},
        ParseCase{"<a><b></a>", false, "End tag 'a' at offset 7 does not match start tag 'b' at offset 3"},
        ParseCase{"</x>", false, "No root element"},
        ParseCase{"<a></x></a>", false, "No start tag for end tag 'x' at offset 3"},
        ParseCase{"<a/><b/>", false, "Root element has sibling"},
        ParseCase{"<a>", false, "Element 'a' at offset 0 not ended"},
        // b is cut to its start tag and follows a at the top level.
        ParseCase{"<a><b>", false, "Root element has sibling"},
        ParseCase{"<a/><!-- open", false, "Comment at offset 4 unterminated"},
        ParseCase{"<a/><![CDATA[x", false, "CDATA Section at offset 4 unterminated"},
        ParseCase{"<a/><?pi x", false, "Processing instruction at offset 4 unterminated"},
        ParseCase{"<a/><!DOCTYPE a [<!ELEMENT a", false, "Doctype at offset 4 unterminated"},
        ParseCase{"<a/><a b='>", false, "Element tag at offset 4 unterminated"},
        ParseCase{"<a></a", false, "Element end tag at offset 3 unterminated"},
        ParseCase{"<a/><", false, "tag at offset 4 unterminated"},
        ParseCase{"<a>< b/></a>", false, "Incorrect tag name character at offset 3"},
        ParseCase{"<a><!x></a>", false, "Incorrect ! tag at offset 3"},
        ParseCase{"<a><!-x></a>", false, "Incorrect comment tag at offset 3"},
        ParseCase{"<a><![x></a>", false, "Incorrect tag at offset 3"},
        // Only the first message is kept.
        ParseCase{"<a></x></y></a>", false, "No start tag for end tag 'x' at offset 3"}));

TEST(XmlParse, NewDocumentIsEmpty)
{
    CXmlDoc doc;
    EXPECT_EQ(doc.GetError(), "Empty document");
    EXPECT_FALSE(doc.IsWellFormed());
    // The table already has eight records before any text is given, so its size is not a count of
    // elements.
    EXPECT_EQ(CXmlDocInspector::TableSize(doc), 8u);
    EXPECT_FALSE(doc.FindElem());
}

TEST(XmlParse, MismatchKeepsBothElementsAndUnendsInner)
{
    CXmlDoc doc;
    doc.SetDoc("<a><b></a>");
    auto e = CXmlDocInspector::Elements(doc);
    ASSERT_EQ(e.size(), 2u);
    // The outer element spans all 10 bytes, with a start tag of 3, an end tag of 4 and depth 0.
    EXPECT_EQ(e[0], (ElemView{0, 10, 3, 4, 0, false}));
    // The inner one shrinks to its 3-byte start tag at offset 3: it has no end tag, keeps depth 1
    // and is flagged as unended.
    EXPECT_EQ(e[1], (ElemView{3, 3, 3, 0, 1, true}));
}

TEST(XmlParse, ChildrenOfUnendedElementFollowItAsSiblings)
{
    CXmlDoc doc;
    EXPECT_FALSE(doc.SetDoc("<r><a><b><c/><d/></r>"));
    EXPECT_EQ(doc.GetError(), "End tag 'r' at offset 18 does not match start tag 'b' at offset 6");
    auto e = CXmlDocInspector::Elements(doc);
    ASSERT_EQ(e.size(), 5u);
    // Element 0 is r. Cutting a and b to their start tags leaves them unable to hold anything, so
    // c and d, written inside b, move up to depth 1 beside them.
    for (size_t k = 1; k < e.size(); ++k)
        EXPECT_EQ(e[k].depth, 1u) << k;
    EXPECT_TRUE(CXmlDocInspector::LinksConsistent(doc));
    // Still usable: walk and read the recognised elements.
    ASSERT_TRUE(doc.FindElem("r"));
    // The search below r finds d directly, because d is now a child of r. IntoElem then makes d
    // the current element, so that SetAttrib writes to d and not to r.
    ASSERT_TRUE(doc.FindChildElem("d"));
    EXPECT_TRUE(doc.IntoElem());
    EXPECT_TRUE(doc.SetAttrib("k", 5));
    EXPECT_EQ(doc.GetDoc(), "<r><a><b><c/><d k=\"5\"/></r>");
}

TEST(XmlParse, UnendedTagsOfAnyDepthFollowTheirParentInOrder)
{
    // Two thousand open <a> nested in each other, each with an empty <b/>:
    // closed by a mismatching end tag, or by the end of the text.
    const int n = 2000;
    std::string body;
    for (int k = 0; k < n; ++k)
        body += "<a><b/>";
    // In the first text each repeat takes 7 bytes after the 3 of the root tag. The end tag of r
    // thus opens at 3 + 7 * 2000 = 14003, is reported one byte later at 14004, and is compared
    // with the last open a at 3 + 7 * 1999 = 13996.
    struct Case {
        std::string text;
        uint32_t depth; // of every a and b
        std::string message;
    } cases[] = {
        {"<r>" + body + "</r>", 1,
         "End tag 'r' at offset " + std::to_string(3 + 7 * n + 1) + " does not match start tag 'a' at offset " +
             std::to_string(3 + 7 * (n - 1))},
        {body, 0, "Root element has sibling"},
    };
    for (const Case& c : cases) {
        CXmlDoc doc;
        EXPECT_FALSE(doc.SetDoc(c.text));
        EXPECT_EQ(doc.GetError(), c.message);
        EXPECT_TRUE(CXmlDocInspector::LinksConsistent(doc));
        auto e = CXmlDocInspector::Elements(doc);
        const size_t first = c.depth; // the root r comes first when there is one
        ASSERT_EQ(e.size(), first + 2 * n);
        // Elements must alternate a, b, a, b in text order. With a root, k = 3 is the second a:
        // its pair number is (3 - 1) / 2 = 1, so it starts at 3 + 7 = 10, and the b after it
        // starts at 13.
        for (size_t k = first; k < e.size(); ++k) {
            const bool isA = (k - first) % 2 == 0;
            const uint32_t start = uint32_t((c.depth ? 3 : 0) + 7 * ((k - first) / 2) + (isA ? 0 : 3));
            ASSERT_EQ(e[k], (ElemView{start, isA ? 3u : 4u, isA ? 3u : 4u, 0, c.depth, isA})) << k;
        }
    }
}

TEST(XmlParse, EndTagsAreMatchedByNameAcrossMismatches)
{
    CXmlDoc doc;
    // </y> closes y and unends the inner x (it stays in y); the later tags still find their partners.
    EXPECT_FALSE(doc.SetDoc("<x><y><x></y><y></y></x>"));
    EXPECT_EQ(doc.GetError(), "End tag 'y' at offset 10 does not match start tag 'x' at offset 6");
    // The first y runs from 3 up to 13, past its own end tag, although x was still open inside it.
    // The second y at 13 returns to depth 1, and the last end tag closes the outer x at 24.
    EXPECT_EQ(CXmlDocInspector::Elements(doc),
              (std::vector<ElemView>{{0, 24, 3, 4, 0, false},
                                     {3, 10, 3, 4, 1, false},
                                     {6, 3, 3, 0, 2, true},
                                     {13, 7, 3, 4, 1, false}}));
    EXPECT_TRUE(CXmlDocInspector::LinksConsistent(doc));

    // Stray end tags under a deep stack leave the nesting as it is.
    const int n = 3000;
    std::string text;
    for (int k = 0; k < n; ++k)
        text += "<a>";
    for (int k = 0; k < n; ++k)
        text += "</b>";
    for (int k = 0; k < n; ++k)
        text += "</a>";
    // The same document is parsed again, so the elements and the message of the earlier text must
    // be replaced.
    EXPECT_FALSE(doc.SetDoc(text));
    EXPECT_EQ(doc.GetError(), "No start tag for end tag 'b' at offset " + std::to_string(3 * n));
    auto e = CXmlDocInspector::Elements(doc);
    ASSERT_EQ(e.size(), size_t(n));
    // Element k starts at 3k, and its end tag finishes 4k bytes before the end of the text. Its
    // length is therefore the text size less 7k: 33000 for k = 0 and 32993 for k = 1.
    for (int k = 0; k < n; ++k)
        ASSERT_EQ(e[size_t(k)], (ElemView{uint32_t(3 * k), uint32_t(text.size() - 7 * k), 3, 4, uint32_t(k), false}))
            << k;
}

TEST(XmlParse, TextsLongerThanTheOffsetsHoldAreRefused)
{
    CXmlDoc doc;
    // The limit is lowered for this document only and stays in force over later SetDoc calls. The
    // first text has 11 + 10 = 21 bytes, one too many.
    CXmlDocInspector::SetMaxLength(doc, 20);
    EXPECT_FALSE(doc.SetDoc("<a><b/></a>" + std::string(10, ' ')));
    EXPECT_EQ(doc.GetError(), "Document too large");
    EXPECT_TRUE(CXmlDocInspector::Elements(doc).empty());
    EXPECT_FALSE(doc.FindElem());
    EXPECT_FALSE(doc.AddElem("c")); // no edit makes it longer still

    // Up to the limit everything works; an edit past it is refused and changes nothing.
    const std::string text = "<a x='1'><b/></a>"; // 17 bytes
    ASSERT_TRUE(doc.SetDoc(text));
    ASSERT_TRUE(doc.FindElem("a"));
    // The new attribute would take 9 more bytes and reach 26. The child below needs at least 4,
    // which makes 21.
    EXPECT_FALSE(doc.SetAttrib("y", "long"));
    EXPECT_FALSE(doc.AddChildElem("c"));
    EXPECT_TRUE(doc.SetAttrib("x", "22")); // "'1'" -> "\"22\"": 18 bytes
    ASSERT_TRUE(doc.FindChildElem("b") && doc.IntoElem());
    EXPECT_FALSE(doc.SetData("")); // "<b/>" -> "<b></b>" would make 21
    EXPECT_EQ(doc.GetDoc(), "<a x=\"22\"><b/></a>");
    // An edit that shortens the text must still work close to the limit, and leaves 14 bytes here.
    EXPECT_TRUE(doc.RemoveElem());
    EXPECT_EQ(doc.GetDoc(), "<a x=\"22\"></a>");
}

TEST(XmlParse, EmptyElementNeedsSlashAfterNameBlankOrQuote)
{
    // In the last row the value has no quotes, so the slash counts as part of the value and the
    // tag is an ordinary start tag.
    struct {
        const char* text;
        bool empty;
    } cases[] = {{"<a/>", true}, {"<a x='1'/>", true}, {"<a x=\"1\"/>", true}, {"<a />", true}, {"<a x=1/>", false}};
    for (const auto& c : cases) {
        std::string text = c.text;
        size_t pos = 0;
        XmlNode node;
        EXPECT_EQ(XmlNextNode(text, pos, node), XML_NODE_ELEMENT) << c.text;
        EXPECT_EQ(node.emptyElement, c.empty) << c.text;
        EXPECT_EQ(node.text, "a");
    }
}

TEST(XmlParse, NodeKindsInOrder)
{
    // The '>' inside the quoted attribute value must not end the tag, and the single blank after
    // the declaration is a node of its own.
    std::string text = "<?xml version=\"1.0\"?> <!DOCTYPE r><r a=\"x>y\">t<![CDATA[c]]><!--m--></r>";
    int expected[] = {XML_NODE_PI,    XML_NODE_WHITESPACE, XML_NODE_DOCTYPE, XML_NODE_ELEMENT, XML_NODE_TEXT,
                      XML_NODE_CDATA, XML_NODE_COMMENT,    XML_NODE_END_TAG, XML_NODE_END};
    size_t pos = 0;
    XmlNode node;
    // Each call moves pos past the node it returns, so the loop depends on one pos being carried
    // through all the calls.
    for (int kind : expected)
        EXPECT_EQ(XmlNextNode(text, pos, node), kind) << "at " << node.start;
    EXPECT_EQ(pos, text.size());
}

TEST(XmlParse, MultiByteTextIsNeverMarkup)
{
    // "行情" and "数据" hold bytes that would be markup or quotes in a byte-blind scanner only if < 0x80.
    CXmlDoc doc;
    EXPECT_TRUE(doc.SetDoc("<根 名=\"行情\">数据</根>"));
    ASSERT_TRUE(doc.FindElem("根"));
    EXPECT_EQ(doc.GetAttrib("名"), "行情");
    EXPECT_EQ(doc.GetData(), "数据");
}

TEST(XmlParse, TableSpansSeveralBlocks)
{
    // More than one block of 65,536 records; the table grows while parsing.
    std::string text = "<r>";
    // 140,000 children and the root exceed two blocks (131,072 records), so the links have to hold
    // across more than one block border.
    for (int k = 0; k < 140000; ++k)
        text += "<e/>";
    text += "</r>";
    CXmlDoc doc;
    ASSERT_TRUE(doc.SetDoc(std::move(text)));
    auto e = CXmlDocInspector::Elements(doc);
    ASSERT_EQ(e.size(), 140001u);
    // The last child follows the 3-byte root tag and 139,999 children of 4 bytes each, so it
    // starts at 559999.
    EXPECT_EQ(e.back().start, 3u + 4u * 139999u);
    EXPECT_GE(CXmlDocInspector::TableSize(doc), 140002u);
    EXPECT_TRUE(CXmlDocInspector::LinksConsistent(doc));
}

} // namespace
