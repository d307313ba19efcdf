#pragma once
// A small generated day-bar list for the formula targets that run code.

#include "formula/interp/ActionPerformer.h"
#include "foundation/util/HisData.h"
#include "marketdata/BarList.h"
#include "platform/core/ChinaTime.h"

#include <memory>
#include <vector>

namespace fuzz {

// n day bars from 2020-01-02 with a wavy close, so rises, falls and equal
// bars all occur.
inline std::unique_ptr<SHisDataList> MakeBars(int n)
{
    auto list = std::make_unique<SHisDataList>();
    list->SetCycle(8);
    std::vector<SHisData> bars;
    for (int i = 0; i < n; ++i) {
        SHisData b;
        b.time = static_cast<uint32_t>(FromChinaTime(2020, 1, 2, 15, 0, 0)) + uint32_t(i) * 86400u;
        b.close = 10.0f + float((i * 7) % 11) - float(i % 3);
        b.open = b.close - 0.5f;
        b.high = b.close + 1.0f;
        b.low = b.open - 1.0f;
        b.volume = 1000.0f + float(i % 5) * 100.0f;
        b.amount = b.volume * b.close;
        bars.push_back(b);
    }
    list->Assign(std::move(bars));
    return list;
}

// The GUI thread's work budget ends an endless formula after a fifth of a
// second in a release build, many times that in a sanitizer build, and an
// input runs eight times: runs here get a smaller budget, so a timeout means
// the budget itself failed.
inline void UseFuzzRunLimits(CActionPerformer& performer)
{
    FormulaRunLimits limits;
    limits.maxWork = 10'000'000;
    limits.maxSteps = 2'000'000;
    limits.maxMemoryBytes = 64LL << 20;
    performer.SetRunLimits(limits);
}

} // namespace fuzz
