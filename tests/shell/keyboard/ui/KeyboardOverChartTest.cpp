/*
 * Sends a key press or an input method commit to a chart's widget and checks what the keyboard
 * wizard makes of it. The typing watcher passes the text to Open, which records it, runs the
 * wizard modally and gives a chosen security to the chart. Because the wizard runs its own event
 * loop, each test queues its actions with WhenWizardOpens before sending input. It then waits
 * until the text is recorded and no modal window is left.
 */
#include "shell/keyboard/ui/KeyboardTyping.h"
#include "tests/chartwindows/ui/MainChartFixture.h"
#include "tests/shell/keyboard/ui/WizardTestSupport.h"

#include <QInputMethodEvent>
#include <QLineEdit>
#include <gtest/gtest.h>

namespace {

// A main chart with the typing watched over it, as the program's windows
// have it: what is typed opens the wizard over the chart, and a chosen
// security becomes the chart's.
class KeyboardOverChartTest : public ::testing::Test {
protected:
    KeyboardOverChartTest()
    {
        // Three codes begin with 60 and one does not, so a list filtered by 60 has something to
        // leave out.
        for (const auto& [code, name] : std::vector<std::pair<std::string, std::string>>{
                 {"SH600000", "浦发银行"}, {"SH600036", "招商银行"}, {"SH601006", "大秦铁路"}, {"SZ000651", "格力电器"}})
            h.list.AddSecurity(code, name);
        SKeyboardSources sources;
        sources.securities = &h.list;
        wizard.SetSources(sources);
    }

    // Blocks until the wizard closes; a cancelled wizard or an item of another kind leaves the
    // chart as it was.
    static void Open(void* self, const std::string& text)
    {
        auto* t = static_cast<KeyboardOverChartTest*>(self);
        t->opening = text;
        SKeyboardItem item;
        if (t->wizard.RunKeyboardWizard(kKeyboardMaskChart, text, &item, &t->h.view) &&
            item.kind == KEYBOARD_ITEM_SECURITY) {
            // The target is read as a CSecurities pointer only after the kind check above.
            t->h.chart->SetChartSecurity(reinterpret_cast<CSecurities*>(item.target));
            t->h.chart->Refresh();
        }
    }

    charttest::MainChartHarness h{160};
    CKeyboardWizard wizard;
    CKeyboardTyping typing{h.host.GetWidget(), &KeyboardOverChartTest::Open, this};
    std::string opening;
};

TEST_F(KeyboardOverChartTest, SixtyTypedOverTheChartListsTheSixtyCodesAndEnterShowsTheFirst)
{
    QStringList rows;
    wizardtest::WhenWizardOpens([&](QWidget* dlg) {
        // The 6 opened the wizard; this 0 goes into its edit and makes 60.
        guitest::SendKey(dlg->findChild<QLineEdit*>(), Qt::Key_0, Qt::NoModifier, "0");
        rows = wizardtest::Rows(dlg, 10);
        guitest::SaveTestImage(wizardtest::Picture(h.view.GetWidget(), dlg), "keyboard-over-chart-60");
        guitest::SendKey(dlg->findChild<QLineEdit*>(), Qt::Key_Return);
    });
    guitest::SendKey(h.view.GetWidget(), Qt::Key_6, Qt::NoModifier, "6");
    ASSERT_TRUE(guitest::WaitUntil([&] { return !opening.empty() && !QApplication::activeModalWidget(); }));
    EXPECT_EQ(rows, (QStringList{"600000.SH  浦发银行", "600036.SH  招商银行", "601006.SH  大秦铁路"}));
    // Return was sent without moving the selection, so the first row is taken.
    EXPECT_EQ(h.chart->GetSecurity()->GetFullCode(), "SH600000");
    guitest::SaveTestImage(h.Render(), "keyboard-over-chart-chosen");
}

TEST_F(KeyboardOverChartTest, AnInputMethodCommitOverTheChartOpensTheWizardWithIt)
{
    QString text;
    QStringList rows;
    wizardtest::WhenWizardOpens([&](QWidget* dlg) {
        text = dlg->findChild<QLineEdit*>()->text();
        rows = wizardtest::Rows(dlg, 5);
        guitest::SaveTestImage(wizardtest::Picture(h.view.GetWidget(), dlg), "keyboard-over-chart-ime");
        guitest::SendKey(dlg->findChild<QLineEdit*>(), Qt::Key_Escape);
    });
    QInputMethodEvent commit;
    commit.setCommitString(QStringLiteral("浦发"));
    QApplication::sendEvent(h.view.GetWidget(), &commit);
    ASSERT_TRUE(guitest::WaitUntil([&] { return !opening.empty() && !QApplication::activeModalWidget(); }));
    EXPECT_EQ(opening, "浦发");
    EXPECT_EQ(text, QStringLiteral("浦发"));
    EXPECT_EQ(rows, QStringList{"600000.SH  浦发银行"});
    EXPECT_EQ(h.chart->GetSecurity(), h.security); // cancelled: the chart keeps its security
}

} // namespace
