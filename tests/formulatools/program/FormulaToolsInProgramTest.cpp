// The formula manager and "调整参数" as the user reaches them in the real
// main frame: 公式管理 from the frame's command, then the parameters of the
// MACD pane of a chart, changed live and given back by Cancel; and a formula
// deleted in the manager while a chart shows it and a dialog holds it.

#include "acquisition/DataProcessManager.h"
#include "acquisition/DriverDataDispatch.h"
#include "app/TerminalSession.h"
#include "foundation/profile/SettingIds.h"
#include "foundation/profile/UserInfoManager.h"
#include "chartcore/panes/CandleChartRegion.h"
#include "chartcore/panes/IndicatorRegion.h"
#include "chartcore/series/CandleLineObjArr.h"
#include "chartcore/series/TradeMarkObjArr.h"
#include "formula/compiler/SystemFormulaSource.h"
#include "chartcore/series/ObjArrGroup.h"
#include "chartwindows/ui/ChartLogicView.h"
#include "chartwindows/ui/ChartWindowServices.h"
#include "chartwindows/ui/MainChartWnd.h"
#include "chartwindows/ui/SecChartView.h"
#include "formula/FormulaTree.h"
#include "foundation/ini/GlobalObjects.h"
#include "screening/ConditionTreeCtl.h"
#include "screening/ui/CompCondSetDlg.h"
#include "screening/ComposeCondition.h"
#include "screening/Condition.h"
#include "screening/ui/ScreenSecuritiesDlg.h"
#include "screening/ui/ScreeningToolWindows.h"
#include "formulatools/ui/FmlImportDlg.h"
#include "controls/grid/InPlaceEdit.h"
#include "controls/ui/ShowTextDlg.h"
#include "formula/FormulaKinds.h"
#include "formula/FormulaLockServices.h"
#include "formulatools/FormulaEditPassword.h"
#include "formulatools/ui/FmlManagerDlg.h"
#include "formulatools/ui/ForbidCycleDlg.h"
#include "formulatools/ui/FormulaEditChildFrm.h"
#include "formulatools/ui/FormulaEditCtrl.h"
#include "formulatools/ui/FormulaEditView.h"
#include "platform/uikit/MdiTabClient.h"
#include "formulatools/ui/FmlMoveToDlg.h"
#include "formulatools/ui/FmlEditDlg.h"
#include "formulatools/ui/FormulaToolsWiring.h"
#include "formulatools/ui/InsertFncDlg.h"
#include "formulatools/ui/PlayFmlDlg.h"
#include "formulatools/ui/SetIndiParamDlg.h"
#include "platform/core/File.h"
#include "platform/core/MessageBox.h"
#include "platform/gui/FileDialog.h"
#include "securities/SecuritiesList.h"
#include "shell/mainframe/MainFrame.h"
#include "shell/scheme/ui/SchemeDialogColours.h"
#include "shell/scheme/ui/SchemeDrawObjects.h"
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
#include "tests/support/frame/DriverDelivery.h"

#include <Qsci/qscilexer.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QTabBar>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <unistd.h>

namespace {

class FormulaToolsInProgramTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        guitest::EnsureQApplication();
        setenv("XDG_DATA_HOME", m_dir.File("xdg").c_str(), 1);
        setenv("MORAINE_SHARE_DIR", MORAINE_SHARE_FOLDER, 1);
        m_app = std::make_unique<CMoraineApp>(std::vector<std::string>{"--home", m_dir.File("home")});
        ASSERT_TRUE(m_app->InitInstance()) << m_app->Error();
        // No driver here: a receiver started by the frame would tell its failure in the middle of a check.
        m_app->Globals().profile->Settings().SetInt(SET_AUTO_START_RECEIVER, 0);
        m_pufa = CSecuritiesList::GetGlobal()->AddSecurity("SH600000", "浦发银行");
        ASSERT_TRUE(m_pufa);
        m_session = std::make_unique<CTerminalSession>(*m_app);
        ASSERT_TRUE(m_session->Open(false, false));
        m_frame = m_session->Frame();
        m_frame->GetWidget()->resize(1100, 760);
        ASSERT_TRUE(guitest::WaitUntil([this] { return m_frame->GetWidget()->isVisible(); }));
        ChartWindowServices().requestData = [](SDataRequest&) {};
        CLogicWorkSpace* live = m_frame->WorkSpaces()->GetLiveWorkSpace();
        m_frame->ActivateChildWindow(live->FindFirstOfKind(CWK_QUOTE_LIST));
        m_frame->ShowSecurityInChart(m_pufa, 0, 8, "", -1);
        m_chart = live->FindFirstOfKind(CWK_CHART);
        ASSERT_TRUE(m_chart);
        CViewFrame* frame = m_frame->FrameOf(m_chart);
        m_view = frame ? dynamic_cast<CSecChartView*>(frame->GetActiveView()) : nullptr;
        ASSERT_TRUE(m_view);
        Deliver("SH600000");
        ASSERT_TRUE(guitest::WaitUntil([this] { return MainChart()->DataList().GetCount() >= 100; }));
    }

    void TearDown() override
    {
        m_session->Close();
        m_app->ExitInstance();
        ASSERT_EQ(chdir("/"), 0);
    }

    void Deliver(const std::string& code)
    {
        marketgen::SDayHistoryOptions options;
        options.firstDay = marketgen::ChinaDay(2008, 6, 2);
        options.tradingDays = 160;
        options.exRightsChance = 0;
        std::vector<SHisData> bars = marketgen::MakeDayHistory(7, options).bars;
        DeliverBarsFromDriver(code, DRIVER_DATA_DAY, bars);
    }

    CMainChartWnd* MainChart() const { return m_view->Logic().MainChart(); }
    // The pane showing the formula, made the active one as a click on it does.
    CIndicatorRegion* ActivatePaneOf(const std::string& name)
    {
        CPaneStack& stack = MainChart()->KLineStack();
        for (int i = 1; i < stack.count; ++i) {
            CIndicatorRegion* pane = MainChart()->KLinePane(i);
            if (pane && pane->GetFormulaName() == name) {
                stack.SelectPane(i);
                return pane;
            }
        }
        return nullptr;
    }
    // Runs act once a modal dialog of type T is up.
    template <class T>
    void WhenModal(std::function<void(T&)> act)
    {
        QTimer::singleShot(0, [act] {
            T* dlg = nullptr;
            guitest::WaitUntil([&] {
                QWidget* w = QApplication::activeModalWidget();
                dlg = w ? dynamic_cast<T*>(CWnd::FromHandle(w)) : nullptr;
                return dlg && dlg->IsWindowVisible();
            });
            ASSERT_TRUE(dlg);
            act(*dlg);
        });
    }
    static void Click(CWnd& dlg, UINT id)
    {
        if (auto* b = qobject_cast<QPushButton*>(dlg.GetDlgItemWidget(id)))
            b->click();
    }

    TempDir m_dir;
    std::unique_ptr<CMoraineApp> m_app;
    std::unique_ptr<CTerminalSession> m_session;
    CMainFrame* m_frame = nullptr;
    CSecurities* m_pufa = nullptr;
    CLogicChildWindow* m_chart = nullptr;
    CSecChartView* m_view = nullptr;
};

TEST_F(FormulaToolsInProgramTest, FormulaManagementThenAdjustingTheMacdPane)
{
    // 公式管理(&F): the manager over the program's formulas.
    bool sawMacd = false;
    WhenModal<CFmlManagerDlg>([&](CFmlManagerDlg& dlg) {
        const auto found = dlg.Tree().GetTree()->findItems("MACD", Qt::MatchStartsWith | Qt::MatchRecursive);
        sawMacd = !found.isEmpty();
        if (sawMacd) {
            dlg.Tree().GetTree()->scrollToItem(found.front());
            dlg.Tree().SelectItem(found.front());
        }
        guitest::PumpFor(50);
        guitest::SaveTestImage(dlg.GetWidget()->grab().toImage(), "program-formula-manager");
        Click(dlg, IDOK);
    });
    EXPECT_TRUE(m_frame->RouteCommand(32896));
    EXPECT_TRUE(sawMacd);

    // 调整参数 on the MACD pane: the values change the pane while typed; Cancel gives them back.
    CIndicatorRegion* macd = ActivatePaneOf("MACD");
    ASSERT_TRUE(macd);
    const std::vector<float> before(macd->Groups()[0]->m_fParamValues, macd->Groups()[0]->m_fParamValues + 3);
    float live = 0;
    WhenModal<CSetIndiParamDlg>([&](CSetIndiParamDlg& dlg) {
        EXPECT_EQ(dlg.GetWindowText(), "调整指标参数-MACD");
        dlg.Editor().Edit(0)->setText("8");
        live = macd->Groups()[0]->m_fParamValues[0];
        guitest::PumpFor(50);
        guitest::SaveTestImage(dlg.GetWidget()->grab().toImage(), "program-adjust-macd-dialog");
        guitest::SaveTestImage(m_frame->GetWidget()->grab().toImage(), "program-adjust-macd-live");
        Click(dlg, IDCANCEL);
    });
    m_view->SendMessage(WM_COMMAND, CChartLogicView::kCmdAdjustParams, 0);
    EXPECT_EQ(live, 8.0f);
    const std::vector<float> after(macd->Groups()[0]->m_fParamValues, macd->Groups()[0]->m_fParamValues + 3);
    EXPECT_EQ(after, before);
}

TEST_F(FormulaToolsInProgramTest, DeletingAFormulaAChartShowsAndADialogHoldsLeavesBothSafe)
{
    CFormulaTree* formulas = m_app->Globals().formulas.get();
    ASSERT_TRUE(formulas);
    CFormulaObject* macd = formulas->FindFormula("MACD", 0);
    ASSERT_TRUE(macd);
    ASSERT_TRUE(ActivatePaneOf("MACD"));
    CFmlMoveToDlg held(m_frame);
    held.SetFormula(macd);

    ScriptedMessageBoxes boxes({IDYES, IDYES});
    WhenModal<CFmlManagerDlg>([&](CFmlManagerDlg& dlg) {
        ASSERT_TRUE(dlg.Tree().SelectFormula(macd));
        Click(dlg, IDC_FMLMAN_DELETE);
        Click(dlg, IDOK);
    });
    m_frame->RouteCommand(32896);
    EXPECT_FALSE(formulas->FindFormula("MACD", 0));
    // No pane holds it any more, and the chart paints.
    for (int i = 0; i < MainChart()->KLineStack().count; ++i)
        if (CIndicatorRegion* pane = MainChart()->KLinePane(i))
            for (const CObjArrGroup* g : pane->Groups())
                EXPECT_TRUE(formulas->Contains(g->m_pFormula)) << "pane " << i;
    const QImage picture = m_view->GetWidget()->grab().toImage();
    EXPECT_FALSE(picture.isNull());
    // The dialog that held it finds nothing to move and closes.
    WhenModal<CFmlMoveToDlg>([&](CFmlMoveToDlg& dlg) { Click(dlg, IDOK); });
    EXPECT_EQ(held.DoModal(), IDOK);
}

} // namespace

namespace {

// The manager's menu on a formula: 系统指示 puts a trading system into the
// active chart, 条件选股 opens the frame's screening dialog with the formula,
// and 指标排序 goes up to the main frame, which says what is not there yet.
// The import dialog's 测试, which has no action, is grey.
TEST_F(FormulaToolsInProgramTest, TheManagersMenuOpensWhatItNamesAndTheImportsTestIsGrey)
{
    ScriptedMessageBoxes boxes;
    const auto inManager = [&](const char* name, std::function<void(CFmlManagerDlg&, QTreeWidgetItem*)> act) {
        WhenModal<CFmlManagerDlg>([&, name](CFmlManagerDlg& dlg) {
            const auto found = dlg.Tree().GetTree()->findItems(name, Qt::MatchStartsWith | Qt::MatchRecursive);
            ASSERT_FALSE(found.isEmpty()) << name;
            dlg.Tree().SelectItem(found.front());
            act(dlg, found.front());
            Click(dlg, IDOK);
        });
        m_frame->RouteCommand(32896);
    };
    inManager("MASYS", [&](CFmlManagerDlg& dlg, QTreeWidgetItem*) { dlg.Tree().RunCommand(32886); }); // 系统指示
    auto* price = dynamic_cast<CCandleChartRegion*>(MainChart()->KLinePane(0));
    ASSERT_TRUE(price);
    ASSERT_TRUE(guitest::WaitUntil([&] { return price->GetTradeGroup() != nullptr; }));

    inManager("MACROSS", [&](CFmlManagerDlg& dlg, QTreeWidgetItem*) { dlg.Tree().RunCommand(32830); });
    CScreenSecuritiesDlg* screening = nullptr;
    ASSERT_TRUE(guitest::WaitUntil([&] { return (screening = FindScreenSecuritiesDlg()) && screening->IsWindowVisible(); }));
    const CCondition* taken = screening->RunCondition().GetFirstCondition();
    ASSERT_NE(taken, nullptr);
    EXPECT_EQ(taken->m_strName, "MACROSS");
    guitest::SaveTestImage(m_frame->GetWidget()->grab().toImage(), "program-manager-screening-and-indication");
    EXPECT_TRUE(boxes.Texts().empty()) << boxes.Texts().front();
    inManager("MACD", [&](CFmlManagerDlg& dlg, QTreeWidgetItem*) { dlg.Tree().RunCommand(32887); }); // 指标排序
    EXPECT_EQ(boxes.Texts(), std::vector<std::string>{"「指标排序」尚未提供"});

    EXPECT_TRUE(m_frame->RouteCommand(32897));
    CFmlImportDlg* import = nullptr;
    ASSERT_TRUE(guitest::WaitUntil([&] { return (import = GetFormulaImportDlg()) && import->IsWindowVisible(); }));
    QWidget* test = import->GetDlgItemWidget(IDC_FMLIMP_TEST);
    ASSERT_NE(test, nullptr);
    EXPECT_FALSE(test->isEnabled());
    QWidget* edit = import->GetDlgItemWidget(IDC_FMLIMP_EDIT);
    ASSERT_NE(edit, nullptr);
    EXPECT_TRUE(edit->isEnabled()) << "beside it, a button with an action";
    guitest::SaveTestImage(import->GetWidget()->grab().toImage(), "program-fml-import-test-grey");
}

TEST_F(FormulaToolsInProgramTest, DoubleClickingAFormulaInTheManagerPutsItIntoTheActiveChart)
{
    CIndicatorRegion* pane = ActivatePaneOf("MACD");
    ASSERT_TRUE(pane);
    WhenModal<CFmlManagerDlg>([&](CFmlManagerDlg& dlg) {
        const auto found = dlg.Tree().GetTree()->findItems("KDJ", Qt::MatchStartsWith | Qt::MatchRecursive);
        ASSERT_FALSE(found.isEmpty());
        dlg.Tree().SelectItem(found.front());
        emit dlg.Tree().GetTree()->itemDoubleClicked(found.front(), 0);
        Click(dlg, IDOK);
    });
    m_frame->RouteCommand(32896);
    EXPECT_EQ(pane->GetFormulaName(), "KDJ");
}

} // namespace

namespace {

// The editor as the user leaves it: the source typed, the name set.
// The frame as the user sees it: the open popups (a completion list, a call
// tip) drawn over it where they stand.
QImage FrameWithPopups(QWidget* frame)
{
    QImage image = frame->grab().toImage();
    QPainter painter(&image);
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w != frame && w->isVisible() && (w->windowType() == Qt::Popup || w->windowType() == Qt::ToolTip))
            painter.drawPixmap(frame->mapFromGlobal(w->mapToGlobal(QPoint(0, 0))), w->grab());
    return image;
}

void TypeFormula(CFormulaEditView& view, const std::string& name, const std::string& source)
{
    view.NameEdit().setText(QString::fromStdString(name));
    view.Editor().SetText(source);
}

} // namespace

// 编译公式 after the text was mended compiles it again and shows the
// verdict; a press on the text as last checked closes the verdict.
TEST_F(FormulaToolsInProgramTest, TheCompileButtonCompilesTheMendedTextAgain)
{
    CFormulaTree* formulas = m_app->Globals().formulas.get();
    ASSERT_TRUE(formulas);
    WhenModal<CFmlManagerDlg>([&](CFmlManagerDlg& dlg) {
        ASSERT_TRUE(dlg.Tree().SelectFormula(formulas->FindFormula("MACD", 0)));
        Click(dlg, IDC_FMLMAN_NEW);
    });
    m_frame->RouteCommand(32896);
    CFormulaEditChildFrm* editor = CFormulaEditChildFrm::Current();
    ASSERT_TRUE(editor);
    ASSERT_TRUE(guitest::WaitUntil([&] { return editor->isVisible(); }));
    CFormulaEditView& view = editor->View();
    TypeFormula(view, "测试均线", "MA5:MA(CLOSE,5;");
    view.CompileButton().click();
    EXPECT_EQ(view.CompilePanel().text().toStdString().rfind("错误:", 0), 0u);
    EXPECT_EQ(view.CompileButton().text().toStdString(), "停止编译");

    view.Editor().SetText("MA5:MA(CLOSE,5);");
    view.CompileButton().click();
    EXPECT_EQ(view.CompilePanel().text().toStdString(), "没有错误");
    EXPECT_TRUE(view.CompilePanel().isVisible());
    guitest::PumpFor(50);
    guitest::SaveTestImage(m_frame->GetWidget()->grab().toImage(), "program-formula-editor-compiled-again");

    view.CompileButton().click(); // nothing changed since: the verdict goes
    EXPECT_FALSE(view.CompilePanel().isVisible());
    EXPECT_EQ(view.CompileButton().text().toStdString(), "编译公式");
}

// The code editor of the window as the user types: "MA" opens the list of
// functions and formulas, "MACD(" shows the formula's parameters, and a
// compile error marks its row.
TEST_F(FormulaToolsInProgramTest, TheCodeEditorCompletesShowsCallTipsAndMarksTheErrorRow)
{
    CFormulaTree* formulas = m_app->Globals().formulas.get();
    ASSERT_TRUE(formulas);
    WhenModal<CFmlManagerDlg>([&](CFmlManagerDlg& dlg) {
        ASSERT_TRUE(dlg.Tree().SelectFormula(formulas->FindFormula("MACD", 0)));
        Click(dlg, IDC_FMLMAN_NEW);
    });
    m_frame->RouteCommand(32896);
    CFormulaEditChildFrm* editor = CFormulaEditChildFrm::Current();
    ASSERT_TRUE(editor);
    ASSERT_TRUE(guitest::WaitUntil([&] { return editor->isVisible(); }));
    CFormulaEditView& view = editor->View();
    CFormulaEditCtrl& code = view.Editor();
    TypeFormula(view, "测试", "");
    // In the scheme's colours: the code on the list background.
    EXPECT_EQ(code.lexer()->paper(CFormulaEditCtrl::StyleDefault), SchemeDialogPalette().color(QPalette::Base));
    EXPECT_EQ(view.palette().color(QPalette::Window), ToQColor(CurrentSchemeDrawObjects().SchemeColor(0)));
    code.setFocus();
    guitest::TypeText(&code, "DIF:MA");
    ASSERT_TRUE(guitest::WaitUntil([&] { return code.isListActive(); }));
    const std::vector<std::string>& offered = code.OfferedCompletions();
    for (const char* word : {"MA", "MAX", "MACD"})
        EXPECT_NE(std::find(offered.begin(), offered.end(), word), offered.end()) << word;
    guitest::PumpFor(50);
    guitest::SaveTestImage(FrameWithPopups(m_frame->GetWidget()), "program-formula-editor-completion");

    guitest::TypeText(&code, "CD(");
    EXPECT_FALSE(code.isListActive());
    EXPECT_EQ(code.ShownCallTip().rfind("MACD(SHORT=12,LONG=26,MID=9)", 0), 0u) << code.ShownCallTip();
    guitest::PumpFor(50);
    guitest::SaveTestImage(FrameWithPopups(m_frame->GetWidget()), "program-formula-editor-calltip");

    code.SetText("DIF:EMA(CLOSE,12)-EMA(CLOSE,26);\nDEA:EMA(DIF,9;\nMACD:DIF-DEA;");
    view.CompileButton().click();
    EXPECT_EQ(view.CompilePanel().text().toStdString().rfind("错误:", 0), 0u);
    EXPECT_EQ(code.ErrorRow(), 1);
    EXPECT_EQ(code.markersAtLine(1), 1u);
    guitest::PumpFor(50);
    guitest::SaveTestImage(m_frame->GetWidget()->grab().toImage(), "program-formula-editor-error-row");
    code.SetText("DIF:EMA(CLOSE,12)-EMA(CLOSE,26);");
    view.CompileButton().click();
    EXPECT_EQ(view.CompilePanel().text().toStdString(), "没有错误");
    EXPECT_EQ(code.ErrorRow(), -1);
}

TEST_F(FormulaToolsInProgramTest, NewFormulaFromTheManagerIsWrittenCompiledAndSaved)
{
    CFormulaTree* formulas = m_app->Globals().formulas.get();
    ASSERT_TRUE(formulas);
    // 新建 in the manager with an indicator selected opens the editor in the main frame.
    WhenModal<CFmlManagerDlg>([&](CFmlManagerDlg& dlg) {
        ASSERT_TRUE(dlg.Tree().SelectFormula(formulas->FindFormula("MACD", 0)));
        Click(dlg, IDC_FMLMAN_NEW); // the manager steps aside for the window
    });
    m_frame->RouteCommand(32896);
    CFormulaEditChildFrm* editor = CFormulaEditChildFrm::Current();
    ASSERT_TRUE(editor);
    ASSERT_TRUE(guitest::WaitUntil([&] { return editor->isVisible(); }));
    EXPECT_EQ(m_frame->TabClient()->ActiveWindow(), editor);
    CFormulaEditView& view = editor->View();

    // A missing parenthesis: the compile names the row and column.
    TypeFormula(view, "测试均线", "{五日均线}\nMA5:MA(CLOSE,5;\nMA10:MA(CLOSE,10);");
    view.CompileButton().click();
    const std::string failed = view.CompilePanel().text().toStdString();
    EXPECT_EQ(failed.rfind("错误:", 0), 0u) << failed;
    EXPECT_NE(failed.find("在2行"), std::string::npos) << failed;
    guitest::PumpFor(50);
    guitest::SaveTestImage(m_frame->GetWidget()->grab().toImage(), "program-formula-editor-error");

    // Confirming a formula that does not compile keeps the window open and the tree as it was.
    view.OkButton().click();
    EXPECT_TRUE(editor->isVisible());
    EXPECT_FALSE(formulas->FindFormula("测试均线", 0));

    view.Editor().SetText("{五日均线}\nMA5:MA(CLOSE,5);\nMA10:MA(CLOSE,10);");
    EXPECT_EQ(view.CheckFormula(), 0);
    EXPECT_EQ(view.CompilePanel().text().toStdString(), "没有错误");
    guitest::PumpFor(50);
    guitest::SaveTestImage(m_frame->GetWidget()->grab().toImage(), "program-formula-editor-compiled");

    view.OkButton().click();
    EXPECT_FALSE(editor->isVisible());
    CFormulaObject* added = formulas->FindFormula("测试均线", 0);
    ASSERT_TRUE(added);
    EXPECT_EQ(added->m_strShortcut, "CSJX");
    EXPECT_EQ(added->m_strSource, "{五日均线}\r\nMA5:MA(CLOSE,5);\r\nMA10:MA(CLOSE,10);");
    EXPECT_FALSE(added->DecryptOperand().empty());

    // The user's formula file holds it: a tree read from it finds it.
    CFormulaTree reread;
    ASSERT_GT(reread.ReadFile(formulas->UserFilePath()), 0) << formulas->UserFilePath();
    EXPECT_TRUE(reread.FindFormula("测试均线", 0));

    // The chart is in front again, and the new formula goes into one of its panes.
    CViewFrame* chartFrame = m_frame->FrameOf(m_chart);
    ASSERT_TRUE(chartFrame);
    EXPECT_EQ(m_frame->TabClient()->ActiveWindow(), chartFrame->GetWidget());
    CIndicatorRegion* pane = ActivatePaneOf("MACD");
    ASSERT_TRUE(pane);
    WhenModal<CFmlManagerDlg>([&](CFmlManagerDlg& dlg) {
        const auto found = dlg.Tree().GetTree()->findItems("测试均线", Qt::MatchStartsWith | Qt::MatchRecursive);
        ASSERT_FALSE(found.isEmpty());
        dlg.Tree().SelectItem(found.front());
        emit dlg.Tree().GetTree()->itemDoubleClicked(found.front(), 0);
        Click(dlg, IDOK);
    });
    m_frame->RouteCommand(32896);
    EXPECT_EQ(pane->GetFormulaName(), "测试均线");
    guitest::PumpFor(100);
    guitest::SaveTestImage(m_frame->GetWidget()->grab().toImage(), "program-formula-editor-new-in-chart");
}

TEST_F(FormulaToolsInProgramTest, EditingAFormulaChangesItOnlyOnConfirm)
{
    CFormulaTree* formulas = m_app->Globals().formulas.get();
    CFormulaObject* macd = formulas ? formulas->FindFormula("MACD", 0) : nullptr;
    ASSERT_TRUE(macd);
    const std::string source = macd->m_strSource;
    ScriptedMessageBoxes boxes({IDYES}); // a system formula: edit it anyway
    WhenModal<CFmlManagerDlg>([&](CFmlManagerDlg& dlg) {
        ASSERT_TRUE(dlg.Tree().SelectFormula(macd));
        Click(dlg, IDC_FMLMAN_EDIT);
    });
    m_frame->RouteCommand(32896);
    CFormulaEditChildFrm* editor = CFormulaEditChildFrm::Current();
    ASSERT_TRUE(editor);
    CFormulaEditView& view = editor->View();
    EXPECT_EQ(view.NameEdit().text().toStdString(), "MACD");
    guitest::PumpFor(50);
    guitest::SaveTestImage(m_frame->GetWidget()->grab().toImage(), "program-formula-editor-macd");
    // The name and source checks, before any compile.
    struct Case {
        const char* name;
        const char* source;
        int code;
        const char* panel;
    };
    const Case cases[] = {
        {"KDJ", "DIF:EMA(CLOSE,12);", 3, "公式名称为空或已经存在"}, // another indicator's name
        {"  ", "DIF:EMA(CLOSE,12);", 3, "公式名称为空或已经存在"},
        {"MACD", " \n ", 4, "必须至少有一个公式输出表达式"},
        {"MACD", "DIF:EMA(CLOSE,12)-EMA(CLOSE,26);", 0, "没有错误"}, // its own name stays allowed
    };
    for (const Case& c : cases) {
        view.NameEdit().setText(QString::fromUtf8(c.name));
        view.Editor().SetText(c.source);
        EXPECT_EQ(view.CheckFormula(), c.code) << c.name;
        EXPECT_EQ(view.CompilePanel().text().toStdString(), c.panel) << c.name;
    }
    // Cancel: the formula keeps its source.
    view.Cancel();
    EXPECT_EQ(macd->m_strSource, source);
    EXPECT_FALSE(editor->isVisible());
}

// 新建组合条件 in the formula manager's tree opens 条件组合; a new composite
// joins the store and the tree's section only on a valid 确定.
TEST_F(FormulaToolsInProgramTest, NewCompositeConditionFromTheManagersTree)
{
    ASSERT_TRUE(g_conditionTree);
    const int before = g_conditionTree->GetCount();
    std::vector<std::string> firstTry;
    bool listed = false;
    WhenModal<CFmlManagerDlg>([&](CFmlManagerDlg& dlg) {
        const auto section = dlg.Tree().GetTree()->findItems("组合条件", Qt::MatchExactly | Qt::MatchRecursive);
        ASSERT_FALSE(section.isEmpty());
        dlg.Tree().SelectItem(section.front());
        WhenModal<CCompCondSetDlg>([&](CCompCondSetDlg& cond) {
            cond.SetDlgItemText(CCompCondSetDlg::IDC_NAME, "放量突破");
            guitest::PumpFor(50);
            guitest::SaveTestImage(cond.GetWidget()->grab().toImage(), "program-composite-condition-dialog");
            {
                ScriptedMessageBoxes boxes;
                Click(cond, IDOK); // its one group has no condition yet
                firstTry = boxes.Texts();
            }
            cond.m_pickCondition = [](CCondition& c) {
                c.m_nKind = COND_KIND_REALTIME;
                return true;
            };
            Click(cond, CCompCondSetDlg::IDC_ADD_CONDITION);
            Click(cond, IDOK);
        });
        dlg.Tree().RunCommand(32888);
        listed = !dlg.Tree().GetTree()->findItems("放量突破", Qt::MatchExactly | Qt::MatchRecursive).isEmpty();
        Click(dlg, IDOK);
    });
    EXPECT_TRUE(m_frame->RouteCommand(32896));
    EXPECT_EQ(firstTry, std::vector<std::string>{"条件组内至少有一个条件"});
    ASSERT_EQ(g_conditionTree->GetCount(), before + 1);
    EXPECT_EQ(g_conditionTree->GetCondition(before)->m_strName, "放量突破");
    EXPECT_TRUE(listed);
}

namespace {

// Drawing functions, a trading system and colour candles, each double-clicked
// in the manager into the chart; a picture of the frame after each.
TEST_F(FormulaToolsInProgramTest, TheChartDrawsWhatFormulasDrawTradingMarksAndColourCandles)
{
    CFormulaTree* formulas = m_app->Globals().formulas.get();
    ASSERT_TRUE(formulas);
    std::vector<SSystemFormulaSource> sources;
    std::string error;
    ASSERT_TRUE(ParseSystemFormulaText("=== DFDEMO\nkind: indicator\nsource:\n"
                                       "M:=MA(C,10);\n"
                                       "FILLRGN(C>M,C,M),COLORBLUE;\n"
                                       "STICKLINE(C>O,C,O,6,0),COLORRED;\n"
                                       "STICKLINE(C<=O,C,O,6,1),COLORGREEN;\n"
                                       "DRAWTEXT(CROSS(C,M),L*0.99,'金叉'),COLORYELLOW;\n"
                                       "MID:M,COLORWHITE;\n",
                                       "t", &sources, &error))
        << error;
    std::vector<std::string> failures;
    ASSERT_EQ(BuildSystemFormulas(sources, formulas, &failures), 0);

    auto chooseInManager = [&](const char* name) {
        WhenModal<CFmlManagerDlg>([&, name](CFmlManagerDlg& dlg) {
            const auto found = dlg.Tree().GetTree()->findItems(name, Qt::MatchStartsWith | Qt::MatchRecursive);
            ASSERT_FALSE(found.isEmpty()) << name;
            dlg.Tree().SelectItem(found.front());
            emit dlg.Tree().GetTree()->itemDoubleClicked(found.front(), 0);
            Click(dlg, IDOK);
        });
        m_frame->RouteCommand(32896);
        guitest::PumpFor(50);
    };
    CIndicatorRegion* pane = ActivatePaneOf("MACD");
    ASSERT_TRUE(pane);
    chooseInManager("DFDEMO");
    ASSERT_EQ(pane->GetFormulaName(), "DFDEMO");
    ASSERT_EQ(pane->Groups().size(), 1u);
    int drawings = 0;
    for (const CChartObjArr* s : pane->Groups()[0]->m_arrObjArrs)
        drawings += s->SeriesKind() == ChartSeriesKind::DrawFunction;
    EXPECT_EQ(drawings, 4);
    guitest::SaveTestImage(m_frame->GetWidget()->grab().toImage(), "program-chart-drawfunctions");

    chooseInManager("MASYS");
    auto* price = dynamic_cast<CCandleChartRegion*>(MainChart()->KLinePane(0));
    ASSERT_TRUE(price);
    ASSERT_TRUE(price->GetTradeGroup());
    EXPECT_EQ(price->GetTradeGroup()->m_nRunError, 0);
    ASSERT_EQ(price->GetTradeGroup()->m_arrObjArrs.size(), 1u);
    // Hovering over a mark names its signal.
    const auto* marks = static_cast<const CTradeMarkObjArr*>(price->GetTradeGroup()->m_arrObjArrs[0]);
    STradeMark mark;
    int marked = -1;
    for (int i = price->GetCandles()->m_nLastVisible; i >= price->GetCandles()->m_nFirstVisible && marked < 0; --i)
        if (marks->MarkAt(i, &mark) && price->m_rcArea.PtInRect(CPoint(mark.x, mark.y)))
            marked = i;
    ASSERT_GE(marked, 0);
    std::string title, text;
    ASSERT_TRUE(MainChart()->SeriesTip(mark.x, mark.y, &title, &text));
    EXPECT_EQ(text, marks->GetValueText(marked));
    EXPECT_NE(text.find("交易价位: "), std::string::npos) << text;
    chooseInManager("MABULL");
    ASSERT_TRUE(price->GetColourGroup());
    EXPECT_TRUE(price->GetCandles()->m_bColourCandles);
    m_view->GetWidget()->repaint();
    guitest::SaveTestImage(m_frame->GetWidget()->grab().toImage(), "program-chart-tradesys-colourcandles");

    chooseInManager("MASYS"); // chosen again: taken away
    EXPECT_FALSE(price->GetTradeGroup());
}

} // namespace

// The formula editor dialog on a tree that uses it (the manager's tree set
// so, as every tree but the manager's is); a function from its 插入函数 panel goes into the code, 应用于图
// puts the changed formula into the chart at once, and OK keeps it. Then
// 播放公式 from the chart's menu plays three formulas into the chart.
TEST_F(FormulaToolsInProgramTest, TheEditorDialogFromTheManagerThenThePlayer)
{
    CFormulaTree* formulas = m_app->Globals().formulas.get();
    CFormulaObject* macd = formulas ? formulas->FindFormula("MACD", 0) : nullptr;
    ASSERT_TRUE(macd);
    CIndicatorRegion* pane = ActivatePaneOf("MACD");
    ASSERT_TRUE(pane);
    const size_t linesBefore = macd->Outputs().size();
    ScriptedMessageBoxes boxes({IDYES}); // a system formula: edit it anyway
    std::string applied;
    WhenModal<CFmlManagerDlg>([&](CFmlManagerDlg& dlg) {
        dlg.Tree().SetModelessEditor(true);
        ASSERT_TRUE(dlg.Tree().SelectFormula(macd));
        Click(dlg, IDC_FMLMAN_EDIT);
        CFmlEditDlg* editor = dlg.Tree().EditorOf(macd);
        ASSERT_TRUE(editor);
        ASSERT_TRUE(guitest::WaitUntil([&] { return editor->IsWindowVisible(); }));
        EXPECT_EQ(editor->GetDlgItemText(IDC_FMLEDIT_NAME), "MACD");
        CInsertFncDlg* panel = editor->InsertPanel();
        ASSERT_TRUE(panel);
        // A new line that closes the code: its value from the panel's 收盘价.
        editor->Editor()->SetText(macd->m_strSource + "\nMYCLOSE:");
        editor->Editor()->MoveCaretToEnd();
        const auto close = panel->Functions()->findItems("CLOSE 收盘价", Qt::MatchExactly);
        ASSERT_FALSE(close.isEmpty());
        panel->Functions()->setCurrentItem(close.front());
        Click(*panel, IDOK);
        editor->Editor()->InsertAtCaret(";");
        EXPECT_NE(editor->Editor()->Text().find("MYCLOSE:CLOSE;"), std::string::npos);
        Click(*editor, IDC_FMLEDIT_APPLY);
        applied = editor->MessageLine()->text().toStdString();
        guitest::PumpFor(100);
        guitest::SaveTestImage(editor->GetWidget()->grab().toImage(), "program-fmleditdlg-macd");
        guitest::SaveTestImage(panel->GetWidget()->grab().toImage(), "program-fmleditdlg-insert-panel");
        guitest::SaveTestImage(m_frame->GetWidget()->grab().toImage(), "program-fmleditdlg-applied");
        Click(*editor, IDOK);
        EXPECT_FALSE(editor->IsWindow());
        Click(dlg, IDOK);
    });
    m_frame->RouteCommand(32896);
    EXPECT_EQ(applied, "没有错误");
    EXPECT_EQ(macd->Outputs().size(), linesBefore + 1);
    EXPECT_NE(macd->m_strSource.find("MYCLOSE:CLOSE;"), std::string::npos);

    // 播放公式(&P) from the chart's menu: three formulas played into the chart.
    m_view->SendMessage(WM_COMMAND, 23322, 0);
    CPlayFmlDlg* player = FormulaPlayer();
    ASSERT_TRUE(player);
    ASSERT_TRUE(guitest::WaitUntil([&] { return player->IsWindowVisible(); }));
    qobject_cast<QLineEdit*>(player->GetDlgItemWidget(IDC_PLAY_SPEED))->setText("180");
    ActivatePaneOf(pane->GetFormulaName());
    m_frame->ActivateChildWindow(m_chart);
    std::vector<std::string> shown;
    Click(*player, IDC_PLAY_PLAY);
    ASSERT_TRUE(player->IsPlaying());
    ASSERT_TRUE(guitest::WaitUntil(
        [&] {
            const std::string now = player->ShownFormulaName();
            if (!now.empty() && (shown.empty() || shown.back() != now)) {
                shown.push_back(now);
                guitest::SaveTestImage(m_frame->GetWidget()->grab().toImage(),
                                       "program-player-" + std::to_string(shown.size()));
            }
            return shown.size() >= 3;
        },
        10000));
    Click(*player, IDC_PLAY_PLAY);
    EXPECT_FALSE(player->IsPlaying());
    guitest::SaveTestImage(player->GetWidget()->grab().toImage(), "program-player-dialog");
    EXPECT_TRUE(ActivatePaneOf(shown.back())) << shown.back(); // the last one played is in the chart

    // Closed and opened again, the player lists a formula saved meanwhile.
    player->ShowWindow(SW_HIDE);
    std::unique_ptr<CFormulaObject> fresh(CFormulaObject::NewOfKind(FML_KIND_INDICATOR));
    fresh->m_strName = "PLAYNEW";
    fresh->m_strSource = "A:C;";
    CFormulaObject* kept = formulas->AddFormula(fresh.release(), FML_KIND_INDICATOR, false, false);
    ASSERT_TRUE(kept);
    EXPECT_FALSE(player->Tree().FindFormulaItem(kept));
    m_view->SendMessage(WM_COMMAND, 23322, 0);
    ASSERT_TRUE(guitest::WaitUntil([&] { return player->IsWindowVisible(); }));
    EXPECT_TRUE(player->Tree().FindFormulaItem(kept));
}

namespace {

// A value typed into a grid cell as a user does: a click on it, the text, Enter.
void TypeInCell(CDBCParamGrid& grid, int row, int col, const std::string& text)
{
    CRect rc;
    ASSERT_TRUE(grid.GetCellRect(row, col, &rc));
    const QPoint p(rc.CenterPoint().x, rc.CenterPoint().y);
    guitest::SendMouse(grid.GetWidget(), QEvent::MouseButtonPress, p, Qt::LeftButton, Qt::LeftButton);
    guitest::SendMouse(grid.GetWidget(), QEvent::MouseButtonRelease, p, Qt::LeftButton, Qt::NoButton);
    auto* edit = dynamic_cast<CInPlaceEdit*>(grid.GetCell(row, col)->GetEditWnd());
    ASSERT_TRUE(edit) << row << "," << col;
    QLineEdit* line = edit->GetLineEdit();
    line->setText(QString::fromStdString(text));
    guitest::SendKey(line, Qt::Key_Return, Qt::NoModifier, "\r");
    guitest::SendKey(line, Qt::Key_Return, Qt::NoModifier, "\r", QEvent::KeyRelease);
    EXPECT_EQ(grid.GetItemText(row, col), text);
}

void TypeRow(CDBCParamGrid& grid, int row, const std::vector<std::string>& cells)
{
    for (size_t c = 0; c < cells.size(); ++c)
        TypeInCell(grid, row, static_cast<int>(c) + 1, cells[c]);
}

// 新建 in 公式管理 opens the editor window in the main frame; the user gives
// the new formula two parameters (first with a default outside its range),
// axis lines, usage notes, forbidden periods and an edit password; the
// window checks, and confirming stores all of it in the user's formula file.
TEST_F(FormulaToolsInProgramTest, TheEditorWindowTakesParametersAxisLinesTextsAndForbiddenPeriods)
{
    CFormulaTree* formulas = m_app->Globals().formulas.get();
    ASSERT_TRUE(formulas);
    WhenModal<CFmlManagerDlg>([&](CFmlManagerDlg& dlg) {
        ASSERT_TRUE(dlg.Tree().SelectFormula(formulas->FindFormula("MACD", 0)));
        Click(dlg, IDC_FMLMAN_NEW);
    });
    m_frame->RouteCommand(32896);
    EXPECT_FALSE(QApplication::activeModalWidget()); // the manager stepped aside
    CFormulaEditChildFrm* editor = CFormulaEditChildFrm::Current();
    ASSERT_TRUE(editor);
    ASSERT_TRUE(guitest::WaitUntil([&] { return editor->isVisible(); }));
    EXPECT_EQ(m_frame->TabClient()->ActiveWindow(), editor);
    CFormulaEditView& view = editor->View();
    CDBCParamGrid& grid = view.ParamGrid();
    EXPECT_EQ(grid.GetRowCount(), 17);
    EXPECT_EQ(grid.GetItemText(0, 2), "缺省值");
    EXPECT_EQ(grid.GetItemText(16, 0), "16");

    view.NameEdit().setText("双均线");
    view.Editor().SetText("A:MA(CLOSE,N);\nB:MA(CLOSE,M);");
    editor->window()->activateWindow();
    QApplication::setActiveWindow(editor->window());
    TypeRow(grid, 1, {"N", "500", "1", "100"});
    TypeRow(grid, 3, {"M", "10", "2", "200"}); // row 2 left empty
    view.AxisLinesEdit().setText("20; 80");
    view.CompileButton().click();
    EXPECT_EQ(view.CompilePanel().text().toStdString(), "非法数字");
    guitest::PumpFor(50);
    guitest::SaveTestImage(m_frame->GetWidget()->grab().toImage(), "program-formula-window-param-error");

    TypeInCell(grid, 1, 2, "5");
    EXPECT_EQ(view.CheckFormula(), 0);
    EXPECT_EQ(view.CompilePanel().text().toStdString(), "没有错误");

    // 用法注释, then emptied: the first text stays.
    for (const char* text : {"两条均线的交叉", "   "}) {
        std::string caption;
        WhenModal<CShowTextDlg>([&, text](CShowTextDlg& dlg) {
            caption = dlg.GetWindowText();
            dlg.SetDlgItemText(IDC_SHOWTEXT_EDIT, text);
            Click(dlg, IDOK);
        });
        view.UsageButton().click();
        EXPECT_EQ(caption, "双均线-公式用法注释");
    }
    EXPECT_EQ(view.WorkingCopy()->m_strUsage, "两条均线的交叉");

    // 禁用周期: 实时图 and 分笔成交 forbidden, 日线 the default; no 多日线 box to tick.
    bool multiDayShown = true;
    int listed = 0;
    WhenModal<CForbidCycleDlg>([&](CForbidCycleDlg& dlg) {
        multiDayShown = dlg.GetDlgItemWidget(IDC_FORBID_FIRST_BOX + 15)->isVisible();
        listed = dlg.DefaultCombo().GetCount();
        for (UINT id : {UINT(IDC_FORBID_FIRST_BOX), UINT(IDC_FORBID_FIRST_BOX + 1)})
            qobject_cast<QAbstractButton*>(dlg.GetDlgItemWidget(id))->click();
        dlg.DefaultCombo().SelectCycle(8);
        guitest::PumpFor(50);
        guitest::SaveTestImage(dlg.GetWidget()->grab().toImage(), "program-forbidden-periods-dialog");
        Click(dlg, IDOK);
    });
    view.ForbidButton().click();
    EXPECT_FALSE(multiDayShown);
    EXPECT_EQ(listed, 15);
    EXPECT_EQ(view.WorkingCopy()->m_wForbiddenPeriods, 6);
    EXPECT_EQ(view.WorkingCopy()->m_wDefaultPeriod, 8);

    // An edit password, typed and never kept as typed.
    view.LockCheck().click();
    EXPECT_TRUE(view.PasswordEdit().isEnabled());
    view.PasswordEdit().setText("k9-secret");
    guitest::PumpFor(50);
    guitest::SaveTestImage(m_frame->GetWidget()->grab().toImage(), "program-formula-window-filled");

    view.OkButton().click();
    EXPECT_FALSE(editor->isVisible());
    CFormulaTree reread;
    reread.SetSystemMode(false);
    ASSERT_GT(reread.ReadFile(formulas->UserFilePath()), 0);
    CFormulaObject* stored = reread.FindFormula("双均线", 0);
    ASSERT_TRUE(stored);
    ASSERT_EQ(stored->GetParamCount(), 2);
    EXPECT_EQ(stored->m_strParamNames[1], "M");
    EXPECT_EQ(stored->m_params[0].m_fDefault, 5.0f);
    EXPECT_EQ(stored->m_params[1].m_fMax, 200.0f);
    auto* indicator = dynamic_cast<CIndiAnaysisFormula*>(stored);
    ASSERT_TRUE(indicator);
    EXPECT_EQ(indicator->m_arrRefLines, (std::vector<float>{20, 80}));
    EXPECT_EQ(stored->m_strUsage, "两条均线的交叉");
    EXPECT_EQ(stored->m_wForbiddenPeriods, 6);
    EXPECT_TRUE(formula_password::IsHashedLockWord(stored->m_strLockWord));
    EXPECT_EQ(stored->m_strLockWord.find("k9-secret"), std::string::npos);

    // Opened again: the grid shows the stored parameters, the password box is empty.
    // The formula's edit password is asked before editing.
    const FormulaPasswordPrompt ask = GetFormulaPasswordPrompt();
    SetFormulaPasswordPrompt([](const std::string&, const std::string&, std::string* answer) {
        *answer = "k9-secret";
        return true;
    });
    WhenModal<CFmlManagerDlg>([&](CFmlManagerDlg& dlg) {
        ASSERT_TRUE(dlg.Tree().SelectFormula(formulas->FindFormula("双均线", 0)));
        Click(dlg, IDC_FMLMAN_EDIT);
    });
    m_frame->RouteCommand(32896);
    SetFormulaPasswordPrompt(ask);
    ASSERT_TRUE(guitest::WaitUntil([&] { return editor->isVisible(); }));
    EXPECT_EQ(grid.GetItemText(2, 1), "M");
    EXPECT_EQ(grid.GetItemText(2, 4), "200");
    EXPECT_EQ(view.AxisLinesEdit().text().toStdString(), "20;80;");
    EXPECT_TRUE(view.LockCheck().isChecked());
    EXPECT_TRUE(view.PasswordEdit().text().isEmpty());
    guitest::PumpFor(50);
    guitest::SaveTestImage(m_frame->GetWidget()->grab().toImage(), "program-formula-window-reopened");
    view.Cancel();
}

// 新建 in 公式管理 with a trading system selected: the window shows the four
// signal tabs; the source comes in from a GBK text file through the window's
// 文件 menu; one signal gets its own entry price and colour, and confirming
// gives the new system all of it while the user's formula file keeps the
// record the store writes.
TEST_F(FormulaToolsInProgramTest, ANewTradingSystemWithItsSignalsAndASourceFromATextFile)
{
    CFormulaTree* formulas = m_app->Globals().formulas.get();
    ASSERT_TRUE(formulas);
    ASSERT_TRUE(formulas->FindFormula("MASYS", 2));
    WhenModal<CFmlManagerDlg>([&](CFmlManagerDlg& dlg) {
        ASSERT_TRUE(dlg.Tree().SelectFormula(formulas->FindFormula("MASYS", 2)));
        Click(dlg, IDC_FMLMAN_NEW);
    });
    m_frame->RouteCommand(32896);
    CFormulaEditChildFrm* editor = CFormulaEditChildFrm::Current();
    ASSERT_TRUE(editor);
    ASSERT_TRUE(guitest::WaitUntil([&] { return editor->isVisible(); }));
    CFormulaEditView& view = editor->View();
    ASSERT_TRUE(view.SignalTabs().isVisible());
    EXPECT_EQ(view.ParamGrid().GetRowCount(), 5);
    EXPECT_EQ(view.ParamGrid().GetColumnCount(), 6);

    // 文件 > 导入文本 reads the source.
    const std::string source = m_dir.File("cross.txt");
    {
        std::ofstream out(source, std::ios::binary);
        out << "{\xBE\xF9\xCF\xDF\xBD\xBB\xB2\xE6}\r\n" // {均线交叉}
               "ENTERLONG:CROSS(MA(CLOSE,S),MA(CLOSE,L));\r\nEXITLONG:CROSS(MA(CLOSE,L),MA(CLOSE,S));\r\n";
    }
    ScriptedFileDialogs dialogs;
    auto menuAction = [&](const char* menu, const char* item) -> QAction* {
        for (QAction* top : editor->MenuBar().actions())
            if (top->text() == QString::fromUtf8(menu) && top->menu()) {
                emit top->menu()->aboutToShow();
                for (QAction* a : top->menu()->actions())
                    if (a->text() == QString::fromUtf8(item))
                        return a;
            }
        return nullptr;
    };
    QAction* import = menuAction("文件(&F)", "导入文本(&O)...");
    ASSERT_TRUE(import);
    dialogs.Answer(source);
    import->trigger();
    EXPECT_EQ(view.Editor().Text(),
              "{均线交叉}\nENTERLONG:CROSS(MA(CLOSE,S),MA(CLOSE,L));\nEXITLONG:CROSS(MA(CLOSE,L),MA(CLOSE,S));\n");
    EXPECT_FALSE(menuAction("文件(&F)", "保存文本(&S)")->isEnabled()); // nothing changed since

    view.NameEdit().setText("均线交叉系统");
    editor->window()->activateWindow();
    QApplication::setActiveWindow(editor->window());
    TypeRow(view.ParamGrid(), 1, {"S", "5", "2", "20", "1"});
    TypeRow(view.ParamGrid(), 2, {"L", "30", "10", "60", "2"});

    // 多头卖出 at this bar's close, marked in blue.
    view.SignalTabs().setCurrentIndex(1);
    view.EntryPriceCombo().setCurrentIndex(4);
    emit view.EntryPriceCombo().activated(4);
    const int blue = view.SignalColourCombo().findData(QVariant::fromValue(COLORREF(RGB(0, 0, 255))));
    ASSERT_GE(blue, 0);
    view.SignalColourCombo().setCurrentIndex(blue);
    emit view.SignalColourCombo().activated(blue);
    view.CompileButton().click();
    EXPECT_EQ(view.CompilePanel().text().toStdString(), "没有错误");
    guitest::PumpFor(50);
    guitest::SaveTestImage(m_frame->GetWidget()->grab().toImage(), "program-formula-window-tradesys");

    // The 文件 menu as the user opens it: 保存文本 can run now the text changed.
    view.Editor().AppendRow("{两条均线}");
    QMenu* fileMenu = editor->MenuBar().actions().value(0)->menu();
    ASSERT_TRUE(fileMenu);
    fileMenu->popup(editor->MenuBar().mapToGlobal(QPoint(0, editor->MenuBar().height())));
    ASSERT_TRUE(guitest::WaitUntil([&] { return fileMenu->isVisible(); }));
    EXPECT_TRUE(menuAction("文件(&F)", "保存文本(&S)")->isEnabled());
    guitest::PumpFor(50);
    guitest::SaveTestImage(fileMenu->grab().toImage(), "program-formula-window-file-menu");
    fileMenu->hide();

    // 另存文本 writes the editor's text as GBK.
    dialogs.Answer(m_dir.File("saved.txt"));
    menuAction("文件(&F)", "另存文本(&A)...")->trigger();
    std::string saved;
    ASSERT_TRUE(ReadWholeFile(m_dir.File("saved.txt"), saved));
    EXPECT_EQ(saved.rfind("{\xBE\xF9\xCF\xDF\xBD\xBB\xB2\xE6}\r\nENTERLONG:", 0), 0u);

    view.OkButton().click();
    EXPECT_FALSE(editor->isVisible());
    auto* added = dynamic_cast<CTradeSysFormula*>(formulas->FindFormula("均线交叉系统", 2));
    ASSERT_TRUE(added);
    EXPECT_EQ(added->m_priceKinds[1], 4);
    EXPECT_EQ(added->m_colours[1], RGB(0, 0, 255));
    EXPECT_EQ(added->m_priceKinds[0], 5);
    ASSERT_EQ(added->GetParamCount(), 2);
    EXPECT_EQ(added->m_params[1].m_fStep, 2.0f);

    CFormulaTree reread;
    reread.SetSystemMode(false);
    ASSERT_GT(reread.ReadFile(formulas->UserFilePath()), 0);
    CFormulaObject* stored = reread.FindFormula("均线交叉系统", 2);
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->m_strSource.rfind("{均线交叉}\r\nENTERLONG:", 0), 0u);
    EXPECT_EQ(stored->m_params[0].m_fMax, 20.0f);
}

} // namespace
