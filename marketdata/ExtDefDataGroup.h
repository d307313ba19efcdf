#pragma once
// The catalogue of extended-data definitions, "extdef.dat" in the user
// folder: the 19 per-security items (positions 0..18, each one column of
// Extdata.dat) followed by the statistic items. Loaded once at start-up,
// written when a manager dialog closes, never at exit.
//
// A missing file gives the 19 empty items. A damaged one (cut short, random
// bytes, a count no file can hold, one of another kind, or one holding fewer
// items than its own counts say) is told once, set aside as ".bad" and
// replaced by the 19 empty items, so every position EXTDATA and the dialogs
// ask for exists. GUI thread only.

#include "marketdata/ExtDefineData.h"

#include <string>
#include <vector>

class CCharObjArr;
class SDataList;

class CExtDefDataGroup : public CQVObjGroup {
    QV_DECLARE_DYNCREATE(CExtDefDataGroup)
public:
    CExtDefDataGroup();
    ~CExtDefDataGroup() override { DeleteAll(); }

    // Deletes every item and makes n empty ones (the per-security count for
    // 0), each with its position as index.
    void Reset(int n = 0);
    void SetFolder(const std::string& folder) { m_strFolder = folder; }
    std::string FilePath() const;
    // 1 when read; 0 for a missing, unreadable or damaged file (then the 19
    // empty items).
    int Load();
    int Save();
    void Serialize(CArchive& ar) override;

    CExtDefineData* GetItem(int position) const;
    int GetPerSecurityCount() const { return int(m_dwPerSecurityCount); }
    int GetStatCount() const { return int(m_dwStatCount); }
    // Appends a statistic item; its position.
    int AddStatItem(CExtDefineData* item);
    // Position 0..18 (statistic 0) or the statistic item's number from 0
    // (statistic 1) of the item of that exact name; -1 when none.
    int FindByName(const std::string& name, bool statistic) const;
    CExtDefineData* GetStatItem(int i) const;
    const std::vector<SExtValue>* GetStatSeries(int i);
    void LoadStatSeries();
    // Statistic series i on the bars (AlignSelfDataToBars); its first valid
    // index, -1 for none.
    int AlignStatSeries(float* out, int i, const SDataList& bars);
    // One row per date over all statistic series: u32 time and one f32 per
    // statistic item (the no-value marker where an item has none), at most
    // 51,200 rows; false (out empty) when no item has values.
    bool BuildStatTable(CCharObjArr& out);
    // EXTDATA's ex-rights treatment of item position's values; nothing for a
    // ranked item, an item without a treatment, or no bars.
    void AdjustSeriesForExRights(float* values, int firstValid, const CSecurities& security, int position,
                                 const SDataList& bars) const;
    // With the per-security sync option on and a named item there: the last
    // reader recorded, 1.
    int NoteAccess(CSecurities* security, int position);
    // Update (store) of every per-security item, then every statistic item.
    void UpdateAll(uint32_t updateStart, SExtDataEnv& env);
    // The item emptied; a statistic item's estdata.dat entry emptied too.
    void ClearItem(CExtDefineData* item, CSecuritiesList* securities);

    uint32_t m_dwSyncPerSecurity = 0;
    uint32_t m_dwSyncStatistic = 0;
    uint32_t m_dwReserved = 0;
    uint32_t m_dwPerSecurityCount = 19;
    uint32_t m_dwStatCount = 0;
    CSecurities* m_pLastReader = nullptr;
    int m_nLastItem = -1;
    uint32_t m_dwLastReadTime = 0;
    // Where statistic series are read from (the master list's estdata.dat).
    CSecuritiesList* m_pSecurities = nullptr;

private:
    std::string m_strFolder;
};

// Update (store) of the item when given.
int UpdateExtItem(CExtDefineData* item, uint32_t updateStart, SExtDataEnv& env);
