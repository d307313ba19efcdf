#pragma once
// The program's main frame over a fresh data folder with generated
// securities and no data driver started, and the quote list window it opens
// with: its view, region and grid, filled once. Message boxes are scripted; menus are answered by the
// tests through the menu track handler.

#include "app/TerminalSession.h"
#include "foundation/profile/SettingIds.h"
#include "foundation/profile/UserInfoManager.h"
#include "platform/core/MessageBox.h"
#include "platform/gui/Menu.h"
#include "quotelists/ui/QVReportGridCtrl.h"
#include "quotelists/ui/ReportLogicView.h"
#include "quotelists/ui/SecReportListView.h"
#include "quotelists/ui/SecReportListWnd.h"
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

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <unistd.h>

class QuoteListFrameTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        guitest::EnsureQApplication();
        setenv("XDG_DATA_HOME", dir.File("xdg").c_str(), 1);
        app = std::make_unique<CMoraineApp>(std::vector<std::string>{"--home", dir.File("home")});
        ASSERT_TRUE(app->InitInstance()) << app->Error();
        // No data driver lies in the test's folder: the frame must not try
        // to start one while a slow machine runs a test (its failure box
        // would join the boxes the test checks).
        app->Globals().profile->Settings().SetInt(SET_AUTO_START_RECEIVER, 0);
        marketgen::PopulateSecurities(*app->Globals().securities, 36, 80);
        session = std::make_unique<CTerminalSession>(*app);
        ASSERT_TRUE(session->Open(true, false));
        CMainFrame* frame = session->Frame();
        frame->GetWidget()->resize(900, 600);
        frame->ShowWindow(SW_SHOW);
        CLogicWorkSpace* live = app->Globals().globalManagers->WorkSpaces().GetLiveWorkSpace();
        ASSERT_NE(live, nullptr);
        CLogicChildWindow* list = live->FindFirstOfKind(CWK_QUOTE_LIST);
        ASSERT_NE(list, nullptr);
        CViewFrame* listFrame = frame->FrameOf(list);
        ASSERT_NE(listFrame, nullptr);
        view = dynamic_cast<CSecReportListView*>(listFrame->GetActiveView());
        ASSERT_NE(view, nullptr);
        region = view->GetReportLogic()->GetListRegion();
        ASSERT_NE(region, nullptr);
        guitest::PumpFor(50);
        ASSERT_TRUE(view->GetReportLogic()->GetGridCtrl()->FillGrid());
    }
    void TearDown() override
    {
        SetMenuTrackHandler({});
        if (session)
            session->Close();
        session.reset();
        if (app)
            app->ExitInstance();
        ASSERT_EQ(chdir("/"), 0);
    }

    // Presses and releases the mouse button on the view.
    void Click(QPoint at, Qt::MouseButton button)
    {
        guitest::SendMouse(view->GetWidget(), QEvent::MouseButtonPress, at, button, button);
        guitest::SendMouse(view->GetWidget(), QEvent::MouseButtonRelease, at, button);
        guitest::PumpFor(30);
    }
    CQVReportGridCtrl* Grid() const { return view->GetReportLogic()->GetGridCtrl(); }

    TempDir dir;
    ScriptedMessageBoxes boxes;
    std::unique_ptr<CMoraineApp> app;
    std::unique_ptr<CTerminalSession> session;
    CSecReportListView* view = nullptr;
    CSecReportListWnd* region = nullptr;
};
