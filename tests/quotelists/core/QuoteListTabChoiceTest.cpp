// What a quote list's tabs show when the user clicks a tab, picks a block from
// a tab's menu or steps with the keys, and when switching clears the sort.

#include "quotelists/QuoteListTabChoice.h"

#include "securities/SecBlock.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Tab 0: 沪深A股 alone. Tab 1: 上证A股, 行业 (a group of three), 深证A股.
class QuoteListTabChoiceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (int i = 0; i < 3; ++i) {
            industries[i] = CSecBlock("行业" + std::to_string(i));
            industry.AddChild(&industries[i], 0);
        }
        SListTabItem all;
        all.blocks = {&allA};
        all.currentBlock = &allA;
        SListTabItem several;
        several.blocks = {&sh, &industry, &sz};
        several.currentBlock = &sh;
        info.tabs = {all, several};
        info.currentTab = 0;
        info.tabMode = 1;
    }
    void SortBy(int column)
    {
        info.sortColumn = column;
        info.sortOrder = kSortDescending;
    }

    CSecBlock allA{"沪深A股"}, sh{"上证A股"}, sz{"深证A股"}, industry{"行业", BLOCK_FLAG_GROUP};
    CSecBlock industries[3];
    CSecReportListInfoBase info;
};

TEST_F(QuoteListTabChoiceTest, CaptionsCarryTheMarkOfTheLookAndItsRightEdgeOpensTheMenu)
{
    EXPECT_EQ(MarketTabCaption(info.tabs[0], false), "沪深A股");
    EXPECT_EQ(MarketTabCaption(info.tabs[1], false), "上证A股▲");
    EXPECT_EQ(MarketTabCaption(info.tabs[1], true), "上证A股|▼");
    struct Case {
        int tab, x;
        bool modern, menu;
    };
    const Case cases[] = {
        {1, 89, false, true}, {1, 55, false, true}, {1, 54, false, false}, // classic: the right 35 of 90
        {1, 70, true, true},  {1, 69, true, false},                        // modern: the right 20
        {0, 89, false, false},                                             // one block: no mark, no menu
        {1, 90, false, false}, {1, -1, true, false},                       // outside the tab
    };
    for (const Case& c : cases)
        EXPECT_EQ(HitsTabDropDown(info.tabs[static_cast<size_t>(c.tab)], c.x, 90, c.modern), c.menu)
            << c.tab << " at " << c.x << (c.modern ? " modern" : " classic");
}

TEST_F(QuoteListTabChoiceTest, SelectingATabShowsItsBlockAndClearsTheSortUnlessKept)
{
    SortBy(3);
    EXPECT_EQ(SelectListTab(info, 0, false), ETabChoice::Unchanged); // shown already: no fill, sort stays
    EXPECT_EQ(info.sortColumn, 3);
    EXPECT_EQ(SelectListTab(info, 1, true), ETabChoice::Changed);
    EXPECT_EQ(info.GetListBlock(), &sh);
    EXPECT_EQ(info.sortColumn, 3); // "切换板块保持排序" on
    EXPECT_EQ(SelectListTab(info, 0, false), ETabChoice::Changed);
    EXPECT_EQ(info.GetListBlock(), &allA);
    EXPECT_EQ(info.sortColumn, 0);
    EXPECT_EQ(info.sortOrder, kSortAscending);
    for (int bad : {-1, 2, 1000})
        EXPECT_EQ(SelectListTab(info, bad, false), ETabChoice::None) << bad;
    EXPECT_EQ(info.currentTab, 0);

    // A block shown on its own (no tab holds it): its tab brings the tabs back.
    CSecBlock lone("临时");
    info.tabMode = 0;
    info.currentBlock = &lone;
    EXPECT_EQ(SelectListTab(info, 0, false), ETabChoice::Changed);
    EXPECT_EQ(info.tabMode, 1u);
    EXPECT_EQ(info.GetListBlock(), &allA);
}

TEST_F(QuoteListTabChoiceTest, TheBlockMenuPicksABlockOrAGroupsChildForItsTab)
{
    // Tab 1's menu: 5000 上证A股, 5001 the group (a submenu), 5002 深证A股, children 5003..5005.
    EXPECT_EQ(ChooseTabMenuBlock(info, 1, 5002, false), ETabChoice::Changed);
    EXPECT_EQ(info.currentTab, 1);
    EXPECT_EQ(info.GetListBlock(), &sz);
    EXPECT_EQ(ChooseTabMenuBlock(info, 1, 5004, false), ETabChoice::Changed);
    EXPECT_EQ(info.GetListBlock(), &industries[1]);
    EXPECT_EQ(ChooseTabMenuBlock(info, 1, 5004, false), ETabChoice::Unchanged);
    for (uint32_t bad : {4999u, 5001u, 5006u, 6500u})
        EXPECT_EQ(ChooseTabMenuBlock(info, 1, bad, false), ETabChoice::None) << bad;
    EXPECT_EQ(ChooseTabMenuBlock(info, -1, 5000, false), ETabChoice::None);
    EXPECT_EQ(info.GetListBlock(), &industries[1]);
}

TEST_F(QuoteListTabChoiceTest, ARankedBlockKeepsTheRankingItWasShownWith)
{
    tagSListColXmlItem code, name, price;
    code.fieldId = 1;
    name.fieldId = 2;
    price.fieldId = 11;
    info.columns = {code, name, price};
    SortBy(3);
    // Another block, ranked by 42: the old sort goes, the ranking stays.
    EXPECT_TRUE(ShowBlockRanked(info, &industries[2], 8, 42, false));
    EXPECT_EQ(info.GetListBlock(), &industries[2]);
    EXPECT_EQ(info.currentTab, 1);
    EXPECT_EQ(info.sortColumn, 3);
    EXPECT_EQ(info.columns[2].fieldId, 42);
    // Without a ranking the switch clears the sort; field 70 is no quote field.
    EXPECT_TRUE(ShowBlockRanked(info, &allA, 8, 70, false));
    EXPECT_EQ(info.sortColumn, 0);
    CSecBlock lone("临时");
    EXPECT_FALSE(ShowBlockRanked(info, &lone, 8, 42, false));
    EXPECT_EQ(info.GetListBlock(), &allA);
}

TEST_F(QuoteListTabChoiceTest, StepsThroughTabsBlocksAndOftenUsedBlocksWrapping)
{
    EXPECT_EQ(NextListTab(info), 1);
    info.currentTab = 1;
    EXPECT_EQ(NextListTab(info), 0);

    // In tab 1: 上证A股 -> the group's first child -> its next children -> 深证A股 -> 上证A股.
    const std::vector<CSecBlock*> walk = {&industries[0], &industries[1], &industries[2], &sz, &sh};
    for (CSecBlock* expected : walk) {
        CSecBlock* next = NextBlockInTab(info);
        ASSERT_EQ(next, expected) << (next ? next->GetName() : "null");
        info.tabs[1].currentBlock = next;
    }
    info.tabMode = 0;
    EXPECT_EQ(NextBlockInTab(info), nullptr);

    const std::vector<CSecBlock*> often = {&sh, &sz};
    EXPECT_EQ(NextOftenBlock(often, &sh), &sz);
    EXPECT_EQ(NextOftenBlock(often, &sz), &sh);
    EXPECT_EQ(NextOftenBlock(often, &allA), &sh);
    EXPECT_EQ(NextOftenBlock(often, nullptr), &sh);
    EXPECT_EQ(NextOftenBlock({}, &sh), nullptr);
    EXPECT_EQ(NextListTab(CSecReportListInfoBase()), -1);
}

} // namespace

namespace {

std::vector<uint16_t> Fields(const CSecReportListInfoBase& info)
{
    std::vector<uint16_t> out;
    for (const tagSListColXmlItem& c : info.columns)
        out.push_back(c.fieldId);
    return out;
}

CSecReportListInfoBase WithColumns(std::vector<uint16_t> fields)
{
    CSecReportListInfoBase info;
    for (uint16_t f : fields) {
        tagSListColXmlItem c;
        c.fieldId = f;
        info.columns.push_back(c);
    }
    return info;
}

TEST(QuoteListSortByField, AQuoteFieldBecomesTheSortColumnOrGoesInAfterCodeAndName)
{
    struct Case {
        std::vector<uint16_t> before;
        uint32_t direction, field;
        std::vector<uint16_t> after;
        int sortColumn;
        uint32_t order;
    };
    const Case cases[] = {
        {{1, 2, 11}, 8, 42, {1, 2, 42, 11}, 3, kSortDescending},   // code, name, price: in at 2
        {{1, 2, 42, 11}, 16, 42, {1, 2, 42, 11}, 3, kSortAscending}, // shown already: that column
        {{1, 11}, 8, 42, {1, 42, 11}, 2, kSortDescending},         // only the code leads
        {{11, 1}, 5, 42, {42, 11, 1}, 1, kSortDescending},         // nothing leads; 5 counts as 8
        {{}, 8, 42, {42}, 1, kSortDescending},                     // no column: appended
        {{1}, 8, 44, {1, 44}, 2, kSortDescending},                 // a second column that is not there
    };
    for (const Case& c : cases) {
        CSecReportListInfoBase info = WithColumns(c.before);
        EXPECT_TRUE(SortListByField(info, c.direction, c.field));
        EXPECT_EQ(Fields(info), c.after);
        EXPECT_EQ(info.sortColumn, c.sortColumn);
        EXPECT_EQ(info.sortOrder, c.order);
        const tagSListColXmlItem& sorted = info.columns[static_cast<size_t>(c.sortColumn - 1)];
        EXPECT_EQ(sorted.width, 60u);
    }
    // Outside the quote fields, or no direction: the sort stays as it was.
    for (const auto& [direction, field] : std::vector<std::pair<uint32_t, uint32_t>>{{8, 70}, {8, 10}, {0, 42}}) {
        CSecReportListInfoBase info = WithColumns({1, 2, 11});
        info.sortColumn = 3;
        EXPECT_FALSE(SortListByField(info, direction, field)) << field;
        EXPECT_EQ(Fields(info), (std::vector<uint16_t>{1, 2, 11}));
        EXPECT_EQ(info.sortColumn, 3);
    }
}

} // namespace
