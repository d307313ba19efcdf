#pragma once
// One extended-data definition: an indicator formula run over every security
// of a range, whose values are kept as ready-made series. A per-security item
// (slots 1..19) stores one column of Extdata.dat; a statistic item folds all
// securities' values of a date into one series kept in estdata.dat. The class
// is also the base of the self-defined data items (SelfDefineData.h).
//
// The formula link is held as name, class and parameter values and resolved
// through IExtDataCalculator when the item runs or titles itself; the range
// is held as block names and resolved when the item runs. GUI thread only;
// the formula runs themselves go to the calculator's workers.

#include "foundation/objmodel/QVObject.h"
#include "marketdata/ExtDataCalculator.h"
#include "securities/EstData.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

class CSecBlockManager;
class CSecuritiesList;

inline constexpr int kExtParamCount = 16;
// The no-value marker of every extended series: the float of bits 0x00800000.
float ExtNoValue();
bool IsExtNoValue(float v);

// Where an update finds what it works with; all may be null in tests that do
// not need them.
struct SExtDataEnv {
    CSecuritiesList* securities = nullptr;
    const CSecBlockManager* blocks = nullptr;
    IExtDataCalculator* calculator = nullptr;
    IExtProgress* progress = nullptr;       // null: no window
    int perSecurityCount = 19;              // the group's, for estdata.dat entries
    uint32_t (*now)() = nullptr;            // the current time; null: the clock
    // Held while an update replaces what formulas read of the catalogue (a
    // statistic item's series); formulas on workers take it too. Never held
    // while the item's own formula runs.
    std::mutex* catalogueLock = nullptr;
};

class CExtDefineData : public CQVArchiveObj {
    QV_DECLARE_DYNCREATE(CExtDefineData)
public:
    CExtDefineData() = default;
    ~CExtDefineData() override = default;

    // Every field of the definition back to its start, except the owner
    // kind, the value kind, the index, the statistic flag and the cached
    // statistic series.
    void Reset();
    void Serialize(CArchive& ar) override;
    void SetParams(int count, const float* values);
    // "未设置" without a formula, else "%s%s[%s]": formula name, "(v1,v2)"
    // of the formula's parameters, the period's name.
    std::string GetTitle(IExtDataCalculator* calculator);
    bool HasFormula() const { return !m_strFormulaName.empty(); }
    // The range's block names, in order.
    std::vector<std::string> RangeBlockNames() const;
    void SetRangeBlockNames(const std::vector<std::string>& names);
    // The securities of the range: the union of its blocks that still exist
    // (with sub-blocks), or every security of the master list for an empty
    // range. A range whose blocks are all gone gives none.
    std::vector<CSecurities*> ResolveRunSecurities(const SExtDataEnv& env) const;

    // Recomputes the item for every security of its range and, with store,
    // stores the result. Nonzero on success; 0 without a formula, when
    // cancelled, or when storing stopped.
    virtual int Update(uint32_t updateStart, bool store, SExtDataEnv& env);
    // The cached statistic series, read from estdata.dat on first use; null
    // when it holds no record.
    const std::vector<SExtValue>* GetStatSeries(CSecuritiesList* securities, int perSecurityCount);
    void DropStatSeries() { m_pStatSeries.reset(); }
    void SetStatSeries(std::vector<SExtValue> series);

    // The securities of the run under way and their results, one series per
    // security: held from the calculation to the store (self-defined items
    // store them themselves), then dropped, so that no security is held
    // past its run.
    std::vector<CSecurities*> m_arrRunSecurities;
    std::vector<std::vector<SExtValue>> m_arrResults;

    uint16_t m_wOwnerKind = 0;   // 0 extended data, 2 self-defined data; not stored
    uint16_t m_wPeriod = 8;
    uint16_t m_wOutputLine = 0;
    int32_t m_nValueKind = -1;
    int32_t m_nIndex = -1;
    uint32_t m_dwFormulaClass = 0;
    uint32_t m_dwParamCount = 0;
    uint32_t m_dwExRights = 0;    // 0 none, 1 like a price, 2 like a volume
    uint32_t m_dwRankForm = 0;    // rank form, or statistic method 0..5
    uint32_t m_dwNoDataFill = 0;  // 0 the previous value, 1 the default value
    uint32_t m_dwStatistic = 0;
    float m_fParams[kExtParamCount] = {};
    float m_fDefault = 1.0f;
    uint32_t m_dwIntraday = 0;
    uint32_t m_dwAdjusted = 0;
    uint32_t m_dwRank = 0;
    uint32_t m_dwReserved = 0;
    uint32_t m_dwUsesQuote = 0;
    std::string m_strName;
    std::string m_strFormulaName;
    std::string m_strRange;       // block names, each followed by ","
    std::string m_strTitle;
    uint32_t m_dwUpdateStart = 0;
    uint32_t m_dwEarliest = 0;
    uint32_t m_dwLatest = 0;

protected:
    // The calculation of every run security into m_arrResults (whole series
    // unless the value kind is 0); earliest and latest widened. False when
    // cancelled (the results dropped) or the formula is gone.
    bool CalculateAll(SExtDataEnv& env);
    // The per-security update: calculation, then with store the ranking and
    // the write into Extdata.dat.
    int UpdatePerSecurity(SExtDataEnv& env, bool store);
    // The statistic update into the cached series, and with store estdata.dat.
    int UpdateStatistic(SExtDataEnv& env, bool store);
    // Ranking and the Extdata.dat write; 0 when the user stopped it.
    int StorePerSecurity(SExtDataEnv& env);
    uint32_t Now(const SExtDataEnv& env) const;
    SExtCalcJob MakeJob(IExtDataCalculator& calculator, bool wholeSeries) const;

    std::unique_ptr<std::vector<SExtValue>> m_pStatSeries;
    bool m_bStatSeriesRead = false;
};
