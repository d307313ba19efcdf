/*
 * Maps a data kind to a newly made store that the caller owns; the history kinds share one class,
 * and the constructor is not told which kind it serves.
 */
#include "marketdata/MarketDataFactory.h"

#include "marketdata/EstDataFile.h"
#include "marketdata/HisDataManager.h"
#include "marketdata/RealDataManagerEx.h"
#include "securities/SecInfoDataManager.h"

std::unique_ptr<CBaseDataManager> CMarketDataFactory::CreateDataManager(uint16_t dataKind, CSecMarket&)
{
    switch (dataKind) {
    case 1:
    case 2:
    case 3:
    case 10: return std::make_unique<CHisDataManager>();
    case 4: return std::make_unique<CRealDataManagerEx>();
    case 6: return std::make_unique<CSecInfoDataManager>(); // Codeinfo.Dat
    // Any other kind gives null, so callers must test the result.
    default: return nullptr;
    }
}

std::unique_ptr<IEstDataStore> CMarketDataFactory::OpenEstDataStore(const std::string& path)
{
    return CEstDataFile::Open(path);
}
