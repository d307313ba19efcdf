#pragma once
// The relative heights of the main chart's panes: one table per display
// (K-line, intraday) of 8 rows by 9 weights, row n-2 for a stack of n panes.
// A layout turns a row into pane bands; dragging a pane border turns the
// new border back into the two panes' weights.

#include <array>
#include <vector>

class CPaneWeights {
public:
    static constexpr int kRows = 8;
    static constexpr int kColumns = 9;
    // A weight that is not above 0 lays its pane out with this (and keeps it).
    static constexpr float kZeroWeight = 0.18f;

    CPaneWeights(); // the initial weights
    float* Row(int paneCount) { return m_rows[paneCount - 2].data(); }
    const float* Row(int paneCount) const { return m_rows[paneCount - 2].data(); }

    // The program's two tables.
    static CPaneWeights& KLine();
    static CPaneWeights& Intraday();

private:
    std::array<std::array<float, kColumns>, kRows> m_rows{};
};

struct SPaneBand {
    int top = 0;
    int bottom = 0;
};

// Bands of n panes from top to bottom by row n-2 of the table (zero weights
// become kZeroWeight in the table); one pane takes all.
std::vector<SPaneBand> LayoutPaneBands(CPaneWeights& weights, int paneCount, int top, int bottom);

// The border under pane split moved to y: the upper pane ends at y and the
// lower starts at y - 1; both weights follow from the region height H and
// the row's total. False (nothing changes) for a split that is no border,
// a y outside the two panes or a region without height.
bool DragPaneBorder(CPaneWeights& weights, int paneCount, int split, int y, std::vector<SPaneBand>& bands,
                    int regionHeight);
