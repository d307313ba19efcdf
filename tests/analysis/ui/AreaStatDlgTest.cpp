// The area statistics' dialog: what the user chooses goes into the object on
// OK only; a condition or a chosen security missing keeps the dialog open
// with its message.

#include "analysis/AreaStatObj.h"
#include "analysis/ui/AreaStatDlg.h"
#include "formula/FormulaTree.h"
#include "platform/core/MessageBox.h"
#include "securities/Securities.h"
#include "tests/controls/ui/UiTestSupport.h"
#include "tests/screening/ScreeningFixtures.h"
#include "tests/support/gui/GuiTestSupport.h"

#include <QAbstractButton>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Each case runs a real dialog window against one CAreaStatObj held by the fixture, so what the
// dialog reads and what it stores can be compared field by field. SetUp fills the formula tree and
// creates the owner window. Open then builds the dialog, and has to come after any change to the
// object that the dialog is meant to show. Clicks go to the Qt buttons behind the control ids,
// while ScriptedMessageBoxes collects the messages.
class AreaStatDlgTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        guitest::EnsureQApplication();
        macd = screening_test::AddNamedMacd(formulas);
        ASSERT_TRUE(owner.Create("owner", WS_POPUP | WS_CAPTION | WS_VISIBLE, CRect(0, 0, 800, 520), nullptr));
        object.m_condition.m_wPeriod = 8;
    }
    // The tree and the object are handed over before Create, so the controls can be filled from
    // them as the window is made. EXPECT is used because ASSERT only works in functions that
    // return void.
    CAreaStatDlg& Open()
    {
        dialog = std::make_unique<CAreaStatDlg>(&owner);
        dialog->Tree().SetFormulaTree(&formulas);
        EXPECT_TRUE(dialog->SetObject(&object));
        EXPECT_TRUE(dialog->Create(CAreaStatDlg::IDD, &owner));
        dialog->ShowWindow(SW_SHOW);
        return *dialog;
    }
    // The cast gives null for a control that is not a button, so pass button ids only.
    void Click(UINT id) { qobject_cast<QAbstractButton*>(dialog->GetDlgItemWidget(id))->click(); }
    bool Checked(UINT id) const { return dialog->IsDlgButtonChecked(id) == 1u; }

    CFormulaTree formulas;
    CFormulaObject* macd = nullptr;
    CAreaStatObj object;
    uitest::OwnerWnd owner;
    // Declared last and so destroyed first, before the owner, the object and the tree whose
    // addresses it was given.
    std::unique_ptr<CAreaStatDlg> dialog;
};

TEST_F(AreaStatDlgTest, TheChoicesReachTheObjectOnOKOnly)
{
    Open();
    EXPECT_EQ(dialog->GetWindowText(), "区间状态指示");
    EXPECT_TRUE(Checked(CAreaStatDlg::IDC_SOURCE_CHART));
    EXPECT_TRUE(Checked(CAreaStatDlg::IDC_ON_PRICE_PANE));
    EXPECT_TRUE(Checked(CAreaStatDlg::IDC_HATCHED));
    EXPECT_FALSE(dialog->GetDlgItemWidget(CAreaStatDlg::IDC_PICK)->isEnabled());

    ScriptedMessageBoxes boxes;
    // Nothing chosen in the tree: no condition.
    Click(CFormulaTreeDlg::IDC_PAGE_OK);
    EXPECT_EQ(boxes.Texts(), std::vector<std::string>{"请设置合理的条件"});
    EXPECT_EQ(object.m_condition.m_nKind, COND_KIND_NONE);

    ASSERT_TRUE(dialog->Tree().SelectFormula(macd));
    Click(CAreaStatDlg::IDC_ON_ALL_PANES);
    Click(CAreaStatDlg::IDC_HIGHLIGHT);
    guitest::SaveTestImage(guitest::RenderWidget(dialog->GetWidget()), "areastat_dialog");
    // "指定证券" without a security chosen stays open; the object is as it was.
    dialog->CheckDlgButton(CAreaStatDlg::IDC_SOURCE_CHART, 0);
    // CheckDlgButton changes just the named button, which is why the chart radio is cleared by
    // hand first.
    dialog->CheckDlgButton(CAreaStatDlg::IDC_SOURCE_CHOSEN, 1);
    boxes.Clear();
    Click(CFormulaTreeDlg::IDC_PAGE_OK);
    EXPECT_EQ(boxes.Texts(), std::vector<std::string>{"请选择证券"});
    // The pane and highlight clicks are still held in the dialog alone: a refused OK must not
    // store part of the choices.
    EXPECT_EQ(object.m_nPosition, CAreaStatObj::AREA_ON_PRICE_PANE);
    EXPECT_EQ(object.m_condition.m_nKind, COND_KIND_NONE);

    CSecurities chosen(nullptr, "000002", "万科A");
    // Set directly in place of the security picker. The refusal left the dialog open, so the next
    // OK stores the earlier clicks too.
    dialog->m_pChosen = &chosen;
    boxes.Clear();
    Click(CFormulaTreeDlg::IDC_PAGE_OK);
    // The streamed part is evaluated only on failure, when the list has a first text to show.
    EXPECT_TRUE(boxes.Texts().empty()) << boxes.Texts().front();
    EXPECT_EQ(object.m_nSource, CAreaStatObj::AREA_SOURCE_CHOSEN);
    EXPECT_EQ(object.m_pChosen, &chosen);
    EXPECT_EQ(object.m_nPosition, CAreaStatObj::AREA_ON_ALL_PANES);
    EXPECT_EQ(object.m_nBackground, CAreaStatObj::AREA_HIGHLIGHT);
    EXPECT_EQ(object.m_condition.m_nKind, COND_KIND_INDICATOR);
    EXPECT_EQ(object.m_condition.m_strName, "MACD");
    EXPECT_EQ(object.m_condition.m_nParamCount, 3);
}

TEST_F(AreaStatDlgTest, TheObjectsSettingsAndConditionComeBackIntoTheDialog)
{
    CSecurities chosen(nullptr, "000002", "万科A");
    object.m_nSource = CAreaStatObj::AREA_SOURCE_CHOSEN;
    object.m_pChosen = &chosen;
    object.m_nPosition = CAreaStatObj::AREA_ON_ALL_PANES;
    object.m_nBackground = CAreaStatObj::AREA_HIGHLIGHT;
    // The period 9 differs from the 8 of SetUp, so the last check can tell whether Cancel left the
    // object's own value in place.
    object.m_condition.SetFormula(macd, 9);
    Open();
    EXPECT_TRUE(Checked(CAreaStatDlg::IDC_SOURCE_CHOSEN));
    EXPECT_TRUE(Checked(CAreaStatDlg::IDC_ON_ALL_PANES));
    EXPECT_TRUE(Checked(CAreaStatDlg::IDC_HIGHLIGHT));
    EXPECT_TRUE(dialog->GetDlgItemWidget(CAreaStatDlg::IDC_PICK)->isEnabled());
    EXPECT_EQ(dialog->GetDlgItemText(CAreaStatDlg::IDC_CHOSEN_NAME), "万科A");
    EXPECT_EQ(dialog->Tree().SelectedFormula(), macd);
    // Cancel: nothing changes.
    dialog->OnCancel();
    EXPECT_EQ(object.m_condition.m_wPeriod, 9);
}

} // namespace
