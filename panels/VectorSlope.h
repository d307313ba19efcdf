#pragma once
// The characteristic slope of a security's day bars (price change per bar),
// for the vector K-line: the lows are smoothed by a bank of low-pass kernels,
// the turning points found at each scale, the slope of every up leg (from a
// low turning point to the following high one) measured, and the trimmed
// mean slope of the scale whose legs agree best is kept.

#include <cstdint>
#include <vector>

struct SUpLeg {
    uint32_t start = 0;
    uint32_t end = 0;
    double slope = 0;
    uint8_t kept = 1;
};

struct SScaleResult {
    uint32_t scale = 0;
    double meanSlope = 0;
    double spread = 0;
    std::vector<SUpLeg> legs;
};

constexpr int kVectorKernelCount = 57;
// scale 57: the bar count chooses the kernels.
constexpr int kVectorAutoScale = 57;

// The slope of the bars; scale in: 57 or one kernel 0..56, out: the kernel
// of the result. positions gets the start and end bar of every up leg of
// that kernel; results one record per kernel tried. 0 for empty or unequal
// lists and for a scale above 57.
double CalcVectorSlope(std::vector<double> highs, std::vector<double> lows, int& scale,
                       std::vector<uint32_t>& positions, std::vector<SScaleResult>& results);

// ---- the steps, over lists of values or bar positions
// The coefficients of kernel j (0..56); empty for another j.
const std::vector<double>& VectorKernel(int j);
double SeriesMean(const std::vector<double>& x);
double SeriesMin(const std::vector<double>& x); // the largest double for an empty list
double SeriesMax(const std::vector<double>& x); // the lowest double for an empty list
void CenterSeries(std::vector<double>& x);
// x padded with L/2 zeros at each end, convolved with the kernel: N values
// centred on x for the even lengths, N - 1 (x shifted by one) for length 1.
std::vector<double> SmoothSeries(const std::vector<double>& x, const std::vector<double>& kernel);
std::vector<uint32_t> FindPeaks(const std::vector<double>& s, int kernel);
std::vector<uint32_t> FindTroughs(const std::vector<double>& s, int kernel);
// The smallest distance of neighbours in the merged positions; 2147483647
// with fewer than two.
int MinExtremaGap(const std::vector<uint32_t>& troughs, const std::vector<uint32_t>& peaks);
std::vector<uint32_t> LocatePeakHighs(const std::vector<uint32_t>& peaks, const std::vector<double>& highs, int w);
std::vector<uint32_t> LocateTroughLows(const std::vector<uint32_t>& troughs, const std::vector<double>& lows, int w);
// The up legs of the located bars: their positions (every leg) and their
// slopes (legs of 10 bars or more); the trimmed mean and spread of those.
void BuildUpLegs(const std::vector<uint32_t>& peaks, const std::vector<uint32_t>& troughs,
                 const std::vector<double>& highs, const std::vector<double>& lows, double& meanSlope,
                 double& spread, std::vector<SUpLeg>& legs, std::vector<uint32_t>& positions);
std::vector<double> BuildLegTrace(const std::vector<double>& highs, const std::vector<double>& lows, uint32_t start,
                                  uint32_t end);
double LeastSquaresSlope(const std::vector<double>& y);
// Sorts the legs by slope and, with more than 4, drops a quarter at each end.
void TrimmedSlopeMean(std::vector<SUpLeg>& legs, double& mean, double& spread);

// Where the vector K-line puts its candles in a region (top, bottom, right
// edges): the price range runs from -0.6 to 3.4 times the last close, k
// pixels per price unit, a bar step of k x slope pixels and a candle half
// width of 0.4 of the step; the newest bar right of the edge by 30 pixels.
struct SVectorCandleGeometry {
    bool valid = false; // false for a last close at or below 0
    double k = 0;       // pixels per price unit
    double step = 0;    // pixels per bar
    double halfWidth = 0;
    double firstX = 0;  // centre of bar 0
    double bottomLine = 0;
    double lowPrice = 0; // the price at the bottom line
    int X(int i) const { return static_cast<int>(i * step + firstX); }
    int Y(double price) const { return static_cast<int>(bottomLine - (price - lowPrice) * k); }
};
SVectorCandleGeometry VectorCandleGeometry(int top, int bottom, int right, double lastClose, double slope, int bars);
