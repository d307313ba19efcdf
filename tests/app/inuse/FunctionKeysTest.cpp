// The keys a newcomer reaches for on a chart and a quote list: F10 shows the
// security's base information (the chart's page, the list's popup) and opens
// no dialog; the standard tool bar's F10基本资料 does the same; Esc on the
// base information page goes back to the chart's technical page, and Esc on
// the chart back to the quote list that opened it.

#include "tests/app/inuse/ProgramInUse.h"

#include "info/ui/ViewBaseInfoWnd.h"

#include <QTimer>

namespace {

class FunctionKeys : public ProgramInUse {
protected:
    // Any modal dialog a key opens is noted and closed, so that a wrong
    // answer shows as a title instead of a test that waits forever.
    void SetUp() override
    {
        ProgramInUse::SetUp();
        m_watch.setInterval(20);
        QObject::connect(&m_watch, &QTimer::timeout, [this] {
            if (QWidget* dialog = QApplication::activeModalWidget()) {
                m_dialogs.push_back(dialog->windowTitle().toStdString());
                dialog->close();
            }
        });
        m_watch.start();
    }
    void TearDown() override
    {
        m_watch.stop();
        ProgramInUse::TearDown();
    }
    std::string PageName() const { return ChartView()->Logic().Pages().pageName; }

    QTimer m_watch;
    std::vector<std::string> m_dialogs;
};

TEST_F(FunctionKeys, F10OnAChartShowsItsBaseInformationPageAndEscGoesBack)
{
    ASSERT_TRUE(OpenChart());
    const std::string technical = PageName();
    QWidget* view = ViewWidgetOf(ChartWindow());
    ASSERT_TRUE(guitest::WaitUntil([view] { return QApplication::focusWidget() == view; }));

    Press(Qt::Key_F10);
    ASSERT_TRUE(guitest::WaitUntil([this] { return PageName() == "基本资料"; })) << PageName();
    guitest::SaveTestImage(guitest::RenderWindow(m_frame), "inuse-f10-on-chart");
    Press(Qt::Key_Escape);
    ASSERT_TRUE(guitest::WaitUntil([&] { return PageName() == technical; })) << PageName();

    // The standard tool bar's button, with the chart in front.
    ASSERT_TRUE(ClickToolButton(23231));
    ASSERT_TRUE(guitest::WaitUntil([this] { return PageName() == "基本资料"; })) << PageName();
    Press(Qt::Key_Escape);
    ASSERT_TRUE(guitest::WaitUntil([&] { return PageName() == technical; })) << PageName();

    // Esc on the chart itself: back to the quote list that opened it.
    Press(Qt::Key_Escape);
    ASSERT_TRUE(guitest::WaitUntil([this] { return m_frame->GetActiveChildWindow() == List(); }));
    EXPECT_EQ(m_dialogs, std::vector<std::string>{});
}

TEST_F(FunctionKeys, F10OnTheQuoteListShowsTheBaseInformationOfItsFocusRow)
{
    m_frame->ActivateChildWindow(List());
    CQVReportGridCtrl* grid = ListGridWithFocusRow();
    ASSERT_NE(grid, nullptr);
    grid->SetFocus();
    ASSERT_TRUE(guitest::WaitUntil([grid] { return QApplication::focusWidget() == grid->GetWidget(); }));

    Press(Qt::Key_F10);
    ASSERT_TRUE(guitest::WaitUntil([] { return GetBaseInfoPopup() && GetBaseInfoPopup()->IsShown(); }));
    guitest::SaveTestImage(GetBaseInfoPopup()->GetWidget()->grab().toImage(), "inuse-f10-on-list");
    guitest::SendKey(GetBaseInfoPopup()->GetWidget(), Qt::Key_Escape);
    ASSERT_TRUE(guitest::WaitUntil([] { return !GetBaseInfoPopup()->IsShown(); }));
    EXPECT_EQ(m_dialogs, std::vector<std::string>{});
}

} // namespace
