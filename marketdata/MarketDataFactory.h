#pragma once
// The stores of the market-data layer for the markets: history files for
// kinds 1, 2, 3 and 10, the realtime file for kind 4, and the master list's
// estdata.dat. Registered with the
// master list at start-up (CSecuritiesList::SetDataManagerFactory).

#include "securities/DataManagerBase.h"

class CMarketDataFactory : public IDataManagerFactory {
public:
    std::unique_ptr<CBaseDataManager> CreateDataManager(uint16_t dataKind, CSecMarket& market) override;
    std::unique_ptr<IEstDataStore> OpenEstDataStore(const std::string& path) override;
};
