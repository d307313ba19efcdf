#pragma once
// The commands the main frame handles itself: every id of its menus and
// tool bars that reaches the frame, with what it does. Commands of windows
// not built yet say so ("「公式管理」尚未提供") instead of doing nothing.

#include "shell/commands/MainFrameCommandHost.h"
#include "shell/commands/ToolWindowSingletons.h"

#include <string>
#include <vector>

enum class FrameCommandKind {
    Ignored,    // accepted, nothing happens
    Greyed,     // on the menus without an action: greyed there, nothing happens
    Frame,      // the frame's routing carries it out
    Subsystem,  // a dialog or window of another subsystem
    ToolWindow, // shows a tool-window singleton
    Own,        // carried out here
};

struct SFrameCommand {
    unsigned first, last; // an id or a range
    const char* text;
    FrameCommandKind kind;
    int toolWindow = -1;  // ToolWindowKind for ToolWindow
};

const std::vector<SFrameCommand>& GetFrameCommands();

// Outside programs the tools menu starts: found on the PATH among these names.
struct SExternalTools {
    std::vector<std::string> calculators = {"gnome-calculator", "kcalc", "galculator", "mate-calc", "xcalc"};
    std::vector<std::string> editors = {"gedit", "gnome-text-editor", "kate", "mousepad", "pluma", "xed"};
    std::string supportUrl = "https://moraine.example/support";
    std::string contactMail = "mailto:support@moraine.example";
};

class CMainFrameCommandTable {
public:
    CMainFrameCommandTable(IMainFrameCommandHost& host, CToolWindowSingletons& tools) : m_host(host), m_tools(tools) {}

    bool IsHandled(unsigned id) const { return Find(id) != nullptr; }
    // False for an id the table does not hold.
    bool Execute(unsigned id);

    void SetExternalTools(SExternalTools tools) { m_externalTools = std::move(tools); }
    int GetStatusBarMode() const { return m_nStatusBarMode; }
    void SetStatusBarMode(int mode) { m_nStatusBarMode = mode; }
    int GetStatusBarRows() const { return m_nStatusBarRows; }
    void SetStatusBarRows(int rows) { m_nStatusBarRows = rows < 1 || rows > 10 ? 1 : rows; }

    // F4: the next market's index in a chart.
    void ShowNextMarketIndex();
    static const SFrameCommand* Find(unsigned id);
    // Starts an outside order program: an http or https address in the
    // desktop's browser; a Windows program (.exe, .bat, .dll) is refused;
    // else only an executable file named by its full path, without a shell,
    // after the user agreed to that very path (asked once per run and path).
    void StartOrderProgram(const std::string& path);

private:
    void RunOwn(unsigned id, const SFrameCommand& entry);
    void NotAvailable(const SFrameCommand& entry);
    // Opens the link with the desktop's program for it, or says where it leads.
    void OpenLink(const std::string& link, const char* what);
    void StartTool(const std::vector<std::string>& names, const std::vector<std::string>& args, const char* what);
    // Starts the program after the user agreed (asked unless ask is false).
    void StartConfirmed(const std::string& program, const std::vector<std::string>& args, const char* what, bool ask);
    // The order key: the order program the user set, or the dialog that sets it.
    void RunOrderProgram();
    void ShowHostAddress();

    IMainFrameCommandHost& m_host;
    CToolWindowSingletons& m_tools;
    SExternalTools m_externalTools;
    int m_nStatusBarMode = 0;
    int m_nStatusBarRows = 1;
    int m_nIndexCursor = 0;
    // The order program the user agreed to start in this run; asked again when the setting names another.
    std::string m_strConfirmedOrderProgram;
};

// The first of the names that is an executable file on the PATH; empty when none is.
std::string FindProgramOnPath(const std::vector<std::string>& names);
