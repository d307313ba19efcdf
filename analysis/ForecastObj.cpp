/*
 * Finds the bars where a condition held for a set of securities, gathers the closes of the days
 * after them, and condenses those into a grid of percent change by day ahead with four summary
 * lines. Calculate spreads the securities over worker threads, CollectPoints turns marked bars
 * into points, and BuildGrid turns the merged points into the grid. A run works on its own object:
 * CopyDefinition fills it, m_bRunning must be nonzero before Calculate, and TakeResult brings the
 * outcome back. CForecastGroup owns the designs loaded from one folder.
 */
#include "analysis/ForecastObj.h"

#include "analysis/CorrTemplObj.h"
#include "analysis/LocateRows.h"
#include "analysis/ValueLines.h"
#include "formula/FormulaClass.h"
#include "formula/FormulaObject.h"
#include "formula/FormulaResultObj.h"
#include "formula/core/DataObjArr.h"
#include "formula/core/FormulaLanguage.h"
#include "formula/interp/ActionPerformer.h"
#include "formula/interp/FormulaBinding.h"
#include "formula/interp/WorkerThreads.h"
#include "platform/core/Archive.h"
#include "platform/core/ChinaTime.h"
#include "platform/core/Exceptions.h"
#include "screening/ConditionEvaluation.h"
#include "screening/SecurityVectors.h"
#include "securities/SecuritiesList.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <mutex>

QV_IMPLEMENT_DYNCREATE(CForecastObj, CQVArchiveObj)

namespace {

constexpr const char* kForecastExtension = ".fct";
// In rising order, as BuildGrid takes the first step that fits the row limit. Serialize accepts
// only these from a file, so dropping one makes designs saved with it unreadable.
constexpr int kSteps[] = {1, 2, 5, 10, 20};

// Integer division truncates toward zero, so negative values need their own branch: with step 5, 7
// goes up to 10 and -7 goes up to -5.
int RoundUpTo(int v, int step) { return v >= 0 ? (v + step - 1) / step * step : -((-v) / step * step); }
int RoundDownTo(int v, int step) { return v >= 0 ? v / step * step : -((-v + step - 1) / step * step); }

} // namespace

std::string FormulaKindName(int kind) { return kind >= 0 && kind < 4 ? FormulaKindNames[kind] : std::string(); }

CForecastObj::CForecastObj()
{
    m_wKindId = QVKIND_FORECAST;
    m_dwEndDate = uint32_t(CurrentTimeSeconds());
    m_dwStartDate = m_dwEndDate - 78796800u;
    m_arrPoints.reserve(1000);
}

CForecastObj::~CForecastObj() = default;

void CForecastObj::SetLength(int length) { m_nLength = std::clamp(length, kForecastMinLength, kForecastMaxDays); }

void CForecastObj::CopyFrom(const CForecastObj& other)
{
    m_wPeriod = other.m_wPeriod;
    m_nLength = other.m_nLength;
    m_nLongest = other.m_nLongest;
    m_nTopPercent = other.m_nTopPercent;
    m_nBottomPercent = other.m_nBottomPercent;
    m_nStep = other.m_nStep;
    m_nRows = other.m_nRows;
    m_nGrid = other.m_nGrid;
    m_nLines = other.m_nLines;
    m_bShowMedian = other.m_bShowMedian;
    m_bShowBand = other.m_bShowBand;
    m_bShowFrequent = other.m_bShowFrequent;
    m_bStandalone = other.m_bStandalone;
    m_bRunning.store(0);
    m_arrSecurities.clear();
    m_arrPoints.clear();
    m_nSelected = -1;
}

// Leaves m_bRunning, the progress count and the points alone, so the caller sets the running state
// itself. Securities, list and tree are plain pointers and must outlive the run.
void CForecastObj::CopyDefinition(const CForecastObj& other)
{
    m_wPeriod = other.m_wPeriod;
    m_condition = other.m_condition;
    m_nLength = other.m_nLength;
    m_arrSecurities = other.m_arrSecurities;
    m_dwStartDate = other.m_dwStartDate;
    m_dwEndDate = other.m_dwEndDate;
    m_strName = other.m_strName;
    m_bShowMedian = other.m_bShowMedian;
    m_bShowBand = other.m_bShowBand;
    m_bShowFrequent = other.m_bShowFrequent;
    m_strFolder = other.m_strFolder;
    m_pList = other.m_pList;
    m_pTree = other.m_pTree;
    m_loader = other.m_loader;
    m_nThreads = other.m_nThreads;
    // The last grid stays until a run replaces it.
    m_nLongest = other.m_nLongest;
    m_nTopPercent = other.m_nTopPercent;
    m_nBottomPercent = other.m_nBottomPercent;
    m_nStep = other.m_nStep;
    m_nRows = other.m_nRows;
}

// Moves the points out of the run, so call it only after Calculate has returned. Calculate does
// not set m_bComputed; the value taken here is whatever the run object was given.
void CForecastObj::TakeResult(CForecastObj& run)
{
    m_nLength = run.m_nLength;
    m_nLongest = run.m_nLongest;
    m_nTopPercent = run.m_nTopPercent;
    m_nBottomPercent = run.m_nBottomPercent;
    m_nStep = run.m_nStep;
    m_nRows = run.m_nRows;
    m_nRunError = run.m_nRunError;
    m_nGrid = run.m_nGrid;
    m_nLines = run.m_nLines;
    m_arrPoints = std::move(run.m_arrPoints);
    m_bComputed = run.m_bComputed;
    m_nSelected = -1;
}

// A loader set on the design takes precedence over the program's binding; with neither, loading
// fails. Success guarantees at least one bar.
bool CForecastObj::LoadBars(CSecurities& security, uint16_t period, SHisDataList& out) const
{
    bool loaded = false;
    if (m_loader)
        loaded = m_loader(security, period, out);
    else if (IFormulaBinding* binding = GetFormulaBinding())
        loaded = binding->LoadBars(security, period, false, out);
    if (loaded && out.GetCycle() == 0)
        out.SetCycle(period);
    return loaded && out.GetCount() > 0;
}

// Writes only to its arguments, so worker threads can call it on one object at once, each with its
// own output. The bars may have another period than the days, hence the mapping of each signal to
// its day.
void CForecastObj::CollectPoints(CSecurities* security, const SHisDataList& bars, const SHisDataList& days,
                                 const std::vector<int>& flags, int from, int to, std::vector<SForecastPoint>& out,
                                 float& maxRise, float& maxFall) const
{
    const int count = bars.GetCount();
    // A signal needs two bars after it in the range's list.
    const int last = std::min(to, count - 3);
    const int length = std::clamp(int(m_nLength), 1, kForecastMaxDays);
    // With 10 bars and to at 9, the last index looked at is 7. A flags vector shorter than the
    // bars ends the loop instead of being read past its end.
    for (int i = std::max(from, 0); i <= last && size_t(i) < flags.size(); ++i) {
        if (!flags[size_t(i)])
            continue;
        const int d = LocatedDayIndex(bars, i, days, m_wPeriod);
        if (d < 0)
            continue;
        const float base = bars.GetBar(i)->close;
        if (!(base > 0))
            continue; // no percentage from a zero or negative close
        // The signal day itself is left out: with 100 daily bars, a signal on day index 90 and
        // length 50, n is 9.
        const int n = std::min(length, days.GetCount() - d - 1);
        if (n < 1)
            continue;
        SForecastPoint p;
        p.time = bars.GetTimeAt(i);
        p.security = security;
        p.days = uint32_t(n);
        p.base = base;
        float high = -1e30f, low = 1e30f;
        for (int k = 0; k < n; ++k) {
            p.closes[k] = days.GetBar(d + 1 + k)->close;
            high = std::max(high, p.closes[k]);
            low = std::min(low, p.closes[k]);
        }
        // A base of 10 with closes between 9 and 12 gives a rise of 20 and a fall of -10.
        // Calculate starts both at 0, so 0 percent lies within the range.
        maxRise = std::max(maxRise, (high - base) / base * 100.0f);
        maxFall = std::min(maxFall, (low - base) / base * 100.0f);
        out.push_back(p);
    }
}

// The order is fixed: choose step and range, count closes per cell, derive the lines from the
// counts, then turn the counts into colour levels. Without points, step, range and row count keep
// their former values.
void CForecastObj::BuildGrid(float maxRise, float maxFall)
{
    m_nGrid.fill(0);
    m_nLines.fill(0);
    m_nLongest = 0;
    if (m_arrPoints.empty())
        return;
    const int length = std::clamp(int(m_nLength), 1, kForecastMaxDays);
    // Stored back because Cell and DayLine use m_nLength as the row stride, which must match the
    // one used here.
    m_nLength = length;
    // The range: whole percents at step 1, coarser steps while too many rows.
    int step = 1;
    // Bars past any price (a feed's damage) stay within the percents a grid reaches.
    const auto Percent = [](double v) {
        return std::isnan(v) ? 0.0 : std::clamp(v, -double(kForecastMaxPercent), double(kForecastMaxPercent));
    };
    int top = int(Percent(maxRise) + 0.5), bottom = int(Percent(maxFall) + 0.5);
    int rows = top - bottom + 1;
    // A top of 312 and a bottom of -45 need 358 rows at step 1. Step 2 moves the bottom to -46 and
    // needs 180, so the loop stops. Rounding outward keeps both ends inside the grid.
    for (size_t s = 1; rows > kForecastMaxRows && s < std::size(kSteps); ++s) {
        step = kSteps[s];
        top = RoundUpTo(top, step);
        bottom = RoundDownTo(bottom, step);
        rows = (top - bottom) / step + 1;
    }
    if (rows > kForecastMaxRows) {
        // Beyond even step 20: the top is cut; higher changes count in the top row.
        top = bottom + (kForecastMaxRows - 1) * step;
        // The cut top still equals bottom + (rows - 1) x step, which Serialize demands on loading:
        // bottom -40 at step 20 gives 3940.
        rows = kForecastMaxRows;
    }
    m_nStep = step;
    m_nTopPercent = top;
    m_nBottomPercent = bottom;
    m_nRows = rows;
    std::vector<int> reach(size_t(length), 0);
    for (const SForecastPoint& p : m_arrPoints) {
        const int n = std::min(int(p.days), length);
        for (int k = 0; k < n; ++k) {
            // A base of 10 and a close of 10.37 change by 3.7; with bottom -10 and step 1 that is
            // row 13, counted from the lowest change.
            const double change = Percent((double(p.closes[k]) - p.base) / p.base * 100.0);
            int row = int((change - bottom) / step);
            // Changes above a cut top or below the bottom count in the edge rows; unclamped, they
            // would land in another row or outside the array.
            row = std::clamp(row, 0, rows - 1);
            ++m_nGrid[size_t(row * length + k)];
            ++reach[size_t(k)];
        }
        m_nLongest = std::max(m_nLongest, n);
    }
    for (int k = 0; k < m_nLongest; ++k) {
        const int c = reach[size_t(k)];
        const auto cell = [&](int r) { return m_nGrid[size_t(r * length + k)]; };
        int median = 0, frequent = 0, high = rows - 1, low = 0;
        // The median is the first row from below where the running total passes half: of 5 closes,
        // c / 2 is 2, so the row with the third lowest.
        for (int r = 0, total = 0; r < rows; ++r) {
            total += cell(r);
            if (total > c / 2) {
                median = r;
                break;
            }
        }
        for (int r = 1; r < rows; ++r)
            if (cell(r) > cell(frequent))
                frequent = r;
        // A tenth of the day's closes, rounded down: 25 give 2, so the band ends at the rows
        // holding the second highest and second lowest close. Below 10 closes t is 0 and both
        // loops stop at once, at the grid's top and bottom row.
        const int t = int(float(c) * 0.1f);
        for (int r = rows - 1, total = 0; r >= 0; --r) {
            total += cell(r);
            if (total >= t) {
                high = r;
                break;
            }
        }
        for (int r = 0, total = 0; r < rows; ++r) {
            total += cell(r);
            if (total >= t) {
                low = r;
                break;
            }
        }
        m_nLines[size_t(0 * length + k)] = median;
        m_nLines[size_t(1 * length + k)] = high;
        m_nLines[size_t(2 * length + k)] = low;
        m_nLines[size_t(3 * length + k)] = frequent;
    }
    // Colour levels by the rank of each count among the distinct counts.
    std::vector<int32_t> counts;
    for (int i = 0; i < rows * length; ++i)
        if (m_nGrid[size_t(i)] > 0)
            counts.push_back(m_nGrid[size_t(i)]);
    std::sort(counts.begin(), counts.end());
    counts.erase(std::unique(counts.begin(), counts.end()), counts.end());
    // Distinct counts of 1, 2, 5 and 9 make f 55 and the levels 56, 111, 166 and 221; empty cells
    // stay 0. The counts are lost here, so the lines must be finished before.
    const float f = 220.0f / float(counts.size());
    for (int i = 0; i < rows * length; ++i) {
        int32_t& v = m_nGrid[size_t(i)];
        if (v <= 0)
            continue;
        const int rank = int(std::lower_bound(counts.begin(), counts.end(), v) - counts.begin());
        v = int32_t(float(rank + 1) * f + 1.0f);
    }
}

// TRUE with no points means the run finished without a signal. When securities or formula are
// missing it returns before clearing anything, so the previous result survives; a stopped run has
// already lost it.
BOOL CForecastObj::Calculate()
{
    CFormulaObject* formula =
        m_condition.m_nKind == COND_KIND_INDICATOR || m_condition.m_nKind == COND_KIND_SCREENING
            ? m_condition.FindSource(m_pTree)
            : nullptr;
    if (m_arrSecurities.empty() || !formula)
        return FALSE;
    m_nSelected = -1;
    m_nLongest = 0;
    m_arrPoints.clear();
    m_nGrid.fill(0);
    m_nLines.fill(0);
    m_nProgressDone = 0;
    bool readsQuotes = false;
    {
        // Asked once: the answer is cached in the formula, which the threads only read.
        PooledPerformer run = TakePooledPerformerScoped();
        run->SetFormula(formula);
        readsQuotes = run->HasCodeKind(0) != 0;
        run->SetFormula(nullptr);
    }
    const size_t count = m_arrSecurities.size();
    struct SResult {
        std::vector<SForecastPoint> points;
        float rise = 0, fall = 0;
    };
    // One slot per security, written only by the thread that drew its index, so no lock is needed.
    // Merging by index keeps the order of the points independent of thread timing.
    std::vector<SResult> results(count);
    std::atomic<size_t> next{0};
    std::atomic<int> lastError{0};
    const int lineCount = int(formula->Outputs().size());
    const int threads = ChooseWorkerThreadCount(m_nThreads, count, 4);
    RunOnWorkerThreads(threads, [&](int) {
        PooledPerformer run = TakePooledPerformerScoped();
        run->SetFormula(formula);
        run->SetParamValues(std::min(m_condition.m_nParamCount, formula->GetParamCount()), m_condition.m_fParams);
        std::vector<int> flags;
        SHisDataList bars, dayBars;
        for (;;) {
            if (m_bRunning.load() == 0)
                break;
            const size_t s = next.fetch_add(1);
            if (s >= count)
                break;
            CSecurities* security = m_arrSecurities[s];
            if (security && readsQuotes && LoadBars(*security, m_wPeriod, bars)) {
                const bool sameDays = m_wPeriod == 8;
                if (sameDays || LoadBars(*security, 8, dayBars)) {
                    const SHisDataList& days = sameDays ? bars : dayBars;
                    const int first = bars.FindTime(m_dwStartDate, false, 0);
                    const int last = bars.FindTime(m_dwEndDate, false, 1);
                    const int n = bars.GetCount();
                    run->SetSecurity(security, 8, 0, 0);
                    run->SetDataList(&bars);
                    // An empty date range gives -1, which is neither success nor a formula error,
                    // so the security is passed over silently.
                    const int error = first >= 0 && first <= last ? run->Run() : -1;
                    if (error > 0)
                        lastError.store(error);
                    if (error == 0) {
                        flags.assign(size_t(n), 0);
                        std::vector<CFormulaResultObj*> lines;
                        for (int i = 0; i < lineCount; ++i) {
                            CFormulaResultObj* line = run->GetOutputLine(i);
                            // Unfit lines become null instead of being dropped, so a position in
                            // the list still equals the output number the condition refers to.
                            lines.push_back(line && (line->m_wKind != FML_LINE_VALUES || IsValueLine(line, n)) ? line
                                                                                                             : nullptr);
                        }
                        if (m_condition.m_nKind == COND_KIND_INDICATOR) {
                            const int k = m_condition.m_test.m_wLineIndex;
                            const CFormulaResultObj* line = k < lineCount ? lines[size_t(k)] : nullptr;
                            if (IsValueLine(line, n) && line->m_pValues->GetFirstValid() >= 0) {
                                const int from = std::max(first, line->m_pValues->GetFirstValid());
                                if (from <= last)
                                    EvaluateConditionSeries(m_condition.m_test, flags.data(), line->m_pValues.get(),
                                                            from, last, lineCount, lines.data(), 0, 0);
                            }
                        } else if (!lines.empty() && IsValueLine(lines[0], n)) {
                            MarkConditionBars(flags.data(), lines[0]->m_pValues.get(), first, last, 0, 0);
                        }
                        SResult& r = results[s];
                        CollectPoints(security, bars, days, flags, first, last, r.points, r.rise, r.fall);
                    }
                    run->SetDataList(nullptr);
                }
            }
            m_nProgressDone.fetch_add(1);
        }
        // The performer comes from a pool and outlives this thread's lists, so it has to let go of
        // them and of the formula first.
        run->SetDataList(nullptr);
        run->ReleaseBinding();
        run->SetFormula(nullptr);
    });
    m_nRunError = lastError.load();
    float rise = 0, fall = 0;
    for (SResult& r : results) {
        rise = std::max(rise, r.rise);
        fall = std::min(fall, r.fall);
        m_arrPoints.insert(m_arrPoints.end(), r.points.begin(), r.points.end());
    }
    if (m_bRunning.load() == 0)
        return FALSE;
    if (m_arrPoints.empty())
        return TRUE;
    BuildGrid(rise, fall);
    return TRUE;
}

// Both directions must keep the same order of values. A negative bottom passes through uint32_t
// and regains its sign in the cast to int32_t.
void CForecastObj::Serialize(CArchive& ar)
{
    CQVArchiveObj::Serialize(ar);
    if (ar.IsStoring()) {
        SerializeFileHeader(ar, false);
        const int length = std::clamp(int(m_nLength), kForecastMinLength, kForecastMaxDays);
        ar << m_dwStartDate << m_dwEndDate << m_wPeriod << uint32_t(length) << uint32_t(m_nLongest)
           << uint32_t(m_nTopPercent) << uint32_t(m_nBottomPercent) << uint32_t(m_nStep) << uint32_t(m_nRows);
        for (int i = 0; i < kForecastMaxRows * length; ++i)
            ar << m_nGrid[size_t(i)];
        for (int i = 0; i < 4 * length; ++i)
            ar << m_nLines[size_t(i)];
        ar << uint32_t(m_bShowMedian) << uint32_t(m_bShowBand) << uint32_t(m_bShowFrequent);
        m_condition.Serialize(ar);
        SerializeSecurityList(ar, m_arrSecurities, m_pList);
        return;
    }
    if (!SerializeFileHeader(ar, true))
        return;
    // Everything is read into locals first, so an exception halfway leaves the design's own fields
    // as they were.
    uint32_t start = 0, end = 0, length = 0, longest = 0, top = 0, bottom = 0, step = 0, rows = 0;
    uint16_t period = 8;
    ar >> start >> end >> period >> length >> longest >> top >> bottom >> step >> rows;
    // The grid's size comes from the length: anything outside its bounds is damage.
    const bool knownStep = std::find(std::begin(kSteps), std::end(kSteps), int32_t(step)) != std::end(kSteps);
    // The range must be the rows': top = bottom + (rows - 1) x step, within the percents a grid reaches.
    const int64_t low = int32_t(bottom), high = int32_t(top);
    // A design without a grid has 0 rows and passes. Otherwise bottom -46 with 180 rows at step 2
    // requires a top of 312; 64-bit arithmetic keeps damaged values from overflowing.
    const bool rangeFits = rows == 0 || (low >= -kForecastMaxPercent && low <= kForecastMaxPercent &&
                                         high == low + int64_t(rows - 1) * int64_t(step));
    if (length < uint32_t(kForecastMinLength) || length > uint32_t(kForecastMaxDays) || rows > uint32_t(kForecastMaxRows) ||
        longest > length || !knownStep || !rangeFits)
        throw CArchiveException(CArchiveException::badSchema, ar.FileName());
    std::array<int32_t, kForecastCells> grid{};
    std::array<int32_t, 4 * kForecastMaxDays> lines{};
    for (uint32_t i = 0; i < kForecastMaxRows * length; ++i) {
        ar >> grid[i];
        grid[i] = std::clamp<int32_t>(grid[i], 0, kForecastTopLevel);
    }
    for (uint32_t i = 0; i < 4 * length; ++i) {
        ar >> lines[i];
        lines[i] = std::clamp<int32_t>(lines[i], 0, std::max<int32_t>(0, int32_t(rows) - 1));
    }
    uint32_t median = 0, band = 0, frequent = 0;
    ar >> median >> band >> frequent;
    CCondition condition;
    condition.Serialize(ar);
    std::vector<CSecurities*> securities;
    // m_pList is handed over here, so it has to be set before loading, as LoadAll does.
    SerializeSecurityList(ar, securities, m_pList);
    m_dwStartDate = start;
    m_dwEndDate = end;
    m_wPeriod = period;
    m_nLength = int32_t(length);
    m_nLongest = int32_t(longest);
    m_nTopPercent = int32_t(top);
    m_nBottomPercent = int32_t(bottom);
    m_nStep = int32_t(step);
    m_nRows = int32_t(rows);
    m_nGrid = grid;
    m_nLines = lines;
    m_bShowMedian = median ? TRUE : FALSE;
    m_bShowBand = band ? TRUE : FALSE;
    m_bShowFrequent = frequent ? TRUE : FALSE;
    m_condition = condition;
    m_arrSecurities = std::move(securities);
    m_arrPoints.clear();
    m_nSelected = -1;
    m_bComputed = FALSE;
}

std::string CForecastObj::FilePath() const { return m_strFolder + m_strName + kForecastExtension; }

BOOL CForecastObj::Load()
{
    if (!IsSafeStoreFileTitle(m_strName))
        return FALSE;
    // Serialize returns without an exception when the header is refused, so a successful LoadFile
    // alone is not enough.
    return LoadFile(FilePath()) && !IsForeignFile() ? TRUE : FALSE;
}

BOOL CForecastObj::Save()
{
    if (!IsSafeStoreFileTitle(m_strName))
        return FALSE;
    std::error_code ec;
    std::filesystem::create_directories(m_strFolder, ec);
    SetModified();
    return SaveFile(FilePath()) ? TRUE : FALSE;
}

CForecastGroup::CForecastGroup(std::string folder, const CSecuritiesList* list) { SetFolder(std::move(folder), list); }

CForecastGroup::~CForecastGroup() { Clear(); }

void CForecastGroup::SetFolder(std::string folder, const CSecuritiesList* list)
{
    m_strFolder = std::move(folder);
    // File paths are formed by plain concatenation, which needs the slash. An empty folder stays
    // empty instead of becoming the root.
    if (!m_strFolder.empty() && m_strFolder.back() != '/')
        m_strFolder += '/';
    m_pList = list;
}

void CForecastGroup::Clear()
{
    for (CForecastObj* d : m_designs)
        delete d;
    m_designs.clear();
}

BOOL CForecastGroup::LoadAll()
{
    namespace fs = std::filesystem;
    Clear();
    std::vector<std::string> titles;
    std::error_code ec;
    // The error_code forms do not throw: a missing folder yields no designs, and the result is
    // still TRUE.
    for (fs::directory_iterator it(m_strFolder, ec), end; !ec && it != end; it.increment(ec)) {
        const fs::path p = it->path();
        if (p.extension() == kForecastExtension && it->is_regular_file(ec))
            titles.push_back(p.stem().string());
    }
    std::sort(titles.begin(), titles.end());
    for (const std::string& title : titles) {
        auto* d = new CForecastObj;
        d->m_strName = title;
        d->m_strFolder = m_strFolder;
        d->m_pList = m_pList;
        if (!d->Load()) {
            delete d;
            continue;
        }
        m_designs.push_back(d);
    }
    return TRUE;
}

CForecastObj* CForecastGroup::FindByName(const std::string& name) const
{
    for (CForecastObj* d : m_designs)
        if (d->m_strName == name)
            return d;
    return nullptr;
}

BOOL CForecastGroup::RemoveByName(const std::string& name, BOOL deleteFile)
{
    auto it = std::find_if(m_designs.begin(), m_designs.end(), [&](CForecastObj* d) { return d->m_strName == name; });
    if (it == m_designs.end())
        return FALSE;
    if (deleteFile) {
        if (!IsSafeStoreFileTitle(name))
            return FALSE;
        std::error_code ec;
        // Removing a file that does not exist sets no error, so a design that was never saved
        // still leaves the group.
        std::filesystem::remove(m_strFolder + name + kForecastExtension, ec);
        if (ec)
            return FALSE;
    }
    // The name may refer to this design's own m_strName, so it must not be used after the delete.
    delete *it;
    m_designs.erase(it);
    return TRUE;
}

// The pointer must come from new and be added once, as Clear deletes each entry. Equal names are
// accepted; lookups then find the first.
void CForecastGroup::Add(CForecastObj* design)
{
    if (design)
        m_designs.push_back(design);
}
