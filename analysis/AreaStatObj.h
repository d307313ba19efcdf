#pragma once
// The area statistics of one chart window ("区间状态"): a condition (a
// formula with its parameter values, output line and test) evaluated over
// the bars of the chart's security, of its market's index or of a chosen
// security; every run of consecutive bars where it holds becomes one band,
// kept as bar times of the evaluated security and as bar indexes of the
// chart's list, which is what is drawn. Recalculated whenever the chart's
// bars change; never stored. GUI thread only.
//
// Securities are the master list's and outlive the object; the formula is
// looked up by name at every calculation, so one deleted in between leaves
// no bands rather than a dangling pointer.

#include "analysis/AreaStatRanges.h"
#include "foundation/objmodel/QVObject.h"
#include "platform/core/WinTypes.h"
#include "screening/Condition.h"

#include <functional>
#include <vector>

class CFormulaTree;
class CSecurities;
class SDataList;
class SHisDataList;

class CAreaStatObj : public CQVArchiveObj {
public:
    enum Source : int { AREA_SOURCE_CHART = 0, AREA_SOURCE_INDEX = 1, AREA_SOURCE_CHOSEN = 2 };
    enum Position : int { AREA_ON_PRICE_PANE = 0, AREA_ON_ALL_PANES = 1 };
    enum Background : int { AREA_HATCHED = 0, AREA_HIGHLIGHT = 1 };

    // Where a security's bars of a period come from: as stored, not adjusted
    // (the program's formula binding unless a loader is set).
    using BarLoader = std::function<bool(CSecurities& security, uint16_t period, SHisDataList& out)>;

    CAreaStatObj() = default;

    // Empties the bands, then evaluates the condition; TRUE when at least one
    // band lies on the chart's bars. No message: a condition without a
    // formula, a security without bars or a failed run give no bands.
    BOOL Calculate(CSecurities* chartSecurity, const SDataList* chartBars);

    void SetBarLoader(BarLoader loader) { m_loader = std::move(loader); }
    // The tree the condition's formula is found in (the program's when null).
    void SetFormulaTree(const CFormulaTree* tree) { m_pTree = tree; }
    // Nonzero where the condition held, one per bar of the evaluated security.
    const std::vector<int>& Flags() const { return m_arrFlags; }

    int m_nSource = AREA_SOURCE_CHART;
    int m_nPosition = AREA_ON_PRICE_PANE;
    int m_nBackground = AREA_HATCHED;
    CCondition m_condition;
    CSecurities* m_pEvaluated = nullptr; // of the last calculation
    CSecurities* m_pChosen = nullptr;    // source 2; null until chosen
    std::vector<SAreaTimeRange> m_arrTimeRanges;
    std::vector<SAreaIndexRange> m_arrIndexRanges;

private:
    CSecurities* EvaluatedSecurity(CSecurities* chartSecurity) const;
    bool LoadBars(CSecurities& security, uint16_t period, SHisDataList& out) const;

    std::vector<int> m_arrFlags;
    BarLoader m_loader;
    const CFormulaTree* m_pTree = nullptr;
};
