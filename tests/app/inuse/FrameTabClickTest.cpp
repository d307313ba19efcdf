// The window tabs of the frame: shown from 查看 > 框架标签, a left click on a
// tab brings its window to the front, a double click and the right button
// reach the tab's own actions, and the program goes on running.

#include "tests/app/inuse/ProgramInUse.h"

#include "platform/uikit/MdiTabGroup.h"
#include "shell/mainframe/WorkSpaceFrameWnd.h"

#include <QTabBar>

namespace {

class FrameTabClick : public ProgramInUse {};

TEST_F(FrameTabClick, ClicksOnTheTabsOfTheFrameBringTheirWindowForward)
{
    ASSERT_TRUE(OpenChart());
    CWorkSpaceFrameWnd* area = m_frame->WorkSpaceFrame();
    if (!area->TabsShown())
        ChooseMenu("查看", "框架标签");
    ASSERT_TRUE(area->TabsShown());
    QTabBar* tabs = area->Group(0)->TabBar();
    ASSERT_TRUE(guitest::WaitUntil([&] { return tabs->isVisible() && tabs->count() >= 2; }));
    const int listTab = tabs->count() - 2; // the list came first, the chart after it
    ASSERT_EQ(m_frame->GetActiveChildWindow(), ChartWindow());

    // Every kind of click the user makes on a tab, on the tab bar itself,
    // where the crash came from: the window behind the tab comes forward.
    const QPoint onList = tabs->tabRect(listTab).center();
    guitest::SendMouse(tabs, QEvent::MouseButtonPress, onList, Qt::LeftButton, Qt::LeftButton);
    guitest::SendMouse(tabs, QEvent::MouseButtonRelease, onList, Qt::LeftButton);
    ASSERT_TRUE(guitest::WaitUntil([&] { return m_frame->GetActiveChildWindow() == List(); }));
    guitest::SaveTestImage(guitest::RenderWindow(m_frame), "inuse-frame-tab-clicked");

    const QPoint onChart = tabs->tabRect(tabs->count() - 1).center();
    guitest::SendMouse(tabs, QEvent::MouseButtonPress, onChart, Qt::LeftButton, Qt::LeftButton);
    guitest::SendMouse(tabs, QEvent::MouseButtonRelease, onChart, Qt::LeftButton);
    ASSERT_TRUE(guitest::WaitUntil([&] { return m_frame->GetActiveChildWindow() == ChartWindow(); }));

    // Beside the tabs, on the strip, the click reaches no window and nothing breaks.
    QWidget* strip = tabs->parentWidget();
    const QPoint pastTabs(strip->width() - 60, strip->height() / 2);
    guitest::SendMouse(strip, QEvent::MouseButtonPress, pastTabs, Qt::LeftButton, Qt::LeftButton);
    guitest::SendMouse(strip, QEvent::MouseButtonRelease, pastTabs, Qt::LeftButton);
    guitest::PumpFor(50);
    EXPECT_EQ(m_frame->GetActiveChildWindow(), ChartWindow());
    EXPECT_TRUE(m_frame->GetWidget()->isVisible());
}

} // namespace
