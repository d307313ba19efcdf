#pragma once
// One trade action of a back-test and one run of a parameter optimisation.

#include <cstdint>

class CSecurities;

inline constexpr int kTradeParamCount = 16;

struct STradeRecord {
    uint32_t securityNumber = 0;     // 0-based number of the security in the test's list
    CSecurities* security = nullptr; // not owned
    uint32_t kind = 0;               // TradeKind
    uint32_t time = 0;               // of the action's bar; one past the previous action's when earlier
    float price = 0;
    float shares = 0;                // positive when opening, negative when closing
    float profit = 0;                // 0 when opening; after the sell fee when closing
};

// The word of a run every security of which was tested and summarised; a
// run that an end of the optimisation left unfinished keeps 0.
inline constexpr uint32_t kTradeOptRunFinished = 1;

struct STradeOptResult {
    uint32_t word = 0; // kTradeOptRunFinished once the run is summarised
    float params[kTradeParamCount] = {};
    float netProfitRate = 0; // statistic 1
    float annualReturn = 0;  // statistic 28
    float winRate = 0;       // statistic 5
    float successRate = 0;   // statistic 44
    float tradeCount = 0;    // statistic 4
};
static_assert(sizeof(STradeOptResult) == 88, "an optimisation run is 22 words");
