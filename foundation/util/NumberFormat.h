#pragma once
// Numbers as the program shows them: values with the fewest decimals that
// represent them, parameter lists, amounts with thousands separators, and a
// few floating-point helpers. Always '.' as the decimal point. Reentrant.

#include <string>

// The value with the fewest decimals (0 to 4) that represent it: whole numbers
// without a point, else "%.1f" to "%.4f".
std::string FormatValueAuto(float value);

// The same choice of decimals, written through "%.Nf" (whole numbers "%.0f").
// With useSetting, a value that needs more than 2 decimals takes the number of
// decimals of the indicator-decimals setting instead of 3 or 4.
std::string FormatValueByPrecision(float value, bool useSetting);

// "(v1, v2, ...)" of the values by FormatValueByPrecision without the setting;
// an empty text for a count below 1. A null array writes only the brackets and
// separators.
std::string FormatParamList(int count, const float* values);

// The value with no trailing zeros and at most 13 decimals ("0.#############").
std::string FormatNumberShortest(double value);

// The value rounded half away from zero to the given number of decimals; a
// negative number rounds to tens, hundreds, ... (-1, -2, ...).
double RoundToDecimals(double value, int decimals);

// The value with two decimals and ',' between groups of three integer digits,
// with its sign and a leading zero: -1234567.891 gives "-1,234,567.89", 0.5
// gives "0.50".
std::string FormatThousands(double value);

// 0 when v < 10^n; else the integer part of log10(v / 10^n).
int GetDecimalExponent(float value, int n);

// True when the two differ by less than the smallest normal float.
bool FloatEqual(float a, float b);
// The fractional part with the value's sign: v - trunc(v).
float FloatFraction(float value);
// The integer part, truncated toward zero, taken from the float's bits; 0 for
// magnitudes below 1 and for NaN, saturated at the int range.
int FloatToIntTrunc(float value);

// Half of the smallest price step of a price with that many decimals (0 beyond 4),
// used to round limit prices.
double GetHalfUnit(int decimals);
