// Multi-chart mode as a user reaches it in the program's main frame: a chart
// of a list of twenty securities with stored days, Ctrl+M over the chart,
// the grid's menu for the arrangement, PageDown, the zoom keys, Enter on a
// cell, and "复制数据" compared with the stored bars.

#include "acquisition/DataProcessManager.h"
#include "acquisition/DriverDataDispatch.h"
#include "app/TerminalSession.h"
#include "chartwindows/MultiChartRules.h"
#include "chartwindows/ui/ChartLogicView.h"
#include "chartwindows/ui/MainChartWnd.h"
#include "chartwindows/ui/MultiChartSingleWnd.h"
#include "chartwindows/ui/MultiChartWnd.h"
#include "chartwindows/ui/SecChartView.h"
#include "foundation/profile/SettingIds.h"
#include "foundation/profile/UserInfoManager.h"
#include "platform/core/MessageBox.h"
#include "platform/gui/Menu.h"
#include "platform/core/File.h"
#include "platform/gui/FileDialog.h"
#include "platform/text/Gbk.h"
#include "securities/FieldText.h"
#include "securities/FieldTextServicesLink.h"
#include "securities/Securities.h"
#include "securities/SecuritiesList.h"
#include "shell/mainframe/MainFrame.h"
#include "shell/startup/MoraineApp.h"
#include "shell/ui/ViewFrame.h"
#include "shell/workspace/ChildWindowKinds.h"
#include "shell/workspace/LogicChildWindow.h"
#include "shell/workspace/LogicWorkSpace.h"
#include "shell/workspace/WorkSpaceManager.h"
#include "tests/support/TempDir.h"
#include "tests/support/gui/GuiTestSupport.h"
#include "tests/support/marketgen/MarketGen.h"

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QListView>
#include <QTimer>
#include <QMainWindow>
#include <QStatusBar>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <unistd.h>

namespace {

// Runs the program's application object and terminal session inside the test process, on a
// temporary home folder, and drives the main frame with synthetic keys, mouse clicks and routed
// commands. The fixture fills the global securities list, feeds generated day bars through the
// driver callback and leaves the keyboard focus in a chart of SH600000, where each test begins.
// Because the interface answers through the event loop, the tests wait on conditions or pump
// events before they read the grid, the chart or the clipboard. Menus, message boxes and file
// dialogs are answered by handlers or queued replies, which have to be in place before the command
// that opens them.
constexpr int kSecurities = 20;

class MultiChartInFrame : public ::testing::Test {
protected:
    // The order matters: environment and home folder before the application object, securities
    // before the session opens, bars after it, and the chart last. The ASSERT lines leave SetUp
    // early, so later lines may use the pointers they checked.
    void SetUp() override
    {
        guitest::EnsureQApplication();
        setenv("XDG_DATA_HOME", m_dir.File("xdg").c_str(), 1);
        m_app = std::make_unique<CMoraineApp>(std::vector<std::string>{"--home", m_dir.File("home")});
        ASSERT_TRUE(m_app->InitInstance()) << m_app->Error();
        // Written before the session is opened below, so that Open already finds the setting at 0.
        m_app->Globals().profile->Settings().SetInt(SET_AUTO_START_RECEIVER, 0);
        CSecuritiesList* list = CSecuritiesList::GetGlobal();
        for (int i = 0; i < kSecurities; ++i) {
            char code[16];
            // Two digits keep the codes equally long, SH600000 to SH600019, and CSlopeServices
            // reads the number back out of them.
            std::snprintf(code, sizeof code, "SH6000%02d", i);
            ASSERT_TRUE(list->AddSecurity(code, "证券" + std::to_string(i)));
        }
        m_session = std::make_unique<CTerminalSession>(*m_app);
        ASSERT_TRUE(m_session->Open(false, false));
        m_frame = m_session->Frame();
        ASSERT_TRUE(guitest::WaitUntil([this] { return m_frame->GetWidget()->isVisible(); }));
        m_frame->GetWidget()->resize(1200, 800);
        m_frame->GetWidget()->activateWindow();
        ASSERT_TRUE(guitest::WaitUntil([this] { return m_frame->GetWidget()->isActiveWindow(); }));
        for (int i = 0; i < kSecurities; ++i) {
            char code[16];
            std::snprintf(code, sizeof code, "SH6000%02d", i);
            // Seed and start price both depend on i, so the securities get different histories:
            // SH600003 has seed 103 and starts at 8.0.
            DeliverDays(code, 100 + uint64_t(i), 5.0f + i);
        }
        CLogicWorkSpace* live = m_frame->WorkSpaces()->GetLiveWorkSpace();
        CLogicChildWindow* listWindow = live ? live->FindFirstOfKind(CWK_QUOTE_LIST) : nullptr;
        // Also covers a null live workspace, since listWindow is null then; live is used unchecked
        // further down.
        ASSERT_TRUE(listWindow);
        m_frame->ActivateChildWindow(listWindow);
        m_frame->ShowSecurityInChart(list->FindSecurity("SH600000"), 0, 8, "", -1);
        m_chart = live->FindFirstOfKind(CWK_CHART);
        ASSERT_TRUE(m_chart);
        // View() is tested first because Chart() goes through it without a null check. More than
        // 100 bars shows that the delivered days have reached the chart.
        ASSERT_TRUE(guitest::WaitUntil([this] { return View() && Chart().DataList().GetCount() > 100; }));
        m_frame->ActivateChildWindow(m_chart);
        View()->GetWidget()->setFocus();
        guitest::PumpFor(50);
    }

    // Removes the menu handler even when a test stopped halfway, then closes the session before
    // the application it was built on. The working directory is moved to the root so that the
    // process does not stand in the temporary folder when m_dir is destroyed.
    void TearDown() override
    {
        SetMenuTrackHandler(nullptr);
        m_session->Close();
        m_app->ExitInstance();
        ASSERT_EQ(chdir("/"), 0);
    }

    // Builds a repeatable history for the seed, starting on 2 June 2008 whatever the length, so a
    // longer delivery reaches later days. The code has to fit block.code with its terminating
    // zero.
    void DeliverDays(const char* code, uint64_t seed, float startPrice, int days = 300)
    {
        marketgen::SDayHistoryOptions options;
        options.firstDay = marketgen::ChinaDay(2008, 6, 2);
        options.tradingDays = days;
        options.exRightsChance = 0;
        options.startPrice = startPrice;
        std::vector<SHisData> bars = marketgen::MakeDayHistory(seed, options).bars;
        DriverDataBlock block{};
        std::strcpy(block.code, code);
        block.kind = DRIVER_DATA_DAY;
        block.count = static_cast<uint32_t>(bars.size());
        // The block only points at the local vector, so this pointer is good no longer than the
        // call below.
        block.data = bars.data();
        g_pDataProcessManager->Dispatch()->OnDriverCallback(DRIVER_MSG_DATA, &block);
    }

    // Gives null while there is no chart window, no frame for it, or an active view of another
    // class. Logic(), Chart() and Grid() dereference the result, so they may be used only once
    // this is non-null.
    CSecChartView* View() const
    {
        CViewFrame* frame = m_chart ? m_frame->FrameOf(m_chart) : nullptr;
        return frame ? dynamic_cast<CSecChartView*>(frame->GetActiveView()) : nullptr;
    }
    CChartLogicView& Logic() const { return View()->Logic(); }
    CMainChartWnd& Chart() const { return *Logic().MainChart(); }
    CMultiChartWnd& Grid() const { return *Logic().MultiChart(); }
    // Pumps events after the key, so that work the key has queued can run before the caller checks
    // its effect.
    void Key(int key, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        guitest::SendKey(View()->GetWidget(), key, mods);
        guitest::PumpFor(20);
    }
    // The grid's right-button menu at the middle of the grid, choosing id;
    // the items' check marks and greying as the user saw them.
    void ChooseFromGridMenu(UINT id, std::map<UINT, std::pair<bool, bool>>* states = nullptr)
    {
        // Stands in for the user's choice: the handler gets the finished menu, notes the item
        // states if asked, and returns id as the chosen command. Callers pass 0 to read the states
        // without choosing an item.
        SetMenuTrackHandler([id, states](const CMenu& menu, CPoint) {
            if (states)
                for (UINT item : {32877u, 32878u, 32879u, 32880u, 32865u, 32866u}) {
                    const UINT s = menu.GetMenuState(item, MF_BYCOMMAND);
                    (*states)[item] = {(s & MF_CHECKED) != 0, (s & MF_GRAYED) != 0};
                }
            return id;
        });
        const CRect r = Grid().GetRegionRect();
        const QPoint at((r.left + r.right) / 2, (r.top + r.bottom) / 2);
        guitest::SendMouse(View()->GetWidget(), QEvent::MouseButtonPress, at, Qt::RightButton);
        guitest::SendMouse(View()->GetWidget(), QEvent::MouseButtonRelease, at, Qt::RightButton);
        // The handler must stay installed while events are pumped, in case the menu is opened from
        // a queued event; it is removed only afterwards.
        guitest::PumpFor(30);
        SetMenuTrackHandler(nullptr);
    }
    // Counts the cells in use that have a data list of at least 11 bars; a cell without a list is
    // skipped.
    int CellsWithBars() const
    {
        int n = 0;
        for (int i = 0; i < Grid().UsedCells(); ++i)
            if (const SChartDataList* list = Grid().Cell(i)->GetDataList(); list && list->GetCount() > 10)
                ++n;
        return n;
    }
    void Save(const std::string& name) const { guitest::SaveTestImage(guitest::RenderWindow(m_frame), name); }

    // Members are destroyed in reverse order: the session, then the application, and the folder
    // holding their files last.
    TempDir m_dir;
    std::unique_ptr<CMoraineApp> m_app;
    std::unique_ptr<CTerminalSession> m_session;
    CMainFrame* m_frame = nullptr;
    CLogicChildWindow* m_chart = nullptr;
};

// One long scenario in which each part starts from the state the one before left: cycles,
// securities, a second page, cycles again, then back to the single chart. Twenty securities are
// more than two pages of nine cells.
TEST_F(MultiChartInFrame, CtrlMShowsTheGridWhichPagesZoomsSwitchesAndOpensACell)
{
    // Ctrl+M: the grid in its first arrangement, several cycles of the security.
    Key(Qt::Key_M, Qt::ControlModifier);
    ASSERT_TRUE(guitest::WaitUntil([this] { return Logic().MultiChartMode() && Grid().UsedCells() == 9; }));
    EXPECT_EQ(Grid().Arrangement(), MULTI_CYCLES);
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(Grid().Cell(i)->PaneCycle(), kMultiChartCycles[i]) << i;
    EXPECT_EQ(Grid().SelectedCell(), 7); // the chart's day cycle
    // Only day bars were delivered. Their 300 trading days make about 60 weeks, so the week cell
    // also passes the limit in CellsWithBars.
    ASSERT_TRUE(guitest::WaitUntil([this] { return CellsWithBars() == 2; })); // the day and week cells
    Save("multichart-cycles");
    // PageDown steps the security through the list, one each time.
    {
        const auto& list = Grid().SecurityList();
        const auto at = std::find(list.begin(), list.end(), Grid().GetSecurity());
        ASSERT_NE(at, list.end());
        const size_t from = size_t(at - list.begin());
        for (size_t step = 1; step <= 2; ++step) {
            Key(Qt::Key_PageDown);
            // The modulo lets the expected position wrap: in a list of 20, one step from index 19
            // leads to index 0.
            EXPECT_EQ(Grid().Cell(0)->Security(), list[(from + step) % list.size()]) << step;
        }
        // Two steps back undo the two forward, which also restores the security for the parts that
        // follow.
        Key(Qt::Key_PageUp);
        Key(Qt::Key_PageUp);
        EXPECT_EQ(Grid().Cell(0)->Security(), list[from]);
    }

    // The grid's menu: 多证券同列, with its check marks.
    ChooseFromGridMenu(CChartLogicView::kCmdMultiSecurities);
    ASSERT_EQ(Grid().Arrangement(), MULTI_SECURITIES);
    const int listSize = static_cast<int>(Grid().SecurityList().size());
    // At least, not exactly, twenty: the grid's list may hold more than the fixture added, so the
    // paging check below uses the real size.
    ASSERT_GE(listSize, kSecurities);
    ASSERT_TRUE(guitest::WaitUntil([this] { return CellsWithBars() == 9; }));
    std::map<UINT, std::pair<bool, bool>> states;
    ChooseFromGridMenu(0, &states);
    EXPECT_TRUE(states[32878].first);
    EXPECT_FALSE(states[32879].first);
    EXPECT_TRUE(states[32880].second); // several intraday days: not built, greyed
    EXPECT_TRUE(states[32865].first);  // the day cycle's period item
    EXPECT_FALSE(states[32865].second);
    Save("multichart-securities");
    // Days arriving for a security of the page reach its cell.
    ASSERT_EQ(Grid().Cell(5)->Security(), Grid().SecurityList()[size_t(Grid().PageStart() + 5)]);
    const std::string code = Grid().Cell(5)->Security()->GetFullCode();
    const int before = Grid().Cell(5)->GetDataList()->GetCount();
    // Asks for 320 days from the same first day, 20 more than SetUp delivered, because the wait
    // below looks for a higher bar count.
    DeliverDays(code.c_str(), 999, 30.0f, 320);
    ASSERT_TRUE(guitest::WaitUntil([this, before] { return Grid().Cell(5)->GetDataList()->GetCount() > before; }));

    // PageDown pages by the nine cells; the zoom keys halve and add half.
    const int start = Grid().PageStart();
    Key(Qt::Key_PageDown);
    EXPECT_EQ(Grid().PageStart(), MultiChartNextPageStart(start, listSize, 9));
    const int bars = Grid().VisibleBars();
    Key(Qt::Key_Up);
    // Integer division leaves the larger half: 101 bars become 101 - 50 = 51.
    EXPECT_EQ(Grid().VisibleBars(), bars - bars / 2);
    // One press would not get past the starting count: 100 bars halved are 50, then 75 after one
    // Down and 112 after two.
    Key(Qt::Key_Down);
    Key(Qt::Key_Down);
    EXPECT_GT(Grid().VisibleBars(), bars);
    Save("multichart-securities-paged");

    // Back to several cycles from the menu, then Left to the fourth cell and Enter: the 5-minute chart.
    ChooseFromGridMenu(CChartLogicView::kCmdMultiCycles);
    ASSERT_EQ(Grid().Arrangement(), MULTI_CYCLES);
    states.clear();
    ChooseFromGridMenu(0, &states);
    EXPECT_TRUE(states[32879].first);
    EXPECT_TRUE(states[32865].second); // the period items are greyed here
    // From cell 7 this takes four presses; the assertion after the loop catches a selection that
    // was already left of cell 3.
    while (Grid().SelectedCell() > 3)
        Key(Qt::Key_Left);
    ASSERT_EQ(Grid().SelectedCell(), 3);
    // Read before Enter leaves the grid, and compared instead of SH600000 because paging may have
    // changed the grid's security.
    CSecurities* gridSecurity = Grid().GetSecurity();
    Key(Qt::Key_Return);
    ASSERT_TRUE(guitest::WaitUntil([this] { return !Logic().MultiChartMode(); }));
    // Cell indexes and cycle numbers differ: the cell at index 3 holds cycle 4.
    EXPECT_EQ(Chart().GetRegionCycle(), 4);
    EXPECT_EQ(Chart().GetSecurity(), gridSecurity);

    // Esc leaves the mode too.
    Key(Qt::Key_M, Qt::ControlModifier);
    // Without this check the Escape test would also pass if the mode had never come on.
    ASSERT_TRUE(Logic().MultiChartMode());
    Key(Qt::Key_Escape);
    EXPECT_FALSE(Logic().MultiChartMode());
}

TEST_F(MultiChartInFrame, CopyDataPutsTheShownBarsOnTheClipboard)
{
    ScriptedMessageBoxes boxes; // "数据已拷贝到剪贴板"
    // Emptied first, so that the wait below can end only on text put there after this point.
    QApplication::clipboard()->clear();
    ASSERT_TRUE(m_frame->RouteCommand(CChartLogicView::kCmdCopyData));
    ASSERT_TRUE(guitest::WaitUntil([] { return !QApplication::clipboard()->text().isEmpty(); }));
    const std::string text = QApplication::clipboard()->text().toStdString();
    const SChartDataList& bars = Chart().DataList();
    ASSERT_GT(bars.GetCount(), 100);
    // The header lines, then one line per bar in the order the store gives them.
    EXPECT_EQ(text.substr(0, text.find("\r\n")), "600000\t证券0\t\t日线");
    size_t lines = 0;
    for (size_t at = 0; (at = text.find("\r\n", at)) != std::string::npos; at += 2)
        ++lines;
    const int first = Chart().Range().reqFirst, last = Chart().Range().reqLast;
    // The whole series is expected when the requested range is unusable: a negative start, an end
    // before the start, or an end past the last bar. Otherwise both ends count, so a range of 50
    // to 149 gives 100 bars and 102 lines with the two headers.
    const bool whole = first < 0 || last < first || last >= bars.GetCount();
    EXPECT_EQ(lines, size_t(2 + (whole ? bars.GetCount() : last - first + 1)));
    const SHisData& b = bars.BarAt(whole ? 0 : first);
    char row[160];
    // Close comes second here, before high and low. The leading tab leaves the column in front of
    // the prices uncompared, while the line end makes sure that nothing follows the amount.
    std::snprintf(row, sizeof row, "\t%.2f\t%.2f\t%.2f\t%.2f\t%.2f\t%.2f\r\n", b.open, b.close, b.high, b.low, b.volume,
                  b.amount);
    EXPECT_NE(text.find(row), std::string::npos) << row;
}

TEST_F(MultiChartInFrame, SwitchingOnWithAnArmedDrawingToolIsRefused)
{
    ScriptedMessageBoxes boxes;
    ASSERT_TRUE(Chart().SetDrawingTool(12));
    Key(Qt::Key_M, Qt::ControlModifier);
    EXPECT_FALSE(Logic().MultiChartMode());
    // back() on an empty vector is undefined, so the test has to stop here if no box appeared.
    ASSERT_FALSE(boxes.Texts().empty());
    EXPECT_EQ(boxes.Texts().back(), "画线操作正在进行");
}

// The slope services with the alternating adjustment on: 150 days whose
// highs climb by the security's number, the slope the last high / 100.
class CSlopeServices : public CFieldTextServicesLink {
public:
    using CFieldTextServicesLink::CFieldTextServicesLink;
    bool IsAlternateExRightsAdjust() override { return true; }
    bool BuildAlternateDayBars(CSecurities& security, std::vector<SHisData>& bars) override
    {
        // Skips four characters of the code and reads the rest as a number. For SH600001 that is
        // 1, so step is 2, the last high is 149 * 2 = 298 and the slope 2.98.
        const int step = std::atoi(security.GetCode().c_str() + 4) + 1;
        bars.assign(150, SHisData{});
        for (int i = 0; i < 150; ++i) {
            bars[size_t(i)].high = float(i * step);
            bars[size_t(i)].low = 0;
        }
        return true;
    }
    double CalcVectorCandleSlope(const std::vector<double>& highs, const std::vector<double>&, int) override
    {
        // The lows and the last argument are ignored; highs must not be empty.
        return highs.back() / 100;
    }
};

// The parts build on each other: the slope set by hand must survive both recalculations and then
// appear in the exported file beside a computed one.
TEST_F(MultiChartInFrame, TheSlopeCommandsEditComputeOnAWorkerAndExport)
{
    CSecuritiesList* list = CSecuritiesList::GetGlobal();
    CSecurities* shown = Chart().GetSecurity();
    ASSERT_EQ(shown, list->FindSecurity("SH600000"));
    ScriptedMessageBoxes boxes;
    // "修改斜率值": 0 and -1 are refused by the box, 1.5 is kept as set by hand.
    std::vector<bool> openAfter;
    // Registered before the command, because the dialog has to be worked while RouteCommand is
    // still running; openAfter is checked as soon as it returns.
    guitest::WhenDialogOpens([&](QWidget* dlg) {
        auto* edit = dlg->findChild<QLineEdit*>();
        QAbstractButton* ok = nullptr;
        for (QAbstractButton* b : dlg->findChildren<QAbstractButton*>())
            if (b->text() == "确定")
                ok = b;
        ASSERT_TRUE(edit && ok);
        for (const char* typed : {"0", "-1", "1.5"}) {
            edit->setText(typed);
            ok->click();
            // Lets the click take effect, so that isVisible() tells whether the box accepted the
            // value.
            QApplication::processEvents();
            openAfter.push_back(dlg->isVisible());
        }
    });
    ASSERT_TRUE(m_frame->RouteCommand(CChartLogicView::kCmdEditSlope));
    EXPECT_EQ(openAfter, (std::vector<bool>{true, true, false}));
    EXPECT_GE(boxes.Texts().size(), 2u); // the two refusals
    EXPECT_DOUBLE_EQ(shown->m_dSlope, 1.5);
    // State 2 goes with a slope set by hand and state 1 with a computed one, as the texts in the
    // exported file show.
    EXPECT_EQ(shown->m_dwSlopeState, 2u);

    // Every slope on a worker, keeping the hand-set one ("否").
    IFieldTextServices* before = GetFieldTextServices();
    CSlopeServices services(before);
    SetFieldTextServices(&services);
    boxes.Answer(IDNO);
    ASSERT_TRUE(m_frame->RouteCommand(CChartLogicView::kCmdRecalcAllSlopes));
    // The worker must be finished before the checks below and before services, a local object, is
    // taken out of use.
    ASSERT_TRUE(guitest::WaitUntil([this] { return !Logic().SlopeRunActive(); }, 10000));
    // "重新计算斜率" asks before it replaces a hand-set slope ("否" keeps it).
    boxes.Clear();
    boxes.Answer(IDNO);
    ASSERT_TRUE(m_frame->RouteCommand(CChartLogicView::kCmdRecalcSlope));
    EXPECT_EQ(boxes.Texts(), std::vector<std::string>{"是否替换手动设置的斜率值"});
    // The former services go back before the local object is destroyed at the end of the test.
    SetFieldTextServices(before);
    // A replaced slope would be 149 * 1 / 100 = 1.49, close to 1.5 but still told apart by this
    // comparison.
    EXPECT_DOUBLE_EQ(shown->m_dSlope, 1.5); // kept
    CSecurities* second = list->FindSecurity("SH600001");
    EXPECT_DOUBLE_EQ(second->m_dSlope, 149.0 * 2 / 100);
    EXPECT_EQ(second->m_dwSlopeState, 1u);

    // "导出所有证券斜率": the file, and a target that cannot be written.
    ScriptedFileDialogs files;
    const std::string path = m_dir.File("slopes.txt");
    files.Answer(path);
    // Answers are used in order: the first export gets the writable path, the second a path in a
    // folder that does not exist.
    files.Answer(m_dir.File("missing/slopes.txt"));
    boxes.Clear();
    ASSERT_TRUE(m_frame->RouteCommand(CChartLogicView::kCmdExportSlopes));
    ASSERT_TRUE(m_frame->RouteCommand(CChartLogicView::kCmdExportSlopes));
    ASSERT_EQ(boxes.Texts(), (std::vector<std::string>{"导出斜率完成", "导出斜率失败"}));
    std::string bytes;
    ASSERT_TRUE(ReadWholeFile(path, bytes));
    // The file is written in GBK, so it is converted before being compared with the UTF-8
    // literals.
    const std::string text = GbkToUtf8(bytes);
    // Searching backwards from position 0 can match only at the very start, so the heading has to
    // open the file.
    EXPECT_EQ(text.rfind("证券代码\t证券名称\t斜率值\t状态\r\n", 0), 0u);
    EXPECT_NE(text.find("SH600000\t证券0\t1.5\t手动指定斜率\r\n"), std::string::npos);
    EXPECT_NE(text.find("SH600001\t证券1\t2.98\t自动计算斜率\r\n"), std::string::npos);
    // The failed export must not create the folder either.
    EXPECT_FALSE(std::filesystem::exists(m_dir.File("missing")));
}

TEST_F(MultiChartInFrame, TheWizardsDoubleZeroAndCtrlMToggleTheMode)
{
    bool chosen = false;
    QTimer* watch = new QTimer;
    // A timer does the typing because the dialog is modal: it polls until the dialog is visible
    // and then works inside the dialog's own event loop.
    QObject::connect(watch, &QTimer::timeout, watch, [&, watch] {
        QWidget* dlg = QApplication::activeModalWidget();
        if (!dlg || !dlg->isVisible())
            return;
        // Stopped before any key is sent, since PumpFor runs the event loop and another tick would
        // type into the dialog again.
        watch->stop();
        watch->deleteLater();
        auto* edit = dlg->findChild<QLineEdit*>();
        guitest::SendKey(edit, Qt::Key_0, Qt::NoModifier, "0");
        guitest::PumpFor(30);
        guitest::SendKey(edit, Qt::Key_Return);
        chosen = true;
    });
    watch->start(5);
    // The first 0 goes to the widget with the focus and brings up the dialog; the second is typed
    // into its edit by the timer.
    guitest::SendKey(QApplication::focusWidget(), Qt::Key_0, Qt::NoModifier, "0");
    // Waits for the dialog to be gone as well, so that the Ctrl+M keys below do not meet a modal
    // window.
    ASSERT_TRUE(guitest::WaitUntil([&] { return chosen && !QApplication::activeModalWidget(); }));
    ASSERT_TRUE(guitest::WaitUntil([this] { return Logic().MultiChartMode(); }));
    // 32877 toggles: off, on again, off.
    for (bool on : {false, true, false}) {
        Key(Qt::Key_M, Qt::ControlModifier);
        EXPECT_EQ(Logic().MultiChartMode(), on);
    }
}

} // namespace
