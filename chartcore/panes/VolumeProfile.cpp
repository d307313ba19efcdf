#include "chartcore/panes/VolumeProfile.h"

#include "foundation/util/HisData.h"
#include "marketdata/BarList.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

bool CalcVolumeProfile(const SDataList& bars, int first, int last, int mode, int pixelSpan, SVolumeProfile& out)
{
    out = SVolumeProfile{};
    first = std::max(first, 0);
    last = std::min(last, bars.GetCount() - 1);
    if (last < first)
        return false;
    auto bar = [&](int i) -> const SHisData& { return *static_cast<const SHisData*>(bars.GetAt(i)); };
    if (mode == 1) {
        for (int i = first; i <= last; ++i)
            out.rowMax = std::max(out.rowMax, bar(i).volume);
        return true;
    }
    float high = bar(first).high, low = bar(first).low;
    for (int i = first + 1; i <= last; ++i) {
        high = std::max(high, bar(i).high);
        low = std::min(low, bar(i).low);
    }
    // At least one row, and a step above 0: a flat view or a pane of a few
    // pixels would otherwise divide by zero and index rows with NaN.
    const int rows = std::clamp(std::abs(pixelSpan) / 3, 1, SVolumeProfile::kMaxRows - 1);
    float step = (high - low) / static_cast<float>(rows);
    if (!(step > FLT_MIN))
        step = std::max(std::fabs(low) * 1e-4f, 1e-4f);
    out.lowest = low;
    out.step = step;
    out.rowCount = rows + 1;
    out.rows.assign(size_t(out.rowCount), 0.0f);
    // Mode 3 multiplies every row by w = (n - 1) / n before each bar is
    // added, so bar i ends up weighted by w to the power of the bars after
    // it: walking from the last bar back applies that weight directly.
    const int n = last - first + 1;
    const double weight = static_cast<double>(n - 1) / static_cast<double>(n);
    double factor = 1.0;
    for (int i = last; i >= first; --i) {
        const SHisData& b = bar(i);
        int span = static_cast<int>((b.high - b.low) / step) + 1;
        int start = static_cast<int>((b.low - low) / step);
        start = std::clamp(start, 0, out.rowCount - 1);
        span = std::clamp(span, 1, out.rowCount - start);
        const float share = static_cast<float>(b.volume / span * (mode == 3 ? factor : 1.0));
        factor *= weight;
        for (int r = start; r < start + span; ++r)
            out.rows[size_t(r)] += share;
    }
    out.rowMax = *std::max_element(out.rows.begin(), out.rows.end());
    return true;
}
