/*
 * Turns numbers into display text and offers small rounding and float helpers. The value
 * formatters first ask ShortDecimals whether 0 to 2 decimals are enough, and only then take 3 or 4
 * from LongDecimals or, on request, a count from the settings mirror. That setting is the only
 * outside state read here; the other functions depend on their arguments alone.
 */
#include "foundation/util/NumberFormat.h"

#include "foundation/util/SettingMirror.h"
#include "platform/text/Format.h"

#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace {

// Id of the indicator-decimals setting in the settings mirror.
constexpr int kIndicatorDecimalsSetting = 40;

// Half away from zero, truncated.
double RoundHalfAway(double x)
{
    return std::trunc(x >= 0 ? x + 0.5 : x - 0.5);
}

// The callers' tolerances grow with the scale, so they all mean 0.00001 of the value itself. This
// absorbs float error: 12.3f is about 12.3000002 as a double, and ten times that is still taken as
// 123. NaN and infinity fail the comparison.
bool IsWhole(double v, double scale, double tolerance)
{
    double x = v * scale;
    return std::fabs(RoundHalfAway(x) - x) < tolerance;
}

// Decimals 0, 1 or 2 when they suffice, else -1.
int ShortDecimals(double v)
{
    // Tested from the fewest decimals up, because a whole number would pass the later tests as
    // well.
    if (IsWhole(v, 1, 0.00001))
        return 0;
    if (IsWhole(v, 10, 0.0001))
        return 1;
    if (IsWhole(v, 100, 0.001))
        return 2;
    return -1;
}

// Meant for values ShortDecimals has turned down. Four is the ceiling, so finer digits are rounded
// away: 1.23456 shows as 1.2346.
int LongDecimals(double v)
{
    return IsWhole(v, 1000, 0.01) ? 3 : 4;
}

} // namespace

std::string FormatValueAuto(float value)
{
    double v = value;
    int d = ShortDecimals(v);
    if (d == 0) {
        // "%d" of the rounded value; "%.0f" writes the same digits and stays
        // right beyond the int range. Adding 0.0 turns -0 into 0.
        return Format("%.0f", RoundHalfAway(v) + 0.0);
    }
    if (d < 0)
        d = LongDecimals(v);
    return Format("%.*f", d, v);
}

std::string FormatValueByPrecision(float value, bool useSetting)
{
    double v = value;
    int d = ShortDecimals(v);
    // The setting does not touch values that fit in 2 decimals: with a setting of 0, 1.25 still
    // shows as "1.25", while with 2, 1.2345 becomes "1.23".
    if (d < 0) {
        if (useSetting) {
            d = static_cast<int>(GetMirrorSetting(kIndicatorDecimalsSetting));
            // A negative precision would mean printf's default of six.
            if (d < 0)
                d = 0;
            if (d > 15)
                d = 15;
        } else {
            d = LongDecimals(v);
        }
    }
    return Format("%.*f", d, v);
}

std::string FormatParamList(int count, const float* values)
{
    if (count < 1)
        return {};
    std::string s = "(";
    for (int i = 0; i < count; ++i) {
        if (i > 0)
            s += ", ";
        if (values)
            s += FormatValueByPrecision(values[i], false);
    }
    s += ")";
    return s;
}

std::string FormatNumberShortest(double value)
{
    if (!std::isfinite(value))
        return Format("%g", value);
    std::string s = Format("%.13f", value);
    size_t point = s.find('.');
    if (point != std::string::npos) {
        // The point stops the search for trailing zeros, so those of the integer part survive:
        // "100.0000000000000" ends at the point, which is then dropped too, giving "100".
        size_t end = s.find_last_not_of('0');
        if (end == point)
            --end;
        s.erase(end + 1);
    }
    // A tiny negative value prints as "-0.0000000000000" and is trimmed to "-0".
    if (s == "-0")
        s = "0";
    return s;
}

double RoundToDecimals(double value, int decimals)
{
    if (!std::isfinite(value))
        return value;
    if (decimals < 0) {
        // Round to a multiple of 10^|n|.
        double p = std::pow(10.0, -decimals);
        // 1250 with -2 decimals becomes 12.5, then 13, then 1300.
        return RoundHalfAway(value / p) * p;
    }
    double p = std::pow(10.0, decimals);
    // Only the fraction is scaled, so a large integer part loses no digits in the multiplication.
    // A carry still arrives through the sum: 2.996 with 2 decimals gives 2 + 100 / 100 = 3.
    double i = std::trunc(value);
    double f = value - i;
    double r = RoundHalfAway(f * p);
    return i + r / p;
}

std::string FormatThousands(double value)
{
    if (!std::isfinite(value))
        return Format("%.2f", value);
    std::string digits = Format("%.2f", value);
    bool negative = !digits.empty() && digits[0] == '-';
    // The sign must go before grouping, or it would count as a digit and -123 would become
    // "-,123".
    if (negative)
        digits.erase(0, 1);
    // A value that rounds to zero shows no sign.
    if (negative && digits.find_first_not_of("0.") == std::string::npos)
        negative = false;
    size_t point = digits.find('.');
    std::string intPart = digits.substr(0, point);
    std::string out;
    out.reserve(digits.size() + digits.size() / 3 + 2);
    if (negative)
        out += '-';
    for (size_t i = 0; i < intPart.size(); ++i) {
        // A comma goes in where the digits left are a multiple of three: "1234567" gets one with 6
        // left and one with 3 left.
        if (i > 0 && (intPart.size() - i) % 3 == 0)
            out += ',';
        out += intPart[i];
    }
    out += digits.substr(point);
    return out;
}

int GetDecimalExponent(float value, int n)
{
    double scale = std::pow(10.0, n);
    // Written as a negated >= so that NaN also gives 0. A 0 is returned for values from 10^n up to
    // 10^(n+1) too; 2500 with n = 2 gives 1.
    if (!(value >= scale) || !std::isfinite(value))
        return 0;
    return static_cast<int>(std::log10(value / scale));
}

bool FloatEqual(float a, float b)
{
    // Practically exact equality, not a rounding tolerance. Two equal infinities compare as
    // different, since their difference is NaN.
    return std::fabs(a - b) < FLT_MIN;
}

float FloatFraction(float value)
{
    return value - std::trunc(value);
}

int FloatToIntTrunc(float value)
{
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    bool negative = (bits >> 31) != 0;
    int exponent = static_cast<int>((bits >> 23) & 0xFF) - 127;
    // Adds the leading 1 bit that normal floats leave out. 10.5 has exponent 3 and mantissa
    // 0xA80000; shifted right by 20 that is 10.
    uint32_t mantissa = (bits & 0x7FFFFF) | 0x800000;
    if (exponent == 128 && (bits & 0x7FFFFF) != 0)
        return 0; // NaN
    if (exponent < 0)
        return 0;
    // A plain cast is undefined beyond the int range, so large values and infinities saturate
    // here. Below this limit the shift is at most 7, and the 24-bit mantissa still fits an int.
    if (exponent >= 31)
        return negative ? INT_MIN : INT_MAX;
    uint32_t magnitude = exponent >= 23 ? mantissa << (exponent - 23) : mantissa >> (23 - exponent);
    return negative ? -static_cast<int>(magnitude) : static_cast<int>(magnitude);
}

double GetHalfUnit(int decimals)
{
    static const double units[] = {0.5, 0.05, 0.005, 0.0005, 0.00005};
    return decimals >= 0 && decimals < 5 ? units[decimals] : 0.0;
}
