#pragma once
// Bar lists of a security for charts, formulas and screening. Every list
// owns its bars, so it stays valid whatever other loads do meanwhile; both
// loads may run on workers holding the market's lock shared.

#include "marketdata/BarList.h"
#include "securities/HisDataAccess.h"

#include <cstdint>
#include <functional>

class CSecurities;

// Asks the data driver for the security's data of a cycle; the answer
// arrives later through the data acquisition. Registered at start-up.
using HisDataDriverRequest = std::function<void(CSecurities& security, uint16_t cycle)>;
void SetHisDataDriverRequest(HisDataDriverRequest request);

// Fills the list with the security's bars of the request's cycle: copies of
// the base cache for 1-minute, 5-minute and day bars adjusted forward (or
// not at all), with today's bars after the last cached bar; built bars for
// every other cycle and adjustment. The list's adjustment word is the
// request's flags.
bool LoadHisData(CSecurities& security, SHisDataList& list, const SHisDataRequest& request, bool askDriver);

// Builds the cycle's bars into the list's own bars.
bool FillHisDataList(CSecurities& security, uint16_t cycle, SHisDataList& list, const SHisDataRequest* options);
