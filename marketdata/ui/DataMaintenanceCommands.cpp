/*
 * Binds the data manage command to its modal dialog through the caller's registrar, and on removal
 * unbinds it, destroys the data browser and resets the shared services.
 */
#include "marketdata/ui/DataMaintenanceCommands.h"

#include "marketdata/ui/DataBrowseDlg.h"
#include "marketdata/ui/DataMaintenanceServices.h"
#include "marketdata/ui/DataManageDlg.h"

void InstallDataMaintenanceWindows(DataMaintenanceRegistrar registrar)
{
    if (registrar)
        registrar(ID_DATA_MANAGE, [](unsigned, CSecurities*) {
            RunDataManageDialog();
            return true;
        });
}

void RemoveDataMaintenanceWindows(DataMaintenanceRegistrar registrar)
{
    if (registrar)
        registrar(ID_DATA_MANAGE, nullptr);
    DestroyDataBrowser();
    DataMaintenanceServices() = {};
}
