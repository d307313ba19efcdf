// The commands of the real main frame as the user meets them, with a quote
// list and a chart open on generated day bars:
// - every id of the frame's menus and tool bars, the chart's menus and the
//   quote list's row and header menus is run; those that answer
//   "「…」尚未提供" must be exactly the ones whose windows are still to come;
// - the commands wired to windows that exist open them (the window's title
//   checked as it shows), and controls with no action are greyed;
// - pictures of "选择证券", a chart with a memo mark and the management
//   panel's "资讯" page.

#include "acquisition/DataProcessManager.h"
#include "acquisition/DriverDataDispatch.h"
#include "app/TerminalSession.h"
#include "chartcore/panes/CandleChartRegion.h"
#include "chartcore/series/CandleLineObjArr.h"
#include "chartcore/series/ObjArrGroup.h"
#include "chartwindows/ChartContextMenu.h"
#include "chartwindows/ui/ChartLogicView.h"
#include "chartwindows/ui/ChartMenus.h"
#include "chartwindows/ui/ChartToolBarMenus.h"
#include "chartwindows/ui/MainChartWnd.h"
#include "chartwindows/ui/SecChartView.h"
#include "foundation/profile/SettingIds.h"
#include "foundation/profile/UserInfoManager.h"
#include "foundation/util/SettingMirror.h"
#include "formula/FormulaObject.h"
#include "formulatools/ui/FormulaEditChildFrm.h"
#include "info/UserNote.h"
#include "info/ui/InfoTreeCtrl.h"
#include "info/ui/NoteMemoPainter.h"
#include "info/ui/WebLinkTreeCtrl.h"
#include "platform/core/MessageBox.h"
#include "platform/gui/Menu.h"
#include "quotelists/FieldMenu.h"
#include "quotelists/ui/QVReportGridCtrl.h"
#include "quotelists/ui/ReportLogicView.h"
#include "quotelists/ui/SecReportListView.h"
#include "securities/SecBlock.h"
#include "securities/SecBlockManager.h"
#include "securities/SecMarket.h"
#include "securities/Securities.h"
#include "securities/SecuritiesList.h"
#include "securities/ui/SecuritiesPickers.h"
#include "shell/document/MoraineDoc.h"
#include "shell/mainframe/CenterPanel.h"
#include "shell/mainframe/MainFrame.h"
#include "shell/startup/GlobalManagers.h"
#include "shell/startup/MoraineApp.h"
#include "shell/ui/ViewFrame.h"
#include "shell/workspace/ChildWindowKinds.h"
#include "shell/workspace/LogicChildWindow.h"
#include "shell/workspace/LogicWorkSpace.h"
#include "tests/support/TempDir.h"
#include "tests/support/gui/GuiTestSupport.h"
#include "tests/support/marketgen/MarketGen.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QDockWidget>
#include <QListWidget>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <QToolBar>

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// Commands whose windows or functions are still to come: they answer
// "「…」尚未提供" today. An id leaves this table when its window lands.
const std::map<unsigned, const char*> kStillToCome = {
    {23228, "交易系统收益"},
};

// Commands the walk does not run: they end the program, start outside
// programs or pages, talk to the data driver, or hide, close or rearrange
// the windows so that the next commands could not be sent to the one in front,
// or switch the language of Qt's texts (语言, 35200 to 35233, tested on their own).
const std::set<unsigned> kNotRun = [] {
    std::set<unsigned> ids = {
    57665,                             // 退出
    23484, 23485,                      // 锁定主窗口, 设定启动密码
    23053, 23054, 23240, 23241, 23466, // the receiver and its windows
    23251, 23279, 23316,               // 计算器, 记事本, 打开系统文件夹
    23317, 23482, 10014,               // the support pages, the outside order program
    23263,                             // 自动升级
    32913, 32914,                      // 隐藏, 关闭
    57650, 23344, 23345,               // 层叠窗口, 水平平铺, 垂直平铺
    32899,                             // 系统测试平台: its window stays in front (its own test opens it)
    };
    for (unsigned id = 35200; id <= 35233; ++id)
        ids.insert(id);
    return ids;
}();

bool SaysNotProvided(const std::string& text)
{
    return text.find("尚未提供") != std::string::npos;
}

// Every command id of a menu and its popups.
void CollectMenuIds(const CMenu& menu, std::set<unsigned>& ids)
{
    for (int i = 0; i < menu.GetMenuItemCount(); ++i) {
        if (CMenu* sub = menu.GetSubMenu(i)) {
            CollectMenuIds(*sub, ids);
            continue;
        }
        const UINT id = menu.GetMenuItemID(i);
        if (id != 0 && id != UINT(-1))
            ids.insert(id);
    }
}

void CollectActionIds(const QList<QAction*>& actions, std::set<unsigned>& ids)
{
    for (QAction* a : actions) {
        if (a->menu())
            CollectActionIds(a->menu()->actions(), ids);
        else if (!a->isSeparator() && a->data().toUInt() != 0)
            ids.insert(a->data().toUInt());
    }
}

QAction* FindAction(const QList<QAction*>& actions, const QString& text)
{
    for (QAction* a : actions) {
        if (a->menu()) {
            if (QAction* found = FindAction(a->menu()->actions(), text))
                return found;
        } else if (a->text() == text) {
            return a;
        }
    }
    return nullptr;
}

class CommandsInProgramTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        guitest::EnsureQApplication();
        setenv("XDG_DATA_HOME", m_dir.File("xdg").c_str(), 1);
        setenv("MORAINE_SHARE_DIR", MORAINE_SHARE_FOLDER, 1);
        // Questions are answered so that nothing changes; every text is kept.
        m_previousBoxes = SetMessageBoxHandler([this](const MessageBoxRequest& r) {
            m_texts.push_back(r.text);
            switch (r.type & MB_TYPEMASK) {
            case MB_YESNO:
            case MB_YESNOCANCEL: return int(IDNO);
            case MB_OKCANCEL:
            case MB_RETRYCANCEL: return int(IDCANCEL);
            default: return int(IDOK);
            }
        });
        SetMenuTrackHandler([](const CMenu&, CPoint) { return UINT(0); });
        m_app = std::make_unique<CMoraineApp>(std::vector<std::string>{"--home", m_dir.File("home")});
        ASSERT_TRUE(m_app->InitInstance()) << m_app->Error();
        m_app->Globals().profile->Settings().SetInt(SET_AUTO_START_RECEIVER, 0);
        m_securities = marketgen::PopulateSecurities(*m_app->Globals().securities, 36, 20);
        ASSERT_FALSE(m_securities.empty());
        // The index of the list's first market, which the lists' 选择指标 shows.
        CSecurities* first = m_app->Globals().securities->GetFirstSecurity();
        ASSERT_TRUE(first && first->GetMarket());
        m_index = m_app->Globals().securities->AddSecurity(
            first->GetMarket()->GetCode() + first->GetMarket()->m_strIndexCode, "指数");
        ASSERT_TRUE(m_index);
        m_session = std::make_unique<CTerminalSession>(*m_app);
        ASSERT_TRUE(m_session->Open(true, false));
        m_frame = m_session->Frame();
        m_frame->GetWidget()->resize(1100, 760);
        m_frame->ShowWindow(SW_SHOW);
        ASSERT_TRUE(guitest::WaitUntil([this] { return m_frame->GetWidget()->isVisible(); }));
        DeliverDayBars(m_securities[0]->GetFullCode(), 7);
        ASSERT_TRUE(OpenChart());
        ASSERT_TRUE(List());
    }

    void TearDown() override
    {
        StopClosingDialogs();
        SetMenuTrackHandler({});
        if (m_session)
            m_session->Close();
        m_session.reset();
        if (m_app)
            m_app->ExitInstance();
        m_app.reset();
        SetMessageBoxHandler(std::move(m_previousBoxes));
        ASSERT_EQ(chdir("/"), 0);
    }

    void DeliverDayBars(const std::string& code, uint64_t seed)
    {
        marketgen::SDayHistoryOptions options;
        options.firstDay = marketgen::ChinaDay(2008, 6, 2);
        options.tradingDays = 120;
        options.exRightsChance = 0;
        std::vector<SHisData> bars = marketgen::MakeDayHistory(seed, options).bars;
        DriverDataBlock block{};
        std::strncpy(block.code, code.c_str(), sizeof block.code - 1);
        block.kind = DRIVER_DATA_DAY;
        block.count = static_cast<uint32_t>(bars.size());
        block.data = bars.data();
        g_pDataProcessManager->Dispatch()->OnDriverCallback(DRIVER_MSG_DATA, &block);
    }

    CLogicWorkSpace* Live() const { return m_app->Globals().globalManagers->WorkSpaces().GetLiveWorkSpace(); }

    // The chart window on the first security's day bars, in front.
    bool OpenChart()
    {
        m_frame->ShowSecurityInChart(m_securities[0], 0, 8, "", 0);
        return guitest::WaitUntil([this] {
            CSecChartView* chart = ChartView();
            CCandleChartRegion* price = chart ? chart->Logic().MainChart()->PricePane() : nullptr;
            return price && price->GetCandles() && price->GetCandles()->BarCount() > 50 &&
                   chart->Logic().MainChart()->ActivePane();
        });
    }
    CWnd* ActiveViewOf(CLogicChildWindow* window) const
    {
        CViewFrame* frame = m_frame->FrameOf(window);
        return frame ? frame->GetActiveView() : nullptr;
    }
    CLogicChildWindow* ChartWindow() const { return Live() ? Live()->FindFirstOfKind(CWK_CHART) : nullptr; }
    CSecChartView* ChartView() const
    {
        CLogicChildWindow* window = ChartWindow();
        return window ? dynamic_cast<CSecChartView*>(ActiveViewOf(window)) : nullptr;
    }
    CLogicChildWindow* ListWindow() const { return Live() ? Live()->FindFirstOfKind(CWK_QUOTE_LIST) : nullptr; }
    CSecReportListView* List() const
    {
        CLogicChildWindow* window = ListWindow();
        return window ? dynamic_cast<CSecReportListView*>(ActiveViewOf(window)) : nullptr;
    }
    CQVReportGridCtrl* Grid() const { return List() ? List()->GetReportLogic()->GetGridCtrl() : nullptr; }
    bool ShowChart()
    {
        if (!ChartWindow() && !OpenChart())
            return false;
        // In front with the keyboard, as after a click in it (not in a pane an earlier command opened).
        return guitest::WaitUntil([this] {
            m_frame->ActivateChildWindow(ChartWindow());
            ChartView()->GetWidget()->setFocus(Qt::MouseFocusReason);
            return m_frame->GetActiveViewEx() == ChartView();
        });
    }
    bool ShowList()
    {
        if (!ListWindow())
            return false;
        return guitest::WaitUntil([this] {
            m_frame->ActivateChildWindow(ListWindow());
            List()->GetWidget()->setFocus(Qt::MouseFocusReason);
            return m_frame->GetActiveViewEx() == List();
        }) && Grid()->FillGrid();
    }
    QMainWindow* Main() const { return static_cast<QMainWindow*>(m_frame->GetWidget()); }

    // Every modal window that shows is closed by Cancel (rejected) at once.
    void CloseDialogsAsTheyOpen()
    {
        m_closer = std::make_unique<QTimer>();
        m_closer->setInterval(10);
        QObject::connect(m_closer.get(), &QTimer::timeout, [] {
            if (QWidget* modal = QApplication::activeModalWidget()) {
                if (auto* dialog = qobject_cast<QDialog*>(modal))
                    dialog->reject();
                else
                    modal->close();
            }
        });
        m_closer->start();
    }
    void StopClosingDialogs() { m_closer.reset(); }

    // Runs the command as its menu or tool bar would: to the frame, which
    // routes it to the window in front; a grid command to the grid.
    std::vector<std::string> Run(unsigned id, bool toGrid)
    {
        m_texts.clear();
        if (toGrid)
            Grid()->SendMessage(WM_COMMAND, id, 0);
        else
            m_frame->SendMessage(WM_COMMAND, id, 0);
        guitest::PumpFor(5);
        return m_texts;
    }

    // The title of the modal window the command opens (closed again), empty when none shows.
    std::string TitleOfDialogFrom(const std::function<void()>& command)
    {
        std::string title;
        guitest::WhenDialogOpens([&title](QWidget* dialog) {
            title = dialog->windowTitle().toStdString();
            if (auto* d = qobject_cast<QDialog*>(dialog))
                d->reject();
        });
        command();
        guitest::WaitUntil([&title] { return !title.empty(); }, 2000);
        return title;
    }

    TempDir m_dir;
    MessageBoxHandler m_previousBoxes;
    std::vector<std::string> m_texts;
    std::unique_ptr<CMoraineApp> m_app;
    std::unique_ptr<CTerminalSession> m_session;
    CMainFrame* m_frame = nullptr;
    std::vector<CSecurities*> m_securities;
    CSecurities* m_index = nullptr;
    std::unique_ptr<QTimer> m_closer;
};

TEST_F(CommandsInProgramTest, OnlyCommandsWhoseWindowsAreStillToComeSayTheyAreNotProvided)
{
    // The ids of the chart's menus, the list's menus, and the frame's menus
    // and tool bars as each window in front shows them.
    std::set<unsigned> chartIds, listIds, frameIds;
    RegisterChartMenus();
    RegisterChartToolMenus();
    for (UINT menuId : {kChartMenuId, UINT(kChartMenusId), UINT(kDrawingMenuId), UINT(kAxisMenusId),
                        UINT(kPeriodMenuId), UINT(kSpecialGroupMenuId), kSchemeMenuId, kPaneMenuId, kToolMenuId}) {
        CMenu menu;
        ASSERT_TRUE(menu.LoadMenu(menuId)) << menuId;
        CollectMenuIds(menu, chartIds);
    }
    ASSERT_TRUE(ShowList());
    {
        CMenu rows;
        Grid()->BuildRowMenu(rows);
        CollectMenuIds(rows, listIds);
        // The header's menu, without the fields themselves (each makes its column).
        std::set<unsigned> header;
        SetMenuTrackHandler([&header](const CMenu& menu, CPoint) {
            CollectMenuIds(menu, header);
            return UINT(0);
        });
        Grid()->BuildFieldMenu(Grid(), 0, 0, TRUE, FALSE);
        SetMenuTrackHandler([](const CMenu&, CPoint) { return UINT(0); });
        for (unsigned id : header)
            if (id < ID_FIELD_MENU_FIRST || id > ID_FIELD_MENU_LAST)
                listIds.insert(id);
    }
    ASSERT_TRUE(m_frame->CommandBars().GetMenu());
    CollectMenuIds(*m_frame->CommandBars().GetMenu(), frameIds);
    for (QToolBar* bar : Main()->findChildren<QToolBar*>())
        CollectActionIds(bar->actions(), frameIds);
    ASSERT_TRUE(ShowChart());
    CollectMenuIds(*m_frame->CommandBars().GetMenu(), frameIds);
    ASSERT_GT(chartIds.size(), 100u);
    ASSERT_GT(listIds.size(), 30u);
    ASSERT_GT(frameIds.size(), 50u);

    CloseDialogsAsTheyOpen();
    std::map<unsigned, std::string> saidNotProvided;
    auto note = [&saidNotProvided](unsigned id, const std::vector<std::string>& texts) {
        for (const std::string& t : texts)
            if (SaysNotProvided(t))
                saidNotProvided.emplace(id, t);
    };
    for (unsigned id : chartIds) {
        if (kNotRun.count(id))
            continue;
        ASSERT_TRUE(ShowChart()) << "before " << id;
        note(id, Run(id, false));
    }
    for (unsigned id : listIds) {
        if (kNotRun.count(id))
            continue;
        ASSERT_TRUE(ShowList()) << "before " << id;
        note(id, Run(id, true));
    }
    // The frame's own ids with the chart in front, which carries out the
    // tool bars' view commands (the list's 选择指标 has its own test below).
    for (unsigned id : frameIds) {
        if (kNotRun.count(id))
            continue;
        ASSERT_TRUE(ShowChart()) << "before " << id;
        note(id, Run(id, false));
    }
    StopClosingDialogs();

    for (const auto& [id, text] : saidNotProvided)
        EXPECT_TRUE(kStillToCome.count(id)) << id << " answers " << text << " though its window exists";
    for (const auto& [id, name] : kStillToCome)
        EXPECT_TRUE(saidNotProvided.count(id)) << id << " " << name
                                               << " no longer answers 尚未提供: take it out of the table";
}

// Each wired command opens its window, through the command, in front of the window the user uses.
TEST_F(CommandsInProgramTest, TheWiredCommandsOpenTheirWindows)
{
    struct Case {
        const char* what;
        bool chartInFront;
        bool toGrid;
        unsigned id;
        const char* title;
    } cases[] = {
        {"选择证券", false, false, 32813, "选择证券"},
        {"导出公式 of the chart's pane", true, false, 22985, "导出公式"},
        {"设定买卖规则 of the chart's pane", true, false, 23230, "指标买卖规则"},
        {"加入自选股 from the chart", true, false, 32857, "加入自选股"},
        {"the filter condition from the list's header menu", false, true, 23025, "过滤条件"},
        {"自定义数据管理", false, false, 23457, "自定义数据管理"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(c.chartInFront ? ShowChart() : ShowList());
        EXPECT_EQ(TitleOfDialogFrom([&] { Run(c.id, c.toGrid); }), c.title);
        for (const std::string& t : m_texts)
            EXPECT_FALSE(SaysNotProvided(t)) << t;
    }
}

// 选择指标 with the list in front brings the index's chart forward, silently;
// the chart's own 选择指标 then opens the picker.
TEST_F(CommandsInProgramTest, SelectIndicatorFromTheListBringsTheIndexChartForward)
{
    ASSERT_TRUE(ShowList());
    m_texts.clear();
    Run(32849, false);
    EXPECT_TRUE(m_texts.empty());
    ASSERT_TRUE(guitest::WaitUntil([this] { return m_frame->GetActiveChildWindow() == ChartWindow(); }));
    CSecurities* shown = ChartView()->Logic().GetCurrentSecurity();
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown, m_index);
    EXPECT_EQ(TitleOfDialogFrom([&] { Run(32849, false); }), "选择指标");
}

TEST_F(CommandsInProgramTest, TheChartEditsItsPaneFormulaAndTakesItsSecurityOutOfTheListBlock)
{
    ASSERT_TRUE(ShowChart());
    CMainChartWnd* chart = ChartView()->Logic().MainChart();
    ASSERT_TRUE(chart->ActivePane() && !chart->ActivePane()->Groups().empty());
    // 修改公式: the formula editor window opens on the pane's formula (a
    // system formula asks first; the answer here is No, then Yes).
    CFormulaObject* formula = chart->ActivePane()->Groups()[0]->m_pFormula;
    ASSERT_TRUE(formula && formula->IsSystem()) << "a new chart's pane shows a system indicator";
    auto editors = [] {
        int n = 0;
        for (QWidget* w : QApplication::allWidgets())
            n += dynamic_cast<CFormulaEditChildFrm*>(w) && w->isVisible();
        return n;
    };
    m_texts.clear();
    Run(22984, false);
    EXPECT_EQ(m_texts.size(), 1u) << "a system formula asks first";
    guitest::PumpFor(20);
    EXPECT_EQ(editors(), 0) << "No to the question opens nothing";
    {
        ScriptedMessageBoxes yes({IDYES});
        m_frame->SendMessage(WM_COMMAND, 22984, 0);
        EXPECT_EQ(yes.Texts().size(), 1u);
    }
    EXPECT_TRUE(guitest::WaitUntil([&] { return editors() == 1; }));

    // 从板块中删除: the list's block, asked first; No keeps the security, Yes takes it out.
    CSecBlockManager* blocks = CSecBlockManager::GetGlobal();
    CSecBlock* block = blocks->GetOrCreateBlock({0, "测试板块"}, 1);
    ASSERT_TRUE(block);
    for (CSecurities* s : m_securities)
        block->AddSecurity(s, false);
    CMoraineDoc* doc = m_app->Globals().document.Get();
    doc->m_pCurrentBlock = block;
    ASSERT_TRUE(ShowChart());
    m_texts.clear();
    Run(22962, false);
    ASSERT_EQ(m_texts.size(), 1u);
    EXPECT_NE(m_texts[0].find("确认将证券["), std::string::npos) << m_texts[0];
    EXPECT_TRUE(block->Contains(m_securities[0]));
    {
        ScriptedMessageBoxes yes({IDYES});
        m_frame->SendMessage(WM_COMMAND, 22962, 0);
    }
    EXPECT_FALSE(block->Contains(m_securities[0]));
    doc->m_pCurrentBlock = nullptr;
}

TEST_F(CommandsInProgramTest, ControlsWithoutAnActionAreGreyed)
{
    // 帮助主题 in the help menu, as the menu shows it.
    QAction* help = FindAction(Main()->menuBar()->actions(), QStringLiteral("帮助主题(&H)"));
    ASSERT_TRUE(help);
    for (QAction* top : Main()->menuBar()->actions())
        if (top->menu() && top->menu()->actions().contains(help))
            emit top->menu()->aboutToShow();
    help = FindAction(Main()->menuBar()->actions(), QStringLiteral("帮助主题(&H)"));
    ASSERT_TRUE(help);
    EXPECT_FALSE(help->isEnabled());
    // 智能筛选 in the list's row menu.
    ASSERT_TRUE(ShowList());
    CMenu rows;
    Grid()->BuildRowMenu(rows);
    EXPECT_TRUE(rows.GetMenuState(ID_GRID_SMART_SCREEN, MF_BYCOMMAND) & MF_GRAYED);
    m_texts.clear();
    Run(ID_GRID_SMART_SCREEN, true);
    Run(23264, false);
    EXPECT_TRUE(m_texts.empty());
}

// 显示备忘录 of the list flips the charts' memo marks; a note of the chart's
// security shows its icon at its bar and price, and its text as the mark's tip.
TEST_F(CommandsInProgramTest, AChartShowsTheMemoMarkOfItsSecuritysNote)
{
    ASSERT_TRUE(ShowChart());
    CCandleChartRegion* price = ChartView()->Logic().MainChart()->PricePane();
    CCandleLineObjArr* candles = price->GetCandles();
    const int bar = candles->BarCount() - 20;
    const SHisData& shown = candles->Bar(bar);
    CUserNoteGroup* notes = CUserNoteGroup::GetGlobal();
    ASSERT_TRUE(notes);
    auto* note = new CUserNoteObj;
    note->SetSecurity(m_securities[0]);
    note->m_fPrice = shown.high;
    note->m_tDate = note->m_tTime = shown.time;
    note->m_strText = "突破";
    notes->AddNote(note);

    ASSERT_TRUE(ShowList());
    const bool on = GetMirrorSetting(SET_SHOW_MEMO) != 0;
    Run(ID_GRID_SHOW_NOTES, true);
    EXPECT_EQ(GetMirrorSetting(SET_SHOW_MEMO) != 0, !on);
    if (on)
        Run(ID_GRID_SHOW_NOTES, true);
    ASSERT_NE(GetMirrorSetting(SET_SHOW_MEMO), 0.0f);
    CMenu rows;
    Grid()->BuildRowMenu(rows);
    EXPECT_TRUE(rows.GetMenuState(ID_GRID_SHOW_NOTES, MF_BYCOMMAND) & MF_CHECKED);

    ASSERT_TRUE(ShowChart());
    CSecChartView* view = ChartView();
    view->Invalidate();
    guitest::PumpFor(50);
    const std::vector<SNoteMemoHit> hits = DrawNoteMemos(nullptr, *price, *notes);
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(hits[0].noteId, note->Id());
    const QImage image = guitest::RenderWidget(view->GetWidget());
    guitest::SaveTestImage(image, "program-chart-memo-mark");
    // The first icon is a red disc: its centre lies in the note's box.
    // The 16-pixel picture fills the 19-pixel box: its middle is 3 pixels left of and above the note's point.
    const CPoint centre = hits[0].rect.CenterPoint();
    const QColor c = image.pixelColor(centre.x - 3, centre.y - 3);
    EXPECT_GT(c.red(), 200) << centre.x << "," << centre.y;
    EXPECT_LT(c.green(), 120);
    // The pointer over the mark: the note's tip.
    std::string title, text;
    ASSERT_TRUE(ChartView()->Logic().MainChart()->PriceMarkTip(centre.x, centre.y, &title, &text));
    EXPECT_EQ(title, "备忘录");
    EXPECT_EQ(text, "突破");
}

TEST_F(CommandsInProgramTest, TheSelectSecurityPickerShowsTheChosenSecurityInTheChart)
{
    ASSERT_TRUE(ShowList());
    QAction* item = FindAction(Main()->menuBar()->actions(), QStringLiteral("选择证券(&S)"));
    ASSERT_TRUE(item);
    std::string chosen;
    guitest::WhenDialogOpens([&chosen](QWidget* dialog) {
        auto* picker = dynamic_cast<CSelectSecuritiesDlg*>(CWnd::FromHandlePermanent(dialog));
        QListWidget* list = picker ? picker->List() : nullptr;
        if (!list || list->count() < 2) {
            static_cast<QDialog*>(dialog)->reject();
            return;
        }
        list->setCurrentRow(1);
        chosen = list->item(1)->text().toStdString();
        guitest::PumpFor(50); // laid out and painted as the user sees it
        guitest::SaveTestImage(dialog->grab().toImage(), "program-select-security");
        picker->OnOK();
    });
    item->trigger();
    ASSERT_FALSE(chosen.empty());
    ASSERT_TRUE(guitest::WaitUntil([this] { return m_frame->GetActiveChildWindow() == ChartWindow(); }));
    CSecurities* shown = ChartView()->Logic().GetCurrentSecurity();
    ASSERT_TRUE(shown);
    EXPECT_NE(chosen.find(shown->GetName()), std::string::npos) << chosen;
}

// 公告资讯 opens the management panel on its "资讯" page, the information
// tree there; again while the page is in front closes the panel.
TEST_F(CommandsInProgramTest, TheNewsCommandShowsTheInformationPageOfTheManagementPanel)
{
    CCenterPanel* panel = GetCenterPanel();
    ASSERT_TRUE(panel);
    ASSERT_TRUE(GetInfoTree()) << "the panel made the page with the frame";
    m_texts.clear();
    EXPECT_TRUE(m_frame->RouteCommand(23343));
    ASSERT_TRUE(guitest::WaitUntil([panel] { return panel->IsShown(); }));
    EXPECT_EQ(panel->Tab()->GetCurSel(), CENTER_TAB_INFO);
    EXPECT_EQ(panel->Tree(CENTER_TAB_INFO)->GetWidget(), GetInfoTree()->GetWidget()->parentWidget());
    ASSERT_TRUE(guitest::WaitUntil([] { return GetInfoTree()->GetWidget()->isVisible(); }));
    ASSERT_TRUE(GetInfoLinkTree() && GetInfoLinkTree()->topLevelItemCount() > 0);
    EXPECT_EQ(GetInfoLinkTree()->topLevelItem(0)->text(0).toStdString(), "相关网站");
    for (const std::string& t : m_texts)
        EXPECT_FALSE(SaysNotProvided(t)) << t;
    guitest::PumpFor(50);
    guitest::SaveTestImage(panel->Pane()->Widget()->grab().toImage(), "program-info-panel-page");
    EXPECT_TRUE(m_frame->RouteCommand(23343));
    EXPECT_TRUE(guitest::WaitUntil([panel] { return !panel->IsShown(); }));
}

} // namespace
