// A band dragged over a star field of 5,000 securities: one mouse move of
// the drag as the region takes it (the band's statistics over every point),
// then what the next paint does for it: the information box's rows and the
// parts the move asked to paint again (the band before and after, the band
// statistics box, the title's readout), each drawn clipped like the view.

#include "analysis/ui/StarFieldRegion.h"
#include "chartcore/RegionOwner.h"
#include "platform/gui/Dc.h"
#include "securities/SecBlock.h"
#include "securities/SecBlockManager.h"
#include "securities/Securities.h"
#include "securities/SecurityTypes.h"
#include "tests/support/TempDir.h"
#include "tests/support/marketgen/TestMarket.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <vector>

namespace {

QApplication& App()
{
    static int argc = 1;
    static char name[] = "bench_analysis";
    static char* argv[] = {name, nullptr};
    if (!std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    static auto* app = new QApplication(argc, argv);
    return *app;
}

// Keeps the rectangles the region asks to paint again, as the view would.
class CRecordingOwner : public IRegionOwner {
public:
    CWnd* GetOwnerWnd() const override { return nullptr; }
    void InvalidateRegionRect(const CRect& rect) override { dirty.push_back(rect); }
    void InvalidateOverlay(const CRect& rect) override { dirty.push_back(rect); }
    BOOL SetRegionTimer(CBaseChartRegion*, UINT_PTR, UINT) override { return FALSE; }
    void KillRegionTimer(CBaseChartRegion*, UINT_PTR) override {}
    void ForgetRegion(CBaseChartRegion*) override {}
    std::vector<CRect> dirty;
};

// The region as the view holds it: its owner is the recorder.
class CBenchStarField : public CStarFieldRegion {
public:
    void SetOwner(IRegionOwner* owner) { m_pOwner = owner; }
};

struct SBandField {
    TempDir dir;
    std::unique_ptr<marketgen::CTestMarket> market;
    std::unique_ptr<CSecBlockManager> blocks;
    CRecordingOwner owner;
    std::unique_ptr<CBenchStarField> region;
    QImage picture{1440, 900, QImage::Format_RGB32};

    SBandField()
    {
        App();
        market = std::make_unique<marketgen::CTestMarket>(
            marketgen::STestMarketOptions{.dataFolder = dir.Path(), .open = true, .securities = 5000});
        blocks = std::make_unique<CSecBlockManager>(&market->list, dir.Path() + "/block/");
        CSecBlock* all = blocks->GetOrCreateBlock({0, "A股板块"}, 1);
        blocks->NewBlockKind("市场板块")->AddChild(all, 1);
        uint32_t seed = 11;
        for (CSecurities* s : market->Generated()) {
            seed = seed * 1664525u + 1013904223u;
            s->SetRealFieldAt(REAL_LAST, 3.0f + float((seed >> 8) % 5000) / 100.0f);
            s->SetRealFieldAt(REAL_CHANGEPCT, float(int((seed >> 12) % 2001) - 1000) / 100.0f);
            all->AddSecurity(s, false);
        }
        CSecBlockManager::SetGlobal(blocks.get());
        region = std::make_unique<CBenchStarField>();
        region->SetHostedInChart(false);
        const CRect rect(0, 0, 1440, 900);
        region->SetRect(&rect);
        region->ApplyDefinition(CStarFieldObj());
        QElapsedTimer waited;
        waited.start();
        while ((region->ComputedRuns() == 0 || region->IsComputing()) && waited.elapsed() < 30000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        region->SetRefreshTimer(false);
    }
    ~SBandField() { CSecBlockManager::SetGlobal(nullptr); }
};

void BM_StarFieldBandDragMove(benchmark::State& state)
{
    static SBandField f;
    CBenchStarField& r = *f.region;
    const CRect plot = r.PlotRect();
    r.OnLButtonDown(0x0001, plot.left + 10, plot.top + 10);
    r.SetOwner(&f.owner);
    int step = 0;
    for (auto _ : state) {
        f.owner.dirty.clear();
        const int x = plot.left + 200 + (step % 400), y = plot.top + 150 + (step % 300);
        ++step;
        r.OnMouseMove(0x0001, x, y);
        benchmark::DoNotOptimize(r.InfoRows());
        CDC dc(&f.picture);
        for (const CRect& part : f.owner.dirty) {
            const int saved = dc.SaveDC();
            dc.IntersectClipRect(part);
            r.Draw(&dc);
            dc.RestoreDC(saved);
        }
    }
    r.SetOwner(nullptr);
    r.OnLButtonUp(0, plot.left + 10, plot.top + 10);
    state.counters["points"] = double(r.Definition().m_points.size());
}
BENCHMARK(BM_StarFieldBandDragMove)->Unit(benchmark::kMillisecond);

} // namespace
