#pragma once
// Hands data to the running program as its data driver does: through the
// dispatch's driver callback, so that it takes the program's own way into
// the stores and the open windows.

#include "acquisition/DataProcessManager.h"
#include "acquisition/DriverDataDispatch.h"
#include "foundation/util/HisData.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

// Bar records of a kind (DRIVER_DATA_DAY, DRIVER_DATA_MIN5...) for the code.
inline void DeliverBarsFromDriver(const std::string& code, uint32_t kind, std::vector<SHisData>& bars)
{
    DriverDataBlock block{};
    std::strncpy(block.code, code.c_str(), sizeof block.code - 1);
    block.kind = kind;
    block.count = static_cast<uint32_t>(bars.size());
    block.data = bars.data();
    g_pDataProcessManager->Dispatch()->OnDriverCallback(DRIVER_MSG_DATA, &block);
}
