#pragma once
// A star field window's region over 5,000 securities of one block with the
// price-by-change axes, computed once as the window does (on its worker),
// painted into an image the size of the screen; the benchmarks of its
// paints and drags share it.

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

#include <cstdlib>
#include <memory>
#include <vector>

namespace starbench {

inline QApplication& App()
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

struct SStarFieldRegionBench {
    TempDir dir;
    std::unique_ptr<marketgen::CTestMarket> market;
    std::unique_ptr<CSecBlockManager> blocks;
    CRecordingOwner owner;
    std::unique_ptr<CBenchStarField> region;
    QImage picture{1440, 900, QImage::Format_RGB32};

    SStarFieldRegionBench()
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
    ~SStarFieldRegionBench() { CSecBlockManager::SetGlobal(nullptr); }
};

// The one field of the program's benchmarks (the block manager is the program's).
inline SStarFieldRegionBench& Field()
{
    static SStarFieldRegionBench field;
    return field;
}

} // namespace starbench
