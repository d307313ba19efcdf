// The multi-chart grid at its heaviest: 4 x 4 K-line cells of 500 day bars
// each with MACD as the grid indicator, in a 1920 x 1080 picture. A quote
// batch makes every cell load its bars again, run the indicator and be
// painted (one frame, 16 ms); a page turn loads sixteen other securities
// from the stores, runs their indicators and paints them.

#include "chartcore/ui/ChartPaintContext.h"
#include "chartwindows/MultiChartRules.h"
#include "chartwindows/ui/MultiChartSingleWnd.h"
#include "chartwindows/ui/MultiChartWnd.h"
#include "foundation/profile/SettingIds.h"
#include "foundation/util/SettingMirror.h"
#include "platform/gui/Dc.h"
#include "tests/chartwindows/ui/MainChartFixture.h"
#include "tests/support/gui/GuiTestSupport.h"
#include "tests/support/marketgen/TestMarket.h"

#include <QImage>

#include <benchmark/benchmark.h>

namespace {

struct MultiChartScene {
    MultiChartScene()
        : market({.tradingDate = marketgen::ChinaDay(2012, 6, 1), .installBarStore = true, .securities = 64,
                  .dayBars = 520})
    {
        guitest::EnsureQApplication();
        charttest::UseFreshChartSettings();
        SetMirrorSetting(SET_MULTICHART_ROWS, 4);
        SetMirrorSetting(SET_DEFAULT_BAR_COUNT, 1000); // 500 bars in every cell
        g_multiChartFormula = charttest::SystemFormulas().FindFormula("MACD", 0);
        for (int i = 0; g_multiChartFormula && i < 16; ++i)
            g_multiChartParams[i] = g_multiChartFormula->m_params[i].m_fDefault;
        grid = std::make_unique<CMultiChartWnd>(); // takes the bar count setting
        grid->SetSecurityList(market.Generated());
        grid->SetArrangement(MULTI_SECURITIES);
        const CRect rect(0, 0, 1920, 1080);
        grid->SetRect(&rect);
        grid->SetupGrid(0, g_multiChartFormula);
    }
    ~MultiChartScene() { g_multiChartFormula = nullptr; }
    void Paint()
    {
        CDC dc(&image);
        grid->Draw(&dc);
    }
    marketgen::CTestMarket market;
    std::unique_ptr<CMultiChartWnd> grid;
    QImage image{1920, 1080, QImage::Format_RGB32};
};

void BM_MultiChartQuoteBatch(benchmark::State& state)
{
    MultiChartScene scene;
    if (!g_multiChartFormula || scene.grid->VisibleBars() != 500 || scene.grid->Cell(15)->GetDataList()->GetCount() < 500 ||
        scene.grid->Cell(15)->Groups().empty()) {
        state.SkipWithError("no MACD or not 500 bars");
        return;
    }
    for (auto _ : state) {
        for (const auto& cell : scene.grid->Cells())
            cell->Reload();
        scene.Paint();
        benchmark::DoNotOptimize(scene.image.bits());
    }
}

void BM_MultiChartPageTurn(benchmark::State& state)
{
    MultiChartScene scene;
    for (auto _ : state) {
        scene.grid->NextPage();
        scene.Paint();
        benchmark::DoNotOptimize(scene.image.bits());
    }
}

void BM_MultiChartPaintOnly(benchmark::State& state)
{
    MultiChartScene scene;
    for (auto _ : state) {
        scene.Paint();
        benchmark::DoNotOptimize(scene.image.bits());
    }
}

BENCHMARK(BM_MultiChartQuoteBatch)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MultiChartPageTurn)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MultiChartPaintOnly)->Unit(benchmark::kMillisecond);

} // namespace
