// The parameter editor inside the indicator parameter dialog: spins over the
// truncated ranges, values shown as the user writes them, and live changes
// only while every value is within its range.

#include "formula/FormulaKinds.h"
#include "formulatools/ui/ParamEditDlg.h"
#include "formulatools/ui/SetIndiParamDlg.h"
#include "platform/core/MessageBox.h"
#include "tests/controls/ui/UiTestSupport.h"

#include <QLineEdit>
#include <QSpinBox>
#include <gtest/gtest.h>

namespace {

// Gives a kind 0 formula whose first three parameters are named and set to value 5, minimum 1,
// maximum 100 and a fourth number of 1. There are only three names, so the loop stops at three
// even when count is larger; the later parameters stay as NewOfKind left them. The caller owns the
// result and must keep it alive while a panel or dialog works on it.
std::unique_ptr<CFormulaObject> Formula(int count, const std::string& guide = "")
{
    std::unique_ptr<CFormulaObject> f(CFormulaObject::NewOfKind(0));
    f->m_strName = "TEST";
    f->m_nParamCount = count;
    f->m_strParamWizard = guide;
    const char* names[] = {"N1", "N2", "N3"};
    for (int i = 0; i < count && i < 3; ++i) {
        f->m_strParamNames[i] = names[i];
        f->m_params[i] = {5.0f, 1.0f, 100.0f, 1.0f};
    }
    return f;
}

class ParamEditDlgTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        guitest::EnsureQApplication();
        // A fatal failure in SetUp makes gtest skip the test body, so no test runs with an owner
        // window that was not created.
        ASSERT_TRUE(owner.Create("owner", WS_POPUP | WS_CAPTION | WS_VISIBLE, CRect(0, 0, 400, 300), nullptr));
    }
    uitest::OwnerWnd owner;
    // Takes the place of real message boxes for the length of a test, so a dialog that asks
    // something does not wait for a user. The tests read the texts back from it.
    ScriptedMessageBoxes boxes;
};

TEST_F(ParamEditDlgTest, SpinsRunOverTheTruncatedRangeAndValuesShowAsWritten)
{
    auto f = Formula(2);
    // The range 1.5 to 9.9 loses its fractions in the integer spin and becomes 1 to 9, while the
    // box beside it still shows 2.5.
    f->m_params[1] = {2.5f, 1.5f, 9.9f, 0.1f};
    CParamEditDlg panel(f.get());
    ASSERT_TRUE(panel.Create(&owner, CRect(0, 0, 318, 186)));
    EXPECT_EQ(panel.Spin(1)->minimum(), 1);
    EXPECT_EQ(panel.Spin(1)->maximum(), 9);
    EXPECT_EQ(panel.Spin(0)->maximum(), 100);
    EXPECT_EQ(panel.Edit(0)->text().toStdString(), "5");
    EXPECT_EQ(panel.Edit(1)->text().toStdString(), "2.5");
    // Visibility is asked relative to the panel, so the answer does not depend on whether the
    // windows above it are on screen. Two parameters leave the third box hidden.
    EXPECT_TRUE(panel.Edit(0)->isVisibleTo(panel.GetWidget()));
    EXPECT_FALSE(panel.Edit(2)->isVisibleTo(panel.GetWidget()));
    // The spin's arrows write integers into the box.
    panel.Spin(1)->setValue(7);
    EXPECT_EQ(panel.Edit(1)->text().toStdString(), "7");
}

TEST_F(ParamEditDlgTest, AValueOutOfRangeSendsNothingAndCorrectingItSendsAllSixteen)
{
    auto f = Formula(2);
    std::vector<std::vector<float>> sent;
    CParamEditDlg panel(f.get());
    ASSERT_TRUE(panel.Create(&owner, CRect(0, 0, 318, 186)));
    // Copies sixteen floats out of the pointer whatever the parameter count is, so the panel must
    // hand over a full array even for a formula with two parameters.
    panel.onValuesChanged = [&](const float* v) { sent.emplace_back(v, v + 16); };
    // Before the owner set the values nothing is told.
    panel.Edit(0)->setText("6");
    EXPECT_TRUE(sent.empty());
    const float values[2] = {12, 26};
    // Setting the values from outside is not a user change and is not reported back, but from here
    // on edits are.
    panel.SetParamValues(values, 2);
    EXPECT_TRUE(sent.empty());
    // 101 is just above the maximum of 100, so the edit is held back; the 20 that follows is in
    // range and sends the whole set, with the untouched 26 in second place.
    panel.Edit(0)->setText("101");
    EXPECT_TRUE(sent.empty());
    panel.Edit(0)->setText("20");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0][0], 20.0f);
    EXPECT_EQ(sent[0][1], 26.0f);
    EXPECT_EQ(sent[0].size(), 16u);
    // Typing a sign on the way to a number neither sends nor asks.
    panel.Edit(1)->setText("-");
    EXPECT_EQ(sent.size(), 2u); // the cell keeps 26: all in range
    // A box that is no number is complained about only when OK is pressed, not while the user is
    // still typing in it.
    EXPECT_TRUE(boxes.Shown().empty());
}

TEST_F(ParamEditDlgTest, TheIndicatorDialogShowsTheEditorAndRestoresDefaults)
{
    auto f = Formula(3, "短期Param#1日，长期Param#2日");
    std::vector<float> last;
    // The callback copies the first three values, one for each parameter of this formula.
    CSetIndiParamDlg dlg(&owner, [&](const float* v) { last.assign(v, v + 3); });
    dlg.SetFormula(f.get());
    const float values[3] = {12, 26, 9};
    dlg.SetParamValues(values, 3);
    // The steps run while the dialog is modal, and the result is the button that closed it.
    const int answer = uitest::RunModal(dlg, [&] {
        EXPECT_EQ(dlg.GetWindowText(), "调整指标参数-TEST");
        uitest::Picture(dlg, "indicator-params-dialog");
        // The answer must be waiting before the click, because the box is asked for and answered
        // inside the click itself.
        boxes.Answer(IDYES);
        uitest::Button(dlg, IDC_SETPARAM_RESTORE_DEFAULT)->click();
        uitest::Button(dlg, IDOK)->click();
    });
    EXPECT_EQ(answer, IDOK);
    // 5 is the value Formula() gave each parameter, so 12, 26 and 9 were replaced both in the live
    // callback and in what the dialog returns.
    EXPECT_EQ(last, (std::vector<float>{5, 5, 5}));
    EXPECT_EQ(dlg.Values()[0], 5.0f);
    // The guide placed parameters 1 and 2 in its text; 3 has its own line.
    const SParamGuideLayout& l = dlg.Editor().Layout();
    EXPECT_EQ(l.boxes[0].line, 0);
    EXPECT_EQ(l.boxes[1].line, 0);
    EXPECT_EQ(l.boxes[2].line, 1);
}

TEST_F(ParamEditDlgTest, OkRefusesABoxThatIsNoNumber)
{
    auto f = Formula(1);
    CSetIndiParamDlg dlg(&owner);
    dlg.SetFormula(f.get());
    const float values[1] = {12};
    dlg.SetParamValues(values, 1);
    bool stayed = false;
    uitest::RunModal(dlg, [&] {
        dlg.Editor().Edit(0)->setText("abc");
        uitest::Button(dlg, IDOK)->click();
        // Lets pending window messages run, so that a close set off by OK would have taken effect
        // before the visibility is read.
        guitest::PumpFor(20);
        // Must be read here: once RunModal returns, the dialog is closed in either case.
        stayed = dlg.IsWindowVisible();
        // The refused OK leaves the modal loop running, so the test has to leave it through
        // Cancel.
        uitest::Button(dlg, IDCANCEL)->click();
    });
    EXPECT_TRUE(stayed);
    EXPECT_EQ(boxes.Texts(), std::vector<std::string>{"请键入一个数。"});
}

TEST_F(ParamEditDlgTest, MoreLinesThanFitScrollAndHideTheBoxesThatLeave)
{
    auto f = Formula(3);
    CParamEditDlg panel(f.get());
    ASSERT_TRUE(panel.Create(&owner, CRect(0, 0, 318, 60)));
    // The scrolling below means something only if the lines do not all fit, so the test stops here
    // if a height of 60 turns out to be enough.
    ASSERT_GT(panel.LineTotal() + 1, panel.VisibleLines());
    panel.SendMessage(WM_VSCROLL, MAKEWPARAM(SB_LINEDOWN, 0), 0);
    panel.SendMessage(WM_VSCROLL, MAKEWPARAM(SB_LINEDOWN, 0), 0);
    // Each line-down message moves the view by one line, from 0 to 2. The first box lies above
    // that line and is hidden; the second is still in view.
    EXPECT_EQ(panel.FirstVisibleLine(), 2);
    EXPECT_FALSE(panel.Edit(0)->isVisibleTo(panel.GetWidget()));
    EXPECT_TRUE(panel.Edit(1)->isVisibleTo(panel.GetWidget()));
    panel.SendMessage(WM_VSCROLL, MAKEWPARAM(SB_BOTTOM, 0), 0);
    // The end of the range puts the last line at the top of the panel, not at the bottom, so the
    // first visible line can go up to the line total less one.
    EXPECT_EQ(panel.FirstVisibleLine(), panel.LineTotal() - 1);
    panel.SendMessage(WM_VSCROLL, MAKEWPARAM(SB_TOP, 0), 0);
    EXPECT_EQ(panel.FirstVisibleLine(), 0);
    EXPECT_TRUE(panel.Edit(0)->isVisibleTo(panel.GetWidget()));
}

} // namespace
