/*
 * Lays out what the trading interface's requests carry out and its callbacks bring back. Members
 * all have initialisers, so a fresh record holds empty texts, zeros and, in the one-character
 * codes, a real code rather than a blank. Identifiers keep the same width from record to record,
 * so a text that fits one fits its counterpart.
 */
#pragma once
// The records of the broker interface: plain structures of fixed-width GBK
// text fields (TradeFields.h) and numbers, copied by value. Field widths
// count the terminating zero: the broker id holds 10 bytes, the user id 15,
// the password 40.

#include <cstdint>

struct TradeRspInfoField {
    int32_t ErrorID = 0;
    // Room for 80 bytes, or 40 Chinese characters at two GBK bytes each; SetTradeText leaves the
    // field empty when a message is longer.
    char ErrorMsg[81] = {};
};

struct TradeReqUserLoginField {
    char TradingDay[9] = {};
    char BrokerID[11] = {};
    char UserID[16] = {};
    char Password[41] = {};
};

struct TradeRspUserLoginField {
    char TradingDay[9] = {};
    char LoginTime[9] = {};
    char BrokerID[11] = {};
    char UserID[16] = {};
    char SystemName[41] = {};
    int32_t FrontID = 0;
    int32_t SessionID = 0;
    // As wide as OrderRef in TradeOrderField. Both are text, so comparing them as numbers needs a
    // conversion first.
    char MaxOrderRef[13] = {};
};

struct TradeUserLogoutField {
    char BrokerID[11] = {};
    char UserID[16] = {};
};

struct TradeSettlementInfoConfirmField {
    char BrokerID[11] = {};
    char InvestorID[16] = {};
    char ConfirmDate[9] = {};
    char ConfirmTime[9] = {};
};

struct TradeQryInvestorPositionField {
    char BrokerID[11] = {};
    char InvestorID[16] = {};
    char InstrumentID[31] = {};
};

// PosiDirection: '2' long, '3' short.
struct TradeInvestorPositionField {
    char InstrumentID[31] = {};
    char BrokerID[11] = {};
    char InvestorID[16] = {};
    // A bare character with no terminator, so the text helpers, which take arrays, do not apply.
    // Left unset it reads as long.
    char PosiDirection = '2';
    int32_t YdPosition = 0;
    int32_t Position = 0;
    double OpenCost = 0;
    double PositionCost = 0;
    double UseMargin = 0;
    double PositionProfit = 0;
    double SettlementPrice = 0;
    double PreSettlementPrice = 0;
};

struct TradeQryTradingAccountField {
    char BrokerID[11] = {};
    char InvestorID[16] = {};
};

struct TradeTradingAccountField {
    char BrokerID[11] = {};
    char AccountID[16] = {};
    double PreBalance = 0;
    double Deposit = 0;
    double Withdraw = 0;
    double CurrMargin = 0;
    double Commission = 0;
    double CloseProfit = 0;
    double PositionProfit = 0;
    double Balance = 0;
    double Available = 0;
    char TradingDay[9] = {};
};

struct TradeQryInstrumentField {
    char InstrumentID[31] = {};
    char ExchangeID[9] = {};
};

struct TradeInstrumentField {
    char InstrumentID[31] = {};
    char ExchangeID[9] = {};
    // 20 bytes: ten Chinese characters fit, an eleventh makes SetTradeText refuse the whole name.
    char InstrumentName[21] = {};
    char ProductID[31] = {};
    int32_t VolumeMultiple = 0;
    double PriceTick = 0;
};

struct TradeInstrumentMarginRateField {
    char InstrumentID[31] = {};
    char BrokerID[11] = {};
    char InvestorID[16] = {};
    double LongMarginRatioByMoney = 0;
    double ShortMarginRatioByMoney = 0;
};

struct TradeQryNoticeField {
    char BrokerID[11] = {};
};

struct TradeNoticeField {
    char BrokerID[11] = {};
    char Content[501] = {};
    // One byte and the terminator: a single Chinese character, two bytes in GBK, does not fit.
    char SequenceLabel[2] = {};
};

struct TradeQryOrderField {
    char BrokerID[11] = {};
    char InvestorID[16] = {};
    char InstrumentID[31] = {};
};

// Direction: '0' buy, '1' sell. OrderStatus: '0' all traded, '3' queued, '5' cancelled.
struct TradeOrderField {
    char BrokerID[11] = {};
    char InvestorID[16] = {};
    char InstrumentID[31] = {};
    char OrderRef[13] = {};
    char Direction = '0';
    // A text of up to four bytes, unlike the single-character OffsetFlag of a trade, so the two
    // cannot be compared directly.
    char CombOffsetFlag[5] = {};
    double LimitPrice = 0;
    int32_t VolumeTotalOriginal = 0;
    int32_t VolumeTraded = 0;
    // An order whose status was never filled in reads as queued, not as unknown.
    char OrderStatus = '3';
    char InsertTime[9] = {};
    char OrderSysID[21] = {};
    char StatusMsg[81] = {};
};

struct TradeQryTradeField {
    char BrokerID[11] = {};
    char InvestorID[16] = {};
    char InstrumentID[31] = {};
};

// OffsetFlag: '0' open, '1' close.
struct TradeTradeField {
    char BrokerID[11] = {};
    char InvestorID[16] = {};
    char InstrumentID[31] = {};
    char TradeID[21] = {};
    char Direction = '0';
    char OffsetFlag = '0';
    double Price = 0;
    int32_t Volume = 0;
    char TradeDate[9] = {};
    char TradeTime[9] = {};
    // Same width as in TradeOrderField, so the value can be matched against an order's as text.
    char OrderSysID[21] = {};
};
