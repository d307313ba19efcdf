/*
 * Tests editing an XML document in memory through its cursor: adding, inserting and removing
 * elements, and setting data and attributes. A typical test sets a text, moves to an element,
 * edits it, then checks the exact resulting text and calls TableMatchesFreshParse to see that the
 * stored offsets still fit. IntoElem and OutOfElem change the level the cursor works on, so the
 * order of calls decides where an edit lands. The remaining tests cover reading data and the
 * escaping rules.
 */
#include <gtest/gtest.h>

#include <string>

#include "XmlDocTestUtil.h"
#include "foundation/xml/XmlDoc.h"

namespace {

const std::string kDecl = "<?xml version=\"1.0\" encoding=\"gb2312\"?>\r\n";

TEST(XmlEdit, AddElemAfterDeclarationMakesRoot)
{
    CXmlDoc doc;
    // A declaration alone is reported as an error, yet the text is kept, and adding the root
    // afterwards clears the fault.
    EXPECT_FALSE(doc.SetDoc(kDecl));
    EXPECT_EQ(doc.GetError(), "No root element");
    EXPECT_TRUE(doc.AddElem("root"));
    EXPECT_EQ(doc.GetDoc(), kDecl + "<root/>\r\n");
    EXPECT_TRUE(doc.IsWellFormed());
    EXPECT_TRUE(TableMatchesFreshParse(doc));
}

TEST(XmlEdit, ChildrenOfEmptyParent)
{
    CXmlDoc doc;
    doc.SetDoc("<p/>");
    ASSERT_TRUE(doc.FindElem("p"));
    EXPECT_TRUE(doc.AddChildElem("c"));
    // An empty tag has no room for a child, so it is opened into a start and end tag, and the
    // child gets its own line.
    EXPECT_EQ(doc.GetDoc(), "<p>\r\n<c/>\r\n</p>");
    EXPECT_TRUE(TableMatchesFreshParse(doc));
    EXPECT_TRUE(doc.AddChildElem("d"));
    EXPECT_EQ(doc.GetDoc(), "<p>\r\n<c/>\r\n<d/>\r\n</p>");
    EXPECT_TRUE(TableMatchesFreshParse(doc));
    // Going back to the start and finding p again drops the position on d, so the insert lands in
    // front of c and not before d.
    doc.ResetPos();
    ASSERT_TRUE(doc.FindElem("p"));
    EXPECT_TRUE(doc.InsertChildElem("z"));
    EXPECT_EQ(doc.GetDoc(), "<p>\r\n<z/>\r\n<c/>\r\n<d/>\r\n</p>");
    EXPECT_TRUE(TableMatchesFreshParse(doc));
}

TEST(XmlEdit, ChildOfEmptyPairAndOfUnendedStartTag)
{
    CXmlDoc doc;
    doc.SetDoc("<p></p>");
    ASSERT_TRUE(doc.FindElem());
    EXPECT_TRUE(doc.AddChildElem("c", "1"));
    EXPECT_EQ(doc.GetDoc(), "<p>\r\n<c>1</c>\r\n</p>");
    EXPECT_TRUE(TableMatchesFreshParse(doc));

    // The missing end tag makes this text faulty, but it can still be edited. Adding a child also
    // writes the missing </p>, in front of </r>.
    doc.SetDoc("<r><p></r>");
    ASSERT_TRUE(doc.FindElem("r"));
    ASSERT_TRUE(doc.IntoElem());
    ASSERT_TRUE(doc.FindElem("p"));
    EXPECT_TRUE(doc.AddChildElem("c"));
    EXPECT_EQ(doc.GetDoc(), "<r><p>\r\n<c/>\r\n</p></r>");
    EXPECT_TRUE(TableMatchesFreshParse(doc));
}

TEST(XmlEdit, SetData)
{
    CXmlDoc doc;
    doc.SetDoc("<x/>");
    ASSERT_TRUE(doc.FindElem());
    // The text is stored escaped and comes back unescaped, so callers pass and receive plain text.
    EXPECT_TRUE(doc.SetData("a<b"));
    EXPECT_EQ(doc.GetDoc(), "<x>a&lt;b</x>");
    EXPECT_EQ(doc.GetData(), "a<b");
    EXPECT_TRUE(doc.SetData(-12));
    EXPECT_EQ(doc.GetDoc(), "<x>-12</x>");
    EXPECT_TRUE(TableMatchesFreshParse(doc));

    doc.SetDoc("<x><y/></x>");
    ASSERT_TRUE(doc.FindElem());
    // An element that has a child refuses data, and the refusal leaves the text as it was.
    EXPECT_FALSE(doc.SetData("t"));
    EXPECT_EQ(doc.GetDoc(), "<x><y/></x>");

    // With no document there is no current element: the edits and moves return false and the
    // attribute reads as empty.
    CXmlDoc none;
    EXPECT_FALSE(none.SetData("t"));
    EXPECT_FALSE(none.SetAttrib("a", "1"));
    EXPECT_FALSE(none.AddChildElem("a"));
    EXPECT_FALSE(none.RemoveElem());
    EXPECT_FALSE(none.IntoElem());
    EXPECT_EQ(none.GetAttrib("a"), "");
}

TEST(XmlEdit, SetAttrib)
{
    CXmlDoc doc;
    doc.SetDoc("<a k='old' n=\"1\"/>");
    ASSERT_TRUE(doc.FindElem());
    // A rewritten value is put in double quotes whatever it had before, so quotes inside it must
    // become &quot;. A new attribute, like m below, goes after the existing ones.
    EXPECT_TRUE(doc.SetAttrib("k", "say \"hi\""));
    EXPECT_EQ(doc.GetDoc(), "<a k=\"say &quot;hi&quot;\" n=\"1\"/>");
    EXPECT_EQ(doc.GetAttrib("k"), "say \"hi\"");
    EXPECT_TRUE(doc.SetAttrib("m", 7));
    EXPECT_EQ(doc.GetDoc(), "<a k=\"say &quot;hi&quot;\" n=\"1\" m=\"7\"/>");
    EXPECT_TRUE(TableMatchesFreshParse(doc));

    doc.SetDoc("<a checked>t</a>");
    ASSERT_TRUE(doc.FindElem());
    // An attribute without a value reads as its own name. Names must match in full, so "check"
    // does not find "checked".
    EXPECT_EQ(doc.GetAttrib("checked"), "checked");
    EXPECT_EQ(doc.GetAttrib("check"), "");
    EXPECT_TRUE(doc.SetAttrib("checked", "1"));
    EXPECT_EQ(doc.GetDoc(), "<a checked=\"1\">t</a>");
    EXPECT_TRUE(TableMatchesFreshParse(doc));
}

TEST(XmlEdit, GetDataSkipsCommentsAndKeepsCdata)
{
    // References to characters are decoded from hexadecimal and decimal. Those naming no usable
    // character (zero, above 0x10FFFF, an unknown name) stay as written. An element whose content
    // is a child element gives empty data.
    struct {
        const char* text;
        const char* data;
    } cases[] = {
        {"<x>a<!--c-->b</x>", "ab"},
        {"<x><![CDATA[1<2]]></x>", "1<2"},
        {"<x>a &amp; b &#x4E2D;&#25991; &#0; &#x110000; &bogus;</x>", "a & b 中文 &#0; &#x110000; &bogus;"},
        {"<x>&#x1F600;</x>", "\xF0\x9F\x98\x80"},
        {"<x/>", ""},
        {"<x><y>t</y></x>", ""},
    };
    for (const auto& c : cases) {
        CXmlDoc doc;
        doc.SetDoc(c.text);
        ASSERT_TRUE(doc.FindElem()) << c.text;
        EXPECT_EQ(doc.GetData(), c.data) << c.text;
    }
}

TEST(XmlEdit, RemoveElemTakesLineBreakAndCursorGoesBack)
{
    CXmlDoc doc;
    doc.SetDoc("<r>\r\n<a/>\r\n<b/>\r\n</r>");
    ASSERT_TRUE(doc.FindElem("r"));
    ASSERT_TRUE(doc.IntoElem());
    ASSERT_TRUE(doc.FindElem("a"));
    EXPECT_TRUE(doc.RemoveElem());
    EXPECT_EQ(doc.GetDoc(), "<r>\r\n<b/>\r\n</r>");
    EXPECT_TRUE(TableMatchesFreshParse(doc));
    // Removal left the cursor in front of the first child, so this finds b. Had it stayed on a
    // removed record, later moves would start from nowhere.
    ASSERT_TRUE(doc.FindElem());
    EXPECT_TRUE(doc.OutOfElem()); // b is now the current child
    EXPECT_TRUE(doc.RemoveChildElem());
    EXPECT_EQ(doc.GetDoc(), "<r>\r\n</r>");
    EXPECT_FALSE(doc.FindChildElem());
    EXPECT_TRUE(TableMatchesFreshParse(doc));
}

TEST(XmlEdit, RemovingAnElementNestedAMillionDeep)
{
    // Code that recursed once per level would run out of stack at this depth. The inspector does
    // recurse, so the table is compared after the deep element is gone, not before.
    const int depth = 1000000;
    std::string text = "<r>";
    // A level takes seven bytes, three for <a> and four for </a>; the 32 cover the outer tags and
    // k.
    text.reserve(size_t(depth) * 7 + 32);
    for (int k = 0; k < depth; ++k)
        text += "<a>";
    for (int k = 0; k < depth; ++k)
        text += "</a>";
    text += "<k v='1'/></r>";
    CXmlDoc doc;
    ASSERT_TRUE(doc.SetDoc(std::move(text)));
    ASSERT_TRUE(doc.FindElem("r") && doc.FindChildElem("a"));
    ASSERT_TRUE(doc.RemoveChildElem());
    EXPECT_EQ(doc.GetDoc(), "<r><k v='1'/></r>");
    EXPECT_TRUE(TableMatchesFreshParse(doc));
    ASSERT_TRUE(doc.FindChildElem());
    // Reading v shows that k's stored offsets moved back by the 7,000,000 removed bytes.
    EXPECT_TRUE(doc.IntoElem());
    EXPECT_EQ(doc.GetAttrib("v"), "1");
}

TEST(XmlEdit, SetAttribShiftsLaterElementsAndAncestorsAlike)
{
    CXmlDoc doc;
    doc.SetDoc("<r><s><a/><b>x</b></s><t/></r>");
    // Elements come in document order: 0 is r, 1 is s, 2 is a, 3 is b and 4 is t. Ancestors of the
    // edited element grow in length, while elements after it move their start.
    auto before = CXmlDocInspector::Elements(doc);
    ASSERT_TRUE(doc.FindElem());
    ASSERT_TRUE(doc.IntoElem());
    ASSERT_TRUE(doc.FindElem("s"));
    ASSERT_TRUE(doc.IntoElem());
    ASSERT_TRUE(doc.FindElem("a"));
    ASSERT_TRUE(doc.SetAttrib("v", "12"));
    auto after = CXmlDocInspector::Elements(doc);
    const uint32_t shift = 7; // ` v="12"`
    EXPECT_EQ(after[0].length, before[0].length + shift); // r
    EXPECT_EQ(after[1].length, before[1].length + shift); // s
    EXPECT_EQ(after[2].start, before[2].start);           // a itself
    EXPECT_EQ(after[3].start, before[3].start + shift);   // b
    EXPECT_EQ(after[4].start, before[4].start + shift);   // t
    EXPECT_TRUE(TableMatchesFreshParse(doc));
}

// A long mixed run of edits; after each one the table must equal a fresh parse.
TEST(XmlEdit, TableStaysInStepThroughEdits)
{
    CXmlDoc doc;
    doc.SetDoc(kDecl + "<root>\r\n\t<list n='1'>\r\n\t\t<item>a</item>\r\n\t</list>\r\n\t<empty/>\r\n</root>\r\n");
    ASSERT_TRUE(doc.FindElem("root"));
    ASSERT_TRUE(TableMatchesFreshParse(doc));
    // The edit runs while the argument is evaluated, before this body, so the table is compared as
    // that edit left it.
    auto check = [&](bool ok, const char* what) {
        EXPECT_TRUE(ok) << what;
        EXPECT_TRUE(TableMatchesFreshParse(doc)) << what;
    };
    check(doc.FindChildElem("empty"), "find empty");
    check(doc.IntoElem(), "into root");
    check(doc.AddChildElem("e1", "v&1"), "child of <empty/>");
    check(doc.InsertChildElem("e0"), "insert before e1");
    check(doc.SetAttrib("flag", "中文"), "attrib on empty");
    check(doc.OutOfElem(), "out");
    doc.ResetPos();
    check(doc.FindElem("root") && doc.IntoElem() && doc.FindElem("list") && doc.IntoElem(), "into list");
    check(doc.FindElem("item"), "item");
    check(doc.SetData("a much longer text than before"), "set data");
    for (int k = 0; k < 20; ++k)
        check(doc.AddElem("item", std::to_string(k)), "add item");
    check(doc.OutOfElem(), "out of list");
    // The value grows from one character to six and then shrinks to none, so later offsets move in
    // both directions.
    check(doc.SetAttrib("n", 123456), "grow attrib");
    check(doc.SetAttrib("n", ""), "shrink attrib");
    // Leaving the list kept the last item as its current child, so going in returns to it.
    // Removing that item moves the cursor to the one before, which the next call empties.
    check(doc.IntoElem(), "back on the last item");
    check(doc.RemoveElem(), "remove last item");
    check(doc.SetData(""), "empty data of the one before");
    EXPECT_FALSE(doc.FindElem("item"));
    doc.ResetPos();
    check(doc.FindElem("root") && doc.FindChildElem("list") && doc.RemoveChildElem(), "remove list");
    check(doc.AddChildElem("tail", "x"), "tail");
    check(doc.AddElem("second"), "second root");
    EXPECT_EQ(doc.GetError(), "");
    // Editing does not report the second root as an error; parsing the same text does.
    EXPECT_FALSE(CXmlDoc().SetDoc(doc.GetDoc())); // two roots now
}

TEST(XmlEdit, EscapeAndUnescape)
{
    EXPECT_EQ(CXmlDoc::EscapeText("a<b>&'\"中"), "a&lt;b&gt;&amp;'\"中");
    // With the second argument set, both kinds of quote are escaped as well, as an attribute value
    // needs.
    EXPECT_EQ(CXmlDoc::EscapeText("a<b>&'\"中", true), "a&lt;b&gt;&amp;&apos;&quot;中");
    EXPECT_EQ(CXmlDoc::UnescapeText("&lt;&amp;&gt;&apos;&quot;&am"), "<&>'\"&am");
    // A capital X and a missing semicolon leave the reference undecoded. 1114111 is 0x10FFFF in
    // decimal, the highest code point, so both spellings give the same four bytes.
    EXPECT_EQ(CXmlDoc::UnescapeText("&#65;&#x41;&#X41;&#65&#x10FFFF;&#1114111;"),
              "AA&#X41;&#65\xF4\x8F\xBF\xBF\xF4\x8F\xBF\xBF");
}

TEST(XmlEdit, BuildingInDocumentOrderKeepsTable)
{
    // The usual way callers write a file: root, then children one after another.
    CXmlDoc doc;
    doc.SetDoc(kDecl);
    ASSERT_TRUE(doc.AddElem("blocks"));
    // OutOfElem brings the cursor back to blocks, so the next block becomes a sibling and not a
    // child of this one. The loop builds 50 blocks with 20 children each, 1,051 elements with the
    // root.
    for (int b = 0; b < 50; ++b) {
        ASSERT_TRUE(doc.AddChildElem("block"));
        ASSERT_TRUE(doc.IntoElem());
        ASSERT_TRUE(doc.SetAttrib("name", "板块" + std::to_string(b)));
        for (int s = 0; s < 20; ++s)
            ASSERT_TRUE(doc.AddChildElem("s", std::to_string(600000 + s)));
        ASSERT_TRUE(doc.OutOfElem());
    }
    EXPECT_TRUE(TableMatchesFreshParse(doc));
    EXPECT_TRUE(CXmlDoc().SetDoc(doc.GetDoc()));
}

} // namespace
