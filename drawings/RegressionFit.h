#pragma once
// The least-squares line through the closes of a range of bars, as the
// regression line, band and channels draw it, and the sample standard
// deviation of those closes for the standard-deviation channel.

#include <functional>
#include <vector>

struct SRegressionFit {
    bool valid = false; // false for fewer than two bars in the range
    int first = 0, last = 0; // the bars fitted, within the bar list
    double slope = 0, intercept = 0; // close = slope * bar + intercept
    double startValue = 0, endValue = 0; // the line at the first and the last bar
    double sigma = 0; // sample standard deviation of the closes (about their mean)
};

// The range runs from the bar of one anchor to the other's (truncated, in
// either order), held to the bars there are.
SRegressionFit FitCloses(const std::vector<float>& closes, double fromBar, double toBar);
// The same over count bars whose close i gives.
SRegressionFit FitCloses(int count, const std::function<float(int)>& close, double fromBar, double toBar);
