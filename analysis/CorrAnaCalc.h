#pragma once
// The computations of the correlation analysis, on the worker threads: a
// formula run with a base security as the main series and every range
// security, re-timed to the base's dates, as DATA2 (one value per column),
// or one formula over every ordered pair of range securities (a square
// matrix). The value kept is the formula line's value at the target bar:
// the last bar, or the bar of a chosen date.
//
// A run works on what the job holds and on bars it loads itself; each
// security's bars are loaded once per run. The formulas must stay unchanged
// while it runs (the caller keeps them alive, as for any worker).

#include <atomic>
#include <cfloat>
#include <cstdint>
#include <functional>
#include <vector>

class CFormulaObject;
class CSecurities;
class SHisDataList;

// A cell without a value: shown empty.
inline constexpr float kCorrNoValue = FLT_MIN;

struct SCorrFormulaColumn {
    CFormulaObject* formula = nullptr;
    std::vector<float> params; // as many as the formula has parameters are used
    uint16_t line = 0;         // the output line whose value is kept
};

// Loads the security's bars of the cycle, adjusted when adjust is set; may
// be called from several threads at once.
using CorrBarLoader = std::function<bool(CSecurities& security, uint16_t cycle, uint32_t adjust, SHisDataList& bars)>;

struct SCorrAnaJob {
    int mode = 0;                        // 0 columns against the base, 1 every pair of the range
    uint16_t period = 8;
    uint32_t adjust = 1;
    bool useDate = false;                // take the bar of date rather than the last bar
    uint32_t date = 0;
    CSecurities* base = nullptr;         // mode 0
    std::vector<CSecurities*> range;
    std::vector<SCorrFormulaColumn> columns; // mode 0
    SCorrFormulaColumn cross;                // mode 1
    CorrBarLoader load;
    int threads = 0;                             // 0: every core
    const std::atomic<int>* running = nullptr;   // cleared: stop after the cells in hand
    std::atomic<int>* done = nullptr;            // cells finished so far
};

// The cells per row of the job's result: the column count, or the range size.
int CorrCellsPerRow(const SCorrAnaJob& job);
// Fills cells (range size x CorrCellsPerRow, row-major, every cell without
// a value first). True when the run finished, false when it was stopped;
// the cells computed so far are kept either way. Without a base security
// (mode 0) or a cross formula (mode 1), or when the base has no bars or the
// target bar is missing, the cells stay empty and the run still finishes.
bool RunCorrAnalysis(const SCorrAnaJob& job, std::vector<float>& cells);

// The loader from the history stores.
CorrBarLoader StoreCorrBarLoader();
