/*
 * Holds the one shared services object, built on first call.
 */
#include "marketdata/ui/DataMaintenanceServices.h"

SDataMaintenanceServices& DataMaintenanceServices()
{
    static SDataMaintenanceServices services;
    return services;
}
