// The extended-data managers in the program's main frame: "扩展数据管理"
// (23011) lists the 19 per-security items, its "修改" opens the properties
// dialog on an empty row, which defines MACD there and calculates it over
// the market's securities; "删除" empties the row again. "横向统计管理"
// (23012) adds a statistic item the same way. Every dialog is pictured for
// a person to look at.

#include "acquisition/DataProcessManager.h"
#include "acquisition/DriverDataDispatch.h"
#include "analysis/ui/ExtDataDefineDlg.h"
#include "analysis/ui/ExtDataManDlg.h"
#include "app/TerminalSession.h"
#include "foundation/profile/SettingIds.h"
#include "foundation/profile/UserInfoManager.h"
#include "foundation/util/FolderUtil.h"
#include "formula/FormulaTree.h"
#include "marketdata/ExtDefDataGroup.h"
#include "platform/core/ChinaTime.h"
#include "platform/core/MessageBox.h"
#include "screening/Condition.h"
#include "securities/Securities.h"
#include "securities/SecuritiesList.h"
#include "shell/mainframe/MainFrame.h"
#include "shell/startup/MoraineApp.h"
#include "tests/support/TempDir.h"
#include "tests/support/gui/GuiTestSupport.h"
#include "tests/support/marketgen/MarketGen.h"

#include <QAbstractButton>
#include <QApplication>
#include <QTimer>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <deque>
#include <functional>
#include <memory>
#include <unistd.h>

namespace {

class ExtDataManInFrameTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        guitest::EnsureQApplication();
        // The program's formulas, MACD among them.
        setenv("MORAINE_SHARE_DIR", MORAINE_SHARE_FOLDER, 1);
        setenv("XDG_DATA_HOME", dir.File("xdg").c_str(), 1);
        app = std::make_unique<CMoraineApp>(std::vector<std::string>{"--home", dir.File("home")});
        ASSERT_TRUE(app->InitInstance()) << app->Error();
        app->Globals().profile->Settings().SetInt(SET_AUTO_START_RECEIVER, 0);
        securities = marketgen::PopulateSecurities(*app->Globals().securities, 12, 20);
        session = std::make_unique<CTerminalSession>(*app);
        ASSERT_TRUE(session->Open(true, false));
        for (size_t i = 0; i < 8; ++i)
            DeliverDays(securities[i], 30 + i, 6.0f + float(i));
        frame = session->Frame();
        frame->GetWidget()->resize(1000, 640);
        frame->ShowWindow(SW_SHOW);
        group = app->Globals().extDefinitions.Get();
        ASSERT_NE(group, nullptr);
        macd = GetConditionFormulaTree() ? GetConditionFormulaTree()->FindFormula("MACD", 0) : nullptr;
        ASSERT_NE(macd, nullptr);
    }
    void TearDown() override
    {
        if (session)
            session->Close();
        session.reset();
        if (app)
            app->ExitInstance();
        unsetenv("MORAINE_SHARE_DIR");
        ASSERT_EQ(chdir("/"), 0);
    }

    // Day bars up to today, as the driver delivers them.
    static void DeliverDays(CSecurities* security, uint64_t seed, float startPrice)
    {
        marketgen::SDayHistoryOptions options;
        const ChinaDateTime start = ToChinaTime(CurrentTimeSeconds() - 200 * 86400);
        options.firstDay = marketgen::ChinaDay(start.year, start.month, start.day);
        options.tradingDays = 150;
        options.exRightsChance = 0;
        options.suspendChance = 0;
        options.startPrice = startPrice;
        std::vector<SHisData> bars = marketgen::MakeDayHistory(seed, options).bars;
        DriverDataBlock block{};
        std::strcpy(block.code, security->GetFullCode().c_str());
        block.kind = DRIVER_DATA_DAY;
        block.count = static_cast<uint32_t>(bars.size());
        block.data = bars.data();
        g_pDataProcessManager->Dispatch()->OnDriverCallback(DRIVER_MSG_DATA, &block);
    }

    // The next dialogs that open, one action each, in order; an action may
    // open the next dialog itself.
    void WhenDialogsOpen(std::deque<std::function<void(QWidget*)>> actions)
    {
        pending = std::move(actions);
        seen.clear();
        Arm();
    }
    // A timer of its own for each dialog: a timer is not fired again while
    // its own handler runs a nested dialog.
    void Arm()
    {
        if (pending.empty())
            return;
        auto* poll = new QTimer(frame->GetWidget());
        QObject::connect(poll, &QTimer::timeout, [this, poll] {
            QWidget* modal = QApplication::activeModalWidget();
            if (!modal || std::find(seen.begin(), seen.end(), modal) != seen.end())
                return;
            poll->stop();
            poll->deleteLater();
            seen.push_back(modal);
            std::function<void(QWidget*)> act = std::move(pending.front());
            pending.pop_front();
            Arm();
            act(modal);
        });
        poll->start(20);
    }
    template <class T>
    static T* DialogOf(QWidget* modal)
    {
        return dynamic_cast<T*>(CWnd::FromHandlePermanent(modal));
    }
    static void Click(CWnd* dialog, UINT id) { dialog->SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0); }
    static std::string Cell(CExtDataManDlg* manager, int row, int column)
    {
        return manager->List()->topLevelItem(row)->text(column).toStdString();
    }
    // Defines MACD in the properties dialog under name, and pictures it.
    void DefineMacd(QWidget* modal, const std::string& name, const std::string& picture, std::string& caption)
    {
        auto* define = DialogOf<CExtDataDefineDlg>(modal);
        ASSERT_NE(define, nullptr) << modal->windowTitle().toStdString();
        caption = modal->windowTitle().toStdString();
        ASSERT_TRUE(define->Tree().SelectFormula(macd));
        define->SetDlgItemText(CExtDataDefineDlg::IDC_NAME, name);
        guitest::PumpFor(50);
        guitest::SaveTestImage(guitest::RenderWidget(modal), picture);
        qobject_cast<QAbstractButton*>(define->GetDlgItemWidget(CFormulaTreeDlg::IDC_PAGE_OK))->click();
        if (modal->isVisible()) {
            ADD_FAILURE() << "the properties stayed open: " << ::testing::PrintToString(boxes.Texts());
            define->EndDialog(IDCANCEL);
        }
    }

    TempDir dir;
    ScriptedMessageBoxes boxes;
    std::unique_ptr<CMoraineApp> app;
    std::unique_ptr<CTerminalSession> session;
    CMainFrame* frame = nullptr;
    CExtDefDataGroup* group = nullptr;
    CFormulaObject* macd = nullptr;
    std::vector<CSecurities*> securities;
    std::deque<std::function<void(QWidget*)>> pending;
    std::vector<QWidget*> seen;
};

TEST_F(ExtDataManInFrameTest, TheManagerDefinesCalculatesAndClearsAPerSecurityItem)
{
    int rows = 0, emptyRows = 0;
    std::string caption, defineCaption, defaultName, nameAfter, titleAfter, nameCleared, titleCleared;
    bool newHidden = false;
    uint32_t latestAfter = 0;
    WhenDialogsOpen({
        [&](QWidget* modal) {
            auto* manager = DialogOf<CExtDataManDlg>(modal);
            ASSERT_NE(manager, nullptr);
            caption = modal->windowTitle().toStdString();
            rows = manager->List()->topLevelItemCount();
            for (int r = 0; r < rows; ++r)
                emptyRows += Cell(manager, r, 0) == "(空)" && Cell(manager, r, 1) == "未设置";
            newHidden = !manager->GetDlgItemWidget(CExtDataManDlg::IDC_NEW)->isVisibleTo(modal);
            manager->List()->topLevelItem(2)->setSelected(true);
            boxes.Answer(IDYES); // 是否立刻计算数据?
            Click(manager, CExtDataManDlg::IDC_EDIT);
            nameAfter = Cell(manager, 2, 0);
            latestAfter = group->GetItem(2)->m_dwLatest;
            titleAfter = Cell(manager, 2, 1);
            guitest::PumpFor(50);
            guitest::SaveTestImage(guitest::RenderWidget(modal), "ext_data_manager");
            boxes.Answer(IDYES); // 确定删除所选项吗
            Click(manager, CExtDataManDlg::IDC_DELETE);
            nameCleared = Cell(manager, 2, 0);
            titleCleared = Cell(manager, 2, 1);
            Click(manager, IDCANCEL);
        },
        [&](QWidget* modal) {
            if (auto* define = DialogOf<CExtDataDefineDlg>(modal))
                defaultName = define->GetDlgItemText(CExtDataDefineDlg::IDC_NAME);
            DefineMacd(modal, "MACD差", "ext_data_define", defineCaption);
        },
    });
    ASSERT_TRUE(frame->RouteCommand(23011));
    EXPECT_EQ(caption, "扩展数据管理");
    EXPECT_EQ(rows, 19);
    EXPECT_EQ(emptyRows, 19);
    EXPECT_TRUE(newHidden);
    EXPECT_EQ(defineCaption, "扩展数据属性");
    EXPECT_EQ(defaultName, "数据3");
    EXPECT_EQ(nameAfter, "MACD差");
    EXPECT_EQ(titleAfter.rfind("MACD", 0), 0u) << titleAfter;
    EXPECT_GT(latestAfter, 0u) << "calculated over the securities with bars";
    EXPECT_EQ(nameCleared, "(空)");
    EXPECT_EQ(titleCleared, "未设置");
    const std::vector<std::string> expected{"是否立刻计算数据?", "确定删除所选项吗"};
    EXPECT_EQ(boxes.Texts(), expected);
    EXPECT_TRUE(FileExists(group->FilePath())) << "saved on close";
}

TEST_F(ExtDataManInFrameTest, TheStatisticManagerAddsAnItemAndItsValuesAreCalculated)
{
    std::string caption, defineCaption, nameAfter;
    int rowsBefore = -1, rowsAfter = -1;
    bool syncHidden = false;
    WhenDialogsOpen({
        [&](QWidget* modal) {
            auto* manager = DialogOf<CExtDataManDlg>(modal);
            ASSERT_NE(manager, nullptr);
            caption = modal->windowTitle().toStdString();
            rowsBefore = manager->List()->topLevelItemCount();
            syncHidden = !manager->GetDlgItemWidget(CExtDataManDlg::IDC_SYNC)->isVisibleTo(modal);
            boxes.Answer(IDYES); // 是否立刻计算数据?
            Click(manager, CExtDataManDlg::IDC_NEW);
            rowsAfter = manager->List()->topLevelItemCount();
            if (rowsAfter > 0)
                nameAfter = Cell(manager, 0, 0);
            guitest::PumpFor(50);
            guitest::SaveTestImage(guitest::RenderWidget(modal), "ext_stat_manager");
            Click(manager, IDCANCEL);
        },
        [&](QWidget* modal) { DefineMacd(modal, "MACD统计", "ext_stat_define", defineCaption); },
    });
    ASSERT_TRUE(frame->RouteCommand(23012));
    EXPECT_EQ(caption, "横向统计管理");
    EXPECT_TRUE(syncHidden);
    EXPECT_EQ(defineCaption, "横向统计数据属性");
    EXPECT_EQ(rowsBefore, 0);
    EXPECT_EQ(rowsAfter, 1);
    EXPECT_EQ(nameAfter, "MACD统计");
    ASSERT_EQ(group->GetStatCount(), 1);
    CExtDefineData* item = group->GetStatItem(0);
    EXPECT_EQ(item->m_nIndex, group->GetPerSecurityCount()) << "its position in the whole catalogue";
    const std::vector<SExtValue>* series = group->GetStatSeries(0);
    ASSERT_NE(series, nullptr) << "calculated and stored";
    EXPECT_FALSE(series->empty());
}

} // namespace
