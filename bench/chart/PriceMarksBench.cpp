// Painting the price pane of 5,000 visible day bars in a 1920 x 1080 image
// with ten overlaid securities, every gap marked and the weighted volume
// profile: the whole pane with its scaling pass, and the marks alone.

#include "tests/chartcore/PaneFixture.h"

#include "chartcore/axes/TimeCoordinateAxis.h"
#include "chartcore/panes/CandleChartRegion.h"
#include "chartcore/ui/ChartPaintContext.h"
#include "chartcore/ui/PanePainter.h"
#include "chartcore/ui/PriceMarksPainter.h"
#include "foundation/profile/SettingIds.h"
#include "foundation/util/SettingMirror.h"
#include "platform/gui/Dc.h"
#include "tests/support/gui/GuiTestSupport.h"

#include <benchmark/benchmark.h>

#include <map>
#include <memory>

namespace {

// Builds one prepared price pane on first use and shares it among five benchmarks, so generating
// the data, adding the overlays and the first scaling stay outside the timed loops. The fixture
// writes the mirror settings, fills an owner that serves overlay bars from a map, and then sets
// the visible range. Each benchmark paints into its own image through a new CDC per iteration.
// Only the whole-pane benchmark rescales inside its loop; the others paint with the scale the pane
// already has.
constexpr int kBars = 5000;
constexpr int kOverlays = 10;

class CBenchOwner : public panetest::CTestPaneOwner {
public:
    // Hands out the same bars whatever cycle is asked for; the cycle is only stamped on the list.
    // A security without an entry gives false and leaves the list untouched.
    bool LoadAuxDataList(uint16_t cycle, CSecurities* s, SChartDataList* out) override
    {
        auto it = bars.find(s);
        if (it == bars.end())
            return false;
        out->Clear();
        out->SetCycle(cycle);
        out->AssignBars(it->second);
        return true;
    }
    int GetVolumeProfileMode() const override { return 3; }
    std::map<CSecurities*, std::vector<SHisData>> bars;
};

struct SMarkedPane {
    SMarkedPane() : market(kBars + 200, 5)
    {
        guitest::EnsureQApplication();
        ClearMirrorSettings();
        SetMirrorSetting(SET_DEFAULT_LINE_WIDTH, 1);
        SetMirrorSetting(SET_RIGHT_AXIS, 1);
        SetMirrorSetting(SET_SHOW_GAPS, 2);
        SetMirrorSetting(SET_INTRADAY_OVERLAY_LAST_LINE, 1);
        // Assigns only the base part of the owner, so the bars map of the derived class is not
        // affected.
        static_cast<panetest::CTestPaneOwner&>(owner) = market.owner;
        for (int k = 0; k < kOverlays; ++k) {
            CSecurities* s = market.market.Add("SH60010" + std::to_string(k), "叠加" + std::to_string(k));
            std::vector<SHisData> bars = market.bars;
            // Factors run from 0.5 for the first overlay to 2.3 for the tenth. Prices differ in
            // level, but their percentage moves are the same as those of the main security.
            const float f = 0.5f + 0.2f * static_cast<float>(k);
            for (SHisData& b : bars) {
                b.open *= f;
                b.high *= f;
                b.low *= f;
                b.close *= f;
            }
            owner.bars[s] = std::move(bars);
            overlays.push_back(s);
        }
        const CRect rect(0, 0, 1920, 700);
        pane.SetRect(&rect, &owner);
        pane.SetMetrics(metrics);
        pane.SetDataList(&market.data);
        pane.GetValueAxis()->SetScaleType(AXIS_SCALE_PERCENT, 0);
        for (CSecurities* s : overlays)
            pane.AddOverlay(s);
        const int last = market.data.GetCount() - 1;
        // With 5,200 bars in the list, last is 5199 and the other end is 200, which makes 5,000
        // visible bars with both ends counted.
        pane.GetTimeAxis()->SetValueRange(static_cast<float>(last), static_cast<float>(last - kBars + 1), FALSE, FALSE);
        pane.AutoScale(TRUE);
        pane.RecalcLayout();
        // Scales again because the layout has been recalculated since the first scaling.
        pane.AutoScale(TRUE);
    }
    panetest::SPaneMarket market;
    CBenchOwner owner;
    std::vector<CSecurities*> overlays;
    int metrics[4] = {16, 18, 64, 12};
    // Declared last and so destroyed first, while the owner and market data whose addresses it was
    // given still exist.
    CCandleChartRegion pane;
};

SMarkedPane& Pane()
{
    static SMarkedPane pane;
    return pane;
}

void BM_PricePaneWithOverlaysGapsAndProfile(benchmark::State& state)
{
    SMarkedPane& p = Pane();
    QImage image(1920, 1080, QImage::Format_RGB32);
    for (auto _ : state) {
        CDC dc(&image);
        // Part of the measured time, unlike in the benchmarks that paint single layers.
        p.pane.AutoScale(TRUE);
        DrawPane(&dc, p.pane, BuiltinChartPaintContext());
    }
    state.counters["bars"] = kBars;
    state.counters["overlays"] = p.pane.GetOverlayCount();
    state.counters["gaps"] = static_cast<double>(p.pane.m_marks.gaps.size());
}

void BM_MarksUnderTheCandles(benchmark::State& state)
{
    SMarkedPane& p = Pane();
    QImage image(1920, 1080, QImage::Format_RGB32);
    for (auto _ : state) {
        CDC dc(&image);
        DrawPriceLayersUnderCandles(&dc, p.pane, BuiltinChartPaintContext());
    }
    state.counters["gaps"] = static_cast<double>(p.pane.m_marks.gaps.size());
}

} // namespace

BENCHMARK(BM_PricePaneWithOverlaysGapsAndProfile)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MarksUnderTheCandles)->Unit(benchmark::kMillisecond);

namespace {

// The painter is a template argument, so each layer gets its own instantiation with the same loop
// around it.
template <void (*Draw)(CDC*, CCandleChartRegion&, const SChartPaintContext&)>
void BM_Layer(benchmark::State& state)
{
    SMarkedPane& p = Pane();
    QImage image(1920, 1080, QImage::Format_RGB32);
    for (auto _ : state) {
        CDC dc(&image);
        Draw(&dc, p.pane, BuiltinChartPaintContext());
    }
}

} // namespace

BENCHMARK(BM_Layer<DrawOverlaySeries>)->Name("BM_TenOverlays")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Layer<DrawGaps>)->Name("BM_Gaps")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Layer<DrawVolumeProfile>)->Name("BM_VolumeProfile")->Unit(benchmark::kMillisecond);
