/*
 * Holds patterns, either a drawn trend or a stretch of a security's bars with a weighted method,
 * and scores them against other bars. BuildTemplate turns a pattern into a template, which
 * MatchPatternTemplate slides over the candidate's bars, correlating each window with it. The
 * template is only read while matching and can be shared, whereas the buffers and the formula
 * performer sit in a work object that serves one run at a time. The rest stores patterns as files
 * in the pattern folder, edits trend points in order of x and keeps the program's collections.
 */
#include "screening/PatternMatch.h"

#include "formula/FormulaObject.h"
#include "formula/FormulaResultObj.h"
#include "formula/interp/ActionPerformer.h"
#include "formula/interp/WorkerThreads.h"
#include "marketdata/BarList.h"
#include "platform/core/Archive.h"
#include "platform/core/Exceptions.h"
#include "platform/core/File.h"
#include "screening/Condition.h"
#include "screening/DamagedArchive.h"
#include "screening/PatternFolder.h"
#include "securities/ExRightsAdjust.h"
#include "securities/Securities.h"
#include "securities/SecuritiesList.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>

QV_IMPLEMENT_DYNCREATE(CPatternMatch, CQVArchiveObj)
QV_IMPLEMENT_DYNCREATE(CPatternMatchGroup, CQVObjGroup)

namespace {

constexpr const char* kExtension = "ptx";

CPMConditionGroup* g_methods = nullptr;
CPatternMatchGroup* g_patterns = nullptr;

const SHisData* BarAt(const SDataList* bars, int i)
{
    return static_cast<const SHisData*>(bars->GetAt(i));
}

// Runs the indicator item's formula over the whole of bars on the pattern's
// security and takes the condition's line; false when it cannot.
bool RunIndicatorLine(CActionPerformer& performer, CSecurities* security, const CCondition& condition,
                      CFormulaObject& formula, const SDataList* bars, std::vector<float>& line)
{
    // Cleared first and filled only on success, so a failed run leaves the line empty.
    line.clear();
    if (!security || !bars || bars->GetCount() < 1)
        return false;
    performer.SetSecurity(security, condition.m_wPeriod, GetExRightsAdjustFlags(), 0);
    performer.SetDataList(const_cast<SDataList*>(bars)); // read only
    performer.SetFormula(&formula);
    // The smaller of the two counts is passed, so a condition stored with more values than the
    // formula now takes hands over only those it knows.
    performer.SetParamValues(std::min(formula.GetParamCount(), condition.m_nParamCount), condition.m_fParams);
    const int error = performer.Run();
    bool ok = false;
    // The line index comes from the stored condition, so it is checked against the formula's
    // present outputs before it is used.
    const int k = condition.m_test.m_wLineIndex;
    if (error == 0 && k < int(formula.Outputs().size())) {
        const CFormulaResultObj* out = performer.GetOutputLine(k);
        // Only a line of plain values with at least one valid entry is taken. It is copied from
        // bar 0 on, leading invalid values included, so that index and bar stay the same.
        if (out && out->m_wKind == FML_LINE_VALUES && out->m_pValues && out->m_pValues->GetFirstValid() >= 0) {
            const float* v = out->m_pValues->GetData();
            line.assign(v, v + out->m_pValues->GetCount());
            ok = true;
        }
    }
    // The performer outlives this call, and the formula and bars may not, so both are detached
    // whether the run succeeded or not.
    performer.SetFormula(nullptr);
    performer.SetDataList(nullptr);
    return ok;
}

// The formula copy a template runs: asked once here what the runs on other
// threads would otherwise write into it on first use.
std::shared_ptr<CFormulaObject> PreparedCopy(const CFormulaObject& found, CActionPerformer& probe)
{
    // The template owns this copy, so its runs do not use the formula tree's object. Null when no
    // object of that kind can be made; callers must test for it.
    std::shared_ptr<CFormulaObject> copy(CFormulaObject::CreateOfKind(found, uint16_t(found.GetKind())));
    if (!copy)
        return nullptr;
    probe.SetFormula(copy.get());
    // The answers are dropped; the two calls matter only for what they leave stored in the copy.
    probe.HasCodeKind(0);
    copy->GetStringConstant(0);
    probe.SetFormula(nullptr);
    return copy;
}

} // namespace

SPatternWork::SPatternWork() = default;

SPatternWork::~SPatternWork()
{
    // A performer taken from the pool goes back to it; a work that never ran a formula has none to
    // return.
    if (m_performer)
        GivePooledPerformer(std::move(m_performer));
}

CActionPerformer* SPatternWork::Performer()
{
    // Taken on first need and kept for later runs, so matching a trend alone does not take one
    // through this call. The worker limits are set once, when it is taken.
    if (!m_performer) {
        m_performer = TakePooledPerformer();
        m_performer->SetRunLimits(FormulaRunLimits::ForWorker());
    }
    return m_performer.get();
}

float MatchPatternTemplate(const SPatternTemplate& templ, SPatternWork& work, float minDegree, int* hits,
                           const SDataList* bars, int firstEnd, int lastEnd, uint32_t& outLength)
{
    // The value returned is the score of the last window looked at, not the best one; FLT_MIN
    // means that none was scored. Callers after all matches read hits, which is only ever set to 1
    // here and so must be zeroed beforehand and reach as far as the last end bar.
    float result = FLT_MIN;
    const int n = templ.length;
    if (n < 1 || lastEnd + 1 < n || !bars || bars->GetCount() < 1 || templ.Empty())
        return result;
    // An end past the list is drawn back: with 120 bars, 200 becomes 119.
    lastEnd = std::min(lastEnd, bars->GetCount() - 1);
    // A window needs n bars up to its end. With n 5 and firstEnd 2 the start would be bar -2, so
    // the first end becomes bar 4 and the window covers bars 0 to 4.
    const int e0 = firstEnd - n + 1 < 0 ? n - 1 : firstEnd;
    // The degree is a percentage and the scores are fractions: 80 asks for a score of 0.8.
    const float threshold = minDegree * 0.01f;
    work.window.resize(size_t(n));
    float* window = work.window.data();
    // Records one window: hits is indexed by the window's end bar, and outLength is written only
    // when the threshold is reached, so the caller's value stands if nothing matches.
    auto take = [&](int e, float s) {
        if (s >= threshold) {
            if (hits)
                hits[e] = 1;
            outLength = uint32_t(n);
        }
        result = s;
    };

    if (templ.kind != PATTERN_KIND_BARS) {
        if (templ.trend.Size() != n)
            return result;
        // The closes with running sums: each window is a slice of them.
        SMeasureSeries& closes = work.series[PM_MEASURE_CLOSE];
        // Built from the first window's start to the last end bar. Windows and sums are then asked
        // for by bar index, not by an offset into this range.
        closes.Build(PM_MEASURE_CLOSE, bars, e0 - n + 1, lastEnd);
        for (int e = e0; e <= lastEnd; ++e) {
            const int at = e - n + 1;
            take(e, templ.trend.CorrelateWithSums(closes.Window(at), closes.SumOf(at, n), closes.SquaresOf(at, n)));
        }
        return result;
    }

    const int m = int(templ.items.size());
    // An indicator's line over the candidate's bars is the same for every
    // window: run once, then cut the windows out of it.
    work.lines.resize(size_t(m));
    // Reset for each run, since the work object still holds the flags of the candidate before; a
    // stale 1 would let an old line be scored.
    work.lineOk.assign(size_t(m), 0);
    for (int i = kBuiltInMeasureCount; i < m; ++i) {
        const SPatternTemplate::SItem& item = templ.items[size_t(i)];
        // An item whose template series is empty has nothing to be compared with, so its formula
        // is not run.
        if (item.enabled && !item.series.Empty() && item.formula && item.condition)
            work.lineOk[size_t(i)] = RunIndicatorLine(*work.Performer(), templ.security, *item.condition,
                                                      *item.formula, bars, work.lines[size_t(i)]);
    }
    bool sliced[kBuiltInMeasureCount] = {};
    // Where Build refuses a measure, sliced stays false and the measure is computed afresh for
    // each window below.
    for (int i = 0; i < std::min(m, kBuiltInMeasureCount); ++i)
        if (templ.items[size_t(i)].enabled && !templ.items[size_t(i)].series.Empty())
            sliced[i] = work.series[i].Build(i, bars, e0 - n + 1, lastEnd);
    for (int e = e0; e <= lastEnd; ++e) {
        // The score is the sum of correlation times ratio. Correlations of 0.9 and 0.7 with ratios
        // 0.6 and 0.4 give 0.54 + 0.28 = 0.82, a hit at 80 percent. A skipped item adds nothing,
        // and the other ratios are not scaled up for it.
        float s = FLT_MIN;
        const int start = e - n + 1;
        for (int i = 0; i < m; ++i) {
            const SPatternTemplate::SItem& item = templ.items[size_t(i)];
            if (!item.enabled || item.series.Empty())
                continue;
            int len = n;
            // Below kBuiltInMeasureCount the item's index itself is taken as the measure number,
            // so the method's built-in items have to stand first and in measure order.
            if (i < kBuiltInMeasureCount && sliced[i]) {
                // A slice of the measure over the whole list, with its sums.
                len = PatternMeasureLength(i, n);
                // A measure's length can differ from the number of bars. The template's series
                // must have exactly this length, as the correlation pairs the values one by one.
                if (item.series.Size() != len || len < 1)
                    continue;
                const SMeasureSeries& series = work.series[i];
                s += item.series.CorrelateWithSums(series.Window(start), series.SumOf(start, len),
                                                   series.SquaresOf(start, len)) *
                     item.ratio;
                continue;
            }
            if (i < kBuiltInMeasureCount) {
                if (!ComputePatternMeasure(i, bars, start, window, n))
                    continue;
                len = PatternMeasureLength(i, n);
            } else {
                const std::vector<float>& line = work.lines[size_t(i)];
                // The line may end before the candidate's bars do; a window reaching past it goes
                // without this item.
                if (!work.lineOk[size_t(i)] || start + n > int(line.size()))
                    continue;
                std::copy(line.begin() + start, line.begin() + start + n, window);
            }
            if (item.series.Size() != len)
                continue;
            s += item.series.Correlate(window) * item.ratio;
        }
        take(e, s);
    }
    return result;
}

// Starts with a level line at 7.5 from bar 0 to bar 49, the two ends of a trend of 50 bars. The
// method group is made here and never replaced in this code, so the other methods use m_pMethod
// without a null test.
CPatternMatch::CPatternMatch()
{
    m_wKindId = QVKIND_PATTERNMATCH;
    m_bVersioned = 0;
    m_points[0] = {0.0f, 7.5f};
    m_points[1] = {49.0f, 7.5f};
    m_pMethod = std::make_unique<CPMCondition>();
    m_pMethod->m_pOwner = this;
}

CPatternMatch::~CPatternMatch() = default;

int CPatternMatch::BarCount() const
{
    return m_pBars ? m_pBars->GetCount() : 0;
}

void CPatternMatch::Serialize(CArchive& ar)
{
    SetModified();
    CQVArchiveObj::Serialize(ar);
    if (ar.IsStoring()) {
        SerializeFileHeader(ar, false);
        ar << m_strName << m_strDescription << m_wKind << m_dwLength << m_fMinDegree << m_dwReserved1
           << m_dwReserved2 << m_dwWorkLength;
        // A trend's record ends after its points; method, security and bars are written for the
        // other kind only. Reading branches on the same kind, so the order of fields must be
        // changed on both sides together.
        if (m_wKind == PATTERN_KIND_TREND) {
            ar << m_wPointCount << m_fTopValue << m_fBottomValue;
            for (int i = 0; i < m_wPointCount; ++i)
                ar << m_points[i].x << m_points[i].y;
            return;
        }
        ar << m_strMethodText << uint32_t(m_pSecurity ? 1 : 0);
        if (m_pSecurity)
            ar << m_pSecurity->GetFullCode();
        ar << uint32_t(1);
        m_pMethod->Serialize(ar);
        // The count goes out ahead of the list, so that reading can check it against the remaining
        // bytes before it builds anything.
        ar << m_dwFirstBarTime << m_dwLastBarTime << uint32_t(BarCount());
        if (BarCount() > 0)
            m_pBars->Serialize(ar);
        return;
    }

    if (!SerializeFileHeader(ar, true))
        return;
    // Values are read into locals and taken over only once their part of the record has passed its
    // checks, so damage does not leave them half replaced. The method is the exception: it is read
    // straight into m_pMethod.
    std::string name = ar.ReadString();
    std::string description = ar.ReadString();
    uint16_t kind = 0;
    uint32_t length = 0, reserved1 = 0, reserved2 = 0, workLength = 0;
    float minDegree = 0;
    ar >> kind >> length >> minDegree >> reserved1 >> reserved2 >> workLength;
    if (kind > PATTERN_KIND_TREND)
        Damaged(ar);
    if (kind == PATTERN_KIND_TREND) {
        uint16_t count = 0;
        float top = 0, bottom = 0;
        ar >> count >> top >> bottom;
        // Checked before the loop, which fills an array of fixed size. A point takes 8 bytes, two
        // floats, so 10 points need 80 bytes still to come.
        if (count > kPatternMaxPoints || length < 2 || length > kPatternMaxLength || !std::isfinite(top) ||
            !std::isfinite(bottom) || uint64_t(count) * 8 > ar.RemainingBytes())
            Damaged(ar);
        SPatternPoint points[kPatternMaxPoints];
        for (int i = 0; i < count; ++i) {
            ar >> points[i].x >> points[i].y;
            // Points lie inside the trend, in order, as the editor makes them.
            if (!(points[i].x >= 0.0f && points[i].x < float(length)) || !std::isfinite(points[i].y) ||
                (i > 0 && points[i].x < points[i - 1].x))
                Damaged(ar);
        }
        m_wPointCount = count;
        m_fTopValue = top;
        m_fBottomValue = bottom;
        std::copy(points, points + count, m_points);
    } else {
        std::string methodText = ar.ReadString();
        uint32_t hasSecurity = 0;
        ar >> hasSecurity;
        CSecurities* security = nullptr;
        if (hasSecurity == 1) {
            const std::string code = ar.ReadString();
            const CSecuritiesList* list = m_pSecurities ? m_pSecurities : CSecuritiesList::GetGlobal();
            // A code the list does not know gives a null security. The pattern still loads and its
            // built-in measures work, but its indicator items cannot be run.
            security = list ? list->FindSecurity(code) : nullptr;
        } else if (hasSecurity != 0) {
            Damaged(ar);
        }
        uint32_t hasMethod = 0;
        ar >> hasMethod;
        if (hasMethod == 1) {
            m_pMethod->Serialize(ar);
        } else if (hasMethod != 0) {
            Damaged(ar);
        }
        uint32_t first = 0, last = 0, barCount = 0;
        ar >> first >> last >> barCount;
        // The product is formed in 64 bits so that it cannot wrap, and a false count is refused
        // before the list is read.
        if (barCount > kPatternMaxBars || uint64_t(barCount) * sizeof(SHisData) > ar.RemainingBytes())
            Damaged(ar);
        std::unique_ptr<SHisDataList> bars;
        if (barCount > 0) {
            bars = std::make_unique<SHisDataList>();
            bars->Serialize(ar);
            // The list brings its own count, which must agree with the one written ahead of it.
            if (uint32_t(bars->GetCount()) != barCount)
                Damaged(ar);
        }
        m_strMethodText = std::move(methodText);
        m_pSecurity = security;
        m_dwFirstBarTime = first;
        m_dwLastBarTime = last;
        m_pBars = std::move(bars);
    }
    m_strName = std::move(name);
    m_strDescription = std::move(description);
    m_wKind = kind;
    m_dwLength = length;
    m_fMinDegree = minDegree;
    m_dwReserved1 = reserved1;
    m_dwReserved2 = reserved2;
    m_dwWorkLength = workLength;
}

int CPatternMatch::Load(const std::string& title)
{
    const std::string path = PatternFilePath(title, kExtension);
    if (path.empty())
        return 0;
    if (!LoadFile(path) || IsForeignFile())
        return 0;
    // A stored name that could not name a file of its own keeps the file's title.
    if (!IsPatternFileTitle(m_strName))
        m_strName = title;
    // Kept apart from m_strName, which may differ from the file's name; RemovePattern needs the
    // title to find the file again.
    m_strFileTitle = title;
    return 1;
}

int CPatternMatch::Save(const std::string& name)
{
    const std::string path = PatternFilePath(name, kExtension);
    if (path.empty())
        return 0;
    std::error_code ec;
    // An error here is not looked at: if the folder cannot be made, SaveFile fails and 0 is
    // returned.
    std::filesystem::create_directories(GetPatternFolder(), ec);
    SetModified();
    if (!SaveFile(path))
        return 0;
    // Set only after the file is written, so a failed save leaves the pattern tied to its former
    // file. The pattern's own name is not changed.
    m_strFileTitle = name;
    return 1;
}

// Copies the content but not m_strFileTitle, so this pattern stays tied to its own file. Bars and
// method are copied into objects of its own, and only the security is shared.
void CPatternMatch::CopyFrom(const CPatternMatch& pattern)
{
    if (&pattern == this)
        return;
    m_wKind = pattern.m_wKind;
    m_fMinDegree = pattern.m_fMinDegree;
    m_dwReserved1 = pattern.m_dwReserved1;
    m_dwReserved2 = pattern.m_dwReserved2;
    m_strName = pattern.m_strName;
    m_strMethodText = pattern.m_strMethodText;
    m_strDescription = pattern.m_strDescription;
    m_pSecurity = pattern.m_pSecurity;
    if (pattern.m_pBars) {
        if (!m_pBars)
            m_pBars = std::make_unique<SHisDataList>();
        m_pBars->Clear();
        pattern.m_pBars->CopyTo(*m_pBars, 0, pattern.m_pBars->GetCount() - 1);
    } else {
        m_pBars.reset();
    }
    m_pMethod->CopyFrom(*pattern.m_pMethod);
    m_wPointCount = pattern.m_wPointCount;
    m_dwLength = pattern.m_dwLength;
    m_fTopValue = pattern.m_fTopValue;
    m_fBottomValue = pattern.m_fBottomValue;
    // The whole array is copied, not just the points in use, because slot 0 is read even when the
    // count is 0.
    std::copy(pattern.m_points, pattern.m_points + kPatternMaxPoints, m_points);
}

// Keeps the points sorted by x, one for each x. Adding x 20 to points at 0 and 49 shifts 49 up one
// slot and gives three points; adding x 49 again only replaces its y. False means that the array
// is full.
bool CPatternMatch::AddPoint(float x, float y)
{
    if (m_wPointCount >= kPatternMaxPoints)
        return false;
    for (int i = 0; i < m_wPointCount; ++i) {
        if (m_points[i].x == x) {
            m_points[i].y = y;
            return true;
        }
        if (m_points[i].x > x) {
            // Copied from the back because source and target overlap; a forward copy would
            // overwrite points not yet moved.
            std::copy_backward(m_points + i, m_points + m_wPointCount, m_points + m_wPointCount + 1);
            m_points[i] = {x, y};
            ++m_wPointCount;
            return true;
        }
    }
    m_points[m_wPointCount++] = {x, y};
    return true;
}

bool CPatternMatch::MovePoint(int index, float x, float y)
{
    if (index < 0 || index >= kPatternMaxPoints)
        return false;
    if (index < m_wPointCount) {
        // The point is taken out first, which frees a slot, so the AddPoint below cannot fail for
        // want of room. Moving point 1 of 0, 20, 49 to x 30 leaves 0, 49 and then gives 0, 30, 49.
        // Landing on another point's x merges the two, and the count falls by one.
        std::copy(m_points + index + 1, m_points + m_wPointCount, m_points + index);
        --m_wPointCount;
    }
    // The first point keeps x 0 whatever is asked, so the trend goes on starting at the first bar.
    return AddPoint(index == 0 ? 0.0f : x, y);
}

void CPatternMatch::GetNeighbourPoint(SPatternPoint& out, int index, int neighbour, bool right, float x) const
{
    const int count = m_wPointCount;
    // Zero asks for the point itself, and an index out of range gives point 0. Other values all
    // mean the next point on the side chosen by right.
    if (neighbour == 0) {
        out = m_points[index >= 0 && index < count ? index : 0];
        return;
    }
    if (count == 0) {
        out = m_points[0];
        return;
    }
    if (index >= 0 && index < count) {
        // An end point is its own neighbour on the outer side.
        out = m_points[right ? std::min(index + 1, count - 1) : std::max(index - 1, 0)];
        return;
    }
    // Without a valid index the place x decides. With points at 0, 20 and 49 and x 30, the first
    // point beyond is 49, so the right neighbour is 49 and the left one is 20.
    for (int k = 0; k < count; ++k)
        if (m_points[k].x > x) {
            out = m_points[right ? k : std::max(k - 1, 0)];
            return;
        }
    out = m_points[right ? count - 1 : 0];
}

bool CPatternMatch::CalcIndicatorSeries(const CPMConditionObj& item, float* out, const SDataList* bars, int start,
                                        int count, CActionPerformer* performer, const CFormulaTree* tree) const
{
    if (!item.m_pCondition || !m_pSecurity || !bars || bars->GetCount() < 1 || !out || start < 0 || count < 1)
        return false;
    // The caller's tree goes first, then the method's own.
    const CFormulaObject* found = item.m_pCondition->FindSource(tree ? tree : m_pMethod->m_pTree);
    if (!found)
        return false;
    PooledPerformer pooled;
    // A caller's performer is reused; otherwise one is borrowed from the pool for this call only.
    if (!performer) {
        pooled = TakePooledPerformerScoped();
        performer = pooled.get();
    }
    std::shared_ptr<CFormulaObject> copy = PreparedCopy(*found, *performer);
    std::vector<float> line;
    // The formula runs over all the bars and the part asked for is cut out afterwards, so values
    // that look back on earlier bars have them. out is written only on success.
    if (!copy || !RunIndicatorLine(*performer, m_pSecurity, *item.m_pCondition, *copy, bars, line) ||
        start + count > int(line.size()))
        return false;
    std::copy(line.begin() + start, line.begin() + start + count, out);
    return true;
}

std::shared_ptr<const SPatternTemplate> CPatternMatch::BuildTemplate(CActionPerformer* performer,
                                                                     const CFormulaTree* tree) const
{
    if (!tree)
        tree = m_pMethod->m_pTree;
    auto templ = std::make_shared<SPatternTemplate>();
    templ->kind = m_wKind == PATTERN_KIND_BARS ? PATTERN_KIND_BARS : PATTERN_KIND_TREND;
    templ->security = m_pSecurity;
    templ->minDegree = m_fMinDegree;
    if (templ->kind == PATTERN_KIND_TREND) {
        const int n = int(std::min(m_dwLength, kPatternMaxLength));
        templ->length = n;
        // A trend without length or points gives a template with no series, which the matching
        // turns away.
        if (n < 1 || m_wPointCount < 1)
            return templ;
        std::vector<float> series(size_t(n), 0.0f);
        // Rounds to the nearest bar and stays inside the series: 10.4 goes to bar 10, 10.5 to bar
        // 11.
        auto at = [n](float x) { return std::clamp(int(x + 0.5f), 0, n - 1); };
        const int firstAt = at(m_points[0].x);
        int lastAt = firstAt;
        series[size_t(firstAt)] = m_points[0].y;
        for (int k = 0; k + 1 < m_wPointCount; ++k) {
            const int a = at(m_points[k].x);
            const int b = at(m_points[k + 1].x);
            series[size_t(a)] = m_points[k].y;
            series[size_t(b)] = m_points[k + 1].y;
            // Neighbouring bars have nothing between them, and two points on one bar would divide
            // by zero. From 7.5 at bar 0 to 17.5 at bar 10 the slope is 1, so bar 3 gets 10.5.
            if (b - a > 1) {
                const float slope = (series[size_t(b)] - series[size_t(a)]) / float(b - a);
                for (int j = a + 1; j < b; ++j)
                    series[size_t(j)] = float(j - a) * slope + series[size_t(a)];
            }
            lastAt = std::max(lastAt, b);
        }
        // Ends the polyline does not reach take the nearest point's value.
        for (int j = 0; j < firstAt; ++j)
            series[size_t(j)] = m_points[0].y;
        for (int j = lastAt + 1; j < n; ++j)
            series[size_t(j)] = m_points[m_wPointCount - 1].y;
        templ->trend.Assign(series.data(), n);
        return templ;
    }

    const int count = BarCount();
    // The length is that of the stored bars, not m_dwLength, which counts for trends only.
    templ->length = count;
    if (count < 1)
        return templ;
    PooledPerformer pooled;
    if (!performer) {
        pooled = TakePooledPerformerScoped();
        performer = pooled.get();
    }
    std::vector<float> buffer(static_cast<size_t>(count));
    std::vector<float> line;
    for (int i = 0; i < m_pMethod->GetCount(); ++i) {
        const CPMConditionObj* source = m_pMethod->GetItem(i);
        // Each item of the method gets its slot even if it cannot be computed, because the
        // matching reads the measure from the index. A failed item keeps an empty series and is
        // passed over there.
        SPatternTemplate::SItem& item = templ->items.emplace_back();
        item.enabled = source->m_bEnabled != 0;
        item.ratio = source->m_fRatio;
        item.measure = source->m_bBuiltIn ? source->m_nMeasure : -1;
        if (source->m_bBuiltIn) {
            if (ComputePatternMeasure(source->m_nMeasure, m_pBars.get(), 0, buffer.data(), count))
                item.series.Assign(buffer.data(), PatternMeasureLength(source->m_nMeasure, count));
            continue;
        }
        if (!source->m_pCondition || !m_pSecurity)
            continue;
        const CFormulaObject* found = source->m_pCondition->FindSource(tree);
        if (!found)
            continue;
        item.formula = PreparedCopy(*found, *performer);
        // A copy, so that editing the pattern's condition later does not reach a template in use.
        item.condition = std::make_shared<CCondition>(*source->m_pCondition);
        if (item.formula &&
            RunIndicatorLine(*performer, m_pSecurity, *item.condition, *item.formula, m_pBars.get(), line) &&
            int(line.size()) >= count)
            item.series.Assign(line.data(), count);
    }
    return templ;
}

float CPatternMatch::Match(float minDegree, int* hits, const SDataList* bars, int firstEnd, int lastEnd,
                           uint32_t& outLength)
{
    if (!m_pWork)
        m_pWork = std::make_unique<SPatternWork>();
    // Built anew for each call, so edits to the pattern take effect at once. To test many
    // candidates, build one template and call MatchPatternTemplate with it.
    const std::shared_ptr<const SPatternTemplate> templ = BuildTemplate(m_pWork->Performer());
    // The length is noted only when the matching can get past its first checks; otherwise the
    // earlier value stays.
    if (bars && bars->GetCount() > 0 && !templ->Empty() && lastEnd + 1 >= templ->length)
        m_dwWorkLength = uint32_t(templ->length);
    return MatchPatternTemplate(*templ, *m_pWork, minDegree, hits, bars, firstEnd, lastEnd, outLength);
}

CPatternMatchGroup::~CPatternMatchGroup()
{
    DeleteAll();
}

void CPatternMatchGroup::LoadAll()
{
    // Adds to what the group already holds, so a second call would bring in the same files again.
    // A pattern that does not load is freed here and left out.
    for (const std::string& title : ListPatternFiles(kExtension)) {
        auto pattern = std::make_unique<CPatternMatch>();
        if (pattern->Load(title))
            Add(pattern.release());
    }
}

CPatternMatch* CPatternMatchGroup::FindByName(const std::string& name) const
{
    // The first match wins; names are compared exactly.
    for (int i = 0; i < GetCount(); ++i)
        if (GetPattern(i) && GetPattern(i)->m_strName == name)
            return GetPattern(i);
    return nullptr;
}

bool CPatternMatchGroup::RemovePattern(CPatternMatch* pattern)
{
    if (!pattern)
        return false;
    // The file title goes first because the stored name may differ from it. It is copied out
    // before RemoveAndDelete frees the pattern.
    const std::string title = pattern->m_strFileTitle.empty() ? pattern->m_strName : pattern->m_strFileTitle;
    const std::string path = PatternFilePath(title, kExtension);
    const bool removed = !path.empty() && CFile::Remove(path);
    // Done even if the file could not be removed, so after a false result the pattern may be gone
    // from the group all the same. The caller must not use the pointer again.
    const bool deleted = RemoveAndDelete(pattern) != 0;
    return removed && deleted;
}

CPMConditionGroup* GetPatternMethods()
{
    return g_methods;
}

CPatternMatchGroup* GetPatternMatches()
{
    return g_patterns;
}

// Only the pointers are kept: the caller goes on owning both collections and should set null
// before deleting them. Until the first call both getters return null.
void SetPatternCollections(CPMConditionGroup* methods, CPatternMatchGroup* patterns)
{
    g_methods = methods;
    g_patterns = patterns;
}
