// The formula editor window's form on its own: the grid's shape by kind, the
// 中文公式 view of the stored source, the texts that an emptied dialog keeps,
// what one edit leaves for the next (nothing: no axis lines, no password),
// and SYSPARAM deciding "随画面计算" on confirm.

#include "formula/FormulaKinds.h"
#include "formula/FormulaTextCipherInstall.h"
#include "formula/compiler/ActionAnalyzer.h"
#include "formulatools/FormulaEditPassword.h"
#include "formulatools/ui/FormulaEditCtrl.h"
#include "formulatools/ui/FormulaEditView.h"
#include "formulatools/ui/FormulaToolServices.h"
#include "controls/ui/ShowTextDlg.h"
#include "tests/formulatools/FormulaFixture.h"
#include "tests/support/gui/GuiTestSupport.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

class FormulaEditViewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        guitest::EnsureQApplication();
        InstallFormulaTextCipher();
        formulas = fmltest::MakeFormulaSet();
        ma = formulas->FindFormula("MA", 0);
        ASSERT_TRUE(ma);
        ma->m_strSource = "MA5:MA(CLOSE,5);";
        FormulaToolServices() = SFormulaToolServices();
        FormulaToolServices().formulas = formulas.get();
        view = std::make_unique<CFormulaEditView>();
        view->resize(900, 600);
    }
    void TearDown() override
    {
        view.reset();
        FormulaToolServices() = SFormulaToolServices();
    }

    void Open(CFormulaObject* formula, bool isNew = false)
    {
        view->SetFormula(formula, isNew, nullptr);
        view->ExchangeFormula(false);
    }
    // Answers the next text dialog with text.
    static void AnswerTextDialog(const std::string& text)
    {
        QTimer::singleShot(0, [text] {
            CShowTextDlg* dlg = nullptr;
            guitest::WaitUntil([&] {
                QWidget* w = QApplication::activeModalWidget();
                dlg = w ? dynamic_cast<CShowTextDlg*>(CWnd::FromHandle(w)) : nullptr;
                return dlg != nullptr;
            });
            ASSERT_TRUE(dlg);
            dlg->SetDlgItemText(IDC_SHOWTEXT_EDIT, text);
            qobject_cast<QPushButton*>(dlg->GetDlgItemWidget(IDOK))->click();
        });
    }

    std::unique_ptr<CFormulaTree> formulas;
    CFormulaObject* ma = nullptr;
    std::unique_ptr<CFormulaEditView> view;
};

TEST_F(FormulaEditViewTest, TheGridTakesTheShapeOfTheKind)
{
    std::unique_ptr<CFormulaObject> sys(CFormulaObject::NewOfKind(FML_KIND_TRADESYS));
    sys->m_nParamCount = 1;
    sys->m_strParamNames[0] = "P";
    sys->m_params[0] = {5, 1, 10, 0.5f};
    Open(sys.get(), true);
    EXPECT_EQ(view->ParamGrid().GetRowCount(), 5);
    EXPECT_EQ(view->ParamGrid().GetColumnCount(), 6);
    EXPECT_EQ(view->ParamGrid().GetItemText(0, 5), "步  长");
    EXPECT_EQ(view->ParamGrid().GetItemText(1, 5), "0.5");
    EXPECT_TRUE(view->AxisLinesEdit().isHidden());

    Open(ma);
    EXPECT_EQ(view->ParamGrid().GetRowCount(), 17);
    EXPECT_EQ(view->ParamGrid().GetColumnCount(), 5);
    EXPECT_EQ(view->ParamGrid().GetItemText(1, 1), ""); // the trading system's row is gone
    EXPECT_FALSE(view->AxisLinesEdit().isHidden());
}

TEST_F(FormulaEditViewTest, ChineseNamesShowTheStoredSourceNotTheTypedOne)
{
    Open(ma);
    view->Editor().SetText("TYPED:CLOSE;");
    view->ChineseCheck().click();
    const std::string chinese = view->Editor().Text();
    EXPECT_EQ(chinese, CActionAnalyzer::TranslateNames("MA5:MA(CLOSE,5);", true));
    EXPECT_NE(chinese, "MA5:MA(CLOSE,5);");
    // A check with the Chinese names shown stores the language's own names.
    EXPECT_EQ(view->CheckFormula(), 0);
    EXPECT_EQ(view->WorkingCopy()->m_strSource, "MA5:MA(CLOSE,5);");
    view->ChineseCheck().click();
    EXPECT_EQ(view->Editor().Text(), "MA5:MA(CLOSE,5);");
}

TEST_F(FormulaEditViewTest, AnEmptiedTextKeepsTheOldOne)
{
    Open(ma);
    struct Case {
        QPushButton* button;
        std::string CFormulaObject::*field;
        const char* typed;
        const char* kept;
    };
    const Case cases[] = {
        {&view->UsageButton(), &CFormulaObject::m_strUsage, "  用法  ", "用法"}, // trimmed
        {&view->UsageButton(), &CFormulaObject::m_strUsage, " \n ", "用法"},
        {&view->GuideButton(), &CFormulaObject::m_strParamWizard, " N日 ", " N日 "}, // as typed
        {&view->GuideButton(), &CFormulaObject::m_strParamWizard, "", " N日 "},
    };
    for (const Case& c : cases) {
        AnswerTextDialog(c.typed);
        c.button->click();
        EXPECT_EQ(view->WorkingCopy()->*c.field, c.kept) << c.typed;
    }
}

TEST_F(FormulaEditViewTest, NothingOfOneEditReachesTheNext)
{
    CFormulaObject* kdj = formulas->FindFormula("KDJ", 0);
    ASSERT_TRUE(kdj);
    kdj->m_strSource = "K:CLOSE;";
    Open(ma);
    view->AxisLinesEdit().setText("20;80");
    view->LockCheck().click();
    view->PasswordEdit().setText("typed-for-ma");
    // Another formula opened before confirming: its own (no) axis lines and no lock.
    Open(kdj);
    EXPECT_EQ(view->AxisLinesEdit().text().toStdString(), "");
    EXPECT_FALSE(view->LockCheck().isChecked());
    EXPECT_TRUE(view->PasswordEdit().text().isEmpty());
    view->Confirm();
    EXPECT_TRUE(dynamic_cast<CIndiAnaysisFormula*>(kdj)->m_arrRefLines.empty());
    EXPECT_EQ(kdj->m_bLocked, 0u);
}

TEST_F(FormulaEditViewTest, FormulasReadingSystemParametersFollowTheDisplay)
{
    struct Case {
        const char* source;
        bool box;
        bool recalc;
    };
    const Case cases[] = {
        {"X:SYSPARAM(1);", false, true},
        {"X:CLOSE;", true, false},
    };
    for (const Case& c : cases) {
        Open(ma);
        view->Editor().SetText(c.source);
        view->RecalcCheck().setChecked(c.box);
        view->Confirm();
        EXPECT_EQ((ma->m_dwDisplayFlags & FML_DISPLAY_RECALC_ON_RANGE) != 0, c.recalc) << c.source;
        EXPECT_EQ(view->RecalcCheck().isChecked(), c.recalc) << c.source;
    }
}

} // namespace
