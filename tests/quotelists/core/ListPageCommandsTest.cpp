// The page rules of a quote list: strip indexes, the next page, applying a
// page, and creating, deleting and restoring pages with their style files.

#include "quotelists/ListPageCommands.h"
#include "quotelists/ReportListCtrlManager.h"
#include "quotelists/SecReportListInfoBase.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

// Covers the page rules at two levels. Index arithmetic is checked by table; the commands then run
// on a list state and a manager whose style folder is a temporary one. A command changes the
// list's working columns, the manager's styles and the style files, and the tests look at each of
// them separately because they do not all change at the same moment.
TEST(ListPageIndex, OnlyIndexesOfExistingPagesNamePages)
{
    struct Case {
        int index;
        size_t count;
        bool page;
        int next;
    };
    // Index 3 of 4 wraps to 0, and an index that names no page also leads to 0. A single page is
    // its own successor, and with no pages the answer is -1.
    const Case cases[] = {
        {-1, 4, false, 0}, {0, 4, true, 1}, {3, 4, true, 0}, {4, 4, false, 0},
        {0, 0, false, -1}, {-1, 0, false, -1}, {0, 1, true, 0}, {1000, 2, false, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(IsPageIndex(c.index, c.count), c.page) << c.index << " of " << c.count;
        EXPECT_EQ(NextPageIndex(c.index, c.count), c.next) << c.index << " of " << c.count;
    }
}

class ListPageCommandsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The folder already exists by now, made while the manager member was initialised;
        // creating it again does no harm.
        std::filesystem::create_directory(folder);
        info.manager = &manager;
        ASSERT_TRUE(ApplyListPage(info, "行情"));
    }
    // Directories are not counted, so the style folder inside the temporary directory does not
    // disturb a check for no files there.
    size_t FilesIn(const std::string& path) const
    {
        size_t n = 0;
        for (const auto& e : std::filesystem::directory_iterator(path))
            n += e.is_regular_file() ? 1 : 0;
        return n;
    }

    TempDir dir;
    std::string folder = dir.File("style");
    // The comma expression makes the folder before the manager is constructed on it. Members are
    // initialised in declaration order, so dir has to stay above this line.
    CReportListCtrlManager manager{(std::filesystem::create_directory(dir.File("style")), dir.File("style"))};
    CSecReportListInfoBase info;
};

TEST_F(ListPageCommandsTest, NamesThatAreNoSingleFileNameAreRefusedAndWriteNothing)
{
    const size_t pages = manager.styles.size();
    for (const char* bad : {"../x", "a/b", "..", "", "a\\b", " 前", "后."})
        EXPECT_EQ(CreateListPage(info, bad), ENewPageResult::InvalidName) << bad;
    // A built-in page's name is taken even though no file of that name exists in the folder.
    EXPECT_EQ(CreateListPage(info, "行情"), ENewPageResult::NameTaken);
    EXPECT_EQ(manager.styles.size(), pages);
    EXPECT_EQ(FilesIn(folder), 0u);
    EXPECT_EQ(FilesIn(dir.Path()), 0u) << "nothing beside the style folder";
}

TEST_F(ListPageCommandsTest, NewPageCopiesTheStoredColumnsNotTheWorkingOnes)
{
    const std::vector<tagSListColXmlItem> stored = manager.FindStyle("行情")->columns;
    info.columns.pop_back(); // a working edit not saved yet
    // Read before the call, because creating the page uses up this id.
    const uint16_t id = static_cast<uint16_t>(manager.nextStyleId);
    ASSERT_EQ(CreateListPage(info, "我的页面"), ENewPageResult::Created);
    const SReportListStyle* page = manager.FindStyle("我的页面");
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->columns, stored);
    EXPECT_EQ(page->ID, id);
    EXPECT_FALSE(page->IsSystem());
    EXPECT_EQ(IndexOfPage(manager, "我的页面"), static_cast<int>(manager.styles.size()) - 1);
    EXPECT_TRUE(std::filesystem::exists(folder + "/我的页面.xml"));

    // A second manager on the same folder sees only what reached the disk, so this checks the file
    // and not the memory.
    CReportListCtrlManager again(folder);
    ASSERT_NE(again.FindStyle("我的页面"), nullptr);
    EXPECT_EQ(again.FindStyle("我的页面")->columns, stored);
}

TEST_F(ListPageCommandsTest, SystemPagesStayAndUserPagesGoWithTheirFile)
{
    EXPECT_EQ(DeleteListPage(info), EDeletePageResult::SystemPage);
    EXPECT_NE(manager.FindStyle("行情"), nullptr);

    ASSERT_EQ(CreateListPage(info, "自选"), ENewPageResult::Created);
    ASSERT_TRUE(ApplyListPage(info, "自选"));
    // The check gives the answer a deletion would give but removes nothing, which is why the real
    // deletion after it still succeeds.
    EXPECT_EQ(CheckDeleteListPage(info), EDeletePageResult::Deleted);
    EXPECT_EQ(DeleteListPage(info), EDeletePageResult::Deleted);
    EXPECT_EQ(manager.FindStyle("自选"), nullptr);
    EXPECT_FALSE(std::filesystem::exists(folder + "/自选.xml"));
    // The list's page is gone now, so repeating the command finds nothing to delete.
    EXPECT_EQ(DeleteListPage(info), EDeletePageResult::NoPage);
}

TEST_F(ListPageCommandsTest, AnUnknownPageKeepsTheListsPageAndColumns)
{
    const auto columns = info.columns;
    EXPECT_FALSE(ApplyListPage(info, "没有这页"));
    EXPECT_EQ(info.pageName, "行情");
    EXPECT_EQ(info.columns, columns);
}

TEST_F(ListPageCommandsTest, LeavingAChangedPageWritesItAndRestoreBringsTheBuiltInColumnsBack)
{
    const std::vector<tagSListColXmlItem> builtIn = manager.FindStyle("行情")->columns;
    info.columns.resize(2);
    // The edit sits in the list's own columns until it is marked as changed. Leaving the page then
    // carries it into the stored style and its file.
    info.SetStyleField(1);
    ASSERT_TRUE(ApplyListPage(info, "股本"));
    EXPECT_EQ(manager.FindStyle("行情")->columns.size(), 2u);
    EXPECT_TRUE(std::filesystem::exists(folder + "/行情.xml")) << "the changed page reached its file";

    ASSERT_TRUE(ApplyListPage(info, "行情"));
    // Restoring puts the built-in columns into both the list and the stored style, and marks the
    // style as modified.
    ASSERT_TRUE(RestoreDefaultListPage(info));
    EXPECT_EQ(info.columns, builtIn);
    EXPECT_EQ(manager.FindStyle("行情")->columns, builtIn);
    EXPECT_NE(manager.FindStyle("行情")->modified, 0u) << "written when the page is left";

    ASSERT_EQ(CreateListPage(info, "无默认"), ENewPageResult::Created);
    ASSERT_TRUE(ApplyListPage(info, "无默认"));
    // A page made by the user has no built-in counterpart to restore from.
    EXPECT_FALSE(RestoreDefaultListPage(info));
}

} // namespace
