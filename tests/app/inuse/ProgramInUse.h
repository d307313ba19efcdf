#pragma once
// The real program on a data folder of the test's own, with 浦发银行's day
// bars stored and its quote list in front, for tests that do what a user
// does with the mouse and the keys.

#include "acquisition/DataProcessManager.h"
#include "acquisition/DriverDataDispatch.h"
#include "app/TerminalSession.h"
#include "chartwindows/ui/ChartLogicView.h"
#include "chartwindows/ui/MainChartWnd.h"
#include "chartwindows/ui/SecChartView.h"
#include "foundation/profile/SettingIds.h"
#include "foundation/profile/UserInfoManager.h"
#include "quotelists/ui/QVReportGridCtrl.h"
#include "quotelists/ui/ReportLogicView.h"
#include "securities/SecuritiesList.h"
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

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <unistd.h>
#include <vector>

class ProgramInUse : public ::testing::Test {
protected:
    void SetUp() override
    {
        guitest::EnsureQApplication();
        setenv("XDG_DATA_HOME", m_dir.File("xdg").c_str(), 1);
        setenv("MORAINE_SHARE_DIR", MORAINE_SHARE_FOLDER, 1); // the markets' blocks, so the list shows the security
        m_app = std::make_unique<CMoraineApp>(std::vector<std::string>{"--home", m_dir.File("home")});
        ASSERT_TRUE(m_app->InitInstance()) << m_app->Error();
        m_app->Globals().profile->Settings().SetInt(SET_AUTO_START_RECEIVER, 0);
        m_pufa = CSecuritiesList::GetGlobal()->AddSecurity("SH600000", "浦发银行");
        ASSERT_TRUE(m_pufa);
        m_session = std::make_unique<CTerminalSession>(*m_app);
        ASSERT_TRUE(m_session->Open(false, false));
        m_frame = m_session->Frame();
        ASSERT_TRUE(guitest::WaitUntil([this] { return m_frame->GetWidget()->isVisible(); }));
        m_frame->GetWidget()->resize(1200, 800);
        m_frame->GetWidget()->activateWindow(); // the user's window: the keys go there
        ASSERT_TRUE(guitest::WaitUntil([this] { return m_frame->GetWidget()->isActiveWindow(); }));
        DeliverDays();
        ASSERT_TRUE(List());
    }
    void TearDown() override
    {
        Stop();
        ASSERT_EQ(chdir("/"), 0); // the profile makes the program folder the current one
    }
    void Stop()
    {
        if (m_session)
            m_session->Close();
        m_session.reset();
        if (m_app)
            m_app->ExitInstance();
        m_app.reset();
    }
    void DeliverDays()
    {
        DriverDataBlock block{};
        std::strcpy(block.code, "SH600000");
        block.kind = DRIVER_DATA_DAY;
        block.count = static_cast<uint32_t>(m_bars.size());
        block.data = m_bars.data();
        g_pDataProcessManager->Dispatch()->OnDriverCallback(DRIVER_MSG_DATA, &block);
    }
    static std::vector<SHisData> DayBars()
    {
        marketgen::SDayHistoryOptions options;
        options.firstDay = marketgen::ChinaDay(2008, 6, 2);
        options.tradingDays = 300;
        options.exRightsChance = 0;
        return marketgen::MakeDayHistory(11, options).bars;
    }

    CLogicWorkSpace* Live() const { return m_frame->WorkSpaces()->GetLiveWorkSpace(); }
    CLogicChildWindow* List() const { return Live() ? Live()->FindFirstOfKind(CWK_QUOTE_LIST) : nullptr; }
    CLogicChildWindow* ChartWindow() const { return Live() ? Live()->FindFirstOfKind(CWK_CHART) : nullptr; }
    CSecChartView* ChartView() const
    {
        CLogicChildWindow* chart = ChartWindow();
        CViewFrame* frame = chart ? m_frame->FrameOf(chart) : nullptr;
        return frame ? dynamic_cast<CSecChartView*>(frame->GetActiveView()) : nullptr;
    }
    CMainChartWnd* MainChart() const { return ChartView() ? ChartView()->Logic().MainChart() : nullptr; }
    QWidget* ViewWidgetOf(CLogicChildWindow* window) const
    {
        CViewFrame* frame = window ? m_frame->FrameOf(window) : nullptr;
        return frame && frame->GetActiveView() ? frame->GetActiveView()->GetWidget() : nullptr;
    }

    // 浦发银行's day chart, opened from the quote list as its Enter opens it,
    // once it shows the stored bars.
    bool OpenChart()
    {
        m_frame->ActivateChildWindow(List());
        m_frame->ShowSecurityInChart(m_pufa, 0, 8, "", -1);
        return guitest::WaitUntil([this] { return MainChart() && MainChart()->DataList().GetCount() > 100; });
    }

    // The quote list's grid with its first row in focus, once it shows 浦发银行.
    CQVReportGridCtrl* ListGridWithFocusRow() const
    {
        auto* list = List() ? dynamic_cast<CReportLogicView*>(List()->m_pLogicView) : nullptr;
        CQVReportGridCtrl* grid = list ? list->GetGridCtrl() : nullptr;
        if (!grid || !guitest::WaitUntil([grid] { return grid->GetRowSecurity(grid->GetFixedRowCount()) != nullptr; }))
            return nullptr;
        grid->SetFocusCell(grid->GetFixedRowCount(), grid->GetFixedColumnCount());
        return grid;
    }
    // The frame's tool button of the command, as the user clicks it.
    bool ClickToolButton(UINT id)
    {
        for (QToolBar* bar : m_frame->CommandBars().ToolBars())
            for (QAction* a : bar->actions())
                if (!a->isSeparator() && a->data().toUInt() == id) {
                    a->trigger();
                    return true;
                }
        return false;
    }

    // A key pressed and let go on the widget that has the keyboard.
    static void Press(int key, Qt::KeyboardModifiers mods = Qt::NoModifier, const QString& text = {})
    {
        QWidget* target = QApplication::focusWidget();
        ASSERT_NE(target, nullptr) << "no widget has the keyboard";
        guitest::SendKey(target, key, mods, text);
        if (QWidget* after = QApplication::focusWidget())
            guitest::SendKey(after, key, mods, text, QEvent::KeyRelease);
    }

    // The menu bar's entry under the top menu, by the start of their texts
    // ("查看", "框架标签"); null when there is none.
    QAction* MenuEntry(const QString& top, const QString& entry) const
    {
        QMenuBar* bar = m_frame->CommandBars().MenuBar();
        for (QAction* menu : bar->actions())
            if (menu->text().startsWith(top) && menu->menu()) {
                emit menu->menu()->aboutToShow(); // the entries are filled and their states asked as it opens
                for (QAction* a : menu->menu()->actions())
                    if (a->text().startsWith(entry))
                        return a;
            }
        return nullptr;
    }
    // The user chooses the entry of the menu bar.
    void ChooseMenu(const QString& top, const QString& entry)
    {
        QAction* a = MenuEntry(top, entry);
        ASSERT_NE(a, nullptr) << top.toStdString() << " > " << entry.toStdString();
        ASSERT_TRUE(a->isEnabled()) << top.toStdString() << " > " << entry.toStdString();
        a->trigger();
    }

    std::vector<SHisData> m_bars = DayBars();
    TempDir m_dir;
    std::unique_ptr<CMoraineApp> m_app;
    std::unique_ptr<CTerminalSession> m_session;
    CMainFrame* m_frame = nullptr;
    CSecurities* m_pufa = nullptr;
};
