// The tabbed child area's tab groups: splitting off a group, moving a tab to
// the previous or next group, a group merged away when its last tab goes,
// and the commands that do not apply doing nothing.

#include "platform/uikit/MdiTabClient.h"
#include "platform/uikit/MdiTabGroup.h"
#include "platform/uikit/TabNavigateButton.h"
#include "tests/support/gui/GuiTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using C = CMdiTabClient;

// A test starts from one shown client with windows A, B and C in a single group. m_windows keeps
// the windows in the order they were added, so W still finds them by letter after tabs have moved
// between groups.
class MdiTabGroupsTest : public ::testing::Test {
protected:
    // Also called by hand from the table test, so it has to start over completely. Without the
    // clear, W('A') would still be index 0 of the previous client's windows, which go away when
    // m_client is replaced.
    void SetUp() override
    {
        guitest::EnsureQApplication();
        m_windows.clear();
        m_client = std::make_unique<CMdiTabClient>();
        m_client->resize(800, 500);
        // QWidget::isVisible is true only when the ancestors are shown too, so the visibility
        // checks need the client on show.
        m_client->show();
        for (const char* title : {"A", "B", "C"})
            Add(title);
    }
    QWidget* Add(const std::string& title)
    {
        auto* w = new QWidget(m_client->ClientArea());
        // The object name carries the title, which lets Groups() read it back from the widget
        // itself.
        w->setObjectName(QString::fromStdString(title));
        m_client->AddWindow(w, title);
        m_windows.push_back(w);
        return w;
    }
    // The titles of each group's windows, e.g. {"AB", "C"}.
    std::vector<std::string> Groups() const
    {
        std::vector<std::string> groups;
        for (int g = 0; g < m_client->GroupCount(); ++g) {
            std::string names;
            // Names are joined in the order Windows() gives them, so a moved tab's place shows as
            // well: "CA" is not "AC".
            for (QWidget* w : m_client->Group(g)->Windows())
                names += w->objectName().toStdString();
            groups.push_back(names);
        }
        return groups;
    }
    // 'A' is index 0, 'C' index 2. There is no range check, so pass only letters of windows that
    // were added.
    QWidget* W(char name) const { return m_windows[static_cast<size_t>(name - 'A')]; }

    std::unique_ptr<CMdiTabClient> m_client;
    std::vector<QWidget*> m_windows;
};

// Each step activates a window, asks whether the command applies, runs it and compares the groups.
// The query and the run must give the same answer, and a refused command must leave the groups as
// they were.
TEST_F(MdiTabGroupsTest, WorkspaceCommandsSplitMoveAndMergeGroups)
{
    struct Step {
        char activate;
        UINT command;
        bool applies;
        std::vector<std::string> groups;
    };
    // From A, B and C in one group.
    const struct {
        const char* name;
        std::vector<Step> steps;
        // Expected after the last step. Qt names the direction in which the groups are laid out,
        // so a new vertical group standing beside the first gives Qt::Horizontal.
        Qt::Orientation orientation;
    } cases[] = {
        {"a new vertical group stands beside", {{'C', C::ID_WORKSPACE_NEW_VERTICAL, true, {"AB", "C"}}}, Qt::Horizontal},
        {"a new horizontal group stands below", {{'B', C::ID_WORKSPACE_NEW_HORIZONTAL, true, {"AC", "B"}}}, Qt::Vertical},
        {"moving back merges the emptied group",
         {{'C', C::ID_WORKSPACE_NEW_VERTICAL, true, {"AB", "C"}}, {'C', C::ID_WORKSPACE_MOVE_PREVIOUS, true, {"ABC"}}},
         Qt::Horizontal},
        {"a tab moves to the next group",
         {{'C', C::ID_WORKSPACE_NEW_VERTICAL, true, {"AB", "C"}}, {'A', C::ID_WORKSPACE_MOVE_NEXT, true, {"B", "CA"}}},
         Qt::Horizontal},
        {"groups stand one way only",
         {{'C', C::ID_WORKSPACE_NEW_VERTICAL, true, {"AB", "C"}},
          {'A', C::ID_WORKSPACE_NEW_HORIZONTAL, false, {"AB", "C"}}},
         Qt::Horizontal},
        {"the first group has no previous one", {{'A', C::ID_WORKSPACE_MOVE_PREVIOUS, false, {"ABC"}}}, Qt::Horizontal},
        {"the last group has no next one", {{'A', C::ID_WORKSPACE_MOVE_NEXT, false, {"ABC"}}}, Qt::Horizontal},
        {"a group's only tab makes no new group",
         {{'C', C::ID_WORKSPACE_NEW_VERTICAL, true, {"AB", "C"}}, {'C', C::ID_WORKSPACE_NEW_VERTICAL, false, {"AB", "C"}}},
         Qt::Horizontal},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The framework has run SetUp once for the whole test; running it again gives each case
        // its own A, B and C in one group.
        SetUp();
        for (const Step& step : c.steps) {
            m_client->Activate(W(step.activate));
            // Has to be asked before the command runs, since running changes the answer: once C
            // has moved back into "ABC" there is no previous group left.
            EXPECT_EQ(m_client->CanRunWorkspaceCommand(step.command), step.applies);
            EXPECT_EQ(m_client->RunWorkspaceCommand(step.command), step.applies);
            EXPECT_EQ(Groups(), step.groups);
            // The moved tab stays the active window, in front of its group.
            EXPECT_EQ(m_client->ActiveWindow(), W(step.activate));
            EXPECT_EQ(m_client->ActiveGroup()->Current(), W(step.activate));
            EXPECT_TRUE(W(step.activate)->isVisible());
        }
        EXPECT_EQ(m_client->GroupOrientation(), c.orientation);
        EXPECT_EQ(m_client->Windows().size(), 3u);
    }
}

// C is the only tab of the second group, so removing it must leave one group and pass the
// activation on exactly once. Either A or B may receive it.
TEST_F(MdiTabGroupsTest, ClosingTheLastTabOfAGroupMergesItAndActivatesAnotherWindow)
{
    m_client->Activate(W('C'));
    ASSERT_TRUE(m_client->RunWorkspaceCommand(C::ID_WORKSPACE_NEW_VERTICAL));
    std::vector<QWidget*> activated;
    // Set after the split, so that only activations caused by the removal are recorded.
    m_client->onActivated = [&](QWidget* now, QWidget*) { activated.push_back(now); };
    QWidget* c = W('C');
    m_client->RemoveWindow(c);
    EXPECT_EQ(Groups(), std::vector<std::string>{"AB"});
    ASSERT_EQ(activated.size(), 1u);
    EXPECT_TRUE(activated[0] == W('A') || activated[0] == W('B'));
    EXPECT_EQ(m_client->ActiveWindow(), activated[0]);
    // The window left the area whole: the group that went did not take it along.
    guitest::PumpFor(20);
    EXPECT_EQ(c->parentWidget(), m_client->ClientArea());
    // RemoveWindow leaves the widget alive, so the test deletes it. Qt takes a deleted child off
    // its parent's list, so the client will not delete it again; W('C') dangles from here on.
    delete c;
}

TEST_F(MdiTabGroupsTest, TheKeyboardGoingIntoAGroupsWindowMakesItActive)
{
    m_client->Activate(W('C'));
    ASSERT_TRUE(m_client->RunWorkspaceCommand(C::ID_WORKSPACE_NEW_VERTICAL));
    // A widget receives the keyboard focus only while its top-level window is the active one.
    m_client->window()->activateWindow();
    ASSERT_EQ(m_client->ActiveWindow(), W('C'));
    QWidget* front = m_client->Group(0)->Current(); // the other group's window in front
    ASSERT_NE(front, nullptr);
    front->setFocusPolicy(Qt::StrongFocus);
    front->setFocus();
    // Focus changes can depend on window-system events, so the test waits for the result instead
    // of checking at once.
    EXPECT_TRUE(guitest::WaitUntil([&] { return m_client->ActiveWindow() == front; }));
    EXPECT_EQ(m_client->GroupOf(W('C')), 1);
}

TEST_F(MdiTabGroupsTest, EachGroupHasACloseButtonThatNamesItsWindowInFront)
{
    m_client->Activate(W('C'));
    ASSERT_TRUE(m_client->RunWorkspaceCommand(C::ID_WORKSPACE_NEW_VERTICAL));
    // With C's group active, a press on the other group's button has to move the activation for
    // the last check to hold.
    m_client->Activate(W('C'));
    std::vector<UINT> pressed;
    // The handler receives only a button id and no window, so the active window must already be
    // the right one. Here it just records the id, and nothing is closed.
    m_client->onButton = [&](UINT id) { pressed.push_back(id); };
    CTabNavigateButton* close = m_client->Group(0)->FindButton(CTabNavigateButton::kClose);
    ASSERT_NE(close, nullptr);
    EXPECT_EQ(close->toolTip().toStdString(), "关 闭");
    close->click();
    EXPECT_EQ(pressed, std::vector<UINT>{C::kButtonClose});
    // The button acts on its own group's window, which became the active one.
    EXPECT_EQ(m_client->GroupOf(m_client->ActiveWindow()), 0);
}

TEST_F(MdiTabGroupsTest, APositionOutsideTheFourEdgesPutsTheTabsAtTheTop)
{
    // Moving to the bottom first proves that the top seen after 7 comes from the fallback and is
    // not just the position left from before.
    m_client->SetPosition(2);
    EXPECT_EQ(m_client->GetPosition(), C::kBottom);
    m_client->SetPosition(7);
    EXPECT_EQ(m_client->GetPosition(), C::kTop);
    EXPECT_EQ(m_client->Group(0)->TabBar()->shape(), QTabBar::RoundedNorth);
}

} // namespace
