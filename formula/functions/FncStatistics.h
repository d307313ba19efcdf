#pragma once
// The two-series helpers of the statistics functions, shared with callers
// that correlate windows themselves (template correlation).

// Pearson correlation of a[0..n-1] and b[0..n-1] in single precision; 0 when
// either deviation vanishes, except that a flat first array correlates fully
// (1.0). 0 for n < 1.
float CalcCorrelation(const float* a, const float* b, int n);
// Population covariance of a[0..n-1] and b[0..n-1]; 0 for n < 1.
float CalcCovariance(const float* a, const float* b, int n);
