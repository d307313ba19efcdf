#pragma once
// A chart window of the program's default layout scheme (whose pages hold a
// side quote panel) with the panels' region kinds registered and fixed text
// metrics, so the row height is 21 whatever the machine's fonts; and a plain
// tabbed container of the same view to fill by hand.

#include "tests/chartwindows/ui/ChartViewFixture.h"

#include "panels/ui/PanelsWiring.h"
#include "panels/ui/PlaceholderSheetRegions.h"
#include "panels/ui/SheetPanelWnd.h"
#include "panels/ui/SheetRegionContainer.h"
#include "platform/gui/TextMetrics.h"
#include "shell/layout/LayoutItemObj.h"

#include <memory>

namespace paneltest {

struct RegisteredPanels {
    RegisteredPanels() { RegisterPanelRegionKinds(); }
    ScopedFixedTextMetrics metrics;
};

struct PanelHarness : RegisteredPanels {
    PanelHarness() : chart(CSize(1000, 760)) {}

    CSheetPanelWnd* Panel() const
    {
        for (CBaseChartRegion* region : chart.view->Logic().PageRegions())
            if (auto* panel = dynamic_cast<CSheetPanelWnd*>(region))
                return panel;
        return nullptr;
    }
    // A tabbed container of the view in the rectangle, built from item
    // (null: an empty kind-27 item).
    CSheetRegionContainer& MakeContainer(CRect rect, std::unique_ptr<CLayoutItemObj> item = nullptr)
    {
        items.push_back(item ? std::move(item) : std::unique_ptr<CLayoutItemObj>(CreateLayoutItem(27)));
        auto container = std::make_unique<CSheetRegionContainer>();
        container->SetLayoutItem(items.back().get());
        container->AttachChildWindow(chart.chartWindow);
        container->Create(&rect, &chart.view->Logic(), CBaseChartRegion::kModeMdiChild);
        container->SetRect(&rect);
        container->RecalcLayout();
        containers.push_back(std::move(container));
        return *containers.back();
    }

    charttest::ChartViewHarness chart;
    std::vector<std::unique_ptr<CLayoutItemObj>> items;
    // Before the view goes: they tell it when they go.
    std::vector<std::unique_ptr<CSheetRegionContainer>> containers;
};

} // namespace paneltest
