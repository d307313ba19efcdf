#pragma once
// The program-wide services of the application object besides start-up and
// shutdown: opening the formula editor and the news window (each kept once
// created), opening a child window of a kind in the current workspace, the
// about box, and the scheme's pens and fonts. The subsystems that own the
// windows register what the services call on.

#include "shell/ui/AboutDlg.h"

#include <cstdint>
#include <memory>

class CFormulaObject;
class CSettingsManager;
class CSchemeDrawObjects;
class CWnd;

// The current workspace's windows (the workspace manager registers it).
class IWorkspaceWindows {
public:
    virtual ~IWorkspaceWindows() = default;
    virtual bool HasCurrentWorkspace() const = 0;
    // Opens a child window of the ChildWindowKind; its frame, or null.
    virtual CWnd* OpenChildWindow(uint16_t kind) = 0;
    // The frame of the first open child window of the kind, or null.
    virtual CWnd* FindChildWindowFrame(uint16_t kind) = 0;
    // The frame active in the tabbed area, or null.
    virtual CWnd* GetActiveFrame() = 0;
    // Brings a child frame to the front of the tabbed area and restores it.
    virtual void ActivateFrame(CWnd* frame) = 0;
};

// The formula editor (its subsystem registers it).
class IFormulaEditorWindows {
public:
    virtual ~IFormulaEditorWindows() = default;
    // A new editor frame for the one editor document, shown; null on failure.
    virtual CWnd* CreateEditorFrame() = 0;
    // The frame's editor view takes the formula tree control to tell (may be
    // null), the new-formula flag and its own working copy of the formula.
    virtual void EditInFrame(CWnd* frame, CFormulaObject* formula, CWnd* treeCtrl, BOOL isNew) = 0;
};

// The news view of a frame (the news subsystem registers it).
class INewsWindows {
public:
    virtual ~INewsWindows() = default;
    virtual void SetSource(CWnd* frame, int value1, int value2) = 0;
};

constexpr uint16_t kNewsChildWindowKind = 9;

class CAppServices;
// The running program's services (the session sets them; null before and after).
CAppServices* GetAppServices();
void SetAppServices(CAppServices* services);

class CAppServices {
public:
    void SetWorkspaceWindows(IWorkspaceWindows* windows) { m_pWorkspace = windows; }
    void SetFormulaEditor(IFormulaEditorWindows* editor) { m_pEditor = editor; }
    void SetNewsWindows(INewsWindows* news) { m_pNews = news; }

    // A child window of the kind in the current workspace; null without one.
    CWnd* OpenChildWindow(uint16_t kind, int ignored = 0);
    // Opens (once) and brings forward the formula editor with the formula;
    // treeCtrl: the formula tree control to tell after a confirmed edit (may
    // be null); isNew: a formula not in the tree yet. The editor frame, or null.
    CWnd* EditFormula(CFormulaObject* formula, CWnd* treeCtrl, BOOL isNew);
    // The formula editor's window closed: the next edit opens a new one.
    void OnEditorFrameClosed() { m_pEditorFrame = nullptr; }
    // Shows the news source: in the workspace's docked news window when there
    // is one, else in the news frame, opened when there is none.
    CWnd* OpenNewsWindow(int value1, int value2);
    // The frame that was active when the editor or news window was asked for.
    CWnd* GetPreviousActiveFrame() const { return m_pPreviousActiveFrame; }

    // Command 57664: the about box, modal.
    void OnAppAbout(const SAboutIdentity& identity, CWnd* parent);

    // The scheme's colour tables, pens and fonts, made from the settings and
    // reachable through GetSchemeDrawObjects until deleted.
    void CreatePensAndFonts(const CSettingsManager& settings);
    bool RebuildPensAndFonts(const CSettingsManager& settings);
    void DeletePensAndFonts();

private:
    IWorkspaceWindows* m_pWorkspace = nullptr;
    IFormulaEditorWindows* m_pEditor = nullptr;
    INewsWindows* m_pNews = nullptr;
    CWnd* m_pEditorFrame = nullptr;
    CWnd* m_pPreviousActiveFrame = nullptr;
    std::unique_ptr<CSchemeDrawObjects> m_drawObjects;
};
