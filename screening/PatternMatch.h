#pragma once
// K-line patterns (模式): a shape the user wants to find again in other
// securities' history, either real day bars taken from a security (kind 0,
// 匹配实际K线, matched item by item with a matching method) or a polyline
// drawn over a number of bars (kind 1, 匹配自绘制趋势, matched against the
// closes). Each pattern is one file of the pattern folder (<name>.ptx); the
// program holds them in one collection, read at start and written at each
// change.
//
// Matching over a whole market runs on many threads at once: the pattern
// gives a template (BuildTemplate) that is made once and then only read,
// and each thread matches with its own SPatternWork (window buffer and
// interpreter). The pattern itself is never read by those threads.

#include "foundation/objmodel/QVObject.h"
#include "screening/PatternMeasures.h"
#include "screening/PatternMethod.h"

#include <cfloat>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CActionPerformer;
class CCondition;
class CFormulaObject;
class CFormulaTree;
class CSecurities;
class CSecuritiesList;
class SDataList;
class SHisDataList;

inline constexpr int kPatternMaxPoints = 500;
// Longer drawn trends than this are no file of ours (the editor draws 50 bars).
inline constexpr uint32_t kPatternMaxLength = 10000;
// Stored bars of an actual-K-lines pattern, at most.
inline constexpr uint32_t kPatternMaxBars = 100000;

enum PatternKind : uint16_t { PATTERN_KIND_BARS = 0, PATTERN_KIND_TREND = 1 };

struct SPatternPoint {
    float x = 0; // bar position from 0
    float y = 0; // value
};

// What matching reads of a pattern, made once and shared read-only.
struct SPatternTemplate {
    struct SItem {
        bool enabled = false;
        float ratio = 0;
        int measure = -1;            // 0..4 built in, -1 indicator
        CCorrelationTemplate series; // empty: the pattern's series could not be computed
        std::shared_ptr<CFormulaObject> formula; // indicator items: the template's own copy
        std::shared_ptr<CCondition> condition;
    };
    uint16_t kind = PATTERN_KIND_TREND;
    int length = 0;                   // n: the trend's length, or the pattern's bar count
    CCorrelationTemplate trend;       // drawn trend
    std::vector<SItem> items;         // actual K-lines, one per method item
    CSecurities* security = nullptr;  // the pattern's own (indicator items run on it)
    float minDegree = 80.0f;          // the pattern's own, percent
    bool Empty() const { return kind == PATTERN_KIND_TREND ? trend.Empty() : items.empty(); }
};

// One thread's scratch state for matching.
struct SPatternWork {
    SPatternWork();
    ~SPatternWork();
    SPatternWork(const SPatternWork&) = delete;
    SPatternWork& operator=(const SPatternWork&) = delete;

    std::vector<float> window;
    SMeasureSeries series[kBuiltInMeasureCount]; // the candidate's measures with running sums
    std::vector<std::vector<float>> lines; // per item: the indicator line over the candidate's bars
    std::vector<char> lineOk;
    CActionPerformer* Performer();         // a pooled interpreter of this work's own

private:
    std::unique_ptr<CActionPerformer> m_performer;
};

// Matches the template against the windows ending at firstEnd .. lastEnd of
// bars (records are SHisData): hits[e] = 1 where the degree reaches
// minDegree percent, outLength = n at a hit. Returns the degree of the last
// window examined, FLT_MIN when no window could be examined.
float MatchPatternTemplate(const SPatternTemplate& templ, SPatternWork& work, float minDegree, int* hits,
                           const SDataList* bars, int firstEnd, int lastEnd, uint32_t& outLength);

class CPatternMatch : public CQVArchiveObj {
    QV_DECLARE_DYNCREATE(CPatternMatch)
public:
    // A drawn trend of 50 bars, flat at 7.5 between 5 and 10, 80% to match.
    CPatternMatch();
    ~CPatternMatch() override;
    CPatternMatch(const CPatternMatch&) = delete;
    CPatternMatch& operator=(const CPatternMatch&) = delete;

    // The .ptx layout. A file whose counts it cannot hold (more than 500
    // points, points outside 0 .. length - 1 or out of order, more bars or
    // text than it holds), or of a kind other than 0 and 1, is damage.
    void Serialize(CArchive& ar) override;
    // The file of the pattern folder with this title (no extension); 0 when
    // damaged or of another kind id (told and set aside by LoadFile).
    int Load(const std::string& title);
    // Writes <name>.ptx; 0 for a name that cannot be a file's.
    int Save(const std::string& name);
    void CopyFrom(const CPatternMatch& pattern);

    bool AddPoint(float x, float y);
    bool MovePoint(int index, float x, float y);
    // neighbour 0: the point at index (the first when index is not valid);
    // 1: its left (right false) or right neighbour; for index -1 the points
    // around position x.
    void GetNeighbourPoint(SPatternPoint& out, int index, int neighbour, bool right, float x) const;

    // The template of the pattern as it is now; indicator items run on
    // performer (a pooled one when null), never the GUI's, with the formulas
    // of tree (the method's, else the program's, when null).
    std::shared_ptr<const SPatternTemplate> BuildTemplate(CActionPerformer* performer = nullptr,
                                                          const CFormulaTree* tree = nullptr) const;
    static bool ComputeMeasure(int measure, const SDataList* bars, int start, float* out, int count)
    {
        return ComputePatternMeasure(measure, bars, start, out, count);
    }
    // The indicator item's line over bars, values start .. start + count - 1.
    bool CalcIndicatorSeries(const CPMConditionObj& item, float* out, const SDataList* bars, int start, int count,
                             CActionPerformer* performer = nullptr, const CFormulaTree* tree = nullptr) const;
    // BuildTemplate, then MatchPatternTemplate with the pattern's own work.
    float Match(float minDegree, int* hits, const SDataList* bars, int firstEnd, int lastEnd, uint32_t& outLength);

    int BarCount() const;

    uint16_t m_wKind = PATTERN_KIND_TREND;
    uint16_t m_wPointCount = 2;
    uint32_t m_dwLength = 50;
    float m_fTopValue = 10.0f;
    float m_fBottomValue = 5.0f;
    float m_fMinDegree = 80.0f;
    uint32_t m_dwReserved1 = 0;
    uint32_t m_dwReserved2 = 0;
    SPatternPoint m_points[kPatternMaxPoints];
    std::string m_strName;
    std::string m_strMethodText;
    std::string m_strDescription;
    int32_t m_nChartLayout[4] = {18, 21, 36, 12};
    CSecurities* m_pSecurity = nullptr; // not owned
    std::unique_ptr<CPMCondition> m_pMethod;
    uint32_t m_dwWorkLength = 0;
    uint32_t m_dwFirstBarTime = 0;
    uint32_t m_dwLastBarTime = 0;
    std::unique_ptr<SHisDataList> m_pBars;
    int32_t m_rcDraw[4] = {0, 0, 0, 0};

    // Where a loaded full code is looked up (the program's list when null); not stored.
    const CSecuritiesList* m_pSecurities = nullptr;
    std::string m_strFileTitle; // the title the file was read from or written as; not stored

private:
    std::unique_ptr<SPatternWork> m_pWork; // the scratch state of Match
};

// The pattern collection.
class CPatternMatchGroup : public CQVObjGroup {
    QV_DECLARE_DYNCREATE(CPatternMatchGroup)
public:
    CPatternMatchGroup() = default;
    ~CPatternMatchGroup() override;

    // Every .ptx of the folder in listing order; a damaged one is told and set aside.
    void LoadAll();
    CPatternMatch* FindByName(const std::string& name) const;
    // Removes the pattern's file (the one it was read from or written as) and the pattern.
    bool RemovePattern(CPatternMatch* pattern);

    CPatternMatch* GetPattern(int i) const { return GetAtAs<CPatternMatch>(i); }
};

// The program's two collections (slots 38 and 39 of the start-up), null
// before they are made. Only the GUI thread reads them.
CPMConditionGroup* GetPatternMethods();
CPatternMatchGroup* GetPatternMatches();
void SetPatternCollections(CPMConditionGroup* methods, CPatternMatchGroup* patterns);
