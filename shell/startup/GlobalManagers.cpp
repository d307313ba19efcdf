/*
 * Holds one pointer to the managers, which it never owns or deletes.
 */
#include "shell/startup/GlobalManagers.h"

namespace {
GlobalManagers* g_managers = nullptr;
}

GlobalManagers* GetGlobalManagers()
{
    return g_managers;
}

void SetGlobalManagers(GlobalManagers* managers)
{
    g_managers = managers;
}
