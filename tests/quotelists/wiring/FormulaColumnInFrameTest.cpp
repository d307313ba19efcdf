// A formula column in the program's main frame, made as a user makes it: a
// right click on a column header, "技术指标..." in its field menu, "MACD" in
// the dialog; the column shows the indicator's values of every security
// with day bars, computed in the background, and the list ends sorted by it.

#include "tests/quotelists/wiring/QuoteListFrameFixture.h"

#include "acquisition/DataProcessManager.h"
#include "acquisition/DriverDataDispatch.h"
#include "formula/FormulaKinds.h"
#include "formula/FormulaTree.h"
#include "formula/interp/FormulaBinding.h"
#include "quotelists/FormulaColumnStore.h"
#include "quotelists/ui/FormulaColumnDlg.h"
#include "foundation/util/FolderUtil.h"
#include "platform/core/ChinaTime.h"
#include "securities/Securities.h"
#include "tests/support/marketgen/MarketGen.h"
#include "tests/support/frame/DriverDelivery.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QListWidget>
#include <QTimer>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <thread>

namespace {

// The program's formula binding with the column worker's first load of bars
// held until the test opens it, with no lock between the two sides: what the
// GUI frees meanwhile is seen by a sanitizer if the worker reads it.
class CHeldBinding : public IFormulaBinding {
public:
    explicit CHeldBinding(IFormulaBinding* program) : m_program(program) {}
    CSecuritiesList* Securities() override { return m_program->Securities(); }
    CFormulaTree* Formulas() override { return m_program->Formulas(); }
    IFormulaDataServices* DataServices() override { return m_program->DataServices(); }
    bool LoadBars(CSecurities& security, uint16_t period, bool adjusted, SHisDataList& out) override
    {
        // Only a worker is held; the GUI thread's own loads pass.
        if (std::this_thread::get_id() != m_gui && !m_entered.exchange(true, std::memory_order_release)) {
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
            while (!m_open.load(std::memory_order_relaxed) && std::chrono::steady_clock::now() < deadline)
                std::this_thread::yield();
        }
        return m_program->LoadBars(security, period, adjusted, out);
    }
    bool Entered() const { return m_entered.load(std::memory_order_acquire); }
    void Open() { m_open.store(true, std::memory_order_relaxed); }

private:
    IFormulaBinding* m_program;
    const std::thread::id m_gui = std::this_thread::get_id();
    std::atomic<bool> m_entered{false};
    std::atomic<bool> m_open{false};
};

class FormulaColumnInFrameTest : public QuoteListFrameTest {
protected:
    void SetUp() override
    {
        setenv("MORAINE_SHARE_DIR", MORAINE_SHARE_FOLDER, 1);
        QuoteListFrameTest::SetUp();
    }
    void TearDown() override
    {
        QuoteListFrameTest::TearDown();
        unsetenv("MORAINE_SHARE_DIR");
    }
    void Deliver(CSecurities* s, uint64_t seed)
    {
        marketgen::SDayHistoryOptions options;
        options.firstDay = marketgen::ChinaDay(2008, 6, 2);
        options.tradingDays = 120;
        options.exRightsChance = 0;
        std::vector<SHisData> bars = marketgen::MakeDayHistory(seed, options).bars;
        DeliverBarsFromDriver(s->GetFullCode(), DRIVER_DATA_DAY, bars);
    }
    // A right click on the header of the grid column, "技术指标..." and MACD
    // in the dialog, as the user chooses a formula column.
    bool ChooseMacdOnHeader(int gridColumn) { return ChooseOnHeader(gridColumn, "MACD", "12,26,9"); }
    // The same with the formula whose entry starts with the name; params:
    // the parameters the dialog shows for it.
    bool ChooseOnHeader(int gridColumn, const std::string& name, const std::string& params)
    {
        SetMenuTrackHandler([](const CMenu&, CPoint) -> UINT { return ID_GRID_FORMULA_COLUMN; });
        bool dialogSeen = false;
        auto* poll = new QTimer(view->GetWidget());
        QObject::connect(poll, &QTimer::timeout, [&dialogSeen, poll, name, params] {
            QWidget* modal = QApplication::activeModalWidget();
            auto* dialog = modal ? dynamic_cast<CFormulaColumnDlg*>(CWnd::FromHandlePermanent(modal)) : nullptr;
            if (!dialog)
                return;
            poll->stop();
            dialogSeen = true;
            QListWidget* list = dialog->Formulas();
            for (int i = 0; i < list->count(); ++i)
                if (list->item(i)->text().startsWith(QString::fromStdString(name)))
                    list->setCurrentRow(i);
            EXPECT_EQ(dialog->GetDlgItemText(CFormulaColumnDlg::IDC_PARAMS), params);
            guitest::SaveTestImage(guitest::RenderWidget(modal), "quotelist_formula_column_dialog_" + name);
            dialog->SendMessage(WM_COMMAND, IDOK, 0);
        });
        poll->start(10);
        CRect r;
        if (!Grid()->GetCellRect(0, gridColumn, &r))
            return false;
        const QPoint at((r.left + r.right) / 2, (r.top + r.bottom) / 2);
        QWidget* grid = Grid()->GetWidget();
        guitest::SendMouse(grid, QEvent::MouseButtonPress, at, Qt::RightButton, Qt::RightButton);
        guitest::SendMouse(grid, QEvent::MouseButtonRelease, at, Qt::RightButton);
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, grid->mapToGlobal(at));
        QApplication::sendEvent(grid, &event);
        SetMenuTrackHandler({});
        const bool seen = guitest::WaitUntil([&] { return dialogSeen; });
        poll->deleteLater();
        return seen;
    }
    // The header of one grid column dragged onto another's.
    void DragHeader(int fromColumn, int toColumn)
    {
        CRect from, to;
        ASSERT_TRUE(Grid()->GetCellRect(0, fromColumn, &from));
        ASSERT_TRUE(Grid()->GetCellRect(0, toColumn, &to));
        QWidget* grid = Grid()->GetWidget();
        const QPoint a((from.left + from.right) / 2, (from.top + from.bottom) / 2);
        const QPoint b((to.left + to.right) / 2, (to.top + to.bottom) / 2);
        guitest::SendMouse(grid, QEvent::MouseButtonPress, a, Qt::LeftButton, Qt::LeftButton);
        guitest::SendMouse(grid, QEvent::MouseMove, b, Qt::NoButton, Qt::LeftButton);
        guitest::SendMouse(grid, QEvent::MouseButtonRelease, b, Qt::LeftButton);
        guitest::PumpFor(30);
    }
};

TEST_F(FormulaColumnInFrameTest, AMacdColumnFromTheHeaderMenuShowsAndSortsTheListByItsValues)
{
    // These securities have day bars but no quotes today: with
    // "指标排序忽略停牌股" on they would get no value, so it is off here.
    app->Globals().profile->Settings().SetInt(SET_SORT_SKIP_SUSPENDED, 0);
    const std::vector<CSecurities*> members = Grid()->GetData()->ListSecurities();
    ASSERT_GE(members.size(), 10u);
    for (size_t i = 0; i < 10; ++i)
        Deliver(members[i], 100 + i);
    guitest::PumpFor(50);

    // The header menu of column 3, then "技术指标...".
    ASSERT_TRUE(ChooseMacdOnHeader(3));

    ASSERT_EQ(Grid()->FormulaColumns().Entries().size(), 1u);
    const SFormulaColumnEntry& entry = Grid()->FormulaColumns().Entries()[0];
    EXPECT_EQ(entry.def.formulaName, "MACD");
    EXPECT_EQ(Grid()->GetData()->ColumnFields().at(entry.column), entry.fieldId);
    // Kept for the next run of the program (isort.dat).
    ASSERT_NE(GetFormulaColumnStore(), nullptr);
    SFormulaColumnDef stored;
    ASSERT_TRUE(GetFormulaColumnStore()->FindColumn(Grid()->GetData()->CurrentStyleName(), entry.column, stored));
    EXPECT_EQ(stored.formulaName, "MACD");
    EXPECT_EQ(stored.params, (std::vector<float>{12, 26, 9}));
    // Computed in the background; then the list is sorted by the column, descending.
    ASSERT_TRUE(guitest::WaitUntil([&] {
        return !Grid()->IsSortRunning() && Grid()->GetData()->SortColumn() == int(entry.column) + 1;
    }));
    int valued = 0;
    for (CSecurities* s : members)
        valued += IsFormulaColumnNoValue(Grid()->FormulaValues().Get(s, entry.slot)) ? 0 : 1;
    EXPECT_EQ(valued, 10);
    ASSERT_TRUE(Grid()->FillGrid());
    const std::vector<SReportGridRow>& rows = Grid()->GetData()->Rows();
    ASSERT_GE(rows.size(), 10u);
    for (size_t i = 1; i < 10; ++i)
        EXPECT_GE(Grid()->FormulaValues().Get(rows[i - 1].security, entry.slot),
                  Grid()->FormulaValues().Get(rows[i].security, entry.slot)) << i;
    EXPECT_EQ(Grid()->GetData()->Columns().at(entry.column).caption.rfind("MACD", 0), 0u);
    guitest::PumpFor(50);
    guitest::SaveTestImage(guitest::RenderWindow(session->Frame()), "quotelist_macd_column");
}

// The profit ratio WINNER(CLOSE) x 100 of the system indicator WINRATIO as a
// column: the cost family answers on the column's worker, every security
// with bars gets a value between 0 and 100.
TEST_F(FormulaColumnInFrameTest, AWinnerColumnGivesEverySecurityItsProfitRatio)
{
    app->Globals().profile->Settings().SetInt(SET_SORT_SKIP_SUSPENDED, 0);
    const std::vector<CSecurities*> members = Grid()->GetData()->ListSecurities();
    ASSERT_GE(members.size(), 10u);
    for (size_t i = 0; i < 10; ++i)
        Deliver(members[i], 300 + i);
    guitest::PumpFor(50);
    ASSERT_TRUE(ChooseOnHeader(3, "WINRATIO", ""));
    ASSERT_EQ(Grid()->FormulaColumns().Entries().size(), 1u);
    const SFormulaColumnEntry& entry = Grid()->FormulaColumns().Entries()[0];
    EXPECT_EQ(entry.def.formulaName, "WINRATIO");
    ASSERT_TRUE(guitest::WaitUntil([&] {
        return !Grid()->IsSortRunning() && Grid()->GetData()->SortColumn() == int(entry.column) + 1;
    }, 10000));
    int valued = 0;
    for (size_t i = 0; i < 10; ++i) {
        const float v = Grid()->FormulaValues().Get(members[i], entry.slot);
        if (IsFormulaColumnNoValue(v))
            continue;
        ++valued;
        EXPECT_GE(v, 0.0f) << i;
        EXPECT_LE(v, 100.0f) << i;
    }
    EXPECT_EQ(valued, 10);
    ASSERT_TRUE(Grid()->FillGrid());
    guitest::PumpFor(50);
    guitest::SaveTestImage(guitest::RenderWindow(session->Frame()), "quotelist_winner_column");
}

// 删除 in 公式管理 while the column's worker runs the formula: the run goes
// on with its own copy and gives every security its value; the next run
// finds the formula gone and computes nothing.
TEST_F(FormulaColumnInFrameTest, AFormulaDeletedWhileItsColumnIsComputedIsNotReadByTheWorker)
{
    // Day bars but no quotes today, as above: "指标排序忽略停牌股" off.
    app->Globals().profile->Settings().SetInt(SET_SORT_SKIP_SUSPENDED, 0);
    const std::vector<CSecurities*> members = Grid()->GetData()->ListSecurities();
    ASSERT_GE(members.size(), 10u);
    for (size_t i = 0; i < 10; ++i)
        Deliver(members[i], 200 + i);
    IFormulaBinding* program = GetFormulaBinding();
    ASSERT_NE(program, nullptr);
    CHeldBinding held(program);
    InstallFormulaBinding(&held);
    ASSERT_TRUE(ChooseMacdOnHeader(3));
    ASSERT_EQ(Grid()->FormulaColumns().Entries().size(), 1u);
    const SFormulaColumnEntry entry = Grid()->FormulaColumns().Entries()[0];
    ASSERT_TRUE(guitest::WaitUntil([&] { return held.Entered(); })) << "the worker is loading its first bars";
    ASSERT_TRUE(Grid()->IsSortRunning());

    CFormulaTree* tree = program->Formulas();
    ASSERT_NE(tree, nullptr);
    CFormulaObject* macd = tree->FindFormula("MACD", FML_KIND_INDICATOR);
    ASSERT_NE(macd, nullptr);
    ASSERT_EQ(tree->RemoveFormula(macd, FML_KIND_INDICATOR), 1);
    held.Open();

    ASSERT_TRUE(guitest::WaitUntil([&] { return !Grid()->IsSortRunning(); }));
    InstallFormulaBinding(program);
    int valued = 0;
    for (size_t i = 0; i < 10; ++i)
        valued += IsFormulaColumnNoValue(Grid()->FormulaValues().Get(members[i], entry.slot)) ? 0 : 1;
    EXPECT_EQ(valued, 10) << "the run computed the formula as it was when it started";
    EXPECT_EQ(tree->FindFormula("MACD", FML_KIND_INDICATOR), nullptr);
    Grid()->RestartIndicatorSort();
    EXPECT_FALSE(Grid()->IsSortRunning()) << "a column whose formula is gone starts no run";
}

// The interval's run of the formula columns reads the bars and quotes; with
// no quote since the last run started it has nothing new and is skipped.
TEST_F(FormulaColumnInFrameTest, TheIntervalRunWaitsForANewQuote)
{
    SetLastQuoteTime(uint32_t(FromChinaTime(2024, 6, 3, 9, 31, 0)));
    ASSERT_TRUE(ChooseMacdOnHeader(3));
    ASSERT_TRUE(guitest::WaitUntil([&] { return !Grid()->IsSortRunning(); }));
    const int runs = Grid()->SortRunsStarted();
    ASSERT_GE(runs, 1);
    const struct {
        const char* what;
        uint32_t quoteTime; // 0: as it is
        int more;           // runs the tick of the interval starts
    } cases[] = {
        {"no quote since", 0, 0},
        {"no quote since, again", 0, 0},
        {"a quote a minute later", uint32_t(FromChinaTime(2024, 6, 3, 9, 32, 0)), 1},
        {"no quote since that run", 0, 0},
    };
    int expected = runs;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.quoteTime)
            SetLastQuoteTime(c.quoteTime);
        Grid()->OnTimer(CQVReportGridCtrl::kIndicatorSortTimer);
        expected += c.more;
        EXPECT_EQ(Grid()->SortRunsStarted(), expected);
        ASSERT_TRUE(guitest::WaitUntil([&] { return !Grid()->IsSortRunning(); }));
    }
    SetLastQuoteTime(0);
}

TEST_F(FormulaColumnInFrameTest, AFormulaColumnDraggedElsewhereTakesItsStoredDefinitionAlong)
{
    ASSERT_TRUE(ChooseMacdOnHeader(3));
    ASSERT_EQ(Grid()->FormulaColumns().Entries().size(), 1u);
    const std::string style = Grid()->GetData()->CurrentStyleName();
    const uint16_t before = Grid()->FormulaColumns().Entries()[0].column;
    const uint32_t fieldId = Grid()->FormulaColumns().Entries()[0].fieldId;
    // The header dragged two columns to the right.
    DragHeader(int(before) + 1, int(before) + 3);
    const std::vector<uint32_t> fields = Grid()->GetData()->ColumnFields();
    ASSERT_GT(fields.size(), size_t(before) + 2);
    ASSERT_EQ(fields[size_t(before) + 2], fieldId) << "the column did not move";
    ASSERT_EQ(Grid()->FormulaColumns().Entries().size(), 1u);
    EXPECT_EQ(Grid()->FormulaColumns().Entries()[0].column, before + 2);
    SFormulaColumnDef stored;
    ASSERT_TRUE(GetFormulaColumnStore()->FindColumn(style, before + 2, stored)) << "the definition stayed behind";
    EXPECT_EQ(stored.formulaName, "MACD");
    EXPECT_FALSE(GetFormulaColumnStore()->FindColumn(style, before, stored))
        << "the column now at the old place would take MACD at the next start";
}

} // namespace

namespace {

// Two runs of the program over one home: a column stored in the first is
// found in the second, through User/isort.dat.
TEST(FormulaColumnStoreInProgram, AStoredColumnIsFoundAfterARestart)
{
    guitest::EnsureQApplication();
    TempDir dir;
    ScriptedMessageBoxes boxes;
    setenv("XDG_DATA_HOME", dir.File("xdg").c_str(), 1);
    setenv("MORAINE_SHARE_DIR", MORAINE_SHARE_FOLDER, 1);
    std::string userFolder;
    for (int run = 0; run < 2; ++run) {
        auto app = std::make_unique<CMoraineApp>(std::vector<std::string>{"--home", dir.File("home")});
        ASSERT_TRUE(app->InitInstance()) << app->Error();
        app->Globals().profile->Settings().SetInt(SET_AUTO_START_RECEIVER, 0);
        auto session = std::make_unique<CTerminalSession>(*app);
        ASSERT_TRUE(session->Open(true, false));
        ASSERT_NE(GetFormulaColumnStore(), nullptr);
        userFolder = app->Globals().profile->m_strUserFolder;
        SFormulaColumnDef def;
        if (run == 0) {
            EXPECT_FALSE(GetFormulaColumnStore()->FindColumn("行情", 4, def));
            GetFormulaColumnStore()->StoreColumn("行情", 4, {"MACD", 1, 8, {10, 20, 5}});
        } else {
            ASSERT_TRUE(GetFormulaColumnStore()->FindColumn("行情", 4, def));
            EXPECT_EQ(def.formulaName, "MACD");
            EXPECT_EQ(def.line, 1);
            EXPECT_EQ(def.params, (std::vector<float>{10, 20, 5}));
            EXPECT_FALSE(GetFormulaColumnStore()->FindColumn("行情", 5, def));
        }
        session->Close();
        session.reset();
        app->ExitInstance();
        EXPECT_EQ(GetFormulaColumnStore(), nullptr);
        EXPECT_EQ(FileExists(userFolder + "isort.dat"), 1) << run;
    }
    unsetenv("MORAINE_SHARE_DIR");
    ASSERT_EQ(chdir("/"), 0);
}

} // namespace
