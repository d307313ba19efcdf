// The real program on a fresh data folder: the three shortcuts every list
// gives one command that nothing answered (Alt+F2 "板块监测", Ctrl+B
// "板块分析", Ctrl+F9 "优选交易系统") each do what their captions name, and a
// trading system's entry prices, colours and stop rules set in one run are
// there in the next, where a back-test takes them. Pictures go under the
// build's test-tmp/gui-images.

#include "app/TerminalSession.h"
#include "formula/FormulaKinds.h"
#include "formula/FormulaTree.h"
#include "formula/TradeSysSettings.h"
#include "foundation/util/HisData.h"
#include "platform/core/GdiTypes.h"
#include "platform/core/MessageBox.h"
#include "securities/SecuritiesList.h"
#include "shell/mainframe/MainFrame.h"
#include "shell/startup/GlobalManagers.h"
#include "shell/startup/GlobalObjectTable.h"
#include "shell/startup/MoraineApp.h"
#include "shell/ui/ViewFrame.h"
#include "shell/workspace/ChildWindowKinds.h"
#include "shell/workspace/LogicChildWindow.h"
#include "shell/workspace/LogicWorkSpace.h"
#include "tests/support/TempDir.h"
#include "tests/support/gui/GuiTestSupport.h"
#include "foundation/profile/SettingIds.h"
#include "foundation/profile/UserInfoManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <unistd.h>

namespace {

class SharedKeysAndTradeSystemsInFrameTest : public ::testing::Test {
protected:
    void SetUp() override { guitest::EnsureQApplication(); }
    void TearDown() override
    {
        Stop();
        ASSERT_EQ(chdir("/"), 0); // the profile makes the program folder the current one
    }
    void Start(bool withFrame)
    {
        m_app = std::make_unique<CMoraineApp>(std::vector<std::string>{"--home", m_dir.File("home")});
        ASSERT_TRUE(m_app->InitInstance()) << m_app->Error();
        // No data driver here: the receiver does not start (its failure would be told).
        m_app->Globals().profile->Settings().SetInt(SET_AUTO_START_RECEIVER, 0);
        if (!withFrame)
            return;
        m_session = std::make_unique<CTerminalSession>(*m_app);
        ASSERT_TRUE(m_session->Open(false, false));
        m_frame = m_session->Frame();
        m_frame->GetWidget()->resize(1000, 640);
        ASSERT_TRUE(guitest::WaitUntil([this] { return m_frame->GetWidget()->isVisible(); }));
    }
    void Stop()
    {
        if (m_session)
            m_session->Close();
        m_session.reset();
        m_frame = nullptr;
        if (m_app)
            m_app->ExitInstance();
        m_app.reset();
    }
    // The key pressed and let go on the widget, as the user's keyboard does.
    static void Press(QWidget* widget, int key, Qt::KeyboardModifiers modifiers)
    {
        guitest::SendKey(widget, key, modifiers);
        guitest::SendKey(widget, key, modifiers, {}, QEvent::KeyRelease);
    }
    static bool Told(const ScriptedMessageBoxes& boxes, const std::string& text)
    {
        const auto& texts = boxes.Texts();
        return std::find(texts.begin(), texts.end(), text) != texts.end();
    }

    TempDir m_dir;
    std::unique_ptr<CMoraineApp> m_app;
    std::unique_ptr<CTerminalSession> m_session;
    CMainFrame* m_frame = nullptr;
};

TEST_F(SharedKeysAndTradeSystemsInFrameTest, EachKeyOfTheSharedCommandDoesWhatItsCaptionNames)
{
    Start(true);
    ScriptedMessageBoxes boxes;
    CLogicWorkSpace* live = m_app->Globals().globalManagers->WorkSpaces().GetLiveWorkSpace();
    ASSERT_NE(live, nullptr);

    // Alt+F2 anywhere: the block monitor is not there yet, and says so.
    Press(m_frame->GetWidget(), Qt::Key_F2, Qt::AltModifier);
    EXPECT_TRUE(guitest::WaitUntil([&] { return Told(boxes, "「板块监测」尚未提供"); }));

    // Ctrl+B anywhere: the block-analysis window opens.
    ASSERT_EQ(live->FindFirstOfKind(CWK_BLOCK_ANALYSIS), nullptr);
    Press(m_frame->GetWidget(), Qt::Key_B, Qt::ControlModifier);
    CLogicChildWindow* analysis = nullptr;
    ASSERT_TRUE(guitest::WaitUntil([&] { return (analysis = live->FindFirstOfKind(CWK_BLOCK_ANALYSIS)) != nullptr; }));
    EXPECT_TRUE(guitest::WaitUntil([&] { return m_frame->GetActiveChildWindow() == analysis; }));
    guitest::SaveTestImage(guitest::RenderWidget(m_frame->GetWidget()), "shared-keys-block-analysis");

    // Ctrl+F9 on a chart: the choice of the best trading system says it is not there yet.
    CSecurities* pufa = CSecuritiesList::GetGlobal()->AddSecurity("SH600000", "浦发银行");
    ASSERT_NE(pufa, nullptr);
    m_frame->ActivateChildWindow(live->FindFirstOfKind(CWK_QUOTE_LIST));
    m_frame->ShowSecurityInChart(pufa, 0, 8, "", -1);
    CLogicChildWindow* chart = live->FindFirstOfKind(CWK_CHART);
    ASSERT_NE(chart, nullptr);
    m_frame->ActivateChildWindow(chart);
    ASSERT_TRUE(guitest::WaitUntil([&] { return m_frame->GetActiveChildWindow() == chart; }));
    CViewFrame* chartFrame = m_frame->FrameOf(chart);
    ASSERT_NE(chartFrame, nullptr);
    ASSERT_NE(chartFrame->GetActiveView(), nullptr);
    Press(chartFrame->GetActiveView()->GetWidget(), Qt::Key_F9, Qt::ControlModifier);
    EXPECT_TRUE(guitest::WaitUntil([&] { return Told(boxes, "「优选交易系统」尚未提供"); }));
    EXPECT_EQ(boxes.Texts().size(), 2u) << "nothing else was said";
}

// A long entry on bar 0; entered at its close (kind 4) only bar 2 has lost
// more than 5%, entered at the next bar's mid price (the default kind 5)
// bar 1 already has.
std::vector<SHisData> EntryBars()
{
    std::vector<SHisData> bars(3);
    bars[0].open = bars[0].high = bars[0].low = bars[0].close = 10.0f;
    bars[1].open = bars[1].high = bars[1].low = 12.0f;
    bars[1].close = 9.6f;
    bars[2].open = bars[2].high = bars[2].low = bars[2].close = 9.4f;
    return bars;
}

TEST_F(SharedKeysAndTradeSystemsInFrameTest, ATradingSystemsPricesColoursAndStopsOutliveTheProgram)
{
    Start(false);
    auto* made = dynamic_cast<CTradeSysFormula*>(CFormulaObject::NewOfKind(FML_KIND_TRADESYS));
    made->m_strName = "我的系统";
    made->m_strSource = "ENTERLONG:CROSS(C,MA(C,5));";
    CFormulaTree& formulas = *m_app->Globals().formulas;
    auto* sys = dynamic_cast<CTradeSysFormula*>(formulas.AddFormula(made, FML_KIND_TRADESYS, false, false));
    ASSERT_NE(sys, nullptr);
    formulas.SetModified(2);
    // What the editor's confirm does with the signals' prices and colours, and
    // the stop settings with a stop rule.
    sys->m_priceKinds = {4, 9, 1, 2};
    sys->m_colours[0] = RGB(12, 34, 56);
    sys->m_stopRules.m_bMaxLoss = 1;
    sys->m_stopRules.m_fMaxLossRatio = 0.05f;
    ASSERT_NE(GetTradeSysSettings(), nullptr);
    ASSERT_EQ(GetTradeSysSettings()->Take(*sys), 1);
    Stop();

    Start(false);
    auto* again = dynamic_cast<CTradeSysFormula*>(m_app->Globals().formulas->FindFormula("我的系统", FML_KIND_TRADESYS));
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->m_priceKinds, (std::array<int32_t, 4>{4, 9, 1, 2}));
    EXPECT_EQ(again->m_colours[0], RGB(12, 34, 56));
    EXPECT_EQ(again->m_stopRules.m_bMaxLoss, 1u);
    std::vector<SHisData> bars = EntryBars();
    std::vector<SHisData*> pointers;
    for (SHisData& b : bars)
        pointers.push_back(&b);
    float words[3] = {float(TRADE_ENTER_LONG), 0, 0};
    again->ApplyStopRules(words, pointers, 0, 2);
    EXPECT_EQ(words[1], 0.0f);
    EXPECT_EQ(words[2], float(TRADE_LONG_MAX_LOSS));
}

} // namespace
