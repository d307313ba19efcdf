// The cost distribution beside 浦发银行's day chart in the program's main
// frame, as a user reaches it: Ctrl+Q shows it in the side panel, the arrow
// keys move the chart's cursor and the distribution with it, "火焰山" and
// "活跃度" show the bands, the settings button opens dialog 304 where a
// period is added, a day bar arriving later reaches the distribution, and
// the region menu adds the vector K-line. Pictures of each.

#include "tests/app/inuse/ProgramInUse.h"

#include "chartcore/axes/CoordinateAxis.h"
#include "chartcore/panes/CandleChartRegion.h"
#include "foundation/ini/GlobalObjects.h"
#include "analysis/TemplateFormulaServices.h"
#include "panels/CostFormulaServices.h"
#include "panels/ui/MovingCostChartRegion.h"
#include "panels/ui/MovingCostSetDlg.h"
#include "panels/ui/RegularCandleRegion.h"
#include "panels/ui/SheetPanelWnd.h"
#include "platform/gui/Menu.h"
#include "platform/gui/Messages.h"
#include "shell/formulabinding/ExtDataServices.h"
#include "shell/formulabinding/FormulaDataBinding.h"

#include <algorithm>
#include <cmath>

namespace {

class CostDistributionShown : public ProgramInUse {
protected:
    CSheetRegionContainer* Panel() const
    {
        CSecChartView* view = ChartView();
        if (!view)
            return nullptr;
        for (CBaseChartRegion* region : view->Logic().PageRegions())
            if (auto* c = dynamic_cast<CSheetRegionContainer*>(region); c && c->FindRegion(11))
                return c;
        return nullptr;
    }
    CMovingCostChartRegion* CostRegion() const
    {
        CSheetRegionContainer* panel = Panel();
        return panel ? dynamic_cast<CMovingCostChartRegion*>(panel->FindRegion(11)) : nullptr;
    }
    QImage Picture(const std::string& name) const
    {
        guitest::PumpFor(50);
        const QImage image = guitest::RenderWidget(m_frame->GetWidget());
        guitest::SaveTestImage(image, name);
        return image;
    }
    // A click on the view at a point of the logic view, as the mouse gives it.
    void ClickView(CPoint p)
    {
        QWidget* view = ViewWidgetOf(ChartWindow());
        ASSERT_NE(view, nullptr);
        guitest::SendMouse(view, QEvent::MouseButtonPress, QPoint(p.x, p.y), Qt::LeftButton, Qt::LeftButton);
        guitest::SendMouse(view, QEvent::MouseButtonRelease, QPoint(p.x, p.y), Qt::LeftButton);
    }
    static CPoint Centre(const CRect& r) { return CPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2); }
};

TEST_F(CostDistributionShown, CtrlQTheCursorTheBandsTheSettingsAndNewBars)
{
    g_generalCalcParam.m_mcSetup.m_nDisplayKind = 0;
    ASSERT_TRUE(OpenChart());
    QWidget* view = ViewWidgetOf(ChartWindow());
    ASSERT_TRUE(guitest::WaitUntil([view] { return QApplication::focusWidget() == view; }));
    ASSERT_NE(Panel(), nullptr) << "the day chart's side panel holds the cost distribution";
    EXPECT_NE(Panel()->ShownSheetKind(), 11);
    Press(Qt::Key_Q, Qt::ControlModifier, QString(QChar(17)));
    ASSERT_TRUE(guitest::WaitUntil([this] { return Panel()->ShownSheetKind() == 11; }));
    CMovingCostChartRegion* region = CostRegion();
    ASSERT_NE(region, nullptr) << "the region itself, not a placeholder";
    EXPECT_EQ(region->Title(), "成本分布");
    ASSERT_TRUE(guitest::WaitUntil([region] { return region->Calculator().RangeValid(); }));
    const int bars = MainChart()->DataList().GetCount();
    EXPECT_EQ(region->Calculator().BarCount(), bars);
    EXPECT_EQ(region->Calculator().CursorBar(), bars - 1);
    Picture("cost-distribution-ctrl-q");
    EXPECT_FALSE(region->DrawnBins().empty()) << "chips drawn";
    // The chips sit on the chart's own price scale: higher prices higher up,
    // each on the row the price pane gives it.
    const CCaclMovingCost& calc = region->Calculator();
    CCoordinateAxis* axis = MainChart()->PricePane()->GetValueAxis();
    const double top = calc.HighestHigh(), bottom = calc.LowestLow();
    EXPECT_LT(region->PriceToPixel(top), region->PriceToPixel(bottom));
    EXPECT_EQ(region->PriceToPixel(top), std::lround(axis->ToPixel(static_cast<float>(top))));
    // Chips at or below the cursor's close are the profit ones.
    for (const auto& [bin, entry] : region->DrawnBins()) {
        const double price = bin * calc.Step() + calc.Origin();
        if (entry != 22)
            EXPECT_EQ(entry, price <= calc.CursorClose() + 1e-4 ? 20 : 21) << price;
    }

    // The arrow keys move the chart's cursor; the distribution follows it.
    for (int i = 0; i < 40; ++i)
        Press(Qt::Key_Left);
    ASSERT_TRUE(guitest::WaitUntil([this, region] {
        const int cursor = MainChart()->GetCursorBarIndex();
        return cursor >= 0 && cursor < MainChart()->DataList().GetCount() - 10 && region->Calculator().CursorBar() == cursor;
    })) << MainChart()->GetCursorBarIndex() << " " << region->Calculator().CursorBar() << " "
        << (QApplication::focusWidget() == view);
    EXPECT_EQ(region->Calculator().LastBar(), MainChart()->GetCursorBarIndex());
    Picture("cost-distribution-cursor-moved");

    // "火焰山" (button 1), then "活跃度" (button 2); the shown mode's button does nothing.
    ClickView(Centre(region->ButtonRect(1)));
    ASSERT_TRUE(guitest::WaitUntil([region] { return region->Calculator().BandMode() == 1; }));
    EXPECT_EQ(g_generalCalcParam.m_mcSetup.m_nDisplayKind, 1);
    const int computed = region->CalculationCount();
    ClickView(Centre(region->ButtonRect(1)));
    guitest::PumpFor(50);
    EXPECT_EQ(region->CalculationCount(), computed) << "the shown mode's button recalculates nothing";
    Picture("cost-distribution-flame");
    ClickView(Centre(region->ButtonRect(2)));
    ASSERT_TRUE(guitest::WaitUntil([region] { return region->Calculator().BandMode() == 2; }));
    EXPECT_GT(region->Calculator().BandRatio(0), 0);
    Picture("cost-distribution-activity");

    // The settings button: dialog 304, 45 added to the near periods, OK.
    bool seen = false;
    guitest::WhenDialogOpens([&seen](QWidget* modal) {
        auto* dialog = dynamic_cast<CMovingCostSetDlg*>(CWnd::FromHandlePermanent(modal));
        ASSERT_NE(dialog, nullptr);
        seen = true;
        EXPECT_EQ(modal->windowTitle().toStdString(), "成本分布设置");
        dialog->SelectTab(1);
        dialog->SetDlgItemText(CMovingCostSetDlg::kPeriod, "45");
        dialog->SendMessage(WM_COMMAND, MAKEWPARAM(CMovingCostSetDlg::kAdd, BN_CLICKED), 0);
        EXPECT_EQ(dialog->Periods(1), (std::vector<int>{5, 30, 45, 60, 120}));
        guitest::SaveTestImage(guitest::RenderWidget(modal), "cost-distribution-settings-dialog");
        dialog->SendMessage(WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    });
    ClickView(Centre(region->ButtonRect(3)));
    ASSERT_TRUE(guitest::WaitUntil([&seen] { return seen; }));
    ASSERT_TRUE(guitest::WaitUntil([region] { return region->Calculator().PeriodCount() == 5; }));
    EXPECT_EQ(g_generalCalcParam.m_mcSetup.m_arrActivityDays, (std::vector<int>{5, 30, 45, 60, 120}));
    EXPECT_EQ(region->Calculator().PeriodDays(2), 45);
    Picture("cost-distribution-five-bands");

    // A day bar that arrives after the chart opened reaches the distribution.
    SHisData next = m_bars.back();
    next.time += 86400;
    next.close *= 1.05f;
    next.high = std::max(next.high, next.close);
    m_bars.push_back(next);
    DeliverDays();
    ASSERT_TRUE(guitest::WaitUntil([this, region, bars] {
        return region->Calculator().BarCount() == MainChart()->DataList().GetCount() &&
               region->Calculator().BarCount() > bars;
    }, 10000));
}

TEST_F(CostDistributionShown, TheRegionMenuAddsTheVectorKLine)
{
    ASSERT_TRUE(OpenChart());
    CSheetRegionContainer* panel = Panel();
    ASSERT_NE(panel, nullptr);
    const MenuTrackHandler previous = SetMenuTrackHandler([](const CMenu& menu, CPoint) -> UINT {
        for (const MenuItem& item : menu.Items())
            if (item.text == "矢量K线")
                return item.id;
        return 0;
    });
    const CRect strip = panel->TabStripRect();
    ChartView()->Logic().OnRButtonDown(0, strip.left + 5, strip.top + 5);
    ChartView()->Logic().OnRButtonUp(0, strip.left + 5, strip.top + 5);
    SetMenuTrackHandler(previous);
    auto* vector = dynamic_cast<CRegularCandleRegion*>(panel->FindRegion(42));
    ASSERT_NE(vector, nullptr) << "the vector K-line itself, not a placeholder";
    EXPECT_EQ(panel->ShownSheetKind(), 42);
    ASSERT_TRUE(guitest::WaitUntil([vector] { return !vector->Bars().empty(); }));
    Picture("vector-kline-region");
    // Data arriving meanwhile may refresh the region; the paint itself loads nothing.
    const int loads = vector->LoadCount(), refreshes = vector->RefreshCount();
    ChartView()->Logic().InvalidateScene();
    Picture("vector-kline-region-again");
    EXPECT_EQ(vector->LoadCount() - loads, vector->RefreshCount() - refreshes) << "a paint does not load the history again";
    EXPECT_GT(vector->Slope(), 0);
}

TEST_F(CostDistributionShown, TheFormulaBindingAnswersTheCostFamily)
{
    CFormulaDataBinding* binding = GetProgramFormulaBinding();
    ASSERT_NE(binding, nullptr);
    // The cost family's link stands somewhere in the chain of data services.
    bool found = false;
    for (IFormulaDataServices* link = binding->DataServices(); link && !found;) {
        found = dynamic_cast<CCostFormulaServices*>(link) != nullptr;
        if (auto* ext = dynamic_cast<CExtDataServices*>(link))
            link = ext->Rest();
        else if (auto* templates = dynamic_cast<CTemplateFormulaServices*>(link))
            link = templates->Rest();
        else
            link = nullptr;
    }
    EXPECT_TRUE(found);
    EXPECT_TRUE(binding->DataServices()->Provides(EFmlService::MovingCost));
}

} // namespace
