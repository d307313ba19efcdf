#pragma once
// The verified upgrade, staged and applied. Staging (on a worker, from
// copies): every downloaded package's SHA-256 must match its list entry;
// the ".zip" packages are unpacked into Upgrade/staged (a package holding a
// name that leads out of it, or a damaged item, refuses the whole upgrade);
// last, Upgrade/ready lists the staged files. Nothing of the program is
// touched. Applying (at the next start, before Upgrade/ is emptied): each
// staged file is written beside its target as "<name>.new" and renamed over
// it, the replaced one kept as "<name>.old" until the start after; then the
// staging goes. No shell and no batch file take part.

#include "acquisition/UpgradeList.h"

#include <string>
#include <vector>

struct SStageResult {
    bool ok = false;
    int staged = 0;          // files staged
    std::string message;     // what the user is told when it failed
};

// upgradeFolder ends with '/'.
SStageResult StageUpgradePackages(const std::vector<UpgradeJob>& jobs, const std::string& upgradeFolder);

// The staged files moved into programFolder (ends with '/'); the number
// applied, 0 when nothing was staged, -1 when the staging was refused or a
// file could not be put in place (what was replaced is put back then).
int ApplyStagedUpgrade(const std::string& upgradeFolder, const std::string& programFolder,
                       std::string* error = nullptr);

// The folder the upgrade replaces files in: the program's own (the
// executable's folder), or the one a test sets (empty: back to the program's).
std::string UpgradeProgramFolder();
void SetUpgradeProgramFolder(const std::string& folder);
