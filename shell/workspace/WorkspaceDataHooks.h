#pragma once
// The master list's way to the open windows in the running program. Stored
// data arrive in bursts (a chart's request brings day, 5-minute and 1-minute
// bars, ex-rights and base values within milliseconds): the changes collect
// for a moment, then each window of the live workspace that shows one of
// them reloads once.

#include "securities/SecuritiesHooks.h"
#include "shell/workspace/WorkSpaceManager.h"

#include <memory>
#include <vector>

class QTimer;

class CWorkspaceDataHooks : public IWorkspaceHooks {
public:
    // delayMs: how long changes collect before the windows reload.
    explicit CWorkspaceDataHooks(CWorkSpaceManager& workSpaces, int delayMs = 50);
    ~CWorkspaceDataHooks() override;
    CWorkspaceDataHooks(const CWorkspaceDataHooks&) = delete;
    CWorkspaceDataHooks& operator=(const CWorkspaceDataHooks&) = delete;

    // IWorkspaceHooks
    void CloseChartWindowsOf(const CSecurities& security) override;
    void ReloadAllWindows(const CSecurities* security, uint16_t dataKind) override;

    // The collected changes reach the windows now.
    void Flush();
    const std::vector<SStoredDataChange>& Pending() const { return m_pending; }

private:
    CWorkSpaceManager& m_workSpaces;
    std::vector<SStoredDataChange> m_pending;
    std::unique_ptr<QTimer> m_timer;
};
