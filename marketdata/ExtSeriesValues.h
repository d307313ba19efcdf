#pragma once
// The series arithmetic of the extended data, free of any store: which values
// of a formula's output an item keeps, the ranking of all securities' values
// day by day, the statistic methods that fold them into one series, the
// placing of stored values on a chart's bars, and the ex-rights treatment of
// EXTDATA. Every function works on what it is given and may run on any thread.

#include "securities/EstData.h"
#include "securities/ExRightsData.h"

#include <cstdint>
#include <functional>
#include <vector>

class SDataList;
struct SExtDataRecord;

// The values an item keeps of one security's output line (values over the
// bars, first valid index firstValid): with wholeSeries off, the last value
// at the last bar's time (latestTime when there are no bars); with it on,
// one value per bar for day and longer periods (8-13, 16), the last bar only
// for periods 1-3, and the last bar of each calendar day for the minute and
// second periods. The number of values; 0 when the line has no valid value.
int ExtValuesFromSeries(const float* values, int firstValid, const SDataList& bars, uint16_t period,
                        bool wholeSeries, uint32_t latestTime, std::vector<SExtValue>& out);

// Replaces every value by its rank among the securities' values of the same
// day (days of 86,400 seconds from earliest to latest): 0..N-1 for a rank
// form other than 0, else k / (N-1) x 1000 (0 when one value is alone). A
// second value of a security on one day takes the ranked value before it.
// step(day index, day count) is called once a day and returns false to
// stop; false when stopped.
bool RankExtResults(std::vector<std::vector<SExtValue>>& series, uint32_t earliest, uint32_t latest,
                    uint32_t rankForm, const std::function<bool(int, int)>& step = {});

// The statistic of each date over the securities' series (dates merged by
// calendar day): method 0 sum, 1 average, 2 and 3 averages weighted by
// weights[i] (values below FLT_MIN count as 1), 4 maximum, 5 minimum. With
// fill 0 a security's latest value stands for the dates after it until its
// next one; with fill 1 it contributes only on its own dates.
std::vector<SExtValue> FoldExtStatistic(const std::vector<std::vector<SExtValue>>& series,
                                        const std::vector<float>& weights, uint32_t method, uint32_t fill);

// Column column (0..18) of the security's Extdata.dat records (sorted by
// time) placed on day bars into out (bars' count values): from the first bar
// with a value of its own on; a bar without a record of its day takes the
// next record's value; an empty value becomes fillValue with fill 1, else
// the bar before's; bars after the last record take fillValue with fill 1,
// else the last value. The first valid index, -1 for none.
int AlignExtColumn(const SExtDataRecord* records, int n, int column, const SDataList& bars, uint32_t fill,
                   float fillValue, float* out);

// EXTDATA's ex-rights treatment (1 like a price, 2 like a volume) of the
// values from firstValid before each ex-rights date, latest event first.
void AdjustExtSeriesForExRights(float* values, int firstValid, const SDataList& bars,
                                const std::vector<SExRightsData>& exRights, uint32_t treatment);

// The calendar day (China time) of a time value.
int64_t ExtDayOf(uint32_t time);
