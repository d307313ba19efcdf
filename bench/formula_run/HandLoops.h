#pragma once
// The hand-written anchors: each computes an indicator's lines from a list's
// bars in one pass, reading the bars through the list's bar pointers (the
// form in which every caller holds bars) and interleaving the indicator's
// independent recurrences, with the formula's own arithmetic in float where
// the formula language fixes it. out[k] receives line k (kBars values).

class SDataList;

namespace bench {

// The system formula MA: MA(C,5), MA(C,10), MA(C,20), MA(C,60).
void HandMa4(const SDataList& list, float* const* out);
// MA(C,5).
void HandMa5(const SDataList& list, float* const* out);
// EMA(C,12).
void HandEma12(const SDataList& list, float* const* out);
// The system formula EXPMA: EMA(C,12), EMA(C,50).
void HandExpma(const SDataList& list, float* const* out);
// MACD(12,26,9): DIF, DEA, (DIF-DEA)*2.
void HandMacd(const SDataList& list, float* const* out);
// KDJ(9,3,3): K, D, J.
void HandKdj(const SDataList& list, float* const* out);
// The system formula RSI: RSI over 6, 12 and 24 bars.
void HandRsi3(const SDataList& list, float* const* out);
// RSI(6).
void HandRsi6(const SDataList& list, float* const* out);
// BOLL(20,2): MA(C,20) and MA -/+ 2 * STD(C,20), the deviation from running
// sums of the window, in double.
void HandBoll(const SDataList& list, float* const* out);

} // namespace bench
