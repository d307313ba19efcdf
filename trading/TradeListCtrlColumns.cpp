/*
 * Supplies the columns of the trading lists from two sources: the user's list.xml, held as a
 * parsed document, and caption tables built into the program. A view's columns come from the
 * document when it names the list with at least one column, and otherwise from the defaults its
 * caller passes in. Caption texts become string table ids through a map made on first use. The
 * document has a single cursor that reading moves, so each reader rewinds it first and calls on
 * one object must not overlap.
 */
#include "trading/TradeListCtrlColumns.h"

#include "foundation/util/XmlFileUtil.h"
#include "resources/StringTable.h"

#include <charconv>
#include <map>

namespace {

uint32_t ReadNumber(const std::string& text)
{
    // A decimal integer; anything else, or a missing attribute, reads as 0.
    uint32_t value = 0;
    const char* end = text.data() + text.size();
    // An unsigned target takes no sign and no overflow: "-5" and "4294967296" both end here as 0.
    if (std::from_chars(text.data(), end, value).ec != std::errc())
        return 0;
    return value;
}

} // namespace

bool CTradeListCtrlColumns::Load()
{
    // The outcome of this call is not looked at; whether the root can be found afterwards decides
    // the result.
    CreateXmlFileIfMissing(Path(), m_doc, kDisplayName, kRoot);
    m_doc.ResetPos();
    return m_doc.FindElem(kRoot);
}

bool CTradeListCtrlColumns::Save() { return m_doc.Save(Path()); }

std::vector<STradeListColumn> CTradeListCtrlColumns::ColumnsOf(const std::string& listName) const
{
    std::vector<STradeListColumn> columns;
    // The cursor is wherever the last reader left it, so the search for the root starts from the
    // top.
    m_doc.ResetPos();
    if (!m_doc.FindElem(kRoot))
        return columns;
    m_doc.IntoElem();
    while (m_doc.FindElem("listcol")) {
        // Skipped before IntoElem, so the cursor stays among the listcol elements and the next
        // search goes on from here.
        if (m_doc.GetAttrib("name") != listName)
            continue;
        m_doc.IntoElem();
        while (m_doc.FindElem("col"))
            columns.push_back({ReadNumber(m_doc.GetAttrib("colIndex")), ReadNumber(m_doc.GetAttrib("width")),
                               ReadNumber(m_doc.GetAttrib("show"))});
        // Back up to the listcol level, so a later listcol of the same name is found too and its
        // columns are added behind these.
        m_doc.OutOfElem();
    }
    m_doc.ResetPos();
    return columns;
}

// The tables are function statics, built at the first call and kept to the end of the run, so
// callers may hold the reference. A caption flagged false is still part of the table; only its
// shown flag differs.
const std::vector<std::pair<const char*, bool>>& TradeDefaultCaptions(ETradeList list)
{
    using T = std::vector<std::pair<const char*, bool>>;
    static const T kAllOrders = {
        {"投资者", true}, {"报单编号", true}, {"合约", true}, {"买卖", true}, {"开平", true}, {"挂单状态", true},
        {"报单价格", true}, {"报单手数", true}, {"未成交手数", true}, {"成交手数", true}, {"详细状态", true},
        {"报单时间", true}, {"最后成交时间", true}, {"成交均价", true}, {"冻结保证金", true}, {"冻结手续费", true},
        {"浮动盈亏", true}, {"投保", true}, {"交易所", true}, {"序列号", false}, {"报单价格条件", false},
        {"有效期类型", false}, {"报单类型", false}, {"是否强平", false}, {"强平原因", false}, {"指令结果", false},
        {"客户端信息", false}, {"撤单锁定", false}};
    // Holds the captions of kAllOrders except "浮动盈亏", in another order and with 11 shown instead
    // of 19. A caption added to one table does not reach the other.
    static const T kUnfilled = {
        {"投资者", true}, {"报单编号", true}, {"合约", true}, {"买卖", true}, {"开平", true}, {"报单手数", true},
        {"未成交手数", true}, {"报单价格", true}, {"报单时间", true}, {"冻结保证金", true}, {"冻结手续费", true},
        {"投保", false}, {"交易所", false}, {"序列号", false}, {"成交手数", false}, {"报单价格条件", false},
        {"有效期类型", false}, {"报单类型", false}, {"最后成交时间", false}, {"成交均价", false}, {"是否强平", false},
        {"强平原因", false}, {"指令结果", false}, {"挂单状态", false}, {"详细状态", false}, {"客户端信息", false},
        {"撤单锁定", false}};
    static const T kTrades = {{"投资者", true}, {"成交编号", true}, {"合约", true}, {"买卖", true}, {"开平", true},
                              {"成交价格", true}, {"成交手数", true}, {"成交时间", true}, {"报单编号", true},
                              {"成交类型", true}, {"投保", true}, {"交易所", true}, {"手续费", true}};
    // Unlike kTrades it has no trade number, order number, time or trade type, and gives an
    // average price in place of the single one.
    static const T kTradesSummed = {{"投资者", true}, {"合约", true}, {"交易所", true}, {"买卖", true}, {"开平", true},
                                    {"成交均价", true}, {"成交手数", true}, {"手续费", true}, {"投保", true}};
    // The position table names "可平量" once: what a second such column would show is not known.
    static const T kPositions = {
        {"投资者", true}, {"买卖", true}, {"总持仓", true}, {"昨仓", true}, {"今仓", true}, {"可平量", true},
        {"持仓均价", true}, {"持仓盈亏", true}, {"投保", true}, {"交易所", true}, {"总多仓", false},
        {"总空仓", false}, {"今多仓", false}, {"今空仓", false}, {"总可平今量", false}, {"总可平仓量", false},
        {"平今挂单量", false}, {"平仓挂单量", false}, {"组合冻结量", false}, {"可平今量", false}, {"可平仓量", false},
        {"开仓均价", false}, {"多头开仓价", false}, {"空头开仓价", false}, {"浮动盈亏", false}, {"总盈亏", false},
        {"今开仓量", false}, {"今平仓量", false}, {"现价", false}, {"最新差价", false}};
    static const T kPositionDetails = {{"投资者", true}, {"合约", true}, {"买卖", true},
                                       {"手数", true},   {"开仓均价", true}, {"投保", true}};
    static const T kCapital = {
        {"投资者", true}, {"静态权益", true}, {"平仓盈亏", true}, {"持仓盈亏", true}, {"动态权益", true},
        {"占用保证金", true}, {"下单冻结", true}, {"可用资金", true}, {"风险度", true}, {"冻结保证金", false},
        {"冻结手续费", false}, {"手续费", false}, {"上次结算准备金", false}, {"上次信用额度 ", false},
        {"上次质押金额", false}, {"质押金额", false}, {"今日人金", false}, {"今日出金", false}, {"信用金额", false},
        {"保底资金", false}, {"可取资金", false}};
    static const T kInstruments = {
        {"品种代码", true}, {"合约", true}, {"合约名", true}, {"交易所", true}, {"合约乘数", true},
        {"最小价格变动单位", true}, {"品种类型", true}, {"最后日期", true}, {"多头保证金率", true},
        {"空头保证金率", true}, {"开仓手续费", true}, {"平仓手续费", true}, {"平今手续费", true},
        {"开仓手续费率", true}, {"平仓手续费率", true}, {"平今手续费率", true}, {"市价单最大下单量", false},
        {"限价单最大下单量", false}, {"多头保证金费", false}, {"空头保证金费", false}};
    static const T kParked = {{"投资者", true}, {"合约", true}, {"报单手数", true}, {"触发条件", true},
                              {"买卖", true},   {"开平", true}, {"报单价格", true}, {"投保", true},
                              {"交易所", true}, {"预埋时间", true}, {"类型", true}, {"状态", true}};
    // There is no default case, so a compiler can warn when a new ETradeList value gets no table.
    // The return behind the switch serves only values outside the enumeration.
    switch (list) {
    case ETradeList::AllOrders: return kAllOrders;
    case ETradeList::Unfilled: return kUnfilled;
    case ETradeList::Trades: return kTrades;
    case ETradeList::TradesSummed: return kTradesSummed;
    case ETradeList::Positions: return kPositions;
    case ETradeList::PositionDetails: return kPositionDetails;
    case ETradeList::Capital: return kCapital;
    case ETradeList::Instruments: return kInstruments;
    case ETradeList::Parked: return kParked;
    }
    return kParked;
}

uint32_t TradeCaptionId(const std::string& caption)
{
    // Built once, at the first call, so the string table must be ready by then; a text missing at
    // that moment stays unknown for the run.
    static const std::map<std::string, uint32_t> kIds = [] {
        std::map<std::string, uint32_t> ids;
        // Ids without a text are passed over. emplace keeps the first entry, so of two ids with
        // the same text the lower one wins.
        for (uint32_t id = 63890; id <= 64010; ++id)
            if (const char* text = FindResString(id))
                ids.emplace(text, id);
        // Added last, so it counts only when no id of the range has the same text.
        ids.emplace(LoadResString(62484), 62484u);
        return ids;
    }();
    // The whole text must match, blanks included. The ids start far above 0, so 0 can stand for
    // "none".
    const auto it = kIds.find(caption);
    return it == kIds.end() ? 0 : it->second;
}

// The file's list replaces the defaults as a whole and is never merged with them: two columns in
// the file give two columns, however many the defaults have. A listcol without any col counts as
// absent and yields the defaults.
std::vector<STradeListColumn> LoadTradeColumns(const std::string& listName, const CTradeListCtrlColumns* file,
                                               const std::vector<STradeListColumn>& defaults)
{
    if (listName.empty())
        return {};
    std::vector<STradeListColumn> columns;
    if (file)
        columns = file->ColumnsOf(listName);
    if (columns.empty())
        columns = defaults;
    return columns;
}
