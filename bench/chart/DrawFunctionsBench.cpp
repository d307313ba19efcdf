// An indicator pane of 5,000 visible day bars whose formula has five
// drawing-function lines (FILLRGN, two STICKLINEs, DRAWTEXT, DRAWICON) and an
// average, painted into a 1920 x 1080 off-screen image as the chart window
// repaints it: the pane's paint alone, and its scaling plus paint.

#include "tests/chartcore/PaneFixture.h"

#include "chartcore/axes/TimeCoordinateAxis.h"
#include "chartcore/panes/CandleChartRegion.h"
#include "chartcore/panes/IndicatorRegion.h"
#include "chartcore/series/ChartObjArr.h"
#include "chartcore/series/ObjArrGroup.h"
#include "chartcore/ui/PanePainter.h"
#include "chartcore/ui/SeriesPainter.h"
#include "foundation/profile/SettingIds.h"
#include "foundation/util/SettingMirror.h"
#include "platform/gui/Dc.h"

#include <QImage>
#include <benchmark/benchmark.h>

#include <memory>

namespace {

constexpr int kVisible = 5000;

// Built once and then only scaled and painted. The panes are handed pointers to the market's data
// and owner and to a formula from the tree, so tree and market are declared before them: members
// are destroyed in reverse order, and the panes go first.
struct SDrawFunctionPane {
    SDrawFunctionPane() : market(kVisible + 200, 17)
    {
        SetMirrorSetting(SET_DEFAULT_LINE_WIDTH, 1);
        std::vector<SSystemFormulaSource> sources;
        std::string error;
        // The two STICKLINE conditions, C>O and C<=O, exclude each other, so a bar gets one stick
        // or the other. The CROSS conditions hold only on bars where close and average cross, so
        // text and icons are far fewer than sticks.
        ParseSystemFormulaText("=== DF5\nkind: indicator\nsource:\n"
                               "M:=MA(C,10);\n"
                               "FILLRGN(C>M,C,M),COLORBLUE;\n"
                               "STICKLINE(C>O,C,O,6,0),COLORRED;\n"
                               "STICKLINE(C<=O,C,O,6,1),COLORGREEN;\n"
                               "DRAWTEXT(CROSS(C,M),L*0.99,'金叉'),COLORYELLOW;\n"
                               "DRAWICON(CROSS(M,C),H*1.01,4);\n"
                               "MID:M;\n",
                               "bench", &sources, &error);
        std::vector<std::string> failures;
        BuildSystemFormulas(sources, &tree, &failures);
        market.owner.shown = kVisible;
        pane.SetMainPane(&price);
        // The price pane has no height, so the indicator pane fills the whole image; the price
        // pane is still needed because the time axis is set through it.
        const CRect priceRect(0, 0, 1920, 0), rect(0, 0, 1920, 1080);
        price.SetRect(&priceRect, &market.owner);
        price.SetMetrics(metrics);
        pane.SetRect(&rect, &market.owner);
        pane.SetMetrics(metrics);
        pane.m_bTimeAxisBottom = FALSE;
        // The name must match the "=== DF5" header in the text above, and the tree must already be
        // built.
        pane.AddIndicator(tree.FindFormula("DF5", FML_KIND_INDICATOR));
        price.SetDataList(&market.data);
        pane.SetDataList(&market.data);
        pane.Calculate();
        const int last = market.data.GetCount() - 1;
        // The last bar is passed first, then the first visible one: with 5,200 bars loaded that is
        // 5199 and 200. The 200 bars before the view give MA(C,10) its history at the left edge.
        price.GetTimeAxis()->SetValueRange(static_cast<float>(last), static_cast<float>(last - kVisible + 1), FALSE,
                                           FALSE);
        price.RecalcLayout();
        // Scaling comes after Calculate and the time range, since it works on the calculated
        // series over the bars in view.
        pane.AutoScale(TRUE);
        pane.RecalcLayout();
    }

    const int metrics[4] = {16, 18, 60, 12};
    CFormulaTree tree;
    panetest::SPaneMarket market;
    CCandleChartRegion price;
    CIndicatorRegion pane;
};

SDrawFunctionPane& Pane()
{
    // Made on the first call, which each benchmark makes before its loop, so parsing and
    // calculating stay out of the timings.
    static SDrawFunctionPane p;
    return p;
}

void BM_DrawFunctionPanePaint(benchmark::State& state)
{
    SDrawFunctionPane& p = Pane();
    QImage image(1920, 1080, QImage::Format_RGB32);
    for (auto _ : state) {
        CDC dc(&image);
        DrawPane(&dc, p.pane, BuiltinChartPaintContext());
    }
    state.counters["bars"] = kVisible;
    state.counters["series"] = static_cast<double>(p.pane.m_nDrawFncInUse);
}

void BM_DrawFunctionPaneScaleAndPaint(benchmark::State& state)
{
    SDrawFunctionPane& p = Pane();
    QImage image(1920, 1080, QImage::Format_RGB32);
    for (auto _ : state) {
        // The range does not change between iterations, so the extra time over
        // BM_DrawFunctionPanePaint is the cost of scaling.
        p.pane.AutoScale(TRUE);
        CDC dc(&image);
        DrawPane(&dc, p.pane, BuiltinChartPaintContext());
    }
    state.counters["bars"] = kVisible;
}

// The five drawing-function series alone, without the pane's background, axes and average.
void BM_DrawFunctionSeriesOnly(benchmark::State& state)
{
    SDrawFunctionPane& p = Pane();
    QImage image(1920, 1080, QImage::Format_RGB32);
    for (auto _ : state) {
        CDC dc(&image);
        // Group 0 belongs to DF5, the one indicator added; the kind test leaves out its MID line.
        for (CChartObjArr* s : p.pane.Groups()[0]->m_arrObjArrs)
            if (s->SeriesKind() == ChartSeriesKind::DrawFunction)
                DrawChartSeries(&dc, *s, BuiltinChartPaintContext());
    }
    state.counters["bars"] = kVisible;
}

BENCHMARK(BM_DrawFunctionPanePaint)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DrawFunctionSeriesOnly)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DrawFunctionPaneScaleAndPaint)->Unit(benchmark::kMillisecond);

} // namespace
