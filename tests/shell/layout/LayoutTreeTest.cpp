// Pages, schemes and the layout tree on a real folder.

#include "platform/core/File.h"
#include "platform/core/MessageBox.h"
#include "shell/layout/LayoutNames.h"
#include "shell/layout/LayoutTree.h"
#include "tests/formula/ArchiveBytes.h"
#include "tests/shell/layout/LayoutFixtures.h"
#include "tests/support/DamagedFile.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <limits>

namespace fs = std::filesystem;

namespace {

// Runs the layout tree against real files under a temporary folder. Tests write pages with
// WritePage or save a loaded tree, then read the folder again through Loaded and compare the model
// with what is on disk.
class LayoutTreeTest : public ::testing::Test {
protected:
    // Ends in a slash, so relative names are appended to it directly.
    std::string Root() const { return dir_.Path() + "/layout/"; }
    // Builds a new tree on every call, so a second call shows what was saved and not what the
    // first tree still holds in memory.
    std::unique_ptr<CLayoutTree> Loaded(std::vector<std::string> markets = {"SH", "SZ"})
    {
        auto tree = std::make_unique<CLayoutTree>(Root(), std::move(markets));
        tree->Load();
        return tree;
    }
    bool Exists(const std::string& relative) const { return fs::exists(Root() + relative); }
    // A page of a scheme written straight to its folder.
    void WritePage(const std::string& scheme, const std::string& market, const std::string& name, uint16_t kind)
    {
        // The root, scheme and market fields together choose the folder: S and SH give S/SH/ under
        // the root, and the name gives the .lyt file in it.
        CLayoutItemGroup page;
        page.m_strRoot = Root();
        page.m_strSchemeName = scheme;
        page.m_strMarketFolder = market;
        page.AddItem(kind)->m_fRight = 100;
        ASSERT_TRUE(page.SaveToFolder(name));
    }
    // Marks shared pages with a star, so one expected list checks both the order and where each
    // page comes from.
    std::vector<std::string> IndexNames(const CMarketLayoutScheme* market) const
    {
        std::vector<std::string> names;
        for (const CLayoutItemGroup* p : market->Index())
            names.push_back(p->m_strName + (p->m_bPublic ? "*" : ""));
        return names;
    }

    TempDir dir_;
    // Registered for the whole test because a star field record can be neither stored nor read
    // without a definition.
    ScopedFakeStarField starField_;
    ScriptedMessageBoxes boxes_;
};

TEST_F(LayoutTreeTest, EmptyFolderGetsTheDefaultSchemeAndGlobalPagesOnDiskAtExit)
{
    auto tree = Loaded({"SH", "SZ", "$X"});
    ASSERT_EQ(tree->Schemes().size(), 1u);
    const CLayoutSchemeGroup& scheme = *tree->Schemes()[0];
    EXPECT_EQ(scheme.GetName(), "默认方案");
    ASSERT_EQ(scheme.MarketSchemes().size(), 2u); // no scheme for a '$' market
    EXPECT_EQ(IndexNames(scheme.FindMarketScheme("SZ")),
              (std::vector<std::string>{"分时走势*", "技术分析*", "全屏*", "基本资料*"}));
    const CLayoutItemGroup* intraday = scheme.PublicPages()[0].get();
    EXPECT_EQ(intraday->m_bPredefined, 1u);
    ASSERT_EQ(intraday->GetCount(), 2);
    const auto* panel = static_cast<CSheetWndLytObj*>(intraday->GetItem(1));
    EXPECT_EQ(panel->m_dwFixedWidthPixels, 200u);
    ASSERT_EQ(panel->GetPropCount(), 6);
    EXPECT_EQ(panel->GetPropAt(5)->m_wWindowKind, 13);
    ASSERT_NE(tree->FindPublicPage("星空图窗口"), nullptr);
    // SH has no page of its own with this name, so the lookup returns the shared page itself, the
    // same object and not a copy.
    EXPECT_EQ(tree->FindPage("默认方案", "SH", "全屏"), scheme.PublicPages()[2].get());

    // Until this call the defaults are only in memory as far as this test is concerned; the checks
    // below look for each page's file and for the empty SH folder.
    tree->SaveAll();
    for (const char* page : {"分时走势", "技术分析", "全屏", "基本资料"})
        EXPECT_TRUE(Exists(std::string("默认方案/PUBLIC/") + page + ".lyt")) << page;
    for (const char* page : {"动态显示牌", "板块分析", "星空图窗口", "股票池窗口"})
        EXPECT_TRUE(Exists(std::string("PUBLIC/") + page + ".lyt")) << page;
    EXPECT_TRUE(Exists("默认方案/SH"));
    EXPECT_FALSE(Exists("默认方案/$X"));

    // Read back, the same pages come in the same order, and nothing is written again.
    auto again = Loaded();
    ASSERT_EQ(again->Schemes().size(), 1u);
    const CLayoutItemGroup* base = again->FindPage("默认方案", "SH", "基本资料");
    ASSERT_NE(base, nullptr);
    EXPECT_EQ(base->m_strShortName, "JBZL");
    EXPECT_EQ(base->GetItem(0)->m_wWindowKind, 27);
    // Loading must leave the pages and the tree unmodified, otherwise the next save would rewrite
    // files that nobody changed.
    EXPECT_FALSE(base->IsModified());
    EXPECT_FALSE(again->IsModified());
    EXPECT_EQ(again->PublicPages().size(), 4u);
}

// Fixes the offsets other tests here rely on: two version words, four header words up to byte 12,
// one more field of four bytes, then the item count at 16.
TEST_F(LayoutTreeTest, PageFileStartsWithTheArchiveWordsAndHeader)
{
    auto tree = Loaded();
    tree->SaveAll();
    std::string bytes;
    ASSERT_TRUE(ReadWholeFile(Root() + "PUBLIC/动态显示牌.lyt", bytes));
    EXPECT_EQ(U16At(bytes, 0), 4);   // version
    EXPECT_EQ(U16At(bytes, 2), 1);   // subversion
    EXPECT_EQ(U16At(bytes, 4), 1);   // header: subversion, version, kind, state
    EXPECT_EQ(U16At(bytes, 6), 4);
    EXPECT_EQ(U16At(bytes, 8), 521);
    EXPECT_EQ(U16At(bytes, 10), 1);
    EXPECT_EQ(U32At(bytes, 16), 1u); // one item
}

// In S, SH has its own 技术分析 while SZ has none. SH lists its own page first and then the shared one
// it does not hide; SZ lists both shared pages, with 分时走势 first although it was written second.
TEST_F(LayoutTreeTest, MarketPageHidesTheSharedPageOfTheSameName)
{
    WritePage("S", "PUBLIC", "技术分析", 2);
    WritePage("S", "PUBLIC", "分时走势", 3);
    WritePage("S", "SH", "技术分析", 2);
    auto tree = Loaded();
    CMarketLayoutScheme* sh = tree->FindMarketScheme("S", "SH");
    ASSERT_NE(sh, nullptr);
    EXPECT_EQ(IndexNames(sh), (std::vector<std::string>{"技术分析", "分时走势*"}));
    EXPECT_EQ(IndexNames(tree->FindMarketScheme("S", "SZ")), (std::vector<std::string>{"分时走势*", "技术分析*"}));

    // Deletes the market's own page and its file only, after which the shared page of that name
    // shows again in SH.
    sh->DeleteLayout(sh->FindLayout("技术分析", FALSE));
    EXPECT_EQ(IndexNames(sh), (std::vector<std::string>{"分时走势*", "技术分析*"}));
    EXPECT_FALSE(Exists("S/SH/技术分析.lyt"));
    EXPECT_TRUE(Exists("S/PUBLIC/技术分析.lyt"));
}

TEST_F(LayoutTreeTest, FoldersAreTakenByTheirExactNames)
{
    WritePage("S", "PUBLIC", "个股资讯", 10);
    WritePage("S", "PUBLIC", "分时走势", 3);
    WritePage("public", "PUBLIC", "分时走势", 3);
    auto tree = Loaded();
    // Loading takes the 个股资讯 page out of the shared folder, so its file is gone as well as its
    // entry.
    EXPECT_FALSE(Exists("S/PUBLIC/个股资讯.lyt"));
    EXPECT_EQ(tree->FindPage("S", "SH", "个股资讯"), nullptr);
    EXPECT_NE(tree->FindScheme("public"), nullptr); // another letter case is a scheme
    // A folder that already holds schemes does not get the default one added.
    EXPECT_EQ(tree->FindScheme("默认方案"), nullptr);
    EXPECT_EQ(tree->PublicPages().size(), 4u);     // no global folder: the defaults
}

TEST_F(LayoutTreeTest, BadNamesNeverBecomePaths)
{
    auto tree = Loaded();
    // The page has a name and an item, so a result of 0 can only come from the scheme name.
    CLayoutItemGroup source;
    source.m_strName = "页";
    source.AddItem(2);
    const std::vector<const CLayoutItemGroup*> pages{&source};
    for (const char* bad : {"", ".", "..", "../x", "a/b", "PUBLIC", " 前", "后.", "a:b", "tab\tin", "\x01"})
        EXPECT_EQ(tree->CreateScheme(bad, pages), 0) << bad;
    // The root is the layout folder inside the temporary one, so ../x would land here.
    EXPECT_FALSE(fs::exists(dir_.Path() + "/x"));
    for (const char* bad : {"..", "../../evil", "a/b", "a\\b", "new\nline"})
        EXPECT_FALSE(IsValidPageName(bad)) << bad;
    EXPECT_TRUE(IsValidPageName("技术分析 2"));
    // The length limit counts 120 as the last accepted size and 121 as the first refused.
    EXPECT_TRUE(IsValidPageName(std::string(120, 'a')));
    EXPECT_FALSE(IsValidPageName(std::string(121, 'a')));

    CLayoutItemGroup* page = tree->Schemes()[0]->PublicPages()[0].get();
    EXPECT_FALSE(page->SaveToFolder("../../evil"));
    EXPECT_FALSE(page->Rename(page->m_strName, "a/b", "AB"));
    EXPECT_FALSE(fs::exists(dir_.Path() + "/evil.lyt"));
}

TEST_F(LayoutTreeTest, CreateSchemeWritesCopiesOfTheGivenPages)
{
    auto tree = Loaded();
    const CLayoutSchemeGroup* defaults = tree->Schemes()[0].get();
    // A page without items is never written: alone it gives a result of 0, and beside a filled
    // page it is left out of the count.
    CLayoutItemGroup empty;
    empty.m_strName = "空";
    // The name is taken by the default scheme, so nothing is created.
    EXPECT_EQ(tree->CreateScheme("默认方案", {defaults->PublicPages()[0].get()}), 0);
    EXPECT_EQ(tree->CreateScheme("无页", {&empty}), 0);
    // The scheme's folder is made even when no page ends up in it.
    EXPECT_TRUE(Exists("无页/PUBLIC"));
    EXPECT_FALSE(Exists("无页/PUBLIC/空.lyt"));

    ASSERT_EQ(tree->CreateScheme("我的", {defaults->PublicPages()[1].get(), &empty}), 1);
    EXPECT_TRUE(Exists("我的/PUBLIC/技术分析.lyt"));
    const CLayoutSchemeGroup* mine = tree->FindScheme("我的");
    ASSERT_EQ(mine->PublicPages().size(), 1u);
    // The copy belongs to the new scheme; its scheme name must not still point at the one it was
    // copied from.
    EXPECT_EQ(mine->PublicPages()[0]->m_strSchemeName, "我的");
    EXPECT_EQ(mine->MarketSchemes().size(), 2u);
    EXPECT_TRUE(tree->IsModified());

    // Frees the scheme that mine points to, so mine is not used after this line. The second
    // deletion finds nothing and returns 0.
    EXPECT_EQ(tree->DeleteScheme("我的"), 1);
    EXPECT_FALSE(Exists("我的"));
    EXPECT_EQ(tree->DeleteScheme("我的"), 0);
}

TEST_F(LayoutTreeTest, RenameMovesThePageFile)
{
    auto tree = Loaded();
    // Puts the page's file on disk first, so that the rename has something to move.
    tree->SaveAll();
    CLayoutItemGroup* page = tree->FindPage("默认方案", "SH", "全屏");
    ASSERT_TRUE(page->Rename("全屏", "大图", "DT"));
    EXPECT_FALSE(Exists("默认方案/PUBLIC/全屏.lyt"));
    EXPECT_TRUE(Exists("默认方案/PUBLIC/大图.lyt"));
    // Old and new names are equal here and only the short name changes, so removing the file of
    // the old name would lose the page.
    ASSERT_TRUE(page->Rename("大图", "大图", "DT2"));
    EXPECT_TRUE(Exists("默认方案/PUBLIC/大图.lyt"));
    auto again = Loaded();
    // No SaveAll was called after the renames, so the new short name can only have come from a
    // file that Rename wrote itself.
    EXPECT_EQ(again->FindPage("默认方案", "SZ", "大图")->m_strShortName, "DT2");
}

// A page that cannot be read whole is dropped and its file set aside, never
// replaced by what the program could make of it.
TEST_F(LayoutTreeTest, PageWithAnUnknownItemKindIsAbandoned)
{
    WritePage("S", "PUBLIC", "好", 2);
    std::string bytes;
    ASSERT_TRUE(ReadWholeFile(Root() + "S/PUBLIC/好.lyt", bytes));
    // Archive words and header, then "好", "PUBLIC", "S", the predefined flag and "H".
    const size_t firstKind = 4 + 16 + (1 + 2) + (1 + 6) + (1 + 1) + 4 + (1 + 1);
    // Stops the test if the offset no longer meets the item's kind, before a byte that means
    // something else is changed.
    ASSERT_EQ(U16At(bytes, firstKind), 2);
    // The kind is little-endian and below 256, so changing its low byte turns 2 into 44.
    bytes[firstKind] = 44;
    ASSERT_TRUE(WriteFileAtomically(Root() + "S/PUBLIC/坏.lyt", bytes));

    auto tree = Loaded();
    EXPECT_NE(tree->FindPage("S", "SH", "好"), nullptr);
    EXPECT_EQ(tree->FindPage("S", "SH", "坏"), nullptr);
    // The save must not bring the dropped page back under its old name; only the set-aside file
    // may remain.
    tree->SaveAll();
    EXPECT_FALSE(Exists("S/PUBLIC/坏.lyt"));
    EXPECT_TRUE(Exists("S/PUBLIC/坏.lyt.bad"));
    EXPECT_FALSE(boxes_.Shown().empty());
}

// A damaged built-in page of the default scheme, whatever the damage, is
// told once, set aside, and made again, so the user keeps the page.
TEST_F(LayoutTreeTest, ADamagedBuiltInPageIsToldSetAsideAndMadeAgain)
{
    // A temporary tree writes the default pages and is gone before any file is damaged.
    Loaded()->SaveAll();
    const std::string page = "默认方案/PUBLIC/技术分析.lyt";
    std::string good;
    ASSERT_TRUE(ReadWholeFile(Root() + page, good));
    std::vector<SDamageCase> cases = DamageCasesOf(good);
    // A header of another kind, whatever its count says.
    cases.push_back({"a header of another kind", EDamage::hugeCount, good.substr(0, 8) + "\x01\x02" + good.substr(10)});
    const size_t countOffset = 16; // after the two version words and five header fields
    for (const SDamageCase& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(MakeDamage(Root() + page, c.kind, c.good, countOffset));
        // A collector for each case, so the count of one message is not mixed with messages from
        // earlier cases.
        ScriptedMessageBoxes boxes;
        auto tree = Loaded();
        EXPECT_EQ(boxes.Shown().size(), 1u);
        EXPECT_TRUE(IsSetAside(Root() + page, c.kind, c.good, countOffset));
        EXPECT_NE(tree->FindPage("默认方案", "SH", "技术分析"), nullptr);
        // Writes the remade page, which also leaves a good file for the next case to damage.
        tree->SaveAll();
        std::string back;
        ASSERT_TRUE(ReadWholeFile(Root() + page, back));
        EXPECT_EQ(back.size(), good.size());
        // Without this, the next case could find the file set aside by this one and pass on it.
        fs::remove_all(Root() + page + ".bad");
    }
}

// Something that is no folder where the default scheme's folder or the global
// pages' folder stands is told once, kept aside, and the folder with its
// pages is made again, beside a scheme of the user's that still loads.
TEST_F(LayoutTreeTest, WhatStandsInPlaceOfAFolderOfOursIsToldSetAsideAndMadeAgain)
{
    {
        auto tree = Loaded();
        tree->SaveAll();
    }
    // Copies the default scheme under another name to serve as the user's own scheme, which must
    // still load in each case.
    fs::copy(Root() + "默认方案", Root() + "我的方案", fs::copy_options::recursive);
    struct Case {
        const char* what;
        const char* folder;
        bool loop; // a link to itself; else a file
        const char* page; // a page of it that comes back
    };
    const Case cases[] = {
        {"a file for the default scheme", "默认方案", false, "默认方案/PUBLIC/技术分析.lyt"},
        {"a link to itself for the default scheme", "默认方案", true, "默认方案/PUBLIC/分时走势.lyt"},
        {"a file for the global pages", "PUBLIC", false, "PUBLIC/动态显示牌.lyt"},
        {"a file for the default scheme's pages", "默认方案/PUBLIC", false, "默认方案/PUBLIC/全屏.lyt"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = Root() + c.folder;
        fs::remove_all(path);
        // A relative link target is resolved from the folder the link stands in, so a link 默认方案
        // that names 默认方案 leads to itself.
        if (c.loop)
            fs::create_symlink(c.folder, path);
        else
            ASSERT_TRUE(WriteFileAtomically(path, "not a folder"));
        ScriptedMessageBoxes boxes;
        auto tree = Loaded();
        EXPECT_EQ(boxes.Shown().size(), 1u);
        // The link is tested first as a link, because is_regular_file follows it and would not
        // recognise it.
        EXPECT_TRUE(fs::is_symlink(path + ".bad") || fs::is_regular_file(path + ".bad"));
        EXPECT_NE(tree->FindScheme("默认方案"), nullptr);
        EXPECT_NE(tree->FindScheme("我的方案"), nullptr);
        tree->SaveAll();
        EXPECT_TRUE(fs::is_directory(path)) << "made again at exit";
        if (c.page)
            EXPECT_TRUE(fs::is_regular_file(Root() + c.page));
        fs::remove_all(path + ".bad");
    }
}

// The edges of an item become pixels by an int cast: a page holding one that
// is no number is refused as damaged; one outside 0..100 is brought inside it
// and told once for the page.
TEST_F(LayoutTreeTest, PagePercentagesAreCheckedWhenThePageIsRead)
{
    struct Case {
        const char* what;
        float value;
        bool loads;
        float left, right; // as read
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const Case cases[] = {
        {"huge", 1e30f, true, 100, 100},
        {"negative", -5, true, 0, 0},
        {"in range", 40, true, 40, 40},
        {"not a number", nan, false, 0, 0},
        {"infinite", -inf, false, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CLayoutItemGroup page;
        page.m_strRoot = Root();
        page.m_strSchemeName = "S";
        page.m_strMarketFolder = "PUBLIC";
        CLayoutItemObj* item = page.AddItem(2);
        // Both edges get the value, yet at most one message is expected, since the page is told
        // about once and not for each edge.
        item->m_fLeft = item->m_fRight = c.value;
        item->m_fBottom = 100;
        // Saving does not check the edges, which is how the values get into the file for the read
        // to judge.
        ASSERT_TRUE(page.SaveToFolder("边"));

        ScriptedMessageBoxes boxes;
        CLayoutItemGroup back;
        back.m_strRoot = Root();
        back.m_strSchemeName = "S";
        back.m_strMarketFolder = "PUBLIC";
        EXPECT_EQ(back.LoadFromFolder("边"), c.loads ? TRUE : FALSE);
        // Not-a-number fails both range comparisons, so it is caught by being unequal to itself.
        // 1e30, -5 and minus infinity are caught by the range, and 40 by none of the three.
        const bool told = c.value < 0 || c.value > 100 || c.value != c.value;
        EXPECT_EQ(boxes.Shown().size(), told ? 1u : 0u);
        // Only a refused page is set aside; one whose edges were brought into range keeps its file
        // name.
        EXPECT_EQ(Exists("S/PUBLIC/边.lyt.bad"), !c.loads);
        if (c.loads) {
            ASSERT_EQ(back.GetCount(), 1);
            EXPECT_EQ(back.GetItem(0)->m_fLeft, c.left);
            EXPECT_EQ(back.GetItem(0)->m_fRight, c.right);
            EXPECT_EQ(back.GetItem(0)->m_fBottom, 100);
        }
        fs::remove(Root() + "S/PUBLIC/边.lyt.bad");
    }
}

// Names inside a page file are outside input: they never move the page out of its folder.
TEST_F(LayoutTreeTest, StoredNamesCannotLeadOutOfTheFolder)
{
    CLayoutItemGroup page;
    page.m_strRoot = Root();
    page.m_strSchemeName = "S";
    page.m_strMarketFolder = "PUBLIC";
    page.AddItem(2);
    // This first save makes the folder; the page is then given other names and written over the
    // same file.
    ASSERT_TRUE(page.SaveToFolder("页"));
    page.m_strName = "../../../evil";
    page.m_strSchemeName = "..";
    page.m_strMarketFolder = "../..";
    // SaveFile takes the full path, so the changed names go into the file without deciding where
    // it is written.
    ASSERT_EQ(page.SaveFile(Root() + "S/PUBLIC/页.lyt"), 1);

    auto tree = Loaded();
    CLayoutItemGroup* loaded = tree->FindPage("S", "SH", "页");
    ASSERT_NE(loaded, nullptr);
    // The scheme and market names come from the folder the file was found in, not from the ones
    // stored inside it.
    EXPECT_EQ(loaded->m_strSchemeName, "S");
    EXPECT_EQ(loaded->m_strMarketFolder, "PUBLIC");
    // Marks the page so that SaveAll really writes it; unchanged, it would not show which path a
    // save uses. From S/PUBLIC, the stored name ../../../evil would lead to the file checked last.
    loaded->SetModified();
    tree->SaveAll();
    EXPECT_TRUE(Exists("S/PUBLIC/页.lyt"));
    EXPECT_FALSE(fs::exists(dir_.Path() + "/evil.lyt"));
}

TEST_F(LayoutTreeTest, RestoreDefaultsEmptiesTheModelOnlyWhenTheFolderWent)
{
    auto tree = Loaded();
    tree->SaveAll();
    // Removes the whole layout folder and empties the model with it. No default pages are put back
    // by this call; both lists stay empty afterwards.
    EXPECT_EQ(tree->RestoreDefaults(), 1);
    EXPECT_FALSE(fs::exists(Root()));
    EXPECT_TRUE(tree->Schemes().empty());
    EXPECT_TRUE(tree->PublicPages().empty());
}

} // namespace
