#pragma once
// TA-Lib's C library as a second anchor of the formula benchmarks: the
// indicator computed by TA-Lib on the same bars, as a user of it would call
// it (the price fields copied out of the bars into arrays first, the lines
// TA-Lib does not give computed from those it does). TA-Lib is built by
// bench/talib/build-talib when npm is there; without it Available() is false.

class SDataList;

namespace bench {

enum class Indicator { Ma5, Ema12, Macd, Kdj, Rsi6, Boll };

namespace talib {

bool Available();
// The indicator's lines in double: out[k][j] is line k at bar begin + j for
// j < *count; returns begin.
int Run(Indicator indicator, const SDataList& list, double* const* out, int* count);

} // namespace talib
} // namespace bench
