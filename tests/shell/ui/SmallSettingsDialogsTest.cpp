// The small settings dialogs of the shell: the window size refuses sides
// outside 1..5000, and the status bar's monitor settings keep one row per
// security, remove the selected rows, refuse seconds outside 1..100 and give
// the item flags of their boxes.

#include "platform/core/MessageBox.h"
#include "securities/Securities.h"
#include "shell/statusbar/StatusBarSettings.h"
#include "shell/ui/SetWindowSizeDlg.h"
#include "shell/ui/StatusBarMoniSetDlg.h"
#include "tests/support/gui/GuiTestSupport.h"
#include "tests/support/marketgen/TestMarket.h"

#include <QLineEdit>
#include <QListWidget>

#include <gtest/gtest.h>

namespace {

// Does nothing if the id has no QLineEdit behind it; the dialog then keeps the text it was filled
// with.
void SetEdit(CWnd& dlg, UINT id, const std::string& text)
{
    if (auto* edit = qobject_cast<QLineEdit*>(dlg.GetDlgItemWidget(id)))
        edit->setText(QString::fromStdString(text));
}

// Gives the texts from top to bottom, so comparing them checks the order as well as the content.
std::vector<std::string> Rows(QListWidget* list)
{
    std::vector<std::string> rows;
    for (int i = 0; i < list->count(); ++i)
        rows.push_back(list->item(i)->text().toStdString());
    return rows;
}

TEST(SmallSettingsDialogs, TheWindowSizeTakesSidesFromOneTo5000)
{
    guitest::EnsureQApplication();
    // 1 and 5000 are both accepted, while 0 and 5001 are the first values beyond them. A bad
    // height is refused even when the width is good.
    struct Case {
        const char* width;
        const char* height;
        bool taken;
    } cases[] = {{"1", "5000", true}, {"640", "480", true}, {"0", "200", false},
                 {"200", "5001", false}, {"abc", "200", false}, {"-5", "200", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.width) + "x" + c.height);
        ScriptedMessageBoxes boxes;
        CSetWindowSizeDlg dlg;
        // No case uses 320 or 240, so finding them after a refused OK proves that the typed values
        // were not taken over.
        dlg.m_nWidth = 320;
        dlg.m_nHeight = 240;
        ASSERT_TRUE(dlg.Create(CSetWindowSizeDlg::IDD, nullptr));
        EXPECT_EQ(dlg.GetDlgItemText(CSetWindowSizeDlg::IDC_WIDTH), "320") << "prefilled by the caller";
        EXPECT_EQ(dlg.GetDlgItemText(CSetWindowSizeDlg::IDC_HEIGHT), "240");
        SetEdit(dlg, CSetWindowSizeDlg::IDC_WIDTH, c.width);
        SetEdit(dlg, CSetWindowSizeDlg::IDC_HEIGHT, c.height);
        dlg.OnOK();
        if (c.taken) {
            EXPECT_TRUE(boxes.Texts().empty());
            EXPECT_EQ(dlg.m_nWidth, std::stoi(c.width));
            EXPECT_EQ(dlg.m_nHeight, std::stoi(c.height));
        } else {
            // The complaint must appear exactly once, and neither member may change, even when
            // only one side was wrong.
            EXPECT_EQ(boxes.Texts(), std::vector<std::string>{"请输入1到5000之间的整数"});
            EXPECT_EQ(dlg.m_nWidth, 320);
            EXPECT_EQ(dlg.m_nHeight, 240);
        }
    }
}

TEST(SmallSettingsDialogs, TheMonitorSettingsEditTheListSecondsAndItems)
{
    guitest::EnsureQApplication();
    marketgen::CTestMarket market;
    CSecurities* a = market.Add("SH600000", "浦发银行");
    CSecurities* b = market.Add("SZ000001", "平安银行");
    CSecurities* c = market.Add("SH600036", "招商银行");
    ASSERT_TRUE(a && b && c);

    // An empty working list shows no rows and keeps the list as it was.
    std::vector<CSecurities*> none;
    CStatusBarMoniSetDlg empty;
    empty.SetSecurities(&none);
    ASSERT_TRUE(empty.Create(CStatusBarMoniSetDlg::IDD, nullptr));
    EXPECT_EQ(empty.List()->count(), 0);

    // The dialog is given a pointer to this list, which has to outlive it. Changes are made to the
    // dialog's own rows and reach the list only with an accepted OK.
    std::vector<CSecurities*> target{a, b};
    CStatusBarMoniSetDlg dlg;
    dlg.SetSecurities(&target);
    dlg.m_nSeconds = 5;
    dlg.m_dwFlags = INDEXPANE_LAST | INDEXPANE_AMOUNT;
    ASSERT_TRUE(dlg.Create(CStatusBarMoniSetDlg::IDD, nullptr));
    EXPECT_EQ(Rows(dlg.List()), (std::vector<std::string>{"浦发银行", "平安银行"}));
    EXPECT_EQ(dlg.GetDlgItemText(CStatusBarMoniSetDlg::IDC_SECONDS), "5");
    const UINT boxes[] = {CStatusBarMoniSetDlg::IDC_LAST, CStatusBarMoniSetDlg::IDC_CHANGE,
                          CStatusBarMoniSetDlg::IDC_PERCENT, CStatusBarMoniSetDlg::IDC_AMOUNT};
    // The two flags set above, last and amount, tick the first and the fourth box and leave the
    // middle ones clear.
    EXPECT_EQ(dlg.IsDlgButtonChecked(boxes[0]), 1u);
    EXPECT_EQ(dlg.IsDlgButtonChecked(boxes[1]), 0u);
    EXPECT_EQ(dlg.IsDlgButtonChecked(boxes[2]), 0u);
    EXPECT_EQ(dlg.IsDlgButtonChecked(boxes[3]), 1u);

    // 增加: a security already held is not added again.
    dlg.AddSecurities({b, c, nullptr, c});
    EXPECT_EQ(Rows(dlg.List()), (std::vector<std::string>{"浦发银行", "平安银行", "招商银行"}));
    // 删除 the selected rows.
    dlg.List()->item(0)->setSelected(true);
    // Rows 0 and 2 are not neighbours, so removing one shifts the other's position. Only the
    // middle row may remain.
    dlg.List()->item(2)->setSelected(true);
    dlg.RemoveSelected();
    EXPECT_EQ(Rows(dlg.List()), std::vector<std::string>{"平安银行"});
    EXPECT_EQ(target, (std::vector<CSecurities*>{a, b})) << "the target waits for OK";

    // 0 and 101 are the first values outside 1 to 100. Each refusal leaves the target as it was,
    // although the rows shown have already changed.
    for (const char* refused : {"0", "101", "x"}) {
        SCOPED_TRACE(refused);
        ScriptedMessageBoxes told;
        SetEdit(dlg, CStatusBarMoniSetDlg::IDC_SECONDS, refused);
        dlg.OnOK();
        EXPECT_EQ(told.Texts(), std::vector<std::string>{"请输入1到100之间的整数"});
        EXPECT_EQ(target, (std::vector<CSecurities*>{a, b}));
    }
    SetEdit(dlg, CStatusBarMoniSetDlg::IDC_SECONDS, "100");
    // The amount box is not touched and keeps its tick from the start. The result is therefore
    // change, percent and amount, with last dropped.
    dlg.CheckDlgButton(boxes[0], 0);
    dlg.CheckDlgButton(boxes[1], 1);
    dlg.CheckDlgButton(boxes[2], 1);
    dlg.OnOK();
    EXPECT_EQ(dlg.m_nSeconds, 100);
    EXPECT_EQ(dlg.m_dwFlags, INDEXPANE_CHANGE | INDEXPANE_PERCENT | INDEXPANE_AMOUNT);
    // The list had a and b, then c was added and a and c were removed, so OK writes back b alone.
    EXPECT_EQ(target, std::vector<CSecurities*>{b});
}

} // namespace
