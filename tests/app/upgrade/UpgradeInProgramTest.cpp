// The online upgrade in the real program: "自动升级" in the help menu checks
// against a loopback HTTPS server (test authority, test keys), stages the
// newer main program, and at the user's "yes" the program ends and starts
// again; that start puts the staged files in place and starts once more,
// and the start after finds the program replaced and its old files gone.
// The user's chart page survives the restarts.

#include "acquisition/AutoUpgrade.h"
#include "acquisition/DataProcessManager.h"
#include "acquisition/DriverDataDispatch.h"
#include "acquisition/DriverMessages.h"
#include "acquisition/StagedUpgrade.h"
#include "app/SubsystemInstalls.h"
#include "app/TerminalSession.h"
#include "chartwindows/ui/ChartLogicView.h"
#include "chartwindows/ui/MainChartWnd.h"
#include "chartwindows/ui/SecChartView.h"
#include "formula/FormulaTemplManager.h"
#include "formula/TemplBindGroup.h"
#include "shell/ui/ViewFrame.h"
#include "shell/workspace/ChildWindowKinds.h"
#include "shell/workspace/LogicChildWindow.h"
#include "shell/workspace/LogicWorkSpace.h"
#include "shell/workspace/WorkSpaceManager.h"
#include "platform/core/Registry.h"
#include "securities/SecuritiesList.h"
#include "shell/mainframe/MainFrame.h"
#include "shell/startup/MoraineApp.h"
#include "tests/acquisition/upgrade/UpgradeFixture.h"
#include "foundation/profile/SettingIds.h"
#include "foundation/profile/UserInfoManager.h"

#include <QAction>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>

#include <gtest/gtest.h>

#include <unistd.h>

namespace {

using namespace upgradetest;

constexpr const char* kTemplateName = "升级前模板";

CSecurities* Pufa()
{
    CSecuritiesList* list = CSecuritiesList::GetGlobal();
    CSecurities* s = list->FindSecurity("SH600000");
    return s ? s : list->AddSecurity("SH600000", "浦发银行");
}

class UpgradeInProgramTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        guitest::EnsureQApplication();
        InstallStartServices();
        m_server = std::make_unique<UpgradeServer>(m_dir.File("server"));
        ASSERT_TRUE(m_server->Ok());
        fs::create_directories(m_dir.File("program"));
        WriteAll(m_dir.File("program/terminal"), "old program");
        SetUpgradeProgramFolder(m_dir.File("program"));
    }
    void TearDown() override
    {
        Stop();
        SetUpgradeProgramFolder({});
        RemoveStartServices();
        ASSERT_EQ(chdir("/"), 0);
    }
    // A start; false when it ended at once (the upgrade put in place).
    bool Start(bool withFrame = true)
    {
        m_app = std::make_unique<CMoraineApp>(std::vector<std::string>{"--home", m_dir.File("home")});
        m_app->SetRestartStarter([this](const std::string&, const std::vector<std::string>& args) {
            m_restarts.push_back(args);
            return true;
        });
        if (!m_app->InitInstance())
            return false;
        // No data driver here: the receiver does not start (its failure would be told).
        m_app->Globals().profile->Settings().SetInt(SET_AUTO_START_RECEIVER, 0);
        if (withFrame) {
            m_session = std::make_unique<CTerminalSession>(*m_app);
            EXPECT_TRUE(m_session->Open(false, false));
            EXPECT_TRUE(guitest::WaitUntil([this] { return m_session->Frame()->GetWidget()->isVisible(); }));
        }
        return true;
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
    QAction* HelpItem(const QString& text)
    {
        auto* window = static_cast<QMainWindow*>(m_session->Frame()->GetWidget());
        for (QAction* top : window->menuBar()->actions())
            if (top->menu() && top->text().startsWith(QString::fromUtf8("帮助")))
                for (QAction* item : top->menu()->actions())
                    if (item->text() == text)
                        return item;
        return nullptr;
    }

    TempDir m_dir;
    std::unique_ptr<UpgradeServer> m_server;
    std::unique_ptr<CMoraineApp> m_app;
    std::unique_ptr<CTerminalSession> m_session;
    std::vector<std::vector<std::string>> m_restarts;
};

TEST_F(UpgradeInProgramTest, TheHelpMenusUpgradeStagesTheNewProgramAndTheRestartPutsItInPlace)
{
    const std::string sha = m_server->Package("mainexe.zip", {{"terminal", "new program"}});
    m_server->PublishList("Files=mainexe.zip,200120601," + sha + "," + m_server->PackageUrl("mainexe.zip") + ",0\n");
    ASSERT_TRUE(Start());
    // A template of the user's, bound to 浦发银行 as 23210 binds the chart's template.
    {
        CFormulaTemplManager& manager = *GetFormulaTemplManager();
        auto item = std::make_unique<CFormulaTemplItem>();
        item->CopyFrom(manager.DefaultTemplate(false));
        item->m_strName = kTemplateName;
        item->SetFilePath(item->BuildFilePath(manager.Folder()));
        ASSERT_EQ(item->Save(), 1);
        manager.Templates(false).Add(item.release());
        ASSERT_TRUE(GetTemplBindGroup()->AddBinding(Pufa(), CTemplBindObject::BIND_SECURITY, 8, kTemplateName));
    }
    const std::string key = "HKCU\\Software\\Moraine\\Upgrade";
    ASSERT_TRUE(RegSetString(key, "BaseUrl", m_server->BaseUrl()));
    ASSERT_TRUE(RegSetString(key, "PublicKey", m_server->PublicKeyHex()));
    ASSERT_TRUE(RegSetString(key, "CaFile", m_server->CaFile()));

    QAction* upgrade = HelpItem(QString::fromUtf8("自动升级(&U)"));
    ASSERT_NE(upgrade, nullptr);
    ScriptedMessageBoxes boxes({IDOK, IDYES});
    upgrade->trigger();
    // The check runs on; at its end the question to upgrade now, answered yes, ends the program.
    ASSERT_TRUE(guitest::WaitUntil([&] { return CMoraineApp::IsRestartRequested(); }, 20000))
        << (CAutoUpgrade::GetGlobal() ? CAutoUpgrade::GetGlobal()->LastOutcome() : "");
    std::string shown; // the upgrade's boxes
    for (const std::string& t : boxes.Texts())
        if (t.find("升级") != std::string::npos)
            shown += t + "|";
    EXPECT_EQ(shown, "正在进行升级检测，完成后会提示您！|新版本已经下载完成，是否现在升级？|");
    EXPECT_EQ(ReadAll(m_dir.File("program/terminal")), "old program") << "nothing replaced while it runs";
    Stop();
    ASSERT_EQ(m_restarts.size(), 1u);
    EXPECT_EQ(m_restarts[0], (std::vector<std::string>{"--home", m_dir.File("home")}));

    // The start it made puts the staging in place and starts again at once.
    EXPECT_FALSE(Start());
    EXPECT_TRUE(m_app->EndsAtOnce());
    m_app.reset();
    ASSERT_EQ(m_restarts.size(), 2u);
    EXPECT_EQ(ReadAll(m_dir.File("program/terminal")), "new program");
    EXPECT_EQ(ReadAll(m_dir.File("program/terminal.old")), "old program");

    // And that one runs: the old program's file goes, Upgrade/ is empty.
    ASSERT_TRUE(Start());
    EXPECT_FALSE(fs::exists(m_dir.File("program/terminal.old")));
    EXPECT_TRUE(Listing(m_dir.File("home/Upgrade")).empty());
    EXPECT_EQ(m_restarts.size(), 2u);
    // The binding is there after the restarts, and the chart of 浦发银行 shows its template.
    EXPECT_TRUE(GetTemplBindGroup()->HasBinding(Pufa(), CTemplBindObject::BIND_SECURITY,
                                                CTemplBindGroup::ChartKindOfCycle(8), kTemplateName));
    CMainFrame* frame = m_session->Frame();
    CLogicWorkSpace* live = frame->WorkSpaces()->GetLiveWorkSpace();
    ASSERT_NE(live, nullptr);
    if (CLogicChildWindow* list = live->FindFirstOfKind(CWK_QUOTE_LIST))
        frame->ActivateChildWindow(list);
    frame->ShowSecurityInChart(Pufa(), 0, 8, "", -1);
    CLogicChildWindow* chart = live->FindFirstOfKind(CWK_CHART);
    ASSERT_NE(chart, nullptr);
    auto* view = dynamic_cast<CSecChartView*>(frame->FrameOf(chart)->GetActiveView());
    ASSERT_NE(view, nullptr);
    CFormulaTemplItem* tab = view->Logic().MainChart()->SelectedTemplateTab();
    ASSERT_NE(tab, nullptr);
    EXPECT_EQ(tab->m_strName, kTemplateName);
}

TEST_F(UpgradeInProgramTest, TheDriversTooOldMessageAsksASecondLaterWhetherToCheck)
{
    ASSERT_TRUE(Start());
    ASSERT_NE(g_pDataProcessManager, nullptr);
    ScriptedMessageBoxes boxes({IDNO});
    g_pDataProcessManager->Dispatch()->OnDriverCallback(DRIVER_MSG_UPGRADE, nullptr);
    ASSERT_TRUE(guitest::WaitUntil([&] {
        for (const std::string& t : boxes.Texts())
            if (t == "是否现在检测升级？")
                return true;
        return false;
    }, 5000));
    EXPECT_FALSE(CAutoUpgrade::GetGlobal()->IsRunning()) << "declined: no check";
    EXPECT_EQ(m_server->Requests(), 0);
}

} // namespace
