#pragma once
// What the securities need of later parts of the program: the block tree and
// the open windows. Those parts implement these interfaces and register them
// with the master list at start-up; without them the securities work alone
// (no block membership, no windows to close or reload).

#include <cstdint>
#include <string>

class CSecurities;

// The block tree, as the securities use it.
class ISecurityBlockHooks {
public:
    virtual ~ISecurityBlockHooks() = default;
    // Adds the security to the block of that name, when there is one.
    virtual void AddToNamedBlock(const std::string& blockName, CSecurities& security) = 0;
    // Removes the security from the block of that name, when there is one.
    virtual void RemoveFromNamedBlock(const std::string& blockName, CSecurities& security) = 0;
    // Removes the security from every system block (user and self-selected
    // blocks keep it).
    virtual void RemoveSecurityFromSystemBlocks(CSecurities& security) = 0;
    // The security is about to be destroyed: every block that still lists it
    // (user, self-selected, industry, region) drops it.
    virtual void ForgetSecurity(CSecurities& security) = 0;
    // -1 when there is no block of that name, else 1 when it holds the security, 0 when not.
    virtual int BlockHoldsSecurity(const std::string& blockName, const CSecurities& security) = 0;
    // Names of every block that holds the security, byte-wise by name, separated by ",".
    virtual std::string GetBlockNames(const CSecurities& security) = 0;
};

// The workspaces and their windows.
class IWorkspaceHooks {
public:
    virtual ~IWorkspaceHooks() = default;
    // Closes every chart window that shows the security.
    virtual void CloseChartWindowsOf(const CSecurities& security) = 0;
    // Stored data of the security changed: the windows of the current
    // workspace that show it reload (charts only when their cycle is drawn
    // from dataKind; 0 for data every cycle shows, such as ex-rights), the
    // other windows refresh. A null security reloads every window. The
    // reload may come a little later, once for a burst of changes.
    virtual void ReloadAllWindows(const CSecurities* security, uint16_t dataKind) = 0;
};
