// The alert condition dialog's values: the checks of OK by kind, the costly
// periods, the proposed names and the write-back into the condition.

#include "alerts/AlertCondEdit.h"
#include "tests/alerts/core/AlertFixture.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// Starts from an alert system that already holds one price condition named 价格 on security a. The
// tests use it as the owner of a taken name, as the condition being edited and as the target of
// the write-back.
class AlertCondEditTest : public AlertFixture {
protected:
    void SetUp() override
    {
        AlertFixture::SetUp();
        existing = new CAlertCondition;
        existing->m_strName = "价格";
        existing->m_wKind = ALERT_KIND_PRICE;
        existing->AddSecurity(a);
        // AddCondition returns the place in the list, or -1 when it refuses the condition, so a
        // result of 0 or more proves that the name is really taken before a test relies on it.
        ASSERT_GE(alerts.AddCondition(existing), 0);
    }
    // Builds an edit that passes the checks for the given kind, so that a case has to spoil only
    // what it is about. The name differs from the stored 价格 on purpose.
    SAlertCondEdit Valid(uint16_t kind)
    {
        SAlertCondEdit e;
        e.kind = kind;
        e.name = "新条件";
        e.securities = {a};
        e.hasSource = true;
        // Screening and trading system need the formula itself: with hasSource still true, a null
        // formula is reported as NoSource. A composite has no formula and is judged by hasSource
        // alone.
        if (kind == ALERT_KIND_SCREENING || kind == ALERT_KIND_TRADING_SYSTEM)
            e.formula = FakeFormula(1);
        e.spriteSelected = kind == ALERT_KIND_SPRITE;
        return e;
    }
    CAlertCondition* existing = nullptr;
};

TEST_F(AlertCondEditTest, TheChecksOfOkInOrder)
{
    // The change spoils a valid edit of the given kind, and editingExisting tells whether the
    // check runs for the stored condition or for a new one.
    struct Case {
        const char* what;
        uint16_t kind;
        std::function<void(SAlertCondEdit&)> change;
        bool editingExisting;
        AlertCondProblem problem;
    } const cases[] = {
        {"price", ALERT_KIND_PRICE, [](SAlertCondEdit&) {}, false, AlertCondProblem::None},
        {"rise", ALERT_KIND_RISE, [](SAlertCondEdit&) {}, false, AlertCondProblem::None},
        {"screening", ALERT_KIND_SCREENING, [](SAlertCondEdit&) {}, false, AlertCondProblem::None},
        {"trading system", ALERT_KIND_TRADING_SYSTEM, [](SAlertCondEdit&) {}, false, AlertCondProblem::None},
        {"composite", ALERT_KIND_COMPOSITE, [](SAlertCondEdit&) {}, false, AlertCondProblem::None},
        {"sprite", ALERT_KIND_SPRITE, [](SAlertCondEdit&) {}, false, AlertCondProblem::None},
        {"empty name first", ALERT_KIND_PRICE, [](SAlertCondEdit& e) { e.name.clear(); e.securities.clear(); }, false,
         AlertCondProblem::NoName},
        {"a new one of an existing name", ALERT_KIND_PRICE, [](SAlertCondEdit& e) { e.name = "价格"; }, false,
         AlertCondProblem::NameTaken},
        {"the edited one keeps its name", ALERT_KIND_PRICE, [](SAlertCondEdit& e) { e.name = "价格"; }, true,
         AlertCondProblem::None},
        {"no security", ALERT_KIND_RISE, [](SAlertCondEdit& e) { e.securities.clear(); }, false,
         AlertCondProblem::NoSecurity},
        {"screening without formula", ALERT_KIND_SCREENING, [](SAlertCondEdit& e) { e.formula = nullptr; }, false,
         AlertCondProblem::NoSource},
        {"composite not found", ALERT_KIND_COMPOSITE, [](SAlertCondEdit& e) { e.hasSource = false; }, false,
         AlertCondProblem::NoSource},
        {"nothing chosen in the tree", ALERT_KIND_NONE, [](SAlertCondEdit&) {}, false, AlertCondProblem::NoSource},
        {"trend-line kind is not edited here", ALERT_KIND_TREND_LINE, [](SAlertCondEdit&) {}, false,
         AlertCondProblem::NoSource},
        {"sprite without a kind", ALERT_KIND_SPRITE, [](SAlertCondEdit& e) { e.spriteSelected = false; }, false,
         AlertCondProblem::NoSpriteKind},
    };
    for (const Case& c : cases) {
        SAlertCondEdit e = Valid(c.kind);
        // Where two values are spoilt, the result shows the order of the checks: with both name
        // and securities empty NoName is expected, so the name is looked at before the securities.
        c.change(e);
        // The last argument is the condition left out of the search for a taken name; null stands
        // for a new condition, for which any equal name counts.
        EXPECT_EQ(CheckAlertCondEdit(e, alerts, c.editingExisting ? existing : nullptr), c.problem) << c.what;
    }
}

// Only the edited condition itself is exempt from the name check. Here that is 涨幅, while 价格
// belongs to the fixture's condition and stays taken.
TEST_F(AlertCondEditTest, AnEditedConditionMayNotTakeAnothersName)
{
    auto* other = new CAlertCondition;
    other->m_strName = "涨幅";
    ASSERT_GE(alerts.AddCondition(other), 0);
    SAlertCondEdit e = LoadAlertCondEdit(*other);
    e.name = "价格";
    EXPECT_EQ(CheckAlertCondEdit(e, alerts, other), AlertCondProblem::NameTaken);
}

TEST(AlertCondEdit, MinuteAndSecondPeriodsAreCostly)
{
    // The costly periods lie on both sides of a cheap band, so its edges are probed: 7 is costly
    // and 8 is not, 13 is not and 14 is. A period that is not enabled costs nothing, as the last
    // case shows with 4.
    struct Case {
        uint16_t period;
        bool enabled, costly;
    } const cases[] = {
        {4, true, true}, {7, true, true}, {0, true, true}, {8, true, false}, {13, true, false},
        {14, true, true}, {15, true, true}, {4, false, false},
    };
    for (const Case& c : cases) {
        SAlertCondEdit e;
        e.period = c.period;
        e.periodEnabled = c.enabled;
        EXPECT_EQ(AlertPeriodIsCostly(e), c.costly) << c.period;
    }
}

TEST(AlertCondEdit, TheNameATreeChoiceProposes)
{
    // Price and rise have fixed names. The formula and composite kinds add a suffix to the
    // source's name, a sprite takes the third argument as it is, and no choice gives an empty name
    // even when both texts are filled.
    EXPECT_EQ(ProposedAlertName(ALERT_KIND_PRICE, "", ""), "价格");
    EXPECT_EQ(ProposedAlertName(ALERT_KIND_RISE, "", ""), "涨幅");
    EXPECT_EQ(ProposedAlertName(ALERT_KIND_SCREENING, "MACD买点", ""), "MACD买点选股");
    EXPECT_EQ(ProposedAlertName(ALERT_KIND_TRADING_SYSTEM, "均线", ""), "均线系统");
    EXPECT_EQ(ProposedAlertName(ALERT_KIND_COMPOSITE, "突破", ""), "突破组合");
    EXPECT_EQ(ProposedAlertName(ALERT_KIND_SPRITE, "", "火箭发射"), "火箭发射");
    EXPECT_EQ(ProposedAlertName(ALERT_KIND_NONE, "x", "y"), "");
}

TEST_F(AlertCondEditTest, TheWriteBackStoresWhatWasEntered)
{
    CSecBlock output;
    output.m_strName = "预警输出";
    // The window times are set on the condition and not touched in the edit, so they must come
    // through loading and writing back unchanged.
    existing->m_nWindowStart = 93000;
    existing->m_nWindowEnd = 113000;
    existing->GetItem(0)->m_tLastEvaluation = 12345;
    // This flag is set beforehand and missing from the edit's flags below: the write-back has to
    // replace the whole flag word, since merging would leave the old bit behind.
    existing->m_dwFlags |= ALERT_ONE_SHOT;
    SAlertCondEdit e = LoadAlertCondEdit(*existing);
    e.kind = ALERT_KIND_SCREENING;
    e.period = 4;
    e.formula = FakeFormula(2);
    e.sourceName = "MACD买点";
    e.name = "MACD买点选股";
    // The reverse of the usual order shows that the items follow the edit's list and are not
    // sorted.
    e.securities = {b, a};
    e.flags = ALERT_POPUP | ALERT_TO_BLOCK | ALERT_TIME_WINDOW;
    e.outputBlock = &output;
    e.paramCount = 2;
    e.params[0] = 12;
    e.params[1] = 26;
    e.soundFile = "/home/user/ding.wav";
    ApplyAlertCondEdit(e, *existing);
    EXPECT_EQ(existing->m_wKind, ALERT_KIND_SCREENING);
    EXPECT_EQ(existing->m_wPeriod, 4);
    EXPECT_EQ(existing->m_pFormula, FakeFormula(2));
    EXPECT_EQ(existing->m_strSourceName, "MACD买点");
    EXPECT_EQ(existing->m_strName, "MACD买点选股");
    EXPECT_EQ(existing->m_dwFlags, ALERT_POPUP | ALERT_TO_BLOCK | ALERT_TIME_WINDOW);
    EXPECT_EQ(existing->m_nWindowStart, 93000);
    EXPECT_EQ(existing->m_nWindowEnd, 113000);
    EXPECT_EQ(existing->m_strOutputBlockName, "预警输出");
    EXPECT_EQ(existing->m_strMonitorBlockName, "");
    ASSERT_EQ(existing->GetCount(), 2);
    EXPECT_EQ(existing->GetItem(0)->m_pSecurity, b);
    EXPECT_EQ(existing->GetItem(1)->m_pSecurity, a);
    // Security a had the stamp 12345 before the edit. It is 0 now because the items are made anew,
    // so the changed condition does not inherit evaluations of the old one.
    EXPECT_EQ(existing->GetItem(1)->m_tLastEvaluation, 0u);
    EXPECT_EQ(existing->m_nParamCount, 2);
    EXPECT_FLOAT_EQ(existing->Param(1), 26);
    EXPECT_EQ(existing->m_strSoundFile, "/home/user/ding.wav");
}

TEST_F(AlertCondEditTest, ACompositeTakesNoParameters)
{
    SAlertCondEdit e = LoadAlertCondEdit(*existing);
    e.kind = ALERT_KIND_COMPOSITE;
    e.sourceName = "突破";
    // Two parameters are asked for, yet none may be stored: the kind decides, and the count from
    // the edit is dropped.
    e.paramCount = 2;
    ApplyAlertCondEdit(e, *existing);
    EXPECT_TRUE(existing->m_bHasComposite);
    EXPECT_EQ(existing->m_strSourceName, "突破");
    EXPECT_EQ(existing->m_nParamCount, 0);
}

} // namespace
