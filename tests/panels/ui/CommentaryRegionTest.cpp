// The sheet "实时解盘", chosen from the side panel's region menu: the
// commentary of the chart's indicator formulas for the cursor bar (the last
// bar without a cursor), under a header per pane; a picture of it.

#include "tests/panels/ui/PanelFixture.h"

#include "chartcore/ui/ChartPaintTables.h"
#include "formula/compiler/SystemFormulaSource.h"
#include "formula/FormulaTree.h"
#include "panels/ui/FmlSpecialChartRegion.h"
#include "platform/gui/Menu.h"

#include <gtest/gtest.h>

namespace {

using paneltest::PanelHarness;

// Fixture that joins a chart window with a formula tree. Members are destroyed in reverse order,
// so the tree, declared first, outlives the chart that is handed one of its formulas.
class CommentaryRegion : public ::testing::Test {
protected:
    CSheetPanelWnd& Panel()
    {
        CSheetPanelWnd* panel = h.Panel();
        EXPECT_NE(panel, nullptr);
        return *panel;
    }
    // Chooses the region menu entry with the text, as a right click on the tab strip does.
    void ChooseFromRegionMenu(const std::string& text)
    {
        // The handler stands in for the user: it returns the id of the first entry whose text
        // matches exactly, or 0 when none does. It holds the text by reference, so the previous
        // handler has to be back before this method returns.
        const MenuTrackHandler previous = SetMenuTrackHandler([&](const CMenu& menu, CPoint) -> UINT {
            for (const MenuItem& item : menu.Items())
                if (item.text == text)
                    return item.id;
            return 0;
        });
        const CRect strip = Panel().TabStripRect();
        h.chart.Logic().OnRButtonDown(0, strip.left + 5, strip.top + 5);
        h.chart.Logic().OnRButtonUp(0, strip.left + 5, strip.top + 5);
        SetMenuTrackHandler(previous);
    }
    // Parses the source text, builds the result into the fixture's tree and looks the indicator up
    // there by name. A build result other than 0 fails the test with the first failure's text.
    CFormulaObject* Compile(const std::string& text, const char* name)
    {
        std::vector<SSystemFormulaSource> sources;
        std::string error;
        EXPECT_TRUE(ParseSystemFormulaText(text, "t", &sources, &error)) << error;
        std::vector<std::string> failures;
        EXPECT_EQ(BuildSystemFormulas(sources, &tree, &failures), 0) << (failures.empty() ? "" : failures[0]);
        return tree.FindFormula(name, FML_KIND_INDICATOR);
    }

    CFormulaTree tree;
    PanelHarness h;
};

TEST_F(CommentaryRegion, TheMenuEntryShowsTheCommentaryOfTheCursorBar)
{
    ChooseFromRegionMenu("指标生成的解盘文字");
    auto* region = dynamic_cast<CFmlSpecialChartRegion*>(Panel().FindRegion(CFmlSpecialChartRegion::kKind));
    ASSERT_NE(region, nullptr) << "the sheet itself, not a stand-in";
    EXPECT_EQ(Panel().ShownSheetKind(), CFmlSpecialChartRegion::kKind);
    EXPECT_EQ(region->Title(), "实时解盘");

    // C>O and C<=O exclude each other, so one of the first two comments applies to a bar whichever
    // way it closed, while the condition 1 of the third holds on every bar.
    CFormulaObject* f = Compile("=== EXPL\nkind: indicator\nsource:\n"
                                "EXPLAIN(C>O,'今日收阳');\n"
                                "EXPLAIN(C<=O,'今日收阴');\n"
                                "EXPLAINEX(1,'收盘价 %f',C,2,1);\n"
                                "EXPLAINICON(C>O,1);\n"
                                "M5:MA(C,5);\n",
                                "EXPL");
    ASSERT_NE(f, nullptr);
    CMainChartWnd& chart = *h.chart.chart;
    ASSERT_TRUE(chart.SetIndicator(f, chart.KLinePane(1), false, nullptr, true));
    const int last = chart.DataList().GetCount() - 1;
    // Keeps last - 3 a real bar, distinct from the last one.
    ASSERT_GT(last, 10);
    EXPECT_EQ(region->CommentaryBar(), last) << "a fresh chart's cursor is on the last bar";
    chart.SetCursorBar(last - 3);
    EXPECT_EQ(region->CommentaryBar(), last - 3);

    const QImage image = h.chart.Render();
    guitest::SaveTestImage(image, "chart-commentary-sheet");
    // The header row of the pane's commentary, under the caption.
    const CRect data = region->DataRect();
    const COLORREF hl = ChartColor(19);
    // A COLORREF keeps red in its low byte, the image's pixels keep it in the high one:
    // RGB(255,0,0) is 0x0000FF there and 0xFF0000 here.
    const unsigned want = (GetRValue(hl) << 16) | (GetGValue(hl) << 8) | GetBValue(hl);
    int header = 0;
    // Counts along a single pixel row. A third of the width is enough because the header's text
    // may cover part of its background.
    for (int x = data.left + 1; x < data.right - 1; ++x)
        header += guitest::PixelRgb(image, x, data.top + 4) == want;
    EXPECT_GT(header, data.Width() / 3);
}

} // namespace
