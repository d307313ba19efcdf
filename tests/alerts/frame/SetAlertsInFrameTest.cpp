// Setting alerts as a user does in the program's main frame: "加入到预警"
// from the quote list's row menu and "新增闪电预警" from the chart's menu,
// with pictures of both dialogs as they open.

#include "tests/quotelists/wiring/QuoteListFrameFixture.h"

#include "alerts/AlertSys.h"
#include "alerts/ui/AddToAlertDlg.h"
#include "alerts/ui/AlertBoltDlg.h"
#include "securities/Securities.h"

#include <QApplication>
#include <QCheckBox>
#include <QContextMenuEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>

#include <functional>

namespace {

using guitest::WhenDialogOpens;

// Adds to the quote list's frame fixture what a user's hand does here: right clicks answered
// through the menu handler, clicks on dialog buttons, and the lookup of a menu entry's state. The
// menu itself is copied out, so a test can look at the greyed state after the click is over.
class SetAlertsInFrameTest : public QuoteListFrameTest {
protected:
    CAlertSys& Alerts() { return *app->Globals().alerts.Get(); }

    // The text must match exactly and the button must be visible, so a hidden button with the same
    // text is passed over. The callers click the result at once, so the dialog has to have the
    // button by the time the callback runs.
    static QPushButton* Button(QWidget* dialog, const QString& text)
    {
        for (QPushButton* b : dialog->findChildren<QPushButton*>())
            if (b->text() == text && b->isVisible())
                return b;
        return nullptr;
    }
    // A right click at the point of the widget; the menu it opens answers
    // with the entry of that text (and is kept in *shown).
    static void RightClick(QWidget* w, QPoint at, const std::string& entry, CMenu* shown)
    {
        // The handler takes the place of the user's choice: it copies the menu, compares the
        // entries by position and returns the command id of the first match. With no match it
        // returns 0, which chooses nothing.
        SetMenuTrackHandler([entry, shown](const CMenu& menu, CPoint) -> UINT {
            *shown = menu;
            for (int i = 0; i < menu.GetMenuItemCount(); ++i)
                if (menu.GetMenuString(UINT(i), MF_BYPOSITION) == entry)
                    return menu.GetMenuItemID(i);
            return 0;
        });
        guitest::SendMouse(w, QEvent::MouseButtonPress, at, Qt::RightButton, Qt::RightButton);
        guitest::SendMouse(w, QEvent::MouseButtonRelease, at, Qt::RightButton);
        // Qt delivers the request for a context menu as an event of its own, so it follows the
        // press and release, with the point in both widget and screen coordinates.
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, w->mapToGlobal(at));
        QApplication::sendEvent(w, &event);
        // The handler stays set while the loop runs, so a menu that opens only after the event has
        // returned is still answered.
        guitest::PumpFor(50);
        // The handler holds the caller's `shown` pointer and must not stay behind once this call
        // is over.
        SetMenuTrackHandler({});
    }
    // The middle of the cell in column 1. A cell from 40 to 100 across gives x = 70. A row without
    // a rectangle fails the test, but the function still returns a point.
    QPoint RowCentre(int row)
    {
        CRect r;
        EXPECT_TRUE(Grid()->GetCellRect(row, 1, &r));
        return QPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    }
    // An entry that is not there gives ~0u, which has all bits set, MF_GRAYED among them. Compare
    // with ~0u first, or a lacking entry reads as a greyed one.
    static UINT ItemState(const CMenu& menu, const std::string& text)
    {
        for (int i = 0; i < menu.GetMenuItemCount(); ++i)
            if (menu.GetMenuString(UINT(i), MF_BYPOSITION) == text)
                return menu.GetMenuState(UINT(i), MF_BYPOSITION);
        return ~0u;
    }
};

// The same row is clicked twice, before and after a condition exists: the entry is greyed at first
// and can be chosen then, even though the condition is disabled.
TEST_F(SetAlertsInFrameTest, TheListsRowMenuAddsTheRowToADisabledCondition)
{
    CSecurities* row = Grid()->GetRowSecurity(1);
    ASSERT_NE(row, nullptr);
    CMenu shown;
    RightClick(Grid()->GetWidget(), RowCentre(1), "", &shown);
    ASSERT_NE(ItemState(shown, "加入到预警"), ~0u);
    EXPECT_TRUE(ItemState(shown, "加入到预警") & MF_GRAYED) << "no condition yet";

    auto* condition = new CAlertCondition;
    condition->m_strName = "价格突破";
    condition->m_wKind = ALERT_KIND_PRICE;
    condition->m_dwFlags |= ALERT_DISABLED;
    ASSERT_GE(Alerts().AddCondition(condition), 0);

    QStringList listed;
    // The callback has to be set before the right click, since the dialog opens and closes within
    // it. What it gathers in `listed` is read only afterwards.
    WhenDialogOpens([&](QWidget* dialog) {
        auto* list = dialog->findChild<QListWidget*>();
        for (int i = 0; list && i < list->count(); ++i)
            listed << list->item(i)->text();
        // The picture comes before the click on 确定, which closes the dialog.
        guitest::SaveTestImage(guitest::RenderWidget(dialog), "add-to-alert-from-list");
        Button(dialog, QStringLiteral("确定"))->click();
    });
    boxes.Clear();
    // The answer is laid ready beforehand because the question comes up while RightClick is still
    // running.
    boxes.Answer(IDNO);
    RightClick(Grid()->GetWidget(), RowCentre(1), "加入到预警", &shown);
    EXPECT_FALSE(ItemState(shown, "加入到预警") & MF_GRAYED);
    EXPECT_EQ(listed, QStringList{QStringLiteral("价格突破")});
    ASSERT_EQ(condition->GetCount(), 1);
    // The condition refers to the very security object of the row, not to another one with the
    // same code.
    EXPECT_EQ(condition->GetItem(0)->m_pSecurity, row);
    EXPECT_TRUE(Alerts().IsModified());
    // Monitoring is off in this session: the offer to start it.
    EXPECT_EQ(boxes.Texts(), std::vector<std::string>{"预警尚未启动，是否现在启动"});
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

// Yes to the offer after "将证券加入到预警" opens the alert monitor (预警系统)
// once the dialog has closed, and says nothing is missing.
TEST_F(SetAlertsInFrameTest, YesToTheOfferAfterAddingOpensTheAlertMonitor)
{
    auto* condition = new CAlertCondition;
    condition->m_strName = "价格突破";
    condition->m_wKind = ALERT_KIND_PRICE;
    ASSERT_GE(Alerts().AddCondition(condition), 0);
    // The monitor is a top-level window and not a child of the frame, so it is looked for by the
    // start of its title among all the visible ones.
    auto monitorShown = [] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible() && w->windowTitle().startsWith(QStringLiteral("预警 - ")))
                return true;
        return false;
    };
    // Without this check a monitor already open would let the test pass without the Yes.
    ASSERT_FALSE(monitorShown());
    WhenDialogOpens([&](QWidget* dialog) { Button(dialog, QStringLiteral("确定"))->click(); });
    boxes.Clear();
    boxes.Answer(IDYES);
    CMenu shown;
    RightClick(Grid()->GetWidget(), RowCentre(1), "加入到预警", &shown);
    ASSERT_EQ(condition->GetCount(), 1);
    EXPECT_EQ(boxes.Texts(), std::vector<std::string>{"预警尚未启动，是否现在启动"});
    // The monitor may still be on its way when RightClick returns, so the test waits for it
    // instead of looking once.
    EXPECT_TRUE(guitest::WaitUntil(monitorShown)) << "the monitor comes after Yes";
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

// Goes the user's way from the list to the chart, makes the alert there with a price typed over
// the proposed one, then removes it from the same menu.
TEST_F(SetAlertsInFrameTest, TheChartsMenuMakesALightningPriceAlertAtThePointsPrice)
{
    Grid()->SetFocusRow(2);
    CSecurities* security = Grid()->GetRowSecurity(2);
    ASSERT_NE(security, nullptr);
    // Return on the focused row opens the security's chart, which is then found by its kind in the
    // live workspace.
    guitest::SendKey(Grid()->GetWidget(), Qt::Key_Return);
    CLogicWorkSpace* live = app->Globals().globalManagers->WorkSpaces().GetLiveWorkSpace();
    CLogicChildWindow* chart = live->FindFirstOfKind(CWK_CHART);
    ASSERT_NE(chart, nullptr);
    CViewFrame* chartFrame = session->Frame()->FrameOf(chart);
    ASSERT_NE(chartFrame, nullptr);
    CWnd* chartView = chartFrame->GetActiveView();
    ASSERT_NE(chartView, nullptr);
    guitest::PumpFor(100);

    QString caption, proposed;
    WhenDialogOpens([&](QWidget* dialog) {
        caption = dialog->windowTitle();
        QList<QLineEdit*> edits = dialog->findChildren<QLineEdit*>();
        // The fields are told apart only by their order, the price being the first, so a dialog
        // with another number of them stops here. The ASSERT leaves the callback only, not the
        // test.
        ASSERT_EQ(edits.size(), 3);
        // Must be read before the next line overwrites it: this is the price the chart proposed
        // for the clicked point.
        proposed = edits[0]->text();
        edits[0]->setText("12.34");
        guitest::SaveTestImage(guitest::RenderWidget(dialog), "lightning-alert-from-chart");
        Button(dialog, QStringLiteral("确定"))->click();
    });
    CMenu shown;
    // The point is taken from the view's real size, a third across and a quarter down: a view of
    // 900 by 400 is clicked at (300, 100).
    const QSize size = chartView->GetWidget()->size();
    RightClick(chartView->GetWidget(), QPoint(size.width() / 3, size.height() / 4), "新增闪电预警", &shown);
    EXPECT_EQ(caption.toStdString(), "闪电预警 - " + security->GetName());
    EXPECT_FALSE(proposed.isEmpty()) << "the price under the point";
    ASSERT_EQ(Alerts().LightningAlerts().size(), 1u);
    // Use this pointer only up to the next right click, which takes the alert out of the list.
    const CAlertCondition* made = Alerts().LightningAlerts()[0];
    EXPECT_EQ(made->FirstSecurity(), security);
    EXPECT_EQ(made->m_Blot.m_dwKind, uint32_t(CBlotAlertItem::price));
    // 12.34 has no exact binary form, so the threshold is compared with a float's tolerance.
    EXPECT_FLOAT_EQ(made->m_Blot.m_fThreshold, 12.34f);

    // "删除本证券闪电预警" from the same menu takes it out again.
    RightClick(chartView->GetWidget(), QPoint(size.width() / 3, size.height() / 4), "删除本证券闪电预警", &shown);
    EXPECT_TRUE(Alerts().LightningAlerts().empty());
}

} // namespace
