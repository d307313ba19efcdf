// The chip distribution and the vector K-line slope over bars as they come
// from outside (history files, the driver): any floats, NaN and infinities
// included, any settings. The first 16 bytes choose the settings, the rest
// are 28-byte day bars. Every bin index stays inside the bins.

#include "FuzzSupport.h"

#include "formula/functions/FmlCalcContext.h"
#include "foundation/ini/ParamSections.h"
#include "panels/MovingCostCalc.h"
#include "panels/VectorSlope.h"
#include "securities/Securities.h"

#include <cstring>
#include <vector>

// Feeds one set of settings and bars through three consumers in turn: the distribution at three
// cursor bars, five formula functions on the same calculator, then the slope search over highs and
// lows. Results are mostly discarded; a bin count, first valid index or bar position out of range
// traps, which ends the run.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 16)
        return 0;
    CMovingCostParam settings;
    settings.SetDefault();
    settings.m_nCalcMethod = data[0] & 1;
    settings.m_nDisplayKind = data[1] % 3;
    float decay = 1;
    // Copied bytewise because the input has no float alignment; any bit pattern may result.
    std::memcpy(&decay, data + 2, sizeof decay);
    settings.m_fDecay = decay;
    settings.m_arrFlameDays.clear();
    // At most 11 entries of 0 to 63 from bytes 7 to 14; entries 8 to 10 reread bytes 7 to 9.
    for (int k = 0; k < (data[6] % 12); ++k)
        settings.m_arrFlameDays.push_back(data[7 + k % 8] % 64);
    settings.m_arrActivityDays = settings.m_arrFlameDays;
    const int n = data[15] % 40;
    // The division drops a trailing partial bar: 76 input bytes leave 60, giving two bars and four
    // unused bytes.
    std::vector<SHisData> bars((size - 16) / sizeof(SHisData));
    if (!bars.empty())
        std::memcpy(bars.data(), data + 16, bars.size() * sizeof(SHisData));
    if (bars.empty() || bars.size() > 3000)
        return 0;
    std::vector<const SHisData*> pointers;
    std::vector<void*> loose;
    std::vector<float> closes;
    for (SHisData& b : bars) {
        // These point into bars, which must not grow or shrink from here on.
        pointers.push_back(&b);
        loose.push_back(&b);
        closes.push_back(b.close);
    }
    CCaclMovingCost calc(settings);
    calc.SetBars(&pointers);
    calc.SetFloatFigure(1000, data[1] & 4);
    const int count = static_cast<int>(bars.size());
    for (int cursor : {count - 1, count / 2, 0}) {
        calc.SetCursorBar(cursor);
        // Beyond 1000 bars the range may start late: with 1200 bars it is 500 to 1199, 500 to 600,
        // then 0 to 0. The min keeps the start from passing the cursor.
        calc.PrepareRange(count > 1000 ? std::min(500, cursor) : 0, cursor);
        calc.CalcDistribution();
        if (calc.BinCount() < 1 || calc.BinCount() > CCaclMovingCost::kMaxBins)
            __builtin_trap();
        (void)calc.CostAtRatio(50);
        (void)calc.CostAtRatio(95);
        (void)calc.ProfitRatio(bars[static_cast<size_t>(cursor)].close);
        for (int k = 0; k < 8; ++k)
            (void)calc.BandRatio(k);
        (void)calc.GetMaxBin();
    }
    CSecurities security(nullptr, "600000", "浦发银行");
    std::vector<float> out(bars.size());
    float number = static_cast<float>(n);
    for (uint32_t id : {CCaclMovingCost::kCost, CCaclMovingCost::kWinner, CCaclMovingCost::kPpart,
                        CCaclMovingCost::kLwinner, CCaclMovingCost::kPwinner}) {
        SFmlCalcContext ctx;
        ctx.functionId = id;
        ctx.bars = &loose;
        ctx.barCount = count;
        ctx.result = out.data();
        const bool two = id == CCaclMovingCost::kLwinner || id == CCaclMovingCost::kPwinner;
        // Only closes holds a value per bar; number is a single float, so the last call argument
        // is true just for the three ids given closes.
        ctx.argValues[0] = id == CCaclMovingCost::kWinner ? closes.data() : &number;
        ctx.argValues[1] = two ? closes.data() : nullptr;
        // Ranges from 0 to count inclusive, so an argument with no valid bar occurs too: n 10 with
        // 10 bars gives 10.
        ctx.argFirstValid[0] = n % (count + 1);
        const int first = calc.CalcFormulaFunction(&security, &ctx, id == CCaclMovingCost::kWinner || two);
        if (first > count)
            __builtin_trap();
    }
    std::vector<double> highs, lows;
    for (const SHisData& b : bars) {
        highs.push_back(b.high);
        lows.push_back(b.low);
    }
    int scale = data[0] % 59;
    std::vector<uint32_t> positions;
    std::vector<SScaleResult> results;
    (void)CalcVectorSlope(highs, lows, scale, positions, results);
    for (uint32_t p : positions)
        if (p >= bars.size())
            __builtin_trap();
    return 0;
}
