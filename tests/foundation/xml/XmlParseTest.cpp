#include <gtest/gtest.h>

#include <string>

#include "XmlDocInspector.h"
#include "foundation/xml/XmlDoc.h"
#include "foundation/xml/XmlScanner.h"

namespace {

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
    EXPECT_EQ(doc.SetDoc(c.text), c.wellFormed);
    EXPECT_EQ(doc.IsWellFormed(), c.wellFormed);
    EXPECT_EQ(doc.GetError(), c.result);
}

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
    EXPECT_EQ(CXmlDocInspector::TableSize(doc), 8u);
    EXPECT_FALSE(doc.FindElem());
}

TEST(XmlParse, MismatchKeepsBothElementsAndUnendsInner)
{
    CXmlDoc doc;
    doc.SetDoc("<a><b></a>");
    auto e = CXmlDocInspector::Elements(doc);
    ASSERT_EQ(e.size(), 2u);
    EXPECT_EQ(e[0], (ElemView{0, 10, 3, 4, 0, false}));
    EXPECT_EQ(e[1], (ElemView{3, 3, 3, 0, 1, true}));
}

TEST(XmlParse, ChildrenOfUnendedElementFollowItAsSiblings)
{
    CXmlDoc doc;
    EXPECT_FALSE(doc.SetDoc("<r><a><b><c/><d/></r>"));
    EXPECT_EQ(doc.GetError(), "End tag 'r' at offset 18 does not match start tag 'b' at offset 6");
    auto e = CXmlDocInspector::Elements(doc);
    ASSERT_EQ(e.size(), 5u);
    for (size_t k = 1; k < e.size(); ++k)
        EXPECT_EQ(e[k].depth, 1u) << k;
    EXPECT_TRUE(CXmlDocInspector::LinksConsistent(doc));
    // Still usable: walk and read the recognised elements.
    ASSERT_TRUE(doc.FindElem("r"));
    ASSERT_TRUE(doc.FindChildElem("d"));
    EXPECT_TRUE(doc.IntoElem());
    EXPECT_TRUE(doc.SetAttrib("k", 5));
    EXPECT_EQ(doc.GetDoc(), "<r><a><b><c/><d k=\"5\"/></r>");
}

TEST(XmlParse, EmptyElementNeedsSlashAfterNameBlankOrQuote)
{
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
    std::string text = "<?xml version=\"1.0\"?> <!DOCTYPE r><r a=\"x>y\">t<![CDATA[c]]><!--m--></r>";
    int expected[] = {XML_NODE_PI,    XML_NODE_WHITESPACE, XML_NODE_DOCTYPE, XML_NODE_ELEMENT, XML_NODE_TEXT,
                      XML_NODE_CDATA, XML_NODE_COMMENT,    XML_NODE_END_TAG, XML_NODE_END};
    size_t pos = 0;
    XmlNode node;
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
    for (int k = 0; k < 140000; ++k)
        text += "<e/>";
    text += "</r>";
    CXmlDoc doc;
    ASSERT_TRUE(doc.SetDoc(std::move(text)));
    auto e = CXmlDocInspector::Elements(doc);
    ASSERT_EQ(e.size(), 140001u);
    EXPECT_EQ(e.back().start, 3u + 4u * 139999u);
    EXPECT_GE(CXmlDocInspector::TableSize(doc), 140002u);
    EXPECT_TRUE(CXmlDocInspector::LinksConsistent(doc));
}

} // namespace
