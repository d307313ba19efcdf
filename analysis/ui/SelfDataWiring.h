#pragma once
// The main frame's "自定义数据管理" (23457): the self-defined data manager
// on the program's catalogue. The properties' "横向分布图" opens the
// program's distribution window on the item's indicator.

#include "analysis/ui/SelfDataManDlg.h"

void InstallSelfDataManager(SSelfDataManServices services);
void RemoveSelfDataManager();
