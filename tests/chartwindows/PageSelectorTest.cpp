// Which page a chart window builds: by scheme, market and name, the public
// page already shown, market pages following the security's market.

#include "chartwindows/ChartPageSelector.h"
#include "platform/core/MessageBox.h"
#include "shell/layout/LayoutTree.h"
#include "tests/shell/layout/LayoutFixtures.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

namespace {

// Gives each test its own temporary layout folder holding one scheme with two shared pages and one
// Shanghai page, loaded into a real tree that the selector searches. No Shenzhen page is written,
// so a lookup for SZ has to fall back to the shared pages.
class PageSelectorTest : public ::testing::Test {
protected:
    // The pages must be on disk before Load() reads the folder, and the selector gets a pointer to
    // the tree, not a tree of its own.
    PageSelectorTest() : tree_(dir_.Path() + "/layout/", {"SH", "SZ"})
    {
        // The scheme's shared pages, and a Shanghai page named like the shared K-line page.
        WritePage("PUBLIC", "分时走势", 3);
        WritePage("PUBLIC", "技术分析", 2);
        WritePage("SH", "技术分析", 2);
        tree_.Load();
        selector_.SetTree(&tree_);
    }

    // Saves a page with a single item of the given kind under the scheme and market folder. A
    // failed ASSERT returns from this helper alone, so the constructor would carry on with the
    // page missing.
    void WritePage(const std::string& market, const std::string& name, uint16_t kind)
    {
        CLayoutItemGroup page;
        page.m_strRoot = dir_.Path() + "/layout/";
        page.m_strSchemeName = "默认方案";
        page.m_strMarketFolder = market;
        page.AddItem(kind)->m_fRight = 100;
        ASSERT_TRUE(page.SaveToFolder(name));
    }

    // The order of members matters: the tree's initializer reads dir_.Path(), so dir_ has to be
    // constructed first. Destruction runs in reverse, so the selector goes before the tree it
    // points to, and the folder goes last.
    TempDir dir_;
    ScopedFakeStarField starField_;
    ScriptedMessageBoxes boxes_;
    CLayoutTree tree_;
    CChartPageSelector selector_;
};

TEST_F(PageSelectorTest, InitialPageIsFoundByNameForTheMarketElseTheFirst)
{
    // No scheme or page name is set here, so the lookup runs on the selector's own defaults.
    CLayoutItemGroup* sh = selector_.FindInitialPage("SH");
    ASSERT_NE(sh, nullptr);
    EXPECT_EQ(sh->m_strName, "技术分析");
    EXPECT_FALSE(sh->m_bPublic);
    CLayoutItemGroup* sz = selector_.FindInitialPage("SZ");
    ASSERT_NE(sz, nullptr);
    EXPECT_TRUE(sz->m_bPublic);
    EXPECT_NE(sh, sz);

    selector_.pageName = "没有这页";
    CLayoutItemGroup* first = selector_.FindInitialPage("SZ");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->m_strName, "分时走势");

    selector_.schemeName = "没有方案";
    EXPECT_EQ(selector_.FindInitialPage("SZ"), nullptr);
}

TEST_F(PageSelectorTest, PublicPageShownIsRebuiltOnlyWhileARevertIsOn)
{
    CLayoutItemGroup* page = selector_.FindInitialPage("SZ");
    ASSERT_TRUE(selector_.ShouldBuild(page));
    selector_.PageBuilt(page, "SZ");
    selector_.revertGuard = true; // as after the initial update
    EXPECT_TRUE(selector_.ShouldBuild(page));
    selector_.revertGuard = false;
    EXPECT_FALSE(selector_.ShouldBuild(page));
    // A different public page is built even with the guard off, because it isn't the one shown.
    EXPECT_TRUE(selector_.ShouldBuild(selector_.FindSchemePage("分时走势")));
    EXPECT_FALSE(selector_.ShouldBuild(nullptr));
}

TEST_F(PageSelectorTest, MarketPageOfTheSameNameIsRebuilt)
{
    CLayoutItemGroup* sh = selector_.FindInitialPage("SH");
    selector_.PageBuilt(sh, "SH");
    selector_.revertGuard = false;
    // The very page just built is due again: being a market page, it doesn't get the shortcut that
    // public pages have.
    EXPECT_TRUE(selector_.ShouldBuild(sh));
}

TEST_F(PageSelectorTest, SecurityChangeReloadsMarketBoundPagesOnly)
{
    EXPECT_TRUE(selector_.NeedsReload("", "SH")); // no market before
    selector_.PageBuilt(selector_.FindInitialPage("SH"), "SH");
    EXPECT_TRUE(selector_.IsMarketBound());
    EXPECT_TRUE(selector_.NeedsReload("SH", "SZ"));
    EXPECT_FALSE(selector_.NeedsReload("SH", "SH"));
    // Going to Shenzhen gives the shared page of the same name.
    CLayoutItemGroup* sz = selector_.FindInitialPage("SZ");
    ASSERT_NE(sz, nullptr);
    EXPECT_EQ(sz->m_strName, "技术分析");
    selector_.PageBuilt(sz, "SZ");
    EXPECT_FALSE(selector_.IsMarketBound());
    EXPECT_FALSE(selector_.NeedsReload("SZ", "SH"));
}

} // namespace
