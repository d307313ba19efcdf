#pragma once
// The locate analysis ("定位分析"): every bar of a set of securities within
// a date range at which the locate condition holds is a located point; the
// object then describes the N trading days before and after the points: the
// close change in percent, optionally an indicator line's values, and
// optionally how often a second condition holds at each offset.
//
// The definition (conditions, dates, N, securities) is what is stored, in
// "default.dat" and named ".lct" files of the user's locate folder; points
// and results never are. A run is made on a copy of the definition off the
// GUI thread: Calculate reads only the object it is called on, the
// securities (the master list's, which outlive it) and the bars it loads,
// spreads the securities over the worker threads, and stops at the next
// security once the running flag is cleared.

#include "analysis/LocateStatBlock.h"
#include "foundation/objmodel/QVObject.h"
#include "platform/core/WinTypes.h"
#include "screening/Condition.h"

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class CDataObjArr;
class CFormulaObject;
class CFormulaTree;
class CSecurities;
class CSecuritiesList;
class SHisDataList;

struct LocatePoint {
    CSecurities* m_pSecurity = nullptr;
    uint32_t m_dwTime = 0; // of the located bar, in the locate condition's period
};

class CLocateAnaObj : public CQVArchiveObj {
public:
    static constexpr int kDefaultDays = 20;

    // A security's bars of a period as stored, not adjusted (the program's
    // formula binding unless a loader is set). Called from worker threads.
    using BarLoader = std::function<bool(CSecurities& security, uint16_t period, SHisDataList& out)>;

    CLocateAnaObj();
    ~CLocateAnaObj() override;
    // The definition and the environment (loader, tree, list); never points,
    // results or flags.
    void CopyDefinition(const CLocateAnaObj& other);

    // The three passes; the done flags get their results. 1 when completed,
    // 0 when stopped. The caller sets the running flag before and clears it after.
    int Calculate();
    int CalcPriceStat() { return RunPasses(true, false, false); }
    int CalcIndicatorStat();
    int CalcConditionStat();
    // which 1: the indicator cache, 0: the condition cache; count null slots.
    void ClearSeriesCache(int which, int count);

    // In the user's locate folder; name must be one file name (no folder part).
    BOOL LoadFromFile(const std::string& name);
    BOOL SaveToFile(const std::string& name);
    // The locate folder ("User/locate" under the user's folder).
    void SetLocateFolder(std::string folder) { m_strFolder = std::move(folder); }
    const std::string& GetLocateFolder() const { return m_strFolder; }
    // True for a name that is one plain file-name component.
    static bool IsPlainFileName(const std::string& name);

    void Serialize(CArchive& ar) override;

    void SetBarLoader(BarLoader loader) { m_loader = std::move(loader); }
    void SetFormulaTree(const CFormulaTree* tree) { m_pTree = tree; }
    // The list codes are read back against (the program's when null).
    void SetSecuritiesList(const CSecuritiesList* list) { m_pList = list; }
    // Threads a run may use (0: every core).
    void SetThreadCount(int threads) { m_nThreads = threads; }
    // The condition's formula, or null when it has none.
    CFormulaObject* FormulaOf(const CCondition& condition) const;
    // Copies of the three conditions' formulas, made on the caller's thread
    // before a run goes to a worker: from then on FormulaOf gives the
    // copies, and the worker never reads the formula tree, which the user
    // may edit or delete from meanwhile.
    void TakeFormulaCopies();

    // Progress of the run under way: securities stepped of the total.
    int ProgressTotal() const { return m_nProgressTotal.load(); }
    int ProgressDone() const { return m_nProgressDone.load(); }

    std::vector<CSecurities*> m_arrRange;
    std::vector<LocatePoint> m_arrPoints;
    CCondition m_locateCondition;
    CCondition m_indicatorCondition;
    CCondition m_secondCondition;
    uint32_t m_dwStartDate = 0;
    uint32_t m_dwEndDate = 0;
    LocateStatBlock m_priceBlock;
    LocateStatBlock m_indicatorBlock;
    int32_t m_nDays = kDefaultDays;
    std::atomic<int> m_nRunning{0};
    int32_t m_bCalculated = 0;
    int32_t m_bPriceDone = 0, m_bIndicatorDone = 0, m_bConditionDone = 0;
    std::vector<std::unique_ptr<CDataObjArr>> m_arrIndicatorCache;
    std::vector<std::unique_ptr<CDataObjArr>> m_arrConditionCache;
    uint32_t m_nCondTotals[kLocateMaxColumns] = {};
    uint32_t m_nCondHits[kLocateMaxColumns] = {};
    float m_fCondRatios[kLocateMaxColumns] = {};
    float m_fMaxRatio = kLocateNoValue;

private:
    struct SecurityResult;
    struct Pass;
    int RunPasses(bool price, bool indicator, bool condition);
    void EvaluateSecurity(size_t s, Pass* passes, SecurityResult& out) const;
    bool LoadBars(CSecurities& security, uint16_t period, SHisDataList& out) const;

    BarLoader m_loader;
    const CFormulaTree* m_pTree = nullptr;
    bool m_bOwnFormulas = false;
    std::shared_ptr<CFormulaObject> m_ownFormulas[3]; // locate, indicator, second condition
    const CSecuritiesList* m_pList = nullptr;
    std::string m_strFolder;
    int m_nThreads = 0;
    std::atomic<int> m_nProgressTotal{0};
    std::atomic<int> m_nProgressDone{0};
};
