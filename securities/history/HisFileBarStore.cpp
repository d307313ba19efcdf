#include "securities/history/HisFileBarStore.h"

#include "marketdata/HisDataManager.h"
#include "securities/SecMarket.h"
#include "securities/Securities.h"

CHisDataManager* CHisFileBarStore::ManagerOf(const CSecurities& security, uint16_t dataKind)
{
    if (dataKind < 1 || dataKind > 3 || !security.GetMarket())
        return nullptr;
    return dynamic_cast<CHisDataManager*>(security.GetMarket()->GetDataManager(dataKind));
}

bool CHisFileBarStore::ReadAllRecords(CSecurities& security, uint16_t dataKind, std::vector<SHisData>& out)
{
    out.clear();
    CHisDataManager* manager = ManagerOf(security, dataKind);
    if (!manager)
        return false;
    manager->ReadAllRecords(security.GetCode(), out);
    return true;
}

bool CHisFileBarStore::ReadNewestRecords(CSecurities& security, uint16_t dataKind, int n, std::vector<SHisData>& out)
{
    out.clear();
    CHisDataManager* manager = ManagerOf(security, dataKind);
    if (!manager)
        return false;
    manager->ReadNewestRecords(security.GetCode(), n, out);
    return true;
}

bool CHisFileBarStore::RewriteAll(CSecurities& security, uint16_t dataKind, const std::vector<SHisData>& bars)
{
    CHisDataManager* manager = ManagerOf(security, dataKind);
    if (!manager || !manager->IsOpen())
        return false;
    const int n = static_cast<int>(bars.size());
    const int written = manager->TruncateAndWrite(security, n ? bars.data() : nullptr, n, 0);
    return n == 0 ? written >= 0 && manager->GetLastFailure() != HisWriteFailure::fileError : written == n;
}

void RegisterHisFileBarStore()
{
    static CHisFileBarStore store;
    SetHisBarStore(&store);
}
