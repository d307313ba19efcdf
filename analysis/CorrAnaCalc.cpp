/*
 * Fills a grid of formula values, one row per range security, in one of two ways. Against a base,
 * the base's bars are the main series and each range security is aligned to them as the second
 * one. In pair mode a first pass of workers loads the bars into a shared table, and a second pass
 * runs the formula for each row and column of the range. Workers draw row numbers from an atomic
 * counter and write to their own row's cells, so the grid needs no lock; each has its own
 * performer, main list and aligned list.
 */
#include "analysis/CorrAnaCalc.h"

#include "formula/FormulaResultObj.h"
#include "formula/interp/ActionPerformer.h"
#include "formula/interp/WorkerThreads.h"
#include "marketdata/BarList.h"
#include "screening/BarSeriesCalc.h"
#include "securities/HisDataAccess.h"
#include "securities/history/HisDataList.h"

#include <memory>

namespace {

// A negative index means there is no target bar, as for an empty list, where the last bar comes
// out as 0 - 1 = -1; callers test for it.
int TargetIndex(const SCorrAnaJob& job, const SHisDataList& bars)
{
    return job.useDate ? bars.FindTime(job.date, false, 1) : bars.GetCount() - 1;
}

// The value of the column's line at the target bar after a successful run.
bool LineValue(const CActionPerformer& performer, const SCorrFormulaColumn& column, int target, float& out)
{
    const CFormulaResultObj* line = performer.GetOutputLine(column.line);
    if (!line || line->m_wKind != FML_LINE_VALUES || !line->m_pValues)
        return false;
    const CDataObjArr& values = *line->m_pValues;
    // The line must have begun by the target and must reach it: with target 99, a line first valid
    // at 19 gives values[99], while one first valid at 100, or holding 99 values, gives nothing.
    const int first = values.GetFirstValid();
    if (first < 0 || first > target || values.GetCount() <= target)
        return false;
    out = values[target];
    return true;
}

void Bind(CActionPerformer& performer, const SCorrFormulaColumn& column)
{
    performer.SetFormula(column.formula);
    performer.SetParamValues(int(column.params.size()), column.params.data());
}

} // namespace

int CorrCellsPerRow(const SCorrAnaJob& job)
{
    return job.mode == 1 ? int(job.range.size()) : int(job.columns.size());
}

bool RunCorrAnalysis(const SCorrAnaJob& job, std::vector<float>& cells)
{
    const int perRow = CorrCellsPerRow(job);
    const size_t rows = job.range.size();
    // Sized before the early returns below, so the caller gets a full grid of empty cells even
    // when nothing can be run.
    cells.assign(rows * size_t(perRow), kCorrNoValue);
    auto stopped = [&job] { return job.running && job.running->load(std::memory_order_relaxed) == 0; };
    // Skipped rows add their full width at once, so a run the workers carry to the end adds 200
    // for 50 securities and 4 columns.
    auto step = [&job](int n) {
        if (job.done)
            job.done->fetch_add(n, std::memory_order_relaxed);
    };
    if (!job.load || rows == 0 || perRow == 0)
        return !stopped();
    std::atomic<size_t> next{0};

    if (job.mode != 1) {
        if (!job.base)
            return true;
        SHisDataList base;
        if (!job.load(*job.base, job.period, job.adjust, base) || base.GetCount() == 0)
            return true;
        const int target = TargetIndex(job, base);
        if (target < 0)
            return true;
        for (const SCorrFormulaColumn& c : job.columns)
            if (!c.formula)
                return true;
        RunOnWorkerThreads(ChooseWorkerThreadCount(job.threads, rows, 8), [&](int) {
            PooledPerformer performer = TakePooledPerformerScoped();
            SHisDataList own, bars;
            // A full copy keeps the bar positions, so the target index found on base holds for it
            // too.
            base.CopyTo(own, 0, base.GetCount() - 1);
            SHisDataList* aligned = nullptr;
            performer->SetSecurity(job.base, job.period, 0, 0);
            performer->SetDataList(&own);
            for (size_t i; (i = next.fetch_add(1)) < rows && !stopped();) {
                CSecurities* s = job.range[i];
                bars.Clear();
                const int first = s && job.load(*s, job.period, job.adjust, bars) && bars.GetCount() > 0
                                      ? AlignHisDataToDates(&own, &bars, aligned)
                                      : -1;
                if (first < 0) {
                    step(perRow);
                    continue;
                }
                for (int c = 0; c < perRow && !stopped(); ++c) {
                    const SCorrFormulaColumn& column = job.columns[size_t(c)];
                    Bind(*performer, column);
                    performer->SetExtraData(0, s, aligned, first);
                    float v;
                    if (performer->Run() == 0 && LineValue(*performer, column, target, v))
                        cells[i * size_t(perRow) + size_t(c)] = v;
                    step(1);
                }
            }
            delete aligned;
            // The performer is declared before own and so outlives it; it has to let go of the
            // list here, before own is destroyed.
            performer->SetDataList(nullptr);
            performer->ReleaseBinding();
        });
        return !stopped();
    }

    if (!job.cross.formula)
        return true;
    // Every security's bars once, read by all the workers.
    std::vector<std::unique_ptr<SHisDataList>> all(rows);
    RunOnWorkerThreads(ChooseWorkerThreadCount(job.threads, rows, 16), [&](int) {
        for (size_t i; (i = next.fetch_add(1)) < rows && !stopped();) {
            auto bars = std::make_unique<SHisDataList>();
            if (job.range[i] && job.load(*job.range[i], job.period, job.adjust, *bars) && bars->GetCount() > 0)
                all[i] = std::move(bars);
        }
    });
    if (stopped())
        return false;
    // The loading pass has left the counter at or past rows; without this reset the second pass
    // would find no row to do.
    next = 0;
    RunOnWorkerThreads(ChooseWorkerThreadCount(job.threads, rows, 1), [&](int) {
        PooledPerformer performer = TakePooledPerformerScoped();
        SHisDataList main;
        SHisDataList* aligned = nullptr;
        for (size_t i; (i = next.fetch_add(1)) < rows && !stopped();) {
            const int target = all[i] ? TargetIndex(job, *all[i]) : -1;
            if (target < 0) {
                step(perRow);
                continue;
            }
            all[i]->CopyTo(main, 0, all[i]->GetCount() - 1);
            performer->ReleaseBinding();
            performer->SetSecurity(job.range[i], job.period, 0, 0);
            performer->SetDataList(&main);
            Bind(*performer, job.cross);
            // The whole range is run, i itself included, and both orders of a pair have a cell: of
            // 3 securities, row 1 with column 2 goes to cell 1 * 3 + 2 = 5, row 2 with column 1 to
            // cell 7.
            for (size_t j = 0; j < rows; ++j) {
                const int first = all[j] ? AlignHisDataToDates(&main, all[j].get(), aligned) : -1;
                float v;
                if (first >= 0) {
                    performer->SetExtraData(0, job.range[j], aligned, first);
                    if (performer->Run() == 0 && LineValue(*performer, job.cross, target, v))
                        cells[i * rows + j] = v;
                }
                step(1);
            }
        }
        delete aligned;
        performer->SetDataList(nullptr);
        performer->ReleaseBinding();
    });
    return !stopped();
}

CorrBarLoader StoreCorrBarLoader()
{
    return [](CSecurities& security, uint16_t cycle, uint32_t adjust, SHisDataList& bars) {
        SHisDataRequest request;
        request.cycle = cycle;
        request.adjust = adjust;
        request.appendToday = 1;
        return LoadHisData(security, bars, request, false) && bars.GetCount() > 0;
    };
}
