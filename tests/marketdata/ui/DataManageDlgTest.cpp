// "数据管理" in the program's main frame: it opens from its menu item, every
// page can be visited (each is pictured), the close writes the day's tick
// file and bars and says so, a cancel from its progress window says that
// instead, the clean-up takes a bar whose high lies below its low out of
// the history file, the export writes the bar file, the backup packs the
// user's files and the restore refuses an archive with a name leading outside.

#include "app/TerminalSession.h"
#include "foundation/ini/GlobalObjects.h"
#include "foundation/ini/TimeLimits.h"
#include "marketdata/HisDataManager.h"
#include "marketdata/RealDataManagerEx.h"
#include "marketdata/DataBrowseTable.h"
#include "marketdata/ui/DataBackUpDlg.h"
#include "marketdata/ui/DataBrowseDlg.h"
#include <QTreeWidget>
#include "marketdata/ui/DataCleanUpDlg.h"
#include "marketdata/ui/DataCloseDlg.h"
#include "marketdata/ui/DataExportDlg.h"
#include "marketdata/ui/DataImportDlg.h"
#include "marketdata/ui/ExportHisDataDlg.h"
#include "marketdata/FinanceFiles.h"
#include "marketdata/ui/FinanceDataDlg.h"
#include "marketdata/ui/SplitDataSetDlg.h"
#include "marketdata/ui/DataMaintenanceCommands.h"
#include "marketdata/ui/EditHisDataDlg.h"
#include "marketdata/ui/DataMaintenanceServices.h"
#include "marketdata/ui/DataManageDlg.h"
#include "marketdata/ui/DataRestoreDlg.h"
#include "marketdata/ExtDefDataGroup.h"
#include "marketdata/SelfDefineData.h"
#include "platform/core/ChinaTime.h"
#include "platform/core/File.h"
#include "platform/core/MessageBox.h"
#include "platform/gui/FileDialog.h"
#include "securities/ExRightsAdjust.h"
#include "securities/RealtimeUpdate.h"
#include "securities/SecuritiesList.h"
#include "securities/SecurityTypes.h"
#include "foundation/profile/UserInfoManager.h"
#include "shell/backup/DataBackup.h"
#include "shell/mainframe/MainFrame.h"
#include "shell/startup/MoraineApp.h"
#include "shell/startup/GlobalObjectTable.h"
#include "marketdata/BarList.h"
#include "formula/interp/PerformerServices.h"
#include "formula/interp/MarketFormulaRun.h"
#include "formula/interp/FormulaBinding.h"
#include "formula/interp/ActionPerformer.h"
#include "formula/compiler/ActionAnalyzer.h"
#include "formula/FormulaResultObj.h"
#include "formula/FormulaTree.h"
#include "formula/FormulaObject.h"
#include "tests/support/TempDir.h"
#include "tests/support/gui/GuiTestSupport.h"
#include "foundation/profile/SettingIds.h"

#include <QAction>
#include <QComboBox>
#include <QDateEdit>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTimer>
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <thread>
#include <unistd.h>

namespace {

// 2012-05-04, a Friday, 15:30 China time.
const int64_t kCloseTime = FromChinaTime(2012, 5, 4, 15, 30);

// Gives each test a running program of its own, in its own temporary home, with one security on a
// market whose clock stands still at the close. The tests act as a user would: a helper opens the
// dialog from the menu, presses buttons by their captions and closes it again, while scripted
// message boxes record what was said. Results are then checked in the stored files and in the
// program's objects. Since modal dialogs block the caller, what the user does is queued on a timer
// before the dialog is opened.
class DataManageDlgTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        guitest::EnsureQApplication();
        // Set before the program object is made, so that its start uses the temporary folder and
        // not the data of the account running the test.
        setenv("XDG_DATA_HOME", m_dir.File("xdg").c_str(), 1);
        m_app = std::make_unique<CMoraineApp>(std::vector<std::string>{"--home", m_dir.File("home")});
        ASSERT_TRUE(m_app->InitInstance()) << m_app->Error();
        // No data driver here: the receiver does not start (its failure would be told).
        m_app->Globals().profile->Settings().SetInt(SET_AUTO_START_RECEIVER, 0);
        CSecuritiesList* list = CSecuritiesList::GetGlobal();
        m_market = list->FindMarket("SH");
        ASSERT_TRUE(m_market);
        // The market's day is pinned to 4 May 2012, which makes names such as 20120504.tic and the
        // date of the closing bar predictable.
        m_market->SetClock([] { return kCloseTime; });
        m_security = list->AddSecurity("SH600000", "浦发银行");
        ASSERT_TRUE(m_security);
        m_session = std::make_unique<CTerminalSession>(*m_app);
        ASSERT_TRUE(m_session->Open(false, false));
        m_frame = m_session->Frame();
        ASSERT_TRUE(guitest::WaitUntil([this] { return m_frame->GetWidget()->isVisible(); }));
        // What the start-up work says is not the dialog's.
        ASSERT_TRUE(guitest::WaitUntil([this] { return m_frame->StartupWorkDone(); }, 30000));
        guitest::PumpFor(200);
        // Created last, so that the texts a test checks contain nothing from the start.
        m_boxes = std::make_unique<ScriptedMessageBoxes>();
    }

    void TearDown() override
    {
        // The message boxes go first, then the session, then the program it refers to. Leaving the
        // temporary folder comes last, before its removal. The session and program objects
        // themselves stay allocated, and Restart builds on that.
        m_boxes.reset();
        m_session->Close();
        m_app->ExitInstance();
        ASSERT_EQ(chdir("/"), 0);
    }

    // The program ends as at its exit (stores saved) and starts again over the same folder.
    void Restart()
    {
        // TearDown ends the run but keeps the objects. The session is destroyed before m_app is
        // replaced, because it refers to the old program; the assignment then destroys that one
        // before InitInstance runs on the new.
        TearDown();
        m_session.reset();
        m_app = std::make_unique<CMoraineApp>(std::vector<std::string>{"--home", m_dir.File("home")});
        ASSERT_TRUE(m_app->InitInstance()) << m_app->Error();
        // No data driver here: the receiver does not start (its failure would be told).
        m_app->Globals().profile->Settings().SetInt(SET_AUTO_START_RECEIVER, 0);
        // The old pointer died with the old program. The security is looked up and not added, so
        // it is null if the first run did not save it, and the caller can check for that.
        m_security = CSecuritiesList::GetGlobal()->FindSecurity("SH600000");
        m_session = std::make_unique<CTerminalSession>(*m_app);
        ASSERT_TRUE(m_session->Open(false, false));
        m_frame = m_session->Frame();
        ASSERT_TRUE(guitest::WaitUntil([this] { return m_frame->GetWidget()->isVisible(); }));
        guitest::PumpFor(300);
        m_boxes = std::make_unique<ScriptedMessageBoxes>();
    }

    // Ten minutes of trading of the security on the close's day.
    void Trade()
    {
        // Ten quotes, from 9:31 to 9:40. Volume and amount are running totals of the day, 1000
        // shares more each minute, and the last price climbs from 10.00 to 10.09, which is the
        // close expected of the day bar.
        for (int k = 0; k < 10; ++k) {
            SRealData q{};
            const float last = 10.0f + float(k) * 0.01f;
            q.SetTime(uint32_t(FromChinaTime(2012, 5, 4, 9, 31 + k)));
            q.Set(REAL_PREVCLOSE, 10.0f);
            q.Set(REAL_OPEN, 10.0f);
            q.Set(REAL_HIGH, 10.5f);
            q.Set(REAL_LOW, 9.8f);
            q.Set(REAL_LAST, last);
            q.Set(REAL_VOLUME, 1000.0f * float(k + 1));
            q.Set(REAL_AMOUNT, 1000.0f * float(k + 1) * last);
            ASSERT_EQ(ApplyRealtimeQuotes(*m_market, {{m_security, q}}), 1);
        }
    }

    // Dereferences the cast without a check, so the market's day data must be held by a
    // CHisDataManager.
    CHisDataManager& DayFile() { return *dynamic_cast<CHisDataManager*>(m_market->GetDataManager(DATAKIND_DAY)); }
    // Three day bars from 2012-05-02 on; the second has the high given.
    uint32_t StoreThreeDays(float secondHigh)
    {
        // Wednesday 2 to Friday 4 May at 08:00. China has no clock change, so adding 86400 seconds
        // gives the same hour of the next day. The second bar's low is 10.1; a secondHigh below
        // that makes it a faulty bar.
        const uint32_t day = uint32_t(FromChinaTime(2012, 5, 2, 8));
        std::vector<SHisData> stored = {{day, 10, 10.6f, 9.9f, 10.2f, 1000, 10200},
                                        {day + 86400, 10.2f, secondHigh, 10.1f, 10.6f, 1200, 12700},
                                        {day + 2 * 86400, 10.6f, 10.9f, 10.5f, 10.7f, 900, 9600}};
        // REPLACE makes these three bars the stored ones, and the returned first day lets a test
        // work out the times of the others.
        EXPECT_EQ(DayFile().WriteRecords(*m_security, stored.data(), 3, HISWRITE_REPLACE), 3);
        return day;
    }

    // Chooses "数据管理(&D)" in the frame's menus as the user does; user runs
    // while the dialog is open, which is closed afterwards whatever happened.
    void RunDataManage(const std::function<void(CDataManageDlg&)>& user)
    {
        // Goes through the real menus, so a renamed or missing item makes the test fail here
        // before anything is opened.
        QAction* item = nullptr;
        for (QAction* top : m_frame->CommandBars().MenuBar()->actions())
            if (QMenu* menu = top->menu())
                for (QAction* a : menu->actions())
                    if (a->text() == QStringLiteral("数据管理(&D)"))
                        item = a;
        ASSERT_NE(item, nullptr);
        bool ran = false;
        // Queued before the item is triggered, because the dialog's own event loop is what runs
        // this callback. The references to locals stay good, as trigger does not return while the
        // dialog is open.
        QTimer::singleShot(0, [&] {
            guitest::WaitUntil([] { return QApplication::activeModalWidget() != nullptr; });
            QWidget* w = QApplication::activeModalWidget();
            auto* dlg = dynamic_cast<CDataManageDlg*>(CWnd::FromHandle(w));
            if (dlg) {
                ran = true;
                guitest::PumpFor(50);
                user(*dlg);
            }
            // The user's part may have ended the dialog already, as a confirmed restore does. Only
            // a dialog that is still the active one gets its cancel pressed, so RunDataManage does
            // not hang in the modal loop.
            if (QApplication::activeModalWidget() == w)
                Press(w, "取消");
        });
        item->trigger();
        // Fails when no dialog of the expected kind came up, as the user's checks would then have
        // been skipped in silence.
        EXPECT_TRUE(ran);
        guitest::PumpFor(50);
    }

    static void ShowTab(CDataManageDlg& dlg, int index)
    {
        // The index is set on the tab bar itself, as a click would do, and the events are run so
        // that the page is there before it is used.
        dlg.Tabs().TabBar()->setCurrentIndex(index);
        guitest::PumpFor(30);
    }

    static bool Press(QWidget* in, const char* caption)
    {
        // Pages share captions: backup and restore both have "执行操作". Taking the first visible
        // match picks the button on the page shown. A missing button gives false, while a disabled
        // one is found but its click does nothing.
        for (QPushButton* b : in->findChildren<QPushButton*>())
            if (b->text() == QString::fromUtf8(caption) && b->isVisible()) {
                b->click();
                // Leaves at once, since the click may have closed the dialog and destroyed the
                // buttons still in the list.
                return true;
            }
        return false;
    }

    static void Check(CWnd& page, UINT id, bool on) { page.CheckDlgButton(id, on ? 1 : 0); }

    // The finance tab shown, its first market picked and the security's row
    // clicked, as the user does.
    static CFinanceDataDlg& FinancePageOn(CDataManageDlg& dlg, const char* code)
    {
        dlg.GetWidget()->resize(760, 560);
        ShowTab(dlg, CDataManageDlg::financePage);
        auto& page = *static_cast<CFinanceDataDlg*>(dlg.GetPage(CDataManageDlg::financePage));
        // Qt sends activated only for a choice made by the user, not for setCurrentIndex, so the
        // signal is sent by hand to make the page fill its list.
        if (auto* markets = qobject_cast<QComboBox*>(page.GetDlgItemWidget(CFinanceDataDlg::IDC_MARKET))) {
            markets->setCurrentIndex(0);
            emit markets->activated(0);
        }
        auto* securities = qobject_cast<QListWidget*>(page.GetDlgItemWidget(CFinanceDataDlg::IDC_SECURITIES));
        // Rows begin with the code. When no row matches nothing is selected and the page is
        // returned all the same, so callers check Security() or what the list shows.
        for (int i = 0; securities && i < securities->count(); ++i)
            if (securities->item(i)->text().startsWith(QString::fromUtf8(code)))
                securities->setCurrentRow(i);
        return page;
    }

    // Declared first and therefore destroyed last, after the program and session that keep files
    // in it. m_session follows m_app for the same reason: it refers to the program.
    TempDir m_dir;
    std::unique_ptr<CMoraineApp> m_app;
    std::unique_ptr<CTerminalSession> m_session;
    std::unique_ptr<ScriptedMessageBoxes> m_boxes;
    CMainFrame* m_frame = nullptr;
    CSecMarket* m_market = nullptr;
    CSecurities* m_security = nullptr;
};

} // namespace

TEST_F(DataManageDlgTest, EveryPageOpensFromTheMenuAndIsPictured)
{
    // In the order of the tabs. The index also names the saved picture, so datamanage_0 shows
    // "收盘清盘".
    const char* const labels[] = {"收盘清盘", "数据导入", "数据导出", "财务数据", "数据清理", "数据备份", "数据恢复"};
    RunDataManage([&](CDataManageDlg& dlg) {
        // An ASSERT inside the lambda leaves only the lambda; RunDataManage goes on and still
        // closes the dialog.
        ASSERT_EQ(dlg.Tabs().GetItemCount(), 7);
        dlg.GetWidget()->resize(760, 560);
        for (int i = 0; i < 7; ++i) {
            SCOPED_TRACE(labels[i]);
            ShowTab(dlg, i);
            EXPECT_EQ(dlg.Tabs().TabBar()->tabText(i), QString::fromUtf8(labels[i]));
            ASSERT_TRUE(dlg.GetPage(i));
            EXPECT_TRUE(dlg.GetPage(i)->GetWidget()->isVisible());
            guitest::SaveTestImage(guitest::RenderWidget(dlg.GetWidget()), "datamanage_" + std::to_string(i));
        }
    });
    // Merely visiting the pages must not bring up a message.
    EXPECT_TRUE(m_boxes->Texts().empty());
}

TEST_F(DataManageDlgTest, TheCloseWritesTheDaysTickFileAndBarsAndAnAppliedChoiceStays)
{
    Trade();
    RunDataManage([&](CDataManageDlg& dlg) {
        CDataCloseDlg& page = *dlg.ClosePage();
        // Every kind of data the test cares about is set explicitly, on or off, so the outcome
        // does not hang on what the page starts with.
        for (UINT id : {CDataCloseDlg::IDC_TICKS, CDataCloseDlg::IDC_DAY})
            Check(page, id, true);
        for (UINT id : {CDataCloseDlg::IDC_MIN1, CDataCloseDlg::IDC_MIN5})
            Check(page, id, false);
        // The market list is emptied before SH is checked. This is what makes the stored choice
        // exactly "SH," below.
        for (int i = 0; i < page.Markets().GetItemCount(); ++i)
            page.Markets().SetCheck(i, FALSE);
        page.Markets().CheckMarket("SH");
        ASSERT_TRUE(Press(page.GetWidget(), "执行收盘"));
        EXPECT_EQ(m_boxes->Texts(), std::vector<std::string>{"收盘作业执行完成！"});
        // Apply stores the page's choices. RunDataManage then leaves with cancel, which must not
        // take them back.
        Press(dlg.GetWidget(), "应用");
    });
    // The file name is the day of the pinned market clock, not the day the test runs.
    EXPECT_TRUE(std::filesystem::exists(m_market->GetHisTickFolder() + "20120504.tic"));
    std::vector<SHisData> bars;
    DayFile().ReadAllRecords(m_security->GetCode(), bars);
    // Ten quotes make one day bar, closing at the last price: 10 + 9 × 0.01 = 10.09.
    ASSERT_EQ(bars.size(), 1u);
    EXPECT_FLOAT_EQ(bars[0].close, 10.09f);
    EXPECT_EQ(g_generalCalcParam.m_closeWork.m_strMarkets, "SH,") << "applied, then cancelled: kept";
    EXPECT_EQ(g_generalCalcParam.m_closeWork.m_bSaveMin1, 0);
}

TEST_F(DataManageDlgTest, ACancelFromTheProgressWindowSaysSoAndWritesNoBars)
{
    Trade();
    // The close waits until the user has pressed the progress window's cancel.
    SDataMaintenanceServices& services = DataMaintenanceServices();
    // Kept so that the wrapper can call the real close and the service can be put back at the end.
    // The services are shared by the program, and a wrapper left in place would act on later
    // closes.
    const auto close = services.closeMarket;
    ASSERT_TRUE(close);
    services.closeMarket = [close](const SCloseWorkChoice& choice, ICloseWorkProgress& progress) {
        // Holds the close open until Step reports the cancel, for at most 1000 rounds of 5 ms.
        // Without the delay the work could be over before the timer finds the progress window. The
        // real close then runs with the cancelled progress.
        for (int i = 0; i < 1000 && progress.Step(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        return close(choice, progress);
    };
    RunDataManage([&](CDataManageDlg& dlg) {
        CDataCloseDlg& page = *dlg.ClosePage();
        Check(page, CDataCloseDlg::IDC_TICKS, false);
        Check(page, CDataCloseDlg::IDC_DAY, true);
        page.Markets().CheckMarket("SH");
        bool pressed = false;
        // Has to be queued before the button is pressed, since the press returns only after the
        // close has ended; that is also why pressed can be checked on the very next line.
        QTimer::singleShot(100, [&] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (w->isVisible() && w->windowTitle().contains(QStringLiteral("收盘作业"))) {
                    guitest::SaveTestImage(guitest::RenderWidget(w), "datamanage_close_progress");
                    // The caption is tried with and without blanks around it, because Press
                    // compares the whole text.
                    pressed = Press(w, " 取消 ") || Press(w, "取消");
                }
        });
        ASSERT_TRUE(Press(page.GetWidget(), "执行收盘"));
        EXPECT_TRUE(pressed);
        EXPECT_FALSE(page.IsRunning());
    });
    // Stands outside the lambda, so it is reached even when an ASSERT inside has left early.
    services.closeMarket = close;
    EXPECT_EQ(m_boxes->Texts(), std::vector<std::string>{"收盘作业已经取消！"});
    // Day bars were asked for and quotes were there to build one from, so an empty file shows that
    // the cancel took effect before the bars were written.
    std::vector<SHisData> bars;
    DayFile().ReadAllRecords(m_security->GetCode(), bars);
    EXPECT_TRUE(bars.empty());
}

TEST_F(DataManageDlgTest, TheErrorPassTakesOutABarWhoseHighLiesBelowItsLow)
{
    StoreThreeDays(10.05f); // below its low of 10.1
    RunDataManage([&](CDataManageDlg& dlg) {
        ShowTab(dlg, CDataManageDlg::cleanUpPage);
        auto& page = *static_cast<CDataCleanUpDlg*>(dlg.GetPage(CDataManageDlg::cleanUpPage));
        // The page opens on this market without a choice by the test, so the pass runs over the
        // file prepared above.
        EXPECT_EQ(page.GetMarket(), m_market);
        Check(page, CDataCleanUpDlg::IDC_HIGH_LOW, true);
        ASSERT_TRUE(Press(page.GetWidget(), "执行清理"));
        // One bar taken out counts as one. The button's caption is checked next because the page
        // must be ready for another run afterwards.
        EXPECT_EQ(page.GetDlgItemText(CDataCleanUpDlg::IDC_STATE), "数据清理完成，共清理1组数据");
        EXPECT_EQ(page.GetDlgItemText(CDataCleanUpDlg::IDC_RUN), "执行清理");
        guitest::SaveTestImage(guitest::RenderWidget(dlg.GetWidget()), "datamanage_cleanup_done");
    });
    std::vector<SHisData> bars;
    DayFile().ReadAllRecords(m_security->GetCode(), bars);
    // The bar of 3 May is gone, and the closes 10.2 and 10.7 are those of 2 and 4 May, so its
    // neighbours were left alone.
    ASSERT_EQ(bars.size(), 2u);
    EXPECT_FLOAT_EQ(bars[0].close, 10.2f);
    EXPECT_FLOAT_EQ(bars[1].close, 10.7f);
}

TEST_F(DataManageDlgTest, TheExportWritesTheCheckedMarketsBars)
{
    const uint32_t day = uint32_t(FromChinaTime(2012, 5, 2, 8));
    std::vector<SHisData> stored = {{day, 10, 10.6f, 9.9f, 10.2f, 1000, 10200}, {day + 86400, 10, 11, 9, 10.5f, 900, 9450}};
    ASSERT_EQ(DayFile().WriteRecords(*m_security, stored.data(), 2, HISWRITE_REPLACE), 2);
    const std::string path = m_dir.File("export.DAY");
    RunDataManage([&](CDataManageDlg& dlg) {
        ShowTab(dlg, CDataManageDlg::exportPage);
        auto& page = *static_cast<CDataExportDlg*>(dlg.GetPage(CDataManageDlg::exportPage));
        // Clearing the other markets keeps the export to the one security that has bars, which the
        // count and the file size below depend on.
        for (int i = 0; i < page.Markets().GetItemCount(); ++i)
            page.Markets().SetCheck(i, FALSE);
        page.Markets().CheckMarket("SH");
        page.SetDlgItemText(CDataExportDlg::IDC_PATH, path);
        ASSERT_TRUE(Press(page.GetWidget(), "执行导出"));
        EXPECT_EQ(page.GetDlgItemText(CDataExportDlg::IDC_STATUS), "导出完成，共导出2组数据");
        guitest::SaveTestImage(guitest::RenderWidget(dlg.GetWidget()), "datamanage_export_done");
    });
    std::string bytes;
    ASSERT_TRUE(ReadWholeFile(path, bytes));
    // 108 bytes in all. The last term is the two bars, each with seven four-byte values, so one
    // bar more or less would show in the size.
    EXPECT_EQ(bytes.size(), 24u + 28u + 2u * 28u);
}

TEST_F(DataManageDlgTest, TheImportTabReadsAChosenDayFileAndRefusesItAsFiveMinuteData)
{
    const std::string fixture = std::string(MORAINE_SOURCE_DIR) + "/tests/marketdata/ui/two_days.DAY";
    ScriptedFileDialogs files;
    // Counted before the import. The file also holds a security the program does not know, and
    // comparing the count afterwards shows that none was added for it.
    const size_t securities = CSecuritiesList::GetGlobal()->GetSecurityCount();
    RunDataManage([&](CDataManageDlg& dlg) {
        dlg.GetWidget()->resize(760, 560);
        ShowTab(dlg, CDataManageDlg::importPage);
        auto& page = *static_cast<CDataImportDlg*>(dlg.GetPage(CDataManageDlg::importPage));
        EXPECT_EQ(page.GetDlgItemText(CDataImportDlg::IDC_PATH), "*.DAY");
        EXPECT_FALSE(page.StartPicker()->isEnabled()) << "dates only for the range way";
        // The answer is queued first, because the press opens the file dialog and needs its reply
        // at once.
        files.Answer(fixture);
        ASSERT_TRUE(Press(page.GetWidget(), "选择"));
        ASSERT_EQ(files.Shown().size(), 1u);
        EXPECT_EQ(files.Shown().front().filter, "日线数据文件(*.DAY)|*.DAY;*.day|所有文件(*.*)|*.*||");
        EXPECT_EQ(page.GetDlgItemText(CDataImportDlg::IDC_PATH), fixture);
        ASSERT_TRUE(Press(page.GetWidget(), "执行导入"));
        // Two bars went in and the unknown security is reported, not treated as a failure of the
        // whole import.
        EXPECT_EQ(page.GetDlgItemText(CDataImportDlg::IDC_STATUS), "导入完成！新加入证券:0,导入数据:2组，未知证券1个未导入");
        guitest::SaveTestImage(guitest::RenderWidget(dlg.GetWidget()), "datamanage_import_done");

        // The same file taken for 5-minute data is refused and writes nothing.
        qobject_cast<QComboBox*>(page.GetDlgItemWidget(CDataImportDlg::IDC_DATA_TYPE))->setCurrentIndex(1);
        // The path is entered again after the data type has changed, so that the refusal is about
        // the file's content and not about what the change left in the field.
        page.SetDlgItemText(CDataImportDlg::IDC_PATH, fixture);
        ASSERT_TRUE(Press(page.GetWidget(), "执行导入"));
    });
    EXPECT_EQ(m_boxes->Texts(), std::vector<std::string>{"文件不存在或文件格式错误"});
    std::vector<SHisData> bars;
    // The bars of the first import are still there after the refused second one.
    ASSERT_EQ(DayFile().ReadAllRecords("600000", bars), 2);
    EXPECT_EQ(bars[0].time, uint32_t(FromChinaTime(2012, 5, 7, 8)));
    EXPECT_EQ(bars[1].close, 10.0f);
    EXPECT_EQ(CSecuritiesList::GetGlobal()->GetSecurityCount(), securities) << "no security is created from a file";
    auto* min5 = dynamic_cast<CHisDataManager*>(m_market->GetDataManager(DATAKIND_MIN5));
    ASSERT_TRUE(min5);
    // Nothing of the day file may have reached the five-minute store.
    EXPECT_EQ(min5->ReadAllRecords("600000", bars), 0);
}

TEST_F(DataManageDlgTest, SetFormatOnTheExportPageWritesTheCheckedMarketsBarsAsText)
{
    StoreThreeDays(10.8f);
    const std::string folder = m_dir.File("tables");
    ASSERT_TRUE(std::filesystem::create_directory(folder));
    // Set from inside the nested dialog. Were the dialog never to appear, the checks in the timer
    // would not run, and this flag is what then fails the test.
    bool shown = false;
    RunDataManage([&](CDataManageDlg& dlg) {
        ShowTab(dlg, CDataManageDlg::exportPage);
        // Two modal loops are nested here. The data dialog is already the active modal window, so
        // the wait asks for the type of the second one and not just for any modal window.
        QTimer::singleShot(0, [&] {
            guitest::WaitUntil([&] {
                return dynamic_cast<CExportHisDataDlg*>(CWnd::FromHandle(QApplication::activeModalWidget())) != nullptr;
            });
            QWidget* w = QApplication::activeModalWidget();
            auto* tables = dynamic_cast<CExportHisDataDlg*>(CWnd::FromHandle(w));
            if (!tables)
                return;
            shown = true;
            EXPECT_EQ(tables->GetWidget()->windowTitle(), QStringLiteral("导出历史数据设置"));
            EXPECT_FALSE(tables->GetDlgItem(CExportHisDataDlg::IDC_ONE_FILE)->IsWindowEnabled()) << "text only";
            // The button is clicked and not merely set, so that the page's own handler runs and
            // enables the one-file choice.
            for (QRadioButton* r : w->findChildren<QRadioButton*>())
                if (r->text() == QStringLiteral("TXT"))
                    r->click();
            EXPECT_TRUE(tables->IsDlgButtonChecked(CExportHisDataDlg::IDC_TEXT));
            EXPECT_TRUE(tables->GetDlgItem(CExportHisDataDlg::IDC_ONE_FILE)->IsWindowEnabled());
            tables->Markets().CheckMarket("SH");
            // Blanks and a closing slash are put around the folder on purpose; the file must still
            // turn up directly in it.
            tables->SetDlgItemText(CExportHisDataDlg::IDC_PATH, "  " + folder + "/ ");
            guitest::SaveTestImage(guitest::RenderWidget(w), "datamanage_export_tables");
            // Exports and then closes the inner dialog. Without the cancel the press of "设置格式"
            // would not return.
            Press(w, "执行导出");
            Press(w, "取消");
        });
        ASSERT_TRUE(Press(dlg.GetPage(CDataManageDlg::exportPage)->GetWidget(), "设置格式"));
    });
    EXPECT_TRUE(shown);
    // Here one group is one security: three bars were written and the message says 1, whereas the
    // bar file export counts bars.
    EXPECT_EQ(m_boxes->Texts(), std::vector<std::string>{"导出完成，共导出1组数据"});
    std::string text;
    ASSERT_TRUE(ReadWholeFile(folder + "/SH600000.txt", text));
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 4) << "the header and three days";
    // The columns are a running number, code, date, the four prices with two decimals, then volume
    // and amount without decimals. The line ends with CR LF and shows the bar of 2 May.
    EXPECT_NE(text.find("1\tSH600000\t20120502\t10.00\t10.60\t9.90\t10.20\t1000\t10200\r\n"), std::string::npos) << text;
}

TEST_F(DataManageDlgTest, TheBackupPacksTheUsersFilesAndTheRestoreRefusesAHostileArchive)
{
    const std::string backups = m_dir.File("backups");
    const std::string hostile = m_dir.File("hostile.zip");
    // Python writes the archive because it takes the name with ".." as given. The ordinary entry
    // comes first, so an importer that unpacked entry by entry would already have written it
    // before meeting the second.
    ASSERT_EQ(std::system(("python3 -c \"import zipfile,sys; z=zipfile.ZipFile(sys.argv[1],'w'); "
                           "z.writestr('Block.xml','x'); z.writestr('../Block.xml','outside'); z.close()\" '" +
                           hostile + "'")
                              .c_str()),
              0);
    RunDataManage([&](CDataManageDlg& dlg) {
        ShowTab(dlg, CDataManageDlg::backupPage);
        CDataPage& backup = *dlg.GetPage(CDataManageDlg::backupPage);
        Check(backup, CDataBackUpDlg::IDC_COMPRESS, true);
        Check(backup, 1101, true);
        // The blanks around the folder must be dropped: the zip is looked for below in the plain
        // path.
        backup.SetDlgItemText(CDataBackUpDlg::IDC_FOLDER, "  " + backups + "  ");
        ASSERT_TRUE(Press(backup.GetWidget(), "执行操作"));
        EXPECT_EQ(m_boxes->Texts(), std::vector<std::string>{"备份完成!"});
        // Cleared so that the next comparison sees the restore's message alone.
        m_boxes->Clear();

        ShowTab(dlg, CDataManageDlg::restorePage);
        CDataPage& restore = *dlg.GetPage(CDataManageDlg::restorePage);
        Check(restore, 1101, true);
        restore.SetDlgItemText(CDataRestoreDlg::IDC_PATH, hostile);
        ASSERT_TRUE(Press(restore.GetWidget(), "执行操作"));
        EXPECT_EQ(m_boxes->Texts(), std::vector<std::string>{"压缩文件中含有指向目录以外的文件名，已拒绝恢复"});
        EXPECT_FALSE(restore.GetDlgItem(1092)->IsWindowVisible()) << "layouts are never restored";
    });
    // The backup is named after the current China day. The pinned clock belongs to the market and
    // does not reach it.
    const ChinaDateTime today = ToChinaTime(CurrentTimeSeconds());
    char name[16];
    std::snprintf(name, sizeof name, "%04d%02d%02d.zip", today.year, today.month, today.day);
    // unzip -t reads every entry and checks its sum without writing anything, and gives 0 for an
    // intact archive.
    EXPECT_EQ(std::system(("unzip -tq '" + backups + "/" + name + "' > /dev/null").c_str()), 0);
    // Neither place may hold the file: the folder above the home, where the outside name could
    // lead, and the home's temp folder, where the ordinary entry could have been unpacked.
    EXPECT_FALSE(std::filesystem::exists(m_dir.File("Block.xml")));
    EXPECT_FALSE(std::filesystem::exists(m_dir.File("home/temp/Block.xml")));
    // A refused archive must leave nothing behind that would make the program restart.
    EXPECT_FALSE(DataMaintenanceServices().restartPending);
}

namespace {

// The bar editor opened by the browser's edit: user acts on it, then it is cancelled if still open.
void OnEditor(const std::function<void(CEditHisDataDlg&)>& user, bool* ran)
{
    // Captured by value, as OnEditor has returned long before the timer fires. The flag behind ran
    // has to outlive the dialog, so callers keep it beside their blocking EditRow call.
    QTimer::singleShot(0, [user, ran] {
        guitest::WaitUntil([] {
            return dynamic_cast<CEditHisDataDlg*>(CWnd::FromHandle(QApplication::activeModalWidget())) != nullptr;
        });
        QWidget* w = QApplication::activeModalWidget();
        if (auto* dlg = dynamic_cast<CEditHisDataDlg*>(CWnd::FromHandle(w))) {
            *ran = true;
            guitest::SaveTestImage(guitest::RenderWidget(w), "databrowse_edit_bar");
            user(*dlg);
        }
        // A successful OK or delete has closed the editor by now. Otherwise it is closed here, so
        // that EditRow can return to the test.
        if (QApplication::activeModalWidget() == w && w)
            w->close();
    });
}

} // namespace

TEST_F(DataManageDlgTest, TheBrowserShowsTheDayBarsAndEditsAndDeletesOne)
{
    const uint32_t day = StoreThreeDays(10.8f);
    // Sends the command that the menu would send. The browser is not modal, so the test goes on in
    // the same function and needs no timer.
    m_frame->SendMessage(WM_COMMAND, ID_DATA_BROWSER);
    CDataBrowseDlg* browser = GetDataBrowser();
    ASSERT_TRUE(browser);
    ASSERT_TRUE(guitest::WaitUntil([&] { return browser->GetWidget()->isVisible(); }));
    browser->SetSecurity(m_security);
    browser->SelectType(BROWSE_DAY);
    EXPECT_EQ(browser->GetWindowText(), "数据浏览器-浦发银行");
    ASSERT_EQ(browser->List().GetItemCount(), 3);
    // Column 0 is the date and column 4 the close; row 1 is 3 May with its 10.60. The later checks
    // use the same cell.
    EXPECT_EQ(browser->List().GetItemText(1, 0), "2012/05/03");
    EXPECT_EQ(browser->List().GetItemText(1, 4), "10.60");
    guitest::PumpFor(50);
    guitest::SaveTestImage(guitest::RenderWidget(browser->GetWidget()), "databrowse_day");

    // The second row's close becomes 10.75 through the editor.
    browser->List().SetItemState(1, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    bool ran = false;
    OnEditor(
        [](CEditHisDataDlg& dlg) {
            dlg.SetDlgItemText(CEditHisDataDlg::IDC_CLOSE, "10.75");
            Press(dlg.GetWidget(), "确定");
        },
        &ran);
    // Works on the selected row and blocks until the editor is closed, so ran and the message can
    // be checked straight after.
    browser->EditRow();
    EXPECT_TRUE(ran);
    EXPECT_EQ(m_boxes->Texts(), std::vector<std::string>{"数据修改成功"});
    std::vector<SHisData> bars;
    DayFile().ReadAllRecords(m_security->GetCode(), bars);
    ASSERT_EQ(bars.size(), 3u);
    EXPECT_FLOAT_EQ(bars[1].close, 10.75f);
    EXPECT_EQ(browser->List().GetItemText(1, 4), "10.75") << "the rows are read again";

    // Deleting the day takes its stored bar out of the file.
    m_boxes->Clear();
    // The rows were read anew after the edit, so the row is selected again before it is edited a
    // second time.
    browser->List().SetItemState(1, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    ran = false;
    OnEditor([](CEditHisDataDlg& dlg) { Press(dlg.GetWidget(), "删除"); }, &ran);
    browser->EditRow();
    EXPECT_TRUE(ran);
    // The question is answered by the scripted boxes without an answer given by the test, and the
    // deletion goes ahead.
    EXPECT_EQ(m_boxes->Texts(), std::vector<std::string>{"是否确定删除[该日K线]"});
    DayFile().ReadAllRecords(m_security->GetCode(), bars);
    // With 3 May removed the second bar is that of 4 May, two days after the first.
    ASSERT_EQ(bars.size(), 2u);
    EXPECT_EQ(bars[1].time, day + 2 * 86400);
    EXPECT_EQ(browser->List().GetItemCount(), 2);

    // The extended data show their table (no note); the history ticks are
    // not kept yet and say so; the command shows the same window again.
    browser->SelectType(BROWSE_EXTDATA);
    EXPECT_EQ(browser->GetDlgItemText(CDataBrowseDlg::IDC_NOTE), "");
    EXPECT_GE(browser->List().GetColumnCount(), 1);
    browser->SelectType(BROWSE_HISTORY_TICKS);
    EXPECT_EQ(browser->GetDlgItemText(CDataBrowseDlg::IDC_NOTE), "「历史分笔数据」尚未提供");
    browser->SelectType(BROWSE_EXTDATA);
    // Sending the command again must bring up the same window with its type kept, not a new one
    // starting afresh.
    m_frame->SendMessage(WM_COMMAND, ID_DATA_BROWSER);
    EXPECT_EQ(GetDataBrowser(), browser);
    EXPECT_EQ(browser->GetType(), BROWSE_EXTDATA);
}

// The type tree: "自定义数据" offers the self-defined items beneath it; picking
// one loads its table, and Escape on a second drop keeps the choice.
TEST_F(DataManageDlgTest, TheBrowserTypeTreeOffersTheSelfDefinedItems)
{
    // Given a name and a type but no values, which is why its table is expected to be empty later
    // on.
    auto* item = new CSelfDefineData;
    item->m_strName = "主力资金";
    item->SetType(SELFDATA_SERIES);
    ASSERT_EQ(m_app->Globals().selfDefinitions->AddItem(item), 0);
    m_frame->SendMessage(WM_COMMAND, ID_DATA_BROWSER);
    CDataBrowseDlg* browser = GetDataBrowser();
    ASSERT_TRUE(browser);
    ASSERT_TRUE(guitest::WaitUntil([&] { return browser->GetWidget()->isVisible(); }));
    browser->SetSecurity(m_security);
    browser->SelectType(BROWSE_DAY);
    ComboTree& types = browser->Types();
    ASSERT_EQ(types.GetDlgCtrlID(), CDataBrowseDlg::IDC_TYPE);
    EXPECT_EQ(browser->GetDlgItem(CDataBrowseDlg::IDC_TYPE), &types);
    EXPECT_EQ(types.GetEditText(), "日线数据");
    QTreeWidget* tree = types.GetDropList()->Tree();
    // The tree's top level follows the order of the browse types, so a type can serve as index
    // into it, as topLevelItem(BROWSE_SELFDATA) does below.
    ASSERT_EQ(tree->topLevelItemCount(), BROWSE_TYPE_COUNT);
    for (int t = 0; t < BROWSE_TYPE_COUNT; ++t)
        EXPECT_EQ(tree->topLevelItem(t)->text(0).toStdString(), kDataBrowseTypeNames[t]);

    // The user drops the tree with F4, opens "自定义数据", moves onto its item and takes it.
    types.GetEdit()->setFocus();
    guitest::SendKey(types.GetEdit(), Qt::Key_F4);
    ASSERT_TRUE(guitest::WaitUntil([&] { return types.GetDropList()->isVisible(); }));
    QTreeWidgetItem* self = tree->topLevelItem(BROWSE_SELFDATA);
    ASSERT_EQ(self->childCount(), 1);
    tree->setCurrentItem(self);
    // Right opens the branch and Down moves onto its child, so the test also covers that the keys
    // reach the dropped tree.
    guitest::SendKey(tree, Qt::Key_Right);
    ASSERT_TRUE(guitest::WaitUntil([&] { return self->isExpanded(); }));
    guitest::SendKey(tree, Qt::Key_Down);
    // The selected path follows the highlight at once, while the browser's type changes only with
    // Enter.
    EXPECT_EQ(types.GetSelectedPath(), "自定义数据/主力资金");
    guitest::PumpFor(30);
    guitest::SaveTestImage(types.GetDropList()->grab().toImage(), "databrowse_type_tree");
    guitest::SendKey(tree, Qt::Key_Return);
    ASSERT_TRUE(guitest::WaitUntil([&] { return !types.GetDropList()->isVisible(); }));
    EXPECT_EQ(browser->GetType(), BROWSE_SELFDATA);
    EXPECT_EQ(browser->GetSelfDefinedItem(), "主力资金");
    EXPECT_EQ(types.GetEditText(), "主力资金");
    EXPECT_EQ(browser->GetDlgItemText(CDataBrowseDlg::IDC_NOTE), "") << "a table, empty for an item nobody keeps";

    // A second drop moved and cancelled leaves the choice as it was.
    guitest::SendKey(types.GetEdit(), Qt::Key_F4);
    ASSERT_TRUE(guitest::WaitUntil([&] { return types.GetDropList()->isVisible(); }));
    // One step up lands on the parent, so the path really differs from the choice before Escape
    // has to bring it back.
    guitest::SendKey(tree, Qt::Key_Up);
    EXPECT_NE(types.GetSelectedPath(), "自定义数据/主力资金");
    guitest::SendKey(tree, Qt::Key_Escape);
    ASSERT_TRUE(guitest::WaitUntil([&] { return !types.GetDropList()->isVisible(); }));
    EXPECT_EQ(types.GetSelectedPath(), "自定义数据/主力资金");
    EXPECT_EQ(browser->GetType(), BROWSE_SELFDATA);
    EXPECT_EQ(types.GetEditText(), "主力资金");

    // A type at the top level loads its table again.
    guitest::SendKey(types.GetEdit(), Qt::Key_F4);
    ASSERT_TRUE(guitest::WaitUntil([&] { return types.GetDropList()->isVisible(); }));
    tree->setCurrentItem(tree->topLevelItem(BROWSE_DAY));
    guitest::SendKey(tree, Qt::Key_Return);
    ASSERT_TRUE(guitest::WaitUntil([&] { return browser->GetType() == BROWSE_DAY; }));
    // Choosing a plain type also clears the item's name; left over, it would still point at the
    // self-defined item.
    EXPECT_EQ(browser->GetSelfDefinedItem(), "");
}

// "保存当日扩展数据" in the close work: item 1 is MA(CLOSE,5), a statistic
// item averages it; the close computes both on the workers, EXTDATA(1) and
// SELFSTRING read them in a formula of the running program, and the
// browser shows types 6 to 8.
TEST_F(DataManageDlgTest, TheCloseSavesTodaysExtendedDataThatFormulasAndTheBrowserRead)
{
    SMoraineGlobals& g = m_app->Globals();
    std::vector<SHisData> stored;
    // Twelve bars on consecutive days, 20 April to 1 May. The closes repeat 10.0 to 10.4 in steps
    // of 0.1, so any five in a row average 10.2, which is the value expected everywhere below.
    const uint32_t first = uint32_t(FromChinaTime(2012, 4, 20, 8));
    for (int d = 0; d < 12; ++d) {
        const float close = 10.0f + float(d % 5) * 0.1f;
        stored.push_back({first + uint32_t(d) * 86400, close, close, close, close, 1000, 10000});
    }
    ASSERT_EQ(DayFile().WriteRecords(*m_security, stored.data(), int(stored.size()), HISWRITE_REPLACE), 12);
    auto formula = std::make_unique<CFormulaObject>();
    formula->m_strName = "EXTMA5";
    formula->m_strSource = "A:MA(CLOSE,5);";
    CActionAnalyzer analyzer;
    analyzer.SetFormula(formula.get());
    ASSERT_EQ(analyzer.Compile(), 0);
    ASSERT_TRUE(g.formulas->AddFormula(formula.release(), 0, false, false));
    // Item 0 here is the one that EXTDATA(1) reads. It exists already and only gets its name and
    // formula.
    CExtDefineData* item = g.extDefinitions->GetItem(0);
    item->m_strName = "均线";
    item->m_strFormulaName = "EXTMA5";
    auto* stat = new CExtDefineData;
    stat->m_strName = "平均均线";
    stat->m_strFormulaName = "EXTMA5";
    stat->m_dwRankForm = 1;
    // The statistic item uses the same formula but is added to the group's separate list, read by
    // ESTDATA and not by EXTDATA.
    g.extDefinitions->AddStatItem(stat);
    auto* text = new CSelfDefineData;
    text->m_strName = "所属";
    text->SetType(SELFDATA_STRING);
    ASSERT_GE(g.selfDefinitions->AddItem(text), 0);
    text->SetString(m_security, "银行", true, true);
    ASSERT_TRUE(text->SaveData(nullptr));

    RunDataManage([&](CDataManageDlg& dlg) {
        CDataCloseDlg& page = *dlg.ClosePage();
        // Everything but the extended data is switched off, so the close leaves the twelve
        // prepared bars as they are.
        for (UINT id : {CDataCloseDlg::IDC_TICKS, CDataCloseDlg::IDC_DAY, CDataCloseDlg::IDC_MIN1, CDataCloseDlg::IDC_MIN5})
            Check(page, id, false);
        Check(page, CDataCloseDlg::IDC_EXT, true);
        for (int i = 0; i < page.Markets().GetItemCount(); ++i)
            page.Markets().SetCheck(i, FALSE);
        page.Markets().CheckMarket("SH");
        ASSERT_TRUE(Press(page.GetWidget(), "执行收盘"));
        // Requires this one message, so a note from any part of the close that it can't do its
        // work would fail the test.
        EXPECT_EQ(m_boxes->Texts(), std::vector<std::string>{"收盘作业执行完成！"}) << "no 尚未提供";
    });
    auto* ext = dynamic_cast<CHisDataManager*>(m_market->GetDataManager(10));
    ASSERT_TRUE(ext);
    EXPECT_EQ(ext->ReadRecords(m_security->GetCode(), nullptr, 0, 0), 1) << "the close renews only the latest value";

    // A formula of the running program reads them.
    auto reader = std::make_unique<CFormulaObject>();
    reader->m_strSource = "A:EXTDATA(1);B:ESTDATA(1);";
    CActionAnalyzer readerAnalyzer;
    readerAnalyzer.SetFormula(reader.get());
    ASSERT_EQ(readerAnalyzer.Compile(), 0);
    SHisDataList bars;
    bars.SetCycle(8);
    bars.Assign(stored);
    std::vector<float> a, b;
    std::vector<int> firsts;
    RunFormulaOverMarket(reader.get(), {{m_security, &bars, 8}}, {}, [&](size_t, const CActionPerformer& p, int error) {
        ASSERT_EQ(error, 0);
        for (int line = 0; line < 2; ++line) {
            const CDataObjArr* v = p.GetOutputLine(line)->Values();
            firsts.push_back(v->GetFirstValid());
            // The max keeps the loop from starting at a negative index should a line have no valid
            // value.
            for (int i = std::max(v->GetFirstValid(), 0); i < v->GetCount(); ++i)
                (line ? b : a).push_back((*v)[i]);
        }
    });
    // EXTDATA has just the value of the latest bar, index 11 of 12. ESTDATA starts at index 4, the
    // fifth bar, where a five-bar average first exists, and so has 12 - 4 = 8 values.
    ASSERT_EQ(firsts, (std::vector<int>{11, 4}));
    ASSERT_EQ(a.size(), 1u);
    EXPECT_NEAR(a[0], 10.2f, 1e-4) << "the mean of the last five closes";
    ASSERT_EQ(b.size(), 8u) << "the statistic item keeps its whole series";
    EXPECT_NEAR(b.back(), a[0], 1e-4) << "one security: the average is its own value";
    ASSERT_TRUE(GetFormulaBinding() && GetFormulaBinding()->DataServices());
    EXPECT_EQ(GetFormulaBinding()->DataServices()->GetSelfString(*m_security, "所属"), "银行");

    m_frame->SendMessage(WM_COMMAND, ID_DATA_BROWSER);
    CDataBrowseDlg* browser = GetDataBrowser();
    ASSERT_TRUE(browser);
    ASSERT_TRUE(guitest::WaitUntil([&] { return browser->GetWidget()->isVisible(); }));
    browser->SetSecurity(m_security);
    browser->GetWidget()->resize(720, 420);
    browser->SelectType(BROWSE_EXTDATA);
    EXPECT_EQ(browser->GetDlgItemText(CDataBrowseDlg::IDC_NOTE), "");
    ASSERT_EQ(browser->List().GetItemCount(), 1);
    // 20 April and eleven days is 1 May, the last stored bar, and the one row matches the single
    // record counted above.
    EXPECT_EQ(browser->List().GetItemText(0, 0), "2012-05-01");
    EXPECT_EQ(browser->List().GetItemText(0, 1), "10.200");
    EXPECT_EQ(browser->List().GetItemText(0, 2), "") << "an item without values";
    guitest::PumpFor(50);
    guitest::SaveTestImage(guitest::RenderWidget(browser->GetWidget()), "databrowse_extdata");
    browser->SelectType(BROWSE_STATISTICS);
    // Eight rows, one for each value of the series, with the oldest first: 24 April is the fifth
    // bar.
    ASSERT_EQ(browser->List().GetItemCount(), 8);
    EXPECT_EQ(browser->List().GetItemText(0, 0), "2012-04-24");
    EXPECT_EQ(browser->List().GetItemText(0, 1), "10.200");
    guitest::PumpFor(50);
    guitest::SaveTestImage(guitest::RenderWidget(browser->GetWidget()), "databrowse_statistics");
    // The self-defined item as the user picks it in the type tree.
    ComboTree& types = browser->Types();
    QTreeWidget* tree = types.GetDropList()->Tree();
    types.GetEdit()->setFocus();
    guitest::SendKey(types.GetEdit(), Qt::Key_F4);
    ASSERT_TRUE(guitest::WaitUntil([&] { return types.GetDropList()->isVisible(); }));
    QTreeWidgetItem* self = tree->topLevelItem(BROWSE_SELFDATA);
    ASSERT_EQ(self->childCount(), 1);
    // Goes straight to the child without opening the branch by keys, which the type tree test
    // already covers.
    tree->setCurrentItem(self->child(0));
    guitest::SendKey(tree, Qt::Key_Return);
    ASSERT_TRUE(guitest::WaitUntil([&] { return browser->GetType() == BROWSE_SELFDATA; }));
    EXPECT_EQ(browser->GetSelfDefinedItem(), "所属");
    ASSERT_EQ(browser->List().GetItemCount(), 1);
    // The table of a text item has a row for each security that holds a text: the code in column
    // 0, the text in column 2.
    EXPECT_EQ(browser->List().GetItemText(0, 0), "SH600000");
    EXPECT_EQ(browser->List().GetItemText(0, 2), "银行");
    guitest::PumpFor(50);
    guitest::SaveTestImage(guitest::RenderWidget(browser->GetWidget()), "databrowse_selfdata");
}

TEST_F(DataManageDlgTest, TheBarEditorRefusesMissingTextsNonNumbersAndDisorderedPrices)
{
    // Each case spoils one thing and expects its own message: an empty field is told apart from
    // one that is no number, and 9.99 under 10.00 is a matter of order, not of form.
    const struct {
        const char* what;
        const char* high;
        const char* low;
        const char* message;
    } cases[] = {
        {"empty", "", "10.00", "请完整填写字段"},
        {"not a number", "abc", "10.00", "请输入数字"},
        {"high below low", "9.99", "10.00", "最大最小值混乱"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        m_boxes->Clear();
        // A new dialog for every case, so no text from the previous one remains. The bar is given
        // before the window is created, and the spoiled texts are written over the fields
        // afterwards.
        CEditHisDataDlg dlg(m_frame);
        dlg.SetBar(m_security, SHisData{uint32_t(FromChinaTime(2012, 5, 2, 8)), 10, 10, 10, 10, 100, 1000});
        ASSERT_TRUE(dlg.Create(CEditHisDataDlg::IDD, m_frame));
        dlg.SetDlgItemText(CEditHisDataDlg::IDC_HIGH, c.high);
        dlg.SetDlgItemText(CEditHisDataDlg::IDC_LOW, c.low);
        SHisData bar;
        EXPECT_FALSE(dlg.ReadBar(bar));
        EXPECT_EQ(m_boxes->Texts(), std::vector<std::string>{c.message});
        dlg.DestroyWindow();
    }
    // Equal prices pass.
    CEditHisDataDlg dlg(m_frame);
    dlg.SetBar(m_security, SHisData{uint32_t(FromChinaTime(2012, 5, 2, 8)), 10, 10, 10, 10, 100, 1000});
    ASSERT_TRUE(dlg.Create(CEditHisDataDlg::IDD, m_frame));
    SHisData bar;
    // All four prices are 10, so the order check must allow equality, as on a day without any
    // movement. The time comes back as it was given.
    EXPECT_TRUE(dlg.ReadBar(bar));
    EXPECT_EQ(bar.time, uint32_t(FromChinaTime(2012, 5, 2, 8)));
    dlg.DestroyWindow();
}

// Add mode: the new bar follows a Friday's bar on Monday at its close; each
// OK hands the bar and its group count to the opener, which moves the time
// on; a group count outside 1..100 is refused; nothing reaches the day file.
TEST_F(DataManageDlgTest, TheBarEditorsAddModeHandsEachNewBarToItsOpener)
{
    const uint32_t friday = uint32_t(FromChinaTime(2012, 5, 4, 15));
    struct SHanded {
        SHisData bar;
        int groups;
    };
    std::vector<SHanded> handed;
    CEditHisDataDlg dlg(m_frame);
    dlg.SetBar(m_security, SHisData{friday, 10.1f, 10.9f, 9.8f, 10.5f, 1500, 15600});
    // The bar comes by reference: the time the opener leaves in it is where the dialog starts the
    // next bar. Moving it on by the group count in days plays the part of the real opener.
    dlg.SetAddMode([&](CSecurities* security, SHisData& bar, int groups) {
        EXPECT_EQ(security, m_security);
        handed.push_back({bar, groups});
        bar.time += uint32_t(groups) * 86400;
    });
    // Created without a modal loop, so the test can press OK several times in the same function.
    ASSERT_TRUE(dlg.Create(CEditHisDataDlg::IDD, m_frame));
    dlg.ShowWindow(SW_SHOW);
    EXPECT_EQ(dlg.GetWindowText(), "新增模拟K线");
    for (UINT id : {CEditHisDataDlg::IDC_GROUPS, CEditHisDataDlg::IDC_GROUPS_LABEL, CEditHisDataDlg::IDC_GROUPS_UNIT})
        EXPECT_TRUE(dlg.GetDlgItem(id)->IsWindowVisible()) << id;
    for (UINT id : {CEditHisDataDlg::IDC_DELETE, CEditHisDataDlg::IDC_EXRIGHTS})
        EXPECT_FALSE(dlg.GetDlgItem(id)->IsWindowVisible()) << id;
    auto* date = dlg.GetWidget()->findChild<QDateEdit*>();
    ASSERT_NE(date, nullptr);
    EXPECT_FALSE(date->isEnabled());
    // The day after Friday 4 May is a Saturday, so the first new bar falls on Monday the 7th. The
    // field is disabled because the time is set by the dialog and its opener.
    EXPECT_EQ(date->date(), QDate(2012, 5, 7));
    // All four prices start at the close of the bar before, 10.5, not at that bar's own open, high
    // and low.
    for (UINT id : {CEditHisDataDlg::IDC_OPEN, CEditHisDataDlg::IDC_HIGH, CEditHisDataDlg::IDC_LOW,
                    CEditHisDataDlg::IDC_CLOSE})
        EXPECT_EQ(dlg.GetDlgItemText(id), "10.50") << id;
    EXPECT_EQ(dlg.GetDlgItemText(CEditHisDataDlg::IDC_GROUPS), "1");
    guitest::SaveTestImage(guitest::RenderWidget(dlg.GetWidget()), "edithisdata_add");

    // The refused values lie just outside 1 to 100, are negative, are no number, or are too long
    // for an integer. Both ends of the range are taken.
    const struct {
        const char* groups;
        bool taken;
    } cases[] = {{"0", false}, {"101", false}, {"-3", false}, {"x", false}, {"99999999999999999999", false},
                 {"1", true},  {"100", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.groups);
        m_boxes->Clear();
        // Remembered so that a refused count can be shown to hand nothing over.
        const size_t before = handed.size();
        dlg.SetDlgItemText(CEditHisDataDlg::IDC_GROUPS, c.groups);
        // The high is entered anew each time, so it reaches the handed bar whatever the fields
        // were set to after the previous OK.
        dlg.SetDlgItemText(CEditHisDataDlg::IDC_HIGH, "10.80");
        ASSERT_TRUE(Press(dlg.GetWidget(), "确定"));
        EXPECT_TRUE(dlg.IsWindowVisible()) << "the dialog stays open for the next bar";
        if (!c.taken) {
            EXPECT_EQ(m_boxes->Texts(), std::vector<std::string>{"请输入1至100之间的数"});
            EXPECT_EQ(handed.size(), before);
            continue;
        }
        EXPECT_TRUE(m_boxes->Texts().empty());
        ASSERT_EQ(handed.size(), before + 1);
        EXPECT_EQ(handed.back().groups, std::atoi(c.groups));
        EXPECT_FLOAT_EQ(handed.back().bar.high, 10.8f);
        EXPECT_FLOAT_EQ(handed.back().bar.open, 10.5f);
        // The volume was not entered, so it is the one of the bar the dialog started from.
        EXPECT_FLOAT_EQ(handed.back().bar.volume, 1500.0f);
    }
    // Each bar starts where the opener left the last one.
    ASSERT_EQ(handed.size(), 2u);
    // Compared by date, since the bars also carry an hour of the day.
    EXPECT_EQ(GetDateOnly(handed[0].bar.time), GetDateOnly(FromChinaTime(2012, 5, 7)));
    EXPECT_EQ(GetDateOnly(handed[1].bar.time), GetDateOnly(handed[0].bar.time) + 86400);
    // The count 1 moved the date from 7 to 8 May and the count 100 on to 16 August. The dialog
    // shows what the opener left, without skipping weekends itself.
    EXPECT_EQ(date->date(), QDate(2012, 5, 8).addDays(100));
    // An empty day file proves that storing is left to the opener, which here only collects the
    // bars.
    std::vector<SHisData> stored;
    DayFile().ReadAllRecords(m_security->GetCode(), stored);
    EXPECT_TRUE(stored.empty());
    dlg.DestroyWindow();
}

// Runs user on the ex-rights dialog once it is the modal window, then closes it.
void OnExRightsDialog(const std::function<void(CSplitDataSetDlg&)>& user, bool* ran, const char* image)
{
    // Everything is captured by value because the function returns before the timer fires; ran and
    // image are plain pointers and must stay valid until then.
    QTimer::singleShot(0, [user, ran, image] {
        guitest::WaitUntil([] {
            return dynamic_cast<CSplitDataSetDlg*>(CWnd::FromHandle(QApplication::activeModalWidget())) != nullptr;
        });
        QWidget* w = QApplication::activeModalWidget();
        if (auto* dlg = dynamic_cast<CSplitDataSetDlg*>(CWnd::FromHandle(w))) {
            *ran = true;
            EXPECT_EQ(w->windowTitle(), QStringLiteral("除权数据"));
            user(*dlg);
            // The picture is taken with the user's entries in the fields, before OK closes the
            // window.
            guitest::SaveTestImage(guitest::RenderWidget(w), image);
            for (QPushButton* b : w->findChildren<QPushButton*>())
                if (b->text() == QStringLiteral("确定"))
                    b->click();
        }
        // If OK did not close the dialog, it is closed here; otherwise the call that opened it
        // would not return.
        if (QApplication::activeModalWidget() == w && w)
            w->close();
    });
}

TEST_F(DataManageDlgTest, TheBarEditorsExRightsButtonAddsAnEventThatTheBrowserThenEdits)
{
    StoreThreeDays(10.8f);
    m_frame->SendMessage(WM_COMMAND, ID_DATA_BROWSER);
    CDataBrowseDlg* browser = GetDataBrowser();
    ASSERT_TRUE(browser);
    ASSERT_TRUE(guitest::WaitUntil([&] { return browser->GetWidget()->isVisible(); }));
    browser->SetSecurity(m_security);
    browser->SelectType(BROWSE_DAY);
    browser->List().SetItemState(1, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    // The flag is cleared first, so that finding it set later can only come from the change made
    // here.
    m_security->SetDataModified(DATAKIND_EXRIGHTS, false);
    bool editor = false, exRights = false;
    OnEditor(
        [&](CEditHisDataDlg& dlg) {
            // Queued inside the editor's turn, just before "除权" opens the second dialog over it.
            // Queued earlier, it would spend its wait while the editor is still the active window.
            OnExRightsDialog(
                [](CSplitDataSetDlg& split) {
                    // Rights and dividend are entered for ten shares and stored for one: 3 becomes
                    // 0.3 and 2.5 becomes 0.25. The price of 8 is kept unscaled.
                    split.SetDlgItemText(CSplitDataSetDlg::IDC_RIGHTS, "3");
                    split.SetDlgItemText(CSplitDataSetDlg::IDC_RIGHTS_PRICE, "8");
                    split.SetDlgItemText(CSplitDataSetDlg::IDC_DIVIDEND, "2.5");
                },
                &exRights, "exrights_add");
            Press(dlg.GetWidget(), "除权");
        },
        &editor);
    browser->EditRow();
    EXPECT_TRUE(editor);
    EXPECT_TRUE(exRights);
    ASSERT_EQ(m_security->GetExRightsList().size(), 1u);
    const SExRightsData added = m_security->GetExRightsList()[0];
    // The event takes its day from the selected bar, 3 May, without the test entering a date.
    EXPECT_EQ(GetDateOnly(added.time), int64_t(FromChinaTime(2012, 5, 3)));
    EXPECT_FLOAT_EQ(added.rights, 0.3f);
    EXPECT_FLOAT_EQ(added.rightsPrice, 8.0f) << "the price is per share";
    EXPECT_FLOAT_EQ(added.dividend, 0.25f);
    EXPECT_TRUE(m_security->IsDataModified(DATAKIND_EXRIGHTS)) << "the change reaches Codeinfo.Dat";

    // In the browser's ex-rights rows the event shows its price as it is and takes a bonus.
    browser->SelectType(BROWSE_EXRIGHTS);
    ASSERT_EQ(browser->List().GetItemCount(), 1);
    browser->List().SetItemState(0, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    // Reset, as it is still true from the first dialog and would hide a second one that never
    // opened.
    exRights = false;
    std::string shownPrice;
    OnExRightsDialog(
        [&](CSplitDataSetDlg& split) {
            shownPrice = split.GetDlgItemText(CSplitDataSetDlg::IDC_RIGHTS_PRICE);
            split.SetDlgItemText(CSplitDataSetDlg::IDC_BONUS, "10");
        },
        &exRights, "exrights_edit");
    browser->EditRow();
    EXPECT_TRUE(exRights);
    // Shown as 8 and not 80, so the factor of ten is left off the price when reading back as well.
    EXPECT_EQ(shownPrice, "8");
    // Still one event with the same time: the edit changed it in place. The bonus of 10 for ten
    // shares is stored as 1.0.
    ASSERT_EQ(m_security->GetExRightsList().size(), 1u);
    EXPECT_FLOAT_EQ(m_security->GetExRightsList()[0].bonus, 1.0f);
    EXPECT_EQ(m_security->GetExRightsList()[0].time, added.time);
    EXPECT_TRUE(m_boxes->Texts().empty());
}

TEST_F(DataManageDlgTest, TheFinanceTabAddsAnEventAndWritesAndReadsTheExRightsFile)
{
    ScriptedFileDialogs files;
    const std::string path = m_dir.File("Split.SPD");
    RunDataManage([&](CDataManageDlg& dlg) {
        CFinanceDataDlg& page = FinancePageOn(dlg, "SH600000");
        // FinancePageOn does not report a missing row, so the test makes sure of the security
        // before it adds an event.
        ASSERT_EQ(page.Security(), m_security);
        bool ran = false;
        OnExRightsDialog(
            [](CSplitDataSetDlg& split) {
                split.SetDlgItemText(CSplitDataSetDlg::IDC_BONUS, "10");
            },
            &ran, "finance_add");
        ASSERT_TRUE(Press(page.GetWidget(), "新增"));
        EXPECT_TRUE(ran);
        auto* events = qobject_cast<QListWidget*>(page.GetDlgItemWidget(CFinanceDataDlg::IDC_EVENTS));
        ASSERT_EQ(events->count(), 1);
        EXPECT_TRUE(events->item(0)->text().contains(QStringLiteral("10"))) << events->item(0)->text().toStdString();
        guitest::SaveTestImage(guitest::RenderWidget(dlg.GetWidget()), "datamanage_finance");
        // Each file dialog uses up one answer, so the path is given again before the import.
        files.Answer(path);
        ASSERT_TRUE(Press(page.GetWidget(), "除权输出"));
        // The file read back replaces a changed list with the written one.
        ReplaceExRightsList(*m_security, {});
        files.Answer(path);
        ASSERT_TRUE(Press(page.GetWidget(), "除权引入"));
    });
    // The counts say that one event went out and one came in. The list had been emptied between
    // the two, so the event below must come from the file.
    EXPECT_EQ(m_boxes->Texts(), (std::vector<std::string>{"导出除权文件成功，共导出1个除权", "导入完成,共导入1个除权数据"}));
    ASSERT_EQ(m_security->GetExRightsList().size(), 1u);
    EXPECT_FLOAT_EQ(m_security->GetExRightsList()[0].bonus, 1.0f);
    EXPECT_TRUE(m_security->IsDataModified(DATAKIND_EXRIGHTS));
}

namespace {

// The keyboard wizard, once it is open over the page, is given the text and Enter as a user types them.
void AnswerKeyboardWizard(const QString& text, bool* ran, QWidget* under)
{
    // Once the wizard is the modal dialog: it runs the events once while it
    // is built, before it shows.
    guitest::WhenDialogOpensOver(under, [text, ran](QWidget* w) {
        *ran = true;
        // The text is set in one go and the events run for a while, so that the wizard can look up
        // its matches before Enter takes one.
        if (auto* edit = w->findChild<QLineEdit*>()) {
            edit->setText(text);
            guitest::PumpFor(100);
            guitest::SaveTestImage(guitest::RenderWidget(w), "finance_keyboard_wizard");
            QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
            QApplication::sendEvent(edit, &enter);
        }
        guitest::PumpFor(50);
        // Closed only if Enter did not do it, so the dialog underneath gets its turn back in
        // either case.
        if (QApplication::activeModalWidget() == w)
            w->close();
    });
}

// Builds 176 bytes: the 12-byte head, the code filled up with zeros to 12 bytes, and 38 floats of
// 4 bytes. As every value tells its own position, a field read from the wrong place shows up by
// its number.
std::string CwdFixture(const char* code)
{
    // Head: -41, version 0x100 (38 values a record), a word not used; value v is 1000 + v.
    std::string out("\xD7\xFF\xFF\xFF\x00\x01\x00\x00\x00\x00\x00\x00", 12);
    // The length given for the head above is needed, as it contains zero bytes; the resize here
    // pads the code in the same way.
    std::string field(code);
    field.resize(12, '\0');
    out += field;
    for (int v = 0; v < 38; ++v) {
        const float f = float(1000 + v);
        out.append(reinterpret_cast<const char*>(&f), 4);
    }
    return out;
}

} // namespace

TEST_F(DataManageDlgTest, TheFinanceTabPicksASecurityByKeyboardAndWritesAndReadsFinanceFiles)
{
    ScriptedFileDialogs files;
    const std::string fnc = m_dir.File("Finance.FNC"), cwd = m_dir.File("other.CWD"), cut = m_dir.File("cut.FNC");
    ASSERT_TRUE(WriteFileAtomically(cwd, CwdFixture("SH600000")));
    // Two different values for the two blocks, so a field checked later tells by its number which
    // of them it came from.
    m_security->Capital().fill(3.0f);
    m_security->Finance().fill(5.0f);
    bool wizard = false;
    RunDataManage([&](CDataManageDlg& dlg) {
        dlg.GetWidget()->resize(760, 560);
        ShowTab(dlg, CDataManageDlg::financePage);
        auto& page = *static_cast<CFinanceDataDlg*>(dlg.GetPage(CDataManageDlg::financePage));
        auto* securities = qobject_cast<QListWidget*>(page.GetDlgItemWidget(CFinanceDataDlg::IDC_SECURITIES));
        ASSERT_TRUE(securities);
        EXPECT_EQ(securities->count(), 0) << "no market picked yet";
        // "6" typed on the page opens the wizard; its choice picks the market and the row.
        AnswerKeyboardWizard("600000", &wizard, dlg.GetWidget());
        // The key is sent to the list, which has no rows yet, so the page must take keys typed on
        // its controls.
        securities->setFocus();
        QKeyEvent six(QEvent::KeyPress, Qt::Key_6, Qt::NoModifier, "6");
        QApplication::sendEvent(securities, &six);
        guitest::PumpFor(50);
        EXPECT_TRUE(wizard);
        EXPECT_EQ(page.Security(), m_security);
        ASSERT_NE(securities->currentItem(), nullptr);
        EXPECT_TRUE(securities->currentItem()->text().startsWith(QStringLiteral("SH600000")));
        guitest::SaveTestImage(guitest::RenderWidget(dlg.GetWidget()), "datamanage_finance_keyboard");

        files.Answer(fnc);
        ASSERT_TRUE(Press(page.GetWidget(), "财务输出"));
        std::string written;
        // Read into memory so that a shortened copy can be made from a real export. Ten bytes less
        // ends the file in the middle of a block.
        ASSERT_TRUE(ReadWholeFile(fnc, written));
        // The file cut inside its last block is refused whole.
        ASSERT_TRUE(WriteFileAtomically(cut, written.substr(0, written.size() - 10)));
        // Zeroed, so that even a partly applied import would put a 3 back. Field 412 must stay 0
        // after the cut file and return to 3 only with the whole one.
        m_security->Capital().fill(0.0f);
        files.Answer(cut);
        ASSERT_TRUE(Press(page.GetWidget(), "财务引入"));
        EXPECT_FLOAT_EQ(m_security->GetBaseInfoField(412), 0.0f);
        files.Answer(fnc);
        ASSERT_TRUE(Press(page.GetWidget(), "财务引入"));
        EXPECT_FLOAT_EQ(m_security->GetBaseInfoField(412), 3.0f);
        files.Answer(cwd);
        ASSERT_TRUE(Press(page.GetWidget(), "财务引入"));
    });
    // One message for each press in order: the export, the refused cut file, the whole file and
    // the other format. The first and third are compared by their beginning, since their counts
    // are not fixed by the test.
    ASSERT_EQ(m_boxes->Texts().size(), 4u);
    EXPECT_EQ(m_boxes->Texts()[0].rfind("导出财务数据成功，共导出", 0), 0u) << m_boxes->Texts()[0];
    EXPECT_EQ(m_boxes->Texts()[1], "数据格式错误!");
    EXPECT_EQ(m_boxes->Texts()[2].rfind("导入完成,共导入", 0), 0u) << m_boxes->Texts()[2];
    EXPECT_EQ(m_boxes->Texts()[3], "导入完成,共导入1个财务数据");
    // Value 1 of the record, which is 1001, ends in field 412, while field 413 reads 0. Field 470
    // still has the 5 filled in at the start, so this import leaves it alone.
    EXPECT_FLOAT_EQ(m_security->GetBaseInfoField(412), 1001.0f);
    EXPECT_FLOAT_EQ(m_security->GetBaseInfoField(413), 0.0f);
    EXPECT_FLOAT_EQ(m_security->GetBaseInfoField(470), 5.0f);
    EXPECT_TRUE(m_security->IsDataModified(DATAKIND_CAPITAL));
}

TEST_F(DataManageDlgTest, ExRightsEventsImportedOnTheFinanceTabAreThereAfterARestart)
{
    // A hand-made .SPD: one block of SH600000 with one event, 2011-06-01, 3 in 10 bonus, 0.2 dividend.
    std::string spd("\xFE\x01\x01\x00", 4);
    // The code is padded with zeros to 12 bytes, and the event count of 1 follows it as a
    // four-byte number, low byte first. One event behind it completes the block.
    std::string code("SH600000");
    code.resize(12, '\0');
    spd += code;
    spd += std::string("\x01\x00\x00\x00", 4);
    const SExRightsData event{uint32_t(FromChinaTime(2011, 6, 1)), 0.3f, 0, 0, 0.2f};
    // The event is written as it lies in memory, so the file's record has the layout of
    // SExRightsData: time, bonus, two unused values here, and the dividend.
    spd.append(reinterpret_cast<const char*>(&event), sizeof event);
    const std::string path = m_dir.File("Split.SPD");
    ASSERT_TRUE(WriteFileAtomically(path, spd));
    ScriptedFileDialogs files;
    // Used before and after the restart. It captures this and not a pointer to the security, so it
    // works on the frame and security that are current when it is called.
    const auto openFinancePage = [this](const std::function<void(CFinanceDataDlg&)>& user) {
        RunDataManage([&](CDataManageDlg& dlg) {
            CFinanceDataDlg& page = FinancePageOn(dlg, "SH600000");
            user(page);
            guitest::PumpFor(50);
            guitest::SaveTestImage(guitest::RenderWidget(dlg.GetWidget()), "finance_exrights_restart");
        });
    };
    // Starts from an empty list, so the one event found after the import can only be the one in
    // the file.
    ReplaceExRightsList(*m_security, {});
    openFinancePage([&](CFinanceDataDlg& page) {
        files.Answer(path);
        ASSERT_TRUE(Press(page.GetWidget(), "除权引入"));
    });
    EXPECT_EQ(m_boxes->Texts(), std::vector<std::string>{"导入完成,共导入1个除权数据"});
    ASSERT_EQ(m_security->GetExRightsList().size(), 1u);

    // From here on m_security is the object of the new run. What it holds was read from disk, so
    // the checks below cover both saving and loading.
    Restart();
    ASSERT_NE(m_security, nullptr) << "the security is kept over the restart";
    ASSERT_EQ(m_security->GetExRightsList().size(), 1u) << "the imported event was not saved";
    EXPECT_EQ(m_security->GetExRightsList()[0].time, event.time);
    EXPECT_FLOAT_EQ(m_security->GetExRightsList()[0].bonus, 0.3f);
    EXPECT_FLOAT_EQ(m_security->GetExRightsList()[0].dividend, 0.2f);
    // And the page shows it, per ten shares.
    QString row;
    openFinancePage([&](CFinanceDataDlg& page) {
        EXPECT_EQ(page.Security(), m_security);
        auto* events = qobject_cast<QListWidget*>(page.GetDlgItemWidget(CFinanceDataDlg::IDC_EVENTS));
        ASSERT_TRUE(events);
        ASSERT_EQ(events->count(), 1);
        // The text is copied out because the list and its row are gone once the dialog has closed.
        row = events->item(0)->text();
    });
    EXPECT_TRUE(row.startsWith(QStringLiteral("11/06/01"))) << row.toStdString();
    // 0.3 for one share is shown as 3 for ten. The blanks around it keep the match from hitting a
    // digit inside the date or another number.
    EXPECT_TRUE(row.contains(QStringLiteral(" 3 "))) << row.toStdString();
}

TEST_F(DataManageDlgTest, ARestoreFromTheBackupZipIsStagedEndsTheDialogAndComesBackWhole)
{
    const std::string backups = m_dir.File("backups/");
    const std::string userFolder = g_pUserInfoManager->m_strUserFolder;
    // The note's first text goes into the backup and its second is written afterwards, so reading
    // the file tells at any moment which state it is in.
    ASSERT_TRUE(WriteFileAtomically(userFolder + "usernote.dat", "the notes as backed up"));
    bool restarted = false;
    SDataMaintenanceServices& services = DataMaintenanceServices();
    const auto restart = services.restart;
    // Replaces the real restart, so the restore can run to its end while the test process lives
    // on. It refers to a local, so the original must be back before the test returns.
    services.restart = [&] { restarted = true; };
    std::string zip;
    RunDataManage([&](CDataManageDlg& dlg) {
        ShowTab(dlg, CDataManageDlg::backupPage);
        CDataPage& backup = *dlg.GetPage(CDataManageDlg::backupPage);
        Check(backup, CDataBackUpDlg::IDC_COMPRESS, true);
        Check(backup, 1089, true); // "备忘录"
        backup.SetDlgItemText(CDataBackUpDlg::IDC_FOLDER, backups);
        ASSERT_TRUE(Press(backup.GetWidget(), "执行操作"));
        // The folder is new and holds nothing but the zip, so the loop simply picks up its name,
        // which depends on the day.
        for (const auto& e : std::filesystem::directory_iterator(backups))
            zip = e.path().string();
    });
    ASSERT_FALSE(zip.empty());
    ASSERT_TRUE(WriteFileAtomically(userFolder + "usernote.dat", "changed since"));
    // The old boxes are destroyed before the new ones are made; a direct assignment would build
    // the second while the first is still in place. The new ones answer yes to the question about
    // closing the program.
    m_boxes.reset();
    m_boxes = std::make_unique<ScriptedMessageBoxes>(std::vector<int>{IDYES});
    RunDataManage([&](CDataManageDlg& dlg) {
        ShowTab(dlg, CDataManageDlg::restorePage);
        CDataPage& restore = *dlg.GetPage(CDataManageDlg::restorePage);
        Check(restore, 1089, true);
        restore.SetDlgItemText(CDataRestoreDlg::IDC_PATH, zip);
        ASSERT_TRUE(Press(restore.GetWidget(), "执行操作"));
        // The restore has closed the dialog itself, so the helper's cancel afterwards finds no
        // window and presses nothing.
        EXPECT_FALSE(dlg.GetWidget()->isVisible()) << "the dialog ends before the program does";
    });
    services.restart = restart;
    EXPECT_TRUE(restarted);
    EXPECT_EQ(m_boxes->Texts(), std::vector<std::string>{"数据恢复需要关闭客户端,是否继续"});
    std::string bytes;
    // The restore has so far only set the files aside. Replacing them now could be undone when the
    // running program saves its own state at exit.
    ASSERT_TRUE(ReadWholeFile(userFolder + "usernote.dat", bytes));
    EXPECT_EQ(bytes, "changed since") << "nothing is put back under the running program";
    // The next start applies the staging before anything loads.
    EXPECT_EQ(CDataBackup::ApplyStagedRestore(m_app->DataRoot()), 1);
    // The step of the next start was called by hand and reported 1, and only now has the backed-up
    // text replaced the changed one.
    ASSERT_TRUE(ReadWholeFile(userFolder + "usernote.dat", bytes));
    EXPECT_EQ(bytes, "the notes as backed up");
}
