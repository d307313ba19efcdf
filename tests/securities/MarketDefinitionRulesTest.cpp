// The checks of the market, kind and trading-hours dialogs, by table.
#include "securities/MarketDefinitionRules.h"
#include "securities/MarketGroup.h"

#include <gtest/gtest.h>

namespace {

// Feeds each dialog check a table of inputs and compares the returned message, where an empty
// string means the input is accepted. Trading hours are built by Hours, whose default weekday mask
// 0x1F sets the five lowest bits. Row checks return a result and a column beside the message. The
// market and kind checks look for duplicates, so their tests first fill a group with the defaults.
// No state passes from one test to another.
COpenCloseTime Hours(std::vector<SSessionHHMM> sessions, uint32_t weekdays = 0x1F)
{
    COpenCloseTime h;
    h.m_dwWeekdays = weekdays;
    h.m_arrSessions = std::move(sessions);
    return h;
}

TEST(MarketDefinitionRulesTest, TradingHours)
{
    struct Case {
        COpenCloseTime hours;
        std::string message;
    };
    COpenCloseTime badOpen = Hours({{930, 1130}});
    badOpen.m_tAuctionOpenStart = 2;
    badOpen.m_tAuctionOpenEnd = 1;
    COpenCloseTime badClose = Hours({{930, 1130}});
    // The end keeps its default here, and a start of 5 against it is refused.
    badClose.m_tAuctionCloseStart = 5;
    COpenCloseTime equalAuction = Hours({{930, 1130}});
    // Equal start and end pass, so a refusal needs a start later than the end, as with 2 and 1
    // above.
    equalAuction.m_tAuctionOpenStart = equalAuction.m_tAuctionOpenEnd = 7;
    const Case cases[] = {
        {Hours({{930, 1130}, {1300, 1500}}), ""},
        {Hours({}), ""}, // an empty list passes here; the market dialog asks for a session
        {Hours({{930, 1130}, {1130, 1300}}), "开收盘时间错乱"}, // opens at the previous close
        {Hours({{930, 930}}), "开收盘时间错乱"},
        {Hours({{1300, 1500}, {930, 1130}}), "开收盘时间错乱"},
        {Hours({{930, 1130}}, 0), "开盘周期错误"},
        {Hours({{930, 1130}}, 0x80), "开盘周期错误"}, // no day among the seven
        {badOpen, "集合竞价开盘时间错乱"},
        {badClose, "集合竞价收盘时间错乱"},
        {equalAuction, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        EXPECT_EQ(CheckTradingHours(c.hours), c.message);
    }
}

TEST(MarketDefinitionRulesTest, KindRows)
{
    // The result is 1 for a good row, -1 for a blank one and 0 for a refused one. Columns count
    // from 1, so the "x" in cells[3] is reported as column 4. Both incomplete rows report column
    // 2, even the one whose first cell is empty.
    struct Case {
        SKindRowCells cells;
        int result, column;
        std::string message;
    };
    const Case cases[] = {
        {{"A股", "A股", "60####", "2", "100", "10", "10", "人民币"}, 1, 0, ""},
        {{" ", "", "", "", "", "", "", ""}, -1, 0, ""},
        {{"A股", "", "", "", "", "", "", ""}, 0, 2, "请完整填写字段"}, // only a name
        {{"", "A股", "", "", "", "", "", ""}, 0, 2, "请完整填写字段"}, // no name
        {{"A股", "A股", "60####", "x", "100", "10", "10", "人民币"}, 0, 4, "请输入数字"},
        {{"A股", "A股", "60####", "6", "100", "10", "10", "人民币"}, 0, 4, "请输入0-5之间的数字"},
        {{"A股", "A股", "60####", "2", "1.5", "10", "10", "人民币"}, 0, 5, "请输入数字"},
        {{"A股", "A股", "60####", "2", "100", "100.9", "10", "人民币"}, 1, 0, ""}, // integer part 100
        {{"A股", "A股", "60####", "2", "100", "101", "10", "人民币"}, 0, 6, "请输入0-100之间的数字"},
        {{"A股", "A股", "60####", "2", "100", "10", "1.2.3", "人民币"}, 0, 7, "请输入数字"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cells[0] + "|" + c.cells[3] + "|" + c.cells[5]);
        SKindRowCells cells = c.cells;
        const SKindRowCheck check = CheckKindRow(cells);
        EXPECT_EQ(check.result, c.result);
        EXPECT_EQ(check.column, c.column);
        EXPECT_EQ(check.message, c.message);
    }
}

TEST(MarketDefinitionRulesTest, MarketFields)
{
    // The duplicate cases rest on SH being among these defaults.
    CMarketGroup group;
    group.BuildDefaultMarkets();
    struct Case {
        std::string code;
        bool isNew;
        std::string name, message;
    };
    // Spaces around the code are dropped before its length is tested, and two digits pass as well
    // as two letters.
    const Case cases[] = {
        {"HK", true, "香港", ""},
        {"12", true, "数字", ""},
        {"H", true, "香港", "市场代码必须为2位字母"},
        {"HKG", true, "香港", "市场代码必须为2位字母"},
        {" HK ", true, "香港", ""},
        {"SH", true, "上海", "该市场代码已存在"},
        {"SH", false, "上海", ""}, // the market itself
        {"HK", true, " ", "市场名称、市场简称、指数代码不可为空"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(CheckMarketFields(c.code, c.name, "港", "HSI", c.isNew, group), c.message);
    }
}

TEST(MarketDefinitionRulesTest, KindIdsAndNames)
{
    CSecKindGroup kinds;
    kinds.BuildDefaults();
    EXPECT_EQ(ProposedKindId(kinds), 11u);
    std::string name = " 港股 ";
    EXPECT_EQ(CheckKindEdit(11, name, kinds, nullptr), "");
    // The check trims the caller's string in place, so the caller stores the cleaned name.
    EXPECT_EQ(name, "港股");
    std::string taken = "期货";
    EXPECT_EQ(CheckKindEdit(11, taken, kinds, nullptr), "该券种已经存在");
    // Renaming a kind to its own name passes.
    std::string own = "期货";
    // The last argument is the kind being edited, which may keep its name; nullptr stands for a
    // new kind.
    EXPECT_EQ(CheckKindEdit(11, own, kinds, kinds.FindByName("期货")), "");
    std::string any = "新";
    EXPECT_EQ(CheckKindEdit(5, any, kinds, nullptr), "请输入10到100之间的整数");
    EXPECT_EQ(CheckKindEdit(101, any, kinds, nullptr), "请输入10到100之间的整数");
    std::string empty = "  ";
    EXPECT_EQ(CheckKindEdit(12, empty, kinds, nullptr), "请输入内容");
    CSecKindGroup none;
    // With no kinds the proposal is 1, so the 11 above comes from the default list.
    EXPECT_EQ(ProposedKindId(none), 1u);
}

} // namespace
