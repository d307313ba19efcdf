/*
 * Drives the wizard dialog with Qt events, over a chart-like window. A typed character reaches
 * OnChar, the opener passes the text to Open, and RunKeyboardWizard runs the modal dialog and
 * fills in the choice. Since the dialog is modal, each test hands its steps to WhenWizardOpens
 * before sending the first key. It then waits until the opening text is set and no modal widget is
 * left, and only then checks the result.
 */
#include "shell/keyboard/ui/KeyboardDlg.h"
#include "shell/keyboard/ui/KeyboardWizard.h"
#include "tests/shell/keyboard/KeyboardFixture.h"
#include "tests/shell/keyboard/ui/WizardTestSupport.h"
#include "tests/support/gui/GuiTestSupport.h"

#include <QInputMethodEvent>
#include <QLineEdit>
#include <QListView>
#include <QPainter>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// A chart-like window: typed characters open the wizard, the choice is kept.
class CTestChartView : public CWnd, public IKeyboardChartOwner {
public:
    // The opener takes a plain function and an untyped context, so Open is static and gets this
    // view back as self.
    explicit CTestChartView(const CKeyboardWizard& wizard)
        : m_wizard(wizard), m_opener(this, &CTestChartView::Open, this) {}
    bool HasChartLogicView() const override { return true; }
    const IKeyboardItemSource* GetLayoutItems() const override { return nullptr; }
    void SetCycle(int c) override { cycle = c; }
    void OnChar(UINT ch, UINT, UINT) override { m_opener.OnTypedChar(ch); }

    SKeyboardItem chosen;
    BOOL picked = FALSE;
    std::string opening;
    int cycle = 0;

protected:
    void OnPaint() override
    {
        QPainter p(GetWidget());
        p.fillRect(GetWidget()->rect(), Qt::black);
        p.setPen(Qt::red);
        p.drawText(20, 30, QStringLiteral("600000 浦发银行 日线"));
    }

private:
    static void Open(void* self, const std::string& text)
    {
        auto* v = static_cast<CTestChartView*>(self);
        // Set before the wizard runs, so a non-empty text shows only that it was opened. The waits
        // therefore also check that no modal widget is active.
        v->opening = text;
        // Clearing the earlier choice lets a cancelled wizard be recognised by kind 0.
        v->chosen = SKeyboardItem();
        // The view is also passed as the chart owner, through which a typed cycle form reaches
        // SetCycle.
        v->picked = v->m_wizard.RunKeyboardWizard(kKeyboardMaskChart, text, &v->chosen, v);
    }
    const CKeyboardWizard& m_wizard;
    CKeyboardOpener m_opener;
};

class KeyboardDlgTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Qt needs its application object before any widget exists, so this comes before CreateEx.
        guitest::EnsureQApplication();
        wizard.SetSources(market.sources);
        ASSERT_TRUE(view.CreateEx(0, "chart", WS_OVERLAPPED | WS_VISIBLE, CRect(0, 0, 640, 420), nullptr, 0));
        view.GetWidget()->show();
    }
    void TearDown() override { view.DestroyWindow(); }

    static void WhenWizardOpens(std::function<void(QWidget*)> fn) { wizardtest::WhenWizardOpens(std::move(fn)); }
    QImage Picture(QWidget* dlg) { return wizardtest::Picture(view.GetWidget(), dlg); }
    static QStringList Rows(QWidget* dlg, int n) { return wizardtest::Rows(dlg, n); }

    KeyboardMarket market;
    CKeyboardWizard wizard;
    // Declared last because it keeps a reference to the wizard: members are destroyed in reverse
    // order, so the view goes first.
    CTestChartView view{wizard};
};

TEST_F(KeyboardDlgTest, TypingSixtyOverAChartNarrowsToTheSixtyCodes)
{
    QStringList opened, narrowed;
    QRect placed;
    WhenWizardOpens([&](QWidget* dlg) {
        // The position and rows have to be read while the dialog is open; the captured locals
        // outlive the wait below.
        placed = dlg->frameGeometry();
        opened = Rows(dlg, 3);
        auto* edit = dlg->findChild<QLineEdit*>();
        guitest::SendKey(edit, Qt::Key_0, Qt::NoModifier, "0");
        narrowed = Rows(dlg, 10);
        guitest::SaveTestImage(Picture(dlg), "keyboard-wizard-60");
        guitest::SendKey(edit, Qt::Key_Down);
        guitest::SendKey(edit, Qt::Key_Return);
    });
    guitest::SendKey(view.GetWidget(), Qt::Key_6, Qt::NoModifier, "6");
    guitest::WaitUntil([&] { return !view.opening.empty() && !QApplication::activeModalWidget(); });
    EXPECT_EQ(view.opening, "6");
    // Stops the test before opened[0] is read from a list that may be too short.
    ASSERT_EQ(opened.size(), 3);
    EXPECT_TRUE(opened[0].startsWith("6 ")) << opened[0].toStdString();
    EXPECT_EQ(narrowed, (QStringList{"600000.SH  浦发银行", "600036.SH  招商银行", "601006.SH  大秦铁路"}));
    // Down moved the selection from the edit: the second row was chosen.
    EXPECT_TRUE(view.picked);
    EXPECT_EQ(view.chosen.caption, "600036.SH  招商银行");
    // Bottom-right of the owner, 18 pixels above its bottom edge (within the
    // frame the platform adds once the dialog shows).
    const QRect owner(view.GetWidget()->mapToGlobal(QPoint(0, 0)), view.GetWidget()->size());
    EXPECT_NEAR(placed.right(), owner.right(), 4);
    EXPECT_NEAR(placed.bottom(), owner.bottom() - 18, 4);
}

TEST_F(KeyboardDlgTest, AnInputMethodCommitOpensOneWizardWithAllItsText)
{
    QStringList rows;
    int opens = 0;
    WhenWizardOpens([&](QWidget* dlg) {
        ++opens;
        rows = Rows(dlg, 5);
        EXPECT_EQ(dlg->findChild<QLineEdit*>()->text(), QStringLiteral("浦发"));
        guitest::SaveTestImage(Picture(dlg), "keyboard-wizard-ime");
        guitest::SendKey(dlg->findChild<QLineEdit*>(), Qt::Key_Return);
    });
    QInputMethodEvent commit;
    // One event carries both characters. Opening at the first one alone would leave the second out
    // of the opening text or start another wizard.
    commit.setCommitString(QStringLiteral("浦发"));
    QApplication::sendEvent(view.GetWidget(), &commit);
    guitest::WaitUntil([&] { return !view.opening.empty() && !QApplication::activeModalWidget(); });
    // Gives a second wizard time to appear before the openings are counted.
    guitest::PumpFor(50);
    EXPECT_EQ(opens, 1);
    EXPECT_EQ(view.opening, "浦发");
    EXPECT_EQ(rows, QStringList{"600000.SH  浦发银行"});
    EXPECT_EQ(view.chosen.kind, KEYBOARD_ITEM_SECURITY);
}

TEST_F(KeyboardDlgTest, EnterWithoutAMatchTriesTheTypedCycleForms)
{
    WhenWizardOpens([&](QWidget* dlg) {
        auto* edit = dlg->findChild<QLineEdit*>();
        guitest::SendKey(edit, Qt::Key_4, Qt::NoModifier, "4");
        guitest::SendKey(edit, Qt::Key_5, Qt::NoModifier, "5");
        // The typed "m" shows as upper case, so the edit holds one of the forms the cycle parser
        // accepts.
        EXPECT_EQ(edit->text(), QStringLiteral("M45"));
        guitest::SendKey(edit, Qt::Key_Return);
    });
    guitest::SendKey(view.GetWidget(), Qt::Key_M, Qt::NoModifier, "m");
    guitest::WaitUntil([&] { return !view.opening.empty() && !QApplication::activeModalWidget(); });
    // No candidate was chosen, so picked stays false although Enter had an effect: "M45" switched
    // the cycle, which started at 0, to 15.
    EXPECT_FALSE(view.picked);
    EXPECT_EQ(view.cycle, 15);
}

TEST_F(KeyboardDlgTest, EmptyingTheTextCancels)
{
    WhenWizardOpens([&](QWidget* dlg) {
        // The edit holds just the "6" that opened the wizard. Removing it leaves the text empty,
        // which must close the dialog without Enter or Escape.
        guitest::SendKey(dlg->findChild<QLineEdit*>(), Qt::Key_Backspace);
    });
    guitest::SendKey(view.GetWidget(), Qt::Key_6, Qt::NoModifier, "6");
    guitest::WaitUntil([&] { return !view.opening.empty() && !QApplication::activeModalWidget(); });
    EXPECT_FALSE(view.picked);
    EXPECT_EQ(view.chosen.kind, 0u);
}

} // namespace
