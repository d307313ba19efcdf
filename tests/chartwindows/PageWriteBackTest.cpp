/*
 * Saves a small edited page through WritePageItems and WritePage and checks what ends up on disk
 * and in the page object. SEditedPage supplies the page with stale items plus the two new items
 * that are to replace them, under a temporary root. The tests compare the saved bytes with a
 * stored reference file apart from the save time, block the target path to force a failure, and
 * try page names that would leave the market folder.
 */
#include "chartwindows/PageWriteBack.h"

#include "platform/core/MessageBox.h"
#include "shell/layout/LayoutItemGroup.h"
#include "shell/layout/LayoutItemObj.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestPaths.h"

#include <gtest/gtest.h>

#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace {

// Binary mode keeps line-end translation from changing the bytes. A file that can't be opened
// gives an empty string, which the size comparison then catches.
std::string ReadBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The page the fixture describes, as a chart view holds it before saving.
struct SEditedPage {
    CLayoutItemGroup page;
    std::unique_ptr<CLayoutItemObj> chart{CreateLayoutItem(WK_INTRADAY_CHART)};
    std::unique_ptr<CLayoutItemObj> empty{CreateLayoutItem(WK_NULL_REGION)};

    explicit SEditedPage(const std::string& root)
    {
        // The trailing slash is needed because File() appends the scheme folder directly to the
        // root.
        page.m_strRoot = root + "/";
        page.m_strSchemeName = "测试方案";
        page.m_strMarketFolder = "SH";
        page.m_strName = "技术分析";
        page.m_strShortName = "JSFX";
        // What the page held before the edit goes.
        page.AddItem(WK_KLINE_CHART);
        page.AddItem(WK_SHEET_PANEL);
        // Edges are percentages of the page while m_rcPixels holds pixels: 75 percent of the 800
        // pixel width is 600, hence 20 to 620.
        chart->m_fRight = 75, chart->m_fBottom = 100;
        chart->m_rcPixels = CRect(20, 0, 620, 400);
        SetMainChartModeFlag(*chart, WK_INTRADAY_CHART);
        empty->m_fLeft = 75, empty->m_fRight = 100, empty->m_fBottom = 50;
        empty->m_rcPixels = CRect(620, 0, 820, 200);
        empty->m_bLockHeight = 1;
    }
    // The path is spelled out, so it doesn't follow a later change of m_strName.
    std::string File() const { return page.m_strRoot + "测试方案/SH/技术分析.lyt"; }
};

TEST(PageWriteBack, SavedPageMatchesTheHandMadeFile)
{
    TempDir dir;
    SEditedPage edited(dir.Path());
    const uint32_t before = static_cast<uint32_t>(std::time(nullptr));
    // The null entry in the middle must be skipped, leaving two items.
    ASSERT_TRUE(WritePageItems(edited.page, {edited.chart.get(), nullptr, edited.empty.get()}));
    const uint32_t after = static_cast<uint32_t>(std::time(nullptr));

    const std::string written = ReadBytes(edited.File());
    const std::string expected = ReadBytes(std::string(MORAINE_SOURCE_DIR) + "/tests/chartwindows/pages/chart_page.lyt");
    ASSERT_EQ(written.size(), expected.size());
    // Bytes 12..15 hold the save time; everything else is fixed by the layout.
    constexpr size_t kTime = 12;
    EXPECT_EQ(written.substr(0, kTime), expected.substr(0, kTime));
    EXPECT_EQ(written.substr(kTime + 4), expected.substr(kTime + 4));
    uint32_t saved = 0;
    // The time is stored lowest byte first, so the loop starts at byte 15 and shifts down to byte
    // 12: 78 56 34 12 becomes 0x12345678.
    for (int i = 3; i >= 0; --i)
        saved = saved << 8 | static_cast<uint8_t>(written[kTime + static_cast<size_t>(i)]);
    EXPECT_GE(saved + 8 * 3600 + 1, before); // China time or UTC, either way of this run
    EXPECT_LE(saved, after + 8 * 3600 + 1);

    ASSERT_EQ(edited.page.GetCount(), 2);
    // The page also held two items before the edit, so the count alone wouldn't show that they
    // were replaced; this flag belongs to the new chart.
    EXPECT_EQ(edited.page.GetItem(0)->m_dwFlags, kLayoutFlagIntradayMain);
    // Only the finished file is left in the folder.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path() + "/测试方案/SH"),
                            std::filesystem::directory_iterator()),
              1);
}

TEST(PageWriteBack, FailedWriteSaysSoAndLeavesWhatStood)
{
    TempDir dir;
    SEditedPage edited(dir.Path());
    // Something no page file can replace stands where the page goes.
    std::filesystem::create_directories(edited.File() + "/kept");
    // Scripted boxes take the place of real ones, so the failure message can't stop the run.
    ScriptedMessageBoxes boxes;
    EXPECT_FALSE(WritePageItems(edited.page, {edited.chart.get()}));
    EXPECT_TRUE(std::filesystem::is_directory(edited.File() + "/kept"));
    EXPECT_TRUE(edited.page.IsModified());
    // Nothing half-written is left beside it.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path() + "/测试方案/SH"),
                            std::filesystem::directory_iterator()),
              1);
}

TEST(PageWriteBack, PageNamesThatLeaveTheFolderAreNotWritten)
{
    TempDir dir;
    for (const char* name : {"../escape", "a/b", "..", ""}) {
        SCOPED_TRACE(name);
        // The extra root level keeps whatever a climbing name might create inside the temporary
        // folder, where the checks below can find it.
        SEditedPage edited(dir.Path() + "/root");
        edited.page.m_strName = name;
        EXPECT_FALSE(WritePage(edited.page));
    }
    EXPECT_FALSE(std::filesystem::exists(dir.Path() + "/escape.lyt"));
    EXPECT_FALSE(std::filesystem::exists(dir.Path() + "/root/测试方案/escape.lyt"));
}

} // namespace
