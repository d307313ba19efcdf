/*
 * Computes one of six indicators with TA-Lib over kBars bars. Run copies the prices into float
 * arrays kept per thread, calls the matching TA-Lib function, then derives or rescales the lines
 * which that function does not give in the wanted form. Available must have returned true before
 * Run is called, since it alone initialises the library. Without MORAINE_HAVE_TALIB both are stubs
 * that report nothing computed.
 */
#include "TaLibAnchor.h"

#include "BenchMarket.h"

#include <cmath>
#include <vector>

#ifdef MORAINE_HAVE_TALIB
#include <ta_libc.h>
#endif

namespace bench::talib {

#ifdef MORAINE_HAVE_TALIB

namespace {

struct SScratch {
    std::vector<float> close = std::vector<float>(kBars);
    std::vector<float> high = std::vector<float>(kBars);
    std::vector<float> low = std::vector<float>(kBars);
};

bool Initialise()
{
    if (TA_Initialize() != TA_SUCCESS)
        return false;
    // Averages start from the first value, as the formula language's do.
    TA_SetCompatibility(TA_COMPATIBILITY_METASTOCK);
    return true;
}

} // namespace

bool Available()
{
    // Initialised once, even when threads race here; a failure is remembered and not tried again.
    static const bool ready = Initialise();
    return ready;
}

// out needs one array for Ma5, Ema12 and Rsi6 and three for the others; room for kBars values in
// each is enough.
int Run(Indicator indicator, const SDataList& list, double* const* out, int* count)
{
    static thread_local SScratch s;
    const int last = kBars - 1;
    int begin = 0, n = 0;
    for (int i = 0; i < kBars; ++i)
        s.close[size_t(i)] = Bar(list, i).close;
    switch (indicator) {
    case Indicator::Ma5:
        TA_S_SMA(0, last, s.close.data(), 5, &begin, &n, out[0]);
        break;
    case Indicator::Ema12:
        TA_S_EMA(0, last, s.close.data(), 12, &begin, &n, out[0]);
        break;
    case Indicator::Macd:
        TA_S_MACD(0, last, s.close.data(), 12, 26, 9, &begin, &n, out[0], out[1], out[2]);
        for (int i = 0; i < n; ++i)
            out[2][i] *= 2.0;
        break;
    case Indicator::Kdj:
        for (int i = 0; i < kBars; ++i) {
            const SHisData& b = Bar(list, i);
            s.high[size_t(i)] = b.high;
            s.low[size_t(i)] = b.low;
        }
        // SMA(X,3,1) smooths by 1/3 a bar, as an EMA of 5 bars does.
        TA_S_STOCH(0, last, s.high.data(), s.low.data(), s.close.data(), 9, 5, TA_MAType_EMA, 5, TA_MAType_EMA,
                   &begin, &n, out[0], out[1]);
        // K at 90 and D at 70 give 130: this line may leave 0 to 100.
        for (int i = 0; i < n; ++i)
            out[2][i] = 3.0 * out[0][i] - 2.0 * out[1][i];
        break;
    case Indicator::Rsi6:
        TA_S_RSI(0, last, s.close.data(), 6, &begin, &n, out[0]);
        break;
    case Indicator::Boll: {
        // STD is the sample deviation; TA-Lib's bands use the population one.
        const double p = 2.0 * std::sqrt(20.0 / 19.0);
        TA_S_BBANDS(0, last, s.close.data(), 20, p, p, TA_MAType_SMA, &begin, &n, out[1], out[0], out[2]);
        break;
    }
    }
    *count = n;
    return begin;
}

#else

bool Available() { return false; }
int Run(Indicator, const SDataList&, double* const*, int* count)
{
    *count = 0;
    return 0;
}

#endif

} // namespace bench::talib
