// "模式匹配设计" as the user reaches it in the real main frame: 32895 opens
// the dialog on a new drawn trend; the user adds two points with the mouse,
// drags one, saves the pattern, switches a copy to "匹配实际K线" on a
// security with delivered day bars, builds and saves a method with an
// indicator item; then "模式匹配选股" from the chart runs the pattern over
// the stored securities and opens the result window. The pictures are saved
// for a person to look at.

#include "acquisition/DataProcessManager.h"
#include "acquisition/DriverDataDispatch.h"
#include "app/TerminalSession.h"
#include "chartwindows/ui/ChartLogicView.h"
#include "chartwindows/ui/MainChartWnd.h"
#include "formula/FormulaTree.h"
#include "foundation/profile/SettingIds.h"
#include "foundation/profile/UserInfoManager.h"
#include "platform/core/MessageBox.h"
#include "screening/Condition.h"
#include "screening/PatternMatch.h"
#include "screening/ScreenRun.h"
#include "screening/ui/PatternDesignDlg.h"
#include "screening/ui/PatternEditorWidget.h"
#include "screening/ui/ScreenResultDlg.h"
#include "screening/ui/ScreeningToolWindows.h"
#include "formulatools/ui/FormulaToolServices.h"
#include "securities/SecMarket.h"
#include "securities/Securities.h"
#include "securities/SecuritiesList.h"
#include "shell/mainframe/FrameCommandHost.h"
#include "shell/mainframe/MainFrame.h"
#include "shell/startup/GlobalManagers.h"
#include "shell/startup/MoraineApp.h"
#include "shell/workspace/ChildWindowKinds.h"
#include "shell/workspace/LogicChildWindow.h"
#include "shell/workspace/LogicWorkSpace.h"
#include "shell/workspace/WorkSpaceManager.h"
#include "tests/support/TempDir.h"
#include "tests/support/gui/GuiTestSupport.h"
#include "tests/support/marketgen/MarketGen.h"
#include "tests/support/frame/DriverDelivery.h"

#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <gtest/gtest.h>

#include <condition_variable>
#include <cstring>
#include <filesystem>
#include <future>
#include <map>
#include <thread>
#include <unistd.h>

namespace {

// Holds the markets' locks on a thread of its own until told to let go, so
// that a screening waits at its first security.
class CPatternMarketHold {
public:
    // Returns once every market lock is held. A screening started after the constructor therefore
    // can't get past its first security before the hold is in place.
    explicit CPatternMarketHold(std::vector<CSecMarket*> markets)
    {
        std::promise<void> held;
        auto heldNow = held.get_future();
        // The promise can be moved but not copied, so it is moved into the lambda, which must be
        // mutable for set_value to be called on it.
        m_thread = std::thread([this, markets, held = std::move(held)]() mutable {
            // The locks live on this thread's stack, so they are taken and let go by the same
            // thread while the test's thread stays free to run the event loop. They are released
            // when the lambda returns.
            std::vector<std::unique_lock<CMarketLock>> locks;
            for (CSecMarket* m : markets)
                locks.emplace_back(m->GetLock());
            // Comes after the last lock is taken; signalled earlier, the constructor could return
            // with some markets still open.
            held.set_value();
            std::unique_lock lock(m_mutex);
            // The predicate covers both a Release that came before this wait began and a wake-up
            // without a cause.
            m_cv.wait(lock, [this] { return m_release; });
        });
        heldNow.wait();
    }
    // Also lets go when a failed ASSERT leaves the scope early. Destroying a std::thread that is
    // still joinable would end the program.
    ~CPatternMarketHold() { Release(); }
    // May be called more than once: the flag stays set and the join is skipped the second time.
    // Because it joins, the market locks are free when it returns.
    void Release()
    {
        {
            // The flag changes under the mutex, or the notification could fall between the
            // waiter's check of the flag and its going to sleep, and be lost.
            std::lock_guard lock(m_mutex);
            m_release = true;
        }
        m_cv.notify_all();
        if (m_thread.joinable())
            m_thread.join();
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_cv;
    bool m_release = false;
    std::thread m_thread;
};

// Starts a whole application for each test, with its home in a temporary folder, a visible main
// frame and 24 securities whose day bars have come in through the driver's path. The tests then
// act on dialogs as a user would and compare with the bars kept here.
class PatternInProgramTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        guitest::EnsureQApplication();
        // Both variables are set before the application is made, so it starts with them in place.
        // The data folder lies in the temporary folder, away from the user's own.
        setenv("XDG_DATA_HOME", dir.File("xdg").c_str(), 1);
        setenv("MORAINE_SHARE_DIR", MORAINE_SHARE_FOLDER, 1);
        app = std::make_unique<CMoraineApp>(std::vector<std::string>{"--home", dir.File("home")});
        ASSERT_TRUE(app->InitInstance()) << app->Error();
        // Must come before the session opens, so that opening it does not start a receiver.
        app->Globals().profile->Settings().SetInt(SET_AUTO_START_RECEIVER, 0);
        securities = marketgen::PopulateSecurities(*app->Globals().securities, 41, 24);
        session = std::make_unique<CTerminalSession>(*app);
        ASSERT_TRUE(session->Open(true, false));
        frame = session->Frame();
        frame->GetWidget()->resize(1100, 760);
        frame->ShowWindow(SW_SHOW);
        // Each security gets a seed of its own, 700 and up, so that their histories differ and a
        // full match with one does not mean a full match with all.
        for (size_t i = 0; i < securities.size(); ++i)
            Deliver(securities[i], 700 + i, 160);
        // Delivered bars arrive some time after the call, so the set-up waits until they can be
        // read back. It probes the last security because its bars were handed over last.
        SHisDataList probe;
        ASSERT_TRUE(guitest::WaitUntil([&] {
            return GetProgramBarSource().LoadBars(*securities.back(), 8, probe) &&
                   probe.GetCount() >= int(bars[securities.back()].size());
        })) << probe.GetCount() << " of " << bars[securities.back()].size();
        // The tests take the last 50 bars of a history, so there must be clearly more than that.
        ASSERT_GE(probe.GetCount(), 120);
        // File names are added to this text directly, so the tests count on it ending with a
        // separator.
        folder = app->Globals().profile->m_strPatternFolder;
    }
    // googletest runs this even when an ASSERT ended SetUp early, hence the tests for null. The
    // session goes before the application it was built on.
    void TearDown() override
    {
        if (session)
            session->Close();
        session.reset();
        if (app)
            app->ExitInstance();
        // Leaves whatever folder the process stands in before the temporary one is removed with
        // the fixture.
        ASSERT_EQ(chdir("/"), 0);
    }
    // Generates a history, keeps it in bars as the expected data and sends the same bars to the
    // program as a driver would. The same seed gives a test the same prices in each run.
    void Deliver(CSecurities* s, uint64_t seed, int days)
    {
        marketgen::SDayHistoryOptions options;
        options.firstDay = marketgen::ChinaDay(2008, 6, 2);
        options.tradingDays = days;
        // No ex-rights events, so no price gap from one disturbs the match.
        options.exRightsChance = 0;
        bars[s] = marketgen::MakeDayHistory(seed, options).bars;
        DeliverBarsFromDriver(s->GetFullCode(), DRIVER_DATA_DAY, bars[s]);
    }
    // Finds a button by its exact text, trailing spaces included, and passes over hidden ones, so
    // a button in a folded part of the dialog gives null. Callers that click the result at once
    // must have made the button visible first.
    static QPushButton* Button(QWidget* dialog, const char* text)
    {
        for (QPushButton* b : dialog->findChildren<QPushButton*>())
            if (b->text() == QString::fromUtf8(text) && b->isVisible())
                return b;
        return nullptr;
    }
    // Follows Qt's rule for the held buttons: on release the left button is the cause of the event
    // but is no longer held. A move sent this way has the button held and is thus a drag.
    static void Mouse(QWidget* w, QEvent::Type type, QPoint at)
    {
        guitest::SendMouse(w, type, at, Qt::LeftButton,
                           type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton);
    }

    // Declared first and so destroyed last, after the application that keeps its files here.
    TempDir dir;
    // Answers the message boxes in place of the user and records their texts, so that a refusal
    // does not block the test.
    ScriptedMessageBoxes boxes;
    std::unique_ptr<CMoraineApp> app;
    std::unique_ptr<CTerminalSession> session;
    // Borrowed from the session, as the securities are from the application's list; neither may be
    // used after TearDown.
    CMainFrame* frame = nullptr;
    std::vector<CSecurities*> securities;
    std::map<CSecurities*, std::vector<SHisData>> bars;
    std::string folder;
};

TEST_F(PatternInProgramTest, DesignsATrendAndAMethodAndScreensFromTheChart)
{
    ASSERT_TRUE(app->Globals().patternConditions) << "slot 38 made at start";
    ASSERT_TRUE(app->Globals().patternMatches) << "slot 39 made at start";
    EXPECT_EQ(app->Globals().patternConditions->GetCount(), 2) << "the two built-in methods";
    EXPECT_TRUE(std::filesystem::exists(folder + "价格匹配.ptm"));

    CFormulaTree* formulas = app->Globals().formulas.get();
    ASSERT_TRUE(formulas && formulas->FindFormula("MACD", 0));
    // An ASSERT in the lambda leaves just the lambda, and a dialog that did not open would not run
    // it at all. This flag tells the test body that the steps were reached.
    bool opened = false;
    // Set up before the command is sent, because the steps run while the dialog is open, inside
    // RouteCommand. They end by pressing a button that closes it, which lets the command return.
    guitest::WhenDialogOpens([&](QWidget* widget) {
        CPatternDesignDlg* dlg = CPatternDesignDlg::Current();
        ASSERT_NE(dlg, nullptr);
        opened = true;
        EXPECT_EQ(widget->windowTitle().toStdString(), "模式匹配设计");
        EXPECT_TRUE(dlg->IsCollapsed()) << "a drawn trend opens folded";
        CPatternEditorWidget* editor = dlg->Editor();
        guitest::PumpFor(50);
        guitest::SaveTestImage(guitest::RenderWidget(widget), "pattern-design-new-trend");

        // Two clicks in the plot add two points; a drag moves the first of them.
        const CPatternEditorLayout& l = editor->Layout();
        const int y = l.plotTop + (l.plotBottom - l.plotTop) / 4;
        // The points lie at one third and two thirds of the plot's width, between the two ends a
        // new trend starts with. The count goes from 2 to 4, and the first click becomes point 1.
        for (QPoint p : {QPoint(l.plotLeft + (l.plotRight - l.plotLeft) / 3, y),
                         QPoint(l.plotLeft + 2 * (l.plotRight - l.plotLeft) / 3, l.plotBottom - 10)}) {
            Mouse(editor, QEvent::MouseButtonPress, p);
            Mouse(editor, QEvent::MouseButtonRelease, p);
        }
        ASSERT_EQ(dlg->Working().m_wPointCount, 4);
        // A copy, since the drag changes the editor's own points while their old place is still
        // needed for the move and the release.
        const SEditorPoint first = l.ScreenPoints()[1];
        Mouse(editor, QEvent::MouseButtonPress, QPoint(first.x, first.y));
        Mouse(editor, QEvent::MouseMove, QPoint(first.x + 15, first.y - 25));
        Mouse(editor, QEvent::MouseButtonRelease, QPoint(first.x + 15, first.y - 25));
        // Pressing on an existing point takes hold of it; had the press missed, a fifth point
        // would appear.
        EXPECT_EQ(dlg->Working().m_wPointCount, 4);
        // Screen y grows downwards, so moving the mouse up by 25 pixels raises the point's value.
        EXPECT_GT(dlg->Working().m_points[1].y, 8.75f);
        guitest::PumpFor(50);
        guitest::SaveTestImage(guitest::RenderWidget(widget), "pattern-design-drawn-trend");

        // Saved without a name: refused; with one: the file and the collection.
        boxes.Clear();
        Button(widget, "保存模式")->click();
        EXPECT_EQ(boxes.Texts(), std::vector<std::string>{"请设置模式名称"});
        // The first line edit among the dialog's children is taken to be the name field.
        widget->findChildren<QLineEdit*>().front()->setText(QStringLiteral("W底"));
        boxes.Clear();
        Button(widget, "保存模式")->click();
        EXPECT_EQ(boxes.Texts(), std::vector<std::string>{"保存成功"});
        // Patterns are stored with the ending .ptx, matching methods with .ptm, in the same
        // folder.
        EXPECT_TRUE(std::filesystem::exists(folder + "W底.ptx"));
        ASSERT_NE(app->Globals().patternMatches->FindByName("W底"), nullptr);
        EXPECT_EQ(app->Globals().patternMatches->FindByName("W底")->m_wPointCount, 4);

        // A copy as actual K-lines of a security picked: its last 50 day bars.
        widget->findChildren<QLineEdit*>().front()->setText(QStringLiteral("W底K线"));
        // Takes the place of the picker for a security, which would otherwise wait for a user.
        dlg->m_pickSecurity = [&] { return securities[2]; };
        // The advanced part must be unfolded before its buttons are used, since Button does not
        // find hidden ones.
        Button(widget, "高级设定 >>")->click();
        EXPECT_FALSE(dlg->IsCollapsed());
        for (QRadioButton* r : widget->findChildren<QRadioButton*>())
            if (r->text() == QStringLiteral("匹配实际K线"))
                r->click();
        ASSERT_EQ(dlg->Working().m_wKind, PATTERN_KIND_BARS);
        EXPECT_EQ(dlg->Working().BarCount(), 50);
        EXPECT_EQ(dlg->Working().m_pSecurity, securities[2]);

        // "新增指标匹配" opens the formula picker; cancelled, nothing is added.
        QString pickerTitle;
        // This handler is for a second dialog on top of the first, opened while the outer handler
        // is still running. Rejecting it lets the click below return.
        guitest::WhenDialogOpensOver(widget, [&](QWidget* picker) {
            pickerTitle = picker->windowTitle();
            if (auto* d = qobject_cast<QDialog*>(picker))
                d->reject();
        });
        Button(widget, "新增指标匹配")->click();
        EXPECT_FALSE(pickerTitle.isEmpty());
        // Five items are there from the start. The count must not change on a cancelled pick, so
        // the next one makes six.
        EXPECT_EQ(dlg->Working().m_pMethod->GetCount(), 5);

        // A method with MACD's DIF beside the price, saved under a name of its own.
        dlg->m_pickIndicator = [&](CCondition& c) {
            // With m_pickIndicator set, the button uses it instead of opening the picker seen
            // above. Returning true stands for a confirmed choice.
            c.SetFormula(formulas->FindFormula("MACD", 0), 8);
            return true;
        };
        Button(widget, "新增指标匹配")->click();
        ASSERT_EQ(dlg->Working().m_pMethod->GetCount(), 6);
        // Six items and a heading make seven rows, so the new item is in row 6. It shares the
        // weight equally with row 1, 50% each.
        EXPECT_EQ(dlg->Grid().GetRowCount(), 7);
        EXPECT_EQ(dlg->Grid().GetItemText(1, 2), "50.0%");
        EXPECT_EQ(dlg->Grid().GetItemText(6, 2), "50.0%");
        // Built-in items cannot be deleted.
        dlg->Grid().SetFocusCell(2, 1);
        boxes.Clear();
        Button(widget, "删除指标匹配")->click();
        EXPECT_EQ(boxes.Texts(), std::vector<std::string>{"不能删除内置匹配项"});
        // Stands in for the question for a name. The first answer is the name of a built-in
        // method, which must be refused; the second is accepted.
        dlg->m_askMethodName = [](std::string& name) {
            name = "价格匹配";
            return true;
        };
        boxes.Clear();
        Button(widget, "保存匹配方法")->click();
        EXPECT_EQ(boxes.Texts(), std::vector<std::string>{"内置匹配方法不能修改"});
        dlg->m_askMethodName = [](std::string& name) {
            // The blanks around the name are there to be trimmed: the file, the collection and the
            // combo box below all show it without them.
            name = " 价格加指标 ";
            return true;
        };
        Button(widget, "保存匹配方法")->click();
        EXPECT_TRUE(std::filesystem::exists(folder + "价格加指标.ptm"));
        EXPECT_NE(app->Globals().patternConditions->FindByName("价格加指标"), nullptr);
        EXPECT_EQ(dlg->Methods()->currentText().toStdString(), "价格加指标");
        boxes.Clear();
        // Saved once more after the method has its own name, so that the stored pattern refers to
        // that method. This is checked after the dialog has closed.
        Button(widget, "保存模式")->click();
        EXPECT_EQ(boxes.Texts(), std::vector<std::string>{"保存成功"});
        guitest::PumpFor(50);
        guitest::SaveTestImage(guitest::RenderWidget(widget), "pattern-design-bars-and-grid");
        // Cancelling closes the dialog but does not take back what was saved before.
        Button(widget, "取消")->click();
    });
    ASSERT_TRUE(frame->RouteCommand(32895));
    ASSERT_TRUE(opened);
    // Looked up afresh in the collection, as the dialog and its working copy are gone by now.
    CPatternMatch* stored = app->Globals().patternMatches->FindByName("W底K线");
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(stored->m_pMethod->m_strName, "价格加指标");
    EXPECT_EQ(stored->BarCount(), 50);

    // "模式匹配选股" from a chart of a security: its selected bars.
    CLogicWorkSpace* live = app->Globals().globalManagers->WorkSpaces().GetLiveWorkSpace();
    ASSERT_NE(live, nullptr);
    ASSERT_TRUE(live->OpenChildWindow(CWK_CHART));
    CLogicChildWindow* child = live->FindFirstOfKind(CWK_CHART);
    ASSERT_NE(child, nullptr);
    // The screening command below is meant for this chart, so the chart must be the active window
    // first.
    ASSERT_TRUE(guitest::WaitUntil([&] { return frame->GetActiveChildWindow() == child; }));
    CSecurities* own = securities[5];
    GetFrameCommandHost()->ShowSecurityInChart(own);
    auto* view = dynamic_cast<CChartLogicView*>(child->m_pLogicView);
    ASSERT_NE(view, nullptr);
    CMainChartWnd* chart = view->MainChart();
    const int shown = int(bars[own].size());
    // The selection below is given as bar positions, so the whole history has to be in the chart
    // before it is set.
    ASSERT_TRUE(guitest::WaitUntil([&] { return chart->DataList().GetCount() >= shown; }, 10000));
    // Both ends count: with 160 bars the selection is 110 to 159, which is 50 bars.
    chart->Range().reqFirst = shown - 50;
    chart->Range().reqLast = shown - 1;

    // Filled inside the dialog's handler and checked after the command has returned.
    std::vector<SScreenResultItem> results;
    guitest::WhenDialogOpens([&](QWidget* widget) {
        CPatternDesignDlg* dlg = CPatternDesignDlg::Current();
        ASSERT_NE(dlg, nullptr);
        EXPECT_EQ(widget->windowTitle().toStdString(), "模式匹配选股");
        EXPECT_EQ(dlg->Working().BarCount(), 50);
        EXPECT_EQ(dlg->Working().m_pSecurity, own);
        QPushButton* start = Button(widget, "开始选股! ");
        ASSERT_NE(start, nullptr);
        start->click();
        ASSERT_TRUE(dlg->IsRunning());
        // The run goes on in the background; WaitUntil gives up after 30 seconds, so a run that
        // hangs fails the test.
        ASSERT_TRUE(guitest::WaitUntil([&] { return !dlg->IsRunning(); }, 30000));
        CScreenResultDlg* list = FindScreenResultDlg();
        // The result window is looked up once, after the run has ended. The null test inside the
        // condition makes a window that was not found end in a failed wait and not in a crash.
        ASSERT_TRUE(guitest::WaitUntil([&] { return list && list->IsWindow() && list->GetWidget()->isVisible(); }));
        // A copy, taken before the second run starts and could change the window's results.
        results = list->Results();
        guitest::PumpFor(50);
        guitest::SaveTestImage(guitest::RenderWidget(widget), "pattern-screening-dialog");
        guitest::SaveTestImage(list->GetWidget()->grab().toImage(), "pattern-screening-results");
        // Started again and closed at once: the close stops the worker and waits for it.
        Button(widget, "开始选股! ")->click();
        Button(widget, "取消")->click();
        EXPECT_FALSE(dlg->IsRunning());
    });
    ASSERT_TRUE(frame->RouteCommand(23169));
    // The chart's own security matches its own bars fully at their last window.
    ASSERT_FALSE(results.empty());
    auto it = std::find_if(results.begin(), results.end(), [&](const SScreenResultItem& r) { return r.security == own; });
    ASSERT_NE(it, results.end());
    // The pattern was cut from bars 110 to 159 of this same security. Its best window is therefore
    // those very bars, so the degree is 1, the length 50 and the time that of the last bar.
    EXPECT_NEAR(it->matchDegree, 1.0f, 1e-4f);
    EXPECT_EQ(it->resultBars, 50u);
    EXPECT_EQ(it->resultTime, bars[own].back().time);
    guitest::SaveTestImage(frame->GetWidget()->grab().toImage(), "pattern-screening-frame");
}

TEST_F(PatternInProgramTest, TheFormulaTreesPatternsAndAScreeningAskedToStop)
{
    SFormulaToolServices& services = FormulaToolServices();
    // The formula tree reaches the patterns through these callbacks, which must have been
    // installed by the time the application is up.
    ASSERT_TRUE(services.designPattern && services.listPatterns && services.deletePattern);
    // "新建模式匹配": a new pattern saved joins the tree's pattern branch.
    guitest::WhenDialogOpens([&](QWidget* widget) {
        widget->findChildren<QLineEdit*>().front()->setText(QStringLiteral("新建的"));
        Button(widget, "保存模式")->click();
        Button(widget, "取消")->click();
    });
    // A null object asks for a new pattern and false for the design mode. The call reports true
    // although the dialog was left by cancelling, the pattern having been saved before.
    EXPECT_TRUE(services.designPattern(nullptr, false, frame));
    std::vector<SFormulaTreeSectionEntry> listed = services.listPatterns();
    // The home folder is fresh, so the pattern just saved is the sole entry.
    ASSERT_EQ(listed.size(), 1u);
    EXPECT_EQ(listed[0].name, "新建的");

    // The tree's screening of the pattern: the dialog in its screening mode.
    // "开始选股! " while a run waits asks to stop it; No lets it go on.
    std::vector<CSecMarket*> markets;
    // Collects each market once and skips securities without one. CPatternMarketHold locks them
    // all on one thread, where taking the same lock twice might not return.
    for (CSecurities* s : securities)
        if (CSecMarket* m = s->GetMarket(); m && std::find(markets.begin(), markets.end(), m) == markets.end())
            markets.push_back(m);
    bool finished = false;
    guitest::WhenDialogOpens([&](QWidget* widget) {
        CPatternDesignDlg* dlg = CPatternDesignDlg::Current();
        ASSERT_NE(dlg, nullptr);
        EXPECT_EQ(widget->windowTitle().toStdString(), "模式匹配选股");
        {
            // Keeps the run at its first security, so that it is surely still going at the second
            // click. The hold must end with this block, since the wait after it would otherwise
            // run out of time.
            CPatternMarketHold hold(markets);
            Button(widget, "开始选股! ")->click();
            ASSERT_TRUE(dlg->IsRunning());
            boxes.Clear();
            // The answer is set before the click because the question is asked and answered within
            // it.
            boxes.Answer(IDNO);
            Button(widget, "开始选股! ")->click();
            EXPECT_EQ(boxes.Texts(), std::vector<std::string>{"选股正在进行中，是否中止?"});
            EXPECT_TRUE(dlg->IsRunning()) << "No: the run goes on";
        }
        ASSERT_TRUE(guitest::WaitUntil([&] { return !dlg->IsRunning(); }, 30000));
        finished = true;
        // Opened from the tree with no chart in front, it closes when done.
    });
    // This call returns after the dialog has closed, so the handler above has already run. The
    // true asks for the screening mode.
    services.designPattern(listed[0].object, true, frame);
    // Reached the end of the handler, and not an ASSERT on the way.
    EXPECT_TRUE(finished);
    EXPECT_EQ(CPatternDesignDlg::Current(), nullptr);
    // The result window stays after the dialog that filled it is gone.
    EXPECT_NE(FindScreenResultDlg(), nullptr);

    // "删除模式匹配": asked, then the file and the item go.
    boxes.Clear();
    boxes.Answer(IDYES);
    // Both the collection and the stored file must lose the pattern; a file left behind would
    // still be on disk for the next start.
    EXPECT_TRUE(services.deletePattern(listed[0].object, frame));
    EXPECT_TRUE(services.listPatterns().empty());
    EXPECT_FALSE(std::filesystem::exists(folder + "新建的.ptx"));
}

} // namespace
