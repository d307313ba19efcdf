#pragma once
// Calculations over a security's bars shared by the workers and the
// analysis windows: the value of a formula line at a bar, the statistics of
// a bar range, and one bar list re-timed onto another's bars. Stateless; each
// runs on its caller's thread. Divisions by zero give 0, never NaN or
// infinity, so nothing non-finite reaches a window.

#include <cstdint>
#include <span>

class CActionPerformer;
class CSecurities;
class SHisDataList;

// The statistics of a bar range, 27 floats in this order.
struct SRangeStatInfo {
    float basePrice = 0;     // close before the range (open at bar 0)
    float highest = 0;
    float lowest = 0;
    float lastClose = 0;
    float changePercent = 0;
    float amplitudePercent = 0;
    float closeVolumeSum = 0;
    float change = 0;
    float averageClose = 0;
    float averageVolume = 0;
    float averageAmount = 0;
    float totalVolume = 0;
    float weightedClose = 0;
    float turnover = 0;
    float upVolume = 0;
    float downVolume = 0;
    float upAveragePrice = 0;
    float downAveragePrice = 0;
    float upCloseVolumeSum = 0;
    float downCloseVolumeSum = 0;
    float highLowDistance = 0;
    float range = 0;
    float upTurnover = 0;
    float downTurnover = 0;
    float upBars = 0;
    float downBars = 0;
    float bars = 0;
};
static_assert(sizeof(SRangeStatInfo) == 27 * sizeof(float));

// Whether a security without a last price gives no value (the setting
// "指标排序忽略停牌股", on unless the profile says otherwise).
bool SkipsSuspendedInSort();

// Runs the formula bound to the interpreter on the security and stores the
// value of line lineIndex at the target bar (the bar of dateEnd's period
// when given, else the last); true on success, out untouched otherwise.
bool CalcFormulaValue(CActionPerformer* performer, CSecurities* security, float* out, uint16_t period,
                      uint16_t lineIndex, bool needHistory, uint32_t dateEnd);
// Ahead of the formula binding's loads of a period's bars (adjusted as the
// settings say, or as stored when not adjusted) for each of many securities,
// as CalcFormulaValue and the screening runs make them: the bars those loads
// read, read for all of them together and cached.
void PreloadFormulaBars(std::span<CSecurities* const> securities, uint16_t period, bool adjusted);
// 0, or -1 for bad input (no list or security or output, first < 0,
// last < first, last past the list).
int CalcRangeStatistics(const CSecurities* security, const SHisDataList* list, SRangeStatInfo* out, int first,
                        int last);
// out (created when null) takes the reference bars placed on the source
// list's bars, with flat bars where the reference has none; the index of
// the first usable bar, or -1 (out deleted and null when it holds none).
int AlignHisDataToDates(const SHisDataList* source, const SHisDataList* reference, SHisDataList*& out);
