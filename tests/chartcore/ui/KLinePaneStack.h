#pragma once
// The panes a K-line chart window stacks (price with moving averages, VOL
// and MACD) over generated day bars, the last 120 of them visible, painted
// into an image as the window paints them: each pane, then its title.

#include "tests/chartcore/PaneFixture.h"

#include "chartcore/axes/TimeCoordinateAxis.h"
#include "chartcore/panes/CandleChartRegion.h"
#include "chartcore/panes/IndicatorRegion.h"
#include "chartcore/panes/PaneStackLayout.h"
#include "chartcore/ui/PanePainter.h"
#include "foundation/profile/SettingIds.h"
#include "foundation/util/SettingMirror.h"
#include "platform/gui/Dc.h"

#include <QImage>

#include <vector>

namespace panetest {

// The chart window's settings the pane pictures are painted with; set them
// before the panes compute.
inline void SetChartWindowSettings()
{
    ClearMirrorSettings();
    SetMirrorSetting(SET_DEFAULT_LINE_WIDTH, 1);
    SetMirrorSetting(SET_SHOW_HORZ_GRID, 1);
    SetMirrorSetting(SET_SHOW_VERT_GRID, 1);
    SetMirrorSetting(SET_RIGHT_AXIS, 1);
    SetMirrorSetting(SET_AXIS_SCALE_TYPE, 2);
    SetMirrorSetting(SET_EQUAL_AXIS_DIVISIONS, 3);
    SetMirrorSetting(SET_INTRADAY_MIN_TICK, 1);
    SetMirrorSetting(SET_INDICATOR_DECIMALS, 3);
}

struct SKLinePaneStack {
    SPaneMarket m{200, 21};
    // The panes keep a pointer to their metrics.
    const int metrics[4] = {16, 18, 60, 12};
    CCandleChartRegion price;
    CIndicatorRegion volume, macd;
    std::vector<CIndicatorRegion*> panes{&price, &volume, &macd};

    SKLinePaneStack()
    {
        volume.SetMainPane(&price);
        macd.SetMainPane(&price);
        const float ma[4] = {5, 10, 20, 60};
        const float macdParams[3] = {12, 26, 9};
        CPaneWeights weights;
        const std::vector<CRect> rects = weights.Layout(3, CRect(0, 0, 960, 640));
        for (size_t i = 0; i < panes.size(); ++i) {
            panes[i]->SetRect(&rects[i], &m.owner);
            panes[i]->SetMetrics(metrics);
        }
        price.AddIndicator(Indicator("MA"), ma);
        volume.AddIndicator(Indicator("VOL"));
        macd.AddIndicator(Indicator("MACD"), macdParams);
        for (CIndicatorRegion* pane : panes) {
            pane->SetDataList(&m.data);
            pane->Calculate();
        }
        const int last = m.data.GetCount() - 1;
        price.GetTimeAxis()->SetValueRange(static_cast<float>(last), static_cast<float>(last - 119), FALSE, FALSE);
    }

    // The panes with their titles of the bar, painted whole.
    QImage Paint(int bar)
    {
        m.owner.cursor = bar;
        QImage image(960, 640, QImage::Format_RGB32);
        CDC dc(&image);
        const SChartPaintContext& pc = BuiltinChartPaintContext();
        MeasureQuoteBoxText(&dc, price, pc);
        for (CIndicatorRegion* pane : panes) {
            pane->AutoScale(TRUE);
            pane->RecalcLayout();
        }
        for (CIndicatorRegion* pane : panes) {
            DrawPane(&dc, *pane, pc);
            DrawPaneTitle(&dc, *pane, 0, pc);
        }
        return image;
    }
};

} // namespace panetest
