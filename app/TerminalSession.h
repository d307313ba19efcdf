#pragma once
// app/ is the top of the order and the only place where subsystems meet:
// the session puts the program together from the shell and the subsystems
// above it. What it puts up once the stores are loaded and takes down before
// they are saved: the scheme's drawing objects, every subsystem of the one
// install list (SubsystemInstalls.h), the hot-key service, the main frame
// with the workspaces' windows, the splash window, and the way stored-data
// changes and realtime batches reach those windows.

#include <memory>

class CAppServices;
class CMainFrame;
class CMoraineApp;
class CShortcutHotKeys;
class CWorkspaceDataHooks;
class CWorkspaceQuoteRefresh;
class QTimer;

class CTerminalSession {
public:
    explicit CTerminalSession(CMoraineApp& app);
    ~CTerminalSession();
    CTerminalSession(const CTerminalSession&) = delete;
    CTerminalSession& operator=(const CTerminalSession&) = delete;

    // hidden: the frame is made but not shown (tests show it themselves).
    bool Open(bool hidden = false, bool splash = true);
    // The frame and the windows' frames go; the stores are left to the application.
    void Close();
    CMainFrame* Frame() const { return m_frame.get(); }
    // The exit without the question (a signal, the run timer), asked for at
    // any moment once the session is open. A popup menu, modal dialog or
    // message box open then is dismissed first; the frame goes, and the
    // program with it, once the stack is back in the main event loop, so it
    // never deletes a window that a running handler still uses.
    void EndWithoutQuestion();

private:
    CMoraineApp& m_app;
    std::unique_ptr<CAppServices> m_services;
    std::unique_ptr<CShortcutHotKeys> m_hotKeys;
    std::unique_ptr<CMainFrame> m_frame;
    std::unique_ptr<CWorkspaceDataHooks> m_dataHooks;
    std::unique_ptr<CWorkspaceQuoteRefresh> m_quoteRefresh;
    std::unique_ptr<QTimer> m_ending; // the next look at whether the frame may go
};
