/*
 * Works out figures from bar lists: a formula's value at one bar, the statistics of a stretch of
 * bars, and a list of reference bars laid out to match another list's positions. Failure comes
 * back as false or -1, so results must be checked before use. Formula runs take their bars from
 * the program's formula binding, and PreloadFormulaBars can ask for the bars of many securities
 * beforehand. No state is kept here, but the performer passed in is changed by a run.
 */
#include "screening/BarSeriesCalc.h"

#include "formula/FormulaResultObj.h"
#include "formula/interp/ActionPerformer.h"
#include "formula/interp/FormulaBinding.h"
#include "foundation/profile/SettingIds.h"
#include "foundation/profile/UserInfoManager.h"
#include "foundation/util/PeriodMath.h"
#include "marketdata/BarList.h"
#include "securities/Securities.h"
#include "securities/history/HisDataList.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdlib>

namespace {

float Ratio(double a, double b)
{
    // A divisor of zero or next to it gives 0 instead of infinity or NaN.
    return std::fabs(b) > FLT_MIN ? float(a / b) : 0.0f;
}

} // namespace

bool SkipsSuspendedInSort()
{
    // Without a user info manager the answer is true, so skipping is the default.
    return !g_pUserInfoManager || g_pUserInfoManager->Settings().GetInt(SET_SORT_SKIP_SUSPENDED) != 0;
}

void PreloadFormulaBars(std::span<CSecurities* const> securities, uint16_t period, bool adjusted)
{
    // The requests of the program's binding (CFormulaDataBinding::LoadBars).
    SHisDataRequest request;
    request.cycle = period;
    request.adjust = 1;
    // Unadjusted bars are asked for with a null request; the filled one goes along only when
    // adjusted is set.
    PreloadHisData(securities, period, adjusted ? &request : nullptr);
}

// Loads bars if asked, runs the formula on them and reads one output line at the target bar. On
// every false return *out keeps its old value, so a caller can't take it for a result.
bool CalcFormulaValue(CActionPerformer* performer, CSecurities* security, float* out, uint16_t period,
                      uint16_t lineIndex, bool needHistory, uint32_t dateEnd)
{
    if (!performer || !security || !out)
        return false;
    // Written as a negated >= so that a NaN is refused as well, which a plain < would let through.
    if (SkipsSuspendedInSort() && !(security->GetRealFieldValue(16) >= FLT_MIN))
        return false;
    SHisDataList bars;
    if (needHistory) {
        IFormulaBinding* binding = GetFormulaBinding();
        if (!binding || !binding->LoadBars(*security, period, false, bars) || bars.GetCount() == 0)
            return false;
    }
    performer->SetSecurity(security, period, 0, 0);
    performer->SetDataList(needHistory ? &bars : nullptr);
    int target;
    // dateEnd counts only together with needHistory; otherwise the last bar is the target. The bar
    // count is asked after SetDataList, so it can reflect the list just set. A negative target is
    // turned down after the run.
    if (dateEnd != 0 && needHistory)
        target = bars.FindTime(dateEnd, true, 0);
    else
        target = performer->GetBarCount() - 1;
    const int error = performer->Run();
    // The bars are this call's: the interpreter must not keep them.
    performer->SetDataList(nullptr);
    if (error != 0 || target < 0)
        return false;
    const CFormulaResultObj* line = performer->GetOutputLine(lineIndex);
    if (!line || line->m_wKind != FML_LINE_VALUES || !line->m_pValues)
        return false;
    const CDataObjArr& values = *line->m_pValues;
    const int first = values.GetFirstValid();
    // The target must lie between the line's first valid value and its end. With 250 bars and a
    // first valid index of 19, target 249 passes, while target 10 fails because the line has no
    // value there yet.
    if (first < 0 || first > target || values.GetCount() <= target)
        return false;
    *out = values[target];
    return true;
}

// Both first and last belong to the range.
int CalcRangeStatistics(const CSecurities* security, const SHisDataList* list, SRangeStatInfo* out, int first,
                        int last)
{
    if (!list || list->GetCount() == 0 || !security || !out || first < 0 || last < first || last >= list->GetCount())
        return -1;
    // Filled locally and copied out at the end, so a missing bar midway returns -1 without leaving
    // half a result in *out.
    SRangeStatInfo s;
    const SHisData* b0 = list->GetBar(first);
    if (!b0)
        return -1;
    // The change is measured from the close before the range; the first bar's open stands in when
    // there is no earlier bar.
    s.basePrice = first > 0 && list->GetBar(first - 1) ? list->GetBar(first - 1)->close : b0->open;
    int highAt = first, lowAt = first;
    s.highest = b0->high;
    s.lowest = b0->low;
    // Summed in double, since a float would lose small volumes once the total grows large.
    double closeSum = 0, volumeSum = 0, amountSum = 0, closeVolume = 0, upCV = 0, downCV = 0, upVol = 0, downVol = 0;
    int upBars = 0, downBars = 0;
    bool up = true; // the bar before the range counts as an up bar
    for (int i = first; i <= last; ++i) {
        const SHisData* b = list->GetBar(i);
        if (!b)
            return -1;
        // Strict comparisons keep the earliest bar when a high or low is reached twice, which
        // decides highLowDistance.
        if (b->high > s.highest) {
            s.highest = b->high;
            highAt = i;
        }
        if (b->low < s.lowest) {
            s.lowest = b->low;
            lowAt = i;
        }
        s.lastClose = b->close;
        closeSum += b->close;
        volumeSum += b->volume;
        amountSum += b->amount;
        if (b->close > b->open) {
            up = true;
        } else if (b->close < b->open) {
            // A bar that closes at its open is judged by the previous close, and if that is equal
            // too it keeps the direction of the bar before. Its whole volume then goes to that one
            // side.
            up = false;
        } else if (i > first) {
            const float prev = list->GetBar(i - 1)->close;
            if (b->close > prev)
                up = true;
            else if (b->close < prev)
                up = false;
        }
        const double cv = double(b->close) * double(b->volume);
        closeVolume += cv;
        if (up) {
            upCV += cv;
            upVol += b->volume;
            ++upBars;
        } else {
            downCV += cv;
            downVol += b->volume;
            ++downBars;
        }
    }
    const int n = last - first + 1;
    const float shares = security->GetFloatShares();
    // With a base of 10 and a last close of 11 this gives 10. The amplitude below is divided by
    // the lowest price, not by the base.
    s.changePercent = s.basePrice > FLT_MIN ? float((s.lastClose - s.basePrice) / double(s.basePrice) * 100.0) : 0.0f;
    s.amplitudePercent = s.lowest > FLT_MIN ? float((s.highest - s.lowest) / double(s.lowest) * 100.0) : 0.0f;
    s.closeVolumeSum = float(closeVolume);
    s.change = s.lastClose - s.basePrice;
    s.averageClose = float(closeSum / n);
    s.averageVolume = float(volumeSum / n);
    s.averageAmount = float(amountSum / n);
    s.totalVolume = float(volumeSum);
    // Closes of 10 and 12 with volumes of 100 and 300 give 4600 / 400 = 11.5, against a plain
    // average of 11. Without volume the plain average is used.
    s.weightedClose = volumeSum > 0 ? float(closeVolume / volumeSum) : s.averageClose;
    s.turnover = shares > FLT_MIN ? float(volumeSum / shares) : 0.0f;
    s.upVolume = float(upVol);
    s.downVolume = float(downVol);
    s.upAveragePrice = Ratio(upCV, upVol);
    s.downAveragePrice = Ratio(downCV, downVol);
    s.upCloseVolumeSum = float(upCV);
    s.downCloseVolumeSum = float(downCV);
    s.highLowDistance = float(std::abs(highAt - lowAt));
    s.range = s.highest - s.lowest;
    s.upTurnover = shares > FLT_MIN ? float(upVol / shares) : 0.0f;
    s.downTurnover = shares > FLT_MIN ? float(downVol / shares) : 0.0f;
    s.upBars = float(upBars);
    s.downBars = float(downBars);
    s.bars = float(n);
    *out = s;
    return 0;
}

// Gives out one bar for each source bar, filled from the reference where the periods match, and
// returns the index of the first bar with a time. The out pointer must be null or come from new,
// since a failure at the end deletes it, even if the caller supplied the list. The early failures
// leave it alone.
int AlignHisDataToDates(const SHisDataList* source, const SHisDataList* reference, SHisDataList*& out)
{
    if (!source || !reference || source->GetCount() == 0 || reference->GetCount() == 0)
        return -1;
    const DataCycle cycle = source->GetCycle();
    const int sn = source->GetCount();
    const int rn = reference->GetCount();
    // Lists whose periods don't overlap at all have nothing to match.
    if (CompareTimeByPeriod(reference->GetTimeAt(0), source->GetTimeAt(sn - 1), cycle, false) > 0
        || CompareTimeByPeriod(reference->GetTimeAt(rn - 1), source->GetTimeAt(0), cycle, false) < 0)
        return -1;
    int sourceStart = 0, refStart = 0;
    const int c = CompareTimeByPeriod(reference->GetTimeAt(0), source->GetTimeAt(0), cycle, false);
    if (c < 0)
        refStart = std::max(reference->FindTime(source->GetTimeAt(0), false, 1), 0);
    else if (c > 0)
        sourceStart = std::max(source->FindTime(reference->GetTimeAt(0), false, 1), 0);

    if (!out)
        out = new SHisDataList;
    std::vector<SHisData> bars(static_cast<size_t>(sn));
    uint32_t lastTime = 0;
    float lastClose = 0;
    // A gap becomes a flat bar at the last matched close, and it carries that bar's time, not the
    // source's. Before the first match the time is 0, which marks the bar as empty.
    auto filler = [&](SHisData& b) {
        b = SHisData{};
        b.time = lastTime;
        b.open = b.high = b.low = b.close = lastClose;
    };
    int k = sourceStart, j = refStart;
    // Both lists are walked in time order. With source days 1, 2, 3, 4 and reference days 2 and 4,
    // the result is an empty bar, day 2, a flat bar still timed day 2, and day 4; the function
    // returns 1.
    while (k < sn && j < rn) {
        const SHisData* r = reference->GetBar(j);
        const int order = CompareTimeByPeriod(r->time, source->GetTimeAt(k), cycle, false);
        if (order < 0) {
            ++j;
            continue;
        }
        SHisData& b = bars[size_t(k)];
        if (order == 0) {
            b = *r;
            ++j;
        } else {
            filler(b);
        }
        lastTime = b.time;
        lastClose = b.close;
        ++k;
    }
    // The reference has run out, so the remaining source positions repeat the last close.
    for (; k < sn; ++k) {
        filler(bars[size_t(k)]);
        lastTime = bars[size_t(k)].time;
    }
    out->Assign(std::move(bars));
    out->SetCycle(source->m_wCycle, source->m_wCycleParam);
    // The last bar counts too: a list whose only timed bar is the last one
    // still has that bar to show.
    for (int i = sourceStart; i < sn; ++i)
        if (out->GetTimeAt(i) != 0)
            return i;
    delete out;
    out = nullptr;
    return -1;
}
