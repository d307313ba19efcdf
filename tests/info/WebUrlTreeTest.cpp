// The web link tree: urlset.dat byte for byte (version 3) and read from
// version 2 (no hot keys: the pinyin initials, saved at exit as version 3),
// the built-in set, the common list through deletes and moves, and the
// keyboard wizard's candidates.

#include "info/WebUrl.h"
#include "platform/core/MessageBox.h"
#include "tests/info/InfoFixtureBytes.h"
#include "tests/support/DamagedFile.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

// Two groups; "股价" and "公告" are common, in that order.
std::string LinksFixture(uint16_t version)
{
    // Version 2 records end after the three u16 fields. Version 3 adds the hot key string to each
    // link, so both fixtures otherwise differ only in the version number.
    const bool keys = version >= 3;
    InfoBytes f;
    f.header(version, 533, 1700000000, 2);
    f.str("个股资讯").u32(2);
    f.str("公告").str("https://a.example/n?c=XXXXXX").u32(1).u16(0).u16(0).u16(2);
    if (keys)
        f.str("GG");
    // The last two numbers, 3 and 4, differ so that a load which swapped m_wValue1 and m_wValue2
    // would be noticed.
    f.str("股价").str("https://b.example/@@XXXXXX").u32(1).u16(1).u16(3).u16(4);
    if (keys)
        f.str("GJ");
    f.str("其它").u32(1);
    f.str("论坛").str("http://c.example/").u32(0).u16(0).u16(0).u16(2);
    if (keys)
        f.str("LT");
    // The common list is stored by name after all groups. Its order, 股价 before 公告, is the reverse
    // of their order in the group, so a list rebuilt from group order would fail the tests.
    f.str("股价,公告,");
    return f.b;
}

// Each test works on its own temporary folder. Members are destroyed in reverse order, so the tree
// goes first, while the message box script and the folder still exist.
class WebUrlTreeTest : public ::testing::Test {
protected:
    void SetUp() override { tree.SetFolder(dir.Path() + "/"); }
    std::string Path() const { return dir.Path() + "/urlset.dat"; }
    // Turns the common links into names in list order, so one comparison checks both membership
    // and order.
    std::vector<std::string> CommonNames() const
    {
        std::vector<std::string> names;
        for (const CWebUrlItem* link : tree.CommonLinks())
            names.push_back(link->m_strName);
        return names;
    }

    TempDir dir;
    ScriptedMessageBoxes boxes;
    CWebUrlTree tree;
};

// A load followed by a save with no change in between has to leave the file as it was, including
// the save time in bytes 8 to 11.
TEST_F(WebUrlTreeTest, VersionThreeFileLoadsEveryFieldAndSavesTheSameBytes)
{
    const std::string fixture = LinksFixture(3);
    WriteWholeFile(Path(), fixture);
    ASSERT_TRUE(tree.Load());
    ASSERT_EQ(tree.GetCount(), 2);
    const CWebUrlItem* quote = tree.FindLink("股价");
    ASSERT_TRUE(quote);
    EXPECT_EQ(quote->m_strUrl, "https://b.example/@@XXXXXX");
    EXPECT_EQ(quote->m_strHotKey, "GJ");
    EXPECT_TRUE(quote->OpensOutside());
    EXPECT_EQ(quote->m_wValue1, 3);
    EXPECT_EQ(quote->m_wValue2, 4);
    EXPECT_EQ(CommonNames(), (std::vector<std::string>{"股价", "公告"}));
    EXPECT_FALSE(tree.IsModified());
    ASSERT_TRUE(tree.Save());
    EXPECT_EQ(ReadWholeFile(Path()), fixture);
}

// The keys in the version 3 fixture (GG, GJ, LT) are the pinyin initials of the names, which is
// why the upgraded file can be compared with it.
TEST_F(WebUrlTreeTest, VersionTwoFileGetsPinyinHotKeysAndIsSavedAsVersionThree)
{
    WriteWholeFile(Path(), LinksFixture(2));
    ASSERT_TRUE(tree.Load());
    EXPECT_EQ(tree.FindLink("公告")->m_strHotKey, "GG");
    EXPECT_EQ(tree.FindLink("论坛")->m_strHotKey, "LT");
    EXPECT_TRUE(tree.IsModified()); // so the exit writes the keys
    ASSERT_TRUE(tree.Save());
    std::string saved = ReadWholeFile(Path());
    std::string expected = LinksFixture(3);
    // Checked before the bytes are patched: replace() throws if the string is shorter than the
    // start position.
    ASSERT_EQ(saved.size(), expected.size());
    // The save time is the moment of saving; everything else is the version 3 file.
    saved.replace(8, 4, expected.substr(8, 4));
    EXPECT_EQ(saved, expected);
}

TEST_F(WebUrlTreeTest, MissingFileGivesTheBuiltInGroupSilently)
{
    // Load succeeds without a file, because the built-in set counts as a valid result.
    ASSERT_TRUE(tree.Load());
    ASSERT_EQ(tree.GetCount(), 1);
    EXPECT_EQ(tree.Group(0)->m_strName, "个股资讯");
    ASSERT_EQ(tree.Group(0)->GetCount(), 5);
    // The built-in address keeps its placeholder in the tree.
    EXPECT_EQ(tree.Group(0)->Link(4)->m_strUrl.find("**######") != std::string::npos, true);
    EXPECT_TRUE(tree.IsModified()); // written at exit
    EXPECT_TRUE(boxes.Shown().empty());
}

TEST_F(WebUrlTreeTest, DamagedFileIsToldSetAsideAndGivesTheBuiltInGroup)
{
    // The same tree is loaded again for each case, so Load must drop its earlier content;
    // otherwise the second case would count two groups.
    for (const SDamageCase& c : DamageCasesOf(LinksFixture(3))) {
        SCOPED_TRACE(c.what);
        std::error_code ec;
        // Clears what the previous case set aside, so a leftover cannot satisfy the check at the
        // end. With the error code, a missing path does not throw.
        std::filesystem::remove_all(Path() + ".bad", ec);
        ASSERT_TRUE(MakeDamage(Path(), c.kind, c.good, 12));
        boxes.Clear();
        ASSERT_TRUE(tree.Load());
        ASSERT_EQ(tree.GetCount(), 1);
        EXPECT_EQ(tree.Group(0)->m_strName, "个股资讯");
        EXPECT_EQ(tree.Group(0)->GetCount(), 5);
        EXPECT_TRUE(tree.IsModified());
        EXPECT_EQ(boxes.Shown().size(), 1u);
        // Takes the same kind, content and last argument as MakeDamage, so it looks for exactly
        // the damage made above.
        EXPECT_TRUE(IsSetAside(Path(), c.kind, c.good, 12));
    }
}

TEST_F(WebUrlTreeTest, DeletingAGroupTakesItsCommonLinksOutOfTheList)
{
    WriteWholeFile(Path(), LinksFixture(3));
    ASSERT_TRUE(tree.Load());
    CWebUrlGroup* first = tree.Group(0);
    // Once AddLink succeeds the tree owns the link, so the test does not delete it and does not
    // touch it after the group is gone.
    auto* third = new CWebUrlItem("研报", "YB", "https://d.example/");
    ASSERT_TRUE(tree.AddLink(first, third, TRUE));
    ASSERT_TRUE(tree.DeleteGroup("个股资讯", TRUE));
    EXPECT_TRUE(CommonNames().empty());
    EXPECT_EQ(tree.FindLink("股价"), nullptr);
    EXPECT_EQ(tree.GetCount(), 1);
}

TEST_F(WebUrlTreeTest, DeletingAGroupWithoutItsLinksMovesThemToOtherStillCommon)
{
    WriteWholeFile(Path(), LinksFixture(3));
    ASSERT_TRUE(tree.Load());
    ASSERT_TRUE(tree.DeleteGroup("个股资讯", FALSE));
    ASSERT_EQ(tree.GetCount(), 1);
    CWebUrlGroup* other = tree.FindGroup("其它");
    ASSERT_TRUE(other);
    // 论坛 was there already, and the two links of the deleted group join it: 1 + 2 = 3.
    EXPECT_EQ(other->GetCount(), 3);
    EXPECT_EQ(CommonNames(), (std::vector<std::string>{"股价", "公告"}));
    EXPECT_EQ(tree.GroupOf(tree.FindLink("股价")), other);
}

TEST_F(WebUrlTreeTest, NamesAreUniqueIgnoringCaseAndMovesMarkTheTreeModified)
{
    WriteWholeFile(Path(), LinksFixture(3));
    ASSERT_TRUE(tree.Load());
    auto* clash = new CWebUrlItem("论坛", "X", "https://e.example/");
    // The name is taken in the other group, so uniqueness holds over the whole tree, not per
    // group.
    EXPECT_FALSE(tree.AddLink(tree.Group(0), clash, TRUE));
    // A refused link stays with the caller, who has to delete it.
    delete clash;
    EXPECT_EQ(tree.AddGroup("其它"), nullptr);
    EXPECT_FALSE(tree.RemoveLink(""));

    CWebUrlItem* forum = tree.FindLink("论坛");
    CWebUrlItem* notice = tree.FindLink("公告");
    CWebUrlItem* quote = tree.FindLink("股价");
    // Onto its own group: nothing changes.
    EXPECT_FALSE(tree.MoveLink(tree.Group(1), forum));
    // Also covers the refused AddLink, AddGroup and RemoveLink above: a call that fails must not
    // mark the tree.
    EXPECT_FALSE(tree.IsModified());
    // Next to a link of another group: right after it.
    ASSERT_TRUE(tree.MoveLinkNextTo(forum, notice));
    EXPECT_TRUE(tree.IsModified());
    // The group was 公告, 股价 and becomes 公告, 论坛, 股价.
    EXPECT_EQ(tree.Group(0)->IndexOf(forum), 1);
    EXPECT_EQ(tree.Group(0)->IndexOf(quote), 2);
    // In the same group, onto a link after it: it takes that link's place.
    ASSERT_TRUE(tree.MoveLinkNextTo(notice, quote));
    // Taking 公告 out of slot 0 shifts 论坛 to 0 and 股价 to 1, so 公告 ends up at 2, behind its target.
    EXPECT_EQ(tree.Group(0)->IndexOf(notice), 2);
}

TEST_F(WebUrlTreeTest, KeyboardCandidatesAreTheLinksWhoseHotKeyStartsWithTheTypedCharacter)
{
    WriteWholeFile(Path(), LinksFixture(3));
    ASSERT_TRUE(tree.Load());
    auto* longKey = new CWebUrlItem("高管", "GGGGGGGG", "https://f.example/");
    ASSERT_TRUE(tree.AddLink(tree.Group(1), longKey, TRUE));
    const std::vector<SWebLinkCandidate> found = tree.KeyboardCandidates('G');
    // 公告 and 股价 from the first group come before 高管 from the second, so candidates follow tree
    // order. 论坛 (LT) does not match.
    ASSERT_EQ(found.size(), 3u);
    EXPECT_EQ(found[0].caption, "GG  公告(资讯)");
    EXPECT_EQ(found[1].caption, "GJ  股价(资讯)");
    // The caption shows only the first six characters of the eight-character key; the link itself
    // keeps its full key.
    EXPECT_EQ(found[2].caption, "GGGGGG  高管(资讯)");
    EXPECT_EQ(found[2].link, longKey);
    // The match is case-sensitive, so a caller has to pass the character in upper case.
    EXPECT_TRUE(tree.KeyboardCandidates('g').empty());
}

} // namespace
