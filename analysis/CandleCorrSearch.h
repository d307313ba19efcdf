#pragma once
// The candle similarity search: the Pearson coefficients of a template's
// prices and volumes with every candidate's latest bars of the template's
// own period, computed on the worker threads. The search works on what the
// caller hands it (the template series, the candidates, a bar loader that
// may be called from any thread) and on nothing the windows own, so a
// window may go while it runs once it has stopped it.

#include "foundation/util/HisData.h"

#include <atomic>
#include <cfloat>
#include <cstdint>
#include <functional>
#include <vector>

class CSecurities;

// A coefficient that could not be computed: shown empty, sorted last.
inline constexpr float kCandleCorrNoValue = FLT_MIN;

// Pearson coefficient (population means and deviations) of a[0..n-1] and
// b[0..n-1], accumulated in double; kCandleCorrNoValue when n < 2 or either
// series is flat, since a flat stretch has no shape to resemble.
float CandlePearson(const float* a, const float* b, int n);

struct SCandleCorrResult {
    CSecurities* security = nullptr;
    float price = 0;          // coefficient of the prices, 0 when not compared
    float volume = 0;         // coefficient of the volumes, 0 when not compared
    uint32_t firstTime = 0;   // time of the candidate's first compared bar, 0 when not compared
    uint32_t lastTime = 0;    // time of the candidate's last bar, 0 when not compared
};

// Loads the security's bars of the cycle (oldest first); may be called from
// several threads at once.
using CandleBarLoader = std::function<bool(CSecurities& security, uint16_t cycle, std::vector<SHisData>& bars)>;

struct SCandleCorrJob {
    std::vector<SHisData> templateBars; // the template's stretch, oldest first
    uint16_t cycle = 8;                 // the template's period; the candidates' bars are of it too
    int priceKind = 4;                  // GetBarPriceOfKind kinds 0..4
    int midPriceFormula = 0;            // the mid-price setting, read before the run
    std::vector<CSecurities*> candidates;
    CandleBarLoader load;
    int threads = 0;                             // 0: every core
    const std::atomic<int>* running = nullptr;   // cleared: stop as soon as possible
    std::atomic<int>* done = nullptr;            // candidates finished so far
};

// One result per candidate in candidate order, then sorted ascending by the
// price coefficient (no value last, ties by candidate order). A candidate
// with no more than half the template's bars keeps zero coefficients.
// False, with results empty, when stopped before the end or without
// template bars.
bool RunCandleCorrSearch(const SCandleCorrJob& job, std::vector<SCandleCorrResult>& results);

// The candidates of a search: the members of the blocks in order, each
// block's members after the previous block's (a security in two blocks
// twice), never the template's own security.
std::vector<CSecurities*> CandleCorrCandidates(const std::vector<std::vector<CSecurities*>>& blockMembers,
                                               const CSecurities* templateSecurity);

// The loader from the history stores: the security's bars of the cycle as
// stored, with today's bars.
CandleBarLoader StoreCandleBarLoader();
