// A chart of the running program whose indicator reads the extended and
// self-defined data: item 1 is MA(CLOSE,5) updated over the market by the
// program's calculator, and the chart's pane shows EXTDATA(1) with the
// security's SELFSTRING text at the last bar.

#include "acquisition/DataProcessManager.h"
#include "acquisition/DriverDataDispatch.h"
#include "app/TerminalSession.h"
#include "chartcore/panes/IndicatorRegion.h"
#include "chartcore/series/ObjArrGroup.h"
#include "chartwindows/ui/ChartLogicView.h"
#include "chartwindows/ui/ChartWindowServices.h"
#include "chartwindows/ui/MainChartWnd.h"
#include "chartwindows/ui/SecChartView.h"
#include "formula/FormulaObject.h"
#include "formula/FormulaTree.h"
#include "formula/compiler/ActionAnalyzer.h"
#include "formula/core/FormulaLanguage.h"
#include "formula/interp/FormulaBinding.h"
#include "formula/interp/PerformerServices.h"
#include "marketdata/ExtDefDataGroup.h"
#include "marketdata/HisDataManager.h"
#include "marketdata/SelfDefineData.h"
#include "platform/core/MessageBox.h"
#include "securities/SecMarket.h"
#include "securities/Securities.h"
#include "securities/SecuritiesList.h"
#include "shell/formulabinding/ExtDataCalculator.h"
#include "shell/formulabinding/ExtDataServices.h"
#include "shell/mainframe/MainFrame.h"
#include "shell/startup/GlobalObjectTable.h"
#include "shell/startup/MoraineApp.h"
#include "shell/ui/ViewFrame.h"
#include "shell/workspace/ChildWindowKinds.h"
#include "shell/workspace/LogicChildWindow.h"
#include "shell/workspace/LogicWorkSpace.h"
#include "shell/workspace/WorkSpaceManager.h"
#include "tests/support/TempDir.h"
#include "tests/support/gui/GuiTestSupport.h"
#include "tests/support/marketgen/MarketGen.h"
#include "foundation/profile/SettingIds.h"
#include "foundation/profile/UserInfoManager.h"

#include <gtest/gtest.h>

#include <cstring>
#include <unistd.h>

namespace {

// Starts the whole program in a temporary home, feeds generated day bars in through the driver's
// callback and computes an extended item from them with a formula. It then puts two indicators in
// turn on the same chart pane: the first subtracts a freshly computed average from the stored one
// and must give zero, the second draws the stored values with the security's text. The order
// matters, since the bars must be stored before the item is computed and the item before a pane
// reads it. Compiled gives formulas already compiled, and the caller releases them to the formula
// tree.
std::unique_ptr<CFormulaObject> Compiled(const std::string& name, const std::string& source)
{
    std::unique_ptr<CFormulaObject> f(CFormulaObject::NewOfKind(FML_KIND_INDICATOR));
    f->m_strName = name;
    f->m_strSource = source;
    CActionAnalyzer analyzer;
    analyzer.SetFormula(f.get());
    EXPECT_EQ(analyzer.Compile(), 0) << source;
    return f;
}

TEST(ExtDataChart, AChartPaneReadsTheStoredItemAndTheSecuritysText)
{
    guitest::EnsureQApplication();
    TempDir dir;
    // The environment is set before the program object exists, so that its start finds the
    // temporary data folder and the share folder named by the build.
    setenv("XDG_DATA_HOME", dir.File("xdg").c_str(), 1);
    setenv("MORAINE_SHARE_DIR", MORAINE_SHARE_FOLDER, 1);
    auto app = std::make_unique<CMoraineApp>(std::vector<std::string>{"--home", dir.File("home")});
    ASSERT_TRUE(app->InitInstance()) << app->Error();
    // No data driver here: the receiver does not start (its failure would be told).
    app->Globals().profile->Settings().SetInt(SET_AUTO_START_RECEIVER, 0);
    CSecurities* pufa = CSecuritiesList::GetGlobal()->AddSecurity("SH600000", "浦发银行");
    ASSERT_TRUE(pufa);
    auto session = std::make_unique<CTerminalSession>(*app);
    ASSERT_TRUE(session->Open(false, false));
    CMainFrame* frame = session->Frame();
    frame->GetWidget()->resize(1100, 760);
    ASSERT_TRUE(guitest::WaitUntil([&] { return frame->GetWidget()->isVisible(); }));
    // Requests for data are swallowed. The chart has to get along with the bars stored below.
    ChartWindowServices().requestData = [](SDataRequest&) {};

    // 160 day bars from the driver, as the market's day file keeps them.
    marketgen::SDayHistoryOptions options;
    options.firstDay = marketgen::ChinaDay(2008, 6, 2);
    options.tradingDays = 160;
    // Without ex-rights events the stored average and the chart's own are compared over plain
    // closes.
    options.exRightsChance = 0;
    std::vector<SHisData> bars = marketgen::MakeDayHistory(7, options).bars;
    DriverDataBlock block{};
    // The block was zeroed and the copy stops one short of the array, so the code is terminated.
    std::strncpy(block.code, "SH600000", sizeof block.code - 1);
    block.kind = DRIVER_DATA_DAY;
    block.count = uint32_t(bars.size());
    // The block only points into bars, which must stay alive and unchanged while the callback
    // runs.
    block.data = bars.data();
    g_pDataProcessManager->Dispatch()->OnDriverCallback(DRIVER_MSG_DATA, &block);

    SMoraineGlobals& g = app->Globals();
    ASSERT_TRUE(g.formulas->AddFormula(Compiled("EXTMA5", "A:MA(CLOSE,5);").release(), 0, false, false));
    // Items are counted from 0 here and from 1 in formulas: GetItem(0) is what EXTDATA(1) reads.
    CExtDefineData* item = g.extDefinitions->GetItem(0);
    item->m_strName = "均线";
    item->m_strFormulaName = "EXTMA5";
    auto* text = new CSelfDefineData;
    text->m_strName = "所属";
    text->SetType(SELFDATA_STRING);
    ASSERT_GE(g.selfDefinitions->AddItem(text), 0);
    // The text is set and saved before the chart exists, so SELFSTRING finds it when the pane
    // calculates.
    text->SetString(pufa, "银行", true, true);
    ASSERT_TRUE(text->SaveData(nullptr));
    ScriptedMessageBoxes boxes;
    SExtDataEnv env;
    env.securities = CSecuritiesList::GetGlobal();
    env.calculator = g.extCalculator.get();
    ASSERT_EQ(UpdateExtItem(item, 0, env), 1);
    auto* ext = dynamic_cast<CHisDataManager*>(pufa->GetMarket()->GetDataManager(10));
    ASSERT_TRUE(ext);
    // With no buffer the call gives the number of records. A five-bar average starts at the fifth
    // bar, so 160 bars leave 156 values.
    ASSERT_EQ(ext->ReadRecords(pufa->GetCode(), nullptr, 0, 0), int(bars.size()) - 4);

    CLogicWorkSpace* live = frame->WorkSpaces()->GetLiveWorkSpace();
    frame->ActivateChildWindow(live->FindFirstOfKind(CWK_QUOTE_LIST));
    frame->ShowSecurityInChart(pufa, 0, 8, "", -1);
    auto* chartWindow = live->FindFirstOfKind(CWK_CHART);
    ASSERT_TRUE(chartWindow);
    CViewFrame* viewFrame = frame->FrameOf(chartWindow);
    auto* view = viewFrame ? dynamic_cast<CSecChartView*>(viewFrame->GetActiveView()) : nullptr;
    ASSERT_TRUE(view);
    CMainChartWnd* chart = view->Logic().MainChart();
    // The chart may fill its bars while events run, so the test waits for them instead of checking
    // at once.
    ASSERT_TRUE(guitest::WaitUntil([&] { return chart->DataList().GetCount() >= 100; }));
    // Pane 1 is used below, so at least two panes must be there.
    ASSERT_GE(chart->KLineStack().count, 2);

    // Over the bars the pane shows, EXTDATA(1) is the stored MA(CLOSE,5).
    CFormulaObject* difference =
        g.formulas->AddFormula(Compiled("EXTDIFF", "D:EXTDATA(1)-MA(CLOSE,5);").release(), 0, false, false);
    ASSERT_TRUE(difference);
    ASSERT_TRUE(chart->SetIndicator(difference, chart->KLinePane(1), false, nullptr, true));
    CIndicatorRegion* pane = chart->KLinePane(1);
    ASSERT_EQ(pane->GetFormulaName(), "EXTDIFF");
    // Calculated by hand so that the groups belong to the indicator just set before their range is
    // taken.
    pane->Calculate();
    ASSERT_FALSE(pane->Groups().empty());
    ASSERT_TRUE(pane->Groups().front()->CalcValueRange());
    // With both the highest and the lowest difference at zero, no bar in the range can deviate,
    // and no loop over the bars is needed.
    EXPECT_NEAR(pane->Groups().front()->m_fRangeMax, 0.0f, 1e-4);
    EXPECT_NEAR(pane->Groups().front()->m_fRangeMin, 0.0f, 1e-4);
    // The picture: the item itself, with the security's text at the last bar.
    CFormulaObject* reader = g.formulas->AddFormula(
        Compiled("EXTREAD", "A:EXTDATA(1);DRAWTEXT(ISLASTBAR,A,SELFSTRING('所属'));").release(), 0, false, false);
    ASSERT_TRUE(reader);
    ASSERT_TRUE(chart->SetIndicator(reader, chart->KLinePane(1), false, nullptr, true));
    pane = chart->KLinePane(1);
    ASSERT_EQ(pane->GetFormulaName(), "EXTREAD");
    pane->Calculate();
    ASSERT_TRUE(pane->Groups().front()->CalcValueRange());
    EXPECT_GT(pane->Groups().front()->m_fRangeMax, 0.0f);
    // The drawn text does not show in the value range, so it is asked for through the services
    // that formulas use for their data.
    EXPECT_EQ(GetFormulaBinding()->DataServices()->GetSelfString(*pufa, "所属"), "银行");
    guitest::PumpFor(150);
    guitest::SaveTestImage(view->GetWidget()->grab().toImage(), "chart_extdata_selfstring");
    EXPECT_TRUE(boxes.Texts().empty());

    // The session holds a reference to the program, so it closes first. The working directory then
    // moves to the root, so that later tests don't stand in a folder that dir has removed.
    session->Close();
    app->ExitInstance();
    ASSERT_EQ(chdir("/"), 0);
}

} // namespace
