#pragma once
// The history access bound to the markets' history files: each security's
// base bars are read from and written to its market's CHisDataManager of the
// data kind (Day.Dat, Min5.Dat, Min1.Dat). Registered once at start-up with
// SetHisBarStore. Reads take the manager's lock shared, so readers on several
// threads may read at once.

#include "securities/HisDataAccess.h"

class CHisDataManager;
class CSecurities;

class CHisFileBarStore : public IHisBarStore {
public:
    bool ReadAllRecords(CSecurities& security, uint16_t dataKind, std::vector<SHisData>& out) override;
    bool RewriteAll(CSecurities& security, uint16_t dataKind, const std::vector<SHisData>& bars) override;
    bool ReadNewestRecords(CSecurities& security, uint16_t dataKind, int n, std::vector<SHisData>& out) override;
    // The entry's bars read from the file where they lie.
    bool VisitStoredRecords(CSecurities& security, uint16_t dataKind, const StoredBarsVisit& visit) override;
    // The securities of each market read together from its file.
    void ReadAllRecordsOfMany(std::span<CSecurities* const> securities, uint16_t dataKind,
                              const ManyBarsTake& take) override;

    // The market's history file of the kind; null when it has none.
    static CHisDataManager* ManagerOf(const CSecurities& security, uint16_t dataKind);
};

// The program's one store, registered with SetHisBarStore.
void RegisterHisFileBarStore();
