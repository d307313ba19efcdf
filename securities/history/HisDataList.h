#pragma once
// Bar lists of a security for charts, formulas and screening: lists that
// point into the security's base caches or scratch bars (LoadHisData), and
// lists that own their bars (FillHisDataList).

#include "marketdata/BarList.h"
#include "securities/HisDataAccess.h"

#include <cstdint>
#include <functional>

class CSecurities;

// Asks the data driver for the security's data of a cycle; the answer
// arrives later through the data acquisition. Registered at start-up.
using HisDataDriverRequest = std::function<void(CSecurities& security, uint16_t cycle)>;
void SetHisDataDriverRequest(HisDataDriverRequest request);

// Fills the list with pointers to the security's bars of the request's
// cycle: into the base cache for 1-minute, 5-minute and day bars adjusted
// forward (or not at all), with today's bars appended from the scratch
// bars; into the scratch bars for every other cycle and adjustment. The
// list is valid until the next load of the same security.
bool LoadHisData(CSecurities& security, SHisDataList& list, const SHisDataRequest& request, bool askDriver);

// Builds the cycle's bars into the list's own bars.
bool FillHisDataList(CSecurities& security, uint16_t cycle, SHisDataList& list, const SHisDataRequest* options);
