#pragma once
// What the lightning alert dialog proposes and creates: the thresholds it
// starts with for a price picked on the chart, and the kind-8 conditions
// (one per ticked kind) with the direction that makes each fire when the
// quote moves from where it is now to the threshold.

#include "alerts/AlertCondition.h"

#include <memory>
#include <string>
#include <vector>

// The quote of the security the dialog was opened for.
struct SLightningQuote {
    std::string code;
    int decimals = 2;         // price decimals of the security's kind
    float previousClose = 0;  // field 12
    float lastPrice = 0;      // field 16
    float rise = 0;           // field 42, percent
    float turnoverRate = 0;   // field 54, percent
};

struct SLightningThresholds {
    float price = 0;
    float rise = 0;     // percent
    float turnover = 0; // percent
};

// The value rounded half away from zero to the decimals; a count outside
// 0 to 4 rounds to 2.
float RoundPriceHalfAway(float value, int decimals);
// The price as the security shows it ("%.Nf" with the decimals above).
std::string FormatLightningPrice(float value, int decimals);

// The thresholds the dialog starts with for the price under the cursor.
// Without a previous close there is no rise to measure: 0.
SLightningThresholds LightningDefaults(float callerPrice, const SLightningQuote& quote);

struct SLightningChoice {
    bool price = false, rise = false, turnover = false;
    bool ticker = false, popup = false, sound = false;
    SLightningThresholds thresholds;
};

// The conditions for the ticked kinds, in the order price, rise, turnover;
// each watches only the security. Empty without a security.
std::vector<std::unique_ptr<CAlertCondition>> MakeLightningAlerts(CSecurities* security, const SLightningQuote& quote,
                                                                  const SLightningChoice& choice);
