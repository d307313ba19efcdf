/*
 * Fits a least-squares line to the closes of a bar range and measures their spread. The vector
 * overload wraps its data in a callback for the other overload, which does the work.
 */
#include "drawings/RegressionFit.h"

#include <algorithm>
#include <cmath>

SRegressionFit FitCloses(const std::vector<float>& closes, double fromBar, double toBar)
{
    return FitCloses(static_cast<int>(closes.size()), [&closes](int i) { return closes[i]; }, fromBar, toBar);
}

SRegressionFit FitCloses(int n, const std::function<float(int)>& closeAt, double fromBar, double toBar)
{
    SRegressionFit fit;
    if (n == 0 || !std::isfinite(fromBar) || !std::isfinite(toBar))
        return fit;
    double lo = std::trunc(std::min(fromBar, toBar)), hi = std::trunc(std::max(fromBar, toBar));
    // Clamped while still double, so a far-off anchor cannot overflow the int cast. A range wholly
    // outside the bars shrinks to one bar and is refused below.
    lo = std::clamp(lo, 0.0, static_cast<double>(n - 1));
    hi = std::clamp(hi, 0.0, static_cast<double>(n - 1));
    const int c0 = static_cast<int>(lo), c1 = static_cast<int>(hi);
    const int m = c1 - c0 + 1;
    if (m < 2)
        return fit;
    // Only the range's bars are read.
    double sum = 0, sumSquares = 0;
    std::vector<double> closes(static_cast<size_t>(m));
    for (int i = c0; i <= c1; ++i) {
        const double c = closeAt(i);
        closes[static_cast<size_t>(i - c0)] = c;
        sum += c;
        sumSquares += c * c;
    }
    // Closes 10, 12, 14 on bars 2 to 4 give k 3, num 4 and den 2, so slope 2 and intercept 6.
    const double mean = sum / m, k = (c0 + c1) / 2.0;
    double num = 0, den = 0;
    for (int i = c0; i <= c1; ++i) {
        num += (closes[static_cast<size_t>(i - c0)] - mean) * (i - k);
        den += (i - k) * (i - k);
    }
    fit.valid = true;
    fit.first = c0;
    fit.last = c1;
    fit.slope = num / den;
    fit.intercept = mean - fit.slope * k;
    fit.startValue = fit.slope * c0 + fit.intercept;
    fit.endValue = fit.slope * c1 + fit.intercept;
    // fabs keeps a rounding error just below zero from turning the root into NaN.
    fit.sigma = std::sqrt(std::fabs(m * sumSquares - sum * sum) / (static_cast<double>(m) * (m - 1)));
    return fit;
}
