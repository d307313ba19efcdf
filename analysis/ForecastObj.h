#pragma once
// A price forecast design ("预测分析"): after every bar where a condition
// held, the closes of the following days, condensed into a grid of
// percentage change by day ahead (a heat map of colour levels 1..221) with
// each day's median, 90 % and 10 % bands and most frequent change. Saved as
// User/forecast/<name>.fct (kind 515).
//
// The grid holds at most 200 rows: a range too wide even at a step of 20
// points is cut at the top (the rows beyond collect in the top row). A
// file whose length lies outside 5..100 or whose rows pass 200 is damage.
//
// Threads: Calculate runs on a worker over the design's own copy; it polls
// m_bRunning and counts m_nProgressDone, both atomic; nothing else of the
// object is touched from two threads at once.

#include "foundation/objmodel/QVObject.h"
#include "marketdata/BarList.h"
#include "screening/Condition.h"
#include "platform/core/WinTypes.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class CSecurities;
class CSecuritiesList;
class CFormulaTree;

inline constexpr int kForecastMaxDays = 100;
inline constexpr int kForecastMinLength = 5;
inline constexpr int kForecastMaxRows = 200;
inline constexpr int kForecastCells = kForecastMaxRows * kForecastMaxDays;
inline constexpr int kForecastTopLevel = 221;
// The widest rise or fall a grid reaches, in percent.
inline constexpr int kForecastMaxPercent = 10000000;

struct SForecastPoint {
    uint32_t time = 0;
    CSecurities* security = nullptr;
    uint32_t days = 0;  // 1..100
    float base = 0;     // the close of the signal bar
    float closes[kForecastMaxDays] = {};
};

class CForecastObj : public CQVArchiveObj {
    QV_DECLARE_DYNCREATE(CForecastObj)
public:
    using BarLoader = std::function<bool(CSecurities& security, uint16_t period, SHisDataList& out)>;

    CForecastObj();
    ~CForecastObj() override;

    void Serialize(CArchive& ar) override;
    // The grid and how to show it, not the securities, condition or points.
    void CopyFrom(const CForecastObj& other);
    // Everything a run needs: definition, securities, loader, tree, threads.
    void CopyDefinition(const CForecastObj& other);

    // A finished run's points, grid and lines (the run's copy of this design).
    void TakeResult(CForecastObj& run);
    // The signals of every security, their points and the grid. FALSE
    // without securities or formula, or when stopped (m_bRunning cleared).
    BOOL Calculate();
    // The grid of the points (Calculate's steps 7..10), given the widest rise and fall in percent.
    void BuildGrid(float maxRise, float maxFall);
    // The points of one security's marked bars from..to (signals on the
    // last two bars give none; a base close at or below 0 gives none); the
    // widest rise and fall widened.
    void CollectPoints(CSecurities* security, const SHisDataList& bars, const SHisDataList& days,
                       const std::vector<int>& flags, int from, int to, std::vector<SForecastPoint>& out,
                       float& maxRise, float& maxFall) const;

    // In the folder (ending in '/'): "<name>.fct"; 0 for a name that is no
    // safe file name.
    BOOL Load();
    BOOL Save();
    std::string FilePath() const;

    int32_t Cell(int row, int day) const { return m_nGrid[size_t(row * m_nLength + day)]; }
    // Line 0 median, 1 the 90 % band, 2 the 10 % band, 3 most frequent.
    int32_t DayLine(int line, int day) const { return m_nLines[size_t(line * m_nLength + day)]; }
    // The length taken within 5..100.
    void SetLength(int length);

    uint16_t m_wPeriod = 8;
    CCondition m_condition;
    int32_t m_nLength = 50;
    int32_t m_nLongest = 0;
    int32_t m_nTopPercent = 0;
    int32_t m_nBottomPercent = 0;
    int32_t m_nStep = 1;
    int32_t m_nRows = 0;
    int32_t m_nRunError = 0;
    int32_t m_nSelected = -1;
    std::array<int32_t, kForecastCells> m_nGrid{};
    std::array<int32_t, 4 * kForecastMaxDays> m_nLines{};
    BOOL m_bShowMedian = TRUE;
    BOOL m_bShowBand = TRUE;
    BOOL m_bShowFrequent = TRUE;
    std::atomic<int> m_bRunning{0};
    BOOL m_bComputed = FALSE;
    BOOL m_bStandalone = TRUE;
    std::string m_strName;
    std::vector<CSecurities*> m_arrSecurities;
    std::vector<SForecastPoint> m_arrPoints;
    int32_t m_rcDraw[4] = {0, 0, 0, 0};
    uint32_t m_dwStartDate = 0;
    uint32_t m_dwEndDate = 0;

    // Where files and formulas are found and bars come from (the program's
    // when not set); threads of a run (0: every core).
    std::string m_strFolder;
    const CSecuritiesList* m_pList = nullptr;
    CFormulaTree* m_pTree = nullptr;
    BarLoader m_loader;
    int m_nThreads = 0;
    std::atomic<int> m_nProgressDone{0};

private:
    bool LoadBars(CSecurities& security, uint16_t period, SHisDataList& out) const;
};

// FormulaKindNames (formula/FormulaClass.h) of kinds 0..3; empty otherwise.
std::string FormulaKindName(int kind);

// The saved designs of a folder.
class CForecastGroup {
public:
    explicit CForecastGroup(std::string folder = {}, const CSecuritiesList* list = nullptr);
    ~CForecastGroup();
    CForecastGroup(const CForecastGroup&) = delete;
    CForecastGroup& operator=(const CForecastGroup&) = delete;

    void SetFolder(std::string folder, const CSecuritiesList* list);
    // Every "*.fct" in name order; a file that fails to load is left out.
    BOOL LoadAll();
    void Clear();
    CForecastObj* FindByName(const std::string& name) const;
    // With deleteFile the file goes first (0 when that fails); then the design.
    BOOL RemoveByName(const std::string& name, BOOL deleteFile);
    // Takes the design over.
    void Add(CForecastObj* design);
    const std::vector<CForecastObj*>& Designs() const { return m_designs; }
    const std::string& Folder() const { return m_strFolder; }

private:
    std::string m_strFolder;
    const CSecuritiesList* m_pList = nullptr;
    std::vector<CForecastObj*> m_designs;
};
