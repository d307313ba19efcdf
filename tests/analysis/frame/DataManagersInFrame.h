#pragma once
// The program's main frame with its formulas and a market whose securities
// have day bars up to today, as the driver delivers them; the modal dialogs
// that open while a command runs are driven one action each, in order, and
// the message boxes answered by script. Shared by the in-frame tests of the
// extended and the self-defined data managers.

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
#include <QPointer>
#include <QTimer>
#include <QTreeWidget>

#include <gtest/gtest.h>
#include <algorithm>

#include <cstdlib>
#include <cstring>
#include <deque>
#include <functional>
#include <memory>
#include <unistd.h>

namespace dataman_test {

class DataManagersInFrame : public ::testing::Test {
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
            // A progress window is no dialog of the script's.
            if (!dynamic_cast<CDialog*>(CWnd::FromHandlePermanent(modal)))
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
    // Guarded: a later dialog may be made at the address of one that is gone.
    std::vector<QPointer<QWidget>> seen;
};

} // namespace dataman_test
