// Prints the bars of the system indicator test, one per line:
// time open high low close volume amount, floats with nine significant
// digits so that they read back to the same float.

#include "tests/formula/systemset/SystemSetBars.h"

#include <cstdio>

int main()
{
    const std::vector<SHisData> bars = MakeSystemSetBars();
    std::printf("BARS %zu\n", bars.size());
    for (const SHisData& b : bars)
        std::printf("%u %.9g %.9g %.9g %.9g %.9g %.9g\n", b.time, double(b.open), double(b.high), double(b.low),
                    double(b.close), double(b.volume), double(b.amount));
    return 0;
}
