#pragma once
// Start-up and shutdown of the program's global managers, in the fixed order
// the rest of the program relies on: the user profile first (folder tree,
// colour schemes, Settings.xml), then the general parameters and the F10
// rules; at an orderly exit the changed parameters and the settings are written.

#include <string>

class CFormulaTree;
class CUserInfoManager;

class CTerminalLifecycle {
public:
    CTerminalLifecycle();
    ~CTerminalLifecycle();
    CTerminalLifecycle(const CTerminalLifecycle&) = delete;
    CTerminalLifecycle& operator=(const CTerminalLifecycle&) = delete;

    // Brings up the managers below the data root (which must exist). False
    // when something the program cannot run without failed; the reason is in error.
    bool Start(const std::string& dataRoot, std::string& error);
    // Saves what changed and takes the managers down again; safe to call twice.
    void Shutdown();

    CUserInfoManager* Profile() const;
    CFormulaTree* Formulas() const;

private:
    struct Impl;
    Impl* m_impl;
};
