#pragma once
// Every setting of a back-test, as the wizard edits them: the method, the
// period, the buy and money rules, fees, stops, price kinds, the market
// model and the optimisation ranges. The test model is made of these; a
// run's threads work on a copy, so the owner may change the model again as
// soon as the run has reported its end.

#include "screening/Condition.h"
#include "tradesystest/TradeRecords.h"

#include <cstdint>

enum TradeStopIndex : int {
    TRADE_STOP_TARGET_PERIOD = 0,
    TRADE_STOP_TARGET_PROFIT = 1,
    TRADE_STOP_MAX_LOSS = 2,
    TRADE_STOP_DRAWDOWN = 3,
    TRADE_STOP_SIDEWAYS = 4,
};
inline constexpr int kTradeStopCount = 5;

// Price kinds by action: long entry, long exit, short entry, short exit.
enum TradePriceAction : int { TRADE_PRICE_LONG_ENTRY = 0, TRADE_PRICE_LONG_EXIT, TRADE_PRICE_SHORT_ENTRY, TRADE_PRICE_SHORT_EXIT };

struct STradeParamRange {
    float value = 0;   // the fixed value when not optimised
    float minimum = 0;
    float maximum = 0;
    float step = 0;
};

// 1990-12-19 00:09:30 China time.
inline constexpr uint32_t kTradeTestDefaultStart = 661536570u;

struct STradeTestSettings {
    STradeTestSettings();

    CCondition m_buyCondition;   // its kind word, period, test and parameters
    CCondition m_sortCondition;  // the whole-market model's order
    uint32_t m_dwStartDate = kTradeTestDefaultStart;
    uint32_t m_dwEndDate = 0;    // the moment the settings were made
    int32_t m_nStopFlags[kTradeStopCount] = {};
    int32_t m_nTargetPeriod = 20;
    float m_fTargetProfit = 0.1f;
    float m_fMaxLoss = 0.081f;
    float m_fDrawdown = 0.081f;
    int32_t m_nDrawdownBars = 4;
    float m_fSidewaysRise = 0.051f;
    int32_t m_nSidewaysBars = 20;
    float m_fCloseProportion[kTradeStopCount] = {1, 1, 1, 1, 1};
    int32_t m_nStopConditionPrice = 1; // 0 the close, 1 the intraday touch
    int32_t m_nStopClosingPrice = 0;   // 0 the close, 1 the stop price, 2 the next bar's open
    uint16_t m_wEndCloseMode = 0;      // kept, not applied: the last bar always closes at full profit
    uint16_t m_wMoneyMode = 0;         // 0 all, 1 percent, 2 fixed money, 3 fixed shares
    uint16_t m_wConsecutiveMode = 0;   // 0 none, 1 same money, 2 less, 3 more
    uint16_t m_wSortDirection = 0;
    uint16_t m_wMarketModel = 0;       // 0 single security, 1 whole market (kept, no trades)
    uint16_t m_wDeviationMode = 1;     // kept, not applied
    uint16_t m_wMultiSignalBuy = 1;
    int32_t m_nOverLimitOrder = 0;
    float m_fShareLimit = 1.0f;
    float m_fAmountPerBuy = 30;
    float m_fConsecutiveChange = 50;
    int32_t m_bIgnoreRepeats = 0;
    int32_t m_bOneDirection = 1;
    int32_t m_bLong = 1;
    int32_t m_bOddLots = 0;
    int32_t m_bFuturesMode = 0;        // kept, not applied
    float m_fValuePerPoint = 100.0f;
    float m_fMoneyPerContract = 10000.0f;
    float m_fMarginPercent = 100.0f;
    int32_t m_nIgnoreWindow = 10;
    int32_t m_nFeeMode = 0;            // 0 by amount; 1 by volume is kept, not applied
    float m_fBuyFee = 0.3f;            // percent
    float m_fSellFee = 0.3f;
    float m_fFeePerLot = 5.0f;
    float m_fDeviationFixed = 0;
    float m_fDeviationPercent = 0;
    int32_t m_nInitialCapital = 1000000;
    int32_t m_nPriceKinds[4] = {4, 4, 4, 4};
    int32_t m_nSuccessBars = 0;        // 20 when a run starts
    float m_fSuccessProfit = 0;        // 10 when a run starts
    int32_t m_nHoldingLimit = 30;
    int32_t m_nBuyLimit = 10;
    int32_t m_bOptimise = 0;
    int32_t m_bOptimiseFlags[kTradeParamCount] = {};
    float m_fParamValues[kTradeParamCount] = {};
    STradeParamRange m_paramRanges[kTradeParamCount];
    int32_t m_nRunCount = 0;
    int32_t m_nOptimisedParams[kTradeParamCount];
    int32_t m_bMeasureFlags[5] = {1, 0, 0, 0, 0};
};
