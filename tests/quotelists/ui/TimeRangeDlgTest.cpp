// "显示时段设置": both ends taken, an end before the start is refused; an end
// not taken is not compared; the boxes enable their pickers and OK; without
// boxes the labels stand in their place.

#include "platform/core/MessageBox.h"
#include "quotelists/ui/SetTimeRangeDlg.h"
#include "tests/support/gui/GuiTestSupport.h"
#include "tests/support/marketgen/MarketGen.h"

#include <QDateEdit>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

// Creates the time range dialog without running it modally, sets its controls from code and checks
// what it accepts and which controls it offers. The first test calls OnOK on a range that ends
// before it starts, under three settings of the boxes. The second follows the enabled state of the
// pickers and OK, then compares the form with boxes to the one without.
bool Shown(CWnd& dlg, UINT id)
{
    QWidget* w = dlg.GetDlgItemWidget(id);
    // isHidden and not isVisible: a child of a dialog that is not on screen is never visible, but
    // it is hidden only if it was hidden itself.
    return w && !w->isHidden();
}

TEST(TimeRangeDlg, AnEndBeforeTheStartIsRefusedOnlyWhileBothEndsAreTaken)
{
    guitest::EnsureQApplication();
    using D = CSetTimeRangeDlg;
    struct Case {
        bool useStart, useEnd;
        bool taken;
    } cases[] = {{true, true, false}, {true, false, true}, {false, true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.useStart) + std::to_string(c.useEnd));
        // Catches the message box, which would otherwise wait for a user.
        ScriptedMessageBoxes boxes;
        D dlg;
        // Set before Create, so that the pickers start with these days.
        dlg.m_tStart = marketgen::ChinaDay(2009, 5, 10);
        dlg.m_tEnd = marketgen::ChinaDay(2009, 5, 1);
        ASSERT_TRUE(dlg.Create(D::IDD, nullptr));
        EXPECT_EQ(dlg.GetWindowText(), "显示时段设置");
        dlg.CheckDlgButton(D::IDC_USE_START, c.useStart);
        dlg.CheckDlgButton(D::IDC_USE_END, c.useEnd);
        dlg.OnOK();
        EXPECT_EQ(boxes.Texts(), c.taken ? std::vector<std::string>{} : std::vector<std::string>{"时间设置错误"});
        if (c.taken) {
            EXPECT_EQ(dlg.m_bUseStart, c.useStart);
            EXPECT_EQ(dlg.m_bUseEnd, c.useEnd);
            // The end is moved to the last second of its day, 86400 - 1, so the whole day belongs
            // to the range.
            EXPECT_EQ(dlg.m_tEnd, marketgen::ChinaDay(2009, 5, 1) + 86399);
        }
    }
}

TEST(TimeRangeDlg, TheBoxesEnableThePickersAndOkAndGiveWayToLabels)
{
    guitest::EnsureQApplication();
    using D = CSetTimeRangeDlg;
    D boxed;
    // 100 × 86400 seconds.
    EXPECT_GE(boxed.m_tEnd - boxed.m_tStart, 8640000) << "100 days by default";
    ASSERT_TRUE(boxed.Create(D::IDD, nullptr));
    EXPECT_TRUE(Shown(boxed, D::IDC_USE_START) && Shown(boxed, D::IDC_USE_END));
    EXPECT_FALSE(Shown(boxed, D::IDC_START_LABEL) || Shown(boxed, D::IDC_END_LABEL));
    auto* start = boxed.GetDlgItemWidget(D::IDC_START)->findChild<QDateEdit*>();
    auto* end = boxed.GetDlgItemWidget(D::IDC_END)->findChild<QDateEdit*>();
    ASSERT_TRUE(start && end);
    EXPECT_TRUE(start->isEnabled() && end->isEnabled());
    boxed.CheckDlgButton(D::IDC_USE_START, 0);
    // CheckDlgButton changes the box without a notification, so the click is sent by hand.
    boxed.SendMessage(WM_COMMAND, MAKEWPARAM(D::IDC_USE_START, BN_CLICKED), 0);
    EXPECT_FALSE(start->isEnabled());
    // The end is still taken, and one end is enough for OK.
    EXPECT_TRUE(boxed.GetDlgItem(IDOK)->IsWindowEnabled());
    boxed.CheckDlgButton(D::IDC_USE_END, 0);
    boxed.SendMessage(WM_COMMAND, MAKEWPARAM(D::IDC_USE_END, BN_CLICKED), 0);
    EXPECT_FALSE(end->isEnabled());
    EXPECT_FALSE(boxed.GetDlgItem(IDOK)->IsWindowEnabled()) << "neither end taken";

    D plain(nullptr, false);
    plain.m_strCaption = "设定区间";
    ASSERT_TRUE(plain.Create(D::IDD, nullptr));
    EXPECT_EQ(plain.GetWindowText(), "设定区间");
    EXPECT_FALSE(Shown(plain, D::IDC_USE_START) || Shown(plain, D::IDC_USE_END));
    EXPECT_TRUE(Shown(plain, D::IDC_START_LABEL) && Shown(plain, D::IDC_END_LABEL));
}

} // namespace
