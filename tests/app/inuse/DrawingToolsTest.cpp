// Every drawing kind within the user's reach on a day chart: the frame's
// "画线工具" bar (F9 shows it) drops each group's kinds down from its split buttons, and
// the chart's tool bar menu "画线" and its right-click "画线" submenu hold
// all nine groups; each kind chosen arms its tool on the chart, "符号"
// opens the symbol picker.

#include "tests/app/inuse/ProgramInUse.h"

#include "chartcore/panes/IndicatorRegion.h"
#include "chartwindows/ui/ChartToolBar.h"
#include "drawings/ui/DrawingPanelWiring.h"
#include "drawings/ui/SpecialCharDlg.h"
#include "platform/gui/Menu.h"

#include <QToolButton>

#include <set>

namespace {

constexpr unsigned kFirstKind = 22847, kLastKind = 22907;
constexpr unsigned kSymbol = 22848;
constexpr unsigned kNoKind = 22859; // kind 13 is reached from no menu

std::set<unsigned> AllKinds()
{
    std::set<unsigned> kinds;
    for (unsigned id = kFirstKind; id <= kLastKind; ++id)
        if (id != kNoKind)
            kinds.insert(id);
    return kinds;
}

// The drawing kinds of a menu and its submenus, those greyed apart.
void CollectKinds(const CMenu& menu, std::set<unsigned>& enabled, std::set<unsigned>& greyed)
{
    for (int i = 0; i < menu.GetMenuItemCount(); ++i) {
        if (CMenu* sub = menu.GetSubMenu(i)) {
            CollectKinds(*sub, enabled, greyed);
            continue;
        }
        const unsigned id = menu.GetMenuItemID(i);
        if (id >= kFirstKind && id <= kLastKind)
            (menu.GetMenuState(UINT(i), MF_BYPOSITION) & MF_GRAYED ? greyed : enabled).insert(id);
    }
}

class DrawingTools : public ProgramInUse {
protected:
    void SetUp() override
    {
        ProgramInUse::SetUp();
        ASSERT_TRUE(OpenChart());
    }
    void TearDown() override
    {
        SetMenuTrackHandler(nullptr);
        ProgramInUse::TearDown();
    }
    int Armed() const { return MainChart()->CurrentDrawingTool(); }
    // The menu the program tracks after act, answered with nothing.
    std::unique_ptr<CMenu> MenuShownBy(const std::function<void()>& act)
    {
        std::unique_ptr<CMenu> shown;
        SetMenuTrackHandler([&shown](const CMenu& menu, CPoint) -> UINT {
            shown = std::make_unique<CMenu>(menu);
            return 0;
        });
        act();
        SetMenuTrackHandler(nullptr);
        return shown;
    }
};

TEST_F(DrawingTools, TheFrameBarDropsDownEveryKindAndEachArmsItsTool)
{
    QWidget* view = ViewWidgetOf(ChartWindow());
    ASSERT_TRUE(guitest::WaitUntil([view] { return QApplication::focusWidget() == view; }));
    Press(Qt::Key_F9); // "画线工具"
    QToolBar* bar = m_frame->CommandBars().FindToolBar(242);
    ASSERT_NE(bar, nullptr);
    ASSERT_TRUE(guitest::WaitUntil([bar] { return bar->isVisible(); }));
    std::set<unsigned> reached;
    for (QAction* button : bar->actions()) {
        auto* tool = qobject_cast<QToolButton*>(bar->widgetForAction(button));
        if (!tool || !tool->menu())
            continue;
        EXPECT_EQ(tool->popupMode(), QToolButton::MenuButtonPopup) << button->text().toStdString();
        emit tool->menu()->aboutToShow(); // the drop-down opens: its entries and their states
        if (button->data().toUInt() == 22833) {
            tool->menu()->adjustSize();
            guitest::SaveTestImage(tool->menu()->grab().toImage(), "inuse-drawing-tool-bar-drop-down");
        }
        for (QAction* entry : tool->menu()->actions()) {
            const unsigned id = entry->data().toUInt();
            if (id < kFirstKind || id > kLastKind)
                continue;
            reached.insert(id);
            EXPECT_TRUE(entry->isEnabled()) << entry->text().toStdString();
            entry->trigger();
            if (id == kSymbol) {
                ASSERT_TRUE(guitest::WaitUntil([] { return GetSymbolPicker() && GetSymbolPicker()->GetWidget()->isVisible(); }));
                GetSymbolPicker()->GetWidget()->close();
                continue;
            }
            EXPECT_EQ(Armed(), int(id - 22846)) << entry->text().toStdString();
        }
    }
    EXPECT_EQ(reached, AllKinds());
    // The split button's own face arms its group's first tool: 22832 the trend line.
    ASSERT_TRUE(ClickToolButton(22832));
    EXPECT_EQ(Armed(), 12);
    ASSERT_TRUE(ClickToolButton(22831)); // "选择状态" ends the placement
    EXPECT_EQ(Armed(), 0);
    guitest::SaveTestImage(guitest::RenderWindow(m_frame), "inuse-drawing-tool-bar");
}

TEST_F(DrawingTools, TheChartsToolBarMenuAndItsRightClickMenuHoldEveryKind)
{
    CSecChartView* view = ChartView();
    CChartToolBar* quick = view->Logic().QuickToolBar();
    ASSERT_NE(quick, nullptr);
    const CChartToolItem* drawingItem = nullptr;
    for (const auto& item : quick->Items())
        if (item->m_pDef && item->m_pDef->isMenu && item->m_pDef->menuId == 244)
            drawingItem = item.get();
    ASSERT_NE(drawingItem, nullptr) << "the chart's tool bar has its 画线 menu";
    QWidget* widget = view->GetWidget();
    const CPoint onItem = drawingItem->m_rect.CenterPoint();
    std::unique_ptr<CMenu> toolMenu = MenuShownBy([&] {
        guitest::SendMouse(widget, QEvent::MouseButtonPress, QPoint(onItem.x, onItem.y), Qt::LeftButton, Qt::LeftButton);
        guitest::SendMouse(widget, QEvent::MouseButtonRelease, QPoint(onItem.x, onItem.y), Qt::LeftButton);
    });
    ASSERT_NE(toolMenu, nullptr);
    std::set<unsigned> enabled, greyed;
    CollectKinds(*toolMenu, enabled, greyed);
    EXPECT_EQ(enabled, AllKinds());
    EXPECT_EQ(greyed, std::set<unsigned>{});

    // The right button on the chart, away from any drawing.
    const CRect price = MainChart()->KLinePane(0)->GetPaneRect();
    const QPoint inside(price.CenterPoint().x, price.CenterPoint().y);
    std::unique_ptr<CMenu> chartMenu = MenuShownBy([&] {
        guitest::SendMouse(widget, QEvent::MouseButtonPress, inside, Qt::RightButton, Qt::RightButton);
        guitest::SendMouse(widget, QEvent::MouseButtonRelease, inside, Qt::RightButton);
    });
    ASSERT_NE(chartMenu, nullptr);
    const CMenu* drawings = nullptr;
    for (int i = 0; i < chartMenu->GetMenuItemCount(); ++i)
        if (chartMenu->GetMenuString(UINT(i), MF_BYPOSITION) == "画线")
            drawings = chartMenu->GetSubMenu(i);
    ASSERT_NE(drawings, nullptr) << "the chart menu has its 画线 submenu";
    enabled.clear();
    greyed.clear();
    CollectKinds(*drawings, enabled, greyed);
    EXPECT_EQ(enabled, AllKinds());
    EXPECT_EQ(greyed, std::set<unsigned>{});

    // A kind chosen from the chart's menu arms it: 黄金分割 (kind 24).
    SetMenuTrackHandler([](const CMenu&, CPoint) -> UINT { return 22870; });
    guitest::SendMouse(widget, QEvent::MouseButtonPress, inside, Qt::RightButton, Qt::RightButton);
    guitest::SendMouse(widget, QEvent::MouseButtonRelease, inside, Qt::RightButton);
    SetMenuTrackHandler(nullptr);
    ASSERT_TRUE(guitest::WaitUntil([this] { return Armed() == 24; })) << Armed();
}

} // namespace
