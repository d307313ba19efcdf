#pragma once
// The online upgrade in the running program: the global CAutoUpgrade
// (slot 45) over the registry's upgrade settings, "自动升级" (23263), the
// question after the driver was refused as too old, and the daily check a
// few seconds after the start.

struct SMoraineGlobals;

void InstallAutoUpgrade(SMoraineGlobals& globals);
void RemoveAutoUpgrade();
