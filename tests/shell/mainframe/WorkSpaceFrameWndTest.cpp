// The main frame's tab area on its own: the program's navigate buttons in
// every group, the window list, the float button, the overflow marks, the
// tile commands addressed to the area and the tabs painted in the program's
// colours.

#include "platform/uikit/MdiTabGroup.h"
#include "shell/mainframe/WorkSpaceFrameWnd.h"
#include "tests/support/gui/GuiTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using W = CWorkSpaceFrameWnd;

// A dark scheme: black background, grey text, a blue-grey tab colour.
QColor DarkScheme(int entry)
{
    // Entries not listed give magenta, so a face painted from the wrong entry stands out in the
    // picture and fails the pixel checks.
    switch (entry) {
    case 0: return QColor(0, 0, 0);
    case 1: return QColor(192, 192, 192);
    case 39: return QColor(40, 48, 72);
    default: return QColor(255, 0, 255);
    }
}

// The area is built without a parent or a main frame, so the tests call OnCommand directly and
// read the outcome from its groups.
class WorkSpaceFrameWndTest : public ::testing::Test {
protected:
    // Also called from within the tile test: assigning m_area destroys the previous area with its
    // windows, so pointers from Add must not be used after that.
    void SetUp() override
    {
        guitest::EnsureQApplication();
        m_area = std::make_unique<CWorkSpaceFrameWnd>(nullptr, DarkScheme, true, 0);
        m_area->resize(640, 300);
        m_area->show();
    }
    // The window is a child of the client area, so the caller does not delete it. The tests count
    // on the window added last being the active one.
    QWidget* Add(const std::string& title)
    {
        auto* w = new QWidget(m_area->ClientArea());
        m_area->AddWindow(w, title);
        return w;
    }
    std::vector<UINT> ButtonIds(int group) const
    {
        std::vector<UINT> ids;
        for (CTabNavigateButton* b : m_area->Group(group)->Buttons())
            ids.push_back(b->Id());
        return ids;
    }
    // Null when the group has no button with this id or when the button is of another class than
    // T.
    template <typename T>
    T* Button(int group, UINT id) const
    {
        return dynamic_cast<T*>(m_area->Group(group)->FindButton(id));
    }

    std::unique_ptr<CWorkSpaceFrameWnd> m_area;
};

TEST_F(WorkSpaceFrameWndTest, EveryGroupCarriesTheWindowListAndFloatButtonsBeforeItsCloseButton)
{
    Add("行情报价");
    QWidget* chart = Add("K线图");
    // The split moves only the active tab: the chart goes to group 1 and 行情报价 stays in group 0, so
    // both groups have a tab and can be checked.
    ASSERT_TRUE(m_area->OnCommand(CMdiTabClient::ID_WORKSPACE_NEW_VERTICAL));
    ASSERT_EQ(m_area->GroupOf(chart), 1);
    for (int g = 0; g < 2; ++g) {
        SCOPED_TRACE(g);
        EXPECT_EQ(ButtonIds(g), (std::vector<UINT>{5, 6, 2}));
        EXPECT_EQ(Button<CTabNavigateButton>(g, 5)->toolTip().toStdString(), "窗口");
        EXPECT_EQ(Button<CTabNavigateButton>(g, 6)->toolTip().toStdString(), "浮动");
    }
}

TEST_F(WorkSpaceFrameWndTest, TheWindowListNamesTheGroupsTabsAndBringsTheChosenForward)
{
    QWidget* list = Add("行情报价");
    QWidget* unnamed = Add("");
    QWidget* chart = Add("K线图");
    // The chart was added last and is active, so its window title is what the unnamed second tab
    // shows, while its own entry keeps the caption K线图.
    chart->setWindowTitle(QString::fromUtf8("K线图 - 浦发银行"));
    auto* winList = Button<W::CNavigateButtonWinList>(0, 5);
    ASSERT_NE(winList, nullptr);
    // A tab without a caption shows the active window's title.
    EXPECT_EQ(winList->Entries(), (std::vector<std::string>{"行情报价", "K线图 - 浦发银行", "K线图"}));
    // Choices count from 1 while Entries counts from 0: Choose(1) brings up Entries()[0], 行情报价,
    // and Choose(2) the unnamed tab. With three entries, 9 is out of range.
    winList->Choose(1);
    EXPECT_EQ(m_area->ActiveWindow(), list);
    winList->Choose(2);
    EXPECT_EQ(m_area->ActiveWindow(), unnamed);
    winList->Choose(9); // no such item: nothing changes
    EXPECT_EQ(m_area->ActiveWindow(), unnamed);
}

TEST_F(WorkSpaceFrameWndTest, TheFloatButtonActsOnItsGroupsWindowInFront)
{
    QWidget* list = Add("行情报价");
    Add("分时图");
    QWidget* chart = Add("K线图");
    ASSERT_TRUE(m_area->OnCommand(CMdiTabClient::ID_WORKSPACE_NEW_VERTICAL));
    ASSERT_EQ(m_area->ActiveWindow(), chart);
    // Makes group 0 the active one, so that pressing the button in group 1 has to bring the chart
    // forward first.
    m_area->Activate(list);
    std::vector<std::pair<UINT, QWidget*>> pressed;
    // The active window is recorded inside the callback, because a handler of the float command
    // acts on whatever is active at that moment.
    m_area->onButton = [&](UINT id) { pressed.push_back({id, m_area->ActiveWindow()}); };
    Button<CTabNavigateButton>(1, 6)->click();
    ASSERT_EQ(pressed.size(), 1u);
    EXPECT_EQ(pressed[0].first, CMdiTabClient::kButtonFloat);
    EXPECT_EQ(pressed[0].second, chart);
}

TEST_F(WorkSpaceFrameWndTest, BothProgramButtonsMarkAStripTooShortForItsTabsUntilTabsClose)
{
    std::vector<QWidget*> windows;
    // Twelve captions cannot fit a strip 300 pixels wide. Events are pumped after resizing and
    // after removing tabs, so the layout is up to date before the marks are read.
    for (int i = 0; i < 12; ++i)
        windows.push_back(Add("第" + std::to_string(i + 1) + "个窗口"));
    m_area->resize(300, 200);
    guitest::PumpFor(20);
    EXPECT_TRUE(Button<CTabNavigateButton>(0, 5)->IsOverflowing());
    EXPECT_TRUE(Button<CTabNavigateButton>(0, 6)->IsOverflowing());
    // Starts at 1 to keep the first window, so the group and its buttons remain for the last two
    // checks.
    for (size_t i = 1; i < windows.size(); ++i)
        m_area->RemoveWindow(windows[i]);
    guitest::PumpFor(20);
    EXPECT_FALSE(Button<CTabNavigateButton>(0, 5)->IsOverflowing());
    EXPECT_FALSE(Button<CTabNavigateButton>(0, 6)->IsOverflowing());
}

TEST_F(WorkSpaceFrameWndTest, TileCommandsAddressedToTheAreaPutTheActiveTabIntoANewGroup)
{
    const struct {
        UINT command;
        Qt::Orientation orientation;
    } cases[] = {{23344, Qt::Vertical}, {23345, Qt::Horizontal}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.command);
        // Each command needs a fresh area with a single group; after the first case the old one
        // already has two.
        SetUp();
        Add("行情报价");
        QWidget* chart = Add("K线图");
        // One group: the move to the previous group does nothing, the new group takes the tab.
        EXPECT_TRUE(m_area->OnCommand(c.command));
        EXPECT_EQ(m_area->GroupCount(), 2);
        EXPECT_EQ(m_area->GroupOf(chart), 1);
        EXPECT_EQ(m_area->GroupOrientation(), c.orientation);
    }
    EXPECT_FALSE(m_area->OnCommand(32912)); // not the area's
}

TEST_F(WorkSpaceFrameWndTest, TabsArePaintedInTheProgramsColoursInBothGroups)
{
    Add("行情报价");
    Add("分时图");
    Add("K线图");
    ASSERT_TRUE(m_area->OnCommand(CMdiTabClient::ID_WORKSPACE_NEW_VERTICAL));
    m_area->resize(640, 240);
    guitest::PumpFor(30);
    const QImage shot = guitest::RenderWidget(m_area.get());
    guitest::SaveTestImage(shot, "workspace_tab_groups_dark");
    // Group 0 holds two tabs and group 1 holds one. Each group has its own current tab, so one tab
    // per group is expected in the background colour, entry 0, and the others in entry 39.
    for (int g = 0; g < 2; ++g) {
        SCOPED_TRACE(g);
        CTabGroupBar* bar = m_area->Group(g)->TabBar();
        // The picture is of the whole area, so the tab rectangles are moved from the bar's
        // coordinates to the area's.
        const QPoint origin = bar->mapTo(m_area.get(), QPoint(0, 0));
        for (int i = 0; i < bar->count(); ++i) {
            const QRect tab = bar->tabRect(i).translated(origin);
            // A pixel of the face away from the caption and the separators.
            const QPoint face(tab.left() + 4, tab.top() + 2);
            const QColor want = i == bar->currentIndex() ? DarkScheme(0) : DarkScheme(39);
            // rgb() carries the alpha in its top byte and the mask removes it: QColor(40, 48, 72)
            // is 0xFF283048 and is compared as 0x283048.
            EXPECT_EQ(guitest::PixelRgb(shot, face.x(), face.y()), want.rgb() & 0xFFFFFFu) << "tab " << i;
        }
        // Past the last tab the strip is the header, in the tab colour too.
        const QRect last = bar->tabRect(bar->count() - 1).translated(origin);
        EXPECT_EQ(guitest::PixelRgb(shot, last.right() + 6, last.top() + 2), DarkScheme(39).rgb() & 0xFFFFFFu);
    }
}

} // namespace
