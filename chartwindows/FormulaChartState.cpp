/*
 * Keeps one shared block of chart values together with the crosshair bar it was last stored for,
 * which decides whether a new publication is taken.
 */
#include "chartwindows/FormulaChartState.h"

namespace {
SFormulaChartState g_state;
int32_t g_lastPublished = -1;
} // namespace

const SFormulaChartState& FormulaChartState()
{
    return g_state;
}

bool PublishFormulaChartState(const SCursorBarState& s)
{
    // Only the bar is compared, so storing new values for the same bar needs
    // ForgetPublishedCursorBar first.
    if (s.cursorBar == g_lastPublished)
        return false;
    g_lastPublished = s.cursorBar;
    float* v = g_state.values;
    v[0] = static_cast<float>(s.cursorBar + 1);
    v[1] = static_cast<float>(s.firstVisible + 1);
    v[2] = static_cast<float>(s.lastVisible + 1);
    v[3] = s.visibleHigh;
    v[4] = s.visibleLow;
    v[5] = s.cursorValue;
    v[6] = static_cast<float>(s.highBar + 1);
    v[7] = static_cast<float>(s.lowBar + 1);
    return true;
}

int32_t LastPublishedCursorBar()
{
    return g_lastPublished;
}

void ForgetPublishedCursorBar()
{
    g_lastPublished = -1;
}
