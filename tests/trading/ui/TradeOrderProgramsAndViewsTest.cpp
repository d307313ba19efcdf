// The order programs' dialog (the default after OK, the refusal without a
// choice, what it starts) and the trading views (the greyed order form, the
// instrument list filled at once by the last record, the columns).

#include "foundation/ini/TrustExeParam.h"
#include "platform/broker/TradeFields.h"
#include "platform/core/MessageBox.h"
#include "platform/gui/FileDialog.h"
#include "tests/support/TempDir.h"
#include "tests/trading/ui/TradeDialogTestSupport.h"
#include "trading/TradeQuoteProcess.h"
#include "trading/ui/EditBrokerDlg.h"
#include "trading/ui/EditTradeUserDlg.h"
#include "trading/ui/EditTradeUserGroupDlg.h"
#include "trading/ui/ModifyPassWordDlg.h"
#include "trading/ui/SetEnTrustPathDlg.h"
#include "trading/ui/TradeServerEditDlg.h"
#include "trading/ui/TradeFormViews.h"
#include "trading/ui/TrustSetDlg.h"

#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

namespace {

// Arms the answer to the program editor and returns at once; the dialog call that opens the editor
// has to come after it. The name and path are captured by value because the lambda runs later,
// when this function's arguments may be gone.
void AnswerProgram(const std::string& name, const std::string& path)
{
    tradetest::OnNext<CSetEnTrustPathDlg>([name, path](CSetEnTrustPathDlg& edit) {
        edit.SetDlgItemText(CSetEnTrustPathDlg::IDC_NAME, name);
        edit.SetDlgItemText(CSetEnTrustPathDlg::IDC_PATH, path);
        edit.OnOK();
    });
}

} // namespace

// Starting a program and settling the default are two separate steps with different results: OnOK
// starts the chosen program, while SettleDefault makes the first in the list the default when
// there is none.
TEST(TrustSetDialog, WithNoDefaultTheFirstOfTwoAddedProgramsBecomesIt)
{
    guitest::EnsureQApplication();
    TempDir dir;
    // The setting lives outside the dialog and the program list, and another test sets it too. It
    // is emptied so that no earlier value counts as the default.
    SetOrderProgramPathSetting("");
    CTrustExeParam programs;
    std::vector<std::string> started;
    // The dialog hands the path to this function instead of starting it itself, so the test
    // records what would run. The dialog works on programs by reference, so programs is declared
    // first and outlives it.
    CTrustSetDlg dlg(programs, [&started](const std::string& path) { started.push_back(path); });
    ASSERT_TRUE(dlg.Create(CTrustSetDlg::IDD));
    ScriptedMessageBoxes boxes;
    // One answer serves one editor, so it is armed again before the second Add.
    AnswerProgram("甲", dir.Path() + "/a");
    dlg.Add();
    AnswerProgram("乙", dir.Path() + "/b");
    dlg.Add();
    ASSERT_EQ(dlg.m_list.GetItemCount(), 2);
    // The first column is a running number from 1, so row 1 shows "2".
    EXPECT_EQ(dlg.m_list.GetItemText(1, 0), "2");
    EXPECT_EQ(dlg.m_list.GetItemText(1, 1), "乙");
    // The one just added is chosen and its path shown.
    EXPECT_EQ(dlg.m_list.GetSelectedRow(), 1);
    EXPECT_EQ(dlg.GetDlgItemText(CTrustSetDlg::IDC_PATH), dir.Path() + "/b");
    dlg.OnOK();
    // Called after OnOK, as the closing step. The user chose and started /b, yet the default
    // becomes /a, because the choice does not count and /a was added first.
    CTrustSetDlg::SettleDefault(programs);
    EXPECT_EQ(started, std::vector<std::string>{dir.Path() + "/b"});
    EXPECT_EQ(GetOrderProgramPathSetting(), dir.Path() + "/a");
    EXPECT_TRUE(boxes.Texts().empty());
    // "券商委托" is not offered.
    EXPECT_FALSE(dlg.GetDlgItemWidget(CTrustSetDlg::IDC_BROKER)->isEnabled());
}

// Even a single program is not chosen by itself: without a selected row OnOK asks for a choice and
// calls no start function.
TEST(TrustSetDialog, StartingWithoutAChoiceAsksForOne)
{
    guitest::EnsureQApplication();
    CTrustExeParam programs;
    programs.m_arrPrograms = {{"甲", "/opt/a"}};
    std::vector<std::string> started;
    CTrustSetDlg dlg(programs, [&started](const std::string& path) { started.push_back(path); });
    ASSERT_TRUE(dlg.Create(CTrustSetDlg::IDD));
    ScriptedMessageBoxes boxes;
    dlg.OnOK();
    EXPECT_EQ(boxes.Texts(), std::vector<std::string>{"请选择营业部"});
    EXPECT_TRUE(started.empty());
}

// A name of blanks counts as empty. Each refused row lacks one field, so its message belongs to
// that field, and the last row shows that a filled pair passes without a message.
TEST(TrustSetDialog, TheEditorNeedsANameAndAPathAndOffersEveryFile)
{
    guitest::EnsureQApplication();
    const struct {
        const char *name, *path, *message;
    } cases[] = {{" ", "/opt/a", "请输入营业部名称"}, {"甲", "", "请输入委托程序路径"}, {"甲", "/opt/a", ""}};
    for (const auto& c : cases) {
        ScriptedMessageBoxes boxes;
        CSetEnTrustPathDlg dlg;
        ASSERT_TRUE(dlg.Create(CSetEnTrustPathDlg::IDD));
        dlg.SetDlgItemText(CSetEnTrustPathDlg::IDC_NAME, c.name);
        dlg.SetDlgItemText(CSetEnTrustPathDlg::IDC_PATH, c.path);
        dlg.OnOK();
        EXPECT_EQ(boxes.Texts(), *c.message ? std::vector<std::string>{c.message} : std::vector<std::string>{});
    }
    ScriptedFileDialogs files;
    // The answer is queued before Find, which asks for a file and puts the chosen path into the
    // path field.
    files.Answer("/opt/broker/order");
    CSetEnTrustPathDlg dlg;
    ASSERT_TRUE(dlg.Create(CSetEnTrustPathDlg::IDD));
    dlg.Find();
    ASSERT_EQ(files.Shown().size(), 1u);
    // The filter is a label and a pattern separated by bars and closed by a double bar. The
    // pattern is a bare *, so programs without an extension can be picked as well.
    EXPECT_EQ(files.Shown()[0].filter, "委托程序(*)|*||");
    EXPECT_EQ(dlg.GetDlgItemText(CSetEnTrustPathDlg::IDC_PATH), "/opt/broker/order");
}

TEST(TradeViews, TheOrderFormsControlsAreGreyedAndSayWhereOrdersGo)
{
    guitest::EnsureQApplication();
    CWnd host;
    // The form is a child view, so it needs a created parent window before CreateView.
    ASSERT_TRUE(host.Create(std::string(), WS_VISIBLE, CRect(0, 0, 600, 200), nullptr, 0));
    CTradeOrdForm form;
    ASSERT_TRUE(form.CreateView(&host, nullptr));
    const auto buttons = form.GetWidget()->findChildren<QPushButton*>();
    // The counts are fixed on purpose: without them a loop over no buttons would pass, and the
    // index into the line edits below needs one to be there. A control added to the form has to be
    // added here.
    ASSERT_EQ(buttons.size(), 5);
    for (QPushButton* b : buttons)
        EXPECT_FALSE(b->isEnabled()) << b->text().toStdString();
    ASSERT_EQ(form.GetWidget()->findChildren<QLineEdit*>().size(), 1);
    EXPECT_FALSE(form.GetWidget()->findChildren<QLineEdit*>()[0]->isEnabled());
    // This form has no list, so code that walks the views must expect a null List().
    EXPECT_EQ(form.List(), nullptr);
}

// Records arrive one by one, with a mark on the last. The view must stay empty until that mark and
// then show the whole set, so the row counts after the three events are 0, 0 and 3.
TEST(TradeViews, TheInstrumentListFillsAtTheLastRecordAllAtOnce)
{
    guitest::EnsureQApplication();
    CTradeQuoteProcess process;
    CWnd host;
    ASSERT_TRUE(host.Create(std::string(), WS_VISIBLE, CRect(0, 0, 600, 200), nullptr, 0));
    CTradeInstrumentListForm view({nullptr, &process});
    ASSERT_TRUE(view.CreateView(&host, nullptr));
    ASSERT_NE(view.List(), nullptr);
    const std::vector<std::string> codes = {"SH600000", "SZ000002", "SH600004"};
    for (size_t i = 0; i < codes.size(); ++i) {
        TradeInstrumentField f;
        SetTradeText(f.InstrumentID, codes[i]);
        SetTradeText(f.InstrumentName, "名" + std::to_string(i));
        f.VolumeMultiple = 10;
        const bool last = i + 1 == codes.size();
        // The second value marks the last record of the set: 0 for the first two codes, 1 for the
        // third.
        const STradeEvent e{TRADE_EV_INSTRUMENT, last ? 1u : 0u, kTradeSourceTrading, 0, f};
        // The process takes the event before the view does, so whatever the view reads from the
        // process already includes this record. The other way round the last one could be missing
        // from the list.
        process.OnTradeEvent(e);
        view.OnTradeEvent(e);
        EXPECT_EQ(view.List()->GetItemCount(), last ? 3 : 0) << i;
    }
    // The default columns: 品种代码 first, then 合约, 合约名 ...; the hidden ones start hidden.
    EXPECT_EQ(view.List()->GetColumnText(1), "合约");
    // Rows keep the order of arrival. Sorted by code, row 2 would be SZ000002; here it is
    // SH600004, the third record sent, with the name "名2" from i = 2.
    EXPECT_EQ(view.List()->GetItemText(2, 1), "SH600004");
    EXPECT_EQ(view.List()->GetItemText(2, 2), "名2");
    EXPECT_EQ(view.List()->GetItemText(2, 4), "10");
    const auto& columns = view.ActiveColumns();
    // Hidden columns are counted too, so a column's index is the same in the list and in
    // ActiveColumns, which the loop below relies on.
    ASSERT_EQ(columns.size(), 20u);
    for (size_t i = 0; i < columns.size(); ++i) {
        EXPECT_EQ(view.List()->IsColumnVisible(int(i)), columns[i].shown != 0) << i;
        // A shown default column has a width although its entry has none.
        EXPECT_TRUE(!columns[i].shown || view.List()->GetColumnWidth(int(i)) > 0) << i;
    }
}

// The smaller dialogs as the user sees them, saved for a person to look at.
TEST(TradeDialogPictures, TheSmallDialogsShowTheirFields)
{
    guitest::EnsureQApplication();
    CTradeServerData data;
    tradetest::Seed(data);
    CTrustExeParam programs;
    programs.m_arrPrograms = {{"甲期货", "/opt/jia/order"}, {"乙期货网上交易", "https://yi.example/trade"}};
    SetOrderProgramPathSetting("/opt/jia/order");
    // Declared after data and programs, so the dialogs are destroyed first; some of them were
    // built on references to these two.
    std::vector<std::pair<std::string, std::unique_ptr<CDialog>>> dialogs;
    {
        // The check function accepts anything; it only has to be there, since OK is not pressed in
        // this test.
        auto d = std::make_unique<CModifyPassWordDlg>([](const std::string&) { return true; });
        d->Create(CModifyPassWordDlg::IDD);
        dialogs.emplace_back("trade-password", std::move(d));
    }
    {
        auto d = std::make_unique<CEditBrokerDlg>();
        // The fields are set before Create, so the dialog has them when it sets up its controls.
        d->m_strName = "甲期货";
        d->m_strCode = "1";
        d->Create(CEditBrokerDlg::IDD);
        dialogs.emplace_back("trade-broker-editor", std::move(d));
    }
    {
        auto d = std::make_unique<CTradeServerEditDlg>();
        d->m_strAddress = "127.0.0.1";
        d->m_strPort = "41205";
        d->Create(CTradeServerEditDlg::IDD);
        dialogs.emplace_back("trade-server-editor", std::move(d));
    }
    {
        auto d = std::make_unique<CEditTradeUserDlg>(data);
        // Account 1 is the seeded u2, so the picture shows the dialog editing an account, not
        // adding one.
        d->m_pAccount = data.Users().m_accounts.GetAccount(1);
        d->Create(CEditTradeUserDlg::IDD);
        dialogs.emplace_back("trade-account-edit-mode", std::move(d));
    }
    {
        auto d = std::make_unique<CEditTradeUserGroupDlg>(data.Users().m_groups);
        d->m_bModify = TRUE;
        d->m_strName = "g";
        d->Create(CEditTradeUserGroupDlg::IDD);
        dialogs.emplace_back("trade-group-modify", std::move(d));
    }
    {
        // No start function is given, so OnOK must not be called on this dialog.
        auto d = std::make_unique<CTrustSetDlg>(programs, nullptr);
        d->Create(CTrustSetDlg::IDD);
        // The list row is selected first, then the dialog itself is told of the choice, so the
        // picture can show the path that goes with it.
        static_cast<CTrustSetDlg&>(*d).m_list.SelectRow(1);
        static_cast<CTrustSetDlg&>(*d).Select(1);
        dialogs.emplace_back("trade-order-programs-two", std::move(d));
    }
    for (auto& [name, d] : dialogs) {
        QWidget* w = d->GetWidget();
        ASSERT_NE(w, nullptr) << name;
        w->show();
        // Grows the window to its hint without shrinking it. Width and height are taken
        // separately: a size of 400x150 with a hint of 300x200 becomes 400x200.
        w->resize(w->sizeHint().expandedTo(w->size()));
        // The widget is drawn only once it is visible, so that the picture shows a laid-out
        // window.
        ASSERT_TRUE(guitest::WaitUntil([w] { return w->isVisible(); })) << name;
        const QImage image = guitest::RenderWidget(w);
        EXPECT_GT(image.width(), 100) << name;
        guitest::SaveTestImage(image, name);
    }
}
