// Regions of this library through the factory: the empty cell and the
// placeholder that stands for regions not built yet.
#include <gtest/gtest.h>

#include <memory>

#include "chartcore/BaseGraphicCtrl.h"
#include "chartcore/ui/NullChartRegion.h"
#include "chartcore/ui/PlaceholderRegion.h"
#include "platform/gui/Dc.h"
#include "tests/support/gui/GuiTestSupport.h"

namespace {

TEST(PlaceholderRegion, KindsNotBuiltYetSayWhatWillBeThere)
{
    guitest::EnsureQApplication();
    // CreateRegion finds its kinds through this registration, so it has to come first.
    RegisterChartcoreRegionKinds();
    std::unique_ptr<CBaseChartRegion> empty(CBaseGraphicCtrl::CreateRegion(41, 0));
    ASSERT_NE(empty, nullptr);
    EXPECT_NE(dynamic_cast<CNullChartRegion*>(empty.get()), nullptr);
    EXPECT_EQ(empty->m_wRegionKind, 41);

    struct Case {
        uint16_t kind;
        const char* text;
    } cases[] = {{3, "「分时主图」尚未提供"}, {2, "「分析主图」尚未提供"}, {19, "「队列矩阵」尚未提供"}};
    for (const Case& c : cases) {
        // The pointer returned by CreateRegion is owned here; the cast result below only looks at
        // the same object and ends with the iteration.
        std::unique_ptr<CBaseChartRegion> region(CBaseGraphicCtrl::CreateRegion(c.kind, 0));
        auto* stand = dynamic_cast<CPlaceholderRegion*>(region.get());
        ASSERT_NE(stand, nullptr) << c.kind;
        EXPECT_EQ(stand->m_wRegionKind, c.kind);
        EXPECT_EQ(stand->Text(), c.text);
    }
    // Not every number gets a placeholder: this kind yields null, so callers must check the
    // result.
    EXPECT_EQ(CBaseGraphicCtrl::CreateRegion(28, 0), nullptr);

    std::unique_ptr<CBaseChartRegion> region(CBaseGraphicCtrl::CreateRegion(3, 0));
    CRect rc(0, 0, 320, 120);
    region->SetRect(&rc);
    QImage img(320, 120, QImage::Format_RGB32);
    // Opaque black reads as 0 in PixelRgb, so each pixel counted below was changed by Draw.
    img.fill(0xFF000000);
    {
        CDC dc(&img);
        region->Draw(&dc);
    }
    guitest::SaveTestImage(img, "placeholder-region");
    int lit = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            lit += guitest::PixelRgb(img, x, y) != 0;
    EXPECT_GT(lit, 50); // the text is there
    // The maker and the registered kind are shared by the whole process; both are taken back so
    // that later tests do not find them.
    SetPlaceholderRegionMaker(nullptr);
    RegisterRegionKind(41, nullptr);
}

} // namespace
