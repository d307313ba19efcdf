#include "screening/ConditionStoreInstall.h"

#include "foundation/ini/GlobalObjects.h"
#include "screening/ConditionTreeCtl.h"

CConditionTreeCtl& LoadConditionStore(const std::string& userFolder)
{
    CConditionTreeCtl& store = g_conditionTree.Create();
    store.SetFolder(userFolder);
    store.Load();
    return store;
}

void SaveConditionStoreAtExit()
{
    // Written once: the store goes with its save, so an exit that runs its
    // steps twice writes it once.
    if (g_conditionTree) {
        g_conditionTree->SaveAtExit();
        g_conditionTree.Reset();
    }
}
