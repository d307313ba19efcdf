#include "app/TerminalSession.h"

#include "acquisition/DataProcessManager.h"
#include "acquisition/DriverDataDispatch.h"
#include "app/SharedIconLists.h"
#include "app/SubsystemInstalls.h"
#include "formulatools/ui/FormulaToolsWiring.h"
#include "foundation/profile/UserInfoManager.h"
#include "platform/gui/GuiMessageBox.h"
#include "shell/startup/GlobalManagers.h"
#include "shell/startup/MoraineApp.h"
#include "shell/document/MoraineDoc.h"
#include "shell/accel/HotKeyService.h"
#include "shell/accel/ui/AccelKeys.h"
#include "shell/mainframe/FrameCommandHost.h"
#include "shell/mainframe/MainFrame.h"
#include "shell/mainframe/SplashWnd.h"
#include "shell/ui/AppServices.h"
#include "shell/scheme/ui/SchemeDrawObjects.h"
#include "shell/workspace/WorkspaceDataHooks.h"
#include "shell/workspace/WorkspaceQuoteRefresh.h"
#include "securities/SecuritiesList.h"

#include <QApplication>
#include <QDialog>
#include <QThread>
#include <QTimer>
#include <QWidget>

CTerminalSession::CTerminalSession(CMoraineApp& app) : m_app(app) {}

CTerminalSession::~CTerminalSession()
{
    Close();
}

void CTerminalSession::EndWithoutQuestion()
{
    auto lookAgain = [this](int ms) {
        if (!m_ending) {
            m_ending = std::make_unique<QTimer>();
            m_ending->setSingleShot(true);
            QObject::connect(m_ending.get(), &QTimer::timeout, [this] { EndWithoutQuestion(); });
        }
        m_ending->start(ms);
    };
    // What waits for the user in a loop of its own is dismissed first: a
    // popup menu, then each modal dialog or box (a box answers what changes
    // nothing).
    if (QWidget* popup = QApplication::activePopupWidget()) {
        popup->close();
        lookAgain(0);
        return;
    }
    if (QWidget* modal = QApplication::activeModalWidget()) {
        if (auto* dialog = qobject_cast<QDialog*>(modal))
            dialog->reject();
        else
            modal->close();
        lookAgain(0);
        return;
    }
    // Any event loop still on the stack (a box closed and not yet returned, a
    // dialog's loop on its way out, a handler waiting for an answer such as
    // the driver's start for the secret store) belongs to code that goes on
    // with the frame and its windows once it returns: the frame goes only
    // from the main loop itself.
    if (IsQuestionOnStack() || QThread::currentThread()->loopLevel() > 1) {
        lookAgain(10);
        return;
    }
    if (m_frame)
        m_frame->ExitWithoutQuestion();
    else
        QApplication::quit();
}

bool CTerminalSession::Open(bool hidden, bool splash)
{
    SMoraineGlobals& g = m_app.Globals();
    if (!g.profile || !g.globalManagers)
        return false;
    m_services = std::make_unique<CAppServices>();
    SetAppServices(m_services.get());
    m_services->CreatePensAndFonts(g.profile->Settings());
    InstallSharedIconLists(g);
    InstallSubsystems(g);
    m_hotKeys = std::make_unique<CShortcutHotKeys>();
    SetHotKeyService(m_hotKeys.get());

    SMainFrameContext context;
    context.settings = &g.profile->Settings();
    context.securities = g.securities.get();
    context.workSpaces = &g.globalManagers->WorkSpaces();
    context.listPages = &g.document->m_listPages;
    context.document = g.document.Get();
    context.statusBarPath = g.profile->m_strUserFolder + "bar.dat";
    m_frame = std::make_unique<CMainFrame>(context);
    if (!m_frame->CreateFrame(hidden))
        return false;
    InstallFrameCommandHost(*m_frame, m_app);
    if (CFrameCommandHost* host = GetFrameCommandHost())
        InstallFrameToolWindows(host->ToolWindows());
    m_app.SetWindowRaiser([frame = m_frame.get()] { frame->BringToFront(); });
    // A .fml file named on the command line or handed over by a second start.
    m_frame->SetFormulaImporter(&ImportFormulaFileIntoProgram);
    m_app.SetFormulaImporter(&ImportFormulaFileIntoProgram);
    // Bars, ex-rights and ticks written under open windows reload the ones that show them.
    m_dataHooks = std::make_unique<CWorkspaceDataHooks>(g.globalManagers->WorkSpaces());
    if (g.securities)
        g.securities->SetWorkspaceHooks(m_dataHooks.get());
    // A realtime batch reaches the charts whose security it changed.
    m_quoteRefresh = std::make_unique<CWorkspaceQuoteRefresh>(g.globalManagers->WorkSpaces());
    if (g.dataProcess)
        g.dataProcess->Dispatch()->AddRealtimeListener(ERealtimeStage::workspace, m_quoteRefresh.get());
    if (splash)
        CSplashWnd::ShowSplashScreen(m_frame.get());
    // The windows open once the frame can show them.
    g.globalManagers->LoadWorkSpaces();
    return true;
}

void CTerminalSession::Close()
{
    if (m_quoteRefresh) {
        if (CDataProcessManager* data = m_app.Globals().dataProcess.get())
            data->Dispatch()->RemoveRealtimeListener(m_quoteRefresh.get());
        m_quoteRefresh.reset();
    }
    if (m_dataHooks) {
        if (CSecuritiesList* list = m_app.Globals().securities.get(); list && list->GetWorkspaceHooks() == m_dataHooks.get())
            list->SetWorkspaceHooks(nullptr);
        m_dataHooks.reset();
    }
    RemoveFrameCommandHost(m_frame.get());
    m_app.SetWindowRaiser(nullptr);
    m_app.SetFormulaImporter(nullptr);
    m_frame.reset();
    RemoveSubsystems();
    RemoveSharedIconLists();
    if (m_hotKeys) {
        if (GetHotKeyService() == m_hotKeys.get())
            SetHotKeyService(nullptr);
        m_hotKeys.reset();
    }
    if (m_services) {
        if (GetAppServices() == m_services.get())
            SetAppServices(nullptr);
        m_services->DeletePensAndFonts();
        m_services.reset();
    }
}
