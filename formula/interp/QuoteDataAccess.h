#pragma once
// Other securities' bars for formulas, aligned bar by bar to the bound bars,
// and the bars of the bound security's market index.
//
// Bars of another security come from the program's formula binding,
// adjusted for ex-rights as the general options say. While a CIndexBarBatch
// exists on a thread, loads on that thread are kept per security and period,
// so a whole-market run loads the index history once instead of once per
// security.

#include "foundation/util/HisData.h"
#include "marketdata/BarList.h"

#include <cstdint>
#include <map>
#include <utility>
#include <vector>

class CActionPerformer;
class CSecurities;
class IFormulaBinding;

// Keeps loaded bars per (security, period) for the batch on this thread.
// Batches do not nest: an inner one leaves the outer one in charge.
class CIndexBarBatch {
public:
    CIndexBarBatch();
    ~CIndexBarBatch();
    CIndexBarBatch(const CIndexBarBatch&) = delete;
    CIndexBarBatch& operator=(const CIndexBarBatch&) = delete;
    int GetLoadCount() const { return m_nLoads; }

private:
    friend const std::vector<SHisData>* LoadOtherBars(IFormulaBinding& binding, CSecurities& security,
                                                      uint16_t period, std::vector<SHisData>& scratch);
    std::map<std::pair<const CSecurities*, uint16_t>, std::vector<SHisData>> m_cache;
    bool m_bActive = false;
    int m_nLoads = 0;
};

// The security's adjusted bars of the period: from the batch when one is
// active, else loaded into scratch. Null when there are none.
const std::vector<SHisData>* LoadOtherBars(IFormulaBinding& binding, CSecurities& security, uint16_t period,
                                           std::vector<SHisData>& scratch);

// Aligns other (in time order) to the bound bars: out gets exactly one bar
// per bound bar. A bound bar before other's first bar stays zeroed and counts
// in leading (incremented, never reset); a bound bar in a gap of other takes
// the next later bar of other when earlier ones were skipped, else repeats
// the previous aligned bar; bars after other's last bar repeat it. 1 on
// success, 0 when there are no bound bars or other is empty.
int AlignBarsTo(const std::vector<void*>& bound, const std::vector<SHisData>& other, uint16_t period,
                int& leading, SHisDataList& out);

// The other security's bars of the run's period aligned to the bound bars
// (AlignBarsTo); *leading is the number of bound bars before its first bar.
// 1 on success; 0 when there are no bound bars or the other security has no
// bars, or (with FML_RUN_NO_BINDING set) when no binding is installed.
int LoadAlignedBars(CActionPerformer& performer, CSecurities& other, SHisDataList& out, int* leading);

// The aligned index bars of the performer's bound security: the index
// security of its market (the bound bars themselves when it is the index).
// *bars points at the index bars (out's, or the bound bars), *leading is the
// number of bound bars without an index bar. 1 when there is at least one
// index bar, else 0.
int LoadIndexData(CActionPerformer& performer, SHisDataList& out, const std::vector<void*>** bars, int* leading);
