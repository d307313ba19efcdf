// The short-line sprite and the finance figures in the side panel of a chart
// view: the newest page of the radar's events after every refresh, the
// event captions as the string table gives them, and the 52 finance rows.

#include "tests/panels/ui/PanelFixture.h"

#include "acquisition/RadarDataProcess.h"
#include "foundation/ini/RadarParam.h"
#include "panels/ui/FinanceChartRegion.h"
#include "panels/ui/ShortLineChartRegion.h"
#include "platform/core/ChinaTime.h"
#include "resources/StringTable.h"

#include <gtest/gtest.h>

namespace {

using paneltest::PanelHarness;

class ShortLineSprite : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetPanelRadar(&radar);
        panel = h.Panel();
        ASSERT_NE(panel, nullptr);
        // As a user adds it from the region menu when the page has none.
        if (panel->FindSheetOfKind(12) < 0)
            panel->ToggleRegionOfKind(12);
        panel->ShowSheetAt(panel->FindSheetOfKind(12));
        sprite = dynamic_cast<CShortLineChartRegion*>(panel->ShownRegion());
        ASSERT_NE(sprite, nullptr);
    }
    void TearDown() override { SetPanelRadar(nullptr); }
    void AddEvents(int count)
    {
        for (int i = 0; i < count; ++i)
            radar.AddEvent(h.chart.pufa, static_cast<uint16_t>(i % 16), 10.5f,
                           static_cast<uint32_t>(FromChinaTime(2026, 12, 16, 10, i % 60, 0)));
    }
    CRadarParam param;
    CRadarDataProcess radar{param, nullptr};
    PanelHarness h;
    CSheetPanelWnd* panel = nullptr;
    CShortLineChartRegion* sprite = nullptr;
};

TEST_F(ShortLineSprite, EveryRefreshShowsTheNewestPage)
{
    AddEvents(3);
    panel->Refresh();
    EXPECT_EQ(sprite->RowCount(), 3);
    EXPECT_EQ(sprite->FirstRow(), 0) << "fewer events than rows start at the top";

    AddEvents(60);
    panel->Refresh();
    ASSERT_GT(sprite->RowsPerPage(), 0);
    EXPECT_EQ(sprite->FirstRow(), 63 - sprite->RowsPerPage());
    sprite->ScrollBar().SetScrollPos(0);
    panel->Refresh();
    EXPECT_EQ(sprite->ScrollBar().GetScrollPos(), 63 - sprite->RowsPerPage()) << "also after scrolling up";
    guitest::SaveTestImage(h.chart.Render(), "chart-short-line-sprite-offscreen");
}

TEST(ShortLineCaptions, TheNewHighCaptionKeepsItsTrailingBlank)
{
    EXPECT_EQ(LoadResString(62359 + 12), "创今日新高 ");
    EXPECT_EQ(LoadResString(62359 + 5), "高台跳水");
}

TEST_F(ShortLineSprite, TheFinanceRegionListsItsFiftyTwoRows)
{
    panel->ShowSheetAt(panel->FindSheetOfKind(9));
    auto* finance = dynamic_cast<CFinanceChartRegion*>(panel->ShownRegion());
    ASSERT_NE(finance, nullptr);
    ASSERT_EQ(finance->Rows().size(), 52u);
    EXPECT_EQ(finance->RowCount(), 52);
    // Fields 411 and 57, then 412..427 and 451..484 (their captions come
    // from the field catalogue the program installs).
    EXPECT_EQ(finance->Rows()[0].fieldId, 411);
    EXPECT_EQ(finance->Rows()[1].fieldId, 57);
    EXPECT_EQ(finance->Rows()[2].fieldId, 412);
    EXPECT_EQ(finance->Rows()[18].fieldId, 451);
    EXPECT_EQ(finance->Rows().back().fieldId, 484);
}

} // namespace
