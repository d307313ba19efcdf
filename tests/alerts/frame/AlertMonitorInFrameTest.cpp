// The alert monitor as a user meets it in the program's main frame: opened
// by "预警系统", a price alert made through "新增条件" and the condition
// dialog, changed through "修改条件", and the alert list copied with the
// list's "复制数据" and read back as a spreadsheet reads tab-separated text.

#include "tests/quotelists/wiring/QuoteListFrameFixture.h"

#include "alerts/AlertSys.h"
#include "alerts/ui/AlertCondSetDlg.h"
#include "alerts/ui/AlertResultListCtrl.h"
#include "alerts/ui/AlertSecuritiesDlg.h"
#include "foundation/util/ui/Clipboard.h"
#include "platform/core/ChinaTime.h"
#include "platform/core/File.h"
#include "platform/text/Format.h"
#include "platform/text/Gbk.h"
#include "securities/SecBlock.h"
#include "securities/SecBlockManager.h"
#include "securities/Securities.h"
#include "securities/ui/SecuritiesPickers.h"
#include "tests/support/PythonCheck.h"

#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>

#include <functional>
#include <memory>

namespace {

using guitest::WhenDialogOpens;

// Drives the alert monitor through the widgets of the running main frame and checks the alert
// system behind them. The command below opens the monitor; the tests then press its buttons, fill
// in the dialogs these open, and compare the conditions kept by the alert system with what the
// list shows. A dialog holds up the click that opens it, so the code that will operate it is
// handed to WhenDialogOpens before the click. The copy test replaces the clipboard writer and the
// menu handler and has a Python script compare the copied text.
constexpr UINT kAlertSystemCommand = 32881;

class AlertMonitorInFrameTest : public QuoteListFrameTest {
protected:
    // The alert system of the running program, the one the monitor works on, so a test can check a
    // click here or add results without the dialogs.
    CAlertSys& Alerts() { return *app->Globals().alerts.Get(); }

    // "预警系统" from the frame, and the window it shows.
    CAlertSecuritiesDlg* OpenMonitor()
    {
        EXPECT_TRUE(session->Frame()->RouteCommand(kAlertSystemCommand));
        // Lets the event loop run so that the window is shown before the visible windows are
        // searched.
        guitest::PumpFor(50);
        // Matched by the start of the title only, because the rest tells the state, such as (中止).
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible() && w->windowTitle().startsWith(QStringLiteral("预警 - ")))
                return dynamic_cast<CAlertSecuritiesDlg*>(CWnd::FromHandlePermanent(w));
        return nullptr;
    }
    static QPushButton* Button(QWidget* dialog, const QString& text)
    {
        // Takes visible buttons only and compares the whole label. The tests click the result
        // directly, so the label must be exactly the one on screen.
        for (QPushButton* b : dialog->findChildren<QPushButton*>())
            if (b->text() == text && b->isVisible())
                return b;
        return nullptr;
    }
    // A block of the first three listed securities, for the securities picker.
    CSecBlock* ThreeSecurities()
    {
        // The grid needs at least three listed securities, in rows 1 to 3. The tests later count
        // on exactly three in the block.
        CSecBlock* block = app->Globals().blocks->GetOrCreateBlock({0, "预警测试"}, 1);
        for (int row = 1; row <= 3; ++row)
            block->AddSecurity(Grid()->GetRowSecurity(row), false);
        return block;
    }
};

TEST_F(AlertMonitorInFrameTest, TheFramesCommandOpensTheMonitorWhereANewPriceAlertIsMade)
{
    CAlertSecuritiesDlg* monitor = OpenMonitor();
    ASSERT_NE(monitor, nullptr) << "预警系统 shows the monitor made at start-up";
    EXPECT_EQ(monitor->GetWidget()->windowTitle().toStdString(), "预警 - (中止) ");
    EXPECT_EQ(monitor->GetDlgItemText(CAlertSecuritiesDlg::IDC_STATUS), "共有0个预警");
    CSecBlock* block = ThreeSecurities();

    // Filled inside the dialog's callback and checked after the click has returned, so they have
    // to live outside it.
    std::string proposed, shownAfterRefusal;
    // Only registered here. It runs during the click on 新增条件 further down, after the boxes have
    // been cleared.
    WhenDialogOpens([&](QWidget* dialog) {
        auto* dlg = dynamic_cast<CAlertCondSetDlg*>(CWnd::FromHandlePermanent(dialog));
        ASSERT_NE(dlg, nullptr);
        // "用法注释" has nothing behind it: greyed.
        ASSERT_TRUE(dlg->GetDlgItem(CAlertCondSetDlg::IDC_USAGE));
        EXPECT_FALSE(dlg->GetDlgItem(CAlertCondSetDlg::IDC_USAGE)->IsWindowEnabled());
        dlg->Tree().SelectItem(dlg->BuiltinItem(ALERT_KIND_PRICE));
        // The choice in the tree has to be handled first, since it is what fills in the proposed
        // name and the parameter fields.
        guitest::PumpFor(30);
        proposed = dlg->GetDlgItemText(CAlertCondSetDlg::IDC_NAME);
        // The parameter field is known only by its initial 0. The search stops at the first match
        // so that no other field showing 0 is changed.
        for (QLineEdit* edit : dialog->findChildren<QLineEdit*>())
            if (edit->isVisible() && edit->text() == QStringLiteral("0")) {
                edit->setText(QStringLiteral("10.5")); // Param#1: above 10.50
                break;
            }
        // Refused for want of a security, which leaves the dialog open; the same button is pressed
        // again at the end, once three have been added.
        Button(dialog, QStringLiteral("确定"))->click(); // no security yet
        shownAfterRefusal = boxes.Texts().empty() ? "" : boxes.Texts().back();
        // The picker opens on top of the condition dialog, so its callback too must be in place
        // before 加入 is clicked.
        guitest::WhenDialogOpensOver(dialog, [&, block](QWidget* pickerWidget) {
            auto* picker = dynamic_cast<CSelectSecuritiesDlg*>(CWnd::FromHandlePermanent(pickerWidget));
            ASSERT_NE(picker, nullptr);
            picker->ShowObject(block);
            picker->List()->selectAll();
            Button(pickerWidget, QStringLiteral("确定"))->click();
        });
        Button(dialog, QStringLiteral("加入"))->click();
        EXPECT_EQ(dlg->SecurityList()->count(), 3);
        guitest::SaveTestImage(guitest::RenderWidget(dialog), "alert-condition-dialog-new-price");
        // Accepted this time. The dialog closes, and the click on 新增条件 that opened it can return.
        Button(dialog, QStringLiteral("确定"))->click();
    });
    boxes.Clear();
    Button(monitor->GetWidget(), QStringLiteral("新增条件"))->click();
    EXPECT_EQ(proposed, "价格");
    EXPECT_EQ(shownAfterRefusal, "请加入预警证券");
    ASSERT_EQ(Alerts().GetCount(), 1);
    const CAlertCondition* made = Alerts().GetCondition(0);
    EXPECT_EQ(made->m_strName, "价格");
    EXPECT_EQ(made->m_wKind, ALERT_KIND_PRICE);
    EXPECT_FLOAT_EQ(made->Param(0), 10.5f);
    EXPECT_EQ(made->GetCount(), 3);
    ASSERT_EQ(monitor->ConditionList()->topLevelItemCount(), 1);
    EXPECT_EQ(monitor->ConditionList()->topLevelItem(0)->text(2).toStdString(), "3只");
    EXPECT_EQ(monitor->ConditionList()->topLevelItem(0)->text(1).toStdString(), "价格预警");

    // "修改条件" changes it; a cancelled edit leaves it as it is.
    WhenDialogOpens([&](QWidget* dialog) {
        // The field is found by the name it shows. The second edit finds 价格 again only because the
        // cancelled one left the name alone.
        for (QLineEdit* edit : dialog->findChildren<QLineEdit*>())
            if (edit->isVisible() && edit->text() == QStringLiteral("价格"))
                edit->setText(QStringLiteral("价格改"));
        Button(dialog, QStringLiteral("取消"))->click();
    });
    Button(monitor->GetWidget(), QStringLiteral("修改条件"))->click();
    EXPECT_EQ(Alerts().GetCondition(0)->m_strName, "价格");
    WhenDialogOpens([&](QWidget* dialog) {
        for (QLineEdit* edit : dialog->findChildren<QLineEdit*>())
            if (edit->isVisible() && edit->text() == QStringLiteral("价格"))
                edit->setText(QStringLiteral("价格改"));
        Button(dialog, QStringLiteral("确定"))->click();
        // A refused OK would leave the dialog open and the click on 修改条件 waiting. Cancelling turns
        // that into a failure with the message shown.
        if (QApplication::activeModalWidget() == dialog) {
            ADD_FAILURE() << "OK refused: " << (boxes.Texts().empty() ? "" : boxes.Texts().back());
            Button(dialog, QStringLiteral("取消"))->click();
        }
    });
    Button(monitor->GetWidget(), QStringLiteral("修改条件"))->click();
    EXPECT_EQ(Alerts().GetCondition(0)->m_strName, "价格改");
    EXPECT_FLOAT_EQ(Alerts().GetCondition(0)->Param(0), 10.5f) << "its values shown and kept";
    guitest::SaveTestImage(guitest::RenderWidget(monitor->GetWidget()), "alert-monitor-with-condition");

    // The tick box disables it.
    monitor->ConditionList()->topLevelItem(0)->setCheckState(0, Qt::Unchecked);
    EXPECT_TRUE(Alerts().GetCondition(0)->HasFlags(ALERT_DISABLED));
    // Ticking must change the condition directly, without opening its dialog.
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

TEST_F(AlertMonitorInFrameTest, CopyDataOfLongTextsReadsBackAsTabSeparatedGbk)
{
    CSecurities* security = Grid()->GetRowSecurity(1);
    ASSERT_NE(security, nullptr);
    // Read once and used for the expected text of all 200 rows, so the price must not change
    // before the copy.
    const float last = security->GetRealFieldValue(16);
    // 200 alerts whose condition names (60 Chinese characters, 120 bytes)
    // alone pass the 50 bytes a cell once had.
    std::string longName;
    // Each character takes three bytes in UTF-8 and two in GBK: 180 bytes in memory, 120 in the
    // file.
    for (int i = 0; i < 60; ++i)
        longName += "预";
    // All the alerts share this second, so the time can't order them. The number at the end of
    // each name shows whether a row is missing or out of place.
    const uint32_t at = static_cast<uint32_t>(FromChinaTime(2024, 3, 5, 10, 30, 15));
    std::vector<std::vector<std::string>> expected = {
        {"证券名称", "预警条件", "预警日期", "预警价格", "现价/盈亏", ""}};
    for (int i = 0; i < 200; ++i) {
        const std::string name = longName + std::to_string(i);
        // With no condition to ask, the list has to show the name stored in the result.
        Alerts().AddResult(nullptr, security, 10.5f, at)->m_strConditionName = name;
        // The last cell is empty in the header row and here, as a tab at the end of a line reads
        // back. With a last price of 12.00 the cell before it would be 12.00/+14.29%.
        expected.push_back({security->GetFullCode() + " " + security->GetName(), name, "03/05 10:30:15", "10.50",
                            Format("%.2f/%+.2f%%", last, (last - 10.5f) / 10.5f * 100), ""});
    }
    CAlertSecuritiesDlg* monitor = OpenMonitor();
    ASSERT_NE(monitor, nullptr);
    // The results went straight into the alert system, so the list is rebuilt before it is counted
    // and copied.
    monitor->RefillResults();
    EXPECT_EQ(monitor->GetDlgItemText(CAlertSecuritiesDlg::IDC_STATUS), "共有200个预警");

    std::string copied;
    // The writer refers to a local string, so the previous one, returned here, must be put back
    // before the test ends.
    ClipboardWriter before = SetClipboardWriter([&](const std::string& text) {
        copied = text;
        return ClipboardResult::Copied;
    });
    // Stands in for the user's choice: finds the entry by its label and returns its id, or 0 for
    // nothing chosen.
    SetMenuTrackHandler([](const CMenu& menu, CPoint) -> UINT {
        for (int i = 0; i < menu.GetMenuItemCount(); ++i)
            if (menu.GetMenuString(UINT(i), MF_BYPOSITION) == "复制数据")
                return menu.GetMenuItemID(i);
        return 0;
    });
    monitor->ShowResultMenu(CPoint(0, 0));
    SetMenuTrackHandler({});
    SetClipboardWriter(before);
    ASSERT_FALSE(copied.empty());
    const std::string path = dir.File("copied.txt");
    ASSERT_TRUE(WriteFileAtomically(path, Utf8ToGbk(copied)));
    // The script gets the file and the expected rows as JSON. An exit code of 0 means they agree;
    // otherwise its output becomes the failure message.
    const pycheck::Result check = pycheck::Run(
        std::string(MORAINE_SOURCE_DIR) + "/tests/foundation/util/check_list_text.py", path, pycheck::JsonRows(expected));
    EXPECT_EQ(check.exitCode, 0) << check.output;
}

} // namespace
