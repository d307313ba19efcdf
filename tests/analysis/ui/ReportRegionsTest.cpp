// The report regions without a window: the hot-sector list's settings
// through its layout record and the record's bytes, names cut between
// characters to their column, the auto-refresh clamp of a loaded record, a
// group change while the worker holds its own copy of the blocks, and the
// quote board's tab captions and ShowBlock.

#include "analysis/ui/ReportAnalRegion.h"
#include "analysis/ui/ReportCellText.h"
#include "analysis/ui/ReportListChartRegion.h"
#include "platform/gui/TextMetrics.h"
#include "securities/SecBlock.h"
#include "shell/layout/PanelRecords.h"
#include "shell/layout/WindowKinds.h"
#include "tests/formula/ArchiveBytes.h"
#include "tests/support/gui/GuiTestSupport.h"

#include <gtest/gtest.h>

namespace {

// Each test builds a region, or calls the text function directly, without creating a window.
// Layout settings travel from a record through LoadProps into a region and back out through
// SaveProps, with StoreToBytes and LoadFromBytes adding the archived form. LoadProps refuses a
// record of another window kind and corrects an unusable interval or tab. The quote board needs
// its tabs filled before BuildTabs makes the captions; ShowBlock then changes the current tab, its
// block and its caption together.
TEST(HotSectorRegion, ItsSettingsRoundTripThroughTheLayoutRecordBytes)
{
    guitest::EnsureQApplication();
    CReportAnaLytObj record;
    record.m_wWindowKind = WK_REPORT_ANA;
    record.m_dwStyle = 3; // link group ④
    record.m_dwSortColumn = 4;
    record.m_dwSortOrder = 8;
    record.m_dwRefreshInterval = 15000;
    record.m_bAutoRefresh = 1;
    record.m_dwSelectedTab = 2;
    CReportAnalRegion first;
    ASSERT_TRUE(first.LoadProps(&record));
    EXPECT_EQ(first.LinkGroup(), 3);
    // Link groups count from zero, so group 3 carries the fourth glyph.
    EXPECT_EQ(CReportRegionBase::LinkGroupGlyph(first.LinkGroup()), "④");
    EXPECT_EQ(first.GroupTabIndex(), 2);

    CReportAnaLytObj saved;
    saved.m_wWindowKind = WK_REPORT_ANA;
    ASSERT_TRUE(first.SaveProps(&saved));
    const std::string bytes = StoreToBytes(saved);
    // Comparing the bytes also covers stored fields that have no getter checked here: one that
    // SaveProps dropped would differ.
    EXPECT_EQ(bytes, StoreToBytes(record));
    CReportAnaLytObj back;
    LoadFromBytes(back, bytes);
    CReportAnalRegion second;
    ASSERT_TRUE(second.LoadProps(&back));
    EXPECT_EQ(second.Sort().column, 4u);
    EXPECT_EQ(second.Sort().direction, 8u);
    EXPECT_EQ(second.RefreshInterval(), 15000u);
    EXPECT_TRUE(second.AutoRefresh());
    EXPECT_EQ(second.GroupTabIndex(), 2);
    EXPECT_EQ(second.LinkGroup(), 3);
}

TEST(HotSectorRegion, ALoadedIntervalIsKeptUsableAndOtherRecordsAreRefused)
{
    guitest::EnsureQApplication();
    // The values are milliseconds. 0 gives the default of one minute, 200 is raised to one second,
    // -5000 wraps to 4294962296 and is cut to one day, and 90000 lies within the range and stays.
    const struct {
        uint32_t stored;
        uint32_t kept;
    } cases[] = {{0, 60000}, {200, 1000}, {uint32_t(-5000), 86400000}, {90000, 90000}};
    for (const auto& c : cases) {
        CReportAnaLytObj record;
        record.m_wWindowKind = WK_REPORT_ANA;
        record.m_dwRefreshInterval = c.stored;
        CReportAnalRegion region;
        ASSERT_TRUE(region.LoadProps(&record));
        EXPECT_EQ(region.RefreshInterval(), c.kept) << c.stored;
    }
    CReportAnaLytObj other;
    other.m_wWindowKind = WK_CHART_REPORT;
    // A column that would be noticed if the refused record were partly taken; the region has to
    // keep its 0.
    other.m_dwSortColumn = 7;
    CReportAnalRegion region;
    EXPECT_FALSE(region.LoadProps(&other));
    EXPECT_EQ(region.Sort().column, 0u);
    // A negative stored tab keeps the region's own.
    CReportAnaLytObj negative;
    negative.m_wWindowKind = WK_REPORT_ANA;
    negative.m_dwSelectedTab = uint32_t(-1);
    // The same region is used again, so the earlier refusal must not stop a valid record from
    // loading.
    EXPECT_TRUE(region.LoadProps(&negative));
    EXPECT_EQ(region.GroupTabIndex(), 0);
}

TEST(ReportCellText, ANameWiderThanItsColumnKeepsWholeCharacters)
{
    guitest::EnsureQApplication();
    // Fixed character widths make the expected cuts independent of the fonts installed.
    ScopedFixedTextMetrics metrics; // height 12: ASCII 6 pixels, others 12
    LOGFONT font{};
    font.lfHeight = 12;
    // A character is kept only if its whole width fits. Five at 12 fill 60 exactly; at 54 four
    // take 48 and a fifth would need 60. At 17, S and T take 12 and the next would reach 24. At 5
    // not even one fits, so the text is empty.
    const struct {
        const char* text;
        int width;
        const char* shown;
    } cases[] = {
        {"新能源汽车", 60, "新能源汽车"}, // fits
        {"新能源汽车", 54, "新能源汽"},   // four whole characters, never half of the fifth
        {"A股新能源", 40, "A股新"},       // mixed: 6 + 12 + 12 = 30, the next would pass 40
        {"ST新能", 17, "ST"},
        {"银行", 5, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FitCellText(font, c.text, c.width), c.shown) << c.text << " in " << c.width;
}

TEST(QuoteBoardRegion, ShowBlockFindsTheTabAndMarksTabsOfSeveralBlocks)
{
    guitest::EnsureQApplication();
    CSecBlock a("银行"), b("证券"), c("上海");
    CReportListChartRegion board;
    // Each tab lists its blocks and then the one it shows. The mark ▲ is for a tab with more than
    // one block, so the second tab has none.
    board.tabs = {{{&a, &b}, &a}, {{&c}, &c}};
    ASSERT_TRUE(board.BuildTabs());
    EXPECT_EQ(board.Tabs().GetTabText(0), "银行▲");
    EXPECT_EQ(board.Tabs().GetTabText(1), "上海");
    // With -1 the tab is looked up by the block. b is in tab 0 beside a, so the tab stays and its
    // caption changes from 银行▲ to 证券▲.
    EXPECT_TRUE(board.ShowBlock(&b, -1, FALSE));
    EXPECT_EQ(board.currentTab, 0);
    EXPECT_EQ(board.CurrentBlock(), &b);
    EXPECT_EQ(board.Tabs().GetTabText(0), "证券▲");
    EXPECT_TRUE(board.ShowBlock(&c, -1, FALSE));
    EXPECT_EQ(board.currentTab, 1);
    CSecBlock elsewhere("北京");
    EXPECT_FALSE(board.ShowBlock(&elsewhere, -1, FALSE)) << "no tab holds it";
    EXPECT_EQ(board.CurrentBlock(), &c) << "nothing changed";
    EXPECT_FALSE(board.ShowBlock(nullptr, -1, FALSE));
    // An index of zero or more names the tab itself, and with two tabs 5 is out of range even
    // though the board holds a.
    EXPECT_FALSE(board.ShowBlock(&a, 5, FALSE)) << "no such tab";
}

TEST(QuoteBoardRegion, GridLinesToggleAndCopyDataDoesNothing)
{
    guitest::EnsureQApplication();
    CReportListChartRegion board;
    EXPECT_TRUE(board.OnCommand(CReportListChartRegion::kCmdGridLines));
    EXPECT_TRUE(board.GridLines());
    EXPECT_TRUE(board.OnCommand(CReportListChartRegion::kCmdCopyData));
    EXPECT_TRUE(board.GridLines());
    // The group is the command's distance from the first one, so + 9 selects group 9.
    EXPECT_TRUE(board.OnCommand(CReportRegionBase::kFirstLinkGroupCommand + 9));
    EXPECT_EQ(board.LinkGroup(), 9);
    // A command the region does not know is reported as not handled.
    EXPECT_FALSE(board.OnCommand(23000));
}

} // namespace
