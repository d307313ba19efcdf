// "相关性分析" in the program's main frame: command 23109 opens the window
// with the chart's security as the base, "计算" runs two RELATE columns on
// the workers over the history stores, a header click sorts, "保存相关表"
// asks for the column and the condition and writes the table that "相关表"
// then shows; the cross analysis lists its pairs in "相关性排序". Pictures
// are saved for a person to look at.

#include "acquisition/DataProcessManager.h"
#include "acquisition/DriverDataDispatch.h"
#include "analysis/CorrAnaObj.h"
#include "analysis/ui/CandleSimilarityWiring.h"
#include "analysis/ui/CorrAnaDlg.h"
#include "analysis/ui/CorrAnaSortDlg.h"
#include "analysis/ui/CorrTabDlg.h"
#include "app/TerminalSession.h"
#include "formula/FormulaTree.h"
#include "formula/compiler/SystemFormulaSource.h"
#include "foundation/profile/SettingIds.h"
#include "foundation/profile/UserInfoManager.h"
#include "platform/core/MessageBox.h"
#include "screening/Condition.h"
#include "securities/Securities.h"
#include "shell/mainframe/FrameCommandHost.h"
#include "shell/mainframe/MainFrame.h"
#include "shell/startup/GlobalManagers.h"
#include "shell/startup/MoraineApp.h"
#include "shell/workspace/ChildWindowKinds.h"
#include "shell/workspace/LogicChildWindow.h"
#include "shell/workspace/LogicWorkSpace.h"
#include "tests/support/TempDir.h"
#include "tests/support/gui/GuiTestSupport.h"
#include "tests/support/marketgen/MarketGen.h"
#include "tests/support/frame/DriverDelivery.h"

#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTreeView>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <unistd.h>

namespace {

// Boots the program with a small generated market and two correlation formulas, then runs the
// correlation window in both its modes: columns against one base security, and every security
// crossed with every other. The tests change the analysis object directly, let the window pick the
// change up through SelectMode, and press its buttons by sending the command messages. A
// computation runs on workers and is awaited before a cell is read. The first test goes on to save
// a column as the base's table and opens that table by its own command; the second follows the
// cross result into the list of pairs and shows that a change of mode discards it.
class CorrAnaInFrameTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        guitest::EnsureQApplication();
        setenv("XDG_DATA_HOME", dir.File("xdg").c_str(), 1);
        app = std::make_unique<CMoraineApp>(std::vector<std::string>{"--home", dir.File("home")});
        ASSERT_TRUE(app->InitInstance()) << app->Error();
        app->Globals().profile->Settings().SetInt(SET_AUTO_START_RECEIVER, 0);
        securities = marketgen::PopulateSecurities(*app->Globals().securities, 71, 6);
        session = std::make_unique<CTerminalSession>(*app);
        ASSERT_TRUE(session->Open(true, false));
        frame = session->Frame();
        frame->GetWidget()->resize(1000, 640);
        frame->ShowWindow(SW_SHOW);
        // Here every generated security gets bars, since the first test expects a value in each
        // row.
        for (size_t i = 0; i < securities.size(); ++i)
            Deliver(securities[i], 900 + i);
        // The user's own correlation formula, as the formula manager would have added it.
        CFormulaTree* tree = GetConditionFormulaTree();
        ASSERT_TRUE(tree);
        std::vector<SSystemFormulaSource> sources;
        std::string error;
        // Two indicators that differ only in their length, 20 and 5 bars, are parsed from text and
        // built into the same tree that Column searches by name. This must be done before a test
        // asks for a column.
        ASSERT_TRUE(ParseSystemFormulaText("=== CORR20\nkind: indicator\nsource:\nR:RELATE(CLOSE,DATA2.C,20);\n"
                                           "=== CORR5\nkind: indicator\nsource:\nR:RELATE(CLOSE,DATA2.C,5);\n",
                                           "test", &sources, &error))
            << error;
        std::vector<std::string> failures;
        BuildSystemFormulas(sources, tree, &failures);
        ASSERT_TRUE(tree->FindFormula("CORR20", 0));
    }
    void TearDown() override
    {
        if (session)
            session->Close();
        session.reset();
        if (app)
            app->ExitInstance();
        ASSERT_EQ(chdir("/"), 0);
    }
    // All series start on the same day and have no suspended days, so they match day by day, and
    // 80 days are ample for the 20-bar correlation.
    void Deliver(CSecurities* s, uint64_t seed)
    {
        marketgen::SDayHistoryOptions options;
        options.firstDay = marketgen::ChinaDay(2008, 6, 2);
        options.tradingDays = 80;
        options.exRightsChance = 0;
        options.suspendChance = 0;
        std::vector<SHisData> bars = marketgen::MakeDayHistory(seed, options).bars;
        DeliverBarsFromDriver(s->GetFullCode(), DRIVER_DATA_DAY, bars);
    }
    // Each call makes a separate condition that the caller owns: one is moved into the analysis as
    // a column, another is copied into its cross condition.
    std::unique_ptr<CCondition> Column(const char* name)
    {
        auto c = std::make_unique<CCondition>();
        c->SetFormula(GetConditionFormulaTree()->FindFormula(name, 0), 8);
        return c;
    }
    // Presses the first button whose text matches exactly. A missing button is recorded as a
    // failure without stopping the caller.
    static void Click(QWidget* dialog, const QString& text)
    {
        for (QPushButton* b : dialog->findChildren<QPushButton*>())
            if (b->text() == text) {
                // Returns straight after the click, because the click may close the dialog and
                // take the remaining buttons of the list with it.
                b->click();
                return;
            }
        ADD_FAILURE() << "no button " << text.toStdString();
    }
    CCorrAnaDlg* OpenAnalysis()
    {
        CCorrAnaDlg* dlg = nullptr;
        // EXPECT and not ASSERT, because a fatal assertion can only return from a void function.
        // The result may therefore be null, and the callers check it.
        EXPECT_TRUE(frame->RouteCommand(23109));
        dlg = FindCorrAnaDlg();
        EXPECT_TRUE(dlg && guitest::WaitUntil([&] { return dlg->IsWindow() && dlg->GetWidget()->isVisible(); }));
        return dlg;
    }
    void ComputeAndWait(CCorrAnaDlg* dlg)
    {
        dlg->SendMessage(WM_COMMAND, MAKEWPARAM(CCorrAnaDlg::IDC_CALC, BN_CLICKED), 0);
        // Both conditions are needed: "not computing" alone also holds when the run was refused
        // and never started. On a timeout the message shows what the boxes said.
        ASSERT_TRUE(guitest::WaitUntil([&] { return !dlg->IsComputing() && dlg->Object()->m_bValid; }, 60000))
            << "computing " << dlg->IsComputing() << ", told " << ::testing::PrintToString(boxes.Texts());
    }
    std::string Cell(CCorrAnaDlg* dlg, int row, int column)
    {
        // Reads the text the view displays, through its model. Column 0 holds the security, so the
        // first computed column is 1.
        return dlg->List()->model()->index(row, column).data().toString().toStdString();
    }

    TempDir dir;
    ScriptedMessageBoxes boxes;
    std::unique_ptr<CMoraineApp> app;
    std::unique_ptr<CTerminalSession> session;
    CMainFrame* frame = nullptr;
    std::vector<CSecurities*> securities;
};

TEST_F(CorrAnaInFrameTest, ColumnsAgainstTheChartsSecurityAreComputedSortedAndSavedAsItsTable)
{
    CLogicWorkSpace* live = app->Globals().globalManagers->WorkSpaces().GetLiveWorkSpace();
    ASSERT_TRUE(live->OpenChildWindow(CWK_CHART));
    CLogicChildWindow* child = live->FindFirstOfKind(CWK_CHART);
    ASSERT_TRUE(guitest::WaitUntil([&] { return frame->GetActiveChildWindow() == child; }));
    CSecurities* base = securities[2];
    // Shown before the window is opened, because the window takes its base from the chart.
    GetFrameCommandHost()->ShowSecurityInChart(base);

    CCorrAnaDlg* dlg = OpenAnalysis();
    ASSERT_NE(dlg, nullptr);
    CCorrAnaObj& analysis = *dlg->Object();
    EXPECT_EQ(analysis.m_pBase, base) << "the chart's security is the base";
    EXPECT_EQ(dlg->GetWidget()->windowTitle().toStdString(), "相关性分析-" + base->GetName());

    // Cleared before each press, so that the texts compared afterwards come from that press alone.
    boxes.Clear();
    // With neither a range nor a column set, the range is asked for first; the missing columns are
    // reported only once a range is there.
    dlg->SendMessage(WM_COMMAND, MAKEWPARAM(CCorrAnaDlg::IDC_CALC, BN_CLICKED), 0);
    EXPECT_EQ(boxes.Texts(), std::vector<std::string>{"请设置合适的证券范围"});
    analysis.SetRange(securities);
    // The range was set on the object behind the window's back; selecting the mode again makes the
    // window take it in. The same is done after the columns are added.
    dlg->SelectMode(0);
    boxes.Clear();
    dlg->SendMessage(WM_COMMAND, MAKEWPARAM(CCorrAnaDlg::IDC_CALC, BN_CLICKED), 0);
    EXPECT_EQ(boxes.Texts(), std::vector<std::string>{"请增加需要计算的栏目"});
    analysis.m_columns.push_back(Column("CORR20"));
    analysis.m_columns.push_back(Column("CORR5"));
    dlg->SelectMode(0);
    EXPECT_EQ(dlg->ColumnTitles(), (std::vector<std::string>{"DATA2", "CORR20", "CORR5"}));

    ComputeAndWait(dlg);
    // The base against itself correlates fully; every other row has a value.
    for (int r = 0; r < int(securities.size()); ++r) {
        EXPECT_FALSE(Cell(dlg, r, 1).empty()) << r;
        // The row order is not assumed, so the base is found by its name; a series correlated with
        // itself gives 1.
        if (Cell(dlg, r, 0) == base->GetName())
            EXPECT_EQ(Cell(dlg, r, 1), "1.0000");
    }
    // The first header click sorts ascending, the second descending.
    dlg->SortByColumn(1);
    // std::stod throws on an empty text, so this relies on the loop above having found a value in
    // every row.
    for (int r = 1; r < int(securities.size()); ++r)
        EXPECT_LE(std::stod(Cell(dlg, r - 1, 1)), std::stod(Cell(dlg, r, 1))) << r;
    dlg->SortByColumn(1);
    // No correlation exceeds 1, so in descending order the full one has to be on top.
    EXPECT_EQ(Cell(dlg, 0, 1), "1.0000");
    guitest::SaveTestImage(dlg->GetWidget()->grab().toImage(), "correlation-analysis");

    // "保存相关表": the column, then the condition; every security above -1 but the base itself.
    QImage columnPicture, conditionPicture;
    // The two dialogs are nested: the second opens while the click on the first one's 确定 is still
    // running. Its callback must therefore be registered inside the first callback, before that
    // click.
    guitest::WhenDialogOpensOver(dlg->GetWidget(), [&](QWidget* choose) {
        auto* list = choose->findChild<QListWidget*>();
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(list->count(), 2);
        // The list counts from 0, so this picks the second column, CORR5.
        list->setCurrentRow(1);
        columnPicture = choose->grab().toImage();
        guitest::WhenDialogOpensOver(choose, [&](QWidget* condition) {
            auto edits = condition->findChildren<QLineEdit*>();
            ASSERT_FALSE(edits.empty());
            // A limit of -1, the lowest value a correlation can have, is meant to let every
            // security through.
            edits.front()->setText("-1");
            conditionPicture = condition->grab().toImage();
            Click(condition, "确定");
        });
        Click(choose, "确定");
    });
    boxes.Clear();
    // Returns only after both dialogs are closed and the table is written, so the closing message
    // can be read at once.
    dlg->SendMessage(WM_COMMAND, MAKEWPARAM(CCorrAnaDlg::IDC_SAVE, BN_CLICKED), 0);
    ASSERT_EQ(boxes.Texts().size(), 1u);
    // The base is left out of its own table, hence one less than the range; the table window below
    // adds it back as its first row.
    EXPECT_EQ(boxes.Texts()[0], "已将" + std::to_string(securities.size() - 1) + "只证券保存在" + base->GetName() + "的相关表");
    guitest::SaveTestImage(columnPicture, "correlation-save-column");
    guitest::SaveTestImage(conditionPicture, "correlation-save-condition");
    EXPECT_TRUE(std::filesystem::exists(app->Globals().profile->m_strUserFolder + "/corrana/" + base->GetFullCode() + ".cor"));

    ASSERT_TRUE(frame->RouteCommand(23110));
    CCorrTabDlg* table = FindCorrTabDlg();
    ASSERT_NE(table, nullptr);
    ASSERT_TRUE(guitest::WaitUntil([&] { return table->IsWindow() && table->GetWidget()->isVisible(); }));
    EXPECT_EQ(table->List()->topLevelItemCount(), int(securities.size())) << "the base, then the others";
}

TEST_F(CorrAnaInFrameTest, TheCrossAnalysisListsEveryPairAscendingAndATabChangeAsksForANewRun)
{
    CCorrAnaDlg* dlg = OpenAnalysis();
    ASSERT_NE(dlg, nullptr);
    CCorrAnaObj& analysis = *dlg->Object();
    analysis.SetRange({securities[0], securities[1], securities[2], securities[3]});
    // The temporary condition dies at the end of this statement, so its content is copied over and
    // no pointer to it is kept.
    analysis.m_cross.Copy(*Column("CORR20"));
    dlg->SelectMode(1);
    EXPECT_EQ(dlg->GetDlgItemWidget(CCorrAnaDlg::IDC_BASE)->isVisible(), false);
    EXPECT_EQ(dlg->GetDlgItemWidget(CCorrAnaDlg::IDC_SORT)->isVisible(), true);
    // Four securities give four columns, plus the corner title in front.
    EXPECT_EQ(dlg->ColumnTitles().size(), 5u);
    EXPECT_EQ(dlg->ColumnTitles()[0], "D2↓ D→");
    ComputeAndWait(dlg);
    guitest::SaveTestImage(dlg->GetWidget()->grab().toImage(), "correlation-cross");

    dlg->SendMessage(WM_COMMAND, MAKEWPARAM(CCorrAnaDlg::IDC_SORT, BN_CLICKED), 0);
    CCorrAnaSortDlg* pairs = FindCorrAnaSortDlg();
    ASSERT_NE(pairs, nullptr);
    ASSERT_TRUE(guitest::WaitUntil([&] { return pairs->IsWindow() && pairs->GetWidget()->isVisible(); }));
    // Pairs are ordered, and the diagonal counts too: 4 x 4 = 16.
    ASSERT_EQ(pairs->Pairs().size(), 16u) << "each pair both ways and each security with itself";
    for (size_t i = 1; i < pairs->Pairs().size(); ++i)
        EXPECT_LE(pairs->Pairs()[i - 1].value, pairs->Pairs()[i].value);
    EXPECT_EQ(pairs->List()->topLevelItemCount(), 16);
    guitest::SaveTestImage(pairs->GetWidget()->grab().toImage(), "correlation-pairs");

    // Another tab: the result is gone until the next run.
    dlg->SelectMode(0);
    boxes.Clear();
    dlg->SendMessage(WM_COMMAND, MAKEWPARAM(CCorrAnaDlg::IDC_SAVE, BN_CLICKED), 0);
    EXPECT_EQ(boxes.Texts(), std::vector<std::string>{"请先执行计算"});
}

} // namespace
