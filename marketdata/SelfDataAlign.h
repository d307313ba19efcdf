#pragma once
// Dated records (self-defined series, statistic series) placed on a chart's
// bars by calendar day: a record takes effect on the bar of its day and
// stands until the next record's day; a record of a day without a bar never
// shows, and after the last record its value runs on.

#include "securities/EstData.h"

class SDataList;

// out holds the bars' count values; only the bars from the returned first
// valid index on are written (from the last tail bars when 1 <= tail < count).
// -1, nothing written, without records or bars, for a negative tail, or when
// the records begin after the last bar.
int AlignSelfDataToBars(float* out, const SExtValue* records, int n, const SDataList& bars, int tail);
