// Controls a newcomer meets that did nothing: the "+" under the chart's
// page tabs opens the new-page dialog, the tool bar's 动态显示牌 brings the
// quote list forward, 工具 > 监视剪贴板 gets its check mark.

#include "tests/app/inuse/ProgramInUse.h"

#include "chartcore/ui/QVTabRegion.h"

namespace {

// Each test starts its own program through the fixture and acts on it by mouse events, a tool
// button's action or a menu entry, then checks the window, dialog or setting that should follow.
class QuietControls : public ProgramInUse {};

TEST_F(QuietControls, ThePlusUnderThePageTabsOpensTheNewPageDialog)
{
    ASSERT_TRUE(OpenChart());
    const CRect plus = ChartView()->Logic().PageTabs().PlusRect();
    ASSERT_FALSE(plus.IsRectEmpty()) << "the page tabs show their + button";
    std::string title;
    // Set before the click, so it is ready when the dialog opens; the title it stores ends the
    // wait below.
    guitest::WhenDialogOpens([&title](QWidget* dialog) {
        title = dialog->windowTitle().toStdString();
        guitest::SaveTestImage(guitest::RenderWidget(dialog), "inuse-new-page-dialog");
        dialog->close();
    });
    QWidget* view = ViewWidgetOf(ChartWindow());
    // The + is a rectangle within the chart's view, so the click goes to the view at its centre.
    const QPoint at(plus.CenterPoint().x, plus.CenterPoint().y);
    guitest::SendMouse(view, QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton);
    guitest::SendMouse(view, QEvent::MouseButtonRelease, at, Qt::LeftButton);
    ASSERT_TRUE(guitest::WaitUntil([&title] { return !title.empty(); }));
    EXPECT_NE(title.find("版面"), std::string::npos) << title;
}

TEST_F(QuietControls, TheDynamicBoardButtonBringsTheQuoteListForward)
{
    ASSERT_TRUE(OpenChart());
    // Without the chart in front first, the wait below could pass with the button doing nothing.
    ASSERT_EQ(m_frame->GetActiveChildWindow(), ChartWindow());
    ASSERT_TRUE(ClickToolButton(23362)); // 动态显示牌
    ASSERT_TRUE(guitest::WaitUntil([this] { return m_frame->GetActiveChildWindow() == List(); }));
}

TEST_F(QuietControls, TheClipboardMonitorEntryShowsItsState)
{
    // The setting must start off: the first choice turns it on, the second off again.
    for (const bool on : {true, false}) {
        ChooseMenu("工具", "监视剪贴板");
        // Looking the entry up again emits aboutToShow, which refreshes its check mark before it
        // is read.
        QAction* entry = MenuEntry("工具", "监视剪贴板");
        ASSERT_NE(entry, nullptr);
        EXPECT_EQ(entry->isChecked(), on);
        EXPECT_EQ(m_app->Globals().profile->Settings().GetInt(SET_MONITOR_CLIPBOARD) != 0, on);
    }
}

} // namespace
