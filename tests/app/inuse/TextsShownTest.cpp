// Texts the windows show whole: the side quote panel's caption gives the
// security's code and its whole name in the panel of a chart in the frame.

#include "tests/app/inuse/ProgramInUse.h"

#include "panels/ui/AskBidChartRegion.h"
#include "panels/ui/SheetPanelWnd.h"

namespace {

class TextsShown : public ProgramInUse {
protected:
    CAskBidChartRegion* AskBid() const
    {
        if (!ChartView())
            return nullptr;
        for (CBaseChartRegion* region : ChartView()->Logic().PageRegions())
            if (auto* panel = dynamic_cast<CSheetPanelWnd*>(region))
                return panel->AskBidRegion();
        return nullptr;
    }
};

TEST_F(TextsShown, TheSidePanelShowsTheWholeNameOfTheSecurity)
{
    ASSERT_TRUE(OpenChart());
    ASSERT_TRUE(guitest::WaitUntil([this] { return AskBid() && AskBid()->CaptionNameRight() > 0; }));
    guitest::SaveTestImage(guitest::RenderWindow(m_frame), "inuse-side-panel-caption");
    CAskBidChartRegion* region = AskBid();
    QWidget* view = ViewWidgetOf(ChartWindow());
    ASSERT_NE(view, nullptr);
    EXPECT_LE(region->CaptionRow().right, view->width());
    EXPECT_GT(region->CaptionNameRight(), region->CaptionRow().left);
    EXPECT_LE(region->CaptionNameRight(), region->CaptionRow().right);
}

} // namespace
