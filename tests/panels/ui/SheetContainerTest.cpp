// The tabbed sheet container: which regions it takes in, which it shows, its
// tab strip, regions moving between containers, and its layout item kept
// byte for byte.

#include "tests/panels/ui/PanelFixture.h"
#include "tests/shell/layout/LayoutFixtures.h"
#include "tests/formula/ArchiveBytes.h"

#include "shell/layout/SavePropObj.h"

#include <gtest/gtest.h>

namespace {

using paneltest::PanelHarness;

// A region that never named its kind.
class CKindlessRegion : public CSheetRegionBaseWnd {
public:
    // Sets both titles but leaves m_wSheetKind at its default, so that a refusal can come from the
    // missing kind alone.
    CKindlessRegion()
    {
        m_strTitle = "无名";
        m_strShortTitle = "无名";
    }
};

// A region of a kind that kept the default titles.
class CUntitledRegion : public CSheetRegionBaseWnd {
public:
    // The opposite case: a kind, but no titles of its own.
    CUntitledRegion() { m_wSheetKind = 19; }
};

// Fixture with one empty container, 200 by 400 at x = 700, in a fresh harness for each test. The
// harness owns the container; the pointer here just refers to it.
class SheetContainer : public ::testing::Test {
protected:
    CSheetRegionContainer& Container() { return *container; }
    // The reference stays good when a test makes more containers, because the harness keeps them
    // through unique_ptr and a growing vector moves the pointers, not the containers.
    void SetUp() override { container = &h.MakeContainer(CRect(700, 0, 900, 400)); }
    PanelHarness h;
    CSheetRegionContainer* container = nullptr;
};

TEST_F(SheetContainer, OneRegionHasTheWholeRectangleTwoShareItWithTheTabStrip)
{
    Container().AddRegion(new CPlaterimChartRegion, TRUE);
    // A single region needs no tabs, so the strip is empty and takes no height.
    EXPECT_TRUE(Container().TabStripRect().IsRectEmpty());
    EXPECT_EQ(Container().RegionArea(), CRect(700, 0, 900, 400));
    EXPECT_EQ(Container().ShownRegion()->GetRegionRect(), CRect(700, 0, 900, 400));

    Container().AddRegion(new CMarketStatistChartRegion, TRUE);
    // The strip takes the bottom 16 pixels, 384 to 400, and the region area ends where it begins.
    EXPECT_EQ(Container().TabStripRect(), CRect(700, 384, 900, 400));
    EXPECT_EQ(Container().RegionArea(), CRect(700, 0, 900, 384));
    EXPECT_EQ(Container().ShownRegion()->SheetKind(), 21) << "the added region is shown";
    EXPECT_EQ(Container().Tabs().GetTabCount(), 2);
    EXPECT_EQ(Container().Tabs().GetTabText(0), "盘口");
}

TEST_F(SheetContainer, AnIndexOutsideTheListShowsTheFirstRegion)
{
    Container().AddRegion(new CPlaterimChartRegion, FALSE);
    Container().AddRegion(new CQuoteQueueChartRegion, FALSE);
    for (int index : {-1, 2}) {
        // Starts from region 1 each time; otherwise a call that did nothing would look the same as
        // the fallback to region 0.
        Container().SetActiveRegion(1, FALSE);
        EXPECT_EQ(Container().SetActiveRegion(index, FALSE)->SheetKind(), 18) << index;
        EXPECT_EQ(Container().ShownIndex(), 0);
        // The visible flags must follow the shown index, with the other region switched off.
        EXPECT_TRUE(Container().Regions()[0]->m_bVisible);
        EXPECT_FALSE(Container().Regions()[1]->m_bVisible);
    }
}

TEST_F(SheetContainer, RegionsWithoutKindOrTitleAndHeldOnesAreNotTakenIn)
{
    // These two live on the stack, which works because the container refuses them and does not
    // keep them in its list.
    CKindlessRegion kindless;
    CUntitledRegion untitled;
    Container().AddRegion(&kindless, TRUE);
    Container().AddRegion(&untitled, TRUE);
    EXPECT_TRUE(Container().Regions().empty());

    auto* held = new CPlaterimChartRegion;
    Container().AddRegion(held, TRUE);
    Container().AddRegion(new CBuySellExtRegion, TRUE);
    // Adding a held region again neither duplicates it nor brings it to the front: kind 24, added
    // in between, stays shown.
    Container().AddRegion(held, TRUE);
    ASSERT_EQ(Container().Regions().size(), 2u);
    EXPECT_EQ(Container().ShownRegion()->SheetKind(), 24);
}

TEST_F(SheetContainer, RemovingTheShownRegionShowsTheFirstAndTheOnlyOneLeavesTabA)
{
    Container().AddRegion(new CPlaterimChartRegion, FALSE);
    Container().AddRegion(new CQuoteQueueChartRegion, FALSE);
    Container().AddRegion(new CMarketStatistChartRegion, FALSE);
    // Shows the last region, so that its removal leaves an index past the end which has to be
    // reset.
    Container().SetActiveRegion(2, FALSE);
    Container().RemoveRegion(Container().ShownRegion());
    ASSERT_EQ(Container().Regions().size(), 2u);
    EXPECT_EQ(Container().ShownRegion(), Container().Regions()[0]);
    // The stored indexes must keep matching the positions in the list after a removal.
    EXPECT_EQ(Container().Regions()[1]->m_nContainerIndex, 1);

    Container().RemoveRegion(Container().Regions()[1]);
    Container().RemoveRegion(Container().Regions()[0]);
    EXPECT_EQ(Container().ShownRegion(), nullptr);
    // An empty container still has one tab, labelled "A", so the tab count does not equal the
    // region count here.
    ASSERT_EQ(Container().Tabs().GetTabCount(), 1);
    EXPECT_EQ(Container().Tabs().GetTabText(0), "A");
}

TEST_F(SheetContainer, ARegionTakenFromAnotherContainerLeavesIt)
{
    CSheetRegionContainer& other = h.MakeContainer(CRect(0, 0, 200, 400));
    auto* moving = new CQuoteQueueChartRegion;
    other.AddRegion(new CPlaterimChartRegion, FALSE);
    other.AddRegion(moving, FALSE);
    ASSERT_EQ(other.ShownRegion(), moving);

    // AddRegion takes the region out of its old container as well. The old one was showing it and
    // must choose another, or it would go on pointing to a region it no longer has.
    Container().AddRegion(moving, TRUE);
    EXPECT_EQ(moving->GetContainer(), &Container());
    EXPECT_EQ(Container().ShownRegion(), moving);
    ASSERT_EQ(other.Regions().size(), 1u);
    EXPECT_EQ(other.ShownRegion(), other.Regions()[0]) << "the other container does not keep the region it lost";
}

TEST_F(SheetContainer, NarrowTabsShowIconLetters)
{
    Container().AddRegion(new CPlaterimChartRegion, FALSE);
    Container().AddRegion(new CQuoteQueueChartRegion, FALSE);
    Container().RecalcLayout();
    EXPECT_EQ(Container().Tabs().GetTabText(1), "队列");
    const CRect narrow(700, 0, 740, 400);
    Container().SetRect(&narrow);
    // The labels are chosen during layout, so the new rectangle needs this call to show in them.
    // At 40 pixels for two tabs, "盘口" shrinks to "盘" and "队列" to "队".
    Container().RecalcLayout();
    EXPECT_EQ(Container().Tabs().GetTabText(0), "盘");
    EXPECT_EQ(Container().Tabs().GetTabText(1), "队");
}

// The item of a kind-27 cell as a file holds it, written by hand: the
// item's form, two records (kinds 18 and 21 with setting indexes 3 and 7)
// and the second one shown.
std::string ContainerItemBytes(uint32_t firstSetting)
{
    // The order and width of each write are the file format itself; a changed width would shift
    // the fields after it.
    Bytes b;
    b.u16(18).u16(1);                                              // item version words
    b.u16(27).u16(0).u32(0);                                       // kind, sub-kind, flags
    b.u32(0).u32(0).u32(0).u32(0).u32(0).u32(0);                   // words 1-2, locks, fixed width, word 3
    b.u32(0).i32(-1).u32(0);                                       // words 4-6
    b.str("");                                                     // title
    b.f32(80).f32(100).f32(0).f32(100);                            // edges
    b.i32(0).i32(0).i32(0).i32(0);                                 // pixels
    b.u32(0);                                                      // fixed width
    // The count must match the records written below. The active tab counts from zero, so 1 is the
    // second record.
    b.u32(2).u32(1);                                               // records, active tab
    // The setting index is a parameter so that a test can store a value outside the accepted
    // range.
    b.u16(18).u16(1).u16(1).u16(18).u32(firstSetting);             // record: kind, versions, kind, setting
    b.u16(21).u16(1).u16(1).u16(21).u32(7);
    return b.get();
}

TEST_F(SheetContainer, ItsLayoutItemRoundTripsByteForByte)
{
    const std::string fixture = ContainerItemBytes(3);
    auto page = std::make_unique<CSheetWndLytObj>();
    LoadFromBytes(*page, fixture);
    // The harness takes over the item below, so this plain pointer stays valid while the harness
    // lives.
    CSheetWndLytObj* item = page.get();
    CSheetRegionContainer& built = h.MakeContainer(CRect(0, 0, 200, 400), std::move(page));
    ASSERT_EQ(built.Regions().size(), 2u);
    EXPECT_EQ(built.Regions()[0]->SettingIndex(), 3);
    EXPECT_EQ(built.Regions()[1]->SettingIndex(), 7);
    EXPECT_EQ(built.ShownIndex(), 1);

    built.SaveLayout(item);
    // Comparing the bytes also catches fields that the container does not use but would lose or
    // alter, such as the -1 among the words.
    EXPECT_EQ(StoreToBytes(*item), fixture);
}

TEST_F(SheetContainer, ThePagesItemFollowsTheSheetsTakenInAndDropped)
{
    auto page = std::make_unique<CSheetWndLytObj>();
    LoadFromBytes(*page, ContainerItemBytes(3));
    CSheetWndLytObj* own = page.get();
    CSheetRegionContainer& built = h.MakeContainer(CRect(0, 0, 200, 400), std::move(page));
    // The page the window writes holds its own copy of the item.
    CSheetWndLytObj written;
    // Copied before the toggles, so the changes can reach this copy only through SaveLayout.
    written.CopyFrom(own);
    ASSERT_TRUE(built.ToggleRegionOfKind(29));
    // Kind 21 is already held, so this toggle removes it, while 29 above was absent and was added:
    // 18, 21 becomes 18, 21, 29 and then 18, 29.
    ASSERT_TRUE(built.ToggleRegionOfKind(21));
    EXPECT_TRUE(built.SaveLayout(&written));
    std::vector<uint16_t> kinds;
    for (int i = 0; i < written.GetPropCount(); ++i)
        kinds.push_back(written.GetPropAt(i)->m_wWindowKind);
    EXPECT_EQ(kinds, (std::vector<uint16_t>{18, 29}));
}

TEST_F(SheetContainer, ASettingIndexOutsideZeroToFiftyIsIgnored)
{
    // 51 is the first value above the range, and 0xFFFFFFFF is -1 when read as a signed 32-bit
    // number.
    for (uint32_t stored : {51u, 0xFFFFFFFFu}) {
        auto page = std::make_unique<CSheetWndLytObj>();
        LoadFromBytes(*page, ContainerItemBytes(stored));
        CSheetRegionContainer& built = h.MakeContainer(CRect(0, 0, 200, 400), std::move(page));
        // A bad index costs just the setting, which stays 0; the region itself is still built.
        ASSERT_EQ(built.Regions().size(), 2u);
        EXPECT_EQ(built.Regions()[0]->SettingIndex(), 0) << stored;
    }
}

} // namespace
