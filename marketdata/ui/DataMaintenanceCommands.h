#pragma once
// The data maintenance commands of the main frame: 23010 "数据管理(&D)"
// opens the "数据管理" dialog, 23064 "数据浏览器(&B)" shows the data
// browser; and putting them into the program.

#include <functional>

class CSecurities;

constexpr unsigned ID_DATA_MANAGE = 23010;
constexpr unsigned ID_DATA_BROWSER = 23064;

using DataMaintenanceCommandHandler = std::function<bool(unsigned id, CSecurities* current)>;
using DataMaintenanceRegistrar = void (*)(unsigned id, DataMaintenanceCommandHandler handler);

void InstallDataMaintenanceWindows(DataMaintenanceRegistrar registrar);
void RemoveDataMaintenanceWindows(DataMaintenanceRegistrar registrar);
