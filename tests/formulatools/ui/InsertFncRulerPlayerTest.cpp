// The insert-function dialog, the indicator buy and sell rules and the
// formula player as a user meets them.

#include "controls/ui/TextInputDlg.h"
#include "formula/FormulaKinds.h"
#include "formula/core/FunctionTable.h"
#include "formulatools/FunctionCatalogueView.h"
#include "formulatools/ui/FmlEnterRulerDlg.h"
#include "formulatools/ui/FormulaToolServices.h"
#include "formulatools/ui/InsertFncDlg.h"
#include "formulatools/ui/PlayFmlDlg.h"
#include "platform/core/MessageBox.h"
#include "tests/controls/ui/UiTestSupport.h"
#include "tests/formulatools/FormulaFixture.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QKeyEvent>
#include <gtest/gtest.h>

#include <algorithm>

namespace {

// Covers the text inserted for a function call, then three dialogs: inserting a function, editing
// the buy and sell rules of an indicator, and playing through the formulas. The first two dialogs
// run modally, with a lambda clicking and checking while they are open, and their results are read
// after they close. The player is created once per test and stays open beside the test code.
// Refusals are read from the recorded message boxes.
TEST(FunctionCallText, TheSkeletonOfACall)
{
    struct Case {
        const char* name;
        bool chinese;
        const char* text;
    };
    // The skeleton has a gap for each argument, with commas between them: two for MA give "( ,)",
    // three for IF give "( , ,)". CLOSE takes none and gets no brackets, and SYSPARAM gives no
    // text at all.
    const Case cases[] = {
        {"MA", false, "MA( ,)"},          {"MA", true, "简单移动平均( ,)"}, {"CLOSE", false, "CLOSE"},
        {"CLOSE", true, "收盘价"},         {"IF", false, "IF( , ,)"},       {"SYSPARAM", false, ""},
    };
    for (const Case& c : cases) {
        const FunctionTableEntry* f = FindFunctionByName(c.name);
        ASSERT_TRUE(f) << c.name;
        EXPECT_EQ(FunctionCallText(*f, c.chinese), c.text) << c.name;
    }
}

class InsertFncDlgTest : public ::testing::Test {
protected:
    void SetUp() override { guitest::EnsureQApplication(); }
    ScriptedMessageBoxes boxes;
};

TEST_F(InsertFncDlgTest, SystemParametersListTheirNumbersAndInsertNothing)
{
    CInsertFncDlg dlg;
    uitest::RunModal(dlg, [&] {
        EXPECT_EQ(dlg.Groups()->count(), 21);
        EXPECT_EQ(dlg.GetDlgItemText(IDOK), "确定");
        dlg.Groups()->setCurrentRow(16);
        ASSERT_TRUE(dlg.SelectedFunction());
        EXPECT_STREQ(dlg.SelectedFunction()->name, "SYSPARAM");
        // A position of 0 from rfind means the text starts with this prefix; the number that
        // follows is left open.
        EXPECT_EQ(dlg.GetDlgItemText(IDC_FNC_COUNT).rfind("[系统参数]含", 0), 0u);
        const std::string help = dlg.GetDlgItemText(IDC_FNC_HELP);
        EXPECT_NE(help.find("SYSPARAM(1) 画面上光标位置"), std::string::npos) << help;
        EXPECT_NE(help.find("SYSPARAM(8) 主图可见最低价位置"), std::string::npos) << help;
        uitest::Picture(dlg, "insertfnc-sysparam");
        uitest::Button(dlg, IDOK)->click();
    });
    // OK was clicked with SYSPARAM selected, yet the result is empty, in line with its empty call
    // text above.
    EXPECT_EQ(dlg.Result(), "");
}

TEST_F(InsertFncDlgTest, SearchFindsTheFirstNameHoldingTheTextAndFallsBackToAllFunctions)
{
    CInsertFncDlg dlg;
    uitest::RunModal(dlg, [&] {
        // "ma" in all functions: the first name that holds MA.
        EXPECT_TRUE(dlg.Search("ma", false));
        // The typed text is lower case and the match is MA, so the search ignores case.
        EXPECT_STREQ(dlg.SelectedFunction()->name, "MA");
        // In 扩展数据 nothing holds it: all functions are shown and searched.
        dlg.Groups()->setCurrentRow(3);
        EXPECT_EQ(dlg.CurrentGroup(), 3);
        EXPECT_TRUE(dlg.Search("ma", false));
        // The fallback changes the group itself, and the list's current row has to follow it, or
        // the dialog would show one group while searching another.
        EXPECT_EQ(dlg.CurrentGroup(), 0);
        EXPECT_EQ(dlg.Groups()->currentRow(), 0);
        EXPECT_STREQ(dlg.SelectedFunction()->name, "MA");
        // Again from after it: the next one holding MA.
        EXPECT_TRUE(dlg.Search("ma", true));
        // With true the search goes on after the selected function, so MA itself is passed over
        // and MEMA is next.
        EXPECT_STREQ(dlg.SelectedFunction()->name, "MEMA");
        EXPECT_TRUE(boxes.Texts().empty());
        EXPECT_FALSE(dlg.Search("没有这个函数", false));
        EXPECT_EQ(boxes.Texts(), std::vector<std::string>{"查找完毕"});
        uitest::Button(dlg, IDOK)->click();
    });
    // The failed search left MEMA selected, so OK inserts its skeleton with two gaps.
    EXPECT_EQ(dlg.Result(), "MEMA( ,)");
}

class FmlEnterRulerDlgTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        guitest::EnsureQApplication();
        kdj.m_strName = "KDJ";
        kdj.AddOutput("K");
        kdj.AddOutput("D");
        // The third output has no name on purpose: the line combo then has to show a numbered
        // text, 第3条指标线, in its place.
        kdj.AddOutput("");
    }
    // Puts a new rule into the slot, which owns it and frees the one it held. With v1Line set, the
    // first value is not a number to compare with but the index of an output line, so 0.0 means
    // line K.
    static void SetRule(std::unique_ptr<IFormulaConditionRule>& slot, uint16_t line, uint16_t op, float v1, float v2,
                        bool v1Line = false)
    {
        auto rule = std::make_unique<CFmlEnterRule>();
        rule->m_wLineIndex = line;
        rule->m_wOperator = op;
        rule->m_fValue1 = v1;
        rule->m_fValue2 = v2;
        rule->m_bValue1IsLine = v1Line ? 1 : 0;
        slot = std::move(rule);
    }
    CIndiAnaysisFormula kdj;
    ScriptedMessageBoxes boxes;
};

TEST_F(FmlEnterRulerDlgTest, StoredRulesShowAsTypedAndBetweenShowsBothValues)
{
    // A rule consists of a flag and an object, and both are set here. This one reads: line K,
    // operator 3 (介于), from 30 to 2.5. The sell rule below compares line D with line K by operator
    // 0.
    kdj.m_bBuyRule = 1;
    SetRule(kdj.m_pBuyRule, 0, 3, 30.0f, 2.5f);
    kdj.m_bSellRule = 1;
    SetRule(kdj.m_pSellRule, 1, 0, 0.0f, 0.0f, true);
    CFmlEnterRulerDlg dlg;
    dlg.SetFormula(&kdj);
    uitest::RunModal(dlg, [&] {
        EXPECT_EQ(dlg.Combo(IDC_RULE_BUY_LINE)->count(), 3);
        EXPECT_EQ(dlg.Combo(IDC_RULE_BUY_LINE)->itemText(2).toStdString(), "第3条指标线");
        EXPECT_EQ(dlg.Combo(IDC_RULE_BUY_OP)->currentText().toStdString(), "介于");
        // Stored floats are shown without needless decimals: 30.0 as "30", 2.5 as "2.5".
        EXPECT_EQ(dlg.Combo(IDC_RULE_BUY_VALUE1)->currentText().toStdString(), "30");
        EXPECT_EQ(dlg.Combo(IDC_RULE_BUY_VALUE2)->currentText().toStdString(), "2.5");
        EXPECT_TRUE(dlg.GetDlgItemWidget(IDC_RULE_BUY_VALUE2)->isVisible());
        EXPECT_EQ(dlg.GetDlgItemText(IDC_RULE_BUY_WORD), "到");
        EXPECT_TRUE(dlg.GetDlgItemWidget(IDC_RULE_BUY_BETWEEN)->isVisible());
        // 大于 at the sell row: one value, no 到, no 之间; the value is line K.
        EXPECT_FALSE(dlg.GetDlgItemWidget(IDC_RULE_SELL_VALUE2)->isVisible());
        EXPECT_FALSE(dlg.GetDlgItemWidget(IDC_RULE_SELL_BETWEEN)->isVisible());
        EXPECT_EQ(dlg.Combo(IDC_RULE_SELL_VALUE1)->currentText().toStdString(), "K");
        uitest::Picture(dlg, "fmlenterruler-kdj");
        // 维持 reads "周期后上穿".
        dlg.Combo(IDC_RULE_BUY_OP)->setCurrentIndex(6);
        EXPECT_EQ(dlg.GetDlgItemText(IDC_RULE_BUY_WORD), "周期后上穿");
        EXPECT_FALSE(dlg.GetDlgItemWidget(IDC_RULE_BUY_BETWEEN)->isVisible());
        uitest::Button(dlg, IDCANCEL)->click();
    });
    EXPECT_EQ(FmlEnterRuleOf(kdj.m_pBuyRule.get())->m_wOperator, 3); // Cancel changed nothing
}

TEST_F(FmlEnterRulerDlgTest, TheTestedLineAsItsOwnValueIsRefusedAndAnOffRuleIsRemoved)
{
    kdj.m_bSellRule = 1;
    SetRule(kdj.m_pSellRule, 1, 4, 0.0f, 0.0f, true);
    CFmlEnterRulerDlg dlg;
    dlg.SetFormula(&kdj);
    uitest::RunModal(dlg, [&] {
        // The buy rule is switched on without choosing a condition, so OK is refused with a
        // message and the dialog stays open for the next steps.
        qobject_cast<QAbstractButton*>(dlg.GetDlgItemWidget(IDC_RULE_BUY_ON))->click();
        uitest::Button(dlg, IDOK)->click();
        EXPECT_EQ(boxes.Texts(), std::vector<std::string>{"请选择合适的条件"});
        dlg.Combo(IDC_RULE_BUY_LINE)->setCurrentIndex(1);
        dlg.Combo(IDC_RULE_BUY_OP)->setCurrentIndex(4);
        // Both the tested line and the value now have index 1, which is D. OK is refused with a
        // different message, and no rule is stored in the formula.
        dlg.Combo(IDC_RULE_BUY_VALUE1)->setCurrentIndex(1); // D crossing D
        boxes.Clear();
        uitest::Button(dlg, IDOK)->click();
        EXPECT_EQ(boxes.Texts(), std::vector<std::string>{"请设置合理的条件"});
        EXPECT_FALSE(kdj.m_pBuyRule);
        // Typed text replaces the chosen line, so the value is stored as the number 20 with the
        // line flag cleared.
        dlg.Combo(IDC_RULE_BUY_VALUE1)->setEditText("20");
        qobject_cast<QAbstractButton*>(dlg.GetDlgItemWidget(IDC_RULE_SELL_ON))->click();
        uitest::Button(dlg, IDOK)->click();
    });
    EXPECT_EQ(kdj.m_bBuyRule, 1u);
    CFmlEnterRule* buy = FmlEnterRuleOf(kdj.m_pBuyRule.get());
    ASSERT_TRUE(buy);
    EXPECT_EQ(buy->m_wLineIndex, 1);
    EXPECT_EQ(buy->m_wOperator, 4);
    EXPECT_FLOAT_EQ(buy->m_fValue1, 20.0f);
    EXPECT_EQ(buy->m_bValue1IsLine, 0u);
    EXPECT_EQ(kdj.m_bSellRule, 0u);
    // Switching a rule off and confirming clears the flag and also removes the rule object.
    EXPECT_FALSE(kdj.m_pSellRule);
}

TEST_F(FmlEnterRulerDlgTest, WithOneOutputLineValuesCanOnlyBeTyped)
{
    CIndiAnaysisFormula one;
    one.AddOutput("RSI");
    CFmlEnterRulerDlg dlg;
    dlg.SetFormula(&one);
    uitest::RunModal(dlg, [&] {
        EXPECT_EQ(dlg.Combo(IDC_RULE_BUY_LINE)->count(), 1);
        // The value combos offer output lines to compare with. With one output the only candidate
        // would be the tested line itself, so they stay empty.
        EXPECT_EQ(dlg.Combo(IDC_RULE_BUY_VALUE1)->count(), 0);
        EXPECT_EQ(dlg.Combo(IDC_RULE_SELL_VALUE2)->count(), 0);
        uitest::Button(dlg, IDCANCEL)->click();
    });
}

class PlayFmlDlgTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        guitest::EnsureQApplication();
        formulas = fmltest::MakeFormulaSet();
        FormulaToolServices() = SFormulaToolServices();
        FormulaToolServices().formulas = formulas.get();
        ASSERT_TRUE(player.Create(FALSE));
        player.ShowWindow(SW_SHOW);
    }
    void TearDown() override
    {
        // The dialog is destroyed before the services are cleared, so it is gone by the time the
        // formula pointer is reset.
        player.DestroyDialog();
        FormulaToolServices() = SFormulaToolServices();
    }
    void TypeSpeed(const char* text)
    {
        qobject_cast<QLineEdit*>(player.GetDlgItemWidget(IDC_PLAY_SPEED))->setText(text);
    }
    std::unique_ptr<CFormulaTree> formulas;
    CPlayFmlDlg player;
    ScriptedMessageBoxes boxes;
};

TEST_F(PlayFmlDlgTest, SpeedsOutsideOneToOneHundredEightyAreRefused)
{
    struct Case {
        const char* typed;
        bool plays;
    };
    // The limits are tested from both sides: 0 and 181 are refused, 1 and 180 play. An empty edit
    // is refused like a number out of range.
    const Case cases[] = {{"0", false}, {"181", false}, {"", false}, {"1", true}, {"180", true}, {"60", true}};
    for (const Case& c : cases) {
        boxes.Clear();
        TypeSpeed(c.typed);
        uitest::Button(player, IDC_PLAY_PLAY)->click();
        EXPECT_EQ(player.IsPlaying(), c.plays) << c.typed;
        EXPECT_EQ(boxes.Texts().size(), c.plays ? 0u : 1u) << c.typed;
        if (c.plays) {
            EXPECT_EQ(player.GetDlgItemText(IDC_PLAY_PLAY), "暂停");
            // A second click pauses, so the next case starts from a stopped player and its click
            // means play again.
            uitest::Button(player, IDC_PLAY_PLAY)->click();
        }
    }
    EXPECT_EQ(boxes.Texts(), std::vector<std::string>{});
    EXPECT_EQ(CPlayFmlDlg::StepMilliseconds(60), 1000);
    // The step is 60000 divided by the speed per minute, with the fraction dropped: 60000 / 180 =
    // 333.3 gives 333.
    EXPECT_EQ(CPlayFmlDlg::StepMilliseconds(180), 333);
    EXPECT_EQ(CPlayFmlDlg::StepMilliseconds(1), 60000);
}

TEST_F(PlayFmlDlgTest, F5PlaysAndPausesEvenInTheSpeedEdit)
{
    QWidget* speed = player.GetDlgItemWidget(IDC_PLAY_SPEED);
    player.GetWidget()->activateWindow();
    speed->setFocus();
    auto pressF5 = [speed] {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_F5, Qt::NoModifier);
        // The key goes straight to the speed edit, as if typed there, so the dialog has to catch
        // it before the edit handles it.
        QApplication::sendEvent(speed, &press);
    };
    pressF5();
    EXPECT_TRUE(player.IsPlaying());
    pressF5();
    EXPECT_FALSE(player.IsPlaying());
    EXPECT_EQ(player.GetDlgItemText(IDC_PLAY_SPEED), "60"); // the key did not reach the edit
}

TEST_F(PlayFmlDlgTest, NextWrapsAndPlayStopsWhenNoChartCanShowAFormula)
{
    // Without an active chart nothing is shown: the first tick ends playing.
    uitest::Button(player, IDC_PLAY_PLAY)->click();
    ASSERT_TRUE(player.IsPlaying());
    // The speed was left at 60, so the first tick is due after about a second; the wait runs until
    // that tick ends playing.
    EXPECT_TRUE(guitest::WaitUntil([&] { return !player.IsPlaying(); }));
    EXPECT_EQ(player.ShownFormulaName(), "");
    // Next from the last formula comes back to the first.
    std::vector<std::string> seen;
    // The set has six formulas, so twelve steps are enough to go round and meet the first one
    // again.
    for (int i = 0; i < 12; ++i) {
        uitest::Button(player, IDC_PLAY_NEXT)->click();
        seen.push_back(player.Tree().SelectedFormula() ? player.Tree().SelectedFormula()->m_strName : "");
    }
    // The search starts at the second element, since the first would match itself.
    const auto again = std::find(seen.begin() + 1, seen.end(), seen.front());
    EXPECT_NE(again, seen.end()) << "no wrap in 12 steps";
    // Without a selected formula each step records an empty name, and equal empty names would look
    // like a wrap. A name in the first place rules that out.
    EXPECT_FALSE(seen.front().empty());
}

} // namespace
