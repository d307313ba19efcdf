/*
 * Gathers broker query answers into lists and turns their records into cell text. OnTradeEvent
 * files records through Take and reports a change once an answer ends. The same ending drives a
 * refresh: Ask sends one query, its answer moves the step on, and a delayed callback calls Ask
 * again. The step, session serial and generation tie answers and callbacks to the refresh they
 * belong to. The cell functions use none of that state and work from a caption id and one record.
 */
#include "trading/TradeBook.h"

#include "platform/broker/TradeFields.h"
#include "platform/text/Format.h"
#include "trading/TradeListCtrlColumns.h"
#include "trading/TradeQuoteProcess.h"

#include <map>

namespace {

// A non-zero status marks the end of an answer. With statuses 0, 0, 1 the first two records only
// gather and give kNone; the third is added, then all three replace the shown list and change is
// returned. An ending without a record still swaps, so an empty answer empties the shown list.
template <typename T>
uint32_t Take(const STradeEvent& event, std::vector<T>& coming, std::vector<T>& shown, uint32_t change)
{
    if (const T* record = event.Data<T>())
        coming.push_back(*record);
    if (!event.status)
        return CTradeBook::kNone;
    shown.swap(coming);
    // After the swap this holds the old list, which would otherwise lead the next answer.
    coming.clear();
    return change;
}

// The caption texts' ids, looked up once.
uint32_t Id(const char* caption) { return TradeCaptionId(caption); }

std::string Money(double value) { return Format("%.2f", value); }

const char* DirectionText(char direction) { return direction == '1' ? "卖" : "买"; }
// '0' opens and '3' closes today's position; any other flag reads as a plain close.
const char* OffsetText(char offset) { return offset == '0' ? "开仓" : offset == '3' ? "平今" : "平仓"; }

const char* OrderStatusText(char status)
{
    switch (status) {
    case '0': return "全部成交";
    case '1': return "部分成交";
    case '3': return "未成交";
    case '5': return "已撤单";
    default: return "未知";
    }
}

} // namespace

uint32_t CTradeBook::OnTradeEvent(const STradeEvent& event)
{
    uint32_t change = kNone;
    switch (event.id) {
    case TRADE_EV_ORDER: change = Take(event, m_ordersComing, m_orders, kOrders); break;
    case TRADE_EV_TRADE: change = Take(event, m_tradesComing, m_trades, kTrades); break;
    case TRADE_EV_POSITION: change = Take(event, m_positionsComing, m_positions, kPositions); break;
    case TRADE_EV_ACCOUNT: change = Take(event, m_accountsComing, m_accounts, kCapital); break;
    // Instrument records are not kept here; only the end of their answer is reported.
    case TRADE_EV_INSTRUMENT: return event.status ? kInstruments : kNone;
    default: return kNone;
    }
    // An answer from another session still changes the lists but must not move this refresh on.
    if (!change || m_nStep == kIdle || event.session != m_nSession)
        return change;
    // The answer the refresh waited for: the next question after a pause.
    const Step next = m_nStep == kOrders1 && event.id == TRADE_EV_ORDER       ? kTrades1
                      : m_nStep == kTrades1 && event.id == TRADE_EV_TRADE     ? kPositions1
                      : m_nStep == kPositions1 && event.id == TRADE_EV_POSITION ? kAccount1
                      : m_nStep == kAccount1 && event.id == TRADE_EV_ACCOUNT  ? kIdle
                                                                               : m_nStep;
    // A finished answer of another kind, such as trades while orders are awaited, leaves the step
    // alone.
    if (next == m_nStep)
        return change;
    // Set before the pause, so IsRefreshing stays true while it runs; after the account answer the
    // step is kIdle and the refresh ends.
    m_nStep = next;
    if (next != kIdle && m_pProcess) {
        // The copy is compared when the pause ends: if 4 was captured and Refresh or Clear has
        // since made it 5, the callback asks nothing.
        const uint64_t generation = m_nGeneration;
        m_pProcess->RunLater(CTradeQuoteProcess::kStepPauseMs, [this, generation, next] {
            if (generation == m_nGeneration)
                Ask(next);
        });
    }
    return change;
}

void CTradeBook::Refresh(CTradeQuoteProcess& process)
{
    m_pProcess = &process;
    ++m_nGeneration;
    m_nStep = kOrders1;
    Ask(kOrders1);
}

// Sends the step's query to the first connection that is logged in and has a session, chosen anew
// at each step.
void CTradeBook::Ask(Step step)
{
    CQVTradeApiProcess* session = nullptr;
    for (int i = 0; m_pProcess && i < m_pProcess->GetConnectionCount() && !session; ++i) {
        CTradeConnectObj* c = m_pProcess->GetConnection(i);
        if (c && c->m_nState == CTradeConnectObj::kLoggedIn && c->m_pTradeSession)
            session = c->m_pTradeSession.get();
    }
    // With nobody to ask, no answer would come to end the refresh, so it goes idle here.
    if (!session) {
        m_nStep = kIdle;
        return;
    }
    m_nSession = session->Serial();
    m_nStep = step;
    switch (step) {
    case kOrders1: session->QueryOrders(); break;
    case kTrades1: session->QueryTrades(); break;
    case kPositions1: session->QueryPositions(); break;
    case kAccount1: session->QueryTradingAccount(); break;
    case kIdle: break;
    }
}

// Leaves out only '0' and '5', so partly traded orders and those with an unknown status code count
// as unfilled.
std::vector<TradeOrderField> CTradeBook::UnfilledOrders() const
{
    std::vector<TradeOrderField> unfilled;
    for (const TradeOrderField& o : m_orders)
        if (o.OrderStatus != '0' && o.OrderStatus != '5')
            unfilled.push_back(o);
    return unfilled;
}

void CTradeBook::Clear()
{
    // A pause still running would otherwise send its query after the lists were emptied.
    ++m_nGeneration;
    m_nStep = kIdle;
    m_orders.clear();
    m_trades.clear();
    m_positions.clear();
    m_accounts.clear();
    m_ordersComing.clear();
    m_tradesComing.clear();
    m_positionsComing.clear();
    m_accountsComing.clear();
}

std::string TradeOrderCell(uint32_t id, const TradeOrderField& o)
{
    // The ids come from a run-time lookup, made on the first call, so they are compared one by one
    // and cannot be case labels.
    static const uint32_t investor = Id("投资者"), sysId = Id("报单编号"), instrument = Id("合约"),
                          direction = Id("买卖"), offset = Id("开平"), state = Id("挂单状态"), price = Id("报单价格"),
                          volume = Id("报单手数"), left = Id("未成交手数"), traded = Id("成交手数"),
                          detail = Id("详细状态"), time = Id("报单时间"), ref = Id("序列号");
    if (id == investor) return GetTradeText(o.InvestorID);
    if (id == sysId) return GetTradeText(o.OrderSysID);
    if (id == instrument) return GetTradeText(o.InstrumentID);
    if (id == direction) return DirectionText(o.Direction);
    if (id == offset) return OffsetText(o.CombOffsetFlag[0]);
    if (id == state) return OrderStatusText(o.OrderStatus);
    if (id == price) return Money(o.LimitPrice);
    if (id == volume) return Format("%d", o.VolumeTotalOriginal);
    // An order for 10 with 4 traded shows 6.
    if (id == left) return Format("%d", o.VolumeTotalOriginal - o.VolumeTraded);
    if (id == traded) return Format("%d", o.VolumeTraded);
    if (id == detail) return GetTradeText(o.StatusMsg);
    if (id == time) return GetTradeText(o.InsertTime);
    if (id == ref) return GetTradeText(o.OrderRef);
    return {};
}

std::string TradeTradeCell(uint32_t id, const TradeTradeField& t)
{
    static const uint32_t investor = Id("投资者"), tradeId = Id("成交编号"), instrument = Id("合约"),
                          direction = Id("买卖"), offset = Id("开平"), price = Id("成交价格"), volume = Id("成交手数"),
                          time = Id("成交时间"), sysId = Id("报单编号");
    if (id == investor) return GetTradeText(t.InvestorID);
    if (id == tradeId) return GetTradeText(t.TradeID);
    if (id == instrument) return GetTradeText(t.InstrumentID);
    if (id == direction) return DirectionText(t.Direction);
    if (id == offset) return OffsetText(t.OffsetFlag);
    if (id == price) return Money(t.Price);
    if (id == volume) return Format("%d", t.Volume);
    if (id == time) return GetTradeText(t.TradeTime);
    if (id == sysId) return GetTradeText(t.OrderSysID);
    return {};
}

std::string TradePositionCell(uint32_t id, const TradeInvestorPositionField& p, int multiple)
{
    static const uint32_t investor = Id("投资者"), direction = Id("买卖"), total = Id("总持仓"), yesterday = Id("昨仓"),
                          today = Id("今仓"), closable = Id("可平量"), average = Id("持仓均价"),
                          profit = Id("持仓盈亏"), instrument = Id("合约"), margin = Id("占用保证金");
    if (id == investor) return GetTradeText(p.InvestorID);
    if (id == instrument) return GetTradeText(p.InstrumentID);
    // '2' long, '3' short.
    if (id == direction) return p.PosiDirection == '3' ? "卖" : "买";
    if (id == total || id == closable) return Format("%d", p.Position);
    if (id == yesterday) return Format("%d", p.YdPosition);
    if (id == today) return Format("%d", p.Position - p.YdPosition);
    // A cost of 70000 for 2 lots with multiple 10 gives 70000 / 20 = 3500.00. A zero position or a
    // multiple below 1 leaves the cell empty instead of dividing by it.
    if (id == average)
        return p.Position && multiple > 0 ? Money(p.PositionCost / (double(p.Position) * multiple)) : std::string();
    if (id == profit) return Money(p.PositionProfit);
    if (id == margin) return Money(p.UseMargin);
    return {};
}

std::string TradeCapitalCell(uint32_t id, const TradeTradingAccountField& a)
{
    static const uint32_t investor = Id("投资者"), preBalance = Id("静态权益"), closeProfit = Id("平仓盈亏"),
                          positionProfit = Id("持仓盈亏"), balance = Id("动态权益"), margin = Id("占用保证金"),
                          available = Id("可用资金"), risk = Id("风险度"), commission = Id("手续费"),
                          deposit = Id("今日人金"), withdraw = Id("今日出金");
    if (id == investor) return GetTradeText(a.AccountID);
    if (id == preBalance) return Money(a.PreBalance);
    if (id == closeProfit) return Money(a.CloseProfit);
    if (id == positionProfit) return Money(a.PositionProfit);
    if (id == balance) return Money(a.Balance);
    if (id == margin) return Money(a.CurrMargin);
    if (id == available) return Money(a.Available);
    // Margin 25000 on a balance of 100000 shows 25.00%; a zero balance has no ratio, so the cell
    // stays empty.
    if (id == risk) return a.Balance != 0 ? Format("%.2f%%", a.CurrMargin / a.Balance * 100) : std::string();
    if (id == commission) return Money(a.Commission);
    if (id == deposit) return Money(a.Deposit);
    if (id == withdraw) return Money(a.Withdraw);
    return {};
}

std::string TradeInstrumentCell(uint32_t id, const TradeInstrumentField& i)
{
    // These ids are fixed numbers, so a switch can serve.
    switch (id) {
    case 63891: return GetTradeText(i.InstrumentID);
    case 63907: return GetTradeText(i.ExchangeID);
    // The record has no exchange's own code: the product code stands in.
    case 63923: return GetTradeText(i.ProductID);
    case 63924: return GetTradeText(i.InstrumentName);
    case 63925: return Format("%d", i.VolumeMultiple);
    case 63926: return Format("%.2f", i.PriceTick);
    default: return {};
    }
}
