// List styles: reading style texts, the built-in styles, user styles that
// override them, writing into the file a style came from, deleting, and
// names that must not become paths.

#include "foundation/xml/XmlDoc.h"
#include "quotelists/FieldCatalog.h"
#include "quotelists/ReportListCtrlManager.h"
#include "platform/core/MessageBox.h"
#include "tests/support/DamagedFile.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace {

// Follows list styles from XML text through the manager and back to disk. A manager starts from
// the built-in styles and lays those read from its folder over them by name; each style remembers
// the file it came from, and writing or deleting acts on that file. Most tests construct a second
// manager on the same folder to see what was really stored. The style's name supplies a file name
// just when it has no file yet, after the name has been checked.
std::string StyleText(const std::string& body)
{
    return "<?xml version=\"1.0\" encoding=\"gb2312\"?>\r\n<Styles><ReportlistStyles>" + body +
           "</ReportlistStyles></Styles>\r\n";
}

// An assertion inside a helper ends the helper, not the calling test; the failure is still
// recorded.
void WriteFile(const std::string& path, const std::string& utf8)
{
    ASSERT_TRUE(CXmlDoc::WriteTextFile(path, utf8));
}

TEST(ListStyleTest, EmptyFolderHoldsTheFourBuiltInStyles)
{
    TempDir dir;
    CReportListCtrlManager m(dir.Path());
    ASSERT_EQ(m.styles.size(), 4u);
    // Listed by id: the built-in styles are numbered from 1 to 4, so the next free id is 5.
    const char* names[] = {"行情", "股本", "财务", "指标"};
    const size_t counts[] = {23, 19, 36, 5};
    int i = 0;
    for (const SReportListStyle& s : m.styles) {
        EXPECT_EQ(s.ID, i + 1);
        EXPECT_EQ(s.Name, names[i]);
        EXPECT_EQ(s.Attrib, kStyleAttribSystem);
        EXPECT_EQ(s.columns.size(), counts[i]) << s.Name;
        ++i;
    }
    EXPECT_EQ(m.nextStyleId, 5u);
    const SReportListStyle* quotes = m.FindStyle("行情");
    EXPECT_EQ(quotes->columns[1].width, 85u);
    EXPECT_EQ(quotes->columns[2].width, 60u);
    EXPECT_EQ(m.FindStyle("股本")->columns[2].width, 85u); // the style's default width
    // Lookup compares the name exactly, and the trailing space makes it a different one.
    EXPECT_EQ(m.FindStyle("行情 "), nullptr);
}

TEST(ListStyleTest, ColumnsAreReadByTheFileRules)
{
    TempDir dir;
    CReportListCtrlManager m;
    StyleList styles;
    // Seven columns go in and three survive, fields 16, 17 and 18. A missing value or an id
    // without a catalogue entry drops the column but not the style.
    const std::string text = StyleText(
        "<ReportlistStyle Attrib=\"0\" Name=\" 自定 \" DefaultWidth=\"70\">"
        "<Col sorted=\"1\" grid=\"2\"><value>16</value></Col>"          // default width, flags in kind order
        "<Col><value>11</value></Col>"                                    // no catalogue entry
        "<Col><value>900</value><width>10</width></Col>"                  // none either
        "<Col><value>65552</value></Col>"                                 // 16 + 65536: no u16 wrap
        "<Col><width>33</width><value>17</value></Col>"                   // width before value is not seen
        "<Col><value>18</value><width>-5</width><attrib>1</attrib><cycle>3</cycle>"
        "<group>g</group><param>p</param></Col>"
        "<Col><width>40</width></Col>"                                    // no value
        "</ReportlistStyle>"
        "<ReportlistStyle Name=\"自定\"><Col><value>1</value></Col></ReportlistStyle>" // second of the name
        "<ReportlistStyle Name=\"\"><Col><value>1</value></Col></ReportlistStyle>"
        "<ReportlistStyle Name=\"无号\"/>");
    ASSERT_TRUE(m.ReadStyleFile(text, styles));
    // Of the four styles, the repeated name and the empty name are dropped. The first name loses
    // its surrounding spaces before the comparison, so the second one does count as a repeat.
    ASSERT_EQ(styles.size(), 2u);
    const SReportListStyle& s = styles.front();
    EXPECT_EQ(s.Name, "自定");
    EXPECT_EQ(s.ID, 1);
    EXPECT_EQ(s.DefaultWidth, 70);
    ASSERT_EQ(s.columns.size(), 3u);
    EXPECT_EQ(s.columns[0].fieldId, 16);
    EXPECT_EQ(s.columns[0].width, 70u);
    ASSERT_EQ(s.columns[0].colFlags.size(), 2u);
    // The text gives sorted before grid, but flags are stored in the order of their kinds.
    EXPECT_EQ(s.columns[0].colFlags[0], (SListColFlag{LISTCOL_GRID, 2}));
    EXPECT_EQ(s.columns[0].colFlags[1], (SListColFlag{LISTCOL_SORTED, 1}));
    EXPECT_EQ(s.columns[1].fieldId, 17);
    EXPECT_EQ(s.columns[1].width, 70u);
    EXPECT_EQ(s.columns[2].width, 70u); // a negative width counts as missing
    EXPECT_EQ(s.columns[2].attrib, 1);
    EXPECT_EQ(s.columns[2].cycle, 3);
    EXPECT_EQ(s.columns[2].group, "g");
    EXPECT_EQ(s.columns[2].param, "p");
    EXPECT_EQ(styles.back().ID, 2); // no ID: count so far + 1

    // What counts is a ReportlistStyles element under the root. The root's own name is free, and
    // an empty element is still a valid file.
    EXPECT_FALSE(m.ReadStyleFile("", styles));
    EXPECT_FALSE(m.ReadStyleFile("<Styles><Other/></Styles>", styles));
    EXPECT_TRUE(m.ReadStyleFile("<Any><ReportlistStyles/></Any>", styles));
}

TEST(ListStyleTest, UserStyleOverridesTheBuiltInOne)
{
    TempDir dir;
    WriteFile(dir.File("mine.xml"),
              StyleText("<ReportlistStyle Name=\"行情\" ID=\"1\"><Col><value>2</value></Col></ReportlistStyle>"
                        "<ReportlistStyle Name=\"我的\" ID=\"9\"><Col><value>1</value></Col></ReportlistStyle>"));
    // A file that breaks off adds no style, and the good file beside it still loads.
    WriteFile(dir.File("broken.XML"), "<Styles><ReportlistStyles><ReportlistStyle Name=\"坏");
    // The content is valid, but the extension is not that of a style file, so it is passed over.
    WriteFile(dir.File("notes.txt"), StyleText("<ReportlistStyle Name=\"文本\"/>"));
    CReportListCtrlManager m(dir.Path());
    // The override replaces its built-in namesake instead of adding to it: four built-in styles
    // plus one new name make five.
    ASSERT_EQ(m.styles.size(), 5u);
    const SReportListStyle* quotes = m.FindStyle("行情");
    ASSERT_NE(quotes, nullptr);
    ASSERT_EQ(quotes->columns.size(), 1u);
    EXPECT_EQ(quotes->columns[0].fieldId, 2);
    EXPECT_EQ(quotes->sourceFile, dir.File("mine.xml"));
    EXPECT_EQ(m.styles.back().Name, "我的");
    // The next id follows the highest one in use, 9 + 1, and not the number of styles.
    EXPECT_EQ(m.nextStyleId, 10u);
    EXPECT_EQ(m.FindStyle("文本"), nullptr);
    // Built-in styles also live in a list of their own, so the original 23 columns remain
    // available while the override has one.
    ASSERT_TRUE(m.LoadBuiltInStyles());
    EXPECT_EQ(FindStyleByName("行情", m.builtInStyles)->columns.size(), 23u);
}

TEST(ListStyleTest, WrittenStyleRoundTripsAndPassesXmllint)
{
    TempDir dir;
    CReportListCtrlManager m(dir.Path());
    SReportListStyle page;
    page.Name = "新页面<&\"测试\">";
    EXPECT_EQ(m.AddStyle(page), nullptr); // '<' '>' '"' cannot be a file name
    page.Name = "新页面&测试";
    page.DefaultWidth = 72;
    tagSListColXmlItem col;
    col.fieldId = 42;
    col.width = 90;
    col.attrib = 1;
    col.cycle = 5;
    col.group = "组<1>";
    col.param = "a&b";
    // Out of kind order, with a fraction and an unknown kind, to show what storing does to each.
    col.colFlags = {{LISTCOL_SORTED, 1.9f}, {LISTCOL_FIXED, 1}, {7, 3}};
    col.shortText = "not stored";
    page.columns = {col, tagSListColXmlItem{}};
    page.columns[1].fieldId = 1;
    SReportListStyle* added = m.AddStyle(page);
    ASSERT_NE(added, nullptr);
    // The page came without an id, and the manager gave it the next free one.
    EXPECT_EQ(added->ID, 5);
    EXPECT_EQ(m.nextStyleId, 6u);
    // Set by hand so that the reset by a successful write can be seen.
    added->modified = 1;
    ASSERT_TRUE(m.WriteStyleFile(added));
    EXPECT_EQ(added->modified, 0u);
    const std::string path = dir.File("新页面&测试.xml");
    ASSERT_TRUE(std::filesystem::exists(path));
    // The quotes round the path are needed because the name holds an ampersand, which the shell
    // would otherwise take as an operator. The check relies on xmllint being installed.
    EXPECT_EQ(std::system(("xmllint --noout '" + path + "' 2>/dev/null").c_str()), 0);

    CReportListCtrlManager again(dir.Path());
    const SReportListStyle* read = again.FindStyle(page.Name);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->ID, 5);
    EXPECT_EQ(read->DefaultWidth, 72);
    ASSERT_EQ(read->columns.size(), 2u);
    const tagSListColXmlItem& c = read->columns[0];
    EXPECT_EQ(c.fieldId, 42);
    EXPECT_EQ(c.width, 90u);
    EXPECT_EQ(c.attrib, 1);
    EXPECT_EQ(c.cycle, 5);
    EXPECT_EQ(c.group, "组<1>");
    EXPECT_EQ(c.param, "a&b");
    // Flags come back in kind order, truncated; the unknown kind is not stored.
    ASSERT_EQ(c.colFlags.size(), 2u);
    EXPECT_EQ(c.colFlags[0], (SListColFlag{LISTCOL_FIXED, 1}));
    EXPECT_EQ(c.colFlags[1], (SListColFlag{LISTCOL_SORTED, 1}));
    EXPECT_TRUE(c.shortText.empty());
    // The width comes back as 60 and not as the page's default of 72.
    EXPECT_EQ(read->columns[1].width, 60u);
    EXPECT_EQ(read->columns[1].cycle, -1);
}

TEST(ListStyleTest, WritingAndDeletingKeepTheOtherStylesOfTheFile)
{
    TempDir dir;
    const std::string file = dir.File("two.xml");
    WriteFile(file, StyleText("<ReportlistStyle Name=\"甲\" ID=\"7\"><Col><value>1</value></Col></ReportlistStyle>"
                              "<ReportlistStyle Name=\"乙\" ID=\"8\"><Col><value>2</value></Col></ReportlistStyle>"));
    CReportListCtrlManager m(dir.Path());
    SReportListStyle* second = m.FindStyle("乙");
    ASSERT_NE(second, nullptr);
    second->columns[0].fieldId = 16;
    // The style goes back into the shared file, and its neighbour there has to survive the
    // rewrite. No file named after the style may appear.
    ASSERT_TRUE(m.WriteStyleFile(second));
    {
        CReportListCtrlManager again(dir.Path());
        ASSERT_NE(again.FindStyle("甲"), nullptr);
        EXPECT_EQ(again.FindStyle("乙")->columns[0].fieldId, 16);
        EXPECT_FALSE(std::filesystem::exists(dir.File("乙.xml")));
    }
    EXPECT_FALSE(m.DeleteStyle("丙"));
    // The file still holds another style, so it is rewritten without this one.
    ASSERT_TRUE(m.DeleteStyle("甲"));
    EXPECT_EQ(m.FindStyle("甲"), nullptr);
    {
        CReportListCtrlManager again(dir.Path());
        EXPECT_EQ(again.FindStyle("甲"), nullptr);
        EXPECT_NE(again.FindStyle("乙"), nullptr);
    }
    // This was the last style of the file, so the file itself goes.
    ASSERT_TRUE(m.DeleteStyle("乙"));
    EXPECT_FALSE(std::filesystem::exists(file));
}

TEST(ListStyleTest, StyleNamesThatWouldEscapeTheFolderAreNeverPaths)
{
    TempDir dir;
    std::filesystem::create_directory(dir.File("style"));
    const std::string folder = dir.File("style");
    // A copied file names its style "../victim": writing and deleting act on
    // that file only, never on a path made from the name.
    WriteFile(dir.File("victim.xml"), "keep");
    WriteFile(folder + "/copied.xml",
              StyleText("<ReportlistStyle Name=\"../victim\" ID=\"5\"><Col><value>1</value></Col></ReportlistStyle>"));
    CReportListCtrlManager m(folder);
    SReportListStyle* s = m.FindStyle("../victim");
    // Reading accepts such a name, unlike adding a page, because the style already has a file and
    // needs no path built from its name.
    ASSERT_NE(s, nullptr);
    ASSERT_TRUE(m.WriteStyleFile(s));
    ASSERT_TRUE(m.DeleteStyle("../victim"));
    std::ifstream in(dir.File("victim.xml"));
    std::string content;
    std::getline(in, content);
    EXPECT_EQ(content, "keep");
    // Deleting its only style removed the file the style was read from.
    EXPECT_FALSE(std::filesystem::exists(folder + "/copied.xml"));

    // An empty path is the refusal, so callers have to test for it before opening anything.
    for (const char* bad : {"..", "a/b", "a\\b", " lead", "trail.", "", "x:y", "tab\tin"})
        EXPECT_EQ(StyleFilePathFor(folder, bad), "") << bad;
    EXPECT_EQ(StyleFilePathFor(folder, "行情"), folder + "/行情.xml");
}

TEST(ListStyleTest, DamagedFileIsMovedAsideOnWrite)
{
    TempDir dir;
    CReportListCtrlManager m(dir.Path());
    SReportListStyle page;
    page.Name = "坏文件";
    SReportListStyle* added = m.AddStyle(page);
    ASSERT_NE(added, nullptr);
    // Written after the manager has loaded the folder, so the damage is first met while writing.
    WriteFile(dir.File("坏文件.xml"), "<Styles><ReportlistStyles>");
    EXPECT_TRUE(m.WriteStyleFile(added));
    // The damaged text is kept under a new name and the write still succeeds, leaving a readable
    // file at the old path.
    EXPECT_TRUE(std::filesystem::exists(dir.File("坏文件.xml.bad")));
    CReportListCtrlManager again(dir.Path());
    EXPECT_NE(again.FindStyle("坏文件"), nullptr);
}

// A style file damaged in any way, nested 200,000 deep among them, is told
// once and kept aside; the built-in style it overrode stands in, and writing
// that style makes the file anew.
TEST(ListStyleTest, EveryDamagedStyleFileIsToldOnceAndKeptAside)
{
    const std::string good =
        StyleText("<ReportlistStyle Name=\"行情\" ID=\"1\"><Col><value>2</value></Col></ReportlistStyle>");
    for (const SDamage& d : kTextDamages) {
        SCOPED_TRACE(d.what);
        // A fresh folder for each kind of damage, so files set aside in one round cannot affect
        // the next.
        TempDir dir;
        const std::string path = dir.File("mine.xml");
        ASSERT_TRUE(MakeDamage(path, d.kind, good, 0));
        // Has to exist before the manager, whose constructor reads the folder and reports the
        // failure in a message box.
        ScriptedMessageBoxes boxes;
        CReportListCtrlManager m(dir.Path());
        ASSERT_EQ(boxes.Texts().size(), 1u);
        EXPECT_EQ(boxes.Texts()[0], "读取mine.xml文件失败");
        EXPECT_TRUE(IsSetAside(path, d.kind, good, 0));
        ASSERT_EQ(m.styles.size(), 4u);
        SReportListStyle* quotes = m.FindStyle("行情");
        ASSERT_NE(quotes, nullptr);
        EXPECT_EQ(quotes->columns.size(), 23u) << "the built-in style";
        EXPECT_TRUE(quotes->sourceFile.empty());

        // The built-in style has no source file, so the write makes one from its name, 行情.xml, and
        // not mine.xml again.
        ASSERT_TRUE(m.WriteStyleFile(quotes));
        EXPECT_TRUE(std::filesystem::is_regular_file(dir.File("行情.xml")));
        CReportListCtrlManager again(dir.Path());
        // Still one message after a second load: the file set aside is not read again as a style.
        EXPECT_EQ(boxes.Texts().size(), 1u);
        EXPECT_EQ(again.FindStyle("行情")->sourceFile, dir.File("行情.xml"));
    }
}

} // namespace
