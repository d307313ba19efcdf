/*
 * Turns stored pane weights into pixel bands, and a dragged border back into weights. Both
 * functions work on the table row for the given pane count and change it in place, so a drag shows
 * up in the next layout with that count. The two tables start equal and then change separately.
 */
#include "chartwindows/PaneWeights.h"

CPaneWeights::CPaneWeights()
{
    for (int n = 2; n <= kColumns; ++n) {
        const float others = n == 2 ? 0.3f : n == 3 ? 0.23f : n == 4 ? 0.22f : n == 5 ? 0.18f : 0.15f;
        float* row = Row(n);
        row[0] = 1.0f;
        for (int i = 1; i < n; ++i)
            row[i] = others;
    }
}

CPaneWeights& CPaneWeights::KLine()
{
    static CPaneWeights table;
    return table;
}

CPaneWeights& CPaneWeights::Intraday()
{
    static CPaneWeights table;
    return table;
}

std::vector<SPaneBand> LayoutPaneBands(CPaneWeights& weights, int paneCount, int top, int bottom)
{
    std::vector<SPaneBand> bands;
    if (paneCount < 1)
        return bands;
    // Row has entries only for 2 to 9 panes, so other counts must not reach it.
    if (paneCount == 1 || paneCount > CPaneWeights::kColumns) {
        bands.push_back({top, bottom});
        return bands;
    }
    float* row = weights.Row(paneCount);
    float sum = 0;
    for (int i = 0; i < paneCount; ++i) {
        if (!(row[i] > 0.0f))
            row[i] = CPaneWeights::kZeroWeight;
        sum += row[i];
    }
    const int height = bottom - top;
    int y = top;
    for (int i = 0; i < paneCount; ++i) {
        // Heights are truncated and the last pane takes the rest: weights 1, 0.23, 0.23 over 100
        // pixels give 68, 15 and 17.
        const int paneBottom = i == paneCount - 1 ? bottom : y + static_cast<int>(row[i] / sum * height);
        bands.push_back({y, paneBottom});
        y = paneBottom;
    }
    return bands;
}

bool DragPaneBorder(CPaneWeights& weights, int paneCount, int split, int y, std::vector<SPaneBand>& bands,
                    int regionHeight)
{
    if (regionHeight <= 0 || paneCount < 2 || paneCount > CPaneWeights::kColumns || split < 0 ||
        split + 1 >= paneCount || split + 1 >= static_cast<int>(bands.size()))
        return false;
    SPaneBand& upper = bands[split];
    SPaneBand& lower = bands[split + 1];
    if (y <= upper.top || y >= lower.bottom)
        return false;
    float* row = weights.Row(paneCount);
    float total = 0;
    for (int i = 0; i < paneCount; ++i)
        total += row[i];
    const float h = static_cast<float>(regionHeight);
    // Scaling by the old total keeps both weights comparable with the untouched panes: at total
    // 1.3 and height 100, a pane of 50 gets 0.65.
    row[split] = (y - upper.top) / h * total;
    row[split + 1] = (lower.bottom - y) / h * total;
    upper.bottom = y;
    lower.top = y - 1;
    return true;
}
