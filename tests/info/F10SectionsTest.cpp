// An F10 text cut into tabs by the rules of f10.ini, the tabs laid out in the
// two-row header, and a section wrapped into lines.
#include "foundation/ini/F10IniFile.h"
#include "info/F10Sections.h"
#include "platform/text/Gbk.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

// Rules read the way the program reads f10.ini (GBK, CR LF).
class F10Rules {
public:
    explicit F10Rules(const std::string& utf8Text)
    {
        std::ofstream(dir.File("f10.ini"), std::ios::binary) << Utf8ToGbk(utf8Text);
        ini.SetPath(dir.File("f10.ini"));
        ini.ReadFile();
    }
    CIniFileB& Ini() { return ini; }

private:
    TempDir dir;
    CIniFileB ini;
};

std::string Cut(const std::string& text, const SF10Section& s) { return text.substr(s.start, s.end - s.start); }

TEST(F10SectionsTest, SectionsFollowTheRulesOfTheProviderNamedInTheText)
{
    F10Rules rules("[别家]\r\n概况=◆概况\r\n[万国测评]\r\n公司概况=◆ 公司概况\r\n最新指标=◆ 最新指标|*|◆ 尾\r\n"
                   "缺少=◆ 没有这段\r\n空=\r\n");
    const std::string text = "万国测评 F10\r\n◆ 最新指标\r\n每股收益 0.5\r\n◆ 尾 说明\r\n◆ 公司概况\r\n浦发银行\r\n";
    std::vector<SF10Section> sections;
    ASSERT_TRUE(ParseF10Sections(text, rules.Ini(), sections));
    // Sorted by where they start; a missing head marker gives no tab; the
    // other provider's rules are not used.
    ASSERT_EQ(sections.size(), 2u);
    EXPECT_EQ(sections[0].title, "最新指标");
    EXPECT_EQ(Cut(text, sections[0]), "◆ 最新指标\r\n每股收益 0.5\r\n"); // up to its tail
    EXPECT_EQ(sections[1].title, "公司概况");
    EXPECT_EQ(Cut(text, sections[1]), "◆ 公司概况\r\n浦发银行\r\n"); // to the text's end
}

TEST(F10SectionsTest, HeadsWithoutTailsEndWhereTheNextSectionStarts)
{
    F10Rules rules("[P]\r\nB=<b>\r\nA=<a>|*|<never>\r\n");
    std::string text = "P" + std::string(39, '.') + "<a>" + std::string(57, '.') + "<b>tail";
    ASSERT_EQ(text.find("<b>"), 100u);
    std::vector<SF10Section> sections;
    ASSERT_TRUE(ParseF10Sections(text, rules.Ini(), sections));
    ASSERT_EQ(sections.size(), 2u);
    EXPECT_EQ(sections[0].start, 40u);
    EXPECT_EQ(sections[0].end, 100u); // a tail that never occurs lets it run to the next
    EXPECT_EQ(sections[1].start, 100u);
    EXPECT_EQ(sections[1].end, text.size());
}

TEST(F10SectionsTest, ATextNoRuleCutsIsOneTabAndAnEmptyTextNone)
{
    F10Rules rules("[万国测评]\r\n公司概况=◆ 公司概况\r\n");
    std::vector<SF10Section> sections;
    ASSERT_TRUE(ParseF10Sections("没有资料商的名称", rules.Ini(), sections));
    ASSERT_EQ(sections.size(), 1u);
    EXPECT_EQ(sections[0].title, "基本资料");
    EXPECT_EQ(sections[0].start, 0u);
    EXPECT_EQ(sections[0].end, std::string("没有资料商的名称").size());
    EXPECT_FALSE(ParseF10Sections("", rules.Ini(), sections));
    EXPECT_TRUE(sections.empty());
}

TEST(F10SectionsTest, TabsFillTwoRowsAfterTheNameAndCodeColumn)
{
    struct Case {
        int sections, perRow;
    };
    for (const Case c : {Case{1, 9}, Case{16, 9}, Case{17, 10}, Case{30, 16}, Case{31, 17}}) {
        SCOPED_TRACE(c.sections);
        EXPECT_EQ(F10TabsPerRow(c.sections), c.perRow);
    }
    std::vector<SF10Section> s(17);
    // Strip from 11 to 1000 - 26: 963 pixels over 10 tabs of 96.
    LayoutF10Tabs(s, 10, 50, 1000);
    int firstRow = 0;
    for (const SF10Section& t : s)
        firstRow += t.top == 51;
    EXPECT_EQ(firstRow, 9);
    EXPECT_EQ(s[0].left, 11 + 96);
    EXPECT_EQ(s[0].right, 11 + 2 * 96);
    EXPECT_EQ(s[8].left, 11 + 9 * 96);
    EXPECT_EQ(s[9].left, 11 + 96); // the second row starts after its code cell
    EXPECT_EQ(s[9].top, 77);
    EXPECT_EQ(s[9].bottom, 103);
    EXPECT_EQ(s[16].left, 11 + 8 * 96);
}

TEST(F10SectionsTest, WrappingCutsWideParagraphsOnCharacterBoundaries)
{
    // Every character measures 10 pixels; "数" too.
    auto measure = [](const std::string& s) { return int(GbkLength(s)) * 5; };
    EXPECT_TRUE(WrapF10Text("short", 99, 10, measure).empty());
    EXPECT_EQ(WrapF10Text("one\r\n\r\ntwo\nthree\r\n", 200, 10, measure),
              (std::vector<std::string>{"one", "", "two", "three"}));
    // Width 130: 100 pixels of room, 10 wide characters a line; a line is
    // cut once its count halved exceeds 10, so after 11 wide characters.
    const std::string wide = "浦发银行股份有限公司成立于一九九二年八月二十八日";
    const std::vector<std::string> lines = WrapF10Text(wide, 130, 10, measure);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], "浦发银行股份有限公司成");
    EXPECT_EQ(lines[1], "立于一九九二年八月二十");
    EXPECT_EQ(lines[2], "八日");
    std::string joined;
    for (const std::string& l : lines)
        joined += l;
    EXPECT_EQ(joined, wide);
    // Mixed text: ASCII counts one, so 22 of them fill a line.
    const std::vector<std::string> mixed = WrapF10Text(std::string(30, 'a'), 130, 10, measure);
    ASSERT_EQ(mixed.size(), 2u);
    EXPECT_EQ(mixed[0].size(), 22u);
}

} // namespace
