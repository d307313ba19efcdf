/*
 * Checks how workspaces are laid out, stored and kept linked, with no real windows. The tiling
 * test calls one plain function, the manager tests write a folder with one manager and read it
 * back with another, and the last two drive a live workspace directly. Wherever windows open, a
 * fake host stands in for the frame side and must be set before anything is loaded or opened. The
 * host also deletes the windows it closes, so a test may not touch such a window afterwards.
 */
#include "chartcore/BaseChartRegion.h"
#include "shell/layout/WindowKinds.h"
#include "shell/workspace/ChildWindowHost.h"
#include "shell/workspace/ChildWindowKinds.h"
#include "shell/workspace/LogicChildWindow.h"
#include "shell/workspace/WindowArrangement.h"
#include "shell/workspace/WorkSpaceManager.h"
#include "platform/core/File.h"
#include "platform/core/MessageBox.h"
#include "tests/support/DamagedFile.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

// A host that shows nothing: every window gets a frame part of its own.
class FakeHost : public IChildWindowHost {
public:
    // Accepts any kind: the host itself serves as the document and the kind as the template
    // number, so whether a window can be opened is left to the workspace.
    bool FindDocTemplate(uint16_t kind, void** document, int* docTemplate) override
    {
        *document = this;
        *docTemplate = kind;
        return true;
    }
    CBaseFrameWnd* CreateChildFrame(CLogicChildWindow*, bool) override
    {
        // A counter cast to a pointer gives every window a distinct, non-null frame, 1, then 2 and
        // so on. These are marks only and must not be dereferenced.
        return reinterpret_cast<CBaseFrameWnd*>(++frames);
    }
    bool CloseChildWindow(CLogicChildWindow* window) override
    {
        // The host ends the window's life here, so every pointer to it is dead once the call
        // returns.
        delete window;
        ++closed;
        return true;
    }
    void RearrangeNewWindow() override { ++rearranged; }
    void ShowChildFrame(CLogicChildWindow*, bool) override {}
    uintptr_t frames = 0;
    int closed = 0;
    int rearranged = 0;
};

TEST(TileRects, BandsAndCellsForTwoToNineWindows)
{
    const SArrangeRect area{0, 0, 1200, 900};
    struct Case {
        int n;
        bool rows;
        // The number of windows in each band, in order; they must add up to n, because the loops
        // below use them to walk the rectangles. Five windows give 2 + 2 + 1.
        std::vector<int> perBand;
    } cases[] = {
        {2, true, {2}}, {3, true, {3}}, {4, true, {2, 2}}, {5, true, {2, 2, 1}}, {6, true, {3, 3}},
        {7, true, {3, 3, 1}}, {8, true, {4, 4}}, {9, true, {3, 3, 3}}, {4, false, {2, 2}}, {5, false, {2, 2, 1}},
    };
    for (const Case& c : cases) {
        const std::vector<SArrangeRect> rects = TileRects(c.n, area, c.rows);
        ASSERT_EQ(rects.size(), static_cast<size_t>(c.n)) << c.n;
        size_t i = 0;
        long covered = 0;
        for (int cells : c.perBand) {
            // The windows of one band share its edges across the band.
            for (int k = 0; k < cells; ++k, ++i) {
                const SArrangeRect& r = rects[i];
                // rects[i - k] is the first window of the band. With five windows, i = 3 and k = 1
                // compare rectangle 3 with rectangle 2. Bands that are rows share their top, bands
                // that are columns their left edge.
                EXPECT_EQ(c.rows ? r.top : r.left, c.rows ? rects[i - k].top : rects[i - k].left) << c.n;
                covered += static_cast<long>(r.right - r.left) * (r.bottom - r.top);
            }
        }
        EXPECT_EQ(covered, 1200L * 900L) << c.n << " windows leave no gap";
    }
    // A single window yields no rectangles at all, so a caller must not expect one per window
    // here.
    EXPECT_TRUE(TileRects(1, area, true).empty());
    // With rows false, two windows share one column and are stacked: the second starts at 900 / 2
    // = 450 and keeps the full width.
    EXPECT_EQ(TileRects(2, area, false)[1], (SArrangeRect{0, 450, 1200, 900}));
}

TEST(WorkSpaceManager, EmptyFolderGivesTheDefaultsWhoseBlocksExistAndTheyRoundTrip)
{
    TempDir dir;
    FakeHost host;
    {
        // The block ends the first manager before the second one reads the folder, so what is
        // compared later comes from the files alone.
        CWorkSpaceManager manager;
        manager.Bind(dir.Path(), nullptr, nullptr);
        // Loading opens the quote list of the current workspace, which needs the host, so it is
        // set before LoadAll.
        manager.GetLiveWorkSpace()->SetHost(&host);
        ASSERT_TRUE(manager.LoadAll());
        // Without any block only "股票" can be made; it is current and opened its quote list.
        ASSERT_EQ(manager.GetCount(), 1);
        EXPECT_EQ(manager.GetWorkSpace(0)->m_bCurrent, 1u);
        ASSERT_EQ(manager.GetLiveWorkSpace()->Children().size(), 1u);
        EXPECT_EQ(manager.GetLiveWorkSpace()->Children()[0]->m_wKind, CWK_QUOTE_LIST);
        // Defaults that were just made count as a change, so that they get written.
        EXPECT_TRUE(manager.IsModified());
        CWorkSpaceLytObj* entry = manager.GetWorkSpace(0)->GetEntry(0);
        entry->m_dwListMode = 0;
        // Two pages, the first with two names and the second with one, so the round trip has to
        // keep the page borders as well as the names.
        entry->m_pages = {{"上海指数", "N/A"}, {"自选股"}};
        manager.SaveAll();
    }
    CWorkSpaceManager again;
    again.Bind(dir.Path(), nullptr, nullptr);
    again.GetLiveWorkSpace()->SetHost(&host);
    ASSERT_TRUE(again.LoadAll());
    ASSERT_EQ(again.GetCount(), 1);
    EXPECT_FALSE(again.IsModified()) << "loading is no edit";
    const CWorkSpaceLytObj* entry = again.GetWorkSpace(0)->GetEntry(0);
    // Names are kept as stored, though no block of them exists today.
    EXPECT_EQ(entry->m_pages, (std::vector<BlockNamePage>{{"上海指数", "N/A"}, {"自选股"}}));
    // Resolving is separate from storing: with no blocks to look in, the kept names give no pages.
    EXPECT_TRUE(entry->ResolvePages(nullptr).empty());
}

// A damaged default workspace, whatever the damage, is told once, kept aside
// and made again beside the workspaces that still load; the exit writes it.
TEST(WorkSpaceManager, EveryDamagedDefaultWorkspaceIsToldKeptAsideAndMadeAgain)
{
    TempDir dir;
    FakeHost host;
    {
        CWorkSpaceManager manager;
        manager.Bind(dir.Path(), nullptr, nullptr);
        manager.GetLiveWorkSpace()->SetHost(&host);
        // Loading the empty folder makes the default workspace and saving writes it, which gives a
        // genuine good file to damage.
        manager.LoadAll();
        manager.SaveAll();
    }
    const std::string file = dir.File("股票.wks");
    std::string good;
    ASSERT_TRUE(ReadWholeFile(file, good));
    // The same bytes under another name, so this workspace also says it is current. Once the
    // default is made again, two could claim that place, and the user's must keep it.
    ASSERT_TRUE(WriteFileAtomically(dir.File("我的.wks"), good)); // a workspace of the user's, current
    for (const SDamage& d : kDamages) {
        SCOPED_TRACE(d.what);
        // 12 is the offset of the count word: the huge count overwrites bytes 12 to 15 of the good
        // file.
        ASSERT_TRUE(MakeDamage(file, d.kind, good, 12));
        // Clears what the previous round set aside, so that IsSetAside judges this damage only.
        std::filesystem::remove_all(file + ".bad");
        // Lives across both managers of the round. The count is still 1 after the second load,
        // which shows that the rebuilt file raises no further message.
        ScriptedMessageBoxes boxes;
        {
            CWorkSpaceManager manager;
            manager.Bind(dir.Path(), nullptr, nullptr);
            manager.GetLiveWorkSpace()->SetHost(&host);
            ASSERT_TRUE(manager.LoadAll());
            EXPECT_EQ(boxes.Texts().size(), 1u);
            EXPECT_TRUE(IsSetAside(file, d.kind, good, 12));
            ASSERT_EQ(manager.GetCount(), 2);
            EXPECT_EQ(manager.GetCurrentWorkSpace()->m_strName, "我的") << "the user's current one stays current";
            ASSERT_TRUE(manager.IsModified());
            manager.SaveAll();
        }
        CWorkSpaceManager again;
        again.Bind(dir.Path(), nullptr, nullptr);
        again.GetLiveWorkSpace()->SetHost(&host);
        ASSERT_TRUE(again.LoadAll());
        EXPECT_EQ(again.GetCount(), 2);
        EXPECT_EQ(boxes.Texts().size(), 1u);
        // After the folder and link damages this also shows that the thing in the way was replaced
        // by a real file.
        EXPECT_TRUE(std::filesystem::is_regular_file(file));
    }
}

TEST(LogicWorkSpace, ChartsFollowThePrimaryListAndUnlinkWhenEitherCloses)
{
    FakeHost host;
    CLogicWorkSpace live;
    live.SetHost(&host);
    ASSERT_TRUE(live.OpenChildWindow(CWK_QUOTE_LIST));
    ASSERT_TRUE(live.OpenChildWindow(CWK_CHART));
    ASSERT_TRUE(live.OpenChildWindow(CWK_CHART));
    EXPECT_FALSE(live.OpenChildWindow(5)) << "kind 5 cannot be opened";
    CLogicChildWindow* list = live.FindFirstOfKind(CWK_QUOTE_LIST);
    std::vector<CLogicChildWindow*> charts = live.GetChildWindowsOfKind(CWK_CHART);
    EXPECT_EQ(list->m_bClosable, 0u) << "the first quote list stays open";
    EXPECT_EQ(list->m_linkedCharts, charts);
    EXPECT_EQ(charts[0]->m_pLinkedListWindow, list);
    // Only the order of the list's charts changes; the chart moves to the front of them.
    live.BringChartToFront(charts[1]);
    EXPECT_EQ(list->m_linkedCharts.front(), charts[1]);

    ASSERT_TRUE(live.OpenChildWindow(CWK_QUOTE_LIST));
    EXPECT_EQ(live.GetChildWindowsOfKind(CWK_QUOTE_LIST)[1]->m_bClosable, 1u);

    // Takes one chart out and leaves the other linked.
    live.UnlinkChartFromLists(charts[1]);
    EXPECT_EQ(list->m_linkedCharts, std::vector<CLogicChildWindow*>{charts[0]});
    list->UnlinkAllCharts();
    EXPECT_EQ(charts[0]->m_pLinkedListWindow, nullptr);
    // Brings back both charts, including the one unlinked singly, and in the order they were
    // opened, not the order BringChartToFront had left.
    list->RelinkCharts();
    EXPECT_EQ(list->m_linkedCharts, charts);
    // The first list is marked not closable, yet this call with true closes it. The list pointer
    // is dead from here on, so the checks read the chart's side of the link. The second quote list
    // is still open, but the chart does not move over to it.
    EXPECT_TRUE(live.DeleteChildWindow(list, true));
    EXPECT_EQ(host.closed, 1);
    EXPECT_EQ(charts[1]->m_pLinkedListWindow, nullptr) << "no chart points at a closed list";
    // Matches the four windows that opened, two lists and two charts; the refused kind 5 and the
    // close add nothing.
    EXPECT_EQ(host.rearranged, 4);
}

// A list whose regions are made again, or whose list region is deleted,
// leaves no chart following it with the old region.
TEST(LogicWorkSpace, ChartsForgetAListRegionThatIsDeleted)
{
    FakeHost host;
    CLogicWorkSpace live;
    live.SetHost(&host);
    ASSERT_TRUE(live.OpenChildWindow(CWK_QUOTE_LIST));
    CLogicChildWindow* list = live.FindFirstOfKind(CWK_QUOTE_LIST);
    // Adds a bare region of the list kind. The test does not delete it, since the list window
    // takes it over and later deletes it through DeleteRegion.
    const auto addListRegion = [&] {
        auto* region = new CBaseChartRegion;
        region->m_wRegionKind = WK_QUOTE_LIST;
        list->AddRegion(region);
        return region;
    };
    // Must come before the chart is opened, so that the chart has a region to link to at once.
    addListRegion();
    ASSERT_TRUE(live.OpenChildWindow(CWK_CHART));
    CLogicChildWindow* chart = live.FindFirstOfKind(CWK_CHART);
    ASSERT_NE(chart->m_pLinkedListRegion, nullptr);

    // Makes the list's regions anew while the chart still follows one of the old ones. The chart
    // must then hold whatever the list now finds, be it a new region or null.
    list->CreateDefaultRegions(CWK_QUOTE_LIST);
    EXPECT_EQ(chart->m_pLinkedListRegion, list->FindRegionByKind(WK_QUOTE_LIST));

    CBaseChartRegion* again = addListRegion();
    ASSERT_TRUE(chart->LinkToList(list));
    // Only the region goes. The chart's region pointer must agree with the list again, while its
    // link to the list window stays.
    list->DeleteRegion(again);
    EXPECT_EQ(chart->m_pLinkedListRegion, list->FindRegionByKind(WK_QUOTE_LIST));
    EXPECT_EQ(chart->m_pLinkedListWindow, list);
}

} // namespace
