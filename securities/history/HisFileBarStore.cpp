/*
 * Serves stored bars from the history files of each security's market. Every call first finds the
 * market's CHisDataManager for the data kind through ManagerOf and then passes the security's
 * code, or the security itself when rewriting, to that manager. Without a manager the
 * single-security calls return false, and the many-security read passes over the entry.
 * RegisterHisFileBarStore makes one instance the store that other code reaches through
 * SetHisBarStore.
 */
#include "securities/history/HisFileBarStore.h"

#include "marketdata/HisDataManager.h"
#include "securities/SecMarket.h"
#include "securities/Securities.h"

#include <map>
#include <string>
#include <vector>

CHisDataManager* CHisFileBarStore::ManagerOf(const CSecurities& security, uint16_t dataKind)
{
    if (dataKind < 1 || dataKind > 3 || !security.GetMarket())
        return nullptr;
    // The cast also gives null when the market's manager for this kind is of another type, so
    // callers have one null test for every case.
    return dynamic_cast<CHisDataManager*>(security.GetMarket()->GetDataManager(dataKind));
}

bool CHisFileBarStore::ReadAllRecords(CSecurities& security, uint16_t dataKind, std::vector<SHisData>& out)
{
    out.clear();
    CHisDataManager* manager = ManagerOf(security, dataKind);
    if (!manager)
        return false;
    // True means that a manager was found; a code without records shows only as an empty out.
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

namespace {

class CStoredBarsOfEntry : public IStoredBars {
public:
    CStoredBarsOfEntry(int count, const CHisDataManager::RecordsRead& read) : m_count(count), m_read(read) {}
    int Count() const override { return m_count; }
    bool Read(int start, int n, SHisData* to) const override { return m_read(start, n, to); }

private:
    int m_count;
    // Held by reference, so the object is good only during the visit callback; a visitor must not
    // keep it.
    const CHisDataManager::RecordsRead& m_read;
};

} // namespace

bool CHisFileBarStore::VisitStoredRecords(CSecurities& security, uint16_t dataKind, const StoredBarsVisit& visit)
{
    CHisDataManager* manager = ManagerOf(security, dataKind);
    if (!manager)
        return false;
    return manager->VisitRecords(security.GetCode(), [&](int count, const CHisDataManager::RecordsRead& read) {
        visit(CStoredBarsOfEntry(count, read));
    });
}

void CHisFileBarStore::ReadAllRecordsOfMany(std::span<CSecurities* const> securities, uint16_t dataKind,
                                            const ManyBarsTake& take)
{
    // Each market's securities in the order given, one many-code read of its file each.
    std::map<CHisDataManager*, std::vector<size_t>> byFile;
    std::vector<CHisDataManager*> order;
    for (size_t i = 0; i < securities.size(); ++i) {
        CHisDataManager* manager = securities[i] ? ManagerOf(*securities[i], dataKind) : nullptr;
        if (!manager)
            continue; // its store fails
        auto [it, added] = byFile.try_emplace(manager);
        if (added)
            order.push_back(manager);
        it->second.push_back(i);
    }
    std::vector<std::string> codes;
    for (CHisDataManager* manager : order) {
        const std::vector<size_t>& at = byFile[manager];
        codes.clear();
        for (size_t i : at)
            codes.push_back(securities[i]->GetCode());
        // k counts within this file's codes, and at[k] turns it back into the caller's index: if
        // securities 0 and 2 share a file, k = 1 reports as 2.
        manager->ReadAllRecordsOfMany(codes, [&](size_t k, const SHisData* bars, int count) { take(at[k], bars, count); });
    }
}

bool CHisFileBarStore::RewriteAll(CSecurities& security, uint16_t dataKind, const std::vector<SHisData>& bars)
{
    CHisDataManager* manager = ManagerOf(security, dataKind);
    if (!manager || !manager->IsOpen())
        return false;
    const int n = static_cast<int>(bars.size());
    const int written = manager->TruncateAndWrite(security, n ? bars.data() : nullptr, n, 0);
    // With no bars to write, a count of 0 can't tell success from failure, so the manager's last
    // failure is asked as well. Otherwise a partial write, say 80 of 100 bars, returns false.
    return n == 0 ? written >= 0 && manager->GetLastFailure() != HisWriteFailure::fileError : written == n;
}

void RegisterHisFileBarStore()
{
    // Static, because the registered pointer must outlive this call.
    static CHisFileBarStore store;
    SetHisBarStore(&store);
}
