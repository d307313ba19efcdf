// The lightning alert dialog on its own: without a security it says so and
// makes nothing; cancelled it makes nothing; OK makes the ticked kinds from
// the thresholds the user typed.

#include "tests/alerts/core/AlertFixture.h"

#include "alerts/ui/AlertBoltDlg.h"
#include "platform/core/MessageBox.h"
#include "tests/support/gui/GuiTestSupport.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

namespace {

class AlertBoltDlgTest : public AlertFixture {
protected:
    void SetUp() override
    {
        guitest::EnsureQApplication();
        // The application object must exist before any widget is made, and the base's SetUp has to
        // be called by hand because this one hides it.
        AlertFixture::SetUp();
    }
    void TearDown() override { alerts.RemoveAllLightningAlerts(); }
    // Opens the dialog for the security; act runs on it once it shows.
    int Run(CSecurities* security, std::function<void(QWidget*)> act)
    {
        // DoModal blocks until the dialog ends, so the user's part is played from a timer that
        // fires inside its event loop. The act has to close the dialog, or Run does not return; if
        // no dialog shows, the act is not run at all.
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            if (QWidget* dialog = QApplication::activeModalWidget()) {
                // Stopped first, so that the act runs once even if it spins an event loop of its
                // own.
                poll.stop();
                act(dialog);
            }
        });
        poll.start(10);
        CAlertBoltDlg dialog;
        dialog.SetTarget(security, 10.126f);
        dialog.SetAlertSys(&alerts);
        return dialog.DoModal();
    }
    // Found by the visible caption, so a changed wording in the dialog has to be changed in the
    // tests too.
    static QPushButton* Button(QWidget* dialog, const QString& text)
    {
        for (QPushButton* b : dialog->findChildren<QPushButton*>())
            if (b->text() == text)
                return b;
        return nullptr;
    }
    static QCheckBox* Check(QWidget* dialog, const QString& text)
    {
        for (QCheckBox* b : dialog->findChildren<QCheckBox*>())
            if (b->text() == text)
                return b;
        return nullptr;
    }
};

TEST_F(AlertBoltDlgTest, WithoutASecuritySaysSoAndMakesNothing)
{
    // Must stand before Run, so that the message is recorded here and does not wait for a user.
    ScriptedMessageBoxes boxes;
    bool opened = false;
    // Closing the dialog lets the test end with a failed check, not a hang, should the dialog open
    // after all.
    EXPECT_EQ(Run(nullptr, [&](QWidget* d) { opened = true; d->close(); }), IDCANCEL);
    EXPECT_FALSE(opened);
    EXPECT_EQ(boxes.Texts(), std::vector<std::string>{"当前证券未设置"});
    EXPECT_TRUE(alerts.LightningAlerts().empty());
}

TEST_F(AlertBoltDlgTest, CancelMakesNothing)
{
    Quote(a, 10.0f, At(4, 5, 10, 0));
    QString price;
    EXPECT_EQ(Run(a, [&](QWidget* d) {
                  // Read while the dialog is up, since it is gone once Run returns. The 10.126
                  // given by Run shows as 10.13.
                  price = d->findChildren<QLineEdit*>().value(0)->text();
                  Button(d, QStringLiteral("取消"))->click();
              }),
              IDCANCEL);
    EXPECT_EQ(price, QStringLiteral("10.13")) << "the caller's price in two decimals";
    EXPECT_TRUE(alerts.LightningAlerts().empty());
}

TEST_F(AlertBoltDlgTest, OkMakesTheTickedKindsFromTheTypedThresholds)
{
    Quote(a, 10.0f, At(4, 5, 10, 0));
    EXPECT_EQ(Run(a, [&](QWidget* d) {
                  const QList<QLineEdit*> edits = d->findChildren<QLineEdit*>();
                  edits[0]->setText("9.5");
                  edits[1]->setText("4");
                  // Just the rise is ticked here, yet two alerts come out, because the price kind
                  // is ticked from the start.
                  Check(d, QStringLiteral("涨幅达到"))->setChecked(true);
                  Check(d, QStringLiteral("提示发出声音"))->setChecked(false);
                  Button(d, QStringLiteral("确定"))->click();
              }),
              IDOK);
    ASSERT_EQ(alerts.LightningAlerts().size(), 2u);
    const CAlertCondition* price = alerts.LightningAlerts()[0];
    const CAlertCondition* rise = alerts.LightningAlerts()[1];
    // The name drops the market letters and gives the typed 9.5 two decimals; the 4 becomes 4.00%
    // in the same way.
    EXPECT_EQ(price->m_strName, "闪电预警-价格(600000:9.50)");
    EXPECT_EQ(price->m_Blot.m_dwDirection, 0u) << "below the last price of 10.00";
    EXPECT_EQ(rise->m_strName, "闪电预警-幅度(600000:4.00%)");
    EXPECT_EQ(rise->m_Blot.m_dwDirection, 1u);
    EXPECT_FALSE(price->HasFlags(ALERT_SOUND));
    EXPECT_TRUE(price->HasFlags(ALERT_POPUP | ALERT_ONE_SHOT));
}

} // namespace
