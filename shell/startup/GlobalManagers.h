#pragma once
// The program's managers of open windows, made at start-up and taken down in
// the reverse order at exit: the quote-list managers (joined by the quote
// lists as they are built) and the workspace manager, whose live workspace
// holds every open child window.

#include "shell/workspace/WorkSpaceManager.h"

class GlobalManagers {
public:
    GlobalManagers() = default;
    GlobalManagers(const GlobalManagers&) = delete;
    GlobalManagers& operator=(const GlobalManagers&) = delete;

    // Loads every saved workspace and activates the current one, which opens
    // its windows (the main frame must be up to show them).
    bool LoadWorkSpaces(const SInitialLayoutOption& initialLayout = {})
    {
        return m_workSpaces.LoadAll(initialLayout);
    }
    CWorkSpaceManager& WorkSpaces() { return m_workSpaces; }

private:
    CWorkSpaceManager m_workSpaces;
};

// The managers while they exist; null otherwise.
GlobalManagers* GetGlobalManagers();
void SetGlobalManagers(GlobalManagers* managers);
