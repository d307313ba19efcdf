// What the user sees of the alerts: the "预警结果" sheet picked from the side
// panel's region menu, the corner notice, and the chart's line of a 5 %
// lightning alert on a base of 10.00 at 10.50.

#include "tests/panels/ui/PanelFixture.h"

#include "alerts/AlertChartLines.h"
#include "alerts/AlertSys.h"
#include "alerts/ui/AlertLightningListener.h"
#include "alerts/ui/AlertResultChartRegion.h"
#include "alerts/ui/QVPopupControl.h"
#include "chartcore/BaseGraphicCtrl.h"
#include "platform/core/ChinaTime.h"
#include "platform/gui/Menu.h"
#include "tests/support/TempDir.h"
#include "tests/support/marketgen/TestMarket.h"

#include <QPointer>

#include <QLineEdit>

#include <gtest/gtest.h>

namespace {

using paneltest::PanelHarness;

// Factory registered for the results' region kind. It ignores its argument and hands the new
// region to the caller, keeping no hold on it.
CBaseChartRegion* MakeResults(uintptr_t)
{
    return new CAlertResultChartRegion;
}

// Fixture with a panel harness and an alert system of its own. The region factory, the alert
// system pointer and the menu handler are set through free functions and outlive the fixture, so
// TearDown clears all three; otherwise a later test would start with leftovers of this one.
class AlertResultsSheet : public ::testing::Test {
protected:
    void SetUp() override
    {
        RegisterRegionKind(CAlertResultChartRegion::kKind, &MakeResults);
        SetRegionAlertSys(&alerts);
        panel = h.Panel();
        ASSERT_NE(panel, nullptr);
    }
    void TearDown() override
    {
        // Cleared while alerts still exists: the member is destroyed after TearDown, and the
        // pointer would then dangle.
        SetRegionAlertSys(nullptr);
        RegisterRegionKind(CAlertResultChartRegion::kKind, nullptr);
        SetMenuTrackHandler(nullptr);
    }
    void AddResult(CSecurities* s, const char* condition, float price, int minute)
    {
        CAlertResultItem* r = alerts.AddResult(nullptr, s, price,
                                               static_cast<uint32_t>(FromChinaTime(2026, 5, 6, 9, minute, 0)));
        r->m_strConditionName = condition;
    }
    // The user right-clicks the panel's tabs and picks the sheet from the menu.
    CAlertResultChartRegion* PickFromRegionMenu()
    {
        // Stands in for the user's choice: the handler walks the items by position, because their
        // ids are not known here, and returns the id of the one with the sheet's text. Without a
        // match it returns 0, which picks nothing.
        SetMenuTrackHandler([](const CMenu& menu, CPoint) -> UINT {
            for (int i = 0; i < menu.GetMenuItemCount(); ++i)
                if (menu.GetMenuString(UINT(i), MF_BYPOSITION) == "系统预警产生的结果")
                    return menu.GetMenuItemID(i);
            return 0;
        });
        const CRect area = panel->m_rcRegion;
        // The point is 50 in from the left and 8 above the bottom edge, where the tabs are. The
        // lookup on the next line relies on the menu choice being complete when this call returns.
        panel->OnRButtonUp(0, area.left + 50, area.bottom - 8);
        const int index = panel->FindSheetOfKind(CAlertResultChartRegion::kKind);
        if (index < 0)
            return nullptr;
        panel->ShowSheetAt(index);
        panel->Refresh();
        return dynamic_cast<CAlertResultChartRegion*>(panel->ShownRegion());
    }

    PanelHarness h;
    CAlertSys alerts;
    CSheetPanelWnd* panel = nullptr;
};

TEST_F(AlertResultsSheet, ListsEveryResultFromTheRegionMenu)
{
    AddResult(h.chart.pufa, "价格预警a", 10.75f, 31);
    AddResult(h.chart.pingan, "幅度预警", 12.3f, 45);
    CAlertResultChartRegion* sheet = PickFromRegionMenu();
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->RowCount(), 2);
    EXPECT_EQ(sheet->Title(), "预警结果");
    guitest::SaveTestImage(h.chart.Render(), "alert-results-sheet-offscreen");

    const CRect box = sheet->Boxes().statistics;
    sheet->OnLButtonDown(0, (box.left + box.right) / 2, (box.top + box.bottom) / 2);
    EXPECT_TRUE(sheet->ShowsTable());
    EXPECT_EQ(sheet->RowCount(), 2);
    sheet->OnLButtonDown(0, (box.left + box.right) / 2, (box.top + box.bottom) / 2);
    EXPECT_FALSE(sheet->ShowsTable());
}

TEST_F(AlertResultsSheet, AResultOfAnUnknownCodeShowsTheCode)
{
    AddResult(nullptr, "价格预警a", 10.75f, 31);
    alerts.Results().GetResult(0)->m_strFullCode = "SZ999999";
    CAlertResultChartRegion* sheet = PickFromRegionMenu();
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->RowCount(), 1);
    guitest::SaveTestImage(h.chart.Render(), "alert-results-sheet-orphan-offscreen");
    sheet->OnLButtonDblClk(0, 0, 0); // no security: nothing opens
}

TEST(AlertResultTimes, MonthAndDayOnlyWhenTheRowIsWiderThanTheSample)
{
    // 100 against a sample of 180 leaves the bare time; 181 is one wider than the sample and
    // brings the date.
    const uint32_t t = static_cast<uint32_t>(FromChinaTime(2026, 5, 6, 21, 28, 0));
    EXPECT_EQ(CAlertResultChartRegion::TimeText(t, 100, 180), "21:28");
    EXPECT_EQ(CAlertResultChartRegion::TimeText(t, 181, 180), "05/06 21:28");
}

TEST(AlertPopup, ShowsTheTitleAndLinesAndClosesOnItsBox)
{
    guitest::EnsureQApplication();
    // QPointer turns null once the widget is deleted, which is how the test sees below that the
    // notice freed itself.
    QPointer<CQVPopupControl> popup = ShowPopupNotice("预警触发", {"09:32 1只证券触发预警-a", "09:32 2只证券触发预警-b"});
    ASSERT_TRUE(popup);
    EXPECT_EQ(popup->size(), QSize(335, 240));
    ASSERT_EQ(popup->Items().size(), 3u) << "the close box and two lines";
    // Item 0 is the close box, so the text starts at item 1. Lines are 16 high, which puts the
    // second at 30 + 16 = 46.
    EXPECT_EQ(popup->Items()[1]->m_rect, QRect(18, 30, 315, 16));
    EXPECT_EQ(popup->Items()[2]->m_rect, QRect(18, 46, 315, 16));
    const QImage image = popup->grab().toImage();
    guitest::SaveTestImage(image, "alert-popup-offscreen");
    // Three samples down one column of the 240 high notice: the top band, the body, and the bottom
    // band 4 above the lower edge.
    EXPECT_EQ(image.pixelColor(100, 10), CQVPopupControl::BandColour());
    EXPECT_EQ(image.pixelColor(100, 120), CQVPopupControl::BackgroundColour());
    EXPECT_EQ(image.pixelColor(100, 236), CQVPopupControl::BandColour());

    QMouseEvent click(QEvent::MouseButtonPress, QPointF(325, 10), QPointF(325, 10), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(popup, &click);
    EXPECT_TRUE(guitest::WaitUntil([&] { return popup.isNull(); })) << "the close box ends and frees it";
}

TEST(AlertPopup, GoesByItselfAfterFiveSeconds)
{
    guitest::EnsureQApplication();
    QPointer<CQVPopupControl> popup = ShowPopupNotice("预警触发", {});
    ASSERT_TRUE(popup);
    // The limit has to exceed the notice's own five seconds; 9000 milliseconds leave room for a
    // slow machine.
    EXPECT_TRUE(guitest::WaitUntil([&] { return popup.isNull(); }, 9000));
}

// A notice in the corner while the user types in another window: the
// keyboard stays there, even on a platform that activates what it shows.
TEST(AlertPopup, LeavesTheKeyboardWithTheWindowTheUserTypesIn)
{
    guitest::EnsureQApplication();
    QWidget work;
    auto* edit = new QLineEdit(&work);
    work.resize(300, 100);
    work.show();
    work.activateWindow();
    edit->setFocus();
    // Focus arrives through the event loop. It must have settled before the notice is shown, or
    // the checks at the end could not tell who took it.
    ASSERT_TRUE(guitest::WaitUntil([&] { return QApplication::focusWidget() == edit; }));
    QPointer<CQVPopupControl> popup = ShowPopupNotice("预警触发", {"09:32 1只证券触发预警-a"}, &work);
    ASSERT_TRUE(popup);
    ASSERT_TRUE(popup->isVisible());
    // The platform's activation of the shown notice, and the answer to it, are queued events.
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
    EXPECT_EQ(QApplication::activeWindow(), &work);
    EXPECT_EQ(QApplication::focusWidget(), edit);
    popup->close();
}

TEST(AlertLightning, FiresOnceAfterTheBatchThatReachesIt)
{
    guitest::EnsureQApplication();
    TempDir data;
    marketgen::CTestMarket market{{.dataFolder = data.Path() + "/", .open = true}};
    CSecurities* pufa = market.list.AddSecurity("SH600000", "浦发银行");
    ASSERT_TRUE(pufa && pufa->HasRealData());
    CAlertSys alerts;
    auto* bolt = new CAlertCondition;
    bolt->AddSecurity(pufa);
    // A rise of 5 % on a base of 10.00 is reached at 10.00 * 1.05 = 10.50. The first batch at
    // 10.49 is a rise of 4.9 % and must leave the alert in place; the second, at 10.50, shows that
    // reaching the limit exactly is enough.
    bolt->m_Blot = {CBlotAlertItem::rise, 1, 5.0f, 10.0f};
    alerts.AddLightningAlert(bolt);
    CLightningListener listener(alerts, nullptr);
    pufa->SetRealFieldAt(REAL_LAST, 10.49f);
    // The batch argument carries no price. The listener has to read the last price from the
    // security itself, so the field is set before each call.
    listener.OnRealtimeBatch({});
    EXPECT_EQ(listener.LastFired(), 0);
    EXPECT_EQ(alerts.LightningAlerts().size(), 1u);
    pufa->SetRealFieldAt(REAL_LAST, 10.50f);
    listener.OnRealtimeBatch({});
    EXPECT_EQ(listener.LastFired(), 1);
    EXPECT_TRUE(alerts.LightningAlerts().empty()) << "told once, then removed";
    // The listener returns no pointer to its notice, so it is searched among the top-level
    // widgets. Type, visibility and title are all checked, since notices of other tests may still
    // be waiting for deletion.
    QWidget* shown = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* popup = dynamic_cast<CQVPopupControl*>(w); popup && popup->isVisible() && popup->Title() == "闪电预警")
            shown = w;
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(static_cast<CQVPopupControl*>(shown)->Items()[1]->m_strText.find("浦发银行闪电预警触发") != std::string::npos,
              true);
    shown->close();
}

} // namespace
