// The tick lists in the side panel of a chart view: the wheel only when
// locked, the list following the newest ticks, a new day's empty list, the
// big-deal filter at its threshold, and the full list over the whole view
// by the keyboard wizard's "01" and back.

#include "tests/panels/ui/PanelFixture.h"

#include "panels/ui/TickFullListRegion.h"
#include "platform/core/ChinaTime.h"
#include "securities/TickData.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using paneltest::PanelHarness;

class TickList : public ::testing::Test {
protected:
    void SetUp() override
    {
        panel = h.Panel();
        ASSERT_NE(panel, nullptr);
        list = dynamic_cast<CTickFullListRegion*>(panel->FindRegion(7));
        ASSERT_NE(list, nullptr);
        panel->ShowSheetAt(panel->FindSheetOfKind(7));
    }
    void TearDown() override { h.chart.pufa->TickPointers().clear(); }
    // count ticks of the security shown, each with ownVolume of its own.
    void AddTicks(int count, float ownVolume)
    {
        float cumulative = h.chart.pufa->TickPointers().empty() ? 0 : h.chart.pufa->TickPointers().back()->volume;
        for (int i = 0; i < count; ++i) {
            auto t = std::make_unique<STickData>();
            *t = STickData{};
            const int n = static_cast<int>(ticks.size());
            t->time = static_cast<uint32_t>(FromChinaTime(2026, 12, 16, 9, 30 + n / 20, (n % 20) * 3));
            t->price = 10.0f + 0.01f * static_cast<float>(n % 3);
            cumulative += ownVolume;
            t->volume = cumulative;
            h.chart.pufa->TickPointers().push_back(t.get());
            ticks.push_back(std::move(t));
        }
    }
    PanelHarness h;
    CSheetPanelWnd* panel = nullptr;
    CTickFullListRegion* list = nullptr;
    std::vector<std::unique_ptr<STickData>> ticks;
};

TEST_F(TickList, FollowsTheNewestTicksAndScrollsOnlyWhenLocked)
{
    AddTicks(100, 500);
    panel->Refresh();
    ASSERT_GT(list->RowsPerPage(), 0);
    const int newest = 100 - list->RowsPerPage();
    EXPECT_EQ(list->ScrollBar().GetScrollPos(), newest);

    const CRect data = list->DataRect();
    EXPECT_FALSE(list->OnMouseWheel(0, -240, data.left + 5, data.top + 5)) << "unlocked, the wheel is left to others";
    EXPECT_EQ(list->ScrollBar().GetScrollPos(), newest);

    const CRect lock = list->LockBox();
    list->OnLButtonDown(0, lock.left + 2, lock.top + 2);
    ASSERT_TRUE(list->IsWheelLocked());
    EXPECT_TRUE(list->OnMouseWheel(0, 120, data.left + 5, data.top + 5));
    EXPECT_EQ(list->ScrollBar().GetScrollPos(), newest - 1);
    EXPECT_TRUE(list->OnMouseWheel(0, -240, data.left + 5, data.top + 5));
    EXPECT_EQ(list->ScrollBar().GetScrollPos(), newest) << "two notches toward the newest, clamped at the end";
}

TEST_F(TickList, ANewDayReadsTheRowCountAgain)
{
    AddTicks(40, 500);
    panel->Refresh();
    EXPECT_EQ(list->RowCount(), 40);
    h.chart.pufa->TickPointers().clear(); // the day's reset
    panel->Refresh();
    EXPECT_EQ(list->RowCount(), 0);
    const QImage picture = h.chart.Render(); // draws no row of the day before
    EXPECT_FALSE(picture.isNull());
}

TEST_F(TickList, WizardOneShowsTheFullListOverTheViewAndBack)
{
    AddTicks(100, 500);
    h.chart.Logic().ToggleTickList();
    EXPECT_EQ(h.chart.Logic().GetMaximizedRegion(), panel);
    EXPECT_EQ(list->Mode(), 1);
    EXPECT_EQ(list->SheetKind(), 31);
    EXPECT_TRUE(panel->IsWholePanel());
    EXPECT_TRUE(panel->BidAskArea().IsRectEmpty());
    EXPECT_GE(list->Groups(), 2) << "the whole view holds several column groups";
    guitest::SaveTestImage(h.chart.Render(), "chart-full-tick-list-offscreen");

    h.chart.Logic().ToggleTickList();
    EXPECT_EQ(h.chart.Logic().GetMaximizedRegion(), nullptr);
    EXPECT_EQ(list->Mode(), 0);
    EXPECT_EQ(list->SheetKind(), 7);
    EXPECT_FALSE(panel->BidAskArea().IsRectEmpty());
}

TEST_F(TickList, TheFilterKeepsDealsOfExactlyTheThreshold)
{
    AddTicks(5, 1999);
    AddTicks(3, 2000);
    AddTicks(2, 100);
    h.chart.Logic().ToggleTickList();
    ASSERT_EQ(list->Mode(), 1);
    list->SetFilter(2000);
    ASSERT_TRUE(list->IsFiltered());
    ASSERT_EQ(list->ListedTicks().size(), 3u);
    for (float own : list->OwnVolumes())
        EXPECT_EQ(own, 2000.0f);
    list->SetFilter(0);
    EXPECT_EQ(list->ListedTicks().size(), 10u);
}

TEST_F(TickList, SixColumnsCarryARunningAverage)
{
    AddTicks(30, 0.25f);
    h.chart.Logic().ToggleTickList();
    list->SetMultiColumn(true);
    ASSERT_EQ(list->AveragePrices().size(), 30u);
    EXPECT_EQ(list->AveragePrices()[3], 0.0f) << "a volume of 1 so far is not above 1";
    EXPECT_GT(list->AveragePrices()[4], 9.99f);
    guitest::SaveTestImage(h.chart.Render(), "chart-full-tick-list-six-columns-offscreen");
}

// A refresh of the full list appends the ticks that came since the last
// one, and lists, filters and averages them as listing the whole day again
// does; a new day's ticks, even more of them, are listed anew.
TEST_F(TickList, TheFullListAppendsNewTicksAsListingTheDayAgainDoes)
{
    struct SCase {
        const char* name;
        float threshold; // 0: no filter
        bool sixColumns;
    };
    const SCase cases[] = {{"every tick", 0, false}, {"big deals", 2000, false}, {"six columns", 0, true},
                           {"big deals in six columns", 2000, true}};
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        h.chart.pufa->TickPointers().clear();
        if (list->Mode() != 1)
            h.chart.Logic().ToggleTickList();
        ASSERT_EQ(list->Mode(), 1);
        list->SetFilter(c.threshold);
        list->SetMultiColumn(c.sixColumns);
        AddTicks(7, 2500);
        AddTicks(5, 300);
        panel->Refresh();
        AddTicks(3, 2000);
        AddTicks(4, 100);
        panel->Refresh();
        AddTicks(2, 4000);
        panel->Refresh();
        const std::vector<STickData*> listed = list->ListedTicks();
        const std::vector<float> own = list->OwnVolumes(), averages = list->AveragePrices();
        EXPECT_EQ(list->RowCount(), int(listed.size()));
        EXPECT_EQ(listed.size(), c.threshold > 0 ? 12u : 21u);
        // The whole day listed again (the options set anew list it so).
        list->SetMultiColumn(!c.sixColumns);
        list->SetMultiColumn(c.sixColumns);
        EXPECT_EQ(list->ListedTicks(), listed);
        EXPECT_EQ(list->OwnVolumes(), own);
        EXPECT_EQ(list->AveragePrices(), averages);
        EXPECT_EQ(averages.size(), c.sixColumns ? listed.size() : 0u);

        // A new day with more ticks than the day before.
        h.chart.pufa->TickPointers().clear();
        AddTicks(30, 2500);
        panel->Refresh();
        ASSERT_EQ(list->ListedTicks().size(), 30u);
        EXPECT_EQ(list->ListedTicks().front(), h.chart.pufa->TickPointers().front());
        EXPECT_EQ(list->OwnVolumes().front(), 2500.0f);
    }
}

TEST_F(TickList, WizardTwoBringsUpTheVolumeByPrice)
{
    AddTicks(30, 500);
    h.chart.Logic().ShowSheetRegionOfKind(8);
    EXPECT_EQ(panel->ShownSheetKind(), 8);
    guitest::SaveTestImage(h.chart.Render(), "chart-volume-by-price-offscreen");
}

} // namespace
