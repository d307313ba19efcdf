#pragma once
// The main frame's command table connected to the running frame: the table
// is the last stop of the frame's command route, carries its frame commands
// out over the frame's public parts and the program's globals, and the
// choices of the keyboard wizard that concern the frame come here too.
// Typing a code anywhere in the frame opens the wizard (FrameKeyboard.h).

#include "shell/commands/MainFrameCommandTable.h"
#include "shell/commands/ToolWindowSingletons.h"
#include "shell/keyboard/KeyboardDispatch.h"
#include "shell/ui/FrameCommandHandler.h"

#include <memory>
#include <string>

class CFormulaTree;
class CFrameKeyboard;
class CMainFrame;
class CMoraineApp;
class CSecBlockManager;
class CSettingsManager;

// What the host reaches besides the frame; any may be null.
struct SFrameCommandSources {
    CSettingsManager* settings = nullptr;
    CSecuritiesList* securities = nullptr;
    CSecBlockManager* blocks = nullptr;
    CFormulaTree* formulas = nullptr;
    std::string programFolder; // with a trailing '/'
};

class CFrameCommandHost : public IMainFrameCommandHost, public IFrameCommandHandler, public IKeyboardFrame {
public:
    CFrameCommandHost(CMainFrame& frame, SFrameCommandSources sources);
    ~CFrameCommandHost() override;
    CFrameCommandHost(const CFrameCommandHost&) = delete;
    CFrameCommandHost& operator=(const CFrameCommandHost&) = delete;

    CMainFrameCommandTable& Table() { return m_table; }
    CToolWindowSingletons& ToolWindows() { return m_tools; }
    CFrameKeyboard& Keyboard() { return *m_keyboard; }

    // ---- IFrameCommandHandler
    bool OnFrameCommand(UINT id) override { return m_table.Execute(id); }
    bool OnUpdateFrameCommand(CCmdUI* cmdUI) override;

    // ---- IMainFrameCommandHost
    bool ExecuteFrameCommand(unsigned id) override;
    bool RunSubsystemCommand(unsigned id) override;
    void ApplyStatusBarMode(int mode) override;
    void SetStatusBarRows(int rows) override;
    void ShowSecurityInChart(CSecurities* security) override;
    CSecuritiesList* GetSecurities() override { return m_sources.securities; }
    bool StartProgram(const std::string& program, const std::vector<std::string>& args) override;
    bool OpenUrl(const std::string& url) override;
    std::string GetProgramFolder() const override { return m_sources.programFolder; }
    std::string GetOrderProgramPath() const override;

    // ---- IKeyboardFrame
    void PostFrameCommand(unsigned id) override;
    void OnQuickCommand(unsigned id) override;
    void ShowWebPanel(uintptr_t link) override;
    void ShowRankingOfQuickList(int n) override;
    void ShowFormulaInActiveChart(const std::string& name, int formulaClass) override;

private:
    static constexpr unsigned ID_SELECT_BLOCK = 23032; // 选择板块
    bool ToggleToolBar(UINT barId);
    // 选择板块: in the workspace's quote list.
    bool SelectBlockInQuoteList();
    void GoToQuoteList();
    bool ToggleWorkSpaceBar();
    bool ToggleTopMost();
    bool IsWorkSpaceBarShown() const;

    CMainFrame& m_frame;
    SFrameCommandSources m_sources;
    CToolWindowSingletons m_tools;
    CMainFrameCommandTable m_table;
    std::unique_ptr<CFrameKeyboard> m_keyboard;
};

// The running program's host: made over the frame with the program's
// globals (the keyboard wizard's sources filled in their slot), installed as
// the frame's command handler and the keyboard frame; removed again before
// the frame goes.
void InstallFrameCommandHost(CMainFrame& frame, CMoraineApp& app);
void RemoveFrameCommandHost(CMainFrame* frame);
CFrameCommandHost* GetFrameCommandHost();
// The frame's tool windows; null while no frame is installed.
inline CToolWindowSingletons* GetFrameToolWindows()
{
    CFrameCommandHost* host = GetFrameCommandHost();
    return host ? &host->ToolWindows() : nullptr;
}
