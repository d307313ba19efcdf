#pragma once
// The main frame's commands of the extended-data managers: "扩展数据管理"
// (23011, also the quick tool "扩展数据"), "横向统计管理" (23012) and
// "扩展数据定义" (32773, the properties dialog of the first unnamed item).

#include "analysis/ui/ExtDataManDlg.h"

void InstallExtDataManagers(const SExtDataManServices& services);
void RemoveExtDataManagers();
