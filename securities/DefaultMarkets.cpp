/*
 * Builds the start-up market definitions in code. A template is filled with common trading hours
 * and lengths, given a market's own codes and kind blocks, and copied into a new object for the
 * result. The two exchanges share one template, while each index market starts from a fresh one.
 * Order numbers run on from firstOrder, so with 0 the four markets get 0, 1, 2 and 3.
 */
#include "securities/DefaultMarkets.h"

#include "securities/SecurityTypes.h"

namespace {

void FillTemplate(CMarketObj& m, uint32_t auctionTime)
{
    m.m_OpenClose.m_dwTimeZone = 8;
    m.m_OpenClose.m_dwWeekdays = 0x1F;
    m.m_OpenClose.m_tAuctionOpenStart = auctionTime;
    m.m_OpenClose.m_tAuctionOpenEnd = auctionTime;
    m.m_OpenClose.m_tAuctionCloseStart = auctionTime;
    m.m_OpenClose.m_tAuctionCloseEnd = auctionTime;
    // Hours and minutes are packed into one number: 930 is 9:30 and 1130 is 11:30.
    m.m_OpenClose.m_arrSessions = {{930, 1130}, {1300, 1500}};
    m.m_wBidAskLevels = 5;
    m.m_wCodeLength = 6;
    m.m_wNameLength = 8;
    m.m_b24Hour = 0;
    m.m_bSplitOnHour = 0;
}

} // namespace

std::vector<std::unique_ptr<CMarketObj>> BuildDefaultMarketDefinitions(uint32_t firstOrder, uint32_t auctionTime)
{
    std::vector<std::unique_ptr<CMarketObj>> out;

    CMarketObj tmpl;
    FillTemplate(tmpl, auctionTime);

    tmpl.m_strCode = "SH";
    tmpl.m_strName = "上海证券交易所";
    tmpl.m_strIndexCode = "000001";
    tmpl.m_strShortName = "沪";
    tmpl.m_strBlockedCodes = "181###;203###;582###;609###;70####;73####;74####;75####;789###;8#####;";
    tmpl.m_dwOrder = firstOrder;
    tmpl.DeleteAll();
    // In a mask # stands for a digit, and semicolons part the alternatives. Masks overlap: 000001
    // fits both 0000## here and 0##### of block 4, so a changed mask or block order can move codes
    // between kinds.
    tmpl.AddKindBlock(0, "上海指数", "1@####;0000##;000###", 100, SECKIND_INDEX, 2, 0, 0);
    tmpl.AddKindBlock(1, "上海A股", "6#####", 100, SECKIND_ASHARE, 2, 10, 10);
    tmpl.AddKindBlock(2, "上海B股", "900###", 100, SECKIND_BSHARE, 3, 10, 10);
    tmpl.AddKindBlock(3, "上海基金", "5#####", 100, SECKIND_FUND, 3, 10, 10);
    tmpl.AddKindBlock(4, "上海债券", "0#####;1#####", 1000, SECKIND_BOND, 2, 0, 0);
    tmpl.AddKindBlock(5, "上海权证", "58####", 100, SECKIND_WARRANT, 3, 0, 0);
    tmpl.AddKindBlock(6, "上海其它", "75####", 100, SECKIND_OTHER, 2, 0, 0);
    out.push_back(std::make_unique<CMarketObj>());
    out.back()->CopyFrom(tmpl);

    // Whatever is not set again, such as the sessions and the code length, carries over from
    // Shanghai. DeleteAll has to come before the new blocks, so that Shanghai's do not stay among
    // them.
    tmpl.m_strCode = "SZ";
    tmpl.m_strName = "深圳证券交易所";
    tmpl.m_strIndexCode = "399001";
    tmpl.m_strShortName = "深";
    tmpl.m_strBlockedCodes = "003###;070###;080###;36####";
    tmpl.m_dwOrder = firstOrder + 1;
    tmpl.DeleteAll();
    tmpl.AddKindBlock(0, "深圳指数", "39####", 100, SECKIND_INDEX, 2, 0, 0);
    tmpl.AddKindBlock(1, "深圳A股", "00####", 100, SECKIND_ASHARE, 2, 10, 10);
    tmpl.AddKindBlock(2, "深圳B股", "20####", 100, SECKIND_BSHARE, 2, 10, 10);
    tmpl.AddKindBlock(3, "深圳基金", "15####;16####;18####", 100, SECKIND_FUND, 3, 10, 10);
    tmpl.AddKindBlock(4, "中小企业", "002###", 100, SECKIND_ASHARE, 2, 10, 10);
    tmpl.AddKindBlock(5, "创业板", "30####", 100, SECKIND_ASHARE, 2, 10, 10);
    tmpl.AddKindBlock(6, "深圳债券", "20####;1#####", 1000, SECKIND_BOND, 2, 0, 0);
    tmpl.AddKindBlock(7, "深圳权证", "03####", 100, SECKIND_WARRANT, 3, 0, 0);
    // The last mask, ######, fits every six-digit code, so this block also covers codes that fit
    // no other mask.
    tmpl.AddKindBlock(8, "深圳其它", "13####;######", 100, SECKIND_OTHER, 2, 0, 0);
    out.push_back(std::make_unique<CMarketObj>());
    out.back()->CopyFrom(tmpl);

    for (auto& m : BuildIndexMarketDefinitions(firstOrder + 2, auctionTime))
        out.push_back(std::move(m));
    return out;
}

std::vector<std::unique_ptr<CMarketObj>> BuildIndexMarketDefinitions(uint32_t firstOrder, uint32_t auctionTime)
{
    std::vector<std::unique_ptr<CMarketObj>> out;
    struct SIndexMarket {
        const char* code;
        const char* name;
        const char* mask;
    };
    // The kind blocks carry the names of the quote lists' index blocks, so
    // that every index security made in the market is listed there.
    const SIndexMarket markets[] = {
        {kBlockIndexMarket, "板块指数", "BI####"},
        {kSelfIndexMarket, "自定义指数", "AA##"},
    };
    uint32_t order = firstOrder;
    for (const SIndexMarket& def : markets) {
        // A fresh template for each market, so no index code, blocked code or kind block of
        // another one slips in.
        CMarketObj tmpl;
        FillTemplate(tmpl, auctionTime);
        tmpl.m_strCode = def.code;
        tmpl.m_strName = def.name;
        tmpl.m_strShortName = def.name;
        tmpl.m_dwOrder = order++;
        tmpl.DeleteAll();
        tmpl.AddKindBlock(0, def.name, def.mask, 100, SECKIND_INDEX, 2, 0, 0);
        out.push_back(std::make_unique<CMarketObj>());
        out.back()->CopyFrom(tmpl);
    }
    return out;
}
